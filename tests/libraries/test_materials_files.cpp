// The files of the material library: extended reals, composite files, table
// files, import files and the start-up load, and the shipped sample library.
#include "TestSupport.h"
#include "libraries/uComposites.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"
#include "uMemTable.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cfloat>
#include <cmath>
#include <set>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

TMaterial* Plain(TMaterialList& lib, const QString& id, double lambda, int src)
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->names = QStringList({id + " fr", id + " de", id + " en", id + " it"});
    m->idGroup = 2;
    m->Conductivity = lambda;
    m->Density = 2000;
    m->Spec_Heat = 1000;
    m->Mu_Min = 50;
    m->Mu_Max = 80;
    m->Emissivity = 0.9;
    m->SrcType = src;
    m->Locked = src == srcStandard;
    m->StandardFileEntry = src == srcStandard;
    m->LCACode = "LCA-" + id;
    return lib.Add(std::move(m));
}

TMaterial* Composite(TMaterialList& lib, const QString& id, int src,
                     std::initializer_list<std::pair<TMaterial*, double>> layers)
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->names = QStringList({"Mur " + id, "Wand", "Wall", "Muro"});
    m->idGroup = lib.CompositeGroup();
    m->SrcType = src;
    m->StandardFileEntry = src == srcStandard;
    for (const auto& [material, d] : layers)
        m->Layers().emplace_back(material, d);
    return lib.Add(std::move(m));
}

std::set<QString> Ids(const TMaterialList& lib)
{
    std::set<QString> ids;
    for (int i = 0; i < lib.Count(); ++i)
        ids.insert(lib.Material(i)->uqID);
    return ids;
}

// Bytes of the tagged values of a composite file, for hand-made files.
QByteArray Text(const QByteArray& s)
{
    return QByteArray(1, char(6)) + char(s.size()) + s;
}
QByteArray Int8(int n)
{
    return QByteArray(1, char(2)) + char(n);
}

// Reads a project's MATERIALS block made of sub-blocks (id, keys).
void ReadProjectBlock(TMaterialList& lib, const QList<QPair<QString, QStringList>>& entries)
{
    QStringList lines;
    for (const auto& [id, keys] : entries) {
        lines.append("  BEGIN " + id);
        for (const QString& k : keys)
            lines.append("    " + k);
        lines.append("  END");
    }
    lines.append("END");
    TBlockReader reader(lines, 2, QStringLiteral("project.bld"));
    lib.ReadBlock(reader, nullptr);
}

// The project sub-block lines of a material.
QStringList WrittenBlock(const TMaterial& m)
{
    TBlockWriter w;
    m.WriteBlock(w);
    QStringList lines;
    for (const QString& line : w.Lines())
        lines.append(line.trimmed());
    return lines;
}

} // namespace

TEST(ExtendedReal, ConvertsAtTheFileBoundary)
{
    const double values[] = {0.0, -0.0, 1.0, -2.5, 0.2, 0.1, 1e-300, 5e-324, DBL_MAX, -DBL_MIN,
                             INFINITY, -INFINITY};
    for (double x : values) {
        unsigned char b[ExtendedSize];
        DoubleToExtended(x, b);
        const double y = ExtendedToDouble(b);
        EXPECT_EQ(y, x) << x;
        EXPECT_EQ(std::signbit(y), std::signbit(x)) << x;
    }
    unsigned char b[ExtendedSize];
    DoubleToExtended(NAN, b);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(b)));

    DoubleToExtended(1.0, b);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(b), ExtendedSize),
              QByteArray::fromHex("0000000000000080FF3F"));
    // The x87 value nearest to 0.1 reads as the double 0.1.
    const QByteArray tenth = QByteArray::fromHex("CDCCCCCCCCCCCCCCFB3F");
    EXPECT_EQ(ExtendedToDouble(reinterpret_cast<const unsigned char*>(tenth.constData())), 0.1);
    // Beyond the range of a double: infinity, and 0 for a vanishing value.
    const QByteArray huge = QByteArray::fromHex("0000000000000080FE7F");
    EXPECT_EQ(ExtendedToDouble(reinterpret_cast<const unsigned char*>(huge.constData())), INFINITY);
    const QByteArray tiny = QByteArray::fromHex("00000000000000800100");
    EXPECT_EQ(ExtendedToDouble(reinterpret_cast<const unsigned char*>(tiny.constData())), 0.0);
}

class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.file("MCT")));
        m_folder = MaterialFolder();
        ASSERT_TRUE(m_folder.startsWith(m_dir.path()));
    }

    QString File(const QString& name) const { return m_folder + name; }

    // matfile.mt2 with two standard materials, compfile.cmt with one standard
    // composite.
    void WriteStandardFiles()
    {
        TMaterialList lib;
        TMaterial* s1 = Plain(lib, "{S1}", 2.3, srcStandard);
        TMaterial* s2 = Plain(lib, "{S2}", 0.035, srcStandard);
        Composite(lib, "{SC}", srcStandard, {{s1, 0.2}, {s2, 0.1}});
        TMemTable table;
        lib.FillTable(table);
        QString error;
        ASSERT_TRUE(lib.SaveTableFile(table, File(MatStandardFile), false, &error)) << qPrintable(error);
        lib.SaveCompositeFile(File(CompStandardFile), false);
    }

    QStringList Load(TMaterialList& lib, TMemTable* table = nullptr)
    {
        QStringList errors;
        lib.LoadLibrary(m_folder, table, errors, nullptr);
        return errors;
    }

    testsupport::ScopedProgramDir m_dir;
    QString m_folder;
};

