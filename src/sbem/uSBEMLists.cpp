// The SBEM reference lists, pick-list fillers and default efficiencies.
#include "uSBEMLists.h"

#include "uElement.h"

#include <initializer_list>

namespace {

// Converts each Latin-1 C string to a QString in the given order; the text-table accessors below
// build their lists through it.
QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list.append(QString::fromLatin1(t));
    return list;
}

// Each pair becomes one TSBEMRefName, in order, with both strings converted from Latin-1.
QList<TSBEMRefName> RefNames(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QList<TSBEMRefName> list;
    for (const auto& r : rows)
        list.append({QString::fromLatin1(r.first), QString::fromLatin1(r.second)});
    return list;
}

// Half-open range test, [0, count); a zero or negative count rejects every index.
bool InRange(int index, int count) { return index >= 0 && index < count; }

// Clears first, so filling the same list again replaces its items instead of adding to them; each
// item's object is its position in texts.
void FillAll(TSBEMItemList& list, const QStringList& texts)
{
    list.clear();
    for (int i = 0; i < texts.size(); ++i)
        list.append({texts.at(i), i, nullptr});
}

// Each item keeps its index in the full table as its object, so a picked item maps back to that
// table. Items follow the order of indexes, and indexes outside the table are skipped without
// error.
void FillIndexes(TSBEMItemList& list, const QStringList& texts,
                 std::initializer_list<int> indexes)
{
    list.clear();
    for (int i : indexes)
        if (InRange(i, static_cast<int>(texts.size())))
            list.append({texts.at(i), i, nullptr});
}

// OR-combines one bit per index, so duplicates are harmless; e.g. Bits({1, 2}) = 6. The cast keeps
// only bits 0-15. It is constexpr so constants such as kCentral can be built from it.
constexpr quint16 Bits(std::initializer_list<int> bits)
{
    quint16 set = 0;
    for (int b : bits)
        set = static_cast<quint16>(set | (1u << b));
    return set;
}

// Fuels allowed per heat source, looked up by the heat source's name.
struct THeatSourceFuels {
    // Matched by exact text against an SBEMGeneratorNames entry, so row order here need not follow
    // the generator order.
    const char* HeatSource;
    quint16 Fuels;   // bit i: SBEMFuelNames entry i
};
// Read only by FillSBEMFuelsForHeatSource, which scans the rows by heat-source name and stops at
// the first match.
const THeatSourceFuels kHeatSourceFuels[14] = {
    {"LTHW boiler", Bits({0, 1, 2, 3, 4, 5, 8, 9, 10, 11})},
    {"MTHW boiler", Bits({0, 1, 2, 3, 4, 5, 8, 9, 10, 11})},
    {"HTHW boiler", Bits({0, 1, 2, 3, 4, 5, 8, 9, 10, 11})},
    {"Air heater", Bits({0, 1, 2, 3, 6, 8})},
    {"Unflued gas warm air heater", Bits({0})},
    {"Unitary radiant heater", Bits({0, 1, 2, 3})},
    {"Radiant heater", Bits({0, 1, 2, 3})},
    {"Unflued radiant heater", Bits({0, 6})},
    {"Direct or storage electric heater", Bits({6})},
    {"Heat pump: air source", Bits({0, 1, 2, 3, 6})},
    {"Heat pump: ground or water source", Bits({0, 1, 2, 3, 6})},
    {"Room heater", Bits({0, 1, 2, 3, 4, 5, 6, 9, 10, 11})},
    {"District heating", Bits({0, 1, 2, 3, 4, 5, 8, 9, 10, 11})},
    {"CHP", Bits({0, 1, 2, 3, 4, 5, 8, 9, 10, 11})},
};

// Fuels per hot-water generator type.
const quint16 kDHWGeneratorFuels[5] = {
    Bits({0, 1, 2, 3, 4, 5, 8}), Bits({0, 1, 2, 3, 5, 6}), Bits({0, 1, 2, 3, 6}),
    Bits({0, 1, 2, 3}),          Bits({0, 1, 2, 3, 8}),
};
// Default DHW efficiency per generator type, in SBEMDHWGeneratorTypes order; e.g. index 4, heat
// pump, gives 1.5.
const double kDHWEfficiencies[5] = {0.7, 0.75, 0.7, 0.7, 1.5};

