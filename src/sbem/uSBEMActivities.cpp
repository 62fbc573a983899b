// Building types, activities and the NCM activity numbers of the SBEM engine.
#include "uSBEMActivities.h"

#include "uElement.h"

#include <array>

// Holds the fixed SBEM building-type and activity tables and a sparse matrix of NCM activity
// numbers, and answers lookups between codes, names, GUIDs, table rows and those numbers. Zones
// refer to a building type by its code and to an activity by its GUID, while the matrix is
// addressed by row positions in the two tables. Most lookups therefore first turn a code or GUID
// into a row by a linear search. The matrix is built once, on the first call to Matrix(), from
// kMatrixEntries, and every later query reads that same array. The col* constants and the activity
// rows in kMatrixEntries are positions in these tables, so reordering either table changes what
// every entry means.
const TSBEMBatimentTypes SBEMBuildingTypes[SBEMBuildingTypeCount] = {
    {21, "AIRPORT TERMINALS"},
    {22, "BUS STATION/TRAIN STATION/SEAPORT TERMINAL"},
    {16, "COMMUNITY/DAY CENTRE"},
    {20, "CROWN AND COUNTY COURTS"},
    {27, "DWELLING"},
    {19, "EMERGENCY SERVICES"},
    {4, "FURTHER EDUCATION UNIVERSITIES"},
    {7, "HOSPITAL"},
    {8, "HOTEL"},
    {25, "INDUSTRIAL PROCESS BUILDING"},
    {26, "LAUNDRETTE"},
    {17, "LIBRARIES/MUSEUMS/GALLERIES"},
    {6, "NURSING RESIDENTIAL HOMES AND HOSTELS"},
    {1, "OFFICE"},
    {5, "PRIMARY HEALTH CARE BUILDINGS"},
    {2, "PRIMARY SCHOOL"},
    {18, "PRISONS"},
    {9, "RESTAURANT/PUBLIC HOUSE"},
    {12, "RETAIL"},
    {28, "RETAIL WAREHOUSES"},
    {3, "SECONDARY SCHOOL"},
    {15, "SOCIAL CLUBS"},
    {10, "SPORTS CENTRE/LEISURE CENTRE"},
    {11, "SPORTS GROUND ARENA"},
    {24, "TELEPHONE EXCHANGES"},
    {14, "THEATRES/CINEMAS/MUSIC HALLS AND AUDITORIA"},
    {13, "WAREHOUSE AND STORAGE"},
    {23, "WORKSHOPS/MAINTENANCE DEPOT"},
};

