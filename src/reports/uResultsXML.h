#pragma once
// The results file of a batch calculation: every report table of the run in
// one XML document, so that runs of two program versions can be compared
// file against file. Texts that change with the version (program name and
// version, owner, project file name) and pictures are replaced by fixed texts.
//
// Document:
//   <HelvoraCalculus ver="1">
//     <ta name="ZoneArea" count="rows">
//       <cols count="columns">idHeatedZone[Integer;4],ZoneName[String;21],...</cols>
//       <row id="1">value,value,...</row>          (one per row, id from 1)
//     </ta>
//     ...
//   </HelvoraCalculus>
// A value: empty for no value; numbers with "." as decimal separator and no
// grouping whatever the user's locale (the shortest of 15 significant
// digits); booleans "True"/"False"; dates yyyy-MM-dd HH:mm:ss; texts as they
// stand, or between double quotes (inner quotes doubled) when they hold ",",
// a double quote or a line break. Values are joined with ",". The unit of
// the information sheet's column MJkWh, which the forms complete, is written
// whole ("[MJ/m²]", "[kWh/m²]").
#include <QList>
#include <QString>

class QXmlStreamWriter;
class TMemTable;

// The table's name in the document: its name without the leading "kbm"
// (letter case ignored), or without a leading "ta".
QString ResultsTableName(const QString& tableName);

// The display text of one value of the table.
QString ResultsValueText(const TMemTable& table, int row, int field);

// Appends one "ta" element for the table.
void WriteTableXML(QXmlStreamWriter& writer, const TMemTable& table);

// The document of the tables, in their order.
QByteArray ResultsXMLDocument(const QList<const TMemTable*>& tables);

// The folder of a project's results files: "calc" beside the project file,
// or in the user's data folder when the name has no folder.
QString ResultsXMLFolder(const QString& projectFileName);

// The results file of a project for a calculation-type key: in its results
// folder, the project file's name without folder and extension + "." + key +
// ".xml".
QString ResultsXMLFileName(const QString& projectFileName, const QString& suffix);

// Writes the document into the results file (both folders created when
// missing, an existing file replaced whole); returns the file's path. Raises
// EFileError when the project has no file name or the folder or the file
// cannot be written.
QString WriteResultsXML(const QString& projectFileName, const QString& suffix,
                        const QList<const TMemTable*>& tables);
