#pragma once
// The element summary: how many elements of each kind the open project holds.
#include <QList>
#include <QStringList>

class TElemBuilding;

// One row of the element summary: its caption and the kind it counts.
struct TRecapRow {
    const char16_t* Caption;
    int Kind;   // a TElementType
    int Group;  // 0 zones, 1 envelope, 2 elements, 3 systems
};
// The rows in display order.
const QList<TRecapRow>& RecapRows();
// The group headings "Zones:", "Enveloppe:", "Elements:", "Eléments systèmes:".
QStringList RecapGroups();
// How many active elements of each row's kind the building's tree holds (the
// building included); all 0 without building.
QList<int> RecapCounts(const TElemBuilding* building);
