#pragma once
// Climate stations: the station record TMeteo and the station library
// TMeteoList.
//
// The library is filled from the climate files beside the program (folder
// "CLM", extension "CLM": one ini section per station, read with
// TMemIniFileEx) and completed by the METEO block of a project file, which
// carries a copy of the project's own station. A station already in the
// library always wins over a later copy of the same name.
//
// Key names differ between the two formats: the climate file uses blanks and
// "/" ("Te min", "Te Mth", "DJ18/10", "Region climatique"), the project block
// underscores ("Te_min", "Te_Mth", "DJ18_10", "Région climatique").
#include "uCalculationInputs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IStationLibrary;
class TBlockReader;
class TBlockWriter;
class TMemIniFileEx;

// Monthly values: cell 0 is the year (0 when read from a climate file),
// cells 1..12 January..December.
using TMonthValues = std::array<double, 13>;
// Values by direction: N, NE, E, SE, S, SW, W, NW, horizontal.
using TDirectionValues = std::array<double, 9>;

// The numeric record of a station.
struct TMeteoData {
    double Te_min = 0;            // design (minimum) outdoor temperature [°C]
    double Te_avr = 0;            // mean outdoor temperature [°C]
    TMonthValues Te_Mth{};        // monthly mean outdoor temperature [°C]
    TMonthValues GH_Mth{};        // global radiation on the horizontal [MJ/m2]
    // Radiation on a south, east, north and west facade [MJ/m2]; an array of
    // zeros means "not given" (users then take GH_Mth times the default ratios).
    TMonthValues GS_Mth{};
    TMonthValues GE_Mth{};
    TMonthValues GN_Mth{};
    TMonthValues GW_Mth{};
    TMonthValues JC10{};          // heating days for the heating limits 10, 12, 14 °C
    TMonthValues JC12{};
    TMonthValues JC14{};
    TMonthValues DJ18_10{};       // degree days 18/10, 20/12, 22/14
    TMonthValues DJ20_12{};
    TMonthValues DJ22_14{};
    // Summer and autumn design values: temperature [°C], temperature
    // difference [°C], moisture content [g/kg].
    double TeSum = 0;
    double DTeSum = 0;
    double XeSum = 0;
    double TeAut = 0;
    double DTeAut = 0;
    double XeAut = 0;
    // Maximum global and diffuse radiation in summer and autumn by direction.
    TDirectionValues GMaxSum{};
    TDirectionValues DMaxSum{};
    TDirectionValues GMaxAut{};
    TDirectionValues DMaxAut{};
};

// True when Te_min, Te_avr and the twelve monthly arrays (cells 0..12) are
// exactly equal; the summer and autumn values are not compared.
bool SameMeteoData(const TMeteoData& a, const TMeteoData& b);

// One climate station (owned by its library).
class TMeteo : public TMeteoData {
public:
    QString Reference;
    QString Country = QStringLiteral("CH");
    double Latitude = 0;
    double Longitude = 0;
    QString Canton;
    double Altitude = 0;
    QString ClimaticRegion;       // Italian stations: climatic zone "A".."F"
    QString Situation;            // Italian stations: the degree days

    // Reads the station of one section of a climate file. Raises EAbort (the
    // silent abort) when a required value is missing or a value is bad: the
    // caller drops the station. A strict list ("Te Mth", "GH Mth", the heating
    // and degree days, the maximum radiation) must hold exactly one number
    // per cell: twelve, or nine for the maximum radiation. The facade lists
    // are optional: any other content leaves them at zero.
    void ReadFromIni(const TMemIniFileEx& ini, const QString& section);

    // Reads the body of a METEO block up to its END line (the caller has read
    // the BEGIN line). stationName gets the "station" value, or empty text
    // when the stream ends before END. Values that do not parse give 0.
    void ReadBlock(TBlockReader& file, QString& stationName);
    // Writes the body of a METEO block (without "station=", BEGIN and END).
    void WriteBlock(TBlockWriter& file) const;

    // Mean of Te_Mth over the year, weighted by the days of each month.
    double GetAnnualMeanTe() const;
};

class TMeteoList {
public:
    // Turns a message key and its French default into the text to show.
    // Without one, the current core services translate (Core()->Translate),
    // and without those the French default stands.
    using TTranslateCallback =
        std::function<QString(const QString& key, const QString& frenchDefault)>;

    explicit TMeteoList(TTranslateCallback translate = {});
    ~TMeteoList();
    TMeteoList(const TMeteoList&) = delete;
    TMeteoList& operator=(const TMeteoList&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // Station name of an entry; raises EHelvora for an index out of range.
    const QString& Name(int index) const;
    // Index of a station by name, letter case ignored; -1 when absent. The
    // answer to the last name asked is kept until the list changes; a full
    // pass looks the name up again (TKeptReading::ReadPast).
    int IndexOf(const QString& name, TKeptReading reading = TKeptReading::Use) const;
    // The station of an entry; raises EHelvora for an index out of range
    // (IndexOf's -1 included).
    TMeteo* GetMeteo(int index) const;
    // The station of that name, nullptr when absent.
    TMeteo* FindMeteo(const QString& name, TKeptReading reading = TKeptReading::Use) const;

    // Adds a station under a name (no test for an existing one); returns its index.
    int AddObject(const QString& name, std::unique_ptr<TMeteo> meteo);
    void Delete(int index);
    void Clear();
    // Sorts the entries by name, letter case ignored.
    void Sort();

    // Loads one climate file. Stations whose name the library holds are not
    // added; the result is False when a file is empty or unreadable, when a
    // station is rejected, or when a duplicate's data differ from the
    // library's. Messages (translated) are appended to errors.
    bool LoadFromFile(const QString& fileName, QStringList& errors);

    // Reads a project METEO block; its station is added only when its name is
    // not empty and not yet in the library.
    void ReadBlock(TBlockReader& file);

    // The library as the element model reads it (IStationLibrary, and
    // IStationCountry of uElemBuilding.h), for TCoreServices::SetStationLibrary.
    // Owned by the list; it lives as long as the list.
    IStationLibrary* StationLibrary() const;

private:
    struct TEntry {
        QString name;
        std::unique_ptr<TMeteo> meteo;
    };
    class TView;
    QString Translate(const QString& key, const QString& frenchDefault) const;
    void CheckIndex(int index) const;

    std::vector<TEntry> m_items;
    // The last name looked up and its answer, for the calculations that ask
    // for the building's station many times; forgotten whenever the entries
    // change.
    mutable QString m_lastName;
    mutable int m_lastIndex = -1;
    mutable bool m_lastValid = false;
    TTranslateCallback m_translate;
    std::unique_ptr<TView> m_view;
};
