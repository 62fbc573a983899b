// The building as a parent and as the calculations see it: accepted child
// kinds, one storage tank and one CHP unit, the checks, the calculation
// queries, the import of another project's zones and the SBEM export order.
#include "uElemBuilding.h"

#include "uCoreServices.h"
#include "uElementFile.h"
#include "uHelpers.h"
#include "uModels.h"
#include "uSBEMCustom.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// ---- Test-only kinds standing in for zones and systems ------------------------------

// Every test kind writes one SBEM object named after itself.
#define BLD_TEST_KIND(Class, Type, Base)                                                  \
    class Class : public Base {                                                           \
        HV_ELEMENT_CLASS(Class, Base, Type)                                               \
    public:                                                                               \
        void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& w, bool&) override         \
        {                                                                                 \
            w.BeginObject(0, this, QString());                                            \
        }                                                                                 \
    protected:                                                                            \
        Class() = default;                                                                \
    };

// Stands in for a heated zone: the building reads its design power through IHeatedZonePower and
// its HVAC link through ILinkedHVAC, and the tests set both fields directly instead of going
// through properties.
class TBldZone : public TElement, public IHeatedZonePower, public ILinkedHVAC {
    HV_ELEMENT_CLASS(TBldZone, TElement, eltElemZoneHeated)
public:
    double DesignHeatingPower() override { return Power; }
    // A null HVAC marks a zone without a system; the export test expects such zones after the
    // "Zones without HVAC system" header instead of under a system.
    TElement* FindLinkedHVAC() const override { return HVAC; }
    // Begins one object for this element, so a TObjectLog records the zone by its name at the
    // point the building exports it.
    void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& w, bool&) override
    {
        w.BeginObject(0, this, QString());
    }
    double Power = 0;
    TElement* HVAC = nullptr;
protected:
    // Protected, so instances come from TElement::Create, which also gives them their parent and
    // name.
    TBldZone() = default;
};

// A class derived from the heated zone counts as a heated zone.
class TBldZoneDerived : public TBldZone {
    // Keeps the heated-zone element type; the tests expect it in HeatedZones and in
    // TotalHeatingPower, so the building must match by class derivation and not only by exact
    // class.
    HV_ELEMENT_CLASS(TBldZoneDerived, TBldZone, eltElemZoneHeated)
protected:
    TBldZoneDerived() = default;
};

// Stands in for a solar collector linked to a hot-water system through ILinkedDHW; a null DHW
// means the collector belongs to no system, which puts it ahead of linked ones in comparisons and
// in the export.
class TBldCollector : public TElement, public ILinkedDHW {
    HV_ELEMENT_CLASS(TBldCollector, TElement, eltElemSolarCaptor)
public:
    TElement* GetDHWSystem() const override { return DHW; }
    void WriteSBEMObject(TElement*, TSBEMDataWriterCustom& w, bool&) override
    {
        w.BeginObject(0, this, QString());
    }
    TElement* DHW = nullptr;
protected:
    TBldCollector() = default;
};

// The cellar kind is accepted only under the SIA-type norms and the hot-water, HVAC, photovoltaic
// and CHP kinds only under type 6; TBldOtherRoot carries the building's element type without being
// TElemBuilding, so AsElemBuilding can be shown to go by class.
BLD_TEST_KIND(TBldCellar, eltElemZoneBassment, TElement)
BLD_TEST_KIND(TBldStock, eltElemSolarStock, TElement)
BLD_TEST_KIND(TBldHotWater, eltElemSysHotWater, TElement)
BLD_TEST_KIND(TBldHVAC, eltElemSysHVAC, TElement)
BLD_TEST_KIND(TBldPhotoV, eltElemSysPhotoV, TElement)
BLD_TEST_KIND(TBldCHP, eltElemSysCHP, TElement)
// Of the building's kind, but not the building class.
BLD_TEST_KIND(TBldOtherRoot, eltElemBuilding, TElement)

HV_DEFINE_ELEMENT_CLASS(TBldZone, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldZoneDerived, TBldZone)
HV_DEFINE_ELEMENT_CLASS(TBldCollector, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldCellar, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldStock, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldHotWater, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldHVAC, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldPhotoV, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldCHP, TElement)
HV_DEFINE_ELEMENT_CLASS(TBldOtherRoot, TElement)

// A climate library of two stations.
class TStations : public IStationLibrary, public IStationCountry {
public:
    // Only the two stations in the maps are known; any other name returns false and leaves the
    // climate untouched.
    bool StationClimate(const QString& name, TStationClimate& climate, TKeptReading) const override
    {
        if (!m_altitudes.contains(name))
            return false;
        climate.Altitude = m_altitudes.value(name);
        return true;
    }
    // An unknown name returns false and leaves country as it was; the StationCountry test still
    // expects an empty result, so the building clears it itself.
    bool StationCountry(const QString& name, QString& country, TKeptReading) const override
    {
        if (!m_countries.contains(name))
            return false;
        country = m_countries.value(name);
        return true;
    }
private:
    // Lausanne's 1200 differs from the 500 the tests expect whenever the station is not consulted,
    // so each row shows which altitude a calculation type uses.
    QMap<QString, double> m_altitudes{{QStringLiteral("Lausanne"), 1200},
                                      {QStringLiteral("Bolzano"), 262}};
    QMap<QString, QString> m_countries{{QStringLiteral("Lausanne"), QStringLiteral("CH")},
                                       {QStringLiteral("Bolzano"), QStringLiteral("IT")}};
};

