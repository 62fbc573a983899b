// Solar storage: tank geometry and losses, the monthly solar balance, checks,
// the location link, the project file and the uncertain inputs of both solar
// kinds.
#include "solar_fixture.h"

#include <cmath>
#include <map>

namespace {

using SolarStockTest = SolarTest;

// A tall 1 m3 tank (2 m high) with 10 cm of insulation at 0.05 W/(m K).
constexpr double kUA = 2.7460776046214233;          // W/K
constexpr double kOuterDiameter = 0.9978845608028655;  // m
// Mode 2 yield of the fixture's collector in January from a tank at 30 degrees.
constexpr double kYieldAt30 = 78.87242789240706;    // MJ

void Insulate(TElemSolarStock* s)
{
    s->SetDepth(2, false, false, false);
    s->SetThickness(0.1, false, false, false);
}

// One month of the balance.
struct TMonth {
    double stored = 0;
    double losses = 0;
    double change = 0;
    double yield = 0;
    double temperature = 0;
    double used = 0;
};
TMonth Balance(TElemSolarStock* s, int month, int mode, double stored, double demand)
{
    TMonth r;
    r.stored = stored;
    s->ComputeMonthlyBalance(month, mode, r.stored, r.losses, r.change, r.yield, r.temperature,
                             demand, r.used);
    return r;
}

// ---- Tank -------------------------------------------------------------------------------

TEST_F(SolarStockTest, TankGeometryAndConductance)
{
    auto* s = TElement::CreateNew<TElemSolarStock>(building);
    EXPECT_EQ(s->Name(), QStringLiteral("Stock"));
    EXPECT_DOUBLE_EQ(s->GetRadius(), 0);
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 0);
    EXPECT_DOUBLE_EQ(s->GetOuterDiameter(), 0);

    s->SetVolume_net(1, false, false, false);
    Insulate(s);
    EXPECT_NEAR(s->GetRadius(), std::sqrt(1 / (2 * M_PI)), 1e-12);
    EXPECT_NEAR(s->GetOuterDiameter(), kOuterDiameter, 1e-12);
    EXPECT_NEAR(s->HeatTransferCoefficient(), kUA, 1e-12);
    s->SetConv_Augm(0.2, false, false, false);
    EXPECT_NEAR(s->HeatTransferCoefficient(), kUA * 1.2, 1e-12);

    // No insulation thickness or no height: no loss at all.
    s->SetThickness(0, false, false, false);
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 0);
    s->SetThickness(0.1, false, false, false);
    s->SetDepth(0, false, false, false);
    EXPECT_DOUBLE_EQ(s->HeatTransferCoefficient(), 0);

    std::unique_ptr<TElemSolarStock> model(TElement::CreateModel<TElemSolarStock>(QStringLiteral("M")));
    model->SetVolume_net(1, false, false, false);
    Insulate(model.get());
    EXPECT_DOUBLE_EQ(model->HeatTransferCoefficient(), 0);
}

// ---- Solar balance ----------------------------------------------------------------------

TEST_F(SolarStockTest, BalanceOfAMonthByDemand)
{
    TElemSolarStock* s = Stock();   // no losses
    Collector();
    ASSERT_DOUBLE_EQ(zone->GetInternalTemperature(1, true), 20);
    const double start = 41.8;      // 30 degrees

    struct Case {
        double demand;
        double used;
        double change;
        double stored;
    };
    const Case cases[] = {
        // The tank gives all it has and the rest stays uncovered.
        {200, kYieldAt30 + 41.8, -41.8, 0},
        // The tank makes up the difference.
        {100, 100, -(100 - kYieldAt30), 41.8 - (100 - kYieldAt30)},
        // The surplus goes into the tank.
        {50, 50, kYieldAt30 - 50, 41.8 + kYieldAt30 - 50},
        // No demand: the whole yield goes into the tank.
        {0, 0, kYieldAt30, 41.8 + kYieldAt30},
    };
    for (const Case& k : cases) {
        const TMonth r = Balance(s, 1, 2, start, k.demand);
        EXPECT_NEAR(r.yield, kYieldAt30, 1e-9) << k.demand;
        EXPECT_NEAR(r.used, k.used, 1e-9) << k.demand;
        EXPECT_NEAR(r.change, k.change, 1e-9) << k.demand;
        EXPECT_NEAR(r.stored, k.stored, 1e-9) << k.demand;
        EXPECT_NEAR(r.temperature, 20 + k.stored / 4.18, 1e-9) << k.demand;
        EXPECT_DOUBLE_EQ(r.losses, 0);
    }

    // Optimal operation runs the collectors 5 K above the tank, not 15 K.
    EXPECT_NEAR(Balance(s, 1, 1, start, 0).yield, 95.92515979537968, 1e-9);
    EXPECT_THROW(Balance(s, 1, 3, start, 0), EConvertError);
    EXPECT_THROW(Balance(s, 13, 1, start, 0), EConvertError);
}

