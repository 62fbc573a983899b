// The Calc automation layer: a Python UNO bridge in a child process, one JSON
// request and one JSON answer per line.
#include "uCalcAutomation.h"

#include "model/uCoreServices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Arguments: Calc program, profile folder, pipe name, time limit [s]. The
// first answer line tells whether Calc answered.
const char* const kBridge = R"PY(
import json, os, subprocess, sys, time
def reply(**kw):
    sys.stdout.write(json.dumps(kw) + "\n")
    sys.stdout.flush()
try:
    import uno
    from com.sun.star.beans import PropertyValue
except Exception as e:
    reply(ok=False, error="no UNO bridge for Python: %s" % e)
    sys.exit(3)

soffice, profile, pipe, limit = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])

def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p

connect = "pipe,name=%s;urp;StarOffice.ComponentContext" % pipe
args = [soffice, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
        "--nolockcheck", "--accept=" + connect,
        "-env:UserInstallation=" + uno.systemPathToFileUrl(profile)]
# No document locks in this profile: without a user to ask, a lock file left
# by another Calc would make every open fail.
os.makedirs(os.path.join(profile, "user"), exist_ok=True)
with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
            '<item oor:path="/org.openoffice.Office.Common/Misc">'
            '<prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>\n'
            '</oor:items>\n')
office = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)

local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
deadline = time.monotonic() + limit
ctx = None
while ctx is None:
    try:
        ctx = resolver.resolve("uno:" + connect)
    except Exception as e:
        if time.monotonic() > deadline or office.poll() is not None:
            reply(ok=False, error="Calc did not answer: %s" % e)
            sys.exit(4)
        time.sleep(0.2)
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
books = {}
counter = [0]
FILTERS = {".xls": "MS Excel 97", ".xlt": "MS Excel 97 Vorlage/Template",
           ".xlsx": "Calc MS Excel 2007 XML", ".ods": "calc8", ".ots": "calc8_template"}

def add(doc):
    counter[0] += 1
    books[counter[0]] = doc
    return counter[0]

def book(req):
    doc = books.get(req.get("book"))
    if doc is None:
        raise RuntimeError("no such workbook")
    return doc

def sheet(req):
    sheets = book(req).getSheets()
    name = req["sheet"]
    if not sheets.hasByName(name):
        raise RuntimeError("no sheet \"%s\"" % name)
    return sheets.getByName(name)

def cell(req):
    row, col = int(req["row"]), int(req["col"])
    if row < 1 or col < 1:
        raise RuntimeError("no cell at row %d, column %d" % (row, col))
    return sheet(req).getCellByPosition(col - 1, row - 1)

def end_office():
    for doc in list(books.values()):
        try:
            doc.close(True)
        except Exception:
            pass
    books.clear()
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        office.kill()

def handle(req):
    op = req.get("op")
    if op == "open":
        path = req["path"]
        if not os.path.isfile(path):
            raise RuntimeError("file not found")
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0,
                                           (prop("Hidden", True),))
        if doc is None or not doc.supportsService("com.sun.star.sheet.SpreadsheetDocument"):
            if doc is not None:
                doc.close(True)
            raise RuntimeError("not a workbook")
        return {"book": add(doc)}
    if op == "new":
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                           (prop("Hidden", True),))
        return {"book": add(doc)}
    if op == "sheets":
        return {"names": list(book(req).getSheets().getElementNames())}
    if op == "sheet":
        sheet(req)
        return {}
    if op == "addsheet":
        sheets = book(req).getSheets()
        sheets.insertNewByName(req["sheet"], sheets.getCount())
        return {}
    if op == "removesheet":
        book(req).getSheets().removeByName(req["sheet"])
        return {}
    if op == "set":
        c = cell(req)
        kind, value = req["kind"], req.get("value")
        if kind == "number":
            c.setValue(float(value))
        elif kind == "text":
            c.setString(value)
        elif kind == "formula":
            c.setFormula(value)
        else:
            c.setString("")
        return {}
    if op == "get":
        c = cell(req)
        t = c.getType().value
        if t == "EMPTY":
            return {"kind": "empty"}
        if t == "FORMULA":
            if c.getError() != 0:
                return {"kind": "text", "text": c.getString()}
            if c.getPropertyValue("FormulaResultType2") == 2:
                return {"kind": "text", "text": c.getString()}
            return {"kind": "number", "number": c.getValue()}
        if t == "TEXT":
            return {"kind": "text", "text": c.getString()}
        return {"kind": "number", "number": c.getValue()}
    if op == "save":
        book(req).store()
        return {}
    if op == "saveas":
        path = req["path"]
        props = [prop("Overwrite", True)]
        ext = os.path.splitext(path)[1].lower()
        if ext in FILTERS:
            props.append(prop("FilterName", FILTERS[ext]))
        book(req).storeAsURL(uno.systemPathToFileUrl(path), tuple(props))
        return {}
    if op == "close":
        doc = books.pop(req.get("book"), None)
        if doc is not None:
            doc.close(True)
        return {}
    raise RuntimeError("unknown request %s" % op)