// Records the objects begun, in order.
class TObjectLog : public TSBEMDataWriterCustom {
public:
    // Elements are logged by name and the null-element header by its suffix, giving one flat list
    // that shows the export order.
    void BeginObject(int, TElement* element, const QString& suffix) override
    {
        Objects.append(element ? element->Name() : suffix);
    }
    QStringList Objects;
};

// A reader that converts plainly and logs.
class TPlainReader : public TSBEMDataReaderCustom {
public:
    // Messages collects every log line, so a test can assert that reading produced no complaint or
    // exactly the expected ones.
    void Log(const QString& message) override { Messages.append(message); }
    // Empty text gives the default; any other text gives 1 only when it is exactly "YES", and 0
    // otherwise.
    int ReadBool(const QString&, const QString& t, int d) override { return t.isEmpty() ? d : t == "YES"; }
    // Goes through the float conversion and truncates, so "7.9" gives 7 and unreadable text gives
    // the default.
    int ReadInt(const QString&, const QString& t, int d) override { return int(TextToFloatDef(t, d)); }
    double ReadFloat(const QString&, const QString& t, double d) override { return TextToFloatDef(t, d); }
    double ReadOrientation(const QString&, const QString&, double d, bool&) override { return d; }
    // Exact, case-sensitive match on the list; a text not in the list falls back to the default
    // index.
    int ReadEnumIndex(const QString&, const QString& t, int d, const QStringList& list) override
    {
        const int i = static_cast<int>(list.indexOf(t));
        return i < 0 ? d : i;
    }
    void ReadEnumText(const QString&, const QString&, QString&, int, const QStringList&) override {}
    // Starts from the code at the default index (an empty entry when d is out of range); the last
    // entry whose code or text equals the input wins, so "Manchester" becomes "MAN".
    void ReadRefName(const QString&, const QString& t, QString& code, int d,
                     const QList<TSBEMRefName>& list) override
    {
        code = list.value(d).Code;
        for (const TSBEMRefName& r : list)
            if (r.Code == t || r.Text == t)
                code = r.Code;
    }
    // Ignores the text and always answers the default index.
    int ReadRefIndex(const QString&, const QString&, int d, const QList<TSBEMRefName>&) override
    {
        return d;
    }
    // Lists are never read here: the string is left as it is and 0 is returned.
    int ReadList(const QString&, const QString&, TAString&, bool) override { return 0; }
    QStringList Messages;
};

// Each test gets a fresh core services object holding the two-station library, the test kinds
// registered for their element types, a root building named "Projet" set as the core's building,
// and a saved copy of the SBEM services that TearDown puts back.
class BuildingRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can hand the global core back to whoever held it before the test.
        m_previousCore = Core();
        core = std::make_unique<TCoreServices>();
        core->SetStationLibrary(&stations);
        SetCore(core.get());
        // RegisterElementClass answers the class it replaces; each pair is kept and restored in
        // reverse order, so if two entries shared a type the oldest class would be the one left in
        // place.
        for (const TElementClass* cls :
             {&TElemBuilding::StaticClass(), &TBldZone::StaticClass(), &TBldCollector::StaticClass(),
              &TBldCellar::StaticClass(), &TBldStock::StaticClass(), &TBldHotWater::StaticClass(),
              &TBldHVAC::StaticClass(), &TBldPhotoV::StaticClass(), &TBldCHP::StaticClass()})
            m_saved.emplace_back(cls->Type, RegisterElementClass(cls));
        // Created without a parent, so it is a root; its name "Projet" appears in every check
        // message below.
        building = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Projet"));
        core->SetBuilding(building);
        // Tests replace the services with SetSBEMServices; saving them here keeps one test's
        // callbacks from leaking into the next.
        m_previousSBEM = TElemBuilding::SBEMServices();
    }
    void TearDown() override
    {
        // Services go back first, then the building is detached from the core before deletion so
        // the core never points at a freed building.
        TElemBuilding::SetSBEMServices(m_previousSBEM);
        core->SetBuilding(nullptr);
        delete building;
        // The import test registers a model here; clearing it keeps the catalogue empty for the
        // next test.
        core->Models().Clear();
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            SetKindClass(it->first, it->second);
        // The core is destroyed only after everything that refers to it is gone, and the previous
        // core comes back last.
        core.reset();
        SetCore(m_previousCore);
    }

    // Every element added this way is a direct child of the building, in call order, which the
    // order-sensitive assertions rely on.
    template <class T> T* Add(const QString& name) { return TElement::Create<T>(building, name); }
    void SetCalcType(int calcType) { building->SetNormForCalculus(calcType, false, false, false); }
    // Names in list order, so comparisons check order as well as content.
    static QStringList Names(const QList<TElement*>& list)
    {
        QStringList names;
        for (const TElement* e : list)
            names.append(e->Name());
        return names;
    }

    TStations stations;
    std::unique_ptr<TCoreServices> core;
    TElemBuilding* building = nullptr;