TEST_F(SolarStockTest, AFullTankTakesNoMore)
{
    TElemSolarStock* s = Stock();
    Collector();
    const TMonth r = Balance(s, 1, 2, 150, 0);
    EXPECT_NEAR(r.yield, 48.03958008195507, 1e-9);
    EXPECT_NEAR(r.change, 167.2 - 150, 1e-9);
    EXPECT_NEAR(r.stored, 167.2, 1e-9);
    EXPECT_NEAR(r.temperature, 60, 1e-9);
}

TEST_F(SolarStockTest, LossesToTheLocation)
{
    TElemSolarStock* s = Stock();
    Insulate(s);
    Collector();
    // Losses above what the tank holds, yield below the demand: the tank ends
    // empty, at T_Min, and the collectors alone cover what they yield.
    TMonth r = Balance(s, 1, 2, 41.8, 200);
    EXPECT_NEAR(r.losses, kUA * 10 * 31 * 0.0864, 1e-9);
    EXPECT_NEAR(r.yield, kYieldAt30, 1e-9);
    EXPECT_NEAR(r.used, kYieldAt30, 1e-9);
    EXPECT_DOUBLE_EQ(r.change, 0);
    EXPECT_DOUBLE_EQ(r.stored, 0);
    EXPECT_DOUBLE_EQ(r.temperature, 20);

    // In an unheated space that exchanges no heat (0 degrees).
    auto* cellar = Make<TElemZoneNotHeated>(building, QStringLiteral("Cave"));
    ASSERT_DOUBLE_EQ(cellar->GetTemperature(1), 0);
    s->SetLink(cellar);
    r = Balance(s, 1, 2, 41.8, 1000);
    EXPECT_NEAR(r.losses, kUA * 30 * 31 * 0.0864, 1e-9);

    // Without a location zone the tank loses nothing.
    s->SetLink(nullptr);
    EXPECT_DOUBLE_EQ(Balance(s, 1, 2, 41.8, 1000).losses, 0);
}