reply(ok=True)
for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    try:
        req = json.loads(line)
    except ValueError:
        reply(ok=False, error="bad request")
        continue
    op = req.get("op")
    if op == "quit":
        end_office()
        reply(ok=True)
        sys.exit(0)
    try:
        out = handle(req)
        out["ok"] = True
        reply(**out)
    except Exception as e:
        reply(ok=False, error=str(e) or type(e).__name__)
end_office()
)PY";

// The dictionary text of key while Core() serves one; otherwise the French text.
QString Tr(const char* key, const QString& french)
{
    TCoreServices* core = Core();
    return core ? core->Translate(QLatin1String(key), french) : french;
}

// The Python that Calc's UNO bridge belongs to: the system's, else the one on
// the path.
QString PythonExecutable()
{
    // An empty result means no Python was found; Installed and Start treat it as missing.
    const QString system = QStringLiteral("/usr/bin/python3");
    if (QFileInfo(system).isExecutable())
        return system;
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

std::function<void(const QString&, bool)>& Viewer()
{
    // A function-local static: one viewer for the whole program, shared by every TCalcApplication,
    // and empty until SetViewer is called.
    static std::function<void(const QString&, bool)> viewer;
    return viewer;
}

} // namespace

// ---- Sheet ------------------------------------------------------------------------------------

QVariant TCalcSheet::Value(int row, int column) const
{
    // Rows and columns are counted from 1; the bridge refuses 0 or less with an error. An empty
    // cell gives an invalid QVariant.
    const QJsonObject answer = m_app->Request({{"op", "get"}, {"book", m_book}, {"sheet", m_name},
                                               {"row", row}, {"col", column}});
    const QString kind = answer.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("number"))
        return answer.value(QLatin1String("number")).toDouble();
    if (kind == QLatin1String("text"))
        return answer.value(QLatin1String("text")).toString();
    return {};
}

void TCalcSheet::SetValue(int row, int column, const QVariant& value) const
{
    QJsonObject request{{"op", "set"}, {"book", m_book}, {"sheet", m_name}, {"row", row},
                        {"col", column}};
    // Integer and double types are sent as numbers and an invalid QVariant clears the cell; any
    // other type, bool included, is sent as its string form, e.g. true becomes the text "true".
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        request.insert(QLatin1String("kind"), QLatin1String("number"));
        request.insert(QLatin1String("value"), value.toDouble());
        break;
    case QMetaType::UnknownType:
        request.insert(QLatin1String("kind"), QLatin1String("empty"));
        break;
    default:
        request.insert(QLatin1String("kind"), QLatin1String("text"));
        request.insert(QLatin1String("value"), value.toString());
        break;
    }
    m_app->Request(request);
}

void TCalcSheet::SetFormula(int row, int column, const QString& formula) const
{
    // The formula is passed to Calc as it is, in Calc's own formula syntax.
    m_app->Request({{"op", "set"}, {"book", m_book}, {"sheet", m_name}, {"row", row},
                    {"col", column}, {"kind", "formula"}, {"value", formula}});
}

// ---- Workbook ---------------------------------------------------------------------------------

QStringList TCalcWorkbook::SheetNames() const
{
    QStringList names;
    // An answer without "names" gives an empty list.
    for (const auto& name : m_app->Request({{"op", "sheets"}, {"book", m_book}})
                                .value(QLatin1String("names"))
                                .toArray())
        names << name.toString();
    return names;
}

TCalcSheet TCalcWorkbook::Sheet(const QString& name) const
{
    // A file that Calc opens but that is not the expected workbook (a text
    // file, another workbook) lacks the sheet: said in the user's words, not
    // in the spreadsheet's.
    if (!SheetNames().contains(name))
        throw ECalcError(Tr("CalcNoSheet", QStringLiteral("Le classeur «\u00a0%1\u00a0» n'a pas de feuille «\u00a0%2\u00a0»\u00a0: ce n'est pas "
                                                          "le classeur attendu."))
                             .arg(QDir::toNativeSeparators(m_file), name));
    // The bridge checks the sheet too; the returned sheet holds only the book number and the name,
    // not a handle.
    m_app->Request({{"op", "sheet"}, {"book", m_book}, {"sheet", name}});
    return {m_app, m_book, name};
}

TCalcSheet TCalcWorkbook::AddSheet(const QString& name)
{
    // The bridge inserts the new sheet after the last one.
    m_app->Request({{"op", "addsheet"}, {"book", m_book}, {"sheet", name}});
    return {m_app, m_book, name};
}

