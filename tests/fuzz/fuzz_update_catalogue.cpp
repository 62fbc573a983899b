// The update catalogue (XML). A catalogue that reads saves bytes that read
// back and save the same bytes; attributes it does not know are kept.
#include "FuzzSupport.h"

#include "shell/uUpgradesXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TUpgradesXML catalogue;
    try {
        catalogue.LoadFromBytes(fuzz::Bytes(data, size), QStringLiteral("upgrades.xml"));
    } catch (const EHelvora&) {
        return 0;
    }
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TUpgradeInfo entry = catalogue.ReadUpgrade(i);
        (void)entry.VersionKey();
        (void)catalogue.GetInfos(i);
        const QString package = catalogue.PackageFile(fuzz::WorkFolder(), i);
        FUZZ_CHECK(package.isEmpty() || !package.contains(QStringLiteral("/../")), package);
    }
    for (int language = 0; language < 4; ++language)
        (void)catalogue.ListUpgrades(true, true, 5, 5, 1, language);
    const QByteArray saved = catalogue.SaveToBytes();
    TUpgradesXML again;
    try {
        again.LoadFromBytes(saved, QStringLiteral("saved.xml"));
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "a saved catalogue reads back", e.message());
    }
    FUZZ_CHECK(again.SaveToBytes() == saved, QString::fromUtf8(saved.left(2000)));
    return 0;
}
