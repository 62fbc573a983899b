#pragma once
// A data module over a temporary program folder, a settings file of its own
// and a fake port that answers the questions as the test says and records
// what was asked.
#include "TestSupport.h"

#include "shell/uRegisterElements.h"
#include "shell/uShellPort.h"
#include "shell/uShellSettings.h"
#include "shell/udmHelvora.h"
#include "uCodepage.h"
#include "uElemBuilding.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>
#include <sys/resource.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TFakePort : public IShellPort {
public:
    TAnswer saveAnswer = anCancel;     // answer to "save changes?"
    QString saveAsName;                // answer of the save dialog (empty: cancelled)
    bool yesNoAnswer = false;
    int bigMessageAnswer = 0;

    QStringList asked;                 // every question and message, in order
    QStringList errors;
    int inspectorShown = 0;

    TAnswer AskYesNoCancel(const QString&, const QString& text) override
    {
        asked << QStringLiteral("YesNoCancel: ") + text;
        return saveAnswer;
    }
    // Answers to the next yes-no questions, in order; then yesNoAnswer.
    QList<bool> yesNoAnswers;
    bool AskYesNo(const QString&, const QString& text) override
    {
        asked << QStringLiteral("YesNo: ") + text;
        return yesNoAnswers.isEmpty() ? yesNoAnswer : yesNoAnswers.takeFirst();
    }
    int BigMessage(const QString&, const QString& text, const QStringList& buttons, int, int) override
    {
        asked << QStringLiteral("Message: ") + text;
        bigMessageButtons = buttons;
        return bigMessageAnswer;
    }
    QStringList bigMessageButtons;     // the buttons of the last message
    void ShowError(const QString& text) override
    {
        errors << text;
        asked << QStringLiteral("Error: ") + text;
    }
    QString AskSaveProjectFile(const QString& suggested) override
    {
        asked << QStringLiteral("SaveAs: ") + suggested;
        return saveAsName;
    }
    void ShowObjectInspector() override { ++inspectorShown; }
    // Lets pending events run between the start-up loaders, as the
    // program's window port does, when set.
    bool runEvents = false;
    void ProcessEvents() override
    {
        if (runEvents)
            QCoreApplication::processEvents();
    }

    // Model files: the file chosen in the dialogs and the selected model.
    QString modelFile;
    TElement* selectedModel = nullptr;
    QString AskOpenModelFile() override { return modelFile; }
    QString AskSaveModelFile(const QString&) override { return modelFile; }
    TElement* SelectedLibraryModel() override { return selectedModel; }
};

// While it lives, every write beyond the first bytes of a file fails, as on
// a full disk (the signal that would end the process is ignored meanwhile).
class TShortWrites {
public:
    explicit TShortWrites(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_previous;
        small.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TShortWrites()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    bool Active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
    bool m_active = false;
};

// The lines told besides those that name an entry of a project entering the
// user's library (French).
inline QStringList WithoutEntriesEntered(QStringList told)
{
    told.removeIf([](const QString& line) {
        return line.contains(QStringLiteral(u"du projet, nouveau pour la bibliothèque de l'utilisateur"));
    });
    return told;
}

// The dictionary fields, without entries.
inline QByteArray EmptyDictionary()
{
    return QByteArray("ident:String:50:required,maj:DateTime,CreateInfo:Memo,isRTF:Boolean,"
                      "txt0:Memo,txt1:Memo,txt2:Memo,txt3:Memo\r\n");
}

// The first element of the kind in the project, or a new one added to the
// first place that can hold it (the systems of another norm family stand in
// the building).
inline TElement* ElementOfKindIn(TElement* building, TElementType kind)
{
    QList<TElement*> all{building};
    building->CollectDescendants(all);
    for (TElement* e : all)
        if (e->ElementType() == kind)
            return e;
    const TElementClass* cls = ElementInfo(kind).ElementClass;
    if (!cls)
        return nullptr;
    for (TElement* e : all)
        if (e->CanContain(cls))
            return TElement::CreateNew(*cls, e);
    return TElement::CreateNew(*cls, building);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterElementClasses();
        SetSettingsFile(dir.file(QStringLiteral("settings.ini")));
        ASSERT_TRUE(testsupport::WriteBytes(dir.file(QStringLiteral("dico.kbm")), EmptyDictionary()));
    }
    void TearDown() override
    {
        dm.reset();
        SetSettingsFile(QString());
    }

    // Creates the data module (after the test has laid its files).
    TdmHelvora& Module()
    {
        if (!dm) {
            dm = std::make_unique<TdmHelvora>();
            dm->SetPort(&port);
            dm->SetHeaderProgramName(QStringLiteral("helvora"));
        }
        return *dm;
    }

    QString File(const QString& name) const { return dir.file(name); }

    // Puts the program's own dictionary in place of the empty one, for the
    // tests that read what a user reads (before the data module is created).
    void UseRealDictionary()
    {
        ASSERT_TRUE(testsupport::WriteBytes(File(QStringLiteral("dico.kbm")),
                                            testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("data/dico.kbm")))));
    }

    // Writes a project file from lines (Windows-1252, CR LF).
    QString WriteProject(const QString& name, const QStringList& lines)
    {
        const QString path = File(name);
        QString error;
        EXPECT_TRUE(WriteCp1252Lines(path, lines, &error)) << error.toStdString();
        return path;
    }

    // A new run of the program over the same folders.
    void Restart()
    {
        dm.reset();
        EXPECT_EQ(Module().LoadLibraries(), QStringList());
    }
    // Opens the bytes as a project; false when no building opened.
    bool Open(const QByteArray& bytes, const QString& name = QStringLiteral("Projet.bld"))
    {
        const QString file = File(name);
        EXPECT_TRUE(testsupport::WriteBytes(file, bytes));
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        return Module().ProjectBuilding() != nullptr;
    }
    // The open project's check list, under its calculation type.
    QStringList CheckList()
    {
        QStringList list;
        Module().ProjectBuilding()->CheckTree(Module().CalcType(), &list);
        return list;
    }

    testsupport::ScopedProgramDir dir;
    TFakePort port;
    std::unique_ptr<TdmHelvora> dm;
};

// The shell fixture over the program's own dictionary: for the tests that
// read a message as the user reads it, in the language they set.
class DictionaryShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UseRealDictionary();
    }
};
