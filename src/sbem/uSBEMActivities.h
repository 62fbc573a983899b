#pragma once
// The SBEM building types, the activity table and the matrix of NCM activity
// numbers (activity x building type). Zones store the building type by its
// code and the activity by its GUID; the matrix is indexed by table rows.
#include <QString>

struct TSBEMBatimentTypes {
    int Code;
    const char* Name;
};

struct TSBEMActivities {
    const char* Guid;
    const char* Name;
};

constexpr int SBEMBuildingTypeCount = 28;
constexpr int SBEMActivityCount = 68;

// The 28 building types in row order (code, name).
extern const TSBEMBatimentTypes SBEMBuildingTypes[SBEMBuildingTypeCount];
// The 68 activities in row order (GUID, name).
extern const TSBEMActivities SBEMActivityTable[SBEMActivityCount];

// NCM activity number of an activity row in a building-type row; -1 where the
// activity does not exist in that building type and for rows outside the
// tables.
int SBEMActivityMatrix(int activityRow, int buildingTypeRow);

// Row 0..27 of the building type with that code; -1 when none has it.
int SBEMBuildingTypeIndex(int code);
// True when the building type of the code has at least one activity in the
// matrix (false for an unknown code).
bool SBEMBuildingTypeHasActivities(int code);
// Row 0..67 of the activity with that GUID (ASCII case ignored); -1 when none.
int SBEMActivityIndex(const QString& guid);
// Name of the building type with that code; empty when none has it.
QString SBEMBuildingTypeName(int code);
// Code of the building type of that name (ASCII case ignored); -1 when none.
int SBEMBuildingTypeCode(const QString& name);
// The building type code and the activity row whose matrix entry is that
// number; both -1 when no entry is.
void NCMActivityToSBEM(int ncmNumber, int& buildingTypeCode, int& activityRow);