void TCalcWorkbook::RemoveSheet(const QString& name)
{
    m_app->Request({{"op", "removesheet"}, {"book", m_book}, {"sheet", name}});
}

void TCalcWorkbook::Save() { m_app->Request({{"op", "save"}, {"book", m_book}}); }

void TCalcWorkbook::SaveAs(const QString& file)
{
    // The absolute path is sent because the bridge turns it into a file URL; m_file changes only
    // after the request has succeeded, since Request throws on failure.
    m_app->Request({{"op", "saveas"}, {"book", m_book}, {"path", QFileInfo(file).absoluteFilePath()}});
    m_file = QFileInfo(file).absoluteFilePath();
}

// The bridge forgets the book number; closing a number it does not know is still answered as ok.
void TCalcWorkbook::Close() { m_app->Request({{"op", "close"}, {"book", m_book}}); }

// ---- Application ------------------------------------------------------------------------------

TCalcApplication::TCalcApplication() = default;

TCalcApplication::~TCalcApplication()
{
    // Ending the bridge ends Calc, so workbooks and sheets that point to this application must not
    // be used afterwards.
    Quit();
}

void TCalcApplication::SetViewer(std::function<void(const QString& file, bool asTemplate)> viewer)
{
    Viewer() = std::move(viewer);
}

void TCalcApplication::ShowToUser(const QString& file, bool asTemplate)
{
    // A viewer set by SetViewer takes over the whole task; otherwise Calc is started detached.
    if (Viewer()) {
        Viewer()(file, asTemplate);
        return;
    }
    const QString program = Executable();
    QStringList arguments{QStringLiteral("--nologo")};
    // -n opens the file as a template, so the user gets a new document based on it instead of the
    // file itself.
    if (asTemplate)
        arguments << QStringLiteral("-n");
    arguments << QFileInfo(file).absoluteFilePath();
    // A missing program and a failed start both throw the same ECalcNotStarted.
    if (program.isEmpty() || !QProcess::startDetached(program, arguments))
        throw ECalcNotStarted(NotStartedMessage());
}

QString TCalcApplication::Executable()
{
    // soffice is preferred; the second name is the fallback.
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return program;
}

QString TCalcApplication::NotStartedMessage()
{
    return Tr("MinergieExcel", QStringLiteral("Pas possible de démarrer Excel."));
}

bool TCalcApplication::Installed()
{
    // Start needs both the office program and Python; the UNO module for Python is only checked
    // once the bridge runs.
    return !Executable().isEmpty() && !PythonExecutable().isEmpty();
}

bool TCalcApplication::Running() const
{
    // No process, or one that has ended, counts as not running.
    return m_process && m_process->state() != QProcess::NotRunning;
}

void TCalcApplication::Start()
{
    if (Running())
        return;
    const QString program = Executable();
    const QString python = PythonExecutable();
    if (program.isEmpty() || python.isEmpty())
        throw ECalcNotStarted(NotStartedMessage());
    // Each start gets a fresh temporary profile, removed when m_profile is reset, so this Calc is
    // kept apart from one the user has open.
    m_profile = std::make_unique<QTemporaryDir>();
    if (!m_profile->isValid())
        throw ECalcNotStarted(NotStartedMessage());
    const QString profile = m_profile->path();
    // The pipe name ends in the program's process id and a random 32-bit number as 8 hex digits,
    // e.g. "-4321-00ab12cd", so that two runs do not share a pipe.
    const QString pipe = QStringLiteral("helvora-%1-%2")
                             .arg(QString::number(QCoreApplication::applicationPid()),
                                  QString::number(QRandomGenerator::global()->generate(), 16)
                                      .rightJustified(8, QLatin1Char('0')));
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(python);
    // The bridge runs from the string with -c; the time limit goes over in seconds, e.g. an
    // m_timeLimit of 30000 gives "30".
    m_process->setArguments({QStringLiteral("-c"), QString::fromUtf8(kBridge), program,
                             profile, pipe, QString::number(m_timeLimit / 1000.0)});
    // The bridge's error output is discarded; its errors come back in the JSON answers.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own: Calc and its helpers end with it.
    m_process->setChildProcessModifier([] { ::setsid(); });
    // Bytes left from an earlier bridge must not be read as answers of this one.
    m_buffer.clear();
    m_process->start();
    // On a failed start, the process and profile are dropped so that Running stays false and a
    // later Start begins anew.
    if (!m_process->waitForStarted(m_timeLimit)) {
        m_process.reset();
        m_profile.reset();
        throw ECalcNotStarted(NotStartedMessage());
    }
    // setsid made the bridge the leader of its own group, so its pid is the group id that Kill
    // signals.
    m_group = m_process->processId();
    m_groupLive = true;
    try {
        // The first line tells whether UNO loaded and Calc answered; on failure, the group started
        // so far is ended before the error is reported as not started.
        ReadAnswer();
    } catch (const ECalcError&) {
        Kill();
        throw ECalcNotStarted(NotStartedMessage());
    }
}

