// Project files ".bld", opened and merged into an open project. A project that
// opens saves a file that opens again and saves the same file; a merge that
// succeeds leaves a project that saves and opens again.
#include "FuzzSupport.h"

#include "shell/udmHelvora.h"
#include "uElemBuilding.h"

namespace {

// Saves the open project and returns the file's bytes without its time stamp.
QByteArray Save(TdmHelvora& dm, const QString& name)
{
    const QString path = fuzz::WorkFile(name);
    try {
        dm.SaveProject(path);
    } catch (const EHelvora& e) {
        fuzz::Fail(__FILE__, __LINE__, "the opened project saves", e.message());
    }
    return fuzz::WithoutTimestamp(fuzz::ReadFile(path));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();
    TdmHelvora& dm = fuzz::DataModule();
    const QString path = fuzz::WriteWorkFile(QStringLiteral("fuzz.bld"), fuzz::Bytes(data, size));

    bool opened = false;
    try {
        dm.OpenProject(path, 0);
        opened = dm.Building() != nullptr;
    } catch (const EHelvora&) {
    }
    if (opened) {
        // Saved twice under the same name: the file names its own path.
        const QByteArray first = Save(dm, QStringLiteral("saved.bld"));
        try {
            dm.OpenProject(fuzz::WorkFile(QStringLiteral("saved.bld")), 0);
        } catch (const EHelvora& e) {
            fuzz::Fail(__FILE__, __LINE__, "a saved project opens again", e.message());
        }
        FUZZ_CHECK(dm.Building(), QStringLiteral("no building after reopening"));
        const QByteArray second = Save(dm, QStringLiteral("saved.bld"));
        FUZZ_CHECK(second == first, QString::fromLatin1(first.left(2000)) + QStringLiteral("\n--\n")
                                        + QString::fromLatin1(second.left(2000)));
    }

    // The same file merged into a new project: all of it or nothing.
    dm.CloseProject(false);
    dm.NewProject();
    const QByteArray before = Save(dm, QStringLiteral("before.bld"));
    bool merged = false;
    try {
        dm.ImportZones(path);
        merged = true;
    } catch (const EHelvora&) {
        FUZZ_CHECK(dm.Building() && Save(dm, QStringLiteral("before.bld")) == before,
                   QStringLiteral("a failed merge changed the open project"));
    }
    if (merged && dm.Building()) {
        Save(dm, QStringLiteral("merged.bld"));
        try {
            dm.OpenProject(fuzz::WorkFile(QStringLiteral("merged.bld")), 0);
        } catch (const EHelvora& e) {
            fuzz::Fail(__FILE__, __LINE__, "a merged project opens again", e.message());
        }
    }
    dm.CloseProject(false);
    return 0;
}
