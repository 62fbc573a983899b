/*
 * Sets up the world the fuzz targets share, all inside one temporary directory per process. That
 * directory holds a scratch program folder with the sample CLM, GLZ and MCT libraries copied from
 * the source tree and a dictionary made of its header line alone. It also holds the user data,
 * documents and settings paths, and a work folder that targets empty before each input. DataModule
 * builds its data module only after ProgramFolder and RegisterProgram have run, so the libraries
 * load from the scratch folder. Fail prints where a check broke and aborts.
 */
#include "FuzzSupport.h"
#include "TestHome.h"

#include "shell/uRegisterElements.h"
#include "shell/uShellPort.h"
#include "shell/uShellSettings.h"
#include "shell/udmHelvora.h"
#include "uMemTable.h"
#include "uProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifndef HELVORA_SOURCE_DIR
#error "HELVORA_SOURCE_DIR names the source tree"
#endif

namespace fuzz {

namespace {

// Every question answered "no", every message swallowed.
class TSilentPort : public IShellPort {
public:
    TAnswer AskYesNoCancel(const QString&, const QString&) override { return anNo; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    int BigMessage(const QString&, const QString&, const QStringList&, int, int) override
    {
        return 0;
    }
    void ShowError(const QString&) override {}
    QString AskSaveProjectFile(const QString&) override { return QString(); }
};

QTemporaryDir& Scratch()
{
    // A function-local static, so every caller gets the same root, which lives until the process
    // exits.
    static QTemporaryDir dir;
    return dir;
}

void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Only plain files are copied; subfolders of a library folder are skipped.
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), to + u'/' + it.fileName());
    }
}

} // namespace

QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString ProgramFolder()
{
    // The lambda runs once per process. The path settings are set only after the libraries are
    // copied, so nothing reads the folder half-filled.
    static const QString folder = [] {
        const QString path = Scratch().filePath(QStringLiteral("program"));
        const QString source = QStringLiteral(HELVORA_SOURCE_DIR "/data/");
        for (const char* sub : {"CLM", "GLZ", "MCT"})
            CopyFolder(source + QLatin1String(sub), path + u'/' + QLatin1String(sub));
        QFile dico(path + QStringLiteral("/dico.kbm"));
        // If the file cannot be opened, no dictionary is written and no error is raised. The
        // single line gives field definitions and no rows.
        if (dico.open(QIODevice::WriteOnly))
            dico.write("ident:String:50:required,maj:DateTime,CreateInfo:Memo,isRTF:Boolean,"
                       "txt0:Memo,txt1:Memo,txt2:Memo,txt3:Memo\r\n");
        SetProgramDir(path);
        SetUserDataDir(Scratch().filePath(QStringLiteral("user")));
        SetUserDocumentsDir(Scratch().filePath(QStringLiteral("documents")));
        SetSettingsFile(Scratch().filePath(QStringLiteral("settings.ini")));
        return path;
    }();
    return folder;
}

QString WorkFolder()
{
    const QString path = Scratch().filePath(QStringLiteral("work"));
    // Removing and recreating gives each call an empty folder; WorkFile paths point into it.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QString WorkFile(const QString& name)
{
    return Scratch().filePath(QStringLiteral("work/") + name);
}

QString WriteWorkFile(const QString& name, const QByteArray& bytes)
{
    const QString path = WorkFile(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Short-circuit: when open fails, nothing is written, and a short write fails as well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail(__FILE__, __LINE__, "the work file is written", path);
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RegisterProgram()
{
    // The static initializer makes a second call a no-op.
    static const bool done = [] {
        RegisterElementClasses();
        return true;
    }();
    (void)done;
}

TdmHelvora& DataModule()
{
    static TSilentPort port;
    static std::unique_ptr<TdmHelvora> dm = [] {
        ProgramFolder();
        RegisterProgram();
        auto module = std::make_unique<TdmHelvora>();
        module->SetPort(&port);
        module->SetHeaderProgramName(QStringLiteral("helvora"));
        module->LoadLibraries();
        return module;
    }();
    // Runs on every call, the first included, so each input starts with no project open.
    dm->CloseProject(false);
    return *dm;
}

QByteArray WithoutTimestamp(const QByteArray& bytes)
{
    QByteArray out;
    // Each kept piece gets a '\n' appended, so "a\nb" becomes "a\nb\n". Both sides of a comparison
    // go through this, so they still match.
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.startsWith("WRITEN_DATE"))
            out += line + '\n';
    return out;
}

QByteArray CheckStreamRoundTrip(const TMemTable& table)
{
    const QByteArray written = table.toStream();
    // A table of the same name reads the written bytes back. The row count and the rewritten bytes
    // must both match.
    TMemTable again(table.name());
    try {
        again.fromStream(written, QStringLiteral("written.kbm"));
    } catch (const EHelvora& e) {
        Fail(__FILE__, __LINE__, "a written stream reads back", e.message());
    }
    FUZZ_CHECK(again.rowCount() == table.rowCount(), QString::number(again.rowCount()));
    FUZZ_CHECK(again.toStream() == written, QString::fromLatin1(written.left(400)));
    return written;
}

void Fail(const char* file, int line, const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n%s\n", file, line, what,
                 detail.toLocal8Bit().constData());
    std::fflush(stderr);
    // Aborting makes libFuzzer report a crash and keep the input that caused it.
    std::abort();
}

} // namespace fuzz

// Called once by libFuzzer (and by the replay program) before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The user's home and data folders are the run's own temporary ones.
    testsupport::UseTemporaryHome();
    // QCoreApplication keeps references to argc and argv, so the copies are static to outlive it.
    static int count = argc ? *argc : 0;
    static char** values = argv ? *argv : nullptr;
    // An application is created only when none exists yet.
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(count, values);
    (void)app;
    fuzz::ProgramFolder();
    return 0;
}
