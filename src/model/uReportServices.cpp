/*
 * Supplies the one member of the report services interface that is not left to the implementing
 * module: the shared list of value field names of the balance table.
 */
#include "uReportServices.h"

const QStringList& IReportServices::BalanceValueFields()
{
    // Built once on first call and returned by reference for the life of the program. Its 25 names
    // match the 25 elements of the value array that AppendBalanceRow takes.
    static const QStringList fields = {
        QStringLiteral("WEC"),        QStringLiteral("WAI"),           QStringLiteral("WAS"),
        QStringLiteral("WGU"),        QStringLiteral("WPA"),           QStringLiteral("WPE"),
        QStringLiteral("WPR"),        QStringLiteral("WPT"),           QStringLiteral("WSR"),
        QStringLiteral("WPF"),        QStringLiteral("WET"),           QStringLiteral("WIS"),
        QStringLiteral("WRE"),        QStringLiteral("WAU"),           QStringLiteral("WFU"),
        QStringLiteral("WEF"),        QStringLiteral("WTE"),           QStringLiteral("WIN"),
        QStringLiteral("WTO"),        QStringLiteral("WEC2"),          QStringLiteral("PowerNeeds"),
        QStringLiteral("PowerNeedsECS"), QStringLiteral("PowerNeedsm2"), QStringLiteral("PowerNeedsECSm2"),
        QStringLiteral("WSOLAR")};
    return fields;
}
