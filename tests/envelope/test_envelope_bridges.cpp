// Linear and point thermal bridges: H and H per size, the loss with the
// temperatures and b of their surface, which loss sum they answer, the check
// and the SBEM bridge object.
#include "test_envelope_fixture.h"

#include "envelope/uElemItemTherm.h"
#include "uElementFile.h"
#include "zones/uElemZoneHeated.h"

#include <QRegularExpression>

namespace {

// Fixture with a heated zone at 20 °C and a 10 m² wall at U 0.3 (H 3 W/K); the station's Te is 0
// in every month, so a January loss is 20 K × 31 days × H × 0.0864.
class ThermalBridgeTest : public EnvelopeTest {
protected:
    void SetUp() override
    {
        EnvelopeTest::SetUp();
        heated = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
        heated->SetInt_Temp(20, false, false, false);
        wall = Wall(heated, QStringLiteral("W"), 10, 0.3);
    }

    // Builds a linear bridge whose H is length × psi, e.g. 12 m at 0.15 gives 1.8 W/K.
    TElemItemThermLin* Linear(TElement* parent, double length, double psi)
    {
        auto* b = Make<TElemItemThermLin>(parent, QStringLiteral("Lin"));
        b->SetLength(length, false, false, false);
        b->SetU_Value_Lin(psi, false, false, false);
        return b;
    }

    // Builds a group of point bridges whose H is count × chi, e.g. 5 at 0.2 gives 1.0 W/K.
    TElemItemThermPt* Points(TElement* parent, int count, double chi)
    {
        auto* b = Make<TElemItemThermPt>(parent, QStringLiteral("Pts"));
        b->SetNbThermalPtBriges(count, false, false, false);
        b->SetU_Value_Pt(chi, false, false, false);
        return b;
    }