// ECA states allowed per heat source 0-14 (bit i: SBEMECAStates entry i).
quint16 HeatSourceECAStates(int heatSource)
{
    // Cases are SBEMGeneratorNames indexes: LTHW boiler, the two heat pumps and the two radiant
    // heaters have their own sets, e.g. case 0 gives Bits({1, 2}) = 6, states 1 and 2. Every other
    // index, negatives included, allows only state 0, "none".
    switch (heatSource) {
    case 0: return Bits({1, 2});
    case 5: return Bits({1, 3, 4, 5, 6});
    case 6: return Bits({1, 3, 7});
    case 9:
    case 10: return Bits({1, 3});
    default: return Bits({0});
    }
}

// Heating seasonal efficiency and cooling SEER per HVAC system type.
const double kSystemEfficiencies[SBEMHVACSystemTypeCount][2] = {
    {0.58, 0},    {0.58, 0},    {0.58, 0},    {0.7, 0},     {0.6, 0},     {0.7, 0},
    {0.6, 0},     {0.65, 0},    {0.65, 0},    {0.75, 0},    {0.48, 1.12}, {0.45, 0.99},
    {0.54, 1.43}, {0.6, 1.17},  {0.63, 1.2},  {0.65, 0.73}, {0.65, 0.84}, {1.02, 0.83},
    {0.43, 0.48}, {0.43, 0.48}, {0.56, 1.68}, {0.56, 1.53}, {0.65, 1.09}, {3.16, 1.81},
    {2.05, 1.42}, {2.17, 1.21},
};

// Chiller EER [type][condenser 0 air, 1 water, 2 remote][power class][listed].
double ChillerEER(int type, int c, int p, int e)
{
    // Types 10-22 are checked in this order: an unlisted chiller (e == 0) gives 2.5 whatever its
    // condenser; water-cooled and remote condensers give 4.125 and 4.15; air-cooled types 10 and
    // 11 give 3.25; other air-cooled types go by power class. E.g. type 13, air cooled, listed, p
    // = 3 gives 3.4.
    if (type >= 10 && type <= 22) {
        if (e == 0)
            return 2.5;
        if (c == 1)
            return 4.125;
        if (c == 2)
            return 4.15;
        if (type <= 11)
            return 3.25;
        return p <= 1 ? 3.125 : (p == 2 ? 3.25 : 3.4);
    }
    if (type == 23)
        return 3.5;
    if (type == 24 || type == 25)
        return 2.5;
    return 0;
}

// Only water-cooled chillers of types 10-22 get 1.15; other condensers give 1.0, and types outside
// 10-22 give 0.
double ChillerFactor(int type, int c)
{
    if (type >= 10 && type <= 22)
        return c == 1 ? 1.15 : 1.0;
    return 0;
}

// The chiller table's indexes from the caller's condenser, power class and
// ECA state.
void ChillerIndexes(int condenser, int powerClass, int ecaState, int& c, int& p, int& e)
{
    // condenser is an SBEMGeneratorNames index: 20 maps to 1 and 21 to 2; 19 and any other value
    // count as air cooled, 0.
    c = condenser == 20 ? 1 : (condenser == 21 ? 2 : 0);
    // Power classes outside 1-3 fall back to 0, which ChillerEER treats like class 1.
    p = powerClass >= 1 && powerClass <= 3 ? powerClass : 0;
    // Only ECA state 2 counts as listed; e.g. state 3 gives e = 0 and so the unlisted 2.5.
    e = ecaState == 2 ? 1 : 0;
}

// Items carry the child element and object -1, in the order Children() returns them; a null
// building leaves the list empty.
void FillSystems(TSBEMItemList& list, const TElement* building, TElementType kind)
{
    list.clear();
    if (!building)
        return;
    for (TElement* c : building->Children())
        if (c->ElementType() == kind)
            list.append({c->Name(), -1, c});
}

} // namespace

// ---- Text tables --------------------------------------------------------------------------

const QStringList& SBEMOrientationNameList()
{
    // Built once on the first call and kept as a function-local static, so callers may hold the
    // returned reference. The same holds for every accessor below.
    static const QStringList list = [] {
        QStringList l;
        for (const char* t : SBEMOrientationNames)
            l.append(QString::fromLatin1(t));
        return l;
    }();
    return list;
}