TEST_F(SolarStockTest, CollectorYieldByTemperatureAndLight)
{
    TElemSolarStock* s = Stock();
    TElemSolarCaptor* c = Collector();

    // Outdoors at or above the collector temperature: efficiency 1, the whole
    // net irradiation (3 thirds x 31 MJ/m2 x 5.6 m2).
    for (double te : {45.0, 50.0}) {
        for (int m = 1; m <= 12; ++m)
            meteo->Te_Mth[static_cast<std::size_t>(m)] = te;
        EXPECT_NEAR(Balance(s, 1, 2, 41.8, 1000).yield, 3 * 31 * 5.6, 1e-9) << te;
    }
    for (int m = 1; m <= 12; ++m)
        meteo->Te_Mth[static_cast<std::size_t>(m)] = 0;

    // Every collector of the building counts; the trash does not.
    TElemSolarCaptor* second = Collector(QStringLiteral("Second"));
    EXPECT_NEAR(Balance(s, 1, 2, 41.8, 1000).yield, 2 * kYieldAt30, 1e-9);
    second->MoveToTrash();
    EXPECT_NEAR(Balance(s, 1, 2, 41.8, 1000).yield, kYieldAt30, 1e-9);

    // Shaded fraction and frame fraction reduce the area; Multiplier does not.
    c->SetShd_Factor(0.6, false, false, false);
    c->SetMultiplier(4, false, false, false);
    EXPECT_NEAR(Balance(s, 1, 2, 41.8, 1000).yield, kYieldAt30 * 0.4 / 0.8, 1e-9);
    c->SetShd_Factor(0.2, false, false, false);

    // No light (December to February dark): no gain, and no number that is not one.
    for (int m : {12, 1, 2})
        meteo->GH_Mth[static_cast<std::size_t>(m)] = 0;
    TMonth dark = Balance(s, 1, 2, 41.8, 10);
    EXPECT_DOUBLE_EQ(dark.yield, 0);
    EXPECT_NEAR(dark.used, 10, 1e-9);
    EXPECT_NEAR(dark.stored, 31.8, 1e-9);

    // A collector without type yields nothing.
    for (int m : {12, 1, 2})
        meteo->GH_Mth[static_cast<std::size_t>(m)] = 3 * MonthDays[m];
    c->SetCollectorType(nullptr, false, false, false);
    EXPECT_DOUBLE_EQ(Balance(s, 1, 2, 41.8, 1000).yield, 0);
}

TEST_F(SolarStockTest, ThirdsReachAcrossTheYearEnd)
{
    TElemSolarStock* s = Stock();
    Collector();
    const auto setTe = [&](int month, double te) { meteo->Te_Mth[static_cast<std::size_t>(month)] = te; };
    const double te[13] = {0, 0, -5, -4, -3, -2, -1, 0, 1, 2, 3, 10, 5};
    for (int m = 1; m <= 12; ++m)
        setTe(m, te[m]);
    const double january = Balance(s, 1, 2, 41.8, 1000).yield;
    const double december = Balance(s, 12, 2, 41.8, 1000).yield;

    // January looks back at December, not at November.
    setTe(11, 20);
    EXPECT_DOUBLE_EQ(Balance(s, 1, 2, 41.8, 1000).yield, january);
    setTe(12, 8);
    EXPECT_NE(Balance(s, 1, 2, 41.8, 1000).yield, january);
    setTe(11, te[11]);
    setTe(12, te[12]);

    // December looks ahead to January, not to February.
    setTe(2, -20);
    EXPECT_DOUBLE_EQ(Balance(s, 12, 2, 41.8, 1000).yield, december);
    setTe(1, -3);
    EXPECT_NE(Balance(s, 12, 2, 41.8, 1000).yield, december);
}

TEST_F(SolarStockTest, AYearStaysWithinTheTank)
{
    TElemSolarStock* s = Stock();
    Insulate(s);
    Collector();
    Collector(QStringLiteral("Second"));
    const double demand[13] = {0, 900, 700, 400, 150, 20, 0, 0, 0, 60, 300, 700, 950};
    for (int mode : {1, 2}) {
        double stored = (building->GetT_Init() - 20) * 4.18;
        for (int m = 1; m <= 12; ++m) {
            const TMonth r = Balance(s, m, mode, stored, demand[m]);
            EXPECT_GE(r.stored, 0) << m;
            EXPECT_LE(r.stored, 167.2 + 1e-9) << m;
            EXPECT_GE(r.temperature, 20) << m;
            EXPECT_LE(r.temperature, 60 + 1e-9) << m;
            EXPECT_LE(r.used, demand[m] + 1e-9) << m;
            EXPECT_TRUE(std::isfinite(r.losses) && std::isfinite(r.change)) << m;
            stored = r.stored;
        }
    }
}

