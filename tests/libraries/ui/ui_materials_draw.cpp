// The section drawing of a layered construction: layer layout, colours and
// the profiles, also for data whose scales have no extent.
#include "libraries/ui/uGuiMaterialsDraw.h"
#include "libraries/uMaterials.h"
#include "libraries/uMaterialsDef.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int Width = 240;
constexpr int Height = 100;

TMaterial* Plain(TMaterialList& lib, const QString& id, double lambda, double mu, int colour)
{
    auto m = std::make_unique<TMaterial>(&lib);
    m->uqID = id;
    m->idGroup = 2;
    m->Conductivity = lambda;
    m->Mu_Min = mu;
    m->Mu_Max = mu;
    m->Emissivity = 0.9;
    m->BackQBColor = colour;
    m->FillCStyle = 0;   // no hatch: the layer shows its colour alone
    return lib.Add(std::move(m));
}

struct Drawing {
    QImage image{Width, Height, QImage::Format_RGB32};
    QVector<int> positions;

    Drawing(TMaterialsDef& def, double Ti, double Te, double RHi = 0.5, double RHe = 0.8)
    {
        TWallProfile p;
        def.ComputeUValue(0, 3, Ti, Te, RHi, RHe, p);
        image.fill(Qt::black);
        QPainter painter(&image);
        DrawMaterialsSection(painter, def, Width, Height, Ti, Te, p.Tsi, p.psatSi, p.pi, p.pe,
                             p.psatSe, positions);
    }

    int CountInColumn(int x, QRgb colour) const
    {
        int n = 0;
        for (int y = 0; y < Height; ++y)
            n += image.pixel(x, y) == colour;
        return n;
    }

    int CountRed() const
    {
        int n = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    }
};

} // namespace

TEST(MaterialsDraw, LayersSideBySideInTheirColoursWithTheProfiles)
{
    TMaterialList lib;
    TMaterial* a = Plain(lib, "a", 1.0, 50, 2);
    TMaterial* b = Plain(lib, "b", 0.04, 1, 6);
    TMaterialsDef def;
    def.AddLayer(a, 0.15);
    def.AddLayer(b, 0.05);
    const Drawing d(def, 20, -10);

    // 200 pixels shared 150 / 50; each layer starts one pixel before the end
    // of the previous one.
    EXPECT_EQ(d.positions, (QVector<int>{20, 169, 219}));
    EXPECT_EQ(d.image.pixel(5, Height - 1), qRgb(255, 255, 255));   // the white ground
    EXPECT_GT(d.CountInColumn(90, MaterialColor(2) | 0xFF000000u), Height / 2);
    EXPECT_GT(d.CountInColumn(200, MaterialColor(6) | 0xFF000000u), Height / 2);
    EXPECT_GT(d.CountRed(), 0);   // the temperature profile

    // Without a temperature difference there is no temperature profile.
    EXPECT_EQ(Drawing(def, 20, 20).CountRed(), 0);
}

TEST(MaterialsDraw, ScalesWithoutExtentAndEmptyPackages)
{
    TMaterialList lib;
    TMaterial* open = Plain(lib, "open", 1.0, 0, 3);   // no vapour resistance
    TMaterialsDef def;
    def.AddLayer(open, 0.1);
    // Equal temperatures and humidities: every pressure is the same.
    const Drawing flat(def, 10, 10, 0.5, 0.5);
    EXPECT_EQ(flat.positions, (QVector<int>{20, 220}));
    EXPECT_GT(flat.CountInColumn(100, MaterialColor(3) | 0xFF000000u), Height / 2);

    TMaterialsDef empty;
    const Drawing none(empty, 20, 0);
    EXPECT_EQ(none.positions, QVector<int>{20});
    EXPECT_EQ(none.image.pixel(Width / 2, Height / 2), qRgb(255, 255, 255));
    EXPECT_EQ(none.CountRed(), 0);
}
