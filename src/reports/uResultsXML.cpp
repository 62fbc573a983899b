/*
 * Writes calculation result tables to an XML file in the project's "calc" work folder.
 * ResultsXMLDocument wraps the tables in one root element. WriteTableXML gives each table a "ta"
 * element with its shortened name and row count, a "cols" line of name[type;size] entries and one
 * comma-joined "row" per record, each cell from ResultsValueText. WriteResultsXML requires a
 * project base name, creates the folder, writes the bytes atomically and returns the path,
 * throwing EFileError on any failure.
 */
#include "uResultsXML.h"

#include "model/uFileErrors.h"

#include "reports/uReportHelpers.h"
#include "uCodepage.h"
#include "uHelpers.h"
#include "uErrors.h"
#include "uMemTable.h"
#include "uProgramDir.h"

#include <QDir>

#include <cerrno>
#include <QFileInfo>
#include <QDateTime>
#include <QStringList>
#include <QXmlStreamWriter>

namespace {

// Compares the lower-cased name, so any capitalisation matches; the values of these three fields
// are replaced by a fixed text.
bool IsVersionDependent(const QString& fieldName)
{
    const QString name = fieldName.toLower();
    return name == QLatin1String("applicationnameversion")
        || name == QLatin1String("applicationowner") || name == QLatin1String("projectfilename");
}

// A text cell: quoted (quotes doubled) when it holds the separator, a quote
// or a line break, so that every row splits into its columns.
QString TextCell(const QString& text)
{
    // Example: a,b becomes "a,b", and say "x" becomes "say ""x""".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

// Only one prefix is removed, "kbm" tested before "ta", both ignoring case: "KBMHeat" gives
// "Heat", "taZone" gives "Zone".
QString ResultsTableName(const QString& tableName)
{
    if (tableName.startsWith(QLatin1String("kbm"), Qt::CaseInsensitive))
        return tableName.mid(3);
    if (tableName.startsWith(QLatin1String("ta"), Qt::CaseInsensitive))
        return tableName.mid(2);
    return tableName;
}

// The version and binary checks come before the null check, so those fields print their fixed text
// even when null; a null in any other field gives an empty cell. Floats keep 15 significant digits
// (0.1 gives "0.1"), and only text-typed values pass through TextCell.
QString ResultsValueText(const TMemTable& table, int row, int field)
{
    const TFieldDef& def = table.fieldDef(field);
    if (IsVersionDependent(def.name))
        return QStringLiteral("suppressed version dependant text");
    if (def.isBinary())
        return QStringLiteral("suppressed binary");
    if (table.isNull(row, field))
        return QString();
    switch (def.type) {
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QString::number(table.asInt(row, field));
    case TFieldType::Float:
        return QString::number(table.asFloat(row, field), 'g', 15);
    case TFieldType::Boolean:
        return table.asBool(row, field) ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::DateTime:
        return table.asDateTime(row, field).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    QString text = table.asText(row, field);
    // The forms complete the unit of the information sheet ("[MJ/m" +
    // "²]"); the file names it whole, as they print it.
    if (def.name == QLatin1String("MJkWh") && text.endsWith(QLatin1String("/m")))
        text += QStringLiteral(u"²]");
    return TextCell(text);
}

// Row ids count from 1; the "cols" count is the field count, while the row count stands on "ta".
void WriteTableXML(QXmlStreamWriter& writer, const TMemTable& table)
{
    writer.writeStartElement(QStringLiteral("ta"));
    writer.writeAttribute(QStringLiteral("name"), ResultsTableName(table.name()));
    writer.writeAttribute(QStringLiteral("count"), QString::number(table.rowCount()));

    QStringList columns;
    for (const TFieldDef& def : table.fields())
        columns << def.name + u'[' + def.typeName() + u';' + QString::number(def.dataSize()) + u']';
    writer.writeStartElement(QStringLiteral("cols"));
    writer.writeAttribute(QStringLiteral("count"), QString::number(table.fieldCount()));
    writer.writeCharacters(columns.join(u','));
    writer.writeEndElement();

    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList values;
        for (int field = 0; field < table.fieldCount(); ++field)
            values << ResultsValueText(table, row, field);
        writer.writeStartElement(QStringLiteral("row"));
        writer.writeAttribute(QStringLiteral("id"), QString::number(row + 1));
        writer.writeCharacters(values.join(u','));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Tables are written in the order of the list; QXmlStreamWriter writes UTF-8 into the byte array.
QByteArray ResultsXMLDocument(const QList<const TMemTable*>& tables)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("HelvoraCalculus"));
    writer.writeAttribute(QStringLiteral("ver"), QStringLiteral("1"));
    for (const TMemTable* table : tables)
        WriteTableXML(writer, *table);
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

QString ResultsXMLFolder(const QString& projectFileName)
{
    return ProjectWorkFolder(projectFileName, QStringLiteral("calc"));
}

QString ResultsXMLFileName(const QString& projectFileName, const QString& suffix)
{
    // A name the file system takes: no control character, shortened to fit.
    const QString base = SafeFileName(QFileInfo(projectFileName).completeBaseName());
    return QDir(ResultsXMLFolder(projectFileName))
        .filePath(reporthelpers::FileNameToFit(base, u'.' + suffix + QStringLiteral(".xml")));
}

QString WriteResultsXML(const QString& projectFileName, const QString& suffix,
                        const QList<const TMemTable*>& tables)
{
    // Checked before a file name is built, since an empty base name would leave a name of only the
    // suffix and ".xml".
    if (QFileInfo(projectFileName).completeBaseName().isEmpty())
        throw EFileError(reporthelpers::Tr("ResultsNeedFileName",
                                           u"Le projet n'a pas de nom de fichier\u00a0: ses résultats ne peuvent "
                                           u"pas être enregistrés."));
    const QString fileName = ResultsXMLFileName(projectFileName, suffix);
    const QString folder = QFileInfo(fileName).absolutePath();
    // errno is cleared so that FolderFailureMessage reports the error of this mkpath and not an
    // earlier one.
    errno = 0;
    if (!QDir().mkpath(folder))
        throw EFileError(FolderFailureMessage(folder, errno));
    QString error;
    // WriteFileAtomic fills error on failure, and that text becomes the exception's message.
    if (!WriteFileAtomic(fileName, ResultsXMLDocument(tables), &error))
        throw EFileError(error);
    return fileName;
}