const QStringList& SBEMEnvelopeTypes()
{
    // Index 0 is an empty text, so the three named types are entries 1-3.
    static const QStringList list = Texts({"", "Roof", "Floor or Ceiling", "Wall"});
    return list;
}

const QStringList& SBEMAdjacencyTypes()
{
    static const QStringList list =
        Texts({"Exterior", "Strongly ventilated spaces", "Unheated adjoining space",
               "Conditioned adjoining space", "Underground"});
    return list;
}

const QStringList& SBEMRegulationTypes()
{
    static const QStringList list =
        Texts({"England and Wales Building Regulations Part L",
               "Scottish Building Regulations Section 6",
               "Northern Ireland Building Regulations Part F", "EPBD Asset Rating"});
    return list;
}

const QStringList& SBEMBRStages()
{
    static const QStringList list = Texts({"As designed", "As built"});
    return list;
}

const QStringList& SBEMPowerFactorClasses()
{
    static const QStringList list = Texts({"<0.9", "0.9 to 0.95", ">0.95"});
    return list;
}

// Sites 0-13; SBEMWeatherCode and FillSBEMWeatherSites rely on this order.
const QList<TSBEMRefName>& SBEMWeatherSites()
{
    static const QList<TSBEMRefName> list =
        RefNames({{"BEL", "Belfast"},     {"BIR", "Birmingham"}, {"CAR", "Cardiff"},
                  {"EDI", "Edinburgh"},   {"GLA", "Glasgow"},    {"LEE", "Leeds"},
                  {"LON", "London"},      {"MAN", "Manchester"}, {"NEW", "Newcastle"},
                  {"NOR", "Norwich"},     {"NOT", "Nottingham"}, {"PLY", "Plymouth"},
                  {"SOU", "Southampton"}, {"SWI", "Swindon"}});
    return list;
}

const QStringList& SBEMLightingCases()
{
    static const QStringList list = Texts({"Unknown", "Design", "Chosen"});
    return list;
}

const QList<TSBEMRefName>& SBEMLightingControls()
{
    static const QList<TSBEMRefName> list = RefNames({
        {"MANUAL", "Lighting is controlled by manual switching"},
        {"PHOTOELECTRIC", "Lighting has photoelectric control"},
        {"BOTH",
         "Lighting is controlled by both manual swithing and photoelectric control"},
        {"NONE", "Lighting has no controls"},
    });
    return list;
}

const QStringList& SBEMOccupancyControls()
{
    // Stored by index; FillSBEMOccupancyControls gives each item its position here as its object.
    static const QStringList list = Texts({"NONE", "MAN-ON-OFF+EXT", "AUTO-ON-DIMMED",
                                           "AUTO-ON-OFF", "MAN-ON-DIMMED", "MAN-ON-AUTO-OFF"});
    return list;
}

const QStringList& SBEMPhotoelectricModes()
{
    static const QStringList list = Texts({"PH-SWITCHING", "PH-DIMMING"});
    return list;
}

const QStringList& SBEMLightControlModes()
{
    static const QStringList list = Texts({"NONE", "SWITCHING", "DIMMING"});
    return list;
}

const QStringList& SBEMVentilationKinds()
{
    static const QStringList list = Texts({"Natural Supply", "Mechanical"});
    return list;
}

const QStringList& SBEMVentilationSources()
{
    static const QStringList list = Texts({"ZONE", "HVAC"});
    return list;
}

const QStringList& SBEMDoorTypes()
{
    static const QStringList list =
        Texts({"Personnel Doors", "Vehicle Access Doors", "High Usage Entrance Doors"});
    return list;
}

const QStringList& SBEMSolarProtections()
{
    static const QStringList list =
        Texts({"Ext. solar protection. User moveable",
               "Ext. solar protection with automatic control", "All other cases"});
    return list;
}

const QStringList& SBEMFuelNames()
{
    // Indexes into this list are the bit positions of kHeatSourceFuels, kDHWGeneratorFuels and
    // FillSBEMCHPFuels.
    static const QStringList list =
        Texts({"Natural gas", "LPG", "Biogas", "Oil", "Coal", "Biomass",
               "Grid supplied electricity", "Grid displaced electricity", "Waste heat",
               "Anthracite", "Smokeless fuel (inc coke)",
               "Dual fuel appliances (mineral + wood)"});
    return list;
}

