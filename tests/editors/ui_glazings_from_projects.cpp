// The glazing window over a glazing that came with a project, as a user reads
// it with the program's dictionary in French and in German: the glazing the
// user's file holds is the user's to correct, as the check list says, and
// the correction is what the project then uses; the shipped library stays
// locked and its file as shipped.
#include "ui_person.h"
#include "ui_sample_fixture.h"

#include "editors/uNumericEdit.h"
#include "editors/ufmGlazings.h"
#include "libraries/uGlazings.h"
#include "uMemTable.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace {

const char* const kShipped = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";   // the sample's glazing
const char* const kOffice = "{7E57C0DE-0000-4000-8000-00000000617A}";

struct TGlazingTexts {
    int Language;
    const char* Name;
    const char* Modify;    // the modify button
    const char* Locked;    // the title of the column of locked entries
    const char* Glazing;   // the office's glazing by its name in the language
    const char* InUse;     // the refusal to delete a glazing in use
};

const TGlazingTexts kTexts[] = {
    {0, "French", "&Modifier", "Verrouillé", "Vitrage du bureau", "Ce vitrage est utilisé et ne peut pas être supprimé\u00a0:"},
    {1, "German", "Ä&ndern", "Gesperrt", "Verglasung des Buros",
     "Diese Verglasung wird verwendet und kann nicht gelöscht werden:"},
};

// The sample house whose glazing is the office's own, at the U-value given.
QByteArray MaisonWithOfficeGlazing(const QByteArray& u)
{
    QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
    bytes.replace(kShipped, kOffice);
    const int start = bytes.indexOf("    display-fr=");
    const int end = bytes.indexOf("    Gg=", start);
    bytes.replace(start, end - start,
                  "    display-fr=Vitrage du bureau\r\n    display-de=Verglasung des Buros\r\n"
                  "    display-en=Office glazing\r\n    display-it=Vetro dell'ufficio\r\n");
    bytes.replace("    Kie=1.1\r\n", "    Kie=" + u + "\r\n");
    return bytes;
}

class GlazingsFromProjectsTest : public SampleEditorsTest, public ::testing::WithParamInterface<TGlazingTexts> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleEditorsTest::SetUp());
        Module().Translator().SetLanguage(GetParam().Language);
    }

    bool Open(const QByteArray& bytes)
    {
        const QString file = File(QStringLiteral("Bureau.bld"));
        EXPECT_TRUE(testsupport::WriteBytes(file, bytes));
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        building = Module().ProjectBuilding();
        return building != nullptr;
    }

    QStringList CheckList()
    {
        QStringList list;
        Module().ProjectBuilding()->CheckTree(Module().CalcType(), &list);
        return list;
    }

    // The lines of the check list that name the office's glazing.
    QStringList OfficeLines() { return CheckList().filter(QString::fromUtf8(GetParam().Glazing)); }

    static QString LockedCell(const TfmGlazings& form)
    {
        const QTableWidgetItem* cell = form.grGlazings->item(form.grGlazings->currentRow(), TfmGlazings::colLocked);
        return cell ? cell->text() : QString();
    }

};

} // namespace

