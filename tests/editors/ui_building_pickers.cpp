// The four efficiency pickers: their tables, and how a click picks a value or
// closes the dialog with the value it was given.
#include "editors/ufmDistribuzione.h"
#include "editors/ufmEmissione.h"
#include "editors/ufmProduzione.h"
#include "editors/ufmRegolazione.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends a single left-button press, with no release, straight to the target through sendEvent, so
// it is handled before the call returns; mapToGlobal gives the screen position that matches the
// local point (1, 1).
void Press(QWidget* target)
{
    const QPointF at(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// One row per picker: the expected title, the exact width, the least height, the number of
// clickable cells, and a factory whose new picker the loop takes over.
struct PickerCase {
    const char* title;
    int width;
    int height;
    int hotSpots;
    std::function<TfmEfficiencyPicker*()> make;
};

} // namespace

TEST(EfficiencyPickers, TablesAndSizes)
{
    const PickerCase cases[] = {
        {"Rendimenti di produzione medi stagionali", 652, 295, 42, [] { return new TfmProduzione; }},
        {"Rendimenti di regolazione", 650, 325, 30, [] { return new TfmRegolazione; }},
        {"Rendimento di distribuzione", 490, 360, 15, [] { return new TfmDistribuzione; }},
        {"Rendimento di emissione", 518, 253, 5, [] { return new TfmEmissione; }},
    };
    for (const PickerCase& c : cases) {
        std::unique_ptr<TfmEfficiencyPicker> picker(c.make());
        EXPECT_EQ(picker->windowTitle(), QString::fromUtf8(c.title));
        // A fixed size, the table's own or taller where its headings need it.
        EXPECT_EQ(picker->minimumSize(), picker->maximumSize()) << c.title;
        EXPECT_EQ(picker->minimumSize().width(), c.width) << c.title;
        EXPECT_GE(picker->minimumSize().height(), c.height) << c.title;
        // Every heading is read whole at that size.
        picker->show();
        // Showing the picker and processing events lets the layout give each heading its real
        // geometry before it is measured.
        QApplication::processEvents();
        for (const QLabel* heading : picker->imTable->findChildren<QLabel*>()) {
            // Clickable cells are QLabels too, so they are skipped here: only the headings are
            // checked for fit.
            if (qobject_cast<const TEfficiencyHotSpot*>(heading))
                continue;
            // A wrapped heading needs the height it takes at its present width; an unwrapped one
            // needs its size hint's height.
            const int needed = heading->wordWrap() ? heading->heightForWidth(heading->width())
                                                   : heading->sizeHint().height();
            EXPECT_LE(needed, heading->height()) << c.title << ": " << heading->text().toStdString();
            EXPECT_LE(heading->minimumSizeHint().width(), heading->width()) << heading->text().toStdString();
        }
        EXPECT_EQ(picker->HotSpots().size(), c.hotSpots) << c.title;
        EXPECT_EQ(picker->laCaption->text(), QStringLiteral("Cliccate sul valore scelto"));
        for (const TEfficiencyHotSpot* spot : picker->HotSpots())
            EXPECT_EQ(spot->cursor().shape(), Qt::PointingHandCursor);
    }
    // Cells where the table prints three decimals hold the whole per cent.
    TfmProduzione production;
    // The cell shows 0.775 but its tag is 77, so the half per cent is dropped from the tag.
    EXPECT_EQ(production.HotSpot(1, 2)->text(), QStringLiteral("0.775"));
    EXPECT_EQ(production.HotSpot(1, 2)->Tag(), 77);
    EXPECT_EQ(production.HotSpot(0, 5)->Tag(), 106);
    TfmDistribuzione distribution;
    EXPECT_EQ(distribution.HotSpot(4, 1)->Tag(), 87);
    TfmEmissione emission;
    EXPECT_EQ(emission.HotSpot(2, 0)->Tag(), 96);
}

TEST(EfficiencyPickers, AClickPicksOrCloses)
{
    {
        TfmRegolazione picker;
        picker.SetValue(0.5);
        picker.show();
        // Pressing a cell replaces the 0.5 given with that cell's value and accepts the dialog.
        Press(picker.HotSpot(9, 2));
        EXPECT_DOUBLE_EQ(picker.Value(), 0.95);
        EXPECT_EQ(picker.result(), QDialog::Accepted);
        EXPECT_FALSE(picker.isVisible());
    }
    {
        // The picture outside the cells closes and keeps the value.
        TfmDistribuzione picker;
        picker.SetValue(0.5);
        picker.show();
        // Pressing the table picture outside any cell rejects the dialog and keeps the 0.5.
        Press(picker.imTable);
        EXPECT_DOUBLE_EQ(picker.Value(), 0.5);
        EXPECT_EQ(picker.result(), QDialog::Rejected);
        EXPECT_FALSE(picker.isVisible());
    }
    {
        // The form closes the others, not the production picker.
        TfmEmissione emission;
        emission.show();
        // A press on the emission form's own surface closes it, while the same press on the
        // production form leaves it open until its table is pressed.
        Press(&emission);
        EXPECT_FALSE(emission.isVisible());
        TfmProduzione production;
        production.SetValue(0.8);
        production.show();
        Press(&production);
        EXPECT_TRUE(production.isVisible());
        Press(production.imTable);
        EXPECT_FALSE(production.isVisible());
        EXPECT_DOUBLE_EQ(production.Value(), 0.8);
    }
}
