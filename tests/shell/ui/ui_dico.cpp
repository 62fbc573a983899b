// The dictionary editor: filter, sorting, duplicates and entry editing over a
// small dictionary, and a change saved to "dico.kbm" through the data module.
#include "../ShellFixture.h"

#include "shell/uDicoEditor.h"
#include "shell/ui/ufmTransEditText.h"
#include "shell/ui/uGuiRtfText.h"
#include "shell/ui/ufmTranslate.h"
#include "uMemTable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QColor>
#include <gtest/gtest.h>

namespace {

// A fixed past time used as the default change time, and a fixed "now" returned by the browser's
// clock, so that stamps compare exactly.
const QDateTime kOld(QDate(2020, 1, 1), QTime(8, 0));
const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 30));

// The fields the browser reads: the key, the change time, the origin, the rich-text flag, and five
// language texts, txt0 to txt4.
void MakeDictionary(TMemTable& t)
{
    t.clearFields();
    t.addField("ident", TFieldType::String, 50, true);
    t.addField("maj", TFieldType::DateTime);
    t.addField("CreateInfo", TFieldType::Memo);
    t.addField("isRTF", TFieldType::Boolean);
    for (int i = 0; i < 5; ++i)
        t.addField(QStringLiteral("txt%1").arg(i), TFieldType::Memo);
}

// Appends one row and returns its index. Only the texts given are written, so a short list leaves
// the later languages as the new row has them.
int Add(TMemTable& t, const QString& ident, const QStringList& texts, const QDateTime& maj = kOld,
        const QString& info = "form", bool rtf = false)
{
    const int row = t.appendRow();
    t.setText(row, "ident", ident);
    t.setDateTime(row, "maj", maj);
    t.setText(row, "CreateInfo", info);
    t.setBool(row, "isRTF", rtf);
    for (int i = 0; i < texts.size(); ++i)
        t.setText(row, QStringLiteral("txt%1").arg(i), texts[i]);
    return row;
}

// Keys of the given rows, in the order of the list.
QStringList Idents(const TMemTable& t, const std::vector<int>& rows)
{
    QStringList out;
    for (int r : rows)
        out << t.asText(r, "ident");
    return out;
}

// The rows the table currently shows, after its filter and sort.
QStringList Idents(const TMemTable& t) { return Idents(t, t.visibleRows()); }

// "k3" has "abc" only in txt4 and must be left out. "xABCx" and "k4" show that the match ignores
// case in the key and in the texts.
TEST(DicoBrowserTest, FilterLooksAtTheKeyAndTheFirstFourTextsInAnyCase)
{
    TMemTable t;
    MakeDictionary(t);
    Add(t, "xABCx", {"", "", "", "", ""});
    Add(t, "k2", {"", "", "", "zz abc", ""});
    Add(t, "k3", {"", "", "", "", "abc only in the fifth"});
    Add(t, "k4", {"Abc", "", "", "", ""});
    TDicoBrowser b(t);
    b.SetFilter("  abc ");
    EXPECT_EQ(b.FilterText(), "abc");
    EXPECT_EQ(Idents(t, b.Rows()), (QStringList{"xABCx", "k2", "k4"}));
    // A filter of blanks trims to nothing and removes filtering altogether; it does not search for
    // an empty string.
    b.SetFilter("   ");
    EXPECT_FALSE(t.isFiltered());
    EXPECT_EQ(b.Rows().size(), 4u);
}

