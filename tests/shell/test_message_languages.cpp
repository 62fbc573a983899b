// Messages of damaged files as a user reads them: in the language of the
// program, with no French word left inside another language's text.
#include "ShellFixture.h"

#include "libraries/uMaterials.h"
#include "uErrors.h"

namespace {

using MessageLanguageTest = DictionaryShellTest;

} // namespace

TEST_F(MessageLanguageTest, DamagedCompositesFileIsToldInTheUsersLanguage)
{
    TdmHelvora& dm = Module();
    const QString file = File(QStringLiteral("damaged.cmt"));
    ASSERT_TRUE(testsupport::WriteBytes(file, QByteArray("\x01garbage", 8)));
    const struct {
        int language;
        const char* says;
    } cases[] = {{0, "Fichier de composites"}, {1, "Verbundkonstruktionsdatei"}, {2, "Composites file"},
                 {3, "File dei compositi"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm.Translator().SetLanguage(c.language);
        TMaterialList list;
        try {
            list.LoadCompositeFile(file, true);
            ADD_FAILURE() << "a damaged file was read";
        } catch (const EFormatError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.says))) << e.message().toStdString();
            if (c.language != 0) {
                for (const char* french : {"octet", "illisible", "attendu", "fichier"})
                    EXPECT_FALSE(e.message().contains(QLatin1String(french))) << e.message().toStdString();
            }
        }
    }
}