TEST_F(MaterialFiles, CompositeFileRoundTrip)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", 1.0, srcUser);
    TMaterial* b = Plain(lib, "{B}", 0.04, srcUser);
    TMaterial* c1 = Composite(lib, "{C1}", srcUser, {{a, 0.125}, {b, 0.1}, {a, 1e-3}});
    c1->OldName = "1601";
    c1->Reference = QString(300, u'é');   // a long text
    c1->Code1 = 11111111;
    c1->Code2 = -5;
    c1->Locked = true;
    TMaterial* c2 = Composite(lib, "{C2}", srcProject, {{c1, 0.3}, {b, 0.2}});
    c2->idGroup = lib.MyWallsGroup();
    Composite(lib, "{STD}", srcStandard, {{a, 0.1}});
    Composite(lib, "{C3}", srcUser, {{b, 0.1}})->idGroup = lib.GroupIndex("_Façades");
    lib.SaveCompositeFile(File("user.cmt"), true);

    TMaterialList back;
    Plain(back, "{A}", 1.0, srcUser);
    Plain(back, "{B}", 0.04, srcUser);
    back.LoadCompositeFile(File("user.cmt"), true);
    ASSERT_EQ(back.Count(), 5);   // the standard composite is not in the user file
    EXPECT_EQ(back.FindMaterial("{STD}"), nullptr);
    TMaterial* r1 = back.FindMaterial("{C1}");
    TMaterial* r2 = back.FindMaterial("{C2}");
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->names, c1->names);
    EXPECT_EQ(r1->OldName, "1601");
    EXPECT_EQ(r1->Reference, c1->Reference);
    EXPECT_EQ(r1->Code1, 11111111);
    EXPECT_EQ(r1->Code2, -5);
    EXPECT_TRUE(r1->Locked);
    EXPECT_EQ(r1->SrcType, srcUser);
    EXPECT_EQ(r1->idGroup, back.CompositeGroup());
    ASSERT_EQ(r1->Layers().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r1->Layers()[i].Material->uqID, c1->Layers()[i].Material->uqID);
        EXPECT_EQ(r1->Layers()[i].Thickness, c1->Layers()[i].Thickness);
    }
    EXPECT_DOUBLE_EQ(r1->FixedThickness, 0.226);
    EXPECT_EQ(r2->idGroup, back.MyWallsGroup());
    EXPECT_EQ(r2->Layers()[0].Material, r1);   // composites read earlier in the file
    EXPECT_EQ(r2->SrcType, srcUser);
    EXPECT_EQ(back.GetGroupKey(back.FindMaterial("{C3}")->idGroup), QString("_Façades"));

    // A composite the library already holds is not read twice.
    back.LoadCompositeFile(File("user.cmt"), true);
    EXPECT_EQ(back.Count(), 5);
}

// A composite file cut anywhere is rejected with a message and adds nothing;
// a count that the file cannot hold is refused before anything is read.
TEST_F(MaterialFiles, DamagedCompositeFilesAreRejectedWhole)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "{A}", 1.0, srcUser);
    Composite(lib, "{C1}", srcUser, {{a, 0.1}, {a, 0.2}});
    Composite(lib, "{C2}", srcUser, {{a, 0.3}});
    const QByteArray bytes = lib.CompositeFileBytes(true);

    for (int n = 0; n < bytes.size(); ++n) {
        ASSERT_TRUE(WriteBytes(File("cut.cmt"), bytes.left(n)));
        TMaterialList target;
        Plain(target, "{A}", 1.0, srcUser);
        EXPECT_THROW(target.LoadCompositeFile(File("cut.cmt"), true), EFormatError) << n;
        EXPECT_EQ(target.Count(), 1) << n;
    }

    QByteArray absurd = bytes;
    const int countAt = Text("CompositMATFile").size() + 2;   // after the version
    absurd.replace(countAt, 2, QByteArray::fromHex("04FFFFFF7F"));
    ASSERT_TRUE(WriteBytes(File("absurd.cmt"), absurd));
    TMaterialList target;
    try {
        target.LoadCompositeFile(File("absurd.cmt"), true);
        FAIL() << "an impossible count was accepted";
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.message().contains("absurd.cmt"));
        EXPECT_TRUE(e.message().contains("2147483647"));
    }
    ASSERT_TRUE(WriteBytes(File("other.cmt"), Text("SomethingElse") + Int8(2) + Int8(0)));
    EXPECT_THROW(target.LoadCompositeFile(File("other.cmt"), true), EFormatError);
    EXPECT_THROW(target.LoadCompositeFile(File("missing.cmt"), true), EFileError);
    EXPECT_EQ(target.Count(), 0);
}

TEST_F(MaterialFiles, LegacyCompositeGroupCodes)
{
    auto record = [](const QByteArray& id, int groupCode) {
        QByteArray r = Text(id) + Text("") + Int8(4);
        for (const char* code : {"fr", "de", "en", "it"})
            r += Text(code) + Text("nom");
        r += Int8(groupCode) + Text("ref") + Int8(1) + Text("{A}");
        r += char(5) + QByteArray::fromHex("0000000000000080FB3F");   // 0.0625
        return r + Int8(0) + Int8(0) + char(8);
    };
    ASSERT_TRUE(WriteBytes(File("v1.cmt"), Text("CompositMATFile") + Int8(1) + Int8(2)
                                               + record("{C11}", 11) + record("{C12}", 12)));
    TMaterialList lib;
    Plain(lib, "{A}", 1.0, srcUser);
    lib.LoadCompositeFile(File("v1.cmt"), true);
    ASSERT_EQ(lib.Count(), 3);
    EXPECT_EQ(lib.FindMaterial("{C11}")->idGroup, lib.CompositeGroup());
    EXPECT_EQ(lib.FindMaterial("{C12}")->idGroup, lib.MyWallsGroup());
    EXPECT_EQ(lib.FindMaterial("{C12}")->Layers()[0].Thickness, 0.0625);
}