const QStringList& SBEMDHWGeneratorTypes()
{
    static const QStringList list =
        Texts({"Dedicated DHW boiler", "Stand-alone water heater", "Instantaneous DHW only",
               "Instantaneous combi", "Heat pump"});
    return list;
}

const QStringList& SBEMTerrainTypes()
{
    static const QStringList list =
        Texts({"Suburban or industrial area", "Smooth flat country (no obstacle)",
               "Farm land with boundary hedges", "Urban with average building height > 15m"});
    return list;
}

const QStringList& SBEMPVTypes()
{
    static const QStringList list = Texts({"Monocrystalline silicon", "Policrystalline silicon",
                                           "Amorphous silicon", "Other thin films"});
    return list;
}

const QStringList& SBEMDuctLeakageClasses()
{
    static const QStringList list =
        Texts({"Class L1", "Class L2", "Class L3", "Class Worse than L3"});
    return list;
}

const QStringList& SBEMAHULeakageClasses()
{
    static const QStringList list = Texts({"Class B", "Class A", "Class worse than A"});
    return list;
}

const QStringList& SBEMHeatRecoveryTypes()
{
    static const QStringList list =
        Texts({"No heat recovery", "Heat exchange plates or pipes", "Two-elements-system",
               "Loading cold with air-conditioning", "Heat-pipes",
               "Slowly rotating or intermittent heat exchangers"});
    return list;
}

const QStringList& SBEMChillerPowerClasses()
{
    static const QStringList list =
        Texts({"Up to 100kW", "101 to 500kW", "501 to 750kW", "751 to 3.5MW"});
    return list;
}

const QStringList& SBEMHVACControls()
{
    static const QStringList list =
        Texts({"Zone controls", "Demand controls", "Timing controls", "Weather compensation",
               "Self-learning optimal start/stop", "Night set back",
               "Frost protection outside occupied periods", "High/low modulation"});
    return list;
}

const QStringList& SBEMECAStates()
{
    // HeatSourceECAStates, ChillerIndexes (state 2) and DefaultHeatSourceEfficiency all hard-code
    // indexes into this list, so its order must stay fixed.
    static const QStringList list =
        Texts({"none", "Not in the ECA list", "ECA list (after 2001)", "ECA list (after 2004)",
               "ECA list (before 2005)", "ECA list (from 2005)", "ECA list (uplift in 2006)",
               "ECA list (after 2006)"});
    return list;
}

const QStringList& SBEMGeneratorNames()
{
    // Hard-coded indexes depend on this order: heat sources 0-12, heat recovery kinds 13-18 and
    // condensers 19-21 are used by the fill routines, SBEMHVACSystemTypes bits, ChillerIndexes and
    // DefaultHeatSourceEfficiency. The heat-source order differs from kHeatSourceFuels, which is
    // why that table is searched by name.
    static const QStringList list = Texts({
        // heat sources
        "LTHW boiler", "MTHW boiler", "HTHW boiler", "Direct or storage electric heater",
        "Unflued radiant heater", "Heat pump: air source", "Heat pump: ground or water source",
        "District heating", "Room heater", "Unitary radiant heater", "Radiant heater",
        "Unflued gas warm air heater", "Air heater",
        // heat recovery kinds
        "No heat recovery", "Heat exchange plates or pipes", "Two-elements-system",
        "Loading cold with air-conditioning", "Heat-pipes",
        "Slowly rotating or intermittent heat exchangers",
        // condensers
        "Air cooled", "Water cooled", "Remote-condenser",
    });
    return list;
}