TEST_F(SolarStockTest, BalanceWithoutWaterOrStation)
{
    auto* s = Make<TElemSolarStock>(building, QStringLiteral("Vide"));
    s->SetLink(zone);
    Insulate(s);
    Collector();
    // No water: nothing is stored, the tank stays at T_Min.
    const TMonth r = Balance(s, 1, 2, 0, 0);
    EXPECT_DOUBLE_EQ(r.stored, 0);
    EXPECT_DOUBLE_EQ(r.temperature, 20);
    EXPECT_TRUE(std::isfinite(r.yield) && r.yield > 0);

    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    EXPECT_THROW(Balance(s, 1, 2, 0, 0), EMissingStation);
}

TEST_F(SolarStockTest, SummaryOfTheSystem)
{
    TElemSolarStock* s = Stock();
    s->SetT_Max(70, false, false, false);
    Collector();
    Collector(QStringLiteral("Second"))->SetArea_B(4.5, false, false, false);
    Collector(QStringLiteral("Jete"))->MoveToTrash();
    double tMin = 0, tMax = 0, volume = 0, area = 0;
    s->GetSummary(tMin, tMax, volume, area);
    EXPECT_DOUBLE_EQ(tMin, 20);
    EXPECT_DOUBLE_EQ(tMax, 70);
    EXPECT_DOUBLE_EQ(volume, 1);
    EXPECT_DOUBLE_EQ(area, 14.5);
}

// ---- Checks -------------------------------------------------------------------------------

TEST_F(SolarStockTest, ChecksInOrder)
{
    auto* s = Make<TElemSolarStock>(building, QStringLiteral("Stock"));
    QStringList errors;
    EXPECT_EQ(s->Check(0, &errors), 1);
    EXPECT_EQ(errors, (QStringList{
                          QStringLiteral(u"Stock\u00a0: «\u00a0Epaisseur d'isolant [m]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."),
                          QStringLiteral("Stock\u00a0: «\u00a0Volume d'eau [m³]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."),
                          QStringLiteral("Pas choisi l'emplacement (la zone dans laquelle le stock se trouve) dans Stock"),
                      }));
    s->SetT_Max(0, false, false, false);
    errors.clear();
    s->Check(0, &errors);
    EXPECT_EQ(errors.value(0), QStringLiteral(u"Stock\u00a0: «\u00a0Température maximale de charge admissible [°C]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."));
    EXPECT_EQ(errors.size(), 4);
    EXPECT_EQ(s->Check(0, nullptr), 1);

    s->SetT_Max(60, false, false, false);
    s->SetVolume_net(1, false, false, false);
    Insulate(s);
    EXPECT_EQ(s->Check(0, nullptr), 1);
    s->SetLink(zone);
    EXPECT_EQ(s->Check(0, nullptr), 0);

    // A location kind whose zone is gone names no location either.
    s->SetLink(nullptr);
    s->SetAgainst_P(3, false, false, false);
    errors.clear();
    EXPECT_EQ(s->Check(0, &errors), 1);
    EXPECT_EQ(errors.size(), 1);
}

// An unheated zone that holds nothing but the tank would give it 0 degrees
// every month: the zone's check counts the tank as it counts the surfaces
// linked to it, and lets the zone pass once it is described.
TEST_F(SolarStockTest, TheUnheatedZoneOfTheTankMustBeDescribed)
{
    TElemSolarStock* s = Stock();
    Insulate(s);
    auto* cellar = Make<TElemZoneBassment>(building, QStringLiteral("Keller"));
    EXPECT_EQ(cellar->Check(0, nullptr), 0) << "nothing depends on it yet";
    s->SetLink(cellar);
    QStringList errors;
    EXPECT_EQ(cellar->Check(0, &errors), 1);
    EXPECT_EQ(errors, (QStringList{
                          QStringLiteral("Aucune paroi, aucun sol ni aucun toit dans Keller"),
                          QStringLiteral("Keller\u00a0: «\u00a0Surface brute de plancher [m²]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."),
                          QStringLiteral("Keller\u00a0: «\u00a0Volume net [m³]\u00a0» = 0\u00a0; la valeur doit être > 0. Corrigez-la."),
                          QStringLiteral(u"Keller\u00a0: le stock solaire «\u00a0") + s->Name()
                              + QStringLiteral(u"\u00a0» perd sa chaleur vers cette zone, dont il prend la "
                                               u"température\u00a0; le calcul attend que la zone soit décrite"),
                      }));
    EXPECT_EQ(cellar->Check(0, nullptr), 1);

    Wall(cellar, QStringLiteral("Mur"), 40, 0.4);
    cellar->SetArea_B(60, false, false, false);
    cellar->SetVolume_net(150, false, false, false);
    EXPECT_EQ(cellar->Check(0, nullptr), 0);
}

