// Project files ".bld", opened and merged into an open project. A project that
// opens saves a file that opens again with the same marks of values to
// confirm (each the kind it was) and saves the same file; a merge that
// succeeds leaves a project that saves and opens again.
#include "FuzzSupport.h"

#include "shell/udmHelvora.h"
#include "uElemBuilding.h"
#include "uModels.h"

namespace {

// The kinds of the marks of an element, its children and its trash, in the
// order the file holds them, one line per element that has marks.
void CollectMarkKinds(const TElement& e, QStringList& lines)
{
    QStringList kinds;
    for (const QStringList& check : e.ImportChecks())
        kinds << check.value(0);
    if (!kinds.isEmpty())
        lines << e.Name() + QStringLiteral(": ") + kinds.join(u',');
    for (const TElement* c : e.Children())
        CollectMarkKinds(*c, lines);
    for (const TElement* c : e.TrashList())
        CollectMarkKinds(*c, lines);
}

// The kinds of the marks of the open project: its models', then its tree's.
QStringList MarkKinds(TdmHelvora& dm)
{
    QStringList lines;
    for (int i = 0; i < dm.Models().Count(); ++i)
        if (const TElement* model = dm.Models().Entry(i)->Model())
            CollectMarkKinds(*model, lines);
    if (dm.Building())
        CollectMarkKinds(*dm.Building(), lines);
    return lines;
}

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
        const QStringList marks = MarkKinds(dm);
        // Saved twice under the same name: the file names its own path.
        const QByteArray first = Save(dm, QStringLiteral("saved.bld"));
        try {
            dm.OpenProject(fuzz::WorkFile(QStringLiteral("saved.bld")), 0);
        } catch (const EHelvora& e) {
            fuzz::Fail(__FILE__, __LINE__, "a saved project opens again", e.message());
        }
        FUZZ_CHECK(dm.Building(), QStringLiteral("no building after reopening"));
        const QStringList reopened = MarkKinds(dm);
        FUZZ_CHECK(reopened == marks, marks.join(u'\n') + QStringLiteral("\n--\n") + reopened.join(u'\n'));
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