const QList<TSBEMRefName>& SBEMLampTypes()
{
    // Shared descriptions: the C- and I- codes of the same lamp have the same text, so a lamp is
    // identified by its index or code, never by its description.
    static const char* const t12 = "T12 (37mm diameter) halophosphate coated fluorescent tube";
    static const char* const t8std =
        "T8 (25 mm diameter) halophosphate coated fluorescent tube, standard ballast";
    static const char* const t8hf =
        "T8 (25 mm diameter) halophosphate coated fluorescent tube, high frequency ballast";
    static const char* const t8tri =
        "T8 (25 mm diameter) triphosphor coated fluorescent tube, high frequency ballast";
    static const char* const t5 =
        "T5 (16 mm diameter) triphosphor coated fluorescent tube, high frequency ballast";
    static const QList<TSBEMRefName> list = RefNames({
        {"C-T12-F-H-L", t12},
        {"C-T08-F-H-L", t8std},
        {"C-T08-F-H-H", t8hf},
        {"C-T08-F-T-H", t8tri},
        {"C-F-COMPACT", "Compact fluorescent"},
        {"C-METAL-HALIDE", "Metal halide"},
        {"C-HIGH-P-MERCURY", "High pressure mercury"},
        {"C-HIGH-P-SODIUM", "High pressure sodium"},
        {"GLS", "Tungsten lamp"},
        {"I-T12-F-H-L", t12},
        {"I-T08-F-H-L", t8std},
        {"I-T08-F-H-H", t8hf},
        {"I-T08-F-T-H", t8tri},
        {"I-METAL-HALIDE", "Metal halide"},
        {"I-HIGH-P-MERCURY", "High pressure mercury"},
        {"I-HIGH-P-SODIUM", "High pressure sodium"},
        {"C-T05-F-T-H", t5},
        {"I-T05-F-T-H", t5},
    });
    return list;
}

QString SBEMListText(const QStringList& list, int index)
{
    // An empty QString, never an exception, for any index outside the list, negative or too large.
    return InRange(index, static_cast<int>(list.size())) ? list.at(index) : QString();
}

QString SBEMRefCode(const QList<TSBEMRefName>& list, int index)
{
    // Gives the Code member only; an index outside the list gives an empty QString.
    return InRange(index, static_cast<int>(list.size())) ? list.at(index).Code : QString();
}

// ---- HVAC system types ----------------------------------------------------------------

namespace {
// Heat sources 0-3 and 5-7 (boilers, direct electric, both heat pumps, district heating), value
// 239, shared by most central systems.
constexpr quint16 kCentral = Bits({0, 1, 2, 3, 5, 6, 7});
}

// Each entry's position is the hvacType used by kSystemEfficiencies, ChillerEER (10-22, 23, 24-25)
// and DefaultHeatSourceEfficiency; entries 0-9 have flag 1 and 10-25 flag 3.
const TSBEMHVACGenTypes SBEMHVACSystemTypes[SBEMHVACSystemTypeCount] = {
    {"Central heating using water: radiators", 1, Bits({0, 1, 3, 5, 6, 7})},
    {"Central heating using water: convectors", 1, kCentral},
    {"Central heating using water: floor heating", 1, Bits({0, 3, 5, 6, 7})},
    {"Central heating using air distribution", 1, kCentral},
    {"Other local room heater", 1, Bits({3, 5, 6, 8})},
    {"Unflued radiant heater", 1, Bits({3, 4})},
    {"Flue radiant heater", 1, Bits({9, 10})},
    {"Multiburner radiant heaters", 1, Bits({10})},
    {"Flued forced-convection air heaters", 1, Bits({12})},
    {"Unflued forced-convection air heaters", 1, Bits({3, 11})},
    {"Single-duct VAV", 3, kCentral},
    {"Dual-duct VAV", 3, kCentral},
    {"Indoor packaged cabinet (VAV)", 3, kCentral},
    {"Fan coil systems", 3, kCentral},
    {"Induction system", 3, kCentral},
    {"Constant volume system (fixed fresh air rate)", 3, kCentral},
    {"Constant volume system (variable fresh air rate)", 3, kCentral},
    {"Multizone (hot deck/cold deck)", 3, kCentral},
    {"Terminal reheat (constant volume)", 3, kCentral},
    {"Dual duct (constant volume)", 3, kCentral},
    {"Chilled ceilings or passive chilled beams and displacement ventilation", 3, kCentral},
    {"Active chilled beams", 3, kCentral},
    {"Water loop heat pump", 3, kCentral},
    {"Variable refrigerant flow", 3, Bits({5})},
    {"Split or multi-split system with natural ventilation", 3, Bits({3, 5})},
    {"Split or multi-split system with ventilation", 3, Bits({3, 5})},
};

// ---- Pick lists --------------------------------------------------------------------------