TEST_F(MaterialFiles, TableFileRoundTrip)
{
    TMaterialList lib;
    TMaterial* u = Plain(lib, "{U}", 0.13, srcUser);
    u->OldName = "1700";
    u->names = QStringList({"Épicéa", "Fichte", "Spruce", "Abete"});
    u->FixedThickness = 0.0125;
    u->BackQBColor = 4;
    u->FillCStyle = -6;
    u->Code1 = 7;
    u->Porosity = 0.3;
    TMaterial* p = Plain(lib, "{P}", 0.5, srcProject);
    p->idGroup = lib.CompositeGroup();   // a plain material of a composite group
    Plain(lib, "{S}", 1.0, srcStandard);
    Composite(lib, "{C}", srcUser, {{u, 0.1}});
    TMemTable table;
    lib.FillTable(table);
    table.sortOn("name");
    ASSERT_TRUE(lib.SaveTableFile(table, File("user.mt2"), true));
    EXPECT_FALSE(table.isFiltered());   // the caller's filter comes back

    TMemTable read;
    lib.LoadTableFile(File("user.mt2"), read);
    EXPECT_EQ(read.fieldNames(), table.fieldNames());
    TMaterialList back;
    EXPECT_EQ(back.LoadFromTable(read, false), 2);   // plain user materials only
    TMaterial* r = back.FindMaterial("{U}");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->names, u->names);
    EXPECT_EQ(r->OldName, "1700");
    EXPECT_EQ(r->FixedThickness, 0.0125);
    EXPECT_EQ(r->Conductivity, 0.13);
    EXPECT_EQ(r->Mu_Max, 80);
    EXPECT_EQ(r->Porosity, 0.3);
    EXPECT_EQ(r->BackQBColor, 4);
    EXPECT_EQ(r->FillCStyle, -6);
    EXPECT_EQ(r->Code1, 7);
    EXPECT_EQ(r->SrcType, srcUser);
    EXPECT_EQ(r->LCACode, "LCA-{U}");
    EXPECT_NE(back.FindMaterial("{P}"), nullptr);

    // An older file without the LCA column, and rows that cannot be used.
    ASSERT_TRUE(WriteBytes(File("old.mt2"),
                           "uqId:String:150,Name_F:String:100,Conductivity:Float,SrcType:Integer,"
                           "name:String:100\r\n"
                           "\"{OLD}\",\"Vieux\",0.7,8,\"Vieux\"\r\n"
                           "\"\",\"Sans identité\",0.7,8,\"x\"\r\n"));
    TMemTable old;
    lib.LoadTableFile(File("old.mt2"), old);
    EXPECT_EQ(old.fieldDef("name").size, 255);
    QStringList errors;
    TMaterialList fromOld;
    EXPECT_EQ(fromOld.LoadFromTable(old, true, &errors), 1);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(fromOld.FindMaterial("{OLD}")->LCACode, QString());
    EXPECT_EQ(fromOld.FindMaterial("{OLD}")->SrcType, srcStandard);
}

// A user table file cut anywhere is read up to the cut or refused with a
// message; no identity is invented or mangled on the way.
TEST_F(MaterialFiles, TruncatedTableFileIsReadToTheCutOrRefused)
{
    TMaterialList lib;
    Plain(lib, "{U1}", 0.13, srcUser)->names[0] = "Deux\r\nlignes, \"citées\"";
    Plain(lib, "{U2}", 0.5, srcUser);
    TMemTable table;
    lib.FillTable(table);
    ASSERT_TRUE(lib.SaveTableFile(table, File("user.mt2"), true));
    const QByteArray bytes = ReadBytes(File("user.mt2"));

    int refused = 0;
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        ASSERT_TRUE(WriteBytes(File("cut.mt2"), bytes.left(n)));
        TMaterialList back;
        try {
            TMemTable read;
            back.LoadTableFile(File("cut.mt2"), read);
            QStringList errors;
            back.LoadFromTable(read, false, &errors);
        } catch (const EHelvora& e) {
            EXPECT_FALSE(e.message().isEmpty());
            ++refused;
            continue;
        }
        EXPECT_LE(back.Count(), 2) << n;
        for (int i = 0; i < back.Count(); ++i)
            EXPECT_TRUE(lib.FindMaterial(back.Material(i)->uqID)) << n;
    }
    EXPECT_GT(refused, 0);
}

TEST_F(MaterialFiles, MissingStandardFilesStopTheLoad)
{
    TMaterialList lib;
    QStringList errors;
    try {
        lib.LoadLibrary(m_folder, nullptr, errors, nullptr);
        FAIL() << "no error without the standard files";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.message(), QString("Les fichiers des matériaux n'existent pas"));
    }
    EXPECT_FALSE(QFileInfo::exists(File(MatUserFile)));
}