// The position of each activity in this table is its matrix row, and the trailing comments give
// those positions. The GUIDs are in ascending text order, but SBEMActivityIndex searches linearly,
// so lookup does not depend on that order.
const TSBEMActivities SBEMActivityTable[SBEMActivityCount] = {
    {"04F48E05-321C-4ABC-BD2F-715448F2FEEE", "Sales area - chilled"}, // 0
    {"053C1F9C-0C75-4606-841C-C39EB4293DCC", "Reception"}, // 1
    {"06B00A26-F472-48C4-8FAF-182FB8F03F0A", "Public circulation areas"}, // 2
    {"0AB95A39-0254-4754-B818-B7AB21860F4F", "Warehouse sales area - electrical"}, // 3
    {"0C5FC57E-BF49-474B-B8EF-6B96CB8DD30A", "Bathroom"}, // 4
    {"0EBB6E22-1DEF-4BD8-AE1A-950F51CC8281", "Cell (police/prison)"}, // 5
    {"1416DC78-ECD4-46B7-8B89-111C50EE373D", "Circulation area (corridors and stairways) - non-public/restricted"}, // 6
    {"1F2358DA-BE8A-4232-9AA7-A05B61A1A9DC", "Consulting/treatment areas"}, // 7
    {"244C056D-AF48-4C45-930E-5BF6F09C3925", "Waiting room"}, // 8
    {"2B2C43AF-6B4B-4712-A763-D270AEC6613F", "Security check area"}, // 9
    {"2F683A21-C316-434F-94B4-05BB824FC5FD", "Check in area"}, // 10
    {"34072119-0AD2-4B7C-A411-3F21B9BCF39A", "Bedroom"}, // 11
    {"34958ADB-C2EB-40EF-881C-C280C63976E4", "Performance area (stage)"}, // 12
    {"38B64061-2022-4A8E-8495-6A9A6A08E88D", "Ice rink"}, // 13
    {"3AFBC642-585B-4E86-9598-0935E0721F29", "Operating theatre"}, // 14
    {"3CB38952-24E3-44FD-A389-4059EF0B8021", "Cellular office"}, // 15
    {"3D3230E2-133B-4E7E-8A26-A5C269E1528D", "IT equipment"}, // 16
    {"3ECF85C1-78BD-4C22-88C9-159211AB0B81", "Plant room"}, // 17
    {"3F80EFF6-E152-44D3-B8E2-61B59025EF4F", "Tea making"}, // 18
    {"427BB035-C1AA-46A7-AC09-BBDFB4640E3C", "Open plan office"}, // 19
    {"551A498F-8812-4447-85F6-B52D586587AC", "Common room/staff room/lounge"}, // 20
    {"57DBC045-9AF9-4CC0-A8C1-EF17DDA632B9", "Warehouse storage - chilled (>0degC)"}, // 21
    {"5CE331FA-CDF4-4532-B5E0-D64307AC3A3E", "Speculative industrial space"}, // 22
    {"60D54CC2-E006-4C06-83B9-9037D122148A", "Post Mortem Facility"}, // 23
    {"6246761C-62AC-4E7F-9DD7-7C1F08A3DD4F", "Warehouse sales area - general"}, // 24
    {"66CD45D5-9B14-4EB7-87AB-F6BF292ACB77", "Intensive care/high dependency"}, // 25
    {"67D49176-5BD8-4783-AE35-B91C5A393EAB", "Meeting room"}, // 26
    {"6B3AEF19-E7FD-4939-A9BB-090090A2B343", "Classroom"}, // 27
    {"70263D49-58FB-4974-A6AE-B4ED3D8A0FC2", "Diagnostic Imaging"}, // 28
    {"7207A1C2-C053-468C-B185-F9591FFF0BB7", "Swimming pool"}, // 29
    {"72A1FFE4-B403-4012-A1C3-939E2AFB78DD", "Lounge"}, // 30
    {"75095653-D159-4FD1-B96A-72194C726197", "Speculative office space"}, // 31
    {"751C4843-6D2A-40AF-AA2B-845BEDB69492", "Laundry"}, // 32
    {"76FB09A2-DA49-4116-B099-8DC6D0CE3404", "Kitchen"}, // 33
    {"7973BCB4-186D-4A94-8F61-5E6B29BC28E5", "Fitness Studio"}, // 34
    {"7C404993-26FB-431C-8B6A-C760568CAF68", "High density IT work space"}, // 35
    {"7C9AD906-EAD5-480E-988A-2FA89EF42AB6", "Storage area"}, // 36
    {"93F4B2F4-B8E2-4110-9B19-E434C83E9E91", "Offices"}, // 37
    {"971948B4-7EE4-4675-82E8-228123D82E07", "Industrial process area"}, // 38
    {"97CEBDC4-38E1-41C1-AEFF-5270F597E59C", "Sales area - electrical"}, // 39
    {"9B669362-A793-4253-932A-E992EF13B497", "Eating/drinking area"}, // 40
    {"9BC0EC8B-0F7D-419E-8763-3E3C42B79FF9", "Ward offices"}, // 41
    {"A4125260-FB66-465C-9684-95CD3C308096", "Sales area - general"}, // 42
    {"A4E41CCA-1CFE-43D5-9EA1-B35D898C1F17", "Patient accommodation (Day)"}, // 43
    {"A5996B96-3B07-492F-A9AB-ED621D3CB92E", "Circulation area (corridors and stairways)"}, // 44
    {"AB801366-036D-4B94-B3BC-B97C59EC58A5", "Dining room"}, // 45
    {"AE1F2878-B58D-4A2E-BBC9-01F646BC1968", "Hydrotherapy pool hall"}, // 46
    {"AF8FB0C1-3639-4D99-8C86-9F40A3A181AF", "Toilet"}, // 47
    {"B09B9922-0788-4796-93C7-28B54BA44975", "Ward common room/staff room/lounge"}, // 48
    {"B318B045-74D9-4055-91F6-6552837FD3C1", "Dry sports hall"}, // 49
    {"C410E33B-3683-4CF3-A41F-9242DEC03FA6", "Food preparation area"}, // 50
    {"D2D7F00D-E9C6-464C-A5BE-C8EBF736C6FB", "Warehouse storage"}, // 51
    {"D8689500-76D8-4086-A000-15410CD16422", "Patient accommodation (wards)"}, // 52
    {"D9BDFA84-4513-4918-B157-C449269C0079", "Changing facilities"}, // 53
    {"E45FE6B4-0421-42DA-BAD2-1D41F105DB48", "Display area"}, // 54
    {"E49C22DB-1BF9-4258-8944-2EFA957584F0", "Circulation area (corridors and stairways) - non public"}, // 55
    {"E6CD1C43-0EFF-47A0-BC7E-4BC5E2073B47", "Hall/lecture theatre/assembly area"}, // 56
    {"E7822556-E1FE-4BFD-AA02-574C6D865FD5", "Storage area - cold room (<0degC)"}, // 57
    {"E8009E67-EB88-4153-9522-10B707FC4B0A", "Physiotherapy Studio"}, // 58
    {"E88DA508-55E9-4FFC-AC89-381478E5B12C", "Consulting room"}, // 59
    {"F1C8E9CA-2A89-40AB-9810-23FC85C3E44E", "Warehouse sales area - chilled"}, // 60
    {"F295411F-9F3C-47D9-82CF-8360FE9BC43C", "Baggage Reclaim area"}, // 61
    {"F340E7F9-96B5-4515-A616-8C089263EB7A", "Workshop - small scale"}, // 62
    {"F5B2D801-9BB2-4411-A823-5FDE08EF390E", "A&E consulting/treatment/work areas"}, // 63
    {"F6E3EAF3-5AD7-4C8E-A355-4C974DF13709", "Laboratory"}, // 64
    {"FF19CFF0-973C-4DCB-BAC1-C64A535DAF53", "Fitness suite/gym"}, // 65
    {"FF2B084F-BA5B-4D0F-8B96-D07464F8AE72", "Speculative retail space"}, // 66
    {"FFB866B0-EC03-4A7B-9C58-C52B0C58257B", "Storage area - chilled (>0degC)"}, // 67
};

