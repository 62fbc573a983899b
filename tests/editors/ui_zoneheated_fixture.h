#pragma once
// The heated-zone editor over the editor test project: the editor class
// registered, the calculation type set through the building, and helpers that
// use the window as a person does.
#include "editor_fixture.h"

#include "editors/ufmZoneHeated.h"

#include <QComboBox>
#include <QTabWidget>

class ZoneHeatedTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterZoneHeatedEditors();
    }

    void SetCalcType(int type)
    {
        building->SetValue(building->PropertyIndex(QStringLiteral("NormForCalculus")), Variant(type), false,
                           false, false);
    }

    TfmZoneHeated* OpenZone(int calcType = 0)
    {
        SetCalcType(calcType);
        building->ClearModifiedTree();
        changes = 0;
        return Open<TfmZoneHeated>(zone);
    }

    // Chooses an item of a combo box as with the mouse.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Whether a control shows on its page (whichever page is current).
    static bool Shown(const QWidget* w)
    {
        const QWidget* page = w;
        while (page->parentWidget() && page->parentWidget()->objectName() != QLatin1String("qt_tabwidget_stackedwidget"))
            page = page->parentWidget();
        return w->isVisibleTo(page) && !w->isHidden();
    }

    static bool TabShown(TfmZoneHeated* form, QWidget* page)
    {
        return form->pcInfo->isTabVisible(form->pcInfo->indexOf(page));
    }

    // The background a field has while enabled (a disabled one keeps the style's look).
    static unsigned Back(const QWidget* w)
    {
        return w->palette().color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF;
    }

    void SetLevels(const std::vector<double>& heights, const std::vector<double>& areas)
    {
        std::vector<Variant> h(heights.begin(), heights.end());
        std::vector<Variant> a(areas.begin(), areas.end());
        zone->SetAlevelsHeight(Variant(h), false, false, false);
        zone->SetALevelsArea_B(Variant(a), false, false, false);
    }

    static std::vector<double> Reals(const Variant& list)
    {
        std::vector<double> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.at(i).toReal());
        return out;
    }
};
