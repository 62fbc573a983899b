// The user's library files at a start, row by row: a row the run cannot
// take whole is told in the user's language, naming the file, the line (or
// the composite's place) and the field, stays out of the run's library, and
// the file keeps it as written through the saves of other entries.
#include "ShellFixture.h"

#include "libraries/uComposites.h"
#include "libraries/uGlazings.h"
#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"
#include "uElemBuilding.h"
#include "uElementFile.h"
#include "zones/uElemZoneHeated.h"
#include "uMemTable.h"
#include "uTranslater.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cmath>
#include <iostream>

namespace {

using UserFileRowsTest = DictionaryShellTest;

// Makes a material, or a composite when layers are given, with fixed figures. StandardFileEntry is
// set only for srcStandard. The list takes ownership through Add. Layers are attached only after
// Add, because a layer naming the entry's own id must point at the added entry itself. Any other
// layer is looked up in lib and is null if lib lacks it.
TMaterial* AddEntry(TMaterialList& lib, const QString& id, int src,
                    std::initializer_list<std::pair<const char*, double>> layers = {})
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->names = QStringList({id + " fr", id + " de", id + " en", id + " it"});
    // With no layers the entry goes into group 2. Otherwise it goes into the list's composite
    // group.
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

// The shipped files in `standard`: materials {S1} and {S2}, no composite;
// the user's folder made.
void WriteShippedFiles(const QString& standard, const QString& user)
{
    // Builds the shipped material file from a table filled by the list. The shipped composite file
    // is saved from a list that holds no composite.
    ASSERT_TRUE(QDir().mkpath(standard) && QDir().mkpath(user));
    TMaterialList lib;
    AddEntry(lib, "{S1}", srcStandard);
    AddEntry(lib, "{S2}", srcStandard);
    TMemTable table;
    lib.FillTable(table);
    ASSERT_TRUE(lib.SaveTableFile(table, standard + MatStandardFile, false));
    lib.SaveCompositeFile(standard + CompStandardFile, false);
}

// Every field a save writes, the first seven given by the rows below (a
// save adds a field the file lacks), and the empty cells of the others.
#define OTHER_FIELDS ",,,,,,,,,,,,,,,,,,,,"
const char* const kMaterialsHeader =
    "uqId:String:150,Name_F:String:100,Density:Float,Conductivity:Float,Mu_Min:Float,Mu_Max:Float,SrcType:Integer,"
    "OldNumber:String:6,Name_D:String:100,Name_I:String:100,Name_E:String:100,idGroup:Integer,Reference:String:50,"
    "Spec_Heat:Float,Emissivity:Float,En_Content:Float,Porosity:Float,Allwd_Moisture:Float,BackQBColor:Integer,"
    "FillCStyle:Integer,FixedThickness:Float,Code1:Integer,Code2:Integer,Locked:Boolean,ObjRef:Integer,"
    "name:String:255,LCACode:String:150\r\n"
    "\"{GOOD}\",\"Bon\",1000,0.5,10,10,8" OTHER_FIELDS "\r\n";

// One bad row per case. id is null when the row repeats an identity that must stay in the library,
// so nothing is checked as left out.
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
    // Without a key, the field is named as the file names it, untranslated, for example Name_F.
    if (!key)
        return QString::fromUtf8(french);
    const QString k = QLatin1String(key);
    // Keys beginning with "fld_" go through TranslateKey, and every other key through Translate.
    // In both cases the French text is the fallback.
    return k.startsWith(QLatin1String("fld_")) ? dm.TranslateKey(k, QString::fromUtf8(french))
                                               : dm.Translate(k, QString::fromUtf8(french));
}

} // namespace

