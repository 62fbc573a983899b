#pragma once
// The spreadsheet program (LibreOffice Calc) driven through its UNO API.
//
// A small Python bridge, run as a child process (QProcess, arguments as a
// list), starts Calc with a UNO pipe, connects to it and carries out one
// request per line of its input, answering one JSON line each. Every request
// has a time limit; when it runs out, the bridge and Calc are killed.
//
// The application runs headless with a user profile of its own in a
// temporary folder and is always ended (Quit, or the destructor, also after
// an error): the bridge and Calc run in a process group of their own, which
// is killed at the end, so no Calc process outlives the application object.
// Showing a workbook to the user is a separate, visible Calc in the user's
// own profile (ShowToUser), which the program leaves open.
//
// Rows and columns count from 1, as on the sheet ("B29" is row 29, column 2).
#include "model/uErrors.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QJsonArray>

#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;
class TCalcApplication;

// Calc cannot be found or does not start. The message is the one for the user.
class ECalcNotStarted : public EHelvora { using EHelvora::EHelvora; };
// A request Calc refused or did not answer in time (a missing file, a missing
// sheet, a workbook that cannot be written).
class ECalcError : public EHelvora { using EHelvora::EHelvora; };

// One sheet of an open workbook.
class TCalcSheet {
public:
    TCalcSheet(TCalcApplication* app, int book, const QString& name)
        : m_app(app), m_book(book), m_name(name) {}
    const QString& Name() const { return m_name; }
    // The cell's value: an invalid QVariant for an empty cell, a double for a
    // number (a formula's result included), a QString for a text (a formula
    // error gives its error text).
    QVariant Value(int row, int column) const;
    // A number (int or double), a text (stored as text, never parsed as a
    // formula) or an invalid QVariant (empties the cell).
    void SetValue(int row, int column, const QVariant& value) const;
    void SetFormula(int row, int column, const QString& formula) const;

private:
    TCalcApplication* m_app;
    int m_book;
    QString m_name;
};

// An open workbook.
class TCalcWorkbook {
public:
    TCalcWorkbook(TCalcApplication* app, int book, const QString& file = QString())
        : m_app(app), m_book(book), m_file(file) {}
    QStringList SheetNames() const;
    // ECalcError when the workbook has no sheet of that name: a message in
    // the user's language that names the workbook's file and the sheet.
    TCalcSheet Sheet(const QString& name) const;
    TCalcSheet AddSheet(const QString& name);
    void RemoveSheet(const QString& name);
    void Save();
    // Writes the workbook to file (its format from the extension: .xls, .xlt,
    // .xlsx, .ods) and goes on with that file, like "save as".
    void SaveAs(const QString& file);
    // Closes without saving.
    void Close();

private:
    TCalcApplication* m_app;
    int m_book;
    QString m_file;   // the file it was opened from (empty for a new one)
};

class TCalcApplication {
public:
    TCalcApplication();
    ~TCalcApplication();   // Quit
    TCalcApplication(const TCalcApplication&) = delete;
    TCalcApplication& operator=(const TCalcApplication&) = delete;

    // Whether Calc and the UNO bridge can be found on this system.
    static bool Installed();
    // The Calc program on the path ("soffice"); empty when there is none.
    static QString Executable();
    // The message for the user when Calc does not start.
    static QString NotStartedMessage();

    // Opens the file in a visible Calc of the user's own, left open for the
    // user; asTemplate opens it as a new, untitled workbook made from the
    // file. ECalcNotStarted when Calc cannot be started.
    static void ShowToUser(const QString& file, bool asTemplate);
    // Replaces ShowToUser (tests); nullptr goes back to Calc.
    static void SetViewer(std::function<void(const QString& file, bool asTemplate)> viewer);
    // Time limit of the start and of each request, in milliseconds.
    void SetTimeLimit(int ms) { m_timeLimit = ms; }
    int TimeLimit() const { return m_timeLimit; }

    // Starts Calc; ECalcNotStarted (with the message for the user) when it
    // cannot be found, does not start or does not answer in time.
    void Start();
    bool Running() const;

    // ECalcError when the file is missing or is not a workbook.
    TCalcWorkbook Open(const QString& file);
    TCalcWorkbook New();

    // Ends Calc and the bridge; every process of the application is gone
    // afterwards. Safe to call more than once.
    void Quit();
    // The process group of the bridge and Calc (0 before Start; kept after
    // the end).
    qint64 ProcessGroup() const { return m_group; }

    // One request to the bridge; the answer (ok true) or ECalcError.
    QJsonObject Request(QJsonObject request);

private:
    void Kill();
    QJsonObject ReadAnswer();

    int m_timeLimit = 180000;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_profile;
    qint64 m_group = 0;
    bool m_groupLive = false;
    QByteArray m_buffer;
};