// The office's glazing came with a first project and stands in the user's
// file. Another office's copy gives a U-value that does not read, then
// another: each is told on the check list, and the user corrects the glazing
// in the glazing window, where the line says; the line goes. A shipped
// glazing can be neither modified nor deleted, and its file stays as shipped.
TEST_P(GlazingsFromProjectsTest, AGlazingOfTheUsersFileIsTheUsersToCorrect)
{
    const TGlazingTexts& texts = GetParam();
    TGlazingList& library = Module().Glazings();
    const QString userFile = library.UserFolder() + QStringLiteral("customs.GL3");
    const QString shippedFile = library.Folder() + QStringLiteral("glazings.GL3");
    const QByteArray shipped = testsupport::ReadBytes(shippedFile);

    ASSERT_TRUE(Open(MaisonWithOfficeGlazing("1.1")));
    EXPECT_TRUE(OfficeLines().isEmpty()) << CheckList().join(u'\n').toStdString();
    TGlazing* office = library.FindGlazing(QLatin1String(kOffice));
    ASSERT_NE(office, nullptr);
    ASSERT_TRUE(testsupport::ReadBytes(userFile).contains(QByteArray(kOffice).mid(1, 36)));

    QStringList messages;
    const auto savedMessage = TfmGlazings::ShowMessage();
    TfmGlazings::ShowMessage() = [&](QWidget*, const QString& text) { messages << text; };
    const struct {
        const char* given;       // the U-value of the other office's file
        const char* corrected;   // what the user types in the glazing window
    } rounds[] = {{"1,3", "1.3"}, {"1.25", "1.25"}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.given);
        ASSERT_TRUE(Open(MaisonWithOfficeGlazing(round.given)));
        ASSERT_EQ(OfficeLines().size(), 1) << CheckList().join(u'\n').toStdString();

        TfmGlazings form(library);
        form.show();
        QApplication::processEvents();
        form.LocateGlazing(office);
        ASSERT_EQ(form.SelectedGlazing(), office);
        GrabScreen(QStringLiteral("glazings-%1-%2").arg(QString::fromUtf8(texts.Name), QString::fromUtf8(round.corrected)));
        EXPECT_EQ(form.bb__Modify->text(), QString::fromUtf8(texts.Modify));
        EXPECT_EQ(form.grGlazings->horizontalHeaderItem(TfmGlazings::colLocked)->text(), QString::fromUtf8(texts.Locked));
        EXPECT_EQ(LockedCell(form), QString());
        EXPECT_TRUE(form.bb__Modify->isEnabled());

        // Deleting it is refused only because the project uses it.
        messages.clear();
        EXPECT_FALSE(form.DeleteCurrent());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(texts.InUse))) << messages.first().toStdString();

        const int entries = library.Count();
        form.bb__ModifyClick();
        ASSERT_TRUE(form.Editing());
        TypeInto(form.deU, QString::fromLatin1(round.corrected));
        ASSERT_TRUE(form.bb__OkClick());
        EXPECT_EQ(office->ValueText(QStringLiteral("Kie")), QString::fromLatin1(round.corrected));
        EXPECT_TRUE(OfficeLines().isEmpty()) << CheckList().join(u'\n').toStdString();
        TMemTable file;
        file.loadFromFile(userFile);
        ASSERT_EQ(file.rowCount(), 1);
        EXPECT_EQ(file.asFloat(0, "U"), QString::fromLatin1(round.corrected).toDouble());
        EXPECT_EQ(library.Count(), entries);
    }

    // The shipped glazing stays locked.
    TfmGlazings form(library);
    form.show();
    QApplication::processEvents();
    TGlazing* standard = library.FindGlazing(QLatin1String(kShipped));
    ASSERT_NE(standard, nullptr);
    form.LocateGlazing(standard);
    ASSERT_EQ(form.SelectedGlazing(), standard);
    GrabScreen(QStringLiteral("glazings-%1-shipped").arg(QString::fromUtf8(texts.Name)));
    EXPECT_EQ(LockedCell(form), QStringLiteral("✓"));
    EXPECT_FALSE(form.bb__Modify->isEnabled());
    messages.clear();
    EXPECT_FALSE(form.DeleteCurrent());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(library.FindGlazing(QLatin1String(kShipped)), standard);
    EXPECT_EQ(testsupport::ReadBytes(shippedFile), shipped);
    TfmGlazings::ShowMessage() = savedMessage;
}

namespace {

std::string LanguageName(const ::testing::TestParamInfo<TGlazingTexts>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Languages, GlazingsFromProjectsTest, ::testing::ValuesIn(kTexts), LanguageName);

} // namespace