TEST_F(UserFileRowsTest, ARowThatCannotBeTakenIsToldAndKeptAsWritten)
{
    TdmHelvora& dm = Module();
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    const QByteArray mt2 = kMaterialsHeader;
    // The cases are: a NaN density; a decimal comma in a quoted figure; a word where a figure
    // belongs; a row cut after the density, reported at Conductivity, the first field it lacks; a
    // quote never closed before the file ends, named Name_F as written; a second {GOOD}; and a row
    // reusing the shipped {S1}. The last two are reported at the identity field.
    const Case cases[] = {
        {MatUserFile, mt2 + "\"{NAN}\",\"Nan\",nan,0.5,10,10,8" OTHER_FIELDS "\r\n", "{NAN}", {"ligne 3", "Zeile 3"}, "fld_Density", "Masse volumique [kg/m³]"},
        {MatUserFile, mt2 + "\"{COMMA}\",\"Virgule\",\"2,5\",0.5,10,10,8" OTHER_FIELDS "\r\n", "{COMMA}", {"ligne 3", "Zeile 3"}, "fld_Density", "Masse volumique [kg/m³]"},
        {MatUserFile, mt2 + "\"{WORD}\",\"Mot\",1000,abc,10,10,8" OTHER_FIELDS "\r\n", "{WORD}", {"ligne 3", "Zeile 3"}, "fld_Conductivity", "Conductivité [W/(m·K)]"},
        {MatUserFile, mt2 + "\"{CUT}\",\"Coupé\",1000\r\n", "{CUT}", {"ligne 3", "Zeile 3"}, "fld_Conductivity", "Conductivité [W/(m·K)]"},
        {MatUserFile, mt2 + "\"{OPEN}\",\"Ouvert", "{OPEN}", {"ligne 3", "Zeile 3"}, nullptr, "Name_F"},
        {MatUserFile, mt2 + "\"{GOOD}\",\"Encore\",1000,0.9,10,10,8" OTHER_FIELDS "\r\n", nullptr, {"ligne 3", "Zeile 3"}, "UserFileIdField", "Identité"},
        {MatUserFile, mt2 + "\"{S1}\",\"Livré\",1000,0.9,10,10,8" OTHER_FIELDS "\r\n", nullptr, {"ligne 3", "Zeile 3"}, "UserFileIdField", "Identité"},
    };
    for (const Case& c : cases) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.bytes.constData() << " language " << language);
            dm.Translator().SetLanguage(language);
            const QString path = user + QLatin1String(c.file);
            ASSERT_TRUE(testsupport::WriteBytes(path, c.bytes));
            // A composites file from an earlier iteration's save would add its own messages to the
            // single one expected.
            QFile::remove(user + CompUserFile);
            TMaterialList lib;
            QStringList errors;
            lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
            // Exactly one message, so the bad row is told once and the good row adds nothing.
            ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            const QString told = errors[0];
            const QString caption = CaptionIn(dm, c.captionKey, c.caption);
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(c.place[language]))) << told.toStdString();
            EXPECT_TRUE(told.contains(caption)) << told.toStdString() << " / " << caption.toStdString();
            // The German message must keep no French word of the file, line, field or library
            // wording.
            if (language == 1) {
                for (const char* french : {"Fichier", "ligne", "champ", "bibliothèque"})
                    EXPECT_FALSE(told.contains(QString::fromUtf8(french))) << told.toStdString();
            }
            if (c.id) {
                EXPECT_EQ(lib.FindMaterial(QLatin1String(c.id)), nullptr);
            }
            ASSERT_NE(lib.FindMaterial(QStringLiteral("{GOOD}")), nullptr);
            // For the second {GOOD}, which gives 0.9, this shows the first row wins and keeps 0.5.
            EXPECT_EQ(lib.FindMaterial(QStringLiteral("{GOOD}"))->Conductivity, 0.5);
            // Loading never rewrites the file, not even the row it refused.
            EXPECT_EQ(testsupport::ReadBytes(path), c.bytes);

            // A save of another entry, even one under the row's identity (a
            // project's), keeps the row as written.
            const char* added = c.id ? c.id : "{NEW}";
            AddEntry(lib, QLatin1String(added), srcUser);
            ASSERT_TRUE(lib.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
            const QByteArray saved = testsupport::ReadBytes(path);
            // Everything up to the file's last newline must stay in front. For the unclosed {OPEN}
            // row, which ends without a newline, that is the two header lines, and the next check
            // finds the unclosed text still in the file.
            EXPECT_TRUE(saved.startsWith(c.bytes.left(c.bytes.lastIndexOf('\n') + 1))) << saved.constData();
            EXPECT_TRUE(saved.contains(c.bytes.mid(QByteArray(kMaterialsHeader).size()))) << saved.constData();
            TMaterialList next;
            errors.clear();
            next.LoadLibrary(standard, nullptr, errors, nullptr, user);
            // The reload tells the same one row again and takes the saved entry.
            EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            EXPECT_NE(next.FindMaterial(QLatin1String(added)), nullptr);
        }
    }
    // Puts French back so later tests start from the same language.
    dm.Translator().SetLanguage(0);
}