// ---- Location -----------------------------------------------------------------------------

TEST_F(SolarStockTest, TheLinkMovesTheLocation)
{
    auto* s = Make<TElemSolarStock>(building, QStringLiteral("Stock"));
    auto* cellar = Make<TElemZoneNotHeated>(building, QStringLiteral("Cave"));
    auto* trashed = Make<TElemZoneHeated>(building, QStringLiteral("Ancien"));
    trashed->MoveToTrash();
    TElemSolarCaptor* collector = Collector();

    // Every active zone of the building, in child order.
    TElementNameList list;
    list.append(qMakePair(QStringLiteral("stale"), nullptr));
    s->GetZoneList(list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).second, zone);
    EXPECT_EQ(list.at(1), qMakePair(QStringLiteral("Cave"), static_cast<TElement*>(cellar)));
    EXPECT_TRUE(s->CanLinkTo(cellar));
    EXPECT_FALSE(s->CanLinkTo(trashed));
    EXPECT_FALSE(s->CanLinkTo(collector));
    EXPECT_FALSE(s->CanLinkTo(nullptr));

    std::map<const TElement*, int> loads;
    core.SetEditorFactory([&](TElement* e) { return new TCountingEditor(&loads[e]); });
    for (TElement* e : {static_cast<TElement*>(s), static_cast<TElement*>(zone), static_cast<TElement*>(cellar)})
        e->OpenEditor();
    const auto resetCounts = [&] {
        for (auto& entry : loads)
            entry.second = 0;
    };
    resetCounts();

    s->SetAgainst_S(2, false, false, false);
    s->SetLink(zone);
    EXPECT_EQ(s->GetAgainst_P(), 3);
    EXPECT_EQ(s->GetAgainst_S(), 0);
    EXPECT_TRUE(s->Modified());
    EXPECT_TRUE(s->BelongsToZone(zone));
    EXPECT_FALSE(s->BelongsToZone(cellar));

    // Another zone: still inside a zone; both zones' editors and its own reload.
    resetCounts();
    s->SetLinkByName(QStringLiteral("cave"));
    EXPECT_EQ(s->Link(), cellar);
    EXPECT_EQ(s->GetAgainst_P(), 3);
    EXPECT_GE(loads[zone], 1);
    EXPECT_GE(loads[cellar], 1);
    EXPECT_GE(loads[s], 1);

    // Unlinked: no location.
    s->SetAgainst_S(1, false, false, false);
    s->SetLink(nullptr);
    EXPECT_EQ(s->GetAgainst_P(), 0);
    EXPECT_EQ(s->GetAgainst_S(), 0);
    EXPECT_FALSE(s->BelongsToZone(cellar));
    // A kind other than "inside a zone" is left as it is.
    s->SetAgainst_P(1, false, false, false);
    s->SetLink(nullptr);
    EXPECT_EQ(s->GetAgainst_P(), 1);
}

// ---- Project file -------------------------------------------------------------------------

TElemSolarStock* ReadStock(TElement* parent, const QStringList& keyLines)
{
    QStringList lines = keyLines;
    lines.append(QStringLiteral("END"));
    TBlockReader reader(lines, CurrentFileVersion);
    auto* s = static_cast<TElemSolarStock*>(
        TElement::CreateFromFile(TElemSolarStock::StaticClass(), parent, reader, nullptr));
    s->AfterLoadTree(TLoadContext());
    return s;
}