TEST_F(MaterialFiles, ImportFileThenSecondStartup)
{
    WriteStandardFiles();
    ASSERT_TRUE(WriteBytes(File("import.MCT"),
                           "[1200]\r\nName_f=Chêne\r\nGroup=_Wood\r\nDensity=700\r\nConductivity=0.18\r\n"
                           "Mu_Min=50\r\nMu_Max=200\r\nEmissivity=0.9\r\nBackQBColor=4\r\nFillCStyle=2\r\n"
                           "[{IMPORT-PLAIN-0001}]\r\nLocked=TRUE\r\nName_f=Sans densité\r\nGroup=_Misc\r\n"
                           "Conductivity=0.5\r\nMu_Min=1\r\nMu_Max=1\r\nEmissivity=0.9\r\nBackQBColor=8\r\n"
                           "FillCStyle=6\r\nsrcType=1\r\n"
                           "[{IMPORT-NOCOND-001}]\r\nName_f=Sans lambda\r\nMu_Min=1\r\nMu_Max=1\r\n"
                           "Emissivity=0.9\r\nBackQBColor=8\r\nFillCStyle=6\r\n"
                           "[{IMPORT-COMP-00001}]\r\nName_f=Composé\r\nGroup=_Composite\r\n"
                           "MNumber={S1},{IMPORT-PLAIN-0001}\r\nMThickness=0.1,0.05,0.3\r\n"
                           "[{IMPORT-SHORT-0001}]\r\nName_f=Incomplet\r\nGroup=_Composite\r\n"
                           "MNumber={S1},{NOWHERE}\r\nMThickness=0.1,0.3\r\n"
                           "[1700]\r\nName_f=Isolant récent\r\nGroup=_Min_Ins\r\nConductivity=0.032\r\n"
                           "Mu_Min=1\r\nMu_Max=1\r\nEmissivity=0.9\r\nBackQBColor=14\r\nFillCStyle=-4\r\n"
                           "[XY]\r\nName_f=Numéro illisible\r\nConductivity=1\r\n"));
    TMaterialList first;
    TMemTable table;
    const QStringList errors = Load(first, &table);
    ASSERT_EQ(errors.size(), 3) << qPrintable(errors.join('\n'));
    EXPECT_TRUE(errors[0].startsWith(QString("Erreur de donnée sur le fichier «\u00a0%1\u00a0» pour l'élément "
                                             "{IMPORT-NOCOND-001}\n").arg(File("import.MCT"))));
    EXPECT_TRUE(errors[0].contains("Conductivity"));
    // A composite short of a layer does not enter: the file kept aside holds it.
    EXPECT_TRUE(errors[1].startsWith(QString("Erreur de donnée sur le fichier «\u00a0%1\u00a0» pour l'élément "
                                             "{IMPORT-SHORT-0001}\n").arg(File("import.MCT"))));
    EXPECT_TRUE(errors[1].contains("{NOWHERE} 30 cm")) << qPrintable(errors[1]);
    EXPECT_EQ(first.FindMaterial("{IMPORT-SHORT-0001}"), nullptr);
    EXPECT_TRUE(errors[2].contains("XY"));

    TMaterial* oak = first.FindMaterial("1200");
    ASSERT_NE(oak, nullptr);
    EXPECT_TRUE(oak->Locked);
    EXPECT_EQ(oak->names[1], "No translation");
    EXPECT_EQ(first.GetGroupKey(oak->idGroup), "_Wood");
    EXPECT_EQ(first.FindMaterial("{IMPORT-PLAIN-0001}")->Density, 0);
    EXPECT_TRUE(first.FindMaterial("{IMPORT-PLAIN-0001}")->Locked);
    EXPECT_EQ(first.FindMaterial("{IMPORT-PLAIN-0001}")->SrcType, srcStandard);
    TMaterial* comp = first.FindMaterial("{IMPORT-COMP-00001}");
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->Layers().size(), 2u);
    EXPECT_DOUBLE_EQ(comp->FixedThickness, 0.15);
    TMaterial* young = first.FindByOldName("1700");
    ASSERT_NE(young, nullptr);
    EXPECT_TRUE(young->uqID.startsWith('{'));
    EXPECT_EQ(table.rowCount(), first.Count());
    EXPECT_EQ(first.Count(), 7);   // 3 standard + 4 imported

    // The import file is read once and kept aside.
    EXPECT_FALSE(QFileInfo::exists(File("import.MCT")));
    EXPECT_TRUE(ReadBytes(File("import.MCT.old")).contains("{IMPORT-SHORT-0001}"));

    TMaterialList second;
    EXPECT_TRUE(Load(second).isEmpty());
    EXPECT_EQ(Ids(second), Ids(first));
    EXPECT_EQ(second.FindByOldName("1700")->uqID, young->uqID);
    EXPECT_EQ(second.FindMaterial("{IMPORT-COMP-00001}")->Layers().size(), 2u);
    EXPECT_EQ(second.FindMaterial("{SC}")->SrcType, srcStandard);
    EXPECT_TRUE(second.FindMaterial("{S1}")->Locked);
    EXPECT_EQ(second.FindMaterial("{IMPORT-COMP-00001}")->SrcType, srcUser);
    // An imported material that calls itself standard is kept all the same.
    EXPECT_EQ(second.FindMaterial("{IMPORT-PLAIN-0001}")->SrcType, srcStandard);
}