// A user's file whose field definitions (line 1) cannot be taken is told
// once, at that line, in the user's language: nothing of it enters the
// library, and no save writes over it.
TEST_F(UserFileRowsTest, FieldDefinitionsThatCannotBeTakenAreToldAtTheirLine)
{
    TdmHelvora& dm = Module();
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    const QByteArray mt2 = kMaterialsHeader;
    // A valid glazing file: three field definitions and one row.
    const QByteArray gl3 = "uqid:String:50,display-fr:String:255,U:Float\r\n\"G-OK\",\"Bon\",1.1\r\n";
    QByteArray renamed = mt2;
    // With uqId renamed, the file has no identity field, and the message must name the field it
    // lacks.
    renamed.replace("uqId:", "Ident:");
    const struct {
        const char* file;
        QByteArray bytes;
        const char* named;   // what the line names, when it names something
    } cases[] = {
        {MatUserFile, "", nullptr},
        {MatUserFile, "\r\n", nullptr},
        {MatUserFile, "uqId:String:150,Name_F:Texte\r\n\"{GOOD}\",\"Bon\"\r\n", "Name_F:Texte"},
        {MatUserFile, "\xEF\xBB\xBF" + mt2, "UTF-8"},
        {MatUserFile, renamed, "uqId"},
        {"customs.GL3", "", nullptr},
        {"customs.GL3", "uqid:String:50,U:Zahl\r\n\"G-OK\",1.1\r\n", "U:Zahl"},
        {"customs.GL3", "\xEF\xBB\xBF" + gl3, "UTF-8"},
    };
    for (const auto& c : cases) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.file << " " << c.bytes.left(40).constData() << " language " << language);
            dm.Translator().SetLanguage(language);
            const QString path = user + QLatin1String(c.file);
            // Only the case's own file may exist, so the single expected message can only come
            // from it.
            QFile::remove(user + MatUserFile);
            QFile::remove(user + QStringLiteral("customs.GL3"));
            ASSERT_TRUE(testsupport::WriteBytes(path, c.bytes));
            QStringList errors;
            // Which loader is used follows from the file name alone.
            const bool glazings = QLatin1String(c.file) == QLatin1String("customs.GL3");
            TMaterialList lib;
            TGlazingList list;
            if (glazings) {
                // The user folder is set so that the save attempt below targets this very file.
                list.SetUserFolder(user);
                list.LoadFromFile(path, &errors);
                EXPECT_EQ(list.Count(), 0);
            } else {
                lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
                // {GOOD} stays out even where the row is well formed, because nothing of a file
                // with bad definitions enters.
                EXPECT_EQ(lib.FindMaterial(QStringLiteral("{GOOD}")), nullptr);
            }
            ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            const QString told = errors[0];
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(language == 0 ? "ligne 1" : "Zeile 1"))) << told.toStdString();
            if (c.named) {
                EXPECT_TRUE(told.contains(QLatin1String(c.named))) << told.toStdString();
            }
            // The message must be fully translated: no English word, and in German also no French
            // one.
            for (const char* english : {"line", "field", "definitions"})
                EXPECT_FALSE(told.contains(QLatin1String(english))) << told.toStdString();
            if (language == 1) {
                for (const char* french : {"Fichier", "ligne", "bibliothèque"})
                    EXPECT_FALSE(told.contains(QString::fromUtf8(french))) << told.toStdString();
            }

            // No save writes over it.
            if (glazings) {
                TGlazing other(&list);
                other.uqID = QStringLiteral("{G-NEW}");
                // A save into a file whose definitions were refused fails instead of writing over
                // it. The file's bytes are compared right after.
                EXPECT_FALSE(list.SaveUserGlazing(other));
            } else {
                AddEntry(lib, QStringLiteral("{NEW}"), srcUser);
                EXPECT_FALSE(lib.SaveUserFiles(&errors));
            }
            EXPECT_EQ(testsupport::ReadBytes(path), c.bytes);
        }
    }
    dm.Translator().SetLanguage(0);
}