// Rows count as duplicates when key, texts and rich-text flag are equal, whatever their change
// time and origin. Only a row equal to the one before it goes. Of three equal rows the first,
// "one", stays, so 2 are deleted.
TEST(DicoBrowserTest, FullDuplicatesIgnoreChangeTimeAndOriginButOnlyNeighbours)
{
    TMemTable t;
    MakeDictionary(t);
    Add(t, "a", {"x", "y"}, kOld, "one");
    Add(t, "a", {"x", "y"}, kNow, "two");       // duplicate of its neighbour
    Add(t, "a", {"x", "y"}, kNow, "three");     // also
    Add(t, "a", {"x", "Y"}, kNow);              // another text: kept
    Add(t, "b", {"1"});
    Add(t, "a", {"x", "y"});                    // not a neighbour: kept
    Add(t, "b", {"1"}, kOld, "", true);         // differs in the rich-text flag
    TDicoBrowser b(t);
    EXPECT_EQ(b.DeleteFullDuplicates(), 2);
    EXPECT_EQ(Idents(t), (QStringList{"a", "a", "b", "a", "b"}));
    EXPECT_EQ(t.asText(0, "CreateInfo"), "one");
    t.sortOn("ident;txt1");   // brings the two equal "a" together
    // After the sort, the two equal "a" rows lie side by side and one of them goes. The two "b"
    // rows stay because their rich-text flags differ.
    EXPECT_EQ(b.DeleteFullDuplicates(), 1);
    EXPECT_EQ(Idents(t), (QStringList{"a", "a", "b", "b"}));
}

// The search starts after `from` and compares each key with the row above it, ignoring case. From
// 2 it skips "c" and stops at 4 ("C" after "c"). When no later duplicate exists, as from 4 or 5,
// it ends on the last row, 5. With no row shown it returns -1.
TEST(DicoBrowserTest, NextDuplicateComparesKeysWithTheirPredecessorInAnyCase)
{
    TMemTable t;
    MakeDictionary(t);
    for (const char* k : {"a", "B", "b", "c", "C", "d"})
        Add(t, k, {});
    TDicoBrowser b(t);
    struct Case { int from, expected; };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 4}, Case{4, 5}, Case{5, 5}})
        EXPECT_EQ(b.FindNextDuplicate(c.from), c.expected) << c.from;
    b.SetFilter("zzz");
    EXPECT_EQ(b.FindNextDuplicate(0), -1);
}

// An RTF holding only header groups and control words counts as empty. A letter, an \'e9 escape or
// an escaped brace counts as content.
TEST(DicoBrowserTest, EmptiedRichTextIsStoredEmpty)
{
    struct Case { QString rtf; bool empty; };
    const Case cases[] = {
        {"", true},
        {R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}{\colortbl ;\red255\green0\blue0;})"
         "\n" R"(\viewkind4\uc1\pard\f0\fs20\par })", true},
        {R"({\rtf1{\*\generator Msftedit 5.41;}\par })", true},
        {R"({\rtf1\ansi\f0 Hello\par })", false},
        {R"({\rtf1\'e9})", false},
        {R"({\rtf1 \{})", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRichTextEmpty(c.rtf), c.empty) << c.rtf.toStdString();
        EXPECT_EQ(StoredEntryText(true, c.rtf).isEmpty(), c.empty);
    }
    // Text that is not rich is stored as given, blanks included.
    EXPECT_EQ(StoredEntryText(false, "  "), "  ");
}

// The browser over a small dictionary, with the questions and the editor
// answered by the test.
class DicoWindowTest : public ::testing::Test {
protected:
    // The rows are added as zeta, Alpha, rich; the window is expected to reorder them by key on
    // opening. The clock, the questions and the messages are routed through the fixture, so every
    // test sees fixed times and records what was asked.
    void SetUp() override
    {
        MakeDictionary(table);
        Add(table, "zeta", {"Zêta", "Zeta"});
        Add(table, "Alpha", {"Alpha fr", "Alpha de"});
        Add(table, "rich", {R"({\rtf1 Gras})", R"({\rtf1 Fett})"}, kOld, "form", true);
        window = std::make_unique<TfmTranslate>(table, nullptr);
        window->Browser().SetClock([] { return kNow; });
        window->SetAsk([this](const QString& q) { asked << q; return answer; });
        window->SetInform([this](const QString& m) { informed << m; });
    }
    // The editor, as the user fills it in and presses OK (or Cancel).
    void EditWith(std::function<void(TfmTransEditText&)> fill, bool ok = true)
    {
        window->SetEditEntry([this, fill, ok](TDicoEntry& entry) {
            TfmTransEditText editor(entry, nullptr);
            captions << editor.windowTitle();
            fill(editor);
            if (ok)
                editor.StoreAndAccept();
            else
                editor.reject();
            return editor.result() == QDialog::Accepted;
        });
    }
    // The grid model's row count, so a filter is reflected.
    int Shown() const { return window->Grid()->model()->rowCount(); }