// A failed import file never takes the place of an older ".old"; one read
// without error does.
TEST_F(MaterialFiles, FailedImportKeepsTheOlderCopy)
{
    WriteStandardFiles();
    ASSERT_TRUE(WriteBytes(File("bad.MCT"), "[{BAD-SECTION-000}]\r\nName_f=x\r\n"));
    ASSERT_TRUE(WriteBytes(File("bad.MCT.old"), "previous import"));
    ASSERT_TRUE(WriteBytes(File("empty.mct"), "nothing here\r\n"));
    ASSERT_TRUE(WriteBytes(File("good.MCT"),
                           "[{GOOD-SECTION-00}]\r\nConductivity=1\r\nMu_Min=1\r\nMu_Max=1\r\n"
                           "Emissivity=0.9\r\nBackQBColor=0\r\nFillCStyle=0\r\n"));
    ASSERT_TRUE(WriteBytes(File("good.MCT.old"), "previous good import"));
    TMaterialList lib;
    const QStringList errors = Load(lib);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[1], QString("Le fichier «\u00a0%1\u00a0» est vide ou incompréhensible").arg(File("empty.mct")));

    EXPECT_EQ(ReadBytes(File("bad.MCT.old")), "previous import");
    EXPECT_TRUE(ReadBytes(File("bad.MCT.old2")).startsWith("[{BAD-SECTION-000}]"));
    EXPECT_TRUE(QFileInfo::exists(File("empty.mct.old")));
    EXPECT_TRUE(ReadBytes(File("good.MCT.old")).startsWith("[{GOOD-SECTION-00}]"));
    EXPECT_FALSE(QFileInfo::exists(File("good.MCT")));
    EXPECT_NE(lib.FindMaterial("{GOOD-SECTION-00}"), nullptr);

    // The single-file import moves the file itself.
    ASSERT_TRUE(WriteBytes(File("again.MCT"), "[{BAD-SECTION-000}]\r\n"));
    QStringList more;
    EXPECT_FALSE(lib.ImportMctFile(File("again.MCT"), more));
    EXPECT_FALSE(QFileInfo::exists(File("again.MCT")));
    EXPECT_TRUE(QFileInfo::exists(File("again.MCT.old")));
}

// User files that could not be read are never written over, so their
// materials are still there once the file is mended; the import waits too.
TEST_F(MaterialFiles, UnreadableUserFilesAreNeverOverwritten)
{
    WriteStandardFiles();
    const QByteArray badTable = "uqId:Nonsense:12\r\n\"{LOST}\"\r\n";
    const QByteArray badComposites = "CompositMATFile, but not really";
    ASSERT_TRUE(WriteBytes(File(MatUserFile), badTable));
    ASSERT_TRUE(WriteBytes(File(CompUserFile), badComposites));
    const QByteArray import = "[{NEW-IMPORT-0001}]\r\nConductivity=1\r\nMu_Min=1\r\nMu_Max=1\r\n"
                              "Emissivity=0.9\r\nBackQBColor=0\r\nFillCStyle=0\r\n";
    ASSERT_TRUE(WriteBytes(File("new.MCT"), import));

    TMaterialList lib;
    const QStringList errors = Load(lib);
    // Each file's reading is told, and the materials file, which the import
    // would have gone into, is told kept.
    EXPECT_GE(errors.size(), 3) << qPrintable(errors.join('\n'));
    EXPECT_TRUE(errors.join('\n').contains(File(MatUserFile)));
    EXPECT_TRUE(errors.join('\n').contains(File(CompUserFile)));
    EXPECT_NE(lib.FindMaterial("{NEW-IMPORT-0001}"), nullptr);
    EXPECT_EQ(ReadBytes(File(MatUserFile)), badTable);
    EXPECT_EQ(ReadBytes(File(CompUserFile)), badComposites);
    EXPECT_EQ(ReadBytes(File("new.MCT")), import);

    // Nor does a project read afterwards write them.
    TBlockReader reader(QStringList{"  BEGIN {FROM-PROJECT-01}", "    Conductivity=1", "  END", "END"}, 2);
    lib.ReadBlock(reader, nullptr);
    EXPECT_NE(lib.FindMaterial("{FROM-PROJECT-01}"), nullptr);
    EXPECT_EQ(ReadBytes(File(MatUserFile)), badTable);
    EXPECT_EQ(ReadBytes(File(CompUserFile)), badComposites);

    // A library that was never loaded writes nothing either.
    TMaterialList unloaded;
    TBlockReader again(QStringList{"  BEGIN {X-PROJECT-0001}", "  END", "END"}, 2);
    unloaded.ReadBlock(again, nullptr);
    EXPECT_EQ(ReadBytes(File(MatUserFile)), badTable);
}

TEST_F(MaterialFiles, ProjectMaterialsStayInTheUserLibrary)
{
    WriteStandardFiles();
    TMaterialList lib;
    ASSERT_TRUE(Load(lib).isEmpty());
    TBlockReader reader(QStringList{"  BEGIN {FROM-PROJECT-01}", "    IsComposite=0",
                                    "    display-fr=Matériau du projet", "    Conductivity=0.7", "  END",
                                    "  BEGIN {FROM-PROJECT-02}", "    IsComposite=1",
                                    "    UqNameList={FROM-PROJECT-01},{S2}", "    Thickness=0.1,0.2",
                                    "  END", "END"},
                        2);
    lib.ReadBlock(reader, nullptr);

    TMaterialList next;
    ASSERT_TRUE(Load(next).isEmpty());
    TMaterial* m = next.FindMaterial("{FROM-PROJECT-01}");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->SrcType, srcProject);
    EXPECT_EQ(m->Conductivity, 0.7);
    TMaterial* c = next.FindMaterial("{FROM-PROJECT-02}");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Layers().size(), 2u);
}