// The composites file has no lines: a record is placed by its number.
TEST_F(UserFileRowsTest, ACompositeThatCannotBeTakenIsToldAndKeptAsWritten)
{
    TdmHelvora& dm = Module();
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    // Files no save of the program writes: made by a list that holds them.
    using Entries = std::vector<std::pair<const char*, std::vector<const char*>>>;
    // Builds composite-file bytes no program save would write. All entries exist before any layer
    // is attached, so a layer may name an entry made later, as {C1} naming {C2} does. Layers
    // missing from the list come out null.
    const auto file = [](const Entries& entries) {
        TMaterialList lib;
        AddEntry(lib, "{S1}", srcUser);
        std::vector<TMaterial*> made;
        for (const auto& entry : entries) {
            made.push_back(AddEntry(lib, QLatin1String(entry.first), srcStandard));
            made.back()->idGroup = lib.CompositeGroup();
        }
        for (size_t i = 0; i < entries.size(); ++i)
            for (const char* layer : entries[i].second)
                made[i]->Layers().emplace_back(lib.FindMaterial(QLatin1String(layer)), 0.1);
        return lib.CompositeFileBytes(false);
    };
    // The first layer's thickness made x.
    const auto notFinite = [](QByteArray bytes, double x) {
        unsigned char given[ExtendedSize], made[ExtendedSize];
        DoubleToExtended(0.1, given);
        DoubleToExtended(x, made);
        const QByteArray from(reinterpret_cast<const char*>(given), ExtendedSize);
        const qsizetype at = bytes.indexOf(from);
        EXPECT_GT(at, 0);
        bytes.replace(at, ExtendedSize, QByteArray(reinterpret_cast<const char*>(made), ExtendedSize));
        return bytes;
    };
    const struct {
        QByteArray bytes;
        const char* left;     // an entry left out
        int told;             // how many are told
        const char* place[2];
        const char* captionKey;
        const char* caption;
    } cases[] = {
        {file({{"{SELF}", {"{S1}", "{SELF}"}}}), "{SELF}", 1, {"composite n°\u00a01", "Verbundkonstruktion Nr. 1"}, "LibraryCopyLayers", "Couches"},
        {file({{"{C1}", {"{C2}"}}, {"{C2}", {"{C1}"}}, {"{OK}", {"{S1}"}}}), "{C2}", 2, {"composite n°\u00a02", "Verbundkonstruktion Nr. 2"}, "LibraryCopyLayers", "Couches"},
        {file({{"{DUP}", {"{S1}"}}, {"{DUP}", {"{S1}", "{S1}"}}}), nullptr, 1, {"composite n°\u00a02", "Verbundkonstruktion Nr. 2"}, "UserFileIdField", "Identité"},
        {file({{"{S1}", {"{S1}"}}}), nullptr, 1, {"composite n°\u00a01", "Verbundkonstruktion Nr. 1"}, "UserFileIdField", "Identité"},
        // The same identity without its braces is the same identity.
        {file({{"{DUP}", {"{S1}"}}, {"DUP", {"{S1}", "{S1}"}}}), nullptr, 1, {"composite n°\u00a02", "Verbundkonstruktion Nr. 2"}, "UserFileIdField", "Identité"},
        // A thickness that is not a finite figure: that record alone.
        {notFinite(file({{"{INF}", {"{S1}"}}, {"{OK}", {"{S1}"}}}), INFINITY), "{INF}", 1, {"composite n°\u00a01", "Verbundkonstruktion Nr. 1"}, "LibraryCopyLayers", "Couches"},
        {notFinite(file({{"{NAN}", {"{S1}"}}, {"{OK}", {"{S1}"}}}), NAN), "{NAN}", 1, {"composite n°\u00a01", "Verbundkonstruktion Nr. 1"}, "LibraryCopyLayers", "Couches"},
    };
    // The head holds the record count, which a save that adds an entry changes. So only the
    // records after it are compared byte for byte.
    const qsizetype head = 21;   // signature, version and count
    for (const auto& c : cases) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (c.left ? c.left : "") << " " << c.place[0] << " language " << language);
            dm.Translator().SetLanguage(language);
            const QString path = user + CompUserFile;
            ASSERT_TRUE(testsupport::WriteBytes(path, c.bytes));
            // Only the composites file is under test, so no materials file may add messages.
            QFile::remove(user + MatUserFile);
            TMaterialList lib;
            QStringList errors;
            lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
            ASSERT_EQ(errors.size(), c.told) << errors.join(u'\n').toStdString();
            // The loop case gives two messages, so they are searched together.
            const QString told = errors.join(u'\n');
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.place[language]))) << told.toStdString();
            EXPECT_TRUE(told.contains(CaptionIn(dm, c.captionKey, c.caption))) << told.toStdString();
            if (language == 1) {
                for (const char* french : {"Fichier", "champ", "composite", "bibliothèque"})
                    EXPECT_FALSE(told.contains(QString::fromUtf8(french))) << told.toStdString();
            }
            if (c.left) {
                EXPECT_EQ(lib.FindMaterial(QLatin1String(c.left)), nullptr);
            }
            // The others are taken.
            if (c.bytes.contains("{OK}")) {
                EXPECT_NE(lib.FindMaterial(QStringLiteral("{OK}")), nullptr);
            }
            EXPECT_EQ(testsupport::ReadBytes(path), c.bytes);

            const char* added = c.left ? c.left : "{NEW}";
            // A composite of one layer of {S1}, 0.2 m, is added, under the left-out record's
            // identity when there is one.
            AddEntry(lib, QLatin1String(added), srcUser, {{"{S1}", 0.2}});
            ASSERT_TRUE(lib.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
            const QByteArray saved = testsupport::ReadBytes(path);
            // The original records stay where they were, and the new record follows them.
            EXPECT_TRUE(saved.mid(head).startsWith(c.bytes.mid(head)));
            TMaterialList next;
            errors.clear();
            next.LoadLibrary(standard, nullptr, errors, nullptr, user);
            EXPECT_EQ(errors.size(), c.told) << errors.join(u'\n').toStdString();
            ASSERT_NE(next.FindMaterial(QLatin1String(added)), nullptr);
            // The saved entry comes back with its single layer, not merged with the refused record
            // of the same identity.
            EXPECT_EQ(next.FindMaterial(QLatin1String(added))->Layers().size(), 1u);
        }
    }
    dm.Translator().SetLanguage(0);
}