private:
    TCoreServices* m_previousCore = nullptr;
    TBuildingSBEMServices m_previousSBEM;
    std::vector<std::pair<TElementType, const TElementClass*>> m_saved;
};

// ---- Tree rules ---------------------------------------------------------------------

TEST_F(BuildingRules, AcceptedChildKindsFollowTheNormFamily)
{
    // Kinds accepted for calculation types 0 to 5; every other kind must be refused.
    const std::vector<TElementType> sia = {eltElemZoneHeated,    eltElemZoneRoof,  eltElemZoneSerre,
                                           eltElemZoneNotHeated, eltElemZoneDblSkin,
                                           eltElemZoneBassment,  eltElemZoneOther, eltElemSolarCaptor,
                                           eltElemSolarStock};
    // Kinds accepted for type 6 alone; the cellar and storage tank of the SIA list are refused
    // there.
    const std::vector<TElementType> sbem = {eltElemZoneHeated,  eltElemSolarCaptor, eltElemSysHotWater,
                                            eltElemSysHVAC,     eltElemSysPhotoV,   eltElemSysWind,
                                            eltElemSysCHP};
    // Types -1 and 7 lie just outside the valid 0..6, and for them no kind at all is accepted.
    for (int calcType = -1; calcType <= 7; ++calcType) {
        const bool valid = calcType >= 0 && calcType <= 6;
        const std::vector<TElementType>& accepted = calcType == 6 ? sbem : sia;
        // Every element type is tried, so a kind absent from both lists is expected to be refused
        // under every type.
        for (int k = 0; k < ElementTypeCount; ++k) {
            const auto kind = static_cast<TElementType>(k);
            SCOPED_TRACE(testing::Message() << "type " << calcType << " kind " << k);
            const bool expected =
                valid && std::find(accepted.begin(), accepted.end(), kind) != accepted.end();
            EXPECT_EQ(building->AllowsChildType(calcType, kind), expected);
        }
    }
}

TEST_F(BuildingRules, CanContainAsksTheCurrentCalculationType)
{
    // A fresh building answers as an SIA type: the cellar is accepted and the SBEM systems are
    // not; a null class is always refused.
    EXPECT_TRUE(building->CanContain(&TBldCellar::StaticClass()));
    EXPECT_FALSE(building->CanContain(&TBldHVAC::StaticClass()));
    EXPECT_FALSE(building->CanContain(&TBldPhotoV::StaticClass()));
    EXPECT_FALSE(building->CanContain(nullptr));
    SetCalcType(6);
    EXPECT_TRUE(building->CanContain(&TBldHVAC::StaticClass()));
    EXPECT_TRUE(building->CanContain(&TBldCollector::StaticClass()));
    EXPECT_FALSE(building->CanContain(&TBldCellar::StaticClass()));
    EXPECT_FALSE(building->CanContain(&TBldStock::StaticClass()));
}

// The storage tank (type 0) and the CHP unit (type 6) may each appear once; a trashed one still
// counts, and only deleting it from the trash frees the slot.
TEST_F(BuildingRules, OneStorageTankAndOneCHPUnitCountingTheTrash)
{
    struct Row {
        int calcType;
        const TElementClass* cls;
    };
    const Row rows[] = {{0, &TBldStock::StaticClass()}, {6, &TBldCHP::StaticClass()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cls->Name);
        SetCalcType(row.calcType);
        EXPECT_TRUE(building->CanContain(row.cls));
        TElement* first = TElement::Create(*row.cls, building, QStringLiteral("premier"));
        EXPECT_FALSE(building->CanContain(row.cls));
        first->MoveToTrash();
        EXPECT_FALSE(building->CanContain(row.cls));
        // HasChildOfClass sees the trashed element too, which is why CanContain stays false after
        // MoveToTrash.
        EXPECT_TRUE(building->HasChildOfClass(row.cls));
        first->DeleteFromTrash();
        EXPECT_TRUE(building->CanContain(row.cls));
    }
}