// A start that no longer finds a layer's material (an older materials file
// put back, or one that does not read) names the composite and the layer;
// the user's composite file keeps the layer as written, through the start
// and the projects read after it, and a project written meanwhile carries
// it too, until the material is back.
TEST_F(MaterialFiles, UserCompositeKeepsALayerWhoseMaterialIsGone)
{
    WriteStandardFiles();
    QByteArray olderMaterials;
    {
        TMaterialList lib;
        ASSERT_TRUE(Load(lib).isEmpty());
        olderMaterials = ReadBytes(File(MatUserFile));
        TMaterial* fibre = Plain(lib, "{F}", 0.036, srcUser);
        Composite(lib, "{W}", srcUser, {{lib.FindMaterial("{S1}"), 0.2}, {fibre, 0.12}});
        Composite(lib, "{P}", srcUser, {{fibre, 0.08}});
        Composite(lib, "{D}", srcUser, {{lib.FindMaterial("{P}"), 0.08}, {lib.FindMaterial("{S2}"), 0.01}});
        ASSERT_TRUE(lib.SaveUserFiles());
    }
    {
        TMaterialList lib;   // the files as a start writes them
        ASSERT_TRUE(Load(lib).isEmpty());
    }
    const QByteArray materials = ReadBytes(File(MatUserFile));
    const QByteArray composites = ReadBytes(File(CompUserFile));
    const QByteArray shipped = ReadBytes(File(MatStandardFile)) + ReadBytes(File(CompStandardFile));
    ASSERT_TRUE(materials.contains("{F}") && !olderMaterials.contains("{F}"));

    const struct {
        const char* what;
        QByteArray userMaterials;
    } cases[] = {{"an older copy", olderMaterials}, {"a file that does not read", "uqId:Nonsense:12\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(File(MatUserFile), c.userMaterials));
        TMaterialList lib;
        const QString errors = Load(lib).join('\n');
        EXPECT_TRUE(errors.contains(QString::fromUtf8("Composite «\u00a0Mur {W}\u00a0» du fichier «\u00a0%1\u00a0»\u00a0: "
                                                      "la bibliothèque ne tient pas le matériau de la couche "
                                                      "{F} 12 cm\u00a0;")
                                        .arg(File(CompUserFile))))
            << qPrintable(errors);
        EXPECT_TRUE(errors.contains(QString::fromUtf8("«\u00a0Mur {P}\u00a0»"))) << qPrintable(errors);
        EXPECT_FALSE(errors.contains(QString::fromUtf8("«\u00a0Mur {D}\u00a0»"))) << qPrintable(errors);
        TMaterial* wall = lib.FindMaterial("{W}");
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->Layers().size(), 1u);
        EXPECT_EQ(ReadBytes(File(CompUserFile)), composites);

        // A project read now leaves the user's composites as they were.
        ReadProjectBlock(lib, {{"{R}", {"IsComposite=0", "display-fr=Rien", "Conductivity=0.5"}}});
        EXPECT_NE(lib.FindMaterial("{R}"), nullptr);
        EXPECT_EQ(ReadBytes(File(CompUserFile)), composites);
        EXPECT_EQ(ReadBytes(File(MatStandardFile)) + ReadBytes(File(CompStandardFile)), shipped);

        // A project written now carries the composites with every layer.
        EXPECT_TRUE(WrittenBlock(*wall).contains("UqNameList={S1},{F}"));
        EXPECT_TRUE(WrittenBlock(*wall).contains("Thickness=0.2,0.12"));
        ASSERT_NE(lib.FindMaterial("{P}"), nullptr);
        const QStringList panel = WrittenBlock(*lib.FindMaterial("{P}"));
        EXPECT_TRUE(panel.contains("IsComposite=1") && panel.contains("UqNameList={F}")) << qPrintable(panel.join('|'));
    }

    // The material back, the composites are whole again.
    ASSERT_TRUE(WriteBytes(File(MatUserFile), materials));
    TMaterialList lib;
    EXPECT_TRUE(Load(lib).isEmpty());
    ASSERT_TRUE(lib.FindMaterial("{W}") && lib.FindMaterial("{P}"));
    EXPECT_EQ(lib.FindMaterial("{W}")->Layers().size(), 2u);
    EXPECT_EQ(lib.FindMaterial("{P}")->Layers().size(), 1u);
    EXPECT_EQ(ReadBytes(File(CompUserFile)), composites);
}

// A new composite of a project, layered with a material that stays out of
// the user's files (a value that does not read) or that no library holds,
// does not enter the user's composite file short of that layer: it waits
// with its material and enters whole once the user has corrected it.
TEST_F(MaterialFiles, NewCompositeWaitsForItsMaterial)
{
    WriteStandardFiles();
    {
        TMaterialList lib;
        ASSERT_TRUE(Load(lib).isEmpty());
    }
    const QByteArray materials = ReadBytes(File(MatUserFile));
    const QByteArray composites = ReadBytes(File(CompUserFile));
    const QByteArray shipped = ReadBytes(File(MatStandardFile)) + ReadBytes(File(CompStandardFile));

    TMaterialList lib;
    ASSERT_TRUE(Load(lib).isEmpty());
    ReadProjectBlock(lib, {{"{N}", {"IsComposite=0", "display-fr=Fibre", "Density=abc", "Conductivity=0.036"}},
                           {"{NC}", {"IsComposite=1", "display-fr=Mur neuf", "UqNameList={S1},{N}",
                                     "Thickness=0.2,0.12"}},
                           {"{NN}", {"IsComposite=1", "display-fr=Mur du mur", "UqNameList={NC},{S2}",
                                     "Thickness=0.32,0.05"}},
                           {"{NS}", {"IsComposite=1", "display-fr=Mur court", "UqNameList={S1},{nowhere}",
                                     "Thickness=0.2,0.1"}}});
    // The project has them whole in this run; the files are as they were.
    ASSERT_NE(lib.FindMaterial("{NC}"), nullptr);
    EXPECT_EQ(lib.FindMaterial("{NC}")->Layers().size(), 2u);
    EXPECT_EQ(ReadBytes(File(MatUserFile)), materials);
    EXPECT_EQ(ReadBytes(File(CompUserFile)), composites);
    EXPECT_EQ(ReadBytes(File(MatStandardFile)) + ReadBytes(File(CompStandardFile)), shipped);
    {
        TMaterialList next;
        EXPECT_TRUE(Load(next).isEmpty());
        EXPECT_EQ(next.FindMaterial("{NC}"), nullptr);
        EXPECT_EQ(next.FindMaterial("{NN}"), nullptr);
        EXPECT_EQ(next.FindMaterial("{NS}"), nullptr);
    }

    // Corrected in the material window, the fibre enters with its composites.
    lib.ChangeMaterial(lib.FindMaterial("{N}"), [](TMaterial& m) { m.Density = 30; });
    ASSERT_TRUE(lib.SaveUserFiles());
    TMaterialList next;
    EXPECT_TRUE(Load(next).isEmpty());
    ASSERT_NE(next.FindMaterial("{NN}"), nullptr);
    ASSERT_EQ(next.FindMaterial("{NN}")->Layers().size(), 2u);
    EXPECT_EQ(next.FindMaterial("{NN}")->Layers()[0].Material->Layers().size(), 2u);
    EXPECT_EQ(next.FindMaterial("{N}")->Density, 30);
    EXPECT_EQ(next.FindMaterial("{NS}"), nullptr);
    EXPECT_EQ(ReadBytes(File(MatStandardFile)) + ReadBytes(File(CompStandardFile)), shipped);
}