TEST_F(SolarStockTest, KeysAndLocationWrittenAndReadBack)
{
    TElemSolarStock* s = Stock();
    Insulate(s);
    s->SetConductivity(0.04, false, false, false);
    s->SetConv_Augm(0.15, false, false, false);
    s->SetRecovery_Eff(0.5, false, false, false);
    s->SetT_Max(80, false, false, false);
    s->SetT_Min(25, false, false, false);
    s->SetTemp_Adj(18, false, false, false);

    const QStringList lines = BlockKeyLines(s);
    const int at = static_cast<int>(lines.indexOf(QStringLiteral("  elem_adj         = Logement")));
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    QStringList keys;
    for (int i = at + 1; i < lines.size(); ++i)
        keys.append(lines.at(i).section(QLatin1Char('='), 0, 0).trimmed());
    EXPECT_EQ(keys, (QStringList{"Against_P", "Against_S", "Conductivity", "Conv_Augm", "Depth",
                                 "Recovery_Eff", "T_Max", "T_Min", "Temp_Adj", "Thickness",
                                 "Volume_net"}));

    s->MoveToTrash();   // the building holds one storage; the copy is read beside it
    TElemSolarStock* back = ReadStock(building, lines);
    EXPECT_EQ(back->Link(), zone);
    EXPECT_EQ(back->GetAgainst_P(), 3);
    EXPECT_DOUBLE_EQ(back->GetConductivity(), 0.04);
    EXPECT_DOUBLE_EQ(back->GetRecovery_Eff(), 0.5);
    EXPECT_DOUBLE_EQ(back->GetT_Min(), 25);
    EXPECT_DOUBLE_EQ(back->GetTemp_Adj(), 18);
    EXPECT_DOUBLE_EQ(back->HeatTransferCoefficient(), s->HeatTransferCoefficient());
    EXPECT_FALSE(back->Modified());
    EXPECT_EQ(BlockKeyLines(back).mid(at), lines.mid(at));

    // Unlinked, nothing is written for the location.
    back->SetLink(nullptr);
    for (const QString& line : BlockKeyLines(back))
        EXPECT_FALSE(line.contains(QStringLiteral("elem_adj"))) << line.toStdString();
}

TEST_F(SolarStockTest, LocationNamesOfOlderAndDamagedFiles)
{
    auto* cellar = Make<TElemZoneNotHeated>(building, QStringLiteral("Cave"));
    TElemSolarCaptor* collector = Collector();

    // The old adjacency token and "zone_adj".
    TElemSolarStock* old = ReadStock(building, {"against=_Zne", "zone_adj=Cave"});
    EXPECT_EQ(old->Link(), cellar);
    EXPECT_EQ(old->GetAgainst_P(), 3);
    old->Delete();

    // A trashed zone: no link, the location kind kept.
    cellar->MoveToTrash();
    TElemSolarStock* lost = ReadStock(building, {"Against_P=3", "elem_adj=Cave"});
    EXPECT_EQ(lost->Link(), nullptr);
    EXPECT_EQ(lost->GetAgainst_P(), 3);
    EXPECT_EQ(lost->Check(0, nullptr), 1);
    lost->Delete();

    // An element that is no zone: no location at all.
    TElemSolarStock* wrong = ReadStock(building, {"Against_P=3", "Against_S=2", "elem_adj=" + collector->Name()});
    EXPECT_EQ(wrong->Link(), nullptr);
    EXPECT_EQ(wrong->GetAgainst_P(), 0);
    EXPECT_EQ(wrong->GetAgainst_S(), 0);
    wrong->Delete();

    // Another location kind: the name is not followed.
    TElemSolarStock* other = ReadStock(building, {"Against_P=0", "elem_adj=Logement"});
    EXPECT_EQ(other->Link(), nullptr);
    EXPECT_EQ(other->GetAgainst_P(), 0);
}

