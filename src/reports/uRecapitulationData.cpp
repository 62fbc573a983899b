/*
 * Counts, for each summary row, the building's elements of that row's kind. It reads a fixed list
 * of captions with their group indices, which match the order of RecapGroups.
 */
#include "uRecapitulationData.h"

#include "uElemBuilding.h"

// Built once. Group values 0 to 3 index the headings of RecapGroups, and Kind is an element type
// used to index the type counters.
const QList<TRecapRow>& RecapRows()
{
    static const QList<TRecapRow> rows = {
        {u"Chauffée", eltElemZoneHeated, 0},
        {u"Comble non chauffé", eltElemZoneRoof, 0},
        {u"Non chauffée", eltElemZoneNotHeated, 0},
        {u"Cave non chauffée", eltElemZoneBassment, 0},
        {u"Serre", eltElemZoneSerre, 0},
        {u"Double-peau", eltElemZoneDblSkin, 0},
        {u"Paroi", eltElemEnvWalls, 1},
        {u"Sol/plancher", eltElemEnvFloor, 1},
        {u"Plafond/toit", eltElemEnvRoof, 1},
        {u"Collecteur solaire", eltElemSolarCaptor, 2},
        {u"Stock", eltElemSolarStock, 2},
        {u"Porte", eltElemItemDoor, 2},
        {u"Partie de mur", eltElemItemPartSurf, 2},
        {u"Fenêtre", eltElemItemWindow, 2},
        {u"Isolation \r\nTransparente", eltElemItemIsolatedWall, 2},
        {u"Caisson de store", eltElemItemStoreBox, 2},
        {u"Collecteur fenêtre", eltElemItemWinColl, 2},
        {u"Pont thermique lin.", eltElemItemThermLin, 2},
        {u"Pont thermique pct.", eltElemItemThermPt, 2},
        {u"DHW", eltElemSysHotWater, 3},
        {u"HVAC", eltElemSysHVAC, 3},
        {u"PV", eltElemSysPhotoV, 3},
        {u"Wind generator", eltElemSysWind, 3},
    };
    return rows;
}

QStringList RecapGroups()
{
    return {QStringLiteral("Zones\u00a0:"), QStringLiteral("Enveloppe\u00a0:"), QStringLiteral("Eléments\u00a0:"),
            QStringLiteral("Eléments systèmes\u00a0:")};
}

QList<int> RecapCounts(const TElemBuilding* building)
{
    // The counters are zero-initialised, so a null building yields a zero for every row.
    TElementTypeCounters counters{};
    if (building)
        building->CountTreeByType(counters);
    QList<int> counts;
    for (const TRecapRow& row : RecapRows())
        counts << counters[static_cast<size_t>(row.Kind)];
    return counts;
}