namespace {

// Building-type rows of the matrix columns used below.
enum : int {
    // These are row positions in SBEMBuildingTypes, not building-type codes. For example, OFFICE
    // has code 1 but sits at row 13, and RETAIL has code 12 but sits at row 18.
    colAirport = 0,
    colDwelling = 4,
    colHospital = 7,
    colLaundrette = 10,
    colOffice = 13,
    colPrimarySchool = 15,
    colRetail = 18,
    colSecondarySchool = 20,
    colWarehouse = 26,
};

// One cell that is not -1: an activity row, a building-type row and the number stored there.
// Matrix() uses both rows as array indices without checking them, so each entry must lie inside
// the two tables.
struct TMatrixEntry {
    int Activity;
    int BuildingType;
    int Number;
};

// The NCM activity numbers held so far, as (activity row, building-type row,
// number). Every other cell is -1. The remaining numbers of the activity
// database are to be entered here as they are confirmed; each number occurs
// once in the whole matrix.
const TMatrixEntry kMatrixEntries[] = {
    // Sales area - chilled: airport terminals and retail only.
    {0, colAirport, 413},
    {0, colRetail, 11},
    // Open plan office outside the office type.
    {19, colRetail, 2},
    {19, colPrimarySchool, 30},
    {19, colSecondarySchool, 93},
    {19, colWarehouse, 18},
    // The office building type.
    {1, colOffice, 198},   // Reception
    {15, colOffice, 70},   // Cellular office
    {16, colOffice, 422},  // IT equipment
    {17, colOffice, 338},  // Plant room
    {18, colOffice, 176},  // Tea making
    {19, colOffice, 92},   // Open plan office
    {20, colOffice, 393},  // Common room/staff room/lounge
    {26, colOffice, 216},  // Meeting room
    {31, colOffice, 514},  // Speculative office space
    {35, colOffice, 470},  // High density IT work space
    {36, colOffice, 113},  // Storage area
    {44, colOffice, 134},  // Circulation area (corridors and stairways)
    {47, colOffice, 155},  // Toilet
    {53, colOffice, 469},  // Changing facilities
    {65, colOffice, 454},  // Fitness suite/gym
};

using TMatrix = std::array<std::array<int, SBEMBuildingTypeCount>, SBEMActivityCount>;

// Returns the whole activity × building-type grid. The function-local static is initialised
// exactly once (thread-safely under C++11), so the grid is built on the first call only and every
// caller sees the same array.
const TMatrix& Matrix()
{
    static const TMatrix matrix = [] {
        TMatrix m;
        // Every cell starts at -1, the value all lookups treat as "no such activity in this
        // building type".
        for (auto& row : m)
            row.fill(-1);
        // Each entry overwrites the -1 fill. If two entries named the same cell, the later one in
        // kMatrixEntries would win.
        for (const TMatrixEntry& e : kMatrixEntries)
            m[static_cast<std::size_t>(e.Activity)][static_cast<std::size_t>(e.BuildingType)] =
                e.Number;
        return m;
    }();
    return matrix;
}

} // namespace