    TMemTable table;
    std::unique_ptr<TfmTranslate> window;
    QStringList asked, informed, captions;
    // What the question hook returns; set to false, every deletion is declined.
    bool answer = true;
};

TEST_F(DicoWindowTest, OpensSortedByKeyOnTheFirstEntryAndSortsByTitles)
{
    EXPECT_EQ(Idents(table), (QStringList{"Alpha", "rich", "zeta"}));
    EXPECT_EQ(window->CurrentRow(), 0);
    // Clicking the title of the column already sorted flips the order.
    window->TitleClick(0);   // same title again: descending
    EXPECT_EQ(Idents(table), (QStringList{"zeta", "rich", "Alpha"}));
    window->FilterEdit()->setText("ALPHA");
    EXPECT_EQ(Shown(), 1);
    // Closing the window clears the filter it put on the table.
    window->tbCloseClick();
    EXPECT_FALSE(table.isFiltered());
}

TEST_F(DicoWindowTest, AddingAndCancellingLeavesNoEntry)
{
    EditWith([](TfmTransEditText& e) { e.IdentEditor()->setText("new"); }, false);
    window->tbAddClick();
    EXPECT_EQ(table.rowCount(), 3);

    // OK without a key is refused and adds nothing either
    EditWith([](TfmTransEditText&) {});
    window->tbAddClick();
    EXPECT_EQ(table.rowCount(), 3);
}

TEST_F(DicoWindowTest, AddedAndEditedEntriesAreStampedWithTheirChangeTime)
{
    EditWith([](TfmTransEditText& e) {
        // A plain entry gets five pages, named tsTxt0 to tsTxt4, each with a plain editor named
        // meTxtN.
        EXPECT_EQ(e.Pages()->count(), 5);
        EXPECT_EQ(e.Pages()->widget(1)->objectName(), "tsTxt1");
        EXPECT_EQ(e.TextEditor(1)->objectName(), "meTxt1");
        e.IdentEditor()->setText("beta");
        e.TextEditor(0)->setPlainText("Bêta\n\tdeux lignes");
    });
    window->tbAddClick();
    ASSERT_EQ(table.rowCount(), 4);
    const int row = window->CurrentRow();
    EXPECT_EQ(table.asText(row, "ident"), "beta");
    EXPECT_EQ(table.asText(row, "txt0"), "Bêta\n\tdeux lignes");
    // The new entry gets the clock's time, kNow, as its change time.
    EXPECT_EQ(table.asDateTime(row, "maj"), kNow);

    // editing "zeta" changes its text and its time only (a new entry is
    // appended at the end until the next sort)
    window->SetCurrentPosition(2);
    EditWith([](TfmTransEditText& e) {
        // An existing entry's key cannot be changed.
        EXPECT_TRUE(e.IdentEditor()->isReadOnly());
        e.TextEditor(2)->setPlainText("Zeta en");
    });
    window->tbEditClick();
    // The editor's caption is the key followed by its origin in brackets.
    EXPECT_EQ(captions.last(), "zeta (form)");
    const int zeta = table.locate("ident", Variant(QStringLiteral("zeta")));
    EXPECT_EQ(table.asText(zeta, "txt2"), "Zeta en");
    EXPECT_EQ(table.asText(zeta, "txt0"), "Zêta");
    EXPECT_EQ(table.asDateTime(zeta, "maj"), kNow);
    // An entry that was not edited keeps its old change time.
    EXPECT_EQ(table.asDateTime(window->Browser().Table().locate("ident", Variant(QStringLiteral("Alpha"))), "maj"), kOld);
}

