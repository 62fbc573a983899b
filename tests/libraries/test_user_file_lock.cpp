// Two runs of the program writing the user's files at once: each write
// reads its file and writes it under the lock beside it, so that an entry
// another run stores while this one is between its reading and its writing
// is either kept or refused with its reason, never lost behind a success.
// The second run is this test program started again in a child role, from
// the point where the first has read the file and not yet written it.
#include "TestSupport.h"

#include "libraries/uGlazings.h"
#include "libraries/uMaterialFiles.h"
#include "libraries/uMaterials.h"
#include "libraries/uTableFileRecords.h"
#include "uMemTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shipped files in standard: the plain materials {S1} and {S2}.
void WriteShippedFiles(const QString& standard)
{
    ASSERT_TRUE(QDir().mkpath(standard));
    TMaterialList lib;
    for (const char* id : {"{S1}", "{S2}"}) {
        auto m = std::make_unique<TMaterial>(&lib);
        m->uqID = QLatin1String(id);
        m->names = QStringList(4, QLatin1String(id));
        m->idGroup = 2;
        m->Conductivity = 0.5;
        m->Mu_Min = m->Mu_Max = 10;
        m->SrcType = srcStandard;
        m->StandardFileEntry = true;
        lib.Add(std::move(m));
    }
    TMemTable table;
    lib.FillTable(table);
    ASSERT_TRUE(lib.SaveTableFile(table, standard + MatStandardFile, false));
    lib.SaveCompositeFile(standard + CompStandardFile, false);
}

// One run's act of the given kind over the folders: a plain material stored
// as the materials window stores it, a composite of {S1} stored as the
// composite window stores it, or a glazing stored as the glazing window
// does; the entry is named (and, but for the composite, identified) by
// name. False with the reasons in errors when the act was refused.
bool Store(const QString& kind, const QString& standard, const QString& user, const QString& name,
           QStringList& errors)
{
    if (kind == QLatin1String("glazing")) {
        TGlazingList glazings;
        glazings.SetUserFolder(user);
        TGlazing glazing(&glazings);
        glazing.uqID = name;
        glazing.SetAllNames(name);
        glazing.U = 1.1;
        glazing.Gg = 0.6;
        glazing.Type = 1;
        QString error;
        const bool stored = glazings.SaveUserGlazing(glazing, &error);
        if (!stored)
            errors.append(error);
        return stored;
    }
    TMaterialList lib;
    QStringList loaded;
    lib.LoadLibrary(standard, nullptr, loaded, nullptr, user);
    if (kind == QLatin1String("material")) {
        auto m = std::make_unique<TMaterial>(&lib);
        m->uqID = name;
        m->names = QStringList(4, name);
        m->idGroup = 2;
        m->Conductivity = 0.04;
        m->Mu_Min = m->Mu_Max = 1;
        m->SrcType = srcUser;
        lib.Add(std::move(m));
        return lib.SaveUserEntries({name}, &errors);
    }
    TMemTable layers;
    layers.addField(QStringLiteral("Thickness"), TFieldType::Float);
    layers.setRowObject(layers.appendRow({Variant(12.0)}), lib.FindMaterial(QStringLiteral("{S1}")));
    TMaterial* composite = nullptr;
    return lib.StoreUserComposite(name, QString(), true, composite, layers, nullptr, &errors) != nullptr;
}

// Whether a fresh run meets the entry of that name in the user's files.
bool Holds(const QString& kind, const QString& standard, const QString& user, const QString& name)
{
    if (kind == QLatin1String("glazing")) {
        TGlazingList glazings;
        glazings.LoadFromFile(user + QStringLiteral("customs.GL3"));
        return glazings.FindGlazing(name) != nullptr;
    }
    TMaterialList lib;
    QStringList loaded;
    lib.LoadLibrary(standard, nullptr, loaded, nullptr, user);
    return lib.FindMaterial(name) != nullptr;
}

struct Case {
    const char* kind;
    const char* file;   // the user's file both runs write
};

} // namespace