// The sample library shipped in data/MCT loads without a message, covers
// every material group and gives plausible constructions.
TEST_F(MaterialFiles, ShippedSampleLibraryLoadsCleanly)
{
    const QDir source(testsupport::SourcePath("data/MCT"));
    const QStringList files = source.entryList(QDir::Files);
    ASSERT_TRUE(files.contains(MatStandardFile));
    ASSERT_TRUE(files.contains(CompStandardFile));
    for (const QString& f : files)
        ASSERT_TRUE(WriteBytes(File(f), ReadBytes(source.filePath(f))));

    TMaterialList lib;
    TMemTable table;
    TMemTable groups;
    QStringList errors;
    EXPECT_TRUE(lib.LoadLibrary(m_folder, &table, errors, &groups));
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    EXPECT_EQ(ReadBytes(File(MatStandardFile)), ReadBytes(source.filePath(MatStandardFile)));

    std::set<int> groupsSeen;
    int composites = 0;
    for (int i = 0; i < lib.Count(); ++i) {
        const TMaterial* m = lib.Material(i);
        groupsSeen.insert(m->idGroup);
        EXPECT_EQ(m->SrcType, srcStandard);
        EXPECT_TRUE(m->Locked);
        for (const QString& n : m->names)
            EXPECT_FALSE(n.isEmpty()) << qPrintable(m->uqID);
        EXPECT_GT(m->GetConductivity(), 0) << qPrintable(m->uqID);
        if (m->IsComposite()) {
            ++composites;
            continue;
        }
        EXPECT_GT(m->Density, 0);
        EXPECT_GT(m->Spec_Heat, 0);
        EXPECT_GE(m->Mu_Max, m->Mu_Min);
        EXPECT_GT(m->Mu_Min, 0);
    }
    for (int g = 0; g <= 18; ++g)
        EXPECT_TRUE(groupsSeen.count(g)) << "group " << g;
    EXPECT_EQ(composites, 2);
    EXPECT_EQ(table.rowCount(), lib.Count());
    EXPECT_EQ(groups.rowCount(), 19);

    // The sample wall (brick and 16 cm EPS, rendered) is a realistic one.
    TMaterial* wall = nullptr;
    for (int i = 0; i < lib.Count(); ++i)
        if (lib.Material(i)->idGroup == lib.MyWallsGroup())
            wall = lib.Material(i);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Layers().size(), 4u);
    TMaterialsDef def;
    def.AddLayer(wall, wall->GetThickness());
    TWallProfile p;
    EXPECT_DOUBLE_EQ(def.ComputeUValue(0, 3, 20, -10, 0.5, 0.8, p), 0.2);
}

// Two runs of the program over one user's folder: what one stores between
// two acts of the other stays in the files, and each save changes only the
// records of the entries it wrote.
TEST_F(MaterialFiles, ASecondRunsEntriesSurviveThisRunsSaves)
{
    WriteStandardFiles();
    TMaterialList first;
    ASSERT_TRUE(Load(first).isEmpty());
    Plain(first, "{A-OLD}", 0.04, srcUser);
    ASSERT_TRUE(first.SaveUserFiles());

    TMaterialList second;
    ASSERT_TRUE(Load(second).isEmpty());
    TMaterial* theirs = Plain(second, "{B-MAT}", 0.05, srcUser);
    Composite(second, "{B-COMP}", srcUser, {{theirs, 0.1}, {second.FindMaterial("{S1}"), 0.2}});
    ASSERT_TRUE(second.SaveUserFiles());
    const QByteArray theirMaterials = ReadBytes(File(MatUserFile));

    // The first run's next acts: a project bringing a new material, a
    // composite of its own, a change and a deletion of its own entry.
    ReadProjectBlock(first, {{"{A-PROJ}", {"IsComposite=0", "display-fr=Du projet", "Conductivity=0.7"}}});
    Composite(first, "{A-COMP}", srcUser, {{first.FindMaterial("{A-PROJ}"), 0.05}});
    ASSERT_TRUE(first.SaveUserFiles());
    first.FindMaterial("{A-OLD}")->Conductivity = 0.045;
    ASSERT_TRUE(first.SaveUserFiles());
    // The other run's records stand in the file as it wrote them.
    const QByteArray now = ReadBytes(File(MatUserFile));
    const qsizetype theirRow = theirMaterials.indexOf("\"{B-MAT}\"");
    ASSERT_GE(theirRow, 0);
    const QByteArray theirRecord = theirMaterials.mid(theirRow, theirMaterials.indexOf("\r\n", theirRow) - theirRow);
    EXPECT_TRUE(now.contains(theirRecord)) << now.constData();

    TMaterialList fresh;
    ASSERT_TRUE(Load(fresh).isEmpty());
    for (const char* id : {"{A-OLD}", "{B-MAT}", "{B-COMP}", "{A-PROJ}", "{A-COMP}"})
        EXPECT_NE(fresh.FindMaterial(id), nullptr) << id;
    EXPECT_EQ(fresh.FindMaterial("{B-COMP}")->Layers().size(), 2u);
    EXPECT_EQ(fresh.FindMaterial("{A-OLD}")->Conductivity, 0.045);

    // A deletion takes out its own record only.
    const int index = [&] {
        for (int i = 0; i < first.Count(); ++i)
            if (first.Material(i)->uqID == "{A-COMP}")
                return i;
        return -1;
    }();
    ASSERT_GE(index, 0);
    first.Delete(index);
    ASSERT_TRUE(first.SaveUserFiles());
    TMaterialList after;
    ASSERT_TRUE(Load(after).isEmpty());
    EXPECT_EQ(after.FindMaterial("{A-COMP}"), nullptr);
    EXPECT_NE(after.FindMaterial("{B-COMP}"), nullptr);
}

