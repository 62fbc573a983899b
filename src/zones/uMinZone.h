#pragma once
// TMinZone: the heated zone's values exchanged with the Minergie ventilation
// workbook. Only the workbook link fills and reads it; the values are not
// properties and are never written into the project file. Each member is
// named after the sheet and cell it comes from (Std "Standardwerte",
// In "Entrees", Aer "Aeration").
#include <QString>

struct TMinZone {
    int StdJ27 = 0;
    int StdQ35 = 0;
    double InE30 = 0;
    QString InE31;
    int StdT55 = 0;
    double AerJ13 = 0;
    int AerM17 = 0;
    int AerM24 = 0;
    int StdBQ35 = 0;
    int StdS67 = 0;
    int AerM34 = 0;
    double AerJ30 = 0;
    double AerJ32 = 0;
    // The outdoor-air rate the workbook computes ("Entrees" E34); only read.
    double AirRate = 0;

    bool operator==(const TMinZone&) const = default;
};
