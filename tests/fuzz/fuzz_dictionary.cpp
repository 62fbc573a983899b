// The dictionary "dico.kbm": a table stream that must carry "ident" and the
// text fields. Look-ups of present and missing keys answer in every language,
// add missing keys, and the dictionary writes and reads back the same.
#include "FuzzSupport.h"

#include "uMemTable.h"
#include "uTranslater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemTable dico(QStringLiteral("taDico"));
    try {
        dico.fromStream(fuzz::Bytes(data, size), QStringLiteral("dico.kbm"));
    } catch (const EHelvora&) {
        return 0;
    }
    if (!dico.hasField(QStringLiteral("ident")) || !dico.hasField(QStringLiteral("txt0")))
        return 0;   // the program refuses such a dictionary at start-up

    TTranslater translator(&dico, 0, false);
    QStringList keys{QStringLiteral("staErrFGlazing"), QStringLiteral("itemWindow"),
                     QStringLiteral("une clé absente")};
    for (int row = 0; row < std::min(dico.rowCount(), 8); ++row)
        keys << dico.asText(row, QStringLiteral("ident"));
    try {
        for (int language = 0; language < 5; ++language) {
            translator.SetLanguage(language);
            for (const QString& key : keys) {
                QString result;
                bool isRTF = false;
                translator.TranslateManual(key, QStringLiteral("Texte"), result, isRTF,
                                           QStringLiteral("fuzz"));
                translator.TranslateKey(key, QString(), result, isRTF, QStringLiteral("fuzz"));
                (void)translator.TranslateResource(key);
            }
        }
    } catch (const EHelvora&) {
        // Fields of other types than the program writes: the key is not added.
    }

    fuzz::CheckStreamRoundTrip(dico);
    return 0;
}
