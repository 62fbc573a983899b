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