void FillSBEMFuelsForHeatSource(TSBEMItemList& list, int heatSource)
{
    list.clear();
    // Only heat sources 0-12 are accepted; anything else leaves the list empty.
    if (!InRange(heatSource, 13))
        return;
    // The generator's text selects the fuel row; e.g. heat source 3, "Direct or storage electric
    // heater", finds Bits({6}) and yields only "Grid supplied electricity" with object 6.
    const QString name = SBEMGeneratorNames().at(heatSource);
    for (const THeatSourceFuels& row : kHeatSourceFuels) {
        if (name != QLatin1String(row.HeatSource))
            continue;
        for (int f = 0; f < SBEMFuelNames().size(); ++f)
            if (row.Fuels & (1u << f))
                list.append({SBEMFuelNames().at(f), f, nullptr});
        // The first matching row ends the search; if no row matches, the list stays empty.
        return;
    }
}

void FillSBEMECAStatesForHeatSource(TSBEMItemList& list, int heatSource)
{
    list.clear();
    // Indexes 0-14 are accepted; those without a case in HeatSourceECAStates yield only "none",
    // object 0.
    if (!InRange(heatSource, 15))
        return;
    const quint16 states = HeatSourceECAStates(heatSource);
    for (int s = 0; s < SBEMECAStates().size(); ++s)
        if (states & (1u << s))
            list.append({SBEMECAStates().at(s), s, nullptr});
}

void FillSBEMChillerECAStates(TSBEMItemList& list)
{
    // States 1 and 2, the two values ChillerIndexes tells apart: 2 listed, anything else not.
    FillIndexes(list, SBEMECAStates(), {1, 2});
}

void FillSBEMCHPFuels(TSBEMItemList& list)
{
    // Fuel indexes, so the object of each item is its SBEMFuelNames index; electricity (6, 7) and
    // waste heat (8) are left out.
    FillIndexes(list, SBEMFuelNames(), {0, 1, 2, 3, 4, 5, 9, 10, 11});
}

void FillSBEMFuelsForDHWGenerator(TSBEMItemList& list, int dhwType)
{
    list.clear();
    // dhwType follows SBEMDHWGeneratorTypes order, 0-4; other values leave the list empty.
    if (!InRange(dhwType, 5))
        return;
    for (int f = 0; f < SBEMFuelNames().size(); ++f)
        if (kDHWGeneratorFuels[dhwType] & (1u << f))
            list.append({SBEMFuelNames().at(f), f, nullptr});
}

void FillSBEMTerrainTypes(TSBEMItemList& list) { FillAll(list, SBEMTerrainTypes()); }
void FillSBEMPVTypes(TSBEMItemList& list) { FillAll(list, SBEMPVTypes()); }
void FillSBEMAHULeakageClasses(TSBEMItemList& list) { FillAll(list, SBEMAHULeakageClasses()); }
void FillSBEMHeatRecoveryTypes(TSBEMItemList& list) { FillAll(list, SBEMHeatRecoveryTypes()); }
void FillSBEMDuctLeakageClasses(TSBEMItemList& list) { FillAll(list, SBEMDuctLeakageClasses()); }
void FillSBEMChillerPowerClasses(TSBEMItemList& list) { FillAll(list, SBEMChillerPowerClasses()); }
void FillSBEMDHWGenerators(TSBEMItemList& list) { FillAll(list, SBEMDHWGeneratorTypes()); }
void FillSBEMOccupancyControls(TSBEMItemList& list) { FillAll(list, SBEMOccupancyControls()); }
void FillSBEMDoorTypes(TSBEMItemList& list) { FillAll(list, SBEMDoorTypes()); }
void FillSBEMSolarProtections(TSBEMItemList& list) { FillAll(list, SBEMSolarProtections()); }
void FillSBEMRegulations(TSBEMItemList& list) { FillAll(list, SBEMRegulationTypes()); }

void FillSBEMHVACSystemTypes(TSBEMItemList& list)
{
    list.clear();
    // Object = array position, the hvacType that the default-efficiency routines expect.
    for (int i = 0; i < SBEMHVACSystemTypeCount; ++i)
        list.append({QString::fromLatin1(SBEMHVACSystemTypes[i].Name), i, nullptr});
}