// Bytes after the last composite of the user's file: told at the start in
// the user's language, the composites before them taken, and the file keeps
// them as written through the save of another entry.
TEST_F(UserFileRowsTest, BytesAfterTheLastCompositeAreToldAndKept)
{
    TdmHelvora& dm = Module();
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    TMaterialList made;
    AddEntry(made, "{S1}", srcUser);
    AddEntry(made, "{OK}", srcStandard, {{"{S1}", 0.1}})->idGroup = made.CompositeGroup();
    // Three stray bytes after a file that ends with its one composite {OK}.
    const QByteArray bytes = made.CompositeFileBytes(false) + "xyz";
    const QString path = user + CompUserFile;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        dm.Translator().SetLanguage(language);
        ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
        QFile::remove(user + MatUserFile);
        TMaterialList lib;
        QStringList errors;
        lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
        ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(errors.first().contains(QDir::toNativeSeparators(path))) << errors.first().toStdString();
        // The message must hold ": 3 ", three being as many bytes as "xyz" has.
        EXPECT_TRUE(errors.first().contains(QStringLiteral(": 3 "))) << errors.first().toStdString();
        // The French word "Fichier" must appear in French and only in French.
        EXPECT_EQ(errors.first().contains(QStringLiteral("Fichier")), language == 0) << errors.first().toStdString();
        EXPECT_NE(lib.FindMaterial(QStringLiteral("{OK}")), nullptr);
        EXPECT_EQ(testsupport::ReadBytes(path), bytes);

        AddEntry(lib, QStringLiteral("{NEW}"), srcUser, {{"{S1}", 0.2}});
        ASSERT_TRUE(lib.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
        // The stray bytes stay at the end after the save adds {NEW}.
        EXPECT_TRUE(testsupport::ReadBytes(path).endsWith("xyz"));
        TMaterialList next;
        errors.clear();
        next.LoadLibrary(standard, nullptr, errors, nullptr, user);
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_NE(next.FindMaterial(QStringLiteral("{NEW}")), nullptr);
        EXPECT_NE(next.FindMaterial(QStringLiteral("{OK}")), nullptr);
    }
    dm.Translator().SetLanguage(0);
}

// A composite given twice alike under one identity: the run takes the
// first record and leaves the second out, as written. A change of the entry
// by the user replaces the record the run took, so that the next start
// takes the change; the other stays as written.
TEST_F(UserFileRowsTest, ACompositeGivenTwiceAlikeTakesTheUsersChange)
{
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    const QString path = user + CompUserFile;
    // Two records {DUP} alike, each with one layer of {S1}, 0.1 m.
    const QByteArray twice = [] {
        TMaterialList lib;
        AddEntry(lib, "{S1}", srcUser);
        for (int i = 0; i < 2; ++i) {
            TMaterial* dup = AddEntry(lib, "{DUP}", srcStandard);
            dup->idGroup = lib.CompositeGroup();
            dup->Layers().emplace_back(lib.FindMaterial(QStringLiteral("{S1}")), 0.1);
        }
        return lib.CompositeFileBytes(false);
    }();
    // Loads the files afresh. It expects the duplicate to be told once and returns the layers of
    // the {DUP} that was taken, or empty if none was taken.
    const auto layers = [&] {
        TMaterialList next;
        QStringList errors;
        next.LoadLibrary(standard, nullptr, errors, nullptr, user);
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        const TMaterial* dup = next.FindMaterial(QStringLiteral("{DUP}"));
        return dup ? dup->ValueText(QStringLiteral("Layers")) : QString();
    };
    ASSERT_TRUE(testsupport::WriteBytes(path, twice));
    // The layers as the first record gives them, before any change.
    const QString written = layers();
    TMaterialList lib;
    QStringList errors;
    lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
    TMaterial* dup = lib.FindMaterial(QStringLiteral("{DUP}"));
    ASSERT_NE(dup, nullptr);
    // The change replaces the layer's thickness, 0.1 with 0.3, and saves only {DUP}.
    lib.ChangeMaterial(dup, [&lib](TMaterial& m) { lib.SetLayers(&m, {QStringLiteral("{S1}")}, {0.3}); });
    ASSERT_TRUE(lib.SaveUserEntries({QStringLiteral("{DUP}")}, &errors)) << errors.join(u'\n').toStdString();
    const QString changed = layers();
    // The next start takes the changed layers, so the save replaced the record the run took, not
    // the ignored one.
    EXPECT_NE(changed, written);
    EXPECT_EQ(changed, dup->ValueText(QStringLiteral("Layers")));
    // The size is unchanged because one record was replaced by another of one layer of the same
    // material, and the duplicate record stayed as written.
    EXPECT_EQ(testsupport::ReadBytes(path).size(), twice.size());
}

