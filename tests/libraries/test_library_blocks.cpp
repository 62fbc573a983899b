// The library blocks of a project file (materials, glazings, climate) with
// texts that hold line breaks and key-like text: every text stays on its own
// line and no value of the entry changes.
#include "libraries/uGlazings.h"
#include "libraries/uMaterials.h"
#include "libraries/uMeteos.h"
#include "uElementFile.h"

#include <gtest/gtest.h>

namespace {

const QString kHostile = QStringLiteral("Beton\nConductivity=99\r\nEND\rBEGIN X");
const QString kOnOneLine = QStringLiteral("Beton Conductivity=99 END BEGIN X");

// Every written line is a BEGIN, END or key line of its own.
void ExpectOneTextPerLine(const QStringList& lines)
{
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
        EXPECT_FALSE(line.trimmed().startsWith(QLatin1String("Conductivity=99"))) << line.toStdString();
    }
}

} // namespace

TEST(LibraryBlocks, MaterialWithHostileTextsReadsBackTheSameValues)
{
    TMaterialList source;
    auto m = std::make_unique<TMaterial>(&source);
    m->uqID = QStringLiteral("{M-1}");
    for (QString& n : m->names)
        n = kHostile;
    m->Reference = kHostile;
    m->OldName = kHostile;
    m->Conductivity = 1.8;
    m->Density = 2400;
    TMaterial* written = source.Add(std::move(m));

    TBlockWriter w;
    written->WriteBlock(w);
    w.WriteLine(QStringLiteral("END"));
    ExpectOneTextPerLine(w.Lines());

    TMaterialList target;
    TBlockReader reader(w.Lines(), 2, QStringLiteral("test.bld"));
    target.ReadBlock(reader);
    ASSERT_EQ(target.Count(), 1);
    const TMaterial* read = target.FindMaterial(QStringLiteral("{M-1}"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Conductivity, 1.8);
    EXPECT_EQ(read->Density, 2400);
    EXPECT_EQ(read->names.first(), kOnOneLine);
    EXPECT_EQ(read->Reference, kOnOneLine);
}

TEST(LibraryBlocks, GlazingWithHostileTextsReadsBackTheSameValues)
{
    TGlazingList source;
    TGlazing g(&source);
    g.uqID = QStringLiteral("{G-1}");
    g.SetAllNames(QStringLiteral("Verre\nKie=9"));
    g.Supplier = QStringLiteral("S\r\nGg=0.99");
    g.U = 1.1;
    g.Gg = 0.5;

    TBlockWriter w;
    g.WriteBlock(w);
    ExpectOneTextPerLine(w.Lines());
    TBlockReader reader(w.Lines().mid(1), 2, QStringLiteral("test.bld"));
    const std::unique_ptr<TGlazing> read = TGlazing::CreateFromBlock(&source, reader, g.uqID);
    EXPECT_EQ(read->U, 1.1);
    EXPECT_EQ(read->Gg, 0.5);
    EXPECT_EQ(read->Names.first(), QStringLiteral("Verre Kie=9"));
    EXPECT_EQ(read->Supplier, QStringLiteral("S Gg=0.99"));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LibraryBlocks, ClimateWithHostileTextsReadsBackTheSameValues)
{
    TMeteo m;
    m.Reference = QStringLiteral("R\nTe_min=99");
    m.Country = QStringLiteral("CH\nEND");
    m.Canton = kHostile;
    m.Te_min = -8;

    TBlockWriter w;
    w.WriteLine(QStringLiteral("  station=Sion"));
    m.WriteBlock(w);
    w.WriteLine(QStringLiteral("END"));
    ExpectOneTextPerLine(w.Lines());
    TBlockReader reader(w.Lines(), 2, QStringLiteral("test.bld"));
    TMeteo read;
    QString station;
    read.ReadBlock(reader, station);
    EXPECT_EQ(station, QStringLiteral("Sion"));
    EXPECT_EQ(read.Te_min, -8);
    EXPECT_EQ(read.Reference, QStringLiteral("R Te_min=99"));
    EXPECT_EQ(read.Country, QStringLiteral("CH END"));
    EXPECT_TRUE(reader.AtEnd());
}

namespace {

// A MATERIALS block of one sub-block per entry (identity, lines), read as a
// project's reading of its own or as a merge over the entries openUses names.
void ReadMaterials(TMaterialList& lib, const std::vector<std::pair<QString, QStringList>>& entries, bool merge = false,
                   const QStringList& openUses = {})
{
    QStringList lines;
    for (const auto& [id, values] : entries) {
        lines << QStringLiteral("  BEGIN ") + id;
        for (const QString& value : values)
            lines << QStringLiteral("    ") + value;
        lines << QStringLiteral("  END");
    }
    lines << QStringLiteral("END");
    TBlockReader reader(lines, 2, QStringLiteral("test.bld"));
    lib.BeginProjectRead(merge, openUses);
    lib.ReadBlock(reader);
    lib.EndProjectRead(true);
}

} // namespace

// A merged file's entries that the open project holds otherwise (a value
// put in place, a composite its walls use with other layers) are kept apart
// under identities of their own: the open project's entries keep their
// values, the merged ones take their file's, and all of them leave with the
// project. A composite the open project does not use is not kept apart.
TEST(LibraryBlocks, MergeKeepsApartWhatTheOpenProjectHoldsOtherwise)
{
    TMaterialList lib;
    ReadMaterials(lib, {{QStringLiteral("{IN}"), {QStringLiteral("display-fr=Isolant"), QStringLiteral("Density=abc"),
                                                  QStringLiteral("Conductivity=0.04")}},
                        {QStringLiteral("{BR}"), {QStringLiteral("display-fr=Brique"), QStringLiteral("Conductivity=0.5")}},
                        {QStringLiteral("{W}"), {QStringLiteral("display-fr=Mur"), QStringLiteral("IsComposite=1"),
                                                 QStringLiteral("UqNameList={BR}"), QStringLiteral("Thickness=0.2")}},
                        {QStringLiteral("{V}"), {QStringLiteral("display-fr=Voile"), QStringLiteral("IsComposite=1"),
                                                 QStringLiteral("UqNameList={BR}"), QStringLiteral("Thickness=0.1")}}});
    ASSERT_TRUE(lib.FindMaterial(QStringLiteral("{IN}"))->HoldsUnreadValue);

    ReadMaterials(lib, {{QStringLiteral("{IN}"), {QStringLiteral("display-fr=Isolant"), QStringLiteral("Density=18"),
                                                  QStringLiteral("Conductivity=0.04")}},
                        {QStringLiteral("{W}"), {QStringLiteral("display-fr=Mur"), QStringLiteral("IsComposite=1"),
                                                 QStringLiteral("UqNameList={BR},{IN}"), QStringLiteral("Thickness=0.2,0.1")}},
                        {QStringLiteral("{V}"), {QStringLiteral("display-fr=Voile"), QStringLiteral("IsComposite=1"),
                                                 QStringLiteral("UqNameList={BR}"), QStringLiteral("Thickness=0.3")}}},
                  true, {QStringLiteral("{W}"), QStringLiteral("{IN}")});
    const QHash<QString, QString> apart = lib.RenamedOnRead();
    ASSERT_EQ(apart.size(), 2);
    EXPECT_EQ(lib.FindMaterial(QStringLiteral("{IN}"))->Density, 0);
    EXPECT_EQ(lib.FindMaterial(QStringLiteral("{W}"))->Layers().size(), 1u);
    const TMaterial* insulation = lib.FindMaterial(apart.value(QStringLiteral("{IN}")));
    const TMaterial* wall = lib.FindMaterial(apart.value(QStringLiteral("{W}")));
    ASSERT_NE(insulation, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(insulation->Density, 18);
    ASSERT_EQ(wall->Layers().size(), 2u);
    EXPECT_EQ(wall->Layers()[1].Material, insulation);
    // Not used by the open project: the merged file's layers serve it.
    EXPECT_EQ(lib.FindMaterial(QStringLiteral("{V}"))->GetThickness(), 0.3);

    lib.ForgetProject();
    EXPECT_EQ(lib.FindMaterial(QStringLiteral("{IN}")), nullptr);
    EXPECT_EQ(lib.FindMaterial(apart.value(QStringLiteral("{IN}"))), nullptr);
    EXPECT_EQ(lib.FindMaterial(apart.value(QStringLiteral("{W}"))), nullptr);
}
