// The user's library files at a start, row by row: a row the run cannot
// take whole is told in the user's language, naming the file, the line (or
// the composite's place) and the field, stays out of the run's library, and
// the file keeps it as written through the saves of other entries.
#include "ShellFixture.h"

#include "libraries/uGlazings.h"
#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QDir>

namespace {

using UserFileRowsTest = DictionaryShellTest;

TMaterial* AddEntry(TMaterialList& lib, const QString& id, int src,
                    std::initializer_list<std::pair<const char*, double>> layers = {})
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->names = QStringList({id + " fr", id + " de", id + " en", id + " it"});
    m->idGroup = layers.size() ? lib.CompositeGroup() : 2;
    m->Conductivity = 0.5;
    m->Mu_Min = m->Mu_Max = 10;
    m->SrcType = src;
    m->StandardFileEntry = src == srcStandard;
    TMaterial* added = lib.Add(std::move(m));
    for (const auto& [layer, thickness] : layers)
        added->Layers().emplace_back(layer == id ? added : lib.FindMaterial(QLatin1String(layer)), thickness);
    return added;
}

const char* const kMaterialsHeader =
    "uqId:String:150,Name_F:String:100,Density:Float,Conductivity:Float,Mu_Min:Float,Mu_Max:Float,SrcType:Integer\r\n"
    "\"{GOOD}\",\"Bon\",1000,0.5,10,10,8\r\n";

struct Case {
    const char* file;          // the user's file the row stands in
    QByteArray bytes;          // the whole file
    const char* id;            // the entry left out
    const char* place[2];      // how its place is told, French and German
    const char* captionKey;    // the field's caption (dictionary key), or its name in the file
    const char* caption;
};

// A field's caption as the user's language gives it: an editor's field
// ("fld_") or a text of the program's own.
QString CaptionIn(TdmHelvora& dm, const char* key, const char* french)
{
    if (!key)
        return QString::fromUtf8(french);
    const QString k = QLatin1String(key);
    return k.startsWith(QLatin1String("fld_")) ? dm.TranslateKey(k, QString::fromUtf8(french))
                                               : dm.Translate(k, QString::fromUtf8(french));
}

} // namespace

TEST_F(UserFileRowsTest, ARowThatCannotBeTakenIsToldAndKeptAsWritten)
{
    TdmHelvora& dm = Module();
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    ASSERT_TRUE(QDir().mkpath(standard) && QDir().mkpath(user));
    {
        TMaterialList lib;
        AddEntry(lib, "{S1}", srcStandard);
        AddEntry(lib, "{S2}", srcStandard);
        TMemTable table;
        lib.FillTable(table);
        ASSERT_TRUE(lib.SaveTableFile(table, standard + MatStandardFile, false));
        lib.SaveCompositeFile(standard + CompStandardFile, false);
    }
    const QByteArray mt2 = kMaterialsHeader;
    const Case cases[] = {
        {MatUserFile, mt2 + "\"{NAN}\",\"Nan\",nan,0.5,10,10,8\r\n", "{NAN}", {"ligne 3", "Zeile 3"}, "fld_Density", "Masse volumique [kg/m³]"},
        {MatUserFile, mt2 + "\"{COMMA}\",\"Virgule\",\"2,5\",0.5,10,10,8\r\n", "{COMMA}", {"ligne 3", "Zeile 3"}, "fld_Density", "Masse volumique [kg/m³]"},
        {MatUserFile, mt2 + "\"{WORD}\",\"Mot\",1000,abc,10,10,8\r\n", "{WORD}", {"ligne 3", "Zeile 3"}, "fld_Conductivity", "Conductivité [W/(m·K)]"},
        {MatUserFile, mt2 + "\"{CUT}\",\"Coupé\",1000\r\n", "{CUT}", {"ligne 3", "Zeile 3"}, "fld_Conductivity", "Conductivité [W/(m·K)]"},
        {MatUserFile, mt2 + "\"{OPEN}\",\"Ouvert", "{OPEN}", {"ligne 3", "Zeile 3"}, nullptr, "Name_F"},
        {MatUserFile, mt2 + "\"{GOOD}\",\"Encore\",1000,0.9,10,10,8\r\n", nullptr, {"ligne 3", "Zeile 3"}, "UserFileIdField", "Identité"},
        {MatUserFile, mt2 + "\"{S1}\",\"Livré\",1000,0.9,10,10,8\r\n", nullptr, {"ligne 3", "Zeile 3"}, "UserFileIdField", "Identité"},
    };
    for (const Case& c : cases) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.bytes.constData() << " language " << language);
            dm.Translator().SetLanguage(language);
            const QString path = user + QLatin1String(c.file);
            ASSERT_TRUE(testsupport::WriteBytes(path, c.bytes));
            QFile::remove(user + CompUserFile);
            TMaterialList lib;
            QStringList errors;
            lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
            ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            const QString told = errors[0];
            const QString caption = CaptionIn(dm, c.captionKey, c.caption);
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(c.place[language]))) << told.toStdString();
            EXPECT_TRUE(told.contains(caption)) << told.toStdString() << " / " << caption.toStdString();
            if (language == 1) {
                for (const char* french : {"Fichier", "ligne", "champ", "bibliothèque"})
                    EXPECT_FALSE(told.contains(QString::fromUtf8(french))) << told.toStdString();
            }
            if (c.id) {
                EXPECT_EQ(lib.FindMaterial(QLatin1String(c.id)), nullptr);
            }
            ASSERT_NE(lib.FindMaterial(QStringLiteral("{GOOD}")), nullptr);
            EXPECT_EQ(lib.FindMaterial(QStringLiteral("{GOOD}"))->Conductivity, 0.5);
            EXPECT_EQ(testsupport::ReadBytes(path), c.bytes);

            // A save of another entry keeps the row as written.
            AddEntry(lib, "{NEW}", srcUser);
            ASSERT_TRUE(lib.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
            const QByteArray saved = testsupport::ReadBytes(path);
            EXPECT_TRUE(saved.startsWith(c.bytes.left(c.bytes.lastIndexOf('\n') + 1))) << saved.constData();
            EXPECT_TRUE(saved.contains(c.bytes.mid(QByteArray(kMaterialsHeader).size()))) << saved.constData();
            EXPECT_TRUE(saved.contains("{NEW}"));
        }
    }
    dm.Translator().SetLanguage(0);
}