// Order follows the children, the derived class counts, and both the cellar and the trashed zone
// are left out.
TEST_F(BuildingRules, HeatedZonesAreTheActiveChildrenOfTheHeatedZoneClass)
{
    Add<TBldZone>(QStringLiteral("A"));
    Add<TBldCellar>(QStringLiteral("Cave"));
    Add<TBldZoneDerived>(QStringLiteral("B"));
    Add<TBldZone>(QStringLiteral("Vieille"))->MoveToTrash();
    Add<TBldZone>(QStringLiteral("C"));
    EXPECT_EQ(Names(building->HeatedZones()),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

    TElementTypeCounters counters;
    // Prefilled with 7, so the test proves CountByType resets every counter; only the building
    // itself is counted, and its type is returned.
    counters.fill(7);
    EXPECT_EQ(building->CountByType(counters), eltElemBuilding);
    for (int k = 0; k < ElementTypeCount; ++k)
        EXPECT_EQ(counters[static_cast<std::size_t>(k)], k == eltElemBuilding ? 1 : 0);
}

TEST_F(BuildingRules, AsElemBuildingAnswersTheBuildingClassOnly)
{
    TElement* zone = Add<TBldZone>(QStringLiteral("A"));
    EXPECT_EQ(AsElemBuilding(zone->Root()), building);
    // Both the const and the non-const overloads find the building from a child's Root.
    EXPECT_EQ(AsElemBuilding(static_cast<const TElement*>(zone->Root())), building);
    EXPECT_EQ(AsElemBuilding(zone), nullptr);
    EXPECT_EQ(AsElemBuilding(static_cast<TElement*>(nullptr)), nullptr);
    // Owned here because it has no parent and no tree would delete it.
    const std::unique_ptr<TElement> other(
        TElement::Create<TBldOtherRoot>(nullptr, QStringLiteral("Autre")));
    ASSERT_EQ(other->ElementType(), eltElemBuilding);
    // Same element type as the building but another class, so the answer is null: the cast goes by
    // class.
    EXPECT_EQ(AsElemBuilding(other.get()), nullptr);
}

// ---- Checks -------------------------------------------------------------------------

TEST_F(BuildingRules, ChecksAndTheirMessages)
{
    // The French messages put a non-breaking space before the colon; the expected texts must match
    // it exactly.
    const QString minergie = QStringLiteral(u"Projet\u00a0: Minergie permet au maximum 4 zones chauffées");
    const QString e1 = QStringLiteral(u"Projet\u00a0: Le formulaire E1 permet au maximum 4 zones chauffées");
    const QString noZone = QStringLiteral(u"Projet\u00a0: Il faut au minimum une zone chauffée");
    const QString batType = QStringLiteral("Invalid building type in Projet");
    const QString noHVAC = QStringLiteral("At least 1 HVAC is needed in Projet");
    const QString noStation = QStringLiteral(u"Projet\u00a0: Il n'y a pas de station météo definis");
    const QString badType = QStringLiteral("Type de calcul inconnu dans Projet");
    struct Row {
        int calcType;
        int zones;
        int hvac;
        bool e1;
        const char* station;
        int batType;
        QStringList messages;
    };
    // The Minergie limit applies to types 2 and 3 past 4 zones, the E1 limit to types 0 and 2 when
    // the E1 option is on, and neither limit to type 4; type 6 needs a building type of 0 or more
    // and at least one HVAC. Messages keep a fixed order, e.g. the type-6 row with nothing set
    // gives zone, building type, HVAC, then station.
    const Row rows[] = {
        {2, 5, 0, true, "Lausanne", 1, {minergie, e1}},
        {2, 5, 0, true, "Nowhere", 1, {minergie, e1, noStation}},
        {3, 5, 0, false, "Lausanne", 1, {minergie}},
        {0, 5, 0, true, "Lausanne", 1, {e1}},
        {0, 5, 0, false, "Lausanne", 1, {}},
        {4, 5, 0, true, "Lausanne", 1, {}},
        {1, 4, 0, true, "Lausanne", 1, {}},
        {0, 0, 0, false, "Lausanne", 1, {noZone}},
        {4, 0, 0, false, "Lausanne", 1, {noZone}},
        {5, 0, 0, false, "Lausanne", 1, {noZone}},
        {6, 0, 1, false, "Lausanne", 1, {noZone}},
        {6, 2, 0, false, "Lausanne", 0, {noHVAC}},
        {6, 2, 1, false, "Lausanne", -1, {batType}},
        {6, 2, 1, false, "Lausanne", 1, {}},
        {6, 0, 0, true, "", -1, {noZone, batType, noHVAC, noStation}},
        {9, 1, 0, false, "Lausanne", 1, {badType}},
        {-1, 0, 0, false, "Lausanne", 1, {badType, noZone}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.calcType << " zones " << row.zones
                                        << " station " << row.station);
        // Rebuilt per row so zones and systems from an earlier row never carry over; it is
        // detached from the core before deletion.
        core->SetBuilding(nullptr);
        delete building;
        building = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Projet"));
        core->SetBuilding(building);
        core->SetE1ReportOption(row.e1);
        SetCalcType(row.calcType);
        building->SetStation(QString::fromLatin1(row.station), false, false, false);
        building->SetSBEMBatType(row.batType, false, false, false);
        for (int i = 0; i < row.zones; ++i)
            Add<TBldZone>(QStringLiteral("Z%1").arg(i))->Power = 1;
        for (int i = 0; i < row.hvac; ++i)
            Add<TBldHVAC>(QStringLiteral("H%1").arg(i));

        QStringList messages;
        // Check answers 1 however many messages there are (four in one row) and 0 when there are
        // none; a null list gives the same answer.
        EXPECT_EQ(building->Check(row.calcType, &messages), row.messages.isEmpty() ? 0 : 1);
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(building->Check(row.calcType, nullptr), row.messages.isEmpty() ? 0 : 1);
    }
}

// A stored calculation type outside the norm table is reported before any
// calculation, although the core services fall back to type 0 for it.
TEST_F(BuildingRules, TreeCheckReportsAStoredCalculationTypeOutOfRange)
{
    Add<TBldZone>(QStringLiteral("Z"));
    SetCalcType(12);
    QStringList messages;
    // The argument 0 is a valid type, yet the stored 12 is still reported, so the tree check reads
    // the stored type.
    EXPECT_NE(building->CheckTree(0, &messages), 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Type de calcul inconnu dans Projet")});
    EXPECT_THROW(building->NormFamily(), EConvertError);
}

// ---- Calculation queries ------------------------------------------------------------

TEST_F(BuildingRules, HeatingPeriodAndAltitudePerCalculationType)
{
    // Stored heating period October to April, which only some calculation types honour.
    building->Setperiod_First_Month(10, false, false, false);
    building->Setperiod_Last_Month(4, false, false, false);
    struct Row {
        int calcType;
        int family;
        int first;
        int last;
        double altitude;
    };
    // Types 1 to 3 use the whole year and the station altitude, 1200 for the default station;
    // types 0, 4, 5 and 6 use the stored months and 500. Families run 0 for types 0-3, then 1, 2
    // and 3 for types 4, 5 and 6.
    const Row rows[] = {
        {0, 0, 10, 4, 500}, {1, 0, 1, 12, 1200}, {2, 0, 1, 12, 1200}, {3, 0, 1, 12, 1200},
        {4, 1, 10, 4, 500}, {5, 2, 10, 4, 500},  {6, 3, 10, 4, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.calcType);
        SetCalcType(row.calcType);
        // Both outputs start at -1, so an output left unset fails the comparison.
        int calcType = -1;
        int family = -1;
        building->GetCalcTypeAndFamily(calcType, family);
        EXPECT_EQ(calcType, row.calcType);
        EXPECT_EQ(family, row.family);
        EXPECT_EQ(building->NormFamily(), row.family);
        EXPECT_EQ(building->FirstHeatingMonth(), row.first);
        EXPECT_EQ(building->LastHeatingMonth(), row.last);
        EXPECT_DOUBLE_EQ(building->CalculationAltitude(), row.altitude);
    }
}

TEST_F(BuildingRules, MissingStationOrMonthOutOfRangeRaiseTypedErrors)
{
    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    SetCalcType(0);
    // Type 0 never looks at the station, so an unknown one still gives 500; type 1 does and raises
    // EMissingStation naming it.
    EXPECT_DOUBLE_EQ(building->CalculationAltitude(), 500);
    SetCalcType(1);
    try {
        building->CalculationAltitude();
        ADD_FAILURE() << "no error";
    } catch (const EMissingStation& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nowhere")));
    }

    // Months 13 and 0 are out of range: type 1 replaces them with the whole year and answers 1,
    // while type 4 reads them and throws.
    building->Setperiod_First_Month(13, false, false, false);
    building->Setperiod_Last_Month(0, false, false, false);
    EXPECT_EQ(building->FirstHeatingMonth(), 1);
    SetCalcType(4);
    EXPECT_THROW(building->FirstHeatingMonth(), EConvertError);
    EXPECT_THROW(building->LastHeatingMonth(), EConvertError);
}

TEST_F(BuildingRules, StationCountryOfTheCurrentProject)
{
    // Preset so the test shows the value is overwritten; the unknown station turns it into an
    // empty string.
    QString country = QStringLiteral("old");
    building->StationCountry(country);
    EXPECT_EQ(country, QStringLiteral("CH"));
    building->SetStation(QStringLiteral("Bolzano"), false, false, false);
    building->StationCountry(country);
    EXPECT_EQ(country, QStringLiteral("IT"));
    building->SetStation(QStringLiteral("Nowhere"), false, false, false);
    building->StationCountry(country);
    EXPECT_EQ(country, QString());
}

TEST_F(BuildingRules, DesignDayValues)
{
    // Ten values fill indexes 0..9; 11 and -1 fall outside and answer 0, as does a null list,
    // while a non-numeric entry throws instead of giving 0.
    EXPECT_EQ(building->DesignDayValue(11), 0);
    std::vector<Variant> ten(10, Variant(2.5));
    ten[3] = Variant(-8.0);
    building->SetMinergiePWetter(Variant(ten), false, false, false);
    EXPECT_EQ(building->DesignDayValue(3), -8.0);
    EXPECT_EQ(building->DesignDayValue(9), 2.5);
    EXPECT_EQ(building->DesignDayValue(11), 0);
    EXPECT_EQ(building->DesignDayValue(-1), 0);
    building->SetMinergiePWetter(Variant::Null(), false, false, false);
    EXPECT_EQ(building->DesignDayValue(0), 0);
    building->SetMinergiePWetter(Variant(std::vector<Variant>{Variant(QStringLiteral("abc"))}), false,
                                 false, false);
    EXPECT_THROW(building->DesignDayValue(0), EConvertError);
}

// 1500 + 2500.5 = 4000.5: the derived zone counts, and the trashed zone's 9999 does not.
TEST_F(BuildingRules, TotalHeatingPowerSumsTheHeatedZones)
{
    EXPECT_EQ(building->TotalHeatingPower(), 0);
    Add<TBldZone>(QStringLiteral("A"))->Power = 1500;
    Add<TBldZoneDerived>(QStringLiteral("B"))->Power = 2500.5;
    TBldZone* old = Add<TBldZone>(QStringLiteral("C"));
    old->Power = 9999;
    old->MoveToTrash();
    EXPECT_DOUBLE_EQ(building->TotalHeatingPower(), 4000.5);
}

// ---- Import of another project's zones ----------------------------------------------

TEST_F(BuildingRules, ImportTakesTheChildBlocksAndStopsAtAnUnknownKind)
{
    // The cellar block below refers to this model as "bureau " and is expected to get it, so the
    // lookup ignores case and the trailing space.
    core->Models().NewModel(TBldCellar::StaticClass(), QStringLiteral("Bureau"));
    TElement* model = core->Models().Entry(0)->Model();
    Add<TBldZone>(QStringLiteral("Existante"));
    // The reader starts inside another project's building: its Name and Station lines are skipped,
    // leaving "Projet" and Lausanne, and its child blocks are appended after the existing zone.
    const QStringList lines = {
        QStringLiteral("  Name             = Autre"),
        QStringLiteral("  Station          = Bolzano"),
        QStringLiteral("  BEGIN ZHABIT"),
        QStringLiteral("    Name             = Z1"),
        QStringLiteral("  END"),
        QStringLiteral("  BEGIN ZCAVE = bureau "),
        QStringLiteral("    Name             = C1"),
        QStringLiteral("  END"),
        QStringLiteral("END"),
        QStringLiteral("BEGIN MODELS"),
    };
    TBlockReader reader(lines, 2, QStringLiteral("autre.bld"));
    building->ImportChildBlocks(reader);
    EXPECT_EQ(Names(building->Children()),
              (QStringList{QStringLiteral("Existante"), QStringLiteral("Z1"), QStringLiteral("C1")}));
    EXPECT_EQ(building->Name(), QStringLiteral("Projet"));
    EXPECT_EQ(building->GetStation(), QStringLiteral("Lausanne"));
    EXPECT_EQ(building->Children().at(2)->Model(), model);
    // Import stops at the building's own END and leaves the following line unread.
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("BEGIN MODELS"));

    // Z2 is created before the unknown kind raises EFormatError; it stays, giving 4 children, and
    // the block after NOSUCH is never read.
    TBlockReader bad({QStringLiteral("BEGIN ZHABIT"), QStringLiteral("Name = Z2"), QStringLiteral("END"),
                      QStringLiteral("BEGIN NOSUCH"), QStringLiteral("END"), QStringLiteral("BEGIN ZHABIT"),
                      QStringLiteral("END"), QStringLiteral("END")},
                     2, QStringLiteral("autre.bld"));
    try {
        building->ImportChildBlocks(bad);
        ADD_FAILURE() << "no error";
    } catch (const EFormatError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(u"Elément «\u00a0NOSUCH\u00a0» inconnu")));
    }
    EXPECT_EQ(building->ChildCount(), 4);
    EXPECT_EQ(building->Children().last()->Name(), QStringLiteral("Z2"));
}