// Bit i selects generator i; set bits at or above the list size are never tested, since the loop
// stops at the list's end.
void FillSBEMGeneratorsBySet(TSBEMItemList& list, int, quint32 set)
{
    list.clear();
    for (int i = 0; i < SBEMGeneratorNames().size(); ++i)
        if (set & (1u << i))
            list.append({SBEMGeneratorNames().at(i), i, nullptr});
}

void FillSBEMHeatSources(TSBEMItemList& list, int hvacType)
{
    // (1 << 13) - 1 = 0x1FFF, bits 0-12: all thirteen heat sources, whatever the HVAC type.
    FillSBEMGeneratorsBySet(list, hvacType, (1u << 13) - 1);
}

void FillSBEMCondenserTypes(TSBEMItemList& list, int hvacType)
{
    // Bits 19-21: air cooled, water cooled and remote condenser, with objects 19-21 as
    // ChillerIndexes expects.
    FillSBEMGeneratorsBySet(list, hvacType, (1u << 19) | (1u << 20) | (1u << 21));
}

void FillSBEMZoneHeatRecoveryTypes(TSBEMItemList& list)
{
    // Objects are generator indexes 13-18, not the 0-5 that FillSBEMHeatRecoveryTypes gives the
    // same texts.
    FillIndexes(list, SBEMGeneratorNames(), {13, 14, 15, 16, 17, 18});
}

void FillSBEMWeatherSites(TSBEMItemList& list)
{
    list.clear();
    const QList<TSBEMRefName>& sites = SBEMWeatherSites();
    // Object = site index, which SBEMWeatherCode and FindSBEMWeatherItem turn back into the site
    // code.
    for (int i = 0; i < sites.size(); ++i)
        list.append({sites.at(i).Text, i, nullptr});
}

void FillSBEMLampTypes(TSBEMItemList& list)
{
    list.clear();
    const QList<TSBEMRefName>& lamps = SBEMLampTypes();
    // Shows descriptions, which repeat, so the object index is what tells the lamps apart;
    // SBEMRefCode gives their codes.
    for (int i = 0; i < lamps.size(); ++i)
        list.append({lamps.at(i).Text, i, nullptr});
}

void FillSBEMBuildingTypes(TSBEMItemList& list)
{
    list.clear();
    // Object is the building type's code, not its position; FillSBEMActivitiesForBuildingType
    // takes that code.
    for (const TSBEMBatimentTypes& t : SBEMBuildingTypes)
        list.append({QString::fromLatin1(t.Name), t.Code, nullptr});
}

void FillSBEMActivitiesForBuildingType(TSBEMItemList& list, int buildingTypeCode)
{
    list.clear();
    // Translates the code into the activity matrix column; a negative column means an unknown code
    // and leaves the list empty.
    const int column = SBEMBuildingTypeIndex(buildingTypeCode);
    if (column < 0)
        return;
    for (int a = 0; a < SBEMActivityCount; ++a)
        if (SBEMActivityMatrix(a, column) != -1)
            list.append({QString::fromLatin1(SBEMActivityTable[a].Name), a, nullptr});
}

void FillBuildingHVACSystems(TSBEMItemList& list, const TElement* building)
{
    FillSystems(list, building, eltElemSysHVAC);
}

void FillBuildingDHWSystems(TSBEMItemList& list, const TElement* building)
{
    FillSystems(list, building, eltElemSysHotWater);
}

int SelectItemByObject(const TSBEMItemList& list, int value, int defaultIndex)
{
    // The first match wins; system items from FillSystems all have object -1, so a value of -1
    // selects the first of them.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).Object == value)
            return i;
    return defaultIndex;
}

// ---- Lookups -------------------------------------------------------------------------------

void SBEMWeatherCode(int index, QString& code)
{
    // Empty for any index outside the 14 sites.
    code = SBEMRefCode(SBEMWeatherSites(), index);
}

int FindSBEMWeatherItem(const TSBEMItemList& list, const QString& code)
{
    for (int i = 0; i < list.size(); ++i) {
        QString siteCode;
        // Each item's object is read as a site index, so the list must come from
        // FillSBEMWeatherSites.
        SBEMWeatherCode(list.at(i).Object, siteCode);
        // The empty check stops an item with an out-of-range object from matching an empty code.
        if (!siteCode.isEmpty() && SameTextAscii(siteCode, code))
            return i;
    }
    return -1;
}