// A glazing whose figure is not a number is told, and no project is told
// that the library gives it.
TEST_F(UserFileRowsTest, AGlazingFigureThatIsNotANumberIsToldAndKept)
{
    TdmHelvora& dm = Module();
    const QString path = File(QStringLiteral("customs.GL3"));
    const QByteArray bytes = "uqid:String:50,display-fr:String:255,display-de:String:255,display-en:String:255,"
                             "display-it:String:255,U:Float,Gg:Float,Gp:Float,TLum:Float,GlzType:Integer,"
                             "srcType:Integer,idNorme:Integer,Supplier:String:50,Norme:String:50\r\n"
                             "\"G-OK\",\"Bon\",,,,1.1,0.5,0.5,0.7,0,2,0,\"\",\"\"\r\n"
                             "\"G-NAN\",\"Nan\",,,,nan,0.5,0.5,0.7,0,2,0,\"\",\"\"\r\n";
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        dm.Translator().SetLanguage(language);
        ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
        TGlazingList list;
        QStringList errors;
        list.LoadFromFile(path, &errors);
        ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1String(language == 0 ? "ligne 3" : "Zeile 3"))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(TGlazing::ValueCaption(QStringLiteral("U")))) << errors[0].toStdString();
        // The message gives the figure as written, "nan".
        EXPECT_TRUE(errors[0].contains(QStringLiteral("nan"))) << errors[0].toStdString();
        EXPECT_EQ(list.FindGlazing(QStringLiteral("{G-NAN}")), nullptr);
        ASSERT_NE(list.FindGlazing(QStringLiteral("{G-OK}")), nullptr);

        TGlazing other(&list);
        other.uqID = QStringLiteral("{G-NEW}");
        other.U = 1.3;
        // The user folder is the file's own folder, with a trailing slash, so the save writes into
        // this file.
        list.SetUserFolder(QFileInfo(path).absolutePath() + u'/');
        ASSERT_TRUE(list.SaveUserGlazing(other));
        const QByteArray saved = testsupport::ReadBytes(path);
        // The refused row and everything before it stay in front, and the new glazing is added
        // after them.
        EXPECT_TRUE(saved.startsWith(bytes)) << saved.constData();
        EXPECT_TRUE(saved.contains("G-NEW"));
    }
    dm.Translator().SetLanguage(0);
}

// A write that fails (a full disk) leaves each file as it was, says so, and
// leaves the entry to be written at the next save.
TEST_F(UserFileRowsTest, AFailedWriteLeavesTheFilesAsTheyWere)
{
    Module();
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    TMaterialList lib;
    QStringList errors;
    lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
    AddEntry(lib, "{MINE}", srcUser);
    // {WALL} is a composite of {MINE}, so one save writes both the materials and the composites
    // file.
    AddEntry(lib, "{WALL}", srcUser, {{"{MINE}", 0.1}});
    ASSERT_TRUE(lib.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
    const QByteArray materials = testsupport::ReadBytes(user + MatUserFile);
    const QByteArray composites = testsupport::ReadBytes(user + CompUserFile);

    AddEntry(lib, "{MORE}", srcUser);
    AddEntry(lib, "{WALL2}", srcUser, {{"{MORE}", 0.1}});
    {
        // Writes are cut to 16 bytes while full is in scope, so both files' writes fail: one
        // message each.
        TShortWrites full(16);
        ASSERT_TRUE(full.Active());
        errors.clear();
        EXPECT_FALSE(lib.SaveUserFiles(&errors));
    }
    EXPECT_EQ(errors.size(), 2) << errors.join(u'\n').toStdString();
    // The path may appear in native or in Qt separators.
    EXPECT_TRUE(errors.join(u'\n').contains(QDir::toNativeSeparators(user + MatUserFile))
                || errors.join(u'\n').contains(user + MatUserFile)) << errors.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::ReadBytes(user + MatUserFile), materials);
    EXPECT_EQ(testsupport::ReadBytes(user + CompUserFile), composites);

    errors.clear();
    // The entries that failed to be written are still pending, so this save writes them along with
    // the earlier ones.
    ASSERT_TRUE(lib.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
    TMaterialList next;
    next.LoadLibrary(standard, nullptr, errors, nullptr, user);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    for (const char* id : {"{MINE}", "{WALL}", "{MORE}", "{WALL2}"})
        EXPECT_NE(next.FindMaterial(QLatin1String(id)), nullptr) << id;
}

// A start, and an opening of a project whose entries the library holds,
// write none of the user's files: not even their bytes again.
TEST_F(UserFileRowsTest, AStartAndAnOpeningThatChangeNothingWriteNothing)
{
    // The sample libraries are copied in and the module restarted, so it loads them as a user's
    // start would.
    testsupport::CopySampleLibraries(dir.path());
    Restart();
    TdmHelvora& dm = Module();
    TMaterialList& materials = dm.Materials();
    AddEntry(materials, "{ZZ-MINE}", srcUser);
    AddEntry(materials, "{AA-WALL}", srcUser, {{"{ZZ-MINE}", 0.1}});
    QStringList errors;
    ASSERT_TRUE(materials.SaveUserFiles(&errors)) << errors.join(u'\n').toStdString();
    TGlazing glazing(&dm.Glazings());
    glazing.uqID = QStringLiteral("{ZZ-GLAZING}");
    glazing.U = 1.1;
    ASSERT_TRUE(dm.Glazings().SaveUserGlazing(glazing));
    const QByteArray project = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    // Opening the project first lets what it brings enter the library once, so later openings have
    // nothing new to write.
    ASSERT_TRUE(Open(project));   // what the project brings enters once
    dm.CloseProject(false);

    const QStringList files{materials.UserFolder() + u'/' + QLatin1String(MatUserFile),
                            materials.UserFolder() + u'/' + QLatin1String(CompUserFile),
                            dm.Glazings().UserFolder() + QStringLiteral("customs.GL3")};
    // Every file's modification time is set three days back. Any rewrite, even of the same bytes,
    // then shows in its time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QList<QByteArray> bytes;
    for (const QString& file : files) {
        bytes.append(testsupport::ReadBytes(file));
        ASSERT_FALSE(bytes.back().isEmpty()) << file.toStdString();
        QFile f(file);
        // The file is opened because QFile::setFileTime needs an open file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto unchanged = [&](const char* when) {
        for (qsizetype i = 0; i < files.size(); ++i) {
            EXPECT_EQ(testsupport::ReadBytes(files[i]), bytes[i]) << when << " " << files[i].toStdString();
            // Compared at whole seconds on both sides.
            EXPECT_EQ(QFileInfo(files[i]).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch())
                << when << " " << files[i].toStdString();
        }
    };
    Restart();
    unchanged("start");
    ASSERT_TRUE(Open(project));
    unchanged("opening");
    Module().CloseProject(false);
    unchanged("close");
}

// A user's composite with a layer of -0 m, which a project file writes as 0:
// a start, and an opening of a project that gives it so, write nothing.
TEST_F(UserFileRowsTest, ALayerOfMinusZeroWritesNothingAtAStartOrAnOpening)
{
    const QString standard = File(QStringLiteral("std/"));
    const QString user = File(QStringLiteral("user/"));
    WriteShippedFiles(standard, user);
    const QString path = user + CompUserFile;
    const QByteArray bytes = [] {
        TMaterialList lib;
        AddEntry(lib, "{S1}", srcUser);
        // The first layer is -0.0 m, which the composite file keeps as written.
        AddEntry(lib, "{NZ}", srcStandard, {{"{S1}", -0.0}, {"{S1}", 0.1}})->idGroup = lib.CompositeGroup();
        return lib.CompositeFileBytes(false);
    }();
    ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
    TMaterialList lib;
    QStringList errors;
    lib.LoadLibrary(standard, nullptr, errors, nullptr, user);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::ReadBytes(path), bytes);
    TMaterial* nz = lib.FindMaterial(QStringLiteral("{NZ}"));
    ASSERT_NE(nz, nullptr);
    TBlockWriter written;
    nz->WriteLayers(written);
    // The project form writes the -0 as 0.
    ASSERT_TRUE(written.Lines().join(u'|').contains(QStringLiteral("Thickness=0,0.1"))) << written.Lines().join(u'|').toStdString();
    const QString layers = nz->ValueText(QStringLiteral("Layers"));
    // A project block giving {NZ} with the layers as the project writes them, that is with 0 in
    // place of -0.
    TBlockReader project(QStringList{QStringLiteral("  BEGIN {NZ}"), QStringLiteral("    GroupName=_Composite"),
                                     QStringLiteral("    IsComposite=1")}
                             + written.Lines() + QStringList{QStringLiteral("  END"), QStringLiteral("END")},
                         2, QStringLiteral("Projet.bld"));
    QStringList copies;
    lib.ReadBlock(project, nullptr, &copies);
    // The project's 0 counts as the library's -0: nothing is reported in copies, the layers keep
    // their text and the file its bytes.
    EXPECT_TRUE(copies.isEmpty()) << copies.join(u'|').toStdString();
    EXPECT_EQ(nz->ValueText(QStringLiteral("Layers")), layers);
    EXPECT_EQ(testsupport::ReadBytes(path), bytes);
}