// Both rows are bounds-checked before indexing, so an out-of-range row gives -1 just like an empty
// cell. Example: (19, 18) is Open plan office in RETAIL and returns 2, while (19, 4) returns -1.
int SBEMActivityMatrix(int activityRow, int buildingTypeRow)
{
    if (activityRow < 0 || activityRow >= SBEMActivityCount || buildingTypeRow < 0
        || buildingTypeRow >= SBEMBuildingTypeCount)
        return -1;
    return Matrix()[static_cast<std::size_t>(activityRow)]
                   [static_cast<std::size_t>(buildingTypeRow)];
}

// Turns the code into its column, then scans every activity row for a cell other than -1. With the
// entries shown, only codes 21, 12, 2, 3, 13 and 1 answer true; DWELLING (27) answers false, and
// an unknown code answers false before any scan.
bool SBEMBuildingTypeHasActivities(int code)
{
    const int column = SBEMBuildingTypeIndex(code);
    if (column < 0)
        return false;
    for (int a = 0; a < SBEMActivityCount; ++a)
        if (SBEMActivityMatrix(a, column) != -1)
            return true;
    return false;
}

// Linear search returning the row of the first type with that code. Codes are not rows: code 21
// returns 0 and code 1 returns 13.
int SBEMBuildingTypeIndex(int code)
{
    for (int i = 0; i < SBEMBuildingTypeCount; ++i)
        if (SBEMBuildingTypes[i].Code == code)
            return i;
    return -1;
}

// Compares the GUID with each table GUID, ignoring ASCII case, and returns the first matching row.
int SBEMActivityIndex(const QString& guid)
{
    for (int i = 0; i < SBEMActivityCount; ++i)
        if (SameTextAscii(guid, QLatin1String(SBEMActivityTable[i].Guid)))
            return i;
    return -1;
}

QString SBEMBuildingTypeName(int code)
{
    const int row = SBEMBuildingTypeIndex(code);
    // An unknown code gives a null QString, which callers see as an empty name.
    return row < 0 ? QString() : QString::fromLatin1(SBEMBuildingTypes[row].Name);
}

// The reverse of SBEMBuildingTypeName. The whole name must match, ignoring ASCII case: "office"
// returns 1, while "OFFIC" returns -1.
int SBEMBuildingTypeCode(const QString& name)
{
    for (const TSBEMBatimentTypes& t : SBEMBuildingTypes)
        if (SameTextAscii(name, QLatin1String(t.Name)))
            return t.Code;
    return -1;
}

void NCMActivityToSBEM(int ncmNumber, int& buildingTypeCode, int& activityRow)
{
    // Both outputs are set to -1 first, so every return leaves them defined.
    buildingTypeCode = -1;
    activityRow = -1;
    // A number below 1 is never searched; -1 in particular would otherwise match the first empty
    // cell.
    if (ncmNumber < 1)
        return;
    // Scans activity by activity and, within each, building type by building type, stopping at the
    // first cell that holds the number. The output is the type's code, not its row. Example: 92 is
    // found at activity 19, column 13, giving buildingTypeCode 1 and activityRow 19.
    for (int a = 0; a < SBEMActivityCount; ++a)
        for (int b = 0; b < SBEMBuildingTypeCount; ++b)
            if (Matrix()[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] == ncmNumber) {
                buildingTypeCode = SBEMBuildingTypes[b].Code;
                activityRow = a;
                return;
            }
}