TEST_F(DicoWindowTest, RichEntryEmptiedIsStoredEmptyAndCopyFirstCopiesTheFirstLanguage)
{
    // Position 1 is "rich" in the opening key order: Alpha, rich, zeta.
    window->SetCurrentPosition(1);
    EditWith([](TfmTransEditText& e) {
        ASSERT_NE(e.RichEditor(0), nullptr);
        EXPECT_EQ(e.RichEditor(0)->objectName(), "reTxt0");
        EXPECT_EQ(e.RichEditor(0)->toPlainText(), "Gras");
        EXPECT_TRUE(e.FormatBar()->isVisibleTo(&e));
        e.RichEditor(0)->clear();
        e.Pages()->setCurrentIndex(3);
        e.CopyFirstButton()->click();
        // Copying the first language, now empty, into page 3 leaves page 3 empty as well.
        EXPECT_EQ(e.RichEditor(3)->toPlainText(), "");
    });
    window->tbEditClick();
    // An emptied rich text is stored as an empty string, not as RTF with no content.
    EXPECT_EQ(table.asText(1, "txt0"), "");
    EXPECT_EQ(table.asText(1, "txt3"), "");
    // A language left alone keeps its stored text as it is.
    EXPECT_EQ(table.asText(1, "txt1"), R"({\rtf1 Fett})");
}

// The formatting bar on a selection: what it makes is stored as RTF and
// reads back with the same formats.
TEST_F(DicoWindowTest, FormattingBarMakesRtfThatReadsBack)
{
    window->SetCurrentPosition(1);
    QString stored;
    EditWith([&](TfmTransEditText& e) {
        QTextEdit* ed = e.RichEditor(0);
        // Positions: m=0, 2=1, space=2, W=3 to e=7, space=8, {=9. The braces check that RTF
        // escaping survives the round trip.
        ed->setPlainText(QStringLiteral("m2 Wärme {x}"));
        QTextCursor c(ed->document());
        c.setPosition(1);
        c.setPosition(2, QTextCursor::KeepAnchor);   // "2"
        ed->setTextCursor(c);
        e.tbSuperscript->click();
        c.setPosition(3);
        c.setPosition(8, QTextCursor::KeepAnchor);   // "Wärme"
        ed->setTextCursor(c);
        e.tbBold->click();
        e.tbItalic->click();
        e.SetSelectionColor(QColor(200, 0, 0));
        e.tbAlignCenter->click();
        EXPECT_TRUE(e.tbBold->isChecked());
        EXPECT_TRUE(e.tbAlignCenter->isChecked());
        stored = e.LanguageText(0);
    });
    window->tbEditClick();
    EXPECT_EQ(table.asText(1, "txt0"), stored);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("{\\rtf1"))) << stored.toStdString();
    EXPECT_TRUE(RtfIsEditable(stored));

    QTextDocument back;
    RtfToDocument(stored, back);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("m2 Wärme {x}"));
    EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // QTextCursor::charFormat reads the character before the cursor, so the cursor goes to
    // position + 1 to read the format of the character at that position.
    const auto formatAt = [&](int position) {
        QTextCursor c(&back);
        c.setPosition(position + 1);
        return c.charFormat();
    };
    EXPECT_EQ(formatAt(1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatAt(0).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(formatAt(4).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(4).fontItalic());
    EXPECT_EQ(formatAt(4).foreground().color(), QColor(200, 0, 0));
    // Position 9 is the "{" outside the bold selection.
    EXPECT_NE(formatAt(9).fontWeight(), QFont::Bold);
}

// A rich text with more than the bar makes is edited as its source: saving
// keeps every part of it.
TEST_F(DicoWindowTest, RichTextBeyondTheBarIsKeptAsItsSource)
{
    // A table row is beyond what the bar can make, so this text is not editable in the rich
    // editor.
    const QString table1 = QStringLiteral(R"({\rtf1{\*\generator x;}\trowd\cellx100 A\cell\row})");
    EXPECT_FALSE(RtfIsEditable(table1));
    EXPECT_TRUE(RtfIsEditable(QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0\fnil Arial;}}\f0\fs20\b Gras\b0\par})")));
    table.setText(1, "txt2", table1);
    window->SetCurrentPosition(1);
    EditWith([&](TfmTransEditText& e) {
        // Such a language gets no rich editor, only a plain editor holding the RTF source.
        EXPECT_EQ(e.RichEditor(2), nullptr);
        ASSERT_NE(e.TextEditor(2), nullptr);
        EXPECT_EQ(e.TextEditor(2)->toPlainText(), table1);
        e.TextEditor(2)->setPlainText(table1 + QStringLiteral(" "));
    });
    window->tbEditClick();
    // The saved text is exactly the edited source; the added space shows it came from the plain
    // editor.
    EXPECT_EQ(table.asText(1, "txt2"), table1 + QStringLiteral(" "));
}