// A project's glazing whose BEGIN line gives no identity is no entry: told
// at that line, in the user's language, with the name it gives.
TEST_F(UserFileRowsTest, AProjectsGlazingWithoutIdentityIsToldAtItsLine)
{
    testsupport::CopySampleLibraries(dir.path());
    Restart();
    QByteArray project = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray begin = "  BEGIN {433E0CD6-4041-405F-A778-90076EC7A0DB}\r\n";
    // The glazing's BEGIN line comes directly after the 16 bytes of "BEGIN GLAZINGS\r\n", so the
    // first glazing loses its identity.
    ASSERT_EQ(project.indexOf(begin), project.indexOf("BEGIN GLAZINGS\r\n") + 16);
    project.replace(begin, "  BEGIN\r\n");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Module().Translator().SetLanguage(language);
        Module().ClearWarnings();
        ASSERT_TRUE(Open(project));
        // Only warnings about a BEGIN line are kept, and exactly one is expected.
        const QStringList told = Module().Warnings().filter(QLatin1String("BEGIN"));
        ASSERT_EQ(told.size(), 1) << Module().Warnings().join(u'\n').toStdString();
        EXPECT_TRUE(told[0].contains(File(QStringLiteral("Projet.bld")))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(language == 0 ? "ligne 6" : "Zeile 6"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(language == 0 ? "Double vitrage isolant" : "Zweifach-Isolierglas")))
            << told[0].toStdString();
        if (language == 1) {
            EXPECT_FALSE(told[0].contains(QStringLiteral("ligne"))) << told[0].toStdString();
        }
    }
    Module().Translator().SetLanguage(0);
}