TEST(UserFileLock, AnEntryAnotherRunStoresMeanwhileIsKeptOrRefusedWithItsReason)
{
    const Case cases[] = {
        {"material", MatUserFile},
        {"composite", CompUserFile},
        {"glazing", "customs.GL3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString standard = dir.filePath(QStringLiteral("std/"));
        const QString user = dir.filePath(QStringLiteral("user/"));
        const QString kind = QLatin1String(c.kind);
        WriteShippedFiles(standard);
        QStringList errors;
        ASSERT_TRUE(Store(kind, standard, user, QStringLiteral("{EARLIER}"), errors)) << errors.join(u'\n').toStdString();

        // This run has read the file and not yet written it when the other
        // run stores its entry.
        const QString out = dir.filePath(QStringLiteral("child.txt"));
        QString childFault;
        int reads = 0;
        TUserFileLock::SetFileReadHook([&](const QString& fileName) {
            if (QFileInfo(fileName).fileName() != QLatin1String(c.file) || reads++ > 0)
                return;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HELVORA_LOCKCHILD_KIND"), kind);
            env.insert(QStringLiteral("HELVORA_LOCKCHILD_STANDARD"), standard);
            env.insert(QStringLiteral("HELVORA_LOCKCHILD_USER"), user);
            env.insert(QStringLiteral("HELVORA_LOCKCHILD_OUT"), out);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=UserFileLockChild.DISABLED_Run")});
            if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                childFault = QString::fromUtf8(child.readAll().right(2000));
        });
        errors.clear();
        const bool stored = Store(kind, standard, user, QStringLiteral("{THIS}"), errors);
        TUserFileLock::SetFileReadHook({});
        ASSERT_EQ(reads, 1);
        ASSERT_TRUE(childFault.isEmpty()) << childFault.toStdString();
        EXPECT_TRUE(stored) << errors.join(u'\n').toStdString();

        // The other run's act: stored, and then its entry is in the file, or
        // refused with the reason, naming the file.
        const QStringList told = QString::fromUtf8(testsupport::ReadBytes(out)).split(u'\n');
        ASSERT_FALSE(told.isEmpty());
        if (told.first() == QLatin1String("stored")) {
            EXPECT_TRUE(Holds(kind, standard, user, QStringLiteral("{CHILD}")));
        } else {
            EXPECT_EQ(told.first(), QStringLiteral("refused"));
            EXPECT_FALSE(Holds(kind, standard, user, QStringLiteral("{CHILD}")));
            EXPECT_TRUE(told.join(u'\n').contains(QDir::toNativeSeparators(user + QLatin1String(c.file))))
                << told.join(u'\n').toStdString();
        }
        // Neither this run's entry nor the earlier one is lost; the other
        // run's act done again is kept beside them.
        EXPECT_TRUE(Holds(kind, standard, user, QStringLiteral("{THIS}")));
        EXPECT_TRUE(Holds(kind, standard, user, QStringLiteral("{EARLIER}")));
        errors.clear();
        EXPECT_TRUE(Store(kind, standard, user, QStringLiteral("{AGAIN}"), errors)) << errors.join(u'\n').toStdString();
        for (const char* name : {"{EARLIER}", "{THIS}", "{AGAIN}"})
            EXPECT_TRUE(Holds(kind, standard, user, QLatin1String(name))) << name;
        // No lock stays beside the file.
        EXPECT_FALSE(QFileInfo::exists(user + QLatin1String(c.file) + QStringLiteral(".lock")));
    }
}

// The other run of the test above (started only by it).
TEST(UserFileLockChild, DISABLED_Run)
{
    // The first run holds its lock until this one has ended: no wait.
    TUserFileLock::SetWait(0);
    QStringList errors;
    const bool stored = Store(qEnvironmentVariable("HELVORA_LOCKCHILD_KIND"),
                              qEnvironmentVariable("HELVORA_LOCKCHILD_STANDARD"),
                              qEnvironmentVariable("HELVORA_LOCKCHILD_USER"), QStringLiteral("{CHILD}"), errors);
    ASSERT_TRUE(testsupport::WriteBytes(qEnvironmentVariable("HELVORA_LOCKCHILD_OUT"),
                                        (QLatin1String(stored ? "stored\n" : "refused\n") + errors.join(u'\n')).toUtf8()));
}