TEST_F(DicoWindowTest, DeletionsAskFirst)
{
    answer = false;
    // Declining the question leaves the table as it was. Each deletion asks its own question once.
    window->tbDeleteClick();
    window->tbDeleteFullDuplicateClick();
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(asked, (QStringList{"Do you really want to delete this translation?",
                                  "Are you sure that you want to delete all duplicates?"}));
    answer = true;
    // The current row, Alpha, is deleted.
    window->tbDeleteClick();
    EXPECT_EQ(Idents(table), (QStringList{"rich", "zeta"}));
    // The copy differs from "zeta" only in change time and origin, and it sits right after it, so
    // it counts as one full duplicate.
    Add(table, "zeta", {"Zêta", "Zeta"}, kNow, "elsewhere");
    window->tbDeleteFullDuplicateClick();
    EXPECT_EQ(Idents(table), (QStringList{"rich", "zeta"}));
    EXPECT_EQ(informed, QStringList{"deleted: 1"});
}

// Runs on the program's data module, with its dictionary file laid out by the shell fixture.
class DicoSaveTest : public ShellTest {};

TEST_F(DicoSaveTest, ChangedDictionaryIsSavedByTheDataModule)
{
    TdmHelvora& dm = Module();
    {
        // The window lives in an inner scope; the check below expects its destruction to leave the
        // dictionary unfiltered.
        TfmTranslate window(dm.Dictionary(), &dm.Translator());
        // The hook fills the entry directly, without an editor, and reports it as accepted.
        window.SetEditEntry([](TDicoEntry& entry) {
            entry.ident = "NewKey";
            entry.texts[0] = "Nouveau texte";
            entry.texts[2] = "New text";
            return true;
        });
        window.tbAddClick();
        window.FilterEdit()->setText("nothing matches this");
    }
    EXPECT_FALSE(dm.Dictionary().isFiltered());
    QString error;
    ASSERT_TRUE(dm.SaveDictionaryFile(&error)) << error.toStdString();
    TMemTable reread;
    reread.loadFromFile(File("dico.kbm"));
    const int row = reread.locate("ident", Variant(QStringLiteral("NewKey")));
    ASSERT_GE(row, 0);
    EXPECT_EQ(reread.asText(row, "txt0"), "Nouveau texte");
    EXPECT_EQ(reread.asText(row, "txt2"), "New text");
    // The saved row carries a change time, stamped when the entry was added.
    EXPECT_FALSE(reread.isNull(row, "maj"));
}

}  // namespace

TEST(TransEditTextWindow, TheCopyFirstButtonSaysWhatItDoesInTheLanguage)
{
    TMemTable dictionary;
    MakeDictionary(dictionary);
    Add(dictionary, QStringLiteral("manual_DicoCopyFirst"),
        {QStringLiteral("Copier la 1re langue"), QStringLiteral("Erste Sprache übernehmen")});
    // The translator works over this small dictionary with language index 1, so the button should
    // take the entry's second text.
    TTranslater translator(&dictionary, 1, false);
    TDicoEntry entry;
    entry.ident = QStringLiteral("x");
    entry.isRTF = true;
    entry.texts = {QString(), QString(), QString(), QString()};
    TfmTransEditText editor(entry, &translator);
    EXPECT_EQ(editor.CopyFirstButton()->text(), QStringLiteral("Erste Sprache übernehmen"));
    // Without a translator the button keeps its French text.
    TfmTransEditText untranslated(entry, nullptr);
    EXPECT_EQ(untranslated.CopyFirstButton()->text(), QStringLiteral("Copier la 1re langue"));
}