TEST_F(SolarStockTest, AProjectTreeWithItsSolarSystemReadsBack)
{
    for (const TElementClass* cls : {&TElemBuilding::StaticClass(), &TElemZoneHeated::StaticClass()})
        m_saved.emplace_back(cls->Type, RegisterElementClass(cls));
    // The storage comes before the zone it stands in.
    zone->Delete();
    auto* s = Make<TElemSolarStock>(building, QStringLiteral("Stock"));
    s->SetVolume_net(1, false, false, false);
    zone = Make<TElemZoneHeated>(building, QStringLiteral("Logement"));
    s->SetLink(zone);
    Insulate(s);
    Collector()->SetArea_B(8, false, false, false);

    TBlockWriter out;
    building->WriteBlock(out, 0, false);
    ASSERT_EQ(out.Lines().value(0), QStringLiteral("BEGIN BUILDING"));
    EXPECT_TRUE(out.Lines().contains(QStringLiteral("  BEGIN STOCK")));
    EXPECT_TRUE(out.Lines().contains(QStringLiteral("  BEGIN COLLECTOR")));
    TBlockReader reader(out.Lines().mid(1), CurrentFileVersion);
    std::unique_ptr<TElement> copy(TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr));
    copy->AfterLoadTree(TLoadContext());

    ASSERT_EQ(copy->ChildCount(), 3);
    auto* stock = dynamic_cast<TElemSolarStock*>(copy->Child(0));
    auto* collector = dynamic_cast<TElemSolarCaptor*>(copy->Child(2));
    ASSERT_TRUE(stock && collector);
    EXPECT_EQ(stock->Link(), copy->Child(1));
    EXPECT_EQ(stock->GetAgainst_P(), 3);
    EXPECT_DOUBLE_EQ(stock->HeatTransferCoefficient(), kUA);
    EXPECT_EQ(collector->GetCollectorType(), type);
    double tMin = 0, tMax = 0, volume = 0, area = 0;
    stock->GetSummary(tMin, tMax, volume, area);
    EXPECT_DOUBLE_EQ(area, 8);
    EXPECT_FALSE(copy->IsTreeModified());
}

// ---- Uncertain inputs -------------------------------------------------------------------

TEST_F(SolarStockTest, UncertainInputsOfTheSolarKinds)
{
    TElemSolarStock* s = Stock();
    TElemSolarCaptor* c = Collector();
    QList<QPair<int, double>> draws;
    core.SetVariateFunction([&](int kind, double mean, double spread) {
        draws.append(qMakePair(kind, spread));
        return mean;
    });
    core.SetUncertaintyMode(true);
    struct Case {
        std::function<double()> get;
        int kind;
        double spread;
    };
    const Case cases[] = {
        {[&] { return s->GetConductivity(); }, 1, 0.1},  {[&] { return s->GetConv_Augm(); }, 1, 0.1},
        {[&] { return s->GetDepth(); }, 1, 0.005},       {[&] { return s->GetRecovery_Eff(); }, 2, 0.05},
        {[&] { return s->GetT_Max(); }, 1, 0.02},        {[&] { return s->GetT_Min(); }, 1, 0.02},
        {[&] { return s->GetTemp_Adj(); }, 0, 1},        {[&] { return s->GetThickness(); }, 1, 0.05},
        {[&] { return s->GetVolume_net(); }, 1, 0.015},  {[&] { return c->GetArea_B(); }, 1, 0.01},
        {[&] { return c->GetFrm_Fraction(); }, 2, 0.05}, {[&] { return c->GetIncline(); }, 0, 0.1},
        {[&] { return c->GetOrientation(); }, 0, 5},     {[&] { return c->GetShd_Factor(); }, 2, 0.05},
        {[&] { return c->GetShd_Factor_Max(); }, 2, 0.05}, {[&] { return c->GetShd_Factor_Min(); }, 2, 0.05},
    };
    for (const Case& k : cases) {
        draws.clear();
        k.get();
        k.get();   // drawn once, then kept
        ASSERT_EQ(draws.size(), 1);
        EXPECT_EQ(draws.at(0), qMakePair(k.kind, k.spread));
    }
    draws.clear();
    s->GetAgainst_P();
    c->GetShd_horizonAngle();
    c->GetMultiplier();
    EXPECT_TRUE(draws.isEmpty());
    core.SetUncertaintyMode(false);
}

} // namespace
