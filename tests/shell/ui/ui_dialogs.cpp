// The message window's buttons, keys and search; the contact window's mail
// link and support labels; the about box's version line.
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmBigMessage.h"
#include "shell/ui/ufmContact.h"
#include "shell/udmHelvora.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sends only the key press, with no release, and delivers it synchronously through sendEvent, so
// the window's answer can be read on the next line.
void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

// Each case builds a fresh window, so a result left by one key press cannot leak into the next
// case.
TEST(BigMessageTest, ButtonsStandFromTheRightAndKeysFollowDefaultAndCancel)
{
    // One row of the table: the button texts, the default and cancel indices given to Prepare, the
    // key pressed, and the Result expected after it.
    struct Case {
        QStringList buttons;
        int defaultIndex;
        int cancelIndex;
        int key;
        int expected;
    };
    const QStringList two{QStringLiteral("ok"), QStringLiteral("Fermer l'application")};
    const Case cases[] = {
        {two, 0, 1, Qt::Key_Escape, 1},
        {two, 0, 1, Qt::Key_Return, 0},
        {{QStringLiteral("&ok")}, -1, -1, Qt::Key_Escape, -1},
        {{QStringLiteral("&ok")}, -1, -1, Qt::Key_Return, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TfmBigMessage window;
        window.Prepare(QStringLiteral("Attention"), QStringLiteral("texte"), c.buttons, c.defaultIndex,
                       c.cancelIndex);
        window.show();
        // One push button is expected per text, in the order of the list.
        ASSERT_EQ(window.Buttons.size(), c.buttons.size());
        PressKey(&window, c.key);
        EXPECT_EQ(window.Result(), c.expected);
    }
    // The first button is the rightmost; the close box answers -1.
    TfmBigMessage window;
    window.Prepare(QStringLiteral("x"), QStringLiteral("y"), two, 0, 1);
    window.show();
    // The first button in the list is expected to lie further right than the second, so its x is
    // the greater.
    EXPECT_GT(window.Buttons.at(0)->x(), window.Buttons.at(1)->x());
    // The "Tag" property holds the button's index in the list, so the second button carries 1.
    EXPECT_EQ(window.Buttons.at(1)->property("Tag").toInt(), 1);
    // Closing without pressing any button must leave the same -1 that an unmapped key leaves.
    window.close();
    EXPECT_EQ(window.Result(), -1);
}

TEST(BigMessageTest, LongButtonTextsWidenTheWindow)
{
    TfmBigMessage narrow;
    narrow.Prepare(QStringLiteral("x"), QString(), {QStringLiteral("ok")}, 0, 0);
    // A short text takes the least button width, 56, + 16 of gaps.
    EXPECT_EQ(narrow.minimumWidth(), 56 + 16);
    TfmBigMessage wide;
    // Eighty wide letters should exceed the 56-pixel floor, so each button is expected to take its
    // own text's advance instead of the minimum.
    const QString w80(80, u'W');
    const QString m80(80, u'M');
    wide.Prepare(QStringLiteral("x"), QString(), {w80, m80}, 0, 0);
    const QFontMetrics metrics = wide.fontMetrics();
    // The expected width is the sum over both buttons of text advance + 16. With advances of 700
    // and 750 it would be 716 + 766 = 1482.
    EXPECT_EQ(wide.minimumWidth(), metrics.horizontalAdvance(w80) + 16 + metrics.horizontalAdvance(m80) + 16);
}

// The buttons stay at the right edge of the window as it opens and when it
// is widened: the first 8 pixels from the edge, the next 8 pixels to its left.
TEST(BigMessageTest, ButtonsKeepToTheRightEdge)
{
    TfmBigMessage window;
    window.Prepare(QStringLiteral("x"), QStringLiteral("y"),
                   {QStringLiteral("ok"), QStringLiteral("Fermer l'application")}, 0, 1);
    // The window is sized before it is shown and events are processed, so the first pass measures
    // a laid-out window.
    window.resize(500, 300);
    window.show();
    QApplication::processEvents();
    // The pass at 500 checks the opening layout; the pass at 900 checks that a widened window
    // moves the buttons along with its edge.
    for (int width : {500, 900}) {
        SCOPED_TRACE(width);
        window.resize(width, 300);
        QApplication::processEvents();
        const QPushButton* first = window.Buttons.at(0);
        const QPushButton* second = window.Buttons.at(1);
        EXPECT_EQ(window.paButtons->width(), width);
        // geometry().right() is the last pixel inside the button, hence the +1. At width 500 the
        // first button must end at 492.
        EXPECT_EQ(first->geometry().right() + 1, width - 8);
        EXPECT_EQ(second->geometry().right() + 1, first->x() - 8);
        EXPECT_EQ(first->y(), 8);
    }
}

TEST(BigMessageTest, SearchFindsEachOccurrenceInTurn)
{
    TfmBigMessage window;
    window.Prepare(QStringLiteral("x"), QStringLiteral("un mot, puis un autre Mot puis mot"),
                   {QStringLiteral("ok")}, 0, 0);
    // The first match is expected at 3, the "m" of the first "mot" in "un mot".
    EXPECT_TRUE(window.FindNext(QStringLiteral("mot")));
    EXPECT_EQ(window.meInfo->textCursor().selectionStart(), 3);
    EXPECT_TRUE(window.FindNext(QStringLiteral("mot")));   // the case-sensitive second one
    EXPECT_EQ(window.meInfo->textCursor().selectionStart(), 31);
    // A fourth search finds nothing after 31 and does not wrap to the start; the selection stays
    // on the last match.
    EXPECT_FALSE(window.FindNext(QStringLiteral("mot")));
    EXPECT_EQ(window.meInfo->textCursor().selectionStart(), 31);
}

TEST(ContactTest, MailLinkCarriesReasonPlatformAndVersion)
{
    TfmContact window;
    // With reason index 2, the subject built by MailLink is expected to end in "Bugs".
    window.cb__ReasonCB->setCurrentIndex(2);
    // The running system is proposed, with its version.
    EXPECT_EQ(window.cb__ContactPlatform->currentIndex(), 0);
    EXPECT_EQ(window.cb__ContactPlatform->currentText(), TfmContact::RunningSystem());
    EXPECT_TRUE(TfmContact::RunningSystem().contains(QStringLiteral("Linux ") + QSysInfo::kernelVersion()));
    // Platform index 1 is expected to write "Windows" in the body, in place of the proposed
    // running system.
    window.cb__ContactPlatform->setCurrentIndex(1);
    const QString link = window.MailLink();
    const QString product = TdmHelvora::ProductNameVersion();
    // Spaces in the product text become %20 and line breaks %0d. The body holds the version label,
    // the platform line, a blank line and a "Commentaire:" heading.
    EXPECT_EQ(link, QStringLiteral("mailto:") + TfmContact::Support().EMail + QStringLiteral("?subject=")
                        + QString(product).replace(u' ', QStringLiteral("%20")) + QStringLiteral("%20Bugs&body=")
                        + window.la__PrgVer->text() + QStringLiteral("%0dPlatform:%20Windows%0d%0d")
                        + QStringLiteral("Commentaire:%0d%0d"));
    // Every space of the product text is encoded, so its plain spaced form must not appear
    // anywhere in the link.
    EXPECT_FALSE(link.contains(QStringLiteral("Helvora 5")));
}

TEST(ContactTest, MissingFaxAndTelephoneAreHidden)
{
    TfmContact window;
    TSupportContact contact = TfmContact::Support();
    contact.Fax.clear();
    contact.Tel = QStringLiteral("+41 00 000 00 00");
    // ShowContact hides the label of any empty field and shows a filled one with its text.
    window.ShowContact(contact);
    EXPECT_TRUE(window.laFax->isHidden());
    EXPECT_FALSE(window.laTel->isHidden());
    EXPECT_EQ(window.laTel->text(), contact.Tel);
    contact.Tel.clear();
    window.ShowContact(contact);
    EXPECT_TRUE(window.laTel->isHidden());
    // An empty telephone hides its caption label as well as its value.
    EXPECT_TRUE(window.la__Tel->isHidden());
}

TEST(AboutTest, VersionLineAndClickCloses)
{
    TfmAbout about;
    about.ShowAbout(true);
    EXPECT_TRUE(about.isVisible());
    // A non-breaking space stands before the colon, as French typography places it.
    EXPECT_EQ(about.laPrgVer->text(), QStringLiteral("Version du programme\u00a0: ") + TdmHelvora::VersionText());
    // The program's logo stands beside its name.
    const auto* logo = about.findChild<QLabel*>(QStringLiteral("imLogo"));
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->pixmap().isNull());
    // Shown again: the version is not repeated.
    about.hide();
    about.show();
    EXPECT_EQ(about.laPrgVer->text(), QStringLiteral("Version du programme\u00a0: ") + TdmHelvora::VersionText());
    // A left press at any point of the box, here (5,5), is expected to close it.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&about, &click);
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutTest, BoxFromTheMenuHasACloseButtonTheSplashNone)
{
    TfmAbout about;
    // ShowAbout(true) opens the splash form, which has no close button.
    about.ShowAbout(true);
    EXPECT_FALSE(about.bb__close->isVisible());
    about.close();
    // PrepareShow(false) sets up the menu form before it is shown again.
    about.PrepareShow(false);
    about.show();
    ASSERT_TRUE(about.bb__close->isVisible());
    EXPECT_EQ(about.bb__close->text(), QStringLiteral("Fermer"));
    about.bb__close->click();
    EXPECT_FALSE(about.isVisible());
}