// ---- Default efficiencies -----------------------------------------------------------------

double DefaultDHWEfficiency(int dhwType)
{
    // Types outside 0-4 give 0.
    return InRange(dhwType, 5) ? kDHWEfficiencies[dhwType] : 0;
}

double DefaultSystemEfficiency(int hvacType, bool heating)
{
    if (!InRange(hvacType, SBEMHVACSystemTypeCount))
        return 0;
    // Column 0 is the heating seasonal efficiency, column 1 the cooling SEER, which is 0 for types
    // 0-9; e.g. type 23 gives 3.16 for heating, 1.81 for cooling.
    return kSystemEfficiencies[hvacType][heating ? 0 : 1];
}

double DefaultChillerEfficiency(int hvacType, int condenser, int powerClass, int ecaState)
{
    // Only hvacType is range-checked; ChillerIndexes folds the other arguments into table indexes.
    // E.g. type 12, condenser 21, class 2, state 2 gives c = 2, e = 1 and so 4.15.
    if (!InRange(hvacType, SBEMHVACSystemTypeCount))
        return 0;
    int c = 0, p = 0, e = 0;
    ChillerIndexes(condenser, powerClass, ecaState, c, p, e);
    return ChillerEER(hvacType, c, p, e);
}

double DefaultChillerSeasonalFactor(int hvacType, int condenser, int powerClass, int ecaState)
{
    // Only the condenser index affects the result; power class and state are computed but unused.
    // E.g. type 15 with condenser 20 gives 1.15.
    if (!InRange(hvacType, SBEMHVACSystemTypeCount))
        return 0;
    int c = 0, p = 0, e = 0;
    ChillerIndexes(condenser, powerClass, ecaState, c, p, e);
    return ChillerFactor(hvacType, c);
}

// Returns 2.0 whatever ECA state it is given.
double SBEMCoolingConstant(int) { return 2.0; }

double SBEMHeatingConstant() { return 0.65; }

double DefaultHeatSourceEfficiency(int heatSource, int ecaState, bool later, int hvacType,
                                   int condenser)
{
    // Cases are SBEMGeneratorNames heat-source indexes; any other index, heat recovery kinds and
    // negatives included, gets 0.65.
    switch (heatSource) {
    case 0:
        // LTHW boiler: ECA states 2 and above give 0.89; otherwise the later flag picks 0.81 over
        // 0.65.
        if (ecaState >= 2)
            return 0.89;
        return later ? 0.81 : 0.65;
    case 1:
    case 2:
    case 7: return 0.65;
    case 3:
        // Direct electric: HVAC types 0-2 give 0.65, type 25 gives 2.8, any other type 1.0.
        if (hvacType < 3)
            return 0.65;
        return hvacType == 25 ? 2.8 : 1.0;
    case 4:
    case 11: return 0.8;
    case 5:
        switch (ecaState) {
        // Air-source heat pump in state 3 depends on the condenser index: 19 gives 2.68, 20 gives
        // 3.4, others 2.2.
        case 3: return condenser == 19 ? 2.68 : (condenser == 20 ? 3.4 : 2.2);
        case 4: return 2.6;
        case 5: return 2.8;
        default: return 2.2;
        }
    case 6:
        // Ground or water source heat pump: types 0-2 and type 3 each have their own ECA table;
        // every other type gives 2.8.
        if (hvacType < 3) {
            switch (ecaState) {
            case 1: return 0.65;
            case 3: return 3.5;
            case 6: return 3.7;
            default: return 2.8;
            }
        }
        if (hvacType == 3) {
            switch (ecaState) {
            case 1: return 2.8;
            case 3: return 3.2;
            case 6: return 3.4;
            default: return 2.8;
            }
        }
        return 2.8;
    case 8: return 0.7;
    case 9:
    // Radiant heaters 9 and 10 give 0.88 only in ECA state 3, otherwise 0.75; air heater 12
    // likewise gives 0.9 or 0.75.
    case 10: return ecaState == 3 ? 0.88 : 0.75;
    case 12: return ecaState == 3 ? 0.9 : 0.75;
    default: return 0.65;
    }
}