// ---- SBEM ---------------------------------------------------------------------------

TEST_F(BuildingRules, ComparatorsGroupBySystemNameThenByOwnName)
{
    // System names are compared without case, so "y" sorts before "Z".
    TBldHVAC* z = Add<TBldHVAC>(QStringLiteral("Z"));
    TBldHVAC* y = Add<TBldHVAC>(QStringLiteral("y"));
    TBldZone* b = Add<TBldZone>(QStringLiteral("B"));
    TBldZone* a = Add<TBldZone>(QStringLiteral("A"));
    TBldZone* c = Add<TBldZone>(QStringLiteral("C"));
    TBldZone* d = Add<TBldZone>(QStringLiteral("D"));
    b->HVAC = z;
    a->HVAC = z;
    d->HVAC = y;
    QList<TElement*> zones{b, a, c, d};
    std::sort(zones.begin(), zones.end(),
              [](const TElement* l, const TElement* r) { return CompareZonesByHVAC(l, r) < 0; });
    // A zone without a system comes first (C), then the zones of y (D), then those of Z, ordered
    // by their own names (A, B).
    EXPECT_EQ(Names(zones), (QStringList{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("A"),
                                         QStringLiteral("B")}));
    EXPECT_EQ(CompareZonesByHVAC(a, a), 0);
    EXPECT_LT(CompareZonesByHVAC(c, a), 0);
    EXPECT_GT(CompareZonesByHVAC(a, c), 0);

    // An unlinked collector sorts before a linked one; once both share a system, "k1" still
    // precedes "K2" because names are compared without case.
    TBldHotWater* w = Add<TBldHotWater>(QStringLiteral("eau"));
    TBldCollector* k1 = Add<TBldCollector>(QStringLiteral("k1"));
    TBldCollector* k2 = Add<TBldCollector>(QStringLiteral("K2"));
    k2->DHW = w;
    EXPECT_LT(CompareCollectorsByDHW(k1, k2), 0);
    k1->DHW = w;
    EXPECT_LT(CompareCollectorsByDHW(k1, k2), 0);   // same system: names without case
    EXPECT_GT(CompareCollectorsByDHW(k2, k1), 0);
}