    TElemZoneHeated* heated = nullptr;
    TElemEnvWalls* wall = nullptr;
};

TEST_F(ThermalBridgeTest, CoefficientsAndLoss)
{
    TElemItemThermLin* lin = Linear(wall, 12, 0.15);
    EXPECT_NEAR(lin->HeatTransferCoefficient(), 1.8, 1e-12);
    // H per size divides H back by the length: 1.8 / 12 = 0.15.
    EXPECT_NEAR(lin->HPerArea(), 0.15, 1e-12);
    // 20 K × 31 days × 1.8 W/K × 0.0864 = 96.4224.
    EXPECT_NEAR(lin->MonthlyLoss(1, heated), 96.4224, 1e-9);
    // A bridge brings no solar gain.
    EXPECT_EQ(lin->MonthlySolarGain(1), 0);

    TElemItemThermPt* pts = Points(wall, 5, 0.2);
    EXPECT_NEAR(pts->HeatTransferCoefficient(), 1.0, 1e-12);
    EXPECT_NEAR(pts->HPerArea(), 0.2, 1e-12);
    pts->SetNbThermalPtBriges(0, false, false, false);
    // With no points, both values are 0 rather than the result of dividing by a zero count.
    EXPECT_EQ(pts->HeatTransferCoefficient(), 0);
    EXPECT_EQ(pts->HPerArea(), 0);

    // Not cached: a change shows at once.
    lin->SetLength(10, false, false, false);
    // 10 m × 0.15 = 1.5 W/K, read at once.
    EXPECT_NEAR(lin->HeatTransferCoefficient(), 1.5, 1e-12);
    // The bridges' H is not part of the surface's own H.
    EXPECT_NEAR(wall->HeatTransferCoefficient(), 3, 1e-12);
}

TEST_F(ThermalBridgeTest, TakesTheReductionFactorOfItsSurface)
{
    wall->SetAgainst_P(2, false, false, false);
    wall->SetAgainst_S(4, false, false, false);
    TElemItemThermLin* lin = Linear(wall, 12, 0.15);
    // The bridge takes b from its parent wall; with Against_P 2 and Against_S 4 that is 0.7, and
    // the loss scales by the same factor.
    EXPECT_DOUBLE_EQ(lin->ReductionFactor(1), 0.7);
    EXPECT_NEAR(lin->MonthlyLoss(1, heated), 96.4224 * 0.7, 1e-9);

    // Against a neighbouring building at 15: only 5 K remain.
    wall->SetAgainst_P(4, false, false, false);
    wall->SetTemp_Adj(15, false, false, false);
    // 5 K × 31 × 1.8 × 0.0864 = 24.1056, with no b left in the expected value.
    EXPECT_NEAR(lin->MonthlyLoss(1, heated), 5 * 31 * 1.8 * 0.0864, 1e-9);

    // A model bridge gives nothing.
    std::unique_ptr<TElement> model(TElement::CreateModel<TElemItemThermLin>(QStringLiteral("M")));
    auto* m = static_cast<TElemItemThermLin*>(model.get());
    m->SetLength(12, false, false, false);
    m->SetU_Value_Lin(0.15, false, false, false);
    // A model has no parent surface, so both its b and its loss are 0.
    EXPECT_EQ(m->ReductionFactor(1), 0);
    EXPECT_EQ(m->MonthlyLoss(1, heated), 0);
}

TEST_F(ThermalBridgeTest, AnswersTheLossSumOfItsSurfaceKind)
{
    auto* roof = Make<TElemEnvRoof>(heated, QStringLiteral("R"));
    auto* floor = Make<TElemEnvFloor>(heated, QStringLiteral("F"));
    TElemItemThermLin* inWall = Linear(wall, 12, 0.15);
    TElemItemThermLin* inRoof = Linear(roof, 12, 0.15);
    TElemItemThermPt* inFloor = Points(floor, 5, 0.2);
    // q is the January loss of a 1.8 W/K bridge, worked out in the first test.
    const double q = 96.4224;
    EXPECT_NEAR(inWall->MonthlyWallLoss(1, heated), q, 1e-9);
    EXPECT_EQ(inWall->MonthlyRoofLoss(1, heated), 0);
    EXPECT_EQ(inWall->MonthlyFloorLoss(1, heated), 0);
    EXPECT_EQ(inRoof->MonthlyWallLoss(1, heated), 0);
    EXPECT_NEAR(inRoof->MonthlyRoofLoss(1, heated), q, 1e-9);
    // The points give 1.0 W/K instead of 1.8, so their floor loss is q / 1.8 = 53.568.
    EXPECT_NEAR(inFloor->MonthlyFloorLoss(1, heated), q / 1.8, 1e-9);
    EXPECT_EQ(inFloor->MonthlyWallLoss(1, heated), 0);
}

TEST_F(ThermalBridgeTest, CheckNeedsSizeAndTransmittance)
{
    // An empty figure leaves the bridge half filled; one below what a
    // bridge can have is named by its caption, with its value and the limit.
    const QStringList halfFilled{
        QStringLiteral("Pont thermique semi-rempli (manque la longueur ou le coefficient) dans Lin"),
        QStringLiteral("Pont thermique semi-rempli (manque la longueur ou le coefficient) dans Pts")};
    const QStringList psiBelow{
        QStringLiteral(u"Lin\u00a0: «\u00a0Coeff. linéique Ψ [W/(m·K)]\u00a0» = -0.51\u00a0; la valeur doit être >= -0.5. "
                       u"Corrigez-la."),
        QStringLiteral(u"Pts\u00a0: «\u00a0Coeff. ponctuel χ [W/K]\u00a0» = -0.51\u00a0; la valeur doit être >= -0.5. "
                       u"Corrigez-la.")};
    const QStringList sizeBelow{
        QStringLiteral(u"Lin\u00a0: «\u00a0Longueur [m] ou nombre\u00a0» = -1\u00a0; la valeur doit être > 0. Corrigez-la."),
        QStringLiteral(u"Pts\u00a0: «\u00a0Nombre de ponts\u00a0» = -1\u00a0; la valeur doit être > 0. Corrigez-la.")};
    struct Row {
        double size;
        double transmittance;
        QStringList message;
    };
    // Psi -0.5 still passes because the limit is inclusive, while -0.51 fails; a zero size or psi
    // leaves the bridge half filled; a size of -1 breaks the > 0 rule.
    const Row rows[] = {{12, 0.15, {}},          {12, -0.5, {}},         {12, -0.51, psiBelow},
                        {12, 0, halfFilled},     {0, 0.15, halfFilled},  {-1, 0.15, sizeBelow}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.size << " " << r.transmittance);
        TElemItemThermLin* lin = Linear(wall, r.size, r.transmittance);
        // The point group takes the size as its count; each size is a whole number, so the cast
        // loses nothing.
        TElemItemThermPt* pts = Points(wall, static_cast<int>(r.size), r.transmittance);
        QStringList errors;
        // Each refusing bridge returns 1, and both write to the same list, the linear message
        // first.
        const int refused = r.message.isEmpty() ? 0 : 1;
        EXPECT_EQ(lin->Check(0, &errors), refused);
        EXPECT_EQ(pts->Check(0, &errors), refused);
        EXPECT_EQ(errors, r.message);
        // Both bridges are deleted at the end of each row, before the next one builds its own.
        delete lin;
        delete pts;
    }
}