// A project's material or composite whose BEGIN line gives no identity is no
// entry: told at that line, in the user's language, with the name it gives;
// it never enters the library or the user's files, and the project is as
// one whose file lacks the sub-block: its elements that name the entry
// meant are told, and calculate, as for any material the library lacks.
TEST_F(UserFileRowsTest, AProjectsMaterialWithoutIdentityIsToldAtItsLine)
{
    testsupport::CopySampleLibraries(dir.path());
    Restart();
    const QByteArray maison = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    const QByteArray gravel = "{121929E5-B8A4-50CC-9C66-2AE25034A21B}";
    const QByteArray meant = "{7E57C0DE-0000-4000-8000-0000000000AA}";
    const QByteArray materials = "BEGIN MATERIALS\r\n";
    // The gravel's block is the first in the MATERIALS section, directly after its heading.
    ASSERT_EQ(maison.indexOf(materials), maison.indexOf("  BEGIN " + gravel) - materials.size());
    const qsizetype from = maison.indexOf("  BEGIN " + gravel);
    // From the gravel's BEGIN line through its own "  END\r\n", 7 bytes long.
    const QByteArray gravelBlock = maison.mid(from, maison.indexOf("  END\r\n", from) + 7 - from);
    // The floor names the entry meant in place of the gravel.
    QByteArray base = maison;
    // Without the gravel's block, and with its identity renamed to one the library lacks, the
    // floor names an entry that cannot be found. This is the baseline the inserted block must not
    // change.
    base.remove(from, gravelBlock.size());
    base.replace(gravel, meant);
    const struct {
        const char* what;
        QByteArray block;   // its BEGIN line without identity
        const char* name[2];
    } cases[] = {
        {"material", QByteArray(gravelBlock).replace("  BEGIN " + gravel, "  BEGIN"),
         {"Gravier, sable", "Kies, Sand"}},
        {"composite",
         "  BEGIN  \r\n    GroupName=_Composite\r\n    display-fr=Mur sans identit\xe9\r\n"
         "    display-de=Wand ohne Kennung\r\n    IsComposite=1\r\n"
         "    UqNameList={B4D08F99-9F87-50F3-A6C1-AEBB8F9F678D},{4FDC2269-C55A-50A1-B43C-BC31A32BE79E}\r\n"
         "    Thickness=0.015,0.1\r\n  END\r\n",
         {"Mur sans identité", "Wand ohne Kennung"}},
    };
    TMaterialList& library = Module().Materials();
    const QStringList files{library.UserFolder() + u'/' + QLatin1String(MatUserFile),
                            library.UserFolder() + u'/' + QLatin1String(CompUserFile)};
    for (const auto& c : cases) {
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << " language " << language);
            Module().Translator().SetLanguage(language);
            // Clears the warnings, opens the bytes, resets the results tree, and returns the
            // heating demand of the first heated zone.
            const auto open = [&](const QByteArray& bytes) {
                Module().ClearWarnings();
                EXPECT_TRUE(Open(bytes));
                TElemBuilding* building = Module().ProjectBuilding();
                building->ResetResultsTree();
                return testsupport::ZoneDemand(*static_cast<TElemZoneHeated*>(building->HeatedZones().first())).qh;
            };
            const double demandAlone = open(base);
            const QStringList warningsAlone = Module().Warnings();
            const QStringList checkAlone = CheckList();
            const int count = library.Count();
            QList<QByteArray> bytes;
            for (const QString& file : files)
                bytes.append(testsupport::ReadBytes(file));

            const double demand = open(QByteArray(base).insert(base.indexOf(materials) + materials.size(), c.block));
            QStringList warnings = Module().Warnings();
            const QStringList told = warnings.filter(QLatin1String("BEGIN"));
            ASSERT_EQ(told.size(), 1) << warnings.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].contains(File(QStringLiteral("Projet.bld")))) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QLatin1String(language == 0 ? "ligne 22" : "Zeile 22"))) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.name[language]))) << told[0].toStdString();
            if (language == 1) {
                EXPECT_FALSE(told[0].contains(QStringLiteral("ligne"))) << told[0].toStdString();
            }
            // Apart from the one BEGIN warning, everything must equal the baseline: the warnings,
            // the check list, the demand, the library's size and the user's files.
            warnings.removeAll(told[0]);
            EXPECT_EQ(warnings, warningsAlone);
            EXPECT_EQ(CheckList(), checkAlone);
            EXPECT_EQ(demand, demandAlone);
            EXPECT_EQ(library.Count(), count);
            // No entry with a blank identity may have entered the library.
            for (int i = 0; i < library.Count(); ++i)
                EXPECT_FALSE(library.Material(i)->uqID.trimmed().isEmpty()) << library.Material(i)->DisplayName().toStdString();
            for (qsizetype i = 0; i < files.size(); ++i)
                EXPECT_EQ(testsupport::ReadBytes(files[i]), bytes[i]) << files[i].toStdString();
            Module().CloseProject(false);
        }
    }
    Module().Translator().SetLanguage(0);
}