TEST_F(BuildingRules, GeneralObjectKeys)
{
    TBuildingSBEMServices services;
    // Only the building type callback is set here; code 3 is given a text and every other code an
    // empty one.
    services.BuildingTypeName = [](int code) {
        return code == 3 ? QStringLiteral("Offices and Workshop businesses") : QString();
    };
    TElemBuilding::SetSBEMServices(services);
    building->SetSBEMBatType(3, false, false, false);
    // Embedded quotes come out doubled inside the quoted B-ADDRESS value.
    building->SetLocalite(QStringLiteral("1 High \"Street\""), false, false, false);
    building->SetbatCity(QStringLiteral("London"), false, false, false);
    building->SetName_bureau(QStringLiteral("Bureau"), false, false, false);
    building->SetSBEMCompliance(2, false, false, false);
    building->SetSBEMBRStage(1, false, false, false);
    building->SetSBEMActNot(1, false, false, false);
    building->SetBatHeight(12.5, false, false, false);
    building->SetBatArea(300.0, false, false, false);
    building->SetSBEMElecPowerFactor(2, false, false, false);
    building->SetSBEMLightMeteringWarn(1, false, false, false);
    building->SetSBEMLightMeteringProvision(1, false, false, false);
    building->SetBatOrientation(100.0, false, false, false);

    // Compliance and stage go into the writer's indexes rather than the key list; the 100-degree
    // orientation is written as 2, and reading 3 back gives 135, so the key counts 45-degree
    // steps.
    TSBEMDataWriterCustom writer;
    bool goOn = false;
    building->WriteSBEMObject(nullptr, writer, goOn);
    // Starts false, so the assertion shows the building asks for its children to be written.
    EXPECT_TRUE(goOn);
    EXPECT_EQ(writer.RegulationIndex, 2);
    EXPECT_EQ(writer.BRStageIndex, 1);
    EXPECT_EQ(writer.ProjectKeys(),
              (QStringList{QStringLiteral("P-NAME=\"Projet\""),
                           QStringLiteral("B-TYPE=\"Offices and Workshop businesses\""),
                           QStringLiteral("B-ADDRESS=\"1 High \"\"Street\"\"\""),
                           QStringLiteral("B-CITY=\"London\""), QStringLiteral("C-NAME=\"Bureau\""),
                           QStringLiteral("WEATHER=LON"), QStringLiteral("INTERFACE=\"Helvora\""),
                           QStringLiteral("INTERFACE-VERSION=\"") + ProgramVersionText() + '"',
                           QStringLiteral("ACT-NOT=NOT"), QStringLiteral("H-STACK=12.5"),
                           QStringLiteral("BUILDING-AREA=300"),
                           QStringLiteral("ELEC-POWER-FACTOR=>0.95"),
                           QStringLiteral("LIGHT-METERING=0.95"),
                           QStringLiteral("BUILD-ORIENTATION=2")}));
}