TEST_F(ThermalBridgeTest, SBEMObjectAndFileKeys)
{
    TElemItemThermPt* pts = Points(wall, 5, 0.2);
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    // Written with no parent; goOn must stay true.
    pts->WriteSBEMObject(nullptr, writer, goOn);
    EXPECT_TRUE(goOn);
    // The point group is written as a wall bridge object: chi goes out as PSI and the count as L.
    EXPECT_EQ(writer.ElementText(), QStringLiteral("\"Pts\" = WALL-TM-BRIDGE\r\n"
                                                   "   PSI                 = 0.2\r\n"
                                                   "   L                   = 5\r\n"
                                                   "   MULTIPLIER          = 1\r\n"
                                                   "   .."));

    // The keys after the item's Area_B, and back.
    TElemItemThermLin* lin = Linear(wall, 12, 0.15);
    lin->SetType_ThermalBriges(3, false, false, false);
    QStringList keyLines = BlockKeyLines(lin);
    const int area = keyLines.indexOf(QRegularExpression(QStringLiteral("^\\s*Area_B\\s*=.*")));
    ASSERT_GE(area, 0);
    EXPECT_TRUE(keyLines[area + 1].trimmed().startsWith(QStringLiteral("Length")));
    EXPECT_TRUE(keyLines[area + 2].trimmed().startsWith(QStringLiteral("Type_ThermalBriges")));
    EXPECT_TRUE(keyLines[area + 3].trimmed().startsWith(QStringLiteral("U_Value_Lin")));
    // BlockKeyLines dropped the BEGIN and END lines, so END is added back to close the block for
    // the reader.
    keyLines.append(QStringLiteral("END"));
    TBlockReader reader(keyLines, CurrentFileVersion);
    // Reads the keys back under the same wall, so each value can be checked after the round trip.
    std::unique_ptr<TElement> copy(TElement::CreateFromFile(TElemItemThermLin::StaticClass(), wall, reader, nullptr));
    auto* back = static_cast<TElemItemThermLin*>(copy.get());
    EXPECT_DOUBLE_EQ(back->GetLength(), 12);
    EXPECT_EQ(back->GetType_ThermalBriges(), 3);
    EXPECT_DOUBLE_EQ(back->GetU_Value_Lin(), 0.15);
}

} // namespace

// A type outside the window's list (a file written elsewhere) holds the SIA
// calculation, named by its field with the value and the list's choices;
// the other methods do not read the type.
TEST_F(ThermalBridgeTest, ATypeOutsideItsListHoldsTheSiaCalculation)
{
    TElemItemThermLin* lin = Linear(wall, 12, 0.15);
    QStringList errors;
    EXPECT_EQ(lin->Check(0, &errors), 0);
    // 99 lies outside the type list but is still stored as given.
    lin->SetType_ThermalBriges(Variant(99), false, false, false);
    errors.clear();
    EXPECT_EQ(lin->Check(0, &errors), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("99"))) << errors.first().toStdString();
    // The message also names a choice from the list.
    EXPECT_TRUE(errors.first().contains(QStringLiteral("5 – fenêtre contre mur"))) << errors.first().toStdString();
    errors.clear();
    EXPECT_EQ(lin->Check(4, &errors), 0) << "EN 13790 does not read the type";
}
