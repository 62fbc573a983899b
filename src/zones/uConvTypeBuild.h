#pragma once
// Conversion of the building-category codes that older project files stored
// under "cat_bld" into the present use category (Cat_Building of a heated zone).

// Use category 1..6 of a legacy code, or 0 for any code the table does not
// hold (0, negative numbers, unlisted numbers, everything above the last code).
// Each code is matched exactly; there is no range arithmetic.
int ConvertLegacyBuildingCategory(int code);