// The product line and the version line name the same version: the one of
// the build ("5.5" in "Helvora 5.5" and "5.5 (build 0)").
TEST(AboutTest, ProductLineAndVersionLineShowOneVersion)
{
    TfmAbout about;
    about.ShowAbout(true);
    const QString product = about.findChild<QLabel*>(QStringLiteral("laProduct"))->text();
    ASSERT_TRUE(product.startsWith(TdmHelvora::ProductName() + u' '));
    // The version is whatever follows the product name and one space in the label.
    const QString version = product.mid(TdmHelvora::ProductName().size() + 1);
    EXPECT_FALSE(version.isEmpty());
    // The label's version must be the leading part of VersionText, directly before " (build ".
    EXPECT_TRUE(TdmHelvora::VersionText().startsWith(version + QStringLiteral(" (build ")))
        << product.toStdString() << " / " << TdmHelvora::VersionText().toStdString();
    EXPECT_TRUE(about.laPrgVer->text().endsWith(TdmHelvora::VersionText()));
    about.close();
}

// The splash stays open for 3000 ms in all. The timer gets 3000 - elapsed, so 500 elapsed gives
// 2500, and 3000 gives 0. Beyond 3000, or when elapsed is negative, the splash closes at once.
TEST(AboutTest, SplashShowsAtLeastThreeSecondsFromTheStartOfLoading)
{
    struct Case {
        int elapsed;
        bool closedAtOnce;
        int timer;
    };
    for (const Case& c : {Case{500, false, 2500}, Case{3000, false, 0}, Case{3001, true, 0},
                          Case{-5, true, 0}}) {
        SCOPED_TRACE(c.elapsed);
        TfmAbout about;
        about.ShowAbout(true);
        about.CloseDelayed(c.elapsed);
        // A closed splash also leaves its close timer stopped; an open one keeps it running.
        EXPECT_EQ(about.isVisible(), !c.closedAtOnce);
        EXPECT_EQ(about.tmCloseDelayed->isActive(), !c.closedAtOnce);
        if (!c.closedAtOnce) {
            EXPECT_EQ(about.tmCloseDelayed->interval(), c.timer);
        }
    }
}