TEST_F(BuildingRules, GeneralObjectRefusesCodesOutsideItsTables)
{
    struct Row {
        const char* what;
        int powerFactor;
        int compliance;
        int stage;
    };
    // Power factors 3 and -1, compliance 4 and stage 2 each make WriteSBEMObject throw
    // EConvertError, with the other fields at codes the writer accepts.
    const Row rows[] = {{"power factor 3", 3, 0, 0}, {"power factor -1", -1, 0, 0},
                        {"compliance 4", 1, 4, 0},   {"stage 2", 1, 0, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        building->SetSBEMElecPowerFactor(row.powerFactor, false, false, false);
        building->SetSBEMCompliance(row.compliance, false, false, false);
        building->SetSBEMBRStage(row.stage, false, false, false);
        TSBEMDataWriterCustom writer;
        bool goOn = true;
        EXPECT_THROW(building->WriteSBEMObject(nullptr, writer, goOn), EConvertError);
    }
}

TEST_F(BuildingRules, GeneralObjectIsReadBack)
{
    TBuildingSBEMServices services;
    services.BuildingTypeCode = [](const QString& name) {
        return SameTextAscii(name, QStringLiteral("Retail")) ? 7 : -1;
    };
    // Static, so the reference returned by the callback outlives this lambda and the services that
    // hold it.
    static const QList<TSBEMRefName> sites{{QStringLiteral("LON"), QStringLiteral("London")},
                                           {QStringLiteral("MAN"), QStringLiteral("Manchester")}};
    services.WeatherSites = []() -> const QList<TSBEMRefName>& { return sites; };
    TElemBuilding::SetSBEMServices(services);

    TPlainReader reader;
    // Keys are matched without case ("b-city"), WEATHER is matched on the site text and stored as
    // its code, and B-TYPE goes through the callback; INTERFACE is accepted and produces no
    // message.
    const QList<QPair<QString, QString>> keys = {
        {"P-NAME", "Shop"},          {"b-city", "Leeds"},     {"C-ADDRESS", "2 Low Road"},
        {"WEATHER", "Manchester"},   {"ACT-NOT", "NOT"},      {"H-STACK", "7.5"},
        {"LIGHT-METERING", "0.95"},  {"BUILD-ORIENTATION", "3"},
        {"ELEC-POWER-FACTOR", ">0.95"}, {"B-TYPE", "retail"}, {"INTERFACE", "Other tool"},
    };
    for (const auto& kv : keys)
        building->ReadSBEMProperty(kv.first, kv.second, reader);
    EXPECT_EQ(reader.Messages, QStringList());
    EXPECT_EQ(building->Name(), QStringLiteral("Shop"));
    EXPECT_EQ(building->GetbatCity(), QStringLiteral("Leeds"));
    EXPECT_EQ(building->GetAdresse(), QStringLiteral("2 Low Road"));
    EXPECT_EQ(building->GetSBEMWeather(), QStringLiteral("MAN"));
    EXPECT_EQ(building->GetSBEMActNot(), 1);
    EXPECT_DOUBLE_EQ(building->GetBatHeight(), 7.5);
    // The single LIGHT-METERING value 0.95 sets both the provision and the warning flags.
    EXPECT_EQ(building->GetSBEMLightMeteringProvision(), 1);
    EXPECT_EQ(building->GetSBEMLightMeteringWarn(), 1);
    EXPECT_DOUBLE_EQ(building->GetBatOrientation(), 135);   // octant 3, as written
    EXPECT_EQ(building->GetSBEMElecPowerFactor(), 2);
    EXPECT_EQ(building->GetSBEMBatType(), 7);

    // An unrecognised building type is logged and leaves type 1; an unknown key is logged with the
    // element's name and its value.
    building->ReadSBEMProperty(QStringLiteral("B-TYPE"), QStringLiteral("Castle"), reader);
    building->ReadSBEMProperty(QStringLiteral("COLOUR"), QStringLiteral("red"), reader);
    EXPECT_EQ(building->GetSBEMBatType(), 1);
    EXPECT_EQ(reader.Messages,
              (QStringList{QStringLiteral("invalid value for B-TYPE: Castle"),
                           QStringLiteral("unknown property in element Shop: COLOUR = red")}));
}

TEST_F(BuildingRules, ExportOrderGroupsCollectorsAndZonesUnderTheirSystems)
{
    TBuildingSBEMServices services;
    // Writes the header for zones that have no system, with a null element, so the log shows its
    // suffix.
    services.WriteZonesWithoutHVAC = [](TSBEMDataWriterCustom& w) {
        w.BeginObject(8, nullptr, QStringLiteral("Zones without HVAC system"));
    };
    TElemBuilding::SetSBEMServices(services);
    TBldZone* zb = Add<TBldZone>(QStringLiteral("Zb"));
    Add<TBldPhotoV>(QStringLiteral("PV"));
    TBldCollector* k1 = Add<TBldCollector>(QStringLiteral("K1"));
    Add<TBldZone>(QStringLiteral("Za"));
    TBldHotWater* d1 = Add<TBldHotWater>(QStringLiteral("D1"));
    Add<TBldHotWater>(QStringLiteral("D2"));
    TBldHVAC* h2 = Add<TBldHVAC>(QStringLiteral("Zeta"));
    Add<TBldCollector>(QStringLiteral("K0"));
    Add<TBldCHP>(QStringLiteral("CHP"));
    TBldZone* zc = Add<TBldZone>(QStringLiteral("Zc"));
    TBldHVAC* h1 = Add<TBldHVAC>(QStringLiteral("alpha"));
    Add<TBldHVAC>(QStringLiteral("unused"));
    zb->HVAC = h2;
    zc->HVAC = h1;
    k1->DHW = d1;

    TObjectLog writer;
    building->WriteSBEM(nullptr, writer);
    // PV and CHP come first; then the unlinked K0; then each hot-water system followed by its
    // collectors; then the header and Za; then HVAC systems by name without case, each followed by
    // its zones. "unused" has no zones and is not written.
    EXPECT_EQ(writer.Objects.join(QLatin1Char(' ')),
              QStringLiteral("PV CHP K0 D1 K1 D2 Zones without HVAC system Za alpha Zc Zeta Zb"));
    // WriteSBEM also writes the building's own general object, so project keys are filled.
    EXPECT_FALSE(writer.ProjectKeys().isEmpty());
}

} // namespace
