#pragma once
// IReportServices: what the report modules and the result data ask of the
// program while they fill their tables: the open project, the licence lines,
// the report options, the texts of the report headers, the glazing and
// Italian town tables, and the balance table of the balance graphic.
//
// The main data module implements it; the report code sees only this
// interface, so it sits below the data module that creates and frees it.
#include <QString>
#include <QStringList>

class TElement;
class TElemBuilding;
class TMemTable;

class IReportServices {
public:
    virtual ~IReportServices() = default;

    // ---- The open project ----
    virtual TElemBuilding* ProjectBuilding() const = 0;
    virtual const QString& ProjectFileName() const = 0;
    virtual int SIAVariant() const = 0;

    // ---- Licence ----
    virtual const QString& OwnerName() const = 0;
    virtual const QString& CertificationText() const = 0;

    // ---- Report options ----
    virtual bool ReportE1() const = 0;
    virtual bool ReportItalyAnnexE() const = 0;
    virtual bool ReportTicino() const = 0;
    virtual bool ReportAnnexG() const = 0;
    virtual bool ReportInKWh() const = 0;

    // ---- Texts of the report headers (language -1: the current one) ----
    virtual QString SoftwareLine(int language = -1) const = 0;
    virtual QString OwnerLine(int language = -1) const = 0;
    virtual QString FileLine(const QString& fileName, int language = -1) const = 0;
    virtual QString QhTitle() const = 0;
    // Months 1..12; any other value leaves text unchanged.
    virtual void MonthName(int month, QString& text) const = 0;
    virtual void AdjacencyLabel(int code, QString& text, double depth) const = 0;

    // ---- Tables ----
    virtual TMemTable& GlazingTable() = 0;
    virtual TMemTable& ItalianTowns() = 0;

    // ---- Balance table of the balance graphic ----
    // Fields of the balance table after its three leading fields (id, object
    // reference, caption), in table order.
    static const QStringList& BalanceValueFields();
    // Appends a row: Null, the object's serial number (and the object as the
    // row's object), the caption, then the 25 values in field order.
    virtual void AppendBalanceRow(TMemTable& table, TElement* object, const QString& caption,
                                  const double (&values)[25]) const = 0;
    // Appends the "Total" row: the values weighted by the reference area WSR.
    // Nothing when the rows hold no reference area.
    virtual void AddBalanceTotalRow(TMemTable& table, double totalSolar) const = 0;
};