QJsonObject TCalcApplication::ReadAnswer()
{
    // One deadline covers the whole answer, however many reads it takes.
    QDeadlineTimer deadline(m_timeLimit);
    int end;
    // Lines may arrive in pieces or several at once; only the first full line is taken, and the
    // rest stays in m_buffer for the next answer.
    while ((end = m_buffer.indexOf('\n')) < 0) {
        if (m_process->bytesAvailable() > 0) {
            m_buffer += m_process->readAllStandardOutput();
            continue;
        }
        // Output may still be waiting after the process has ended, so it is read once more before
        // the end counts as unexpected.
        if (m_process->state() == QProcess::NotRunning) {
            m_buffer += m_process->readAllStandardOutput();
            if (m_buffer.indexOf('\n') >= 0)
                continue;
            throw ECalcError(Tr("CalcEnded", QStringLiteral("Le tableur s'est arrêté de façon inattendue.")));
        }
        // A bridge that stays silent past the deadline is killed along with Calc, so the next
        // Request finds it not running.
        if (deadline.hasExpired()) {
            Kill();
            throw ECalcError(Tr("CalcTimeOut", QStringLiteral("Le tableur n'a pas répondu à temps.")));
        }
        // Waits at most one second at a time, so the process end and the deadline are checked at
        // least once a second.
        m_process->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    const QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    // A line that is not a JSON object gives an empty object, which lacks "ok" and so throws like
    // a failure.
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    if (!answer.value(QLatin1String("ok")).toBool())
        throw ECalcError(Tr("CalcFailed", QStringLiteral("Erreur du tableur\u00a0: %1"))
                             .arg(answer.value(QLatin1String("error")).toString()));
    return answer;
}

QJsonObject TCalcApplication::Request(QJsonObject request)
{
    if (!Running())
        throw ECalcError(Tr("CalcEnded", QStringLiteral("Le tableur s'est arrêté de façon inattendue.")));
    // The bridge reads one request per line; compact JSON holds no newline, since newlines in
    // strings are escaped.
    m_process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_process->waitForBytesWritten(m_timeLimit);
    return ReadAnswer();
}

TCalcWorkbook TCalcApplication::Open(const QString& file)
{
    const QFileInfo info(file);
    // A missing file is caught here, so the message names the file in native form instead of the
    // bridge's own error text.
    if (!info.isFile())
        throw ECalcError(Tr("CalcFileMissing", QStringLiteral("Le fichier «\u00a0%1\u00a0» est introuvable."))
                             .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    QJsonObject answer;
    try {
        answer = Request({{"op", "open"}, {"path", info.absoluteFilePath()}});
    } catch (const ECalcError&) {
        // If the bridge died or timed out, that error stands; a refusal by a running bridge
        // becomes a message that names the workbook.
        if (!Running())
            throw;
        throw ECalcError(Tr("CalcOpenFailed", QStringLiteral("Le classeur «\u00a0%1\u00a0» ne peut pas être ouvert."))
                             .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    }
    // The book number is the bridge's counter, starting at 1; the absolute path is kept for
    // messages and SaveAs.
    return {this, answer.value(QLatin1String("book")).toInt(), info.absoluteFilePath()};
}

TCalcWorkbook TCalcApplication::New()
{
    return {this, Request({{"op", "new"}}).value(QLatin1String("book")).toInt()};
}

void TCalcApplication::Quit()
{
    if (Running()) {
        try {
            // On quit, the bridge closes every book without saving and ends Calc; a failure is
            // ignored because Kill follows in any case.
            Request({{"op", "quit"}});
        } catch (const ECalcError&) {
        }
        // Waits up to 5 seconds for the bridge to exit on its own.
        m_process->waitForFinished(5000);
    }
    Kill();
}

void TCalcApplication::Kill()
{
    // The negative pid sends SIGKILL to the whole group, Calc and its helpers included.
    if (m_groupLive)
        ::kill(-pid_t(m_group), SIGKILL);
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(5000);   // the bridge, our child, is reaped
    }
    if (m_groupLive) {
        // Calc's processes are not our children: wait until they are gone.
        QDeadlineTimer deadline(3000);
        // Signal 0 only probes: it succeeds while any process of the group remains. The wait is
        // bounded at 3 seconds, in steps of 20 ms.
        while (::kill(-pid_t(m_group), 0) == 0 && !deadline.hasExpired())
            ::usleep(20000);
    }
    // After the reset, a second Kill does nothing and Start can begin again.
    m_groupLive = false;
    m_process.reset();
    // The profile is removed last, once Calc is gone and no longer writes to it.
    m_profile.reset();
}