// A start, or a project's reading, that changes nothing in the user's
// library writes nothing: not even the same bytes again (the files keep
// their time), nor the same entries in another order.
TEST_F(MaterialFiles, AStartOrAReadingThatChangesNothingWritesNothing)
{
    WriteStandardFiles();
    {
        TMaterialList lib;
        ASSERT_TRUE(Load(lib).isEmpty());
        TMaterial* z = Plain(lib, "{Z-MAT}", 0.04, srcUser);
        TMaterial* a = Plain(lib, "{A-MAT}", 0.05, srcUser);
        Composite(lib, "{Z-COMP}", srcUser, {{z, 0.1}});
        Composite(lib, "{A-COMP}", srcUser, {{a, 0.1}, {lib.FindMaterial("{SC}"), 0.3}});
        ASSERT_TRUE(lib.SaveUserFiles());
    }
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QByteArray bytes[2];
    const QString files[2] = {File(MatUserFile), File(CompUserFile)};
    for (int i = 0; i < 2; ++i) {
        bytes[i] = ReadBytes(files[i]);
        QFile f(files[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto unchanged = [&](const char* when) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ReadBytes(files[i]), bytes[i]) << when << " " << files[i].toStdString();
            EXPECT_EQ(QFileInfo(files[i]).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch())
                << when << " " << files[i].toStdString();
        }
    };
    TMaterialList lib;
    ASSERT_TRUE(Load(lib).isEmpty());
    unchanged("start");
    // The sub-blocks as a project written now gives them.
    const auto inner = [](QStringList lines) { return lines.mid(1, lines.size() - 2); };
    ReadProjectBlock(lib, {{"{A-MAT}", inner(WrittenBlock(*lib.FindMaterial("{A-MAT}")))},
                           {"{A-COMP}", inner(WrittenBlock(*lib.FindMaterial("{A-COMP}")))}});
    unchanged("reading");
    ASSERT_TRUE(lib.SaveUserFiles());
    unchanged("save");
}

// An older user's file, without the fields a later version added: a save
// adds them, so that the entry written keeps every value, and the rows it
// does not write read as before.
TEST_F(MaterialFiles, AnOlderUserFileTakesTheFieldsItLacks)
{
    WriteStandardFiles();
    const QByteArray older = "uqId:String:150,Name_F:String:100,Conductivity:Float,Mu_Min:Float,Mu_Max:Float,"
                             "SrcType:Integer,name:String:100\r\n"
                             "\"{OLD}\",\"Ancien\",0.7,10,10,8,\"Ancien\"\r\n"
                             "\"{MORE}\",\"Plus\",0.8,10,10,8,\"Plus\",\"beyond\"\r\n";
    ASSERT_TRUE(WriteBytes(File(MatUserFile), older));
    {
        TMaterialList lib;
        ASSERT_TRUE(Load(lib).isEmpty());
        ASSERT_NE(lib.FindMaterial("{OLD}"), nullptr);
        EXPECT_EQ(ReadBytes(File(MatUserFile)), older);
        Plain(lib, "{NEW}", 0.04, srcUser)->Porosity = 0.25;
        ASSERT_TRUE(lib.SaveUserFiles());
    }
    TMaterialList lib;
    ASSERT_TRUE(Load(lib).isEmpty());
    ASSERT_NE(lib.FindMaterial("{NEW}"), nullptr);
    EXPECT_EQ(lib.FindMaterial("{NEW}")->Porosity, 0.25);
    EXPECT_EQ(lib.FindMaterial("{NEW}")->LCACode, "LCA-{NEW}");
    ASSERT_NE(lib.FindMaterial("{OLD}"), nullptr);
    EXPECT_EQ(lib.FindMaterial("{OLD}")->Conductivity, 0.7);
    EXPECT_TRUE(ReadBytes(File(MatUserFile)).contains("\"{OLD}\",\"Ancien\",0.7,10,10,8,\"Ancien\","));
    // A cell beyond the fields, which reading ignores, stays beyond them.
    ASSERT_NE(lib.FindMaterial("{MORE}"), nullptr);
    EXPECT_EQ(lib.FindMaterial("{MORE}")->OldName, QString());
    EXPECT_EQ(lib.FindMaterial("{MORE}")->Conductivity, 0.8);
}
