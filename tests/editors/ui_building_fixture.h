#pragma once
// A data module over a temporary program folder with climate stations in
// two countries (three Italian stations under "Italia") and the Italian
// municipalities, a building in it, and the building editor as the building
// opens it.
#include "TestSupport.h"

#include "editors/uEditorClasses.h"
#include "editors/uNumericEdit.h"
#include "editors/ufmBuilding.h"
#include "editors/ufmEfficiencyPicker.h"
#include "shell/uRegisterElements.h"
#include "shell/uShellSettings.h"
#include "shell/udmHelvora.h"
#include "uCodepage.h"
#include "uElemBuilding.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

class BuildingEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        RegisterElementClasses();
        RegisterEditorClasses();
        RegisterBuildingEditors();
        SetSettingsFile(dir.file(QStringLiteral("settings.ini")));
        ASSERT_TRUE(testsupport::WriteBytes(
            dir.file(QStringLiteral("dico.kbm")),
            QByteArray("ident:String:50:required,maj:DateTime,CreateInfo:Memo,isRTF:Boolean,"
                       "txt0:Memo,txt1:Memo,txt2:Memo,txt3:Memo\r\n")));
        // The sample stations (Swiss ones and Milano under "Italia"), and two
        // copies of Milano.
        QByteArray climates = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("data/CLM/stations-exemple.CLM")));
        ASSERT_FALSE(climates.isEmpty());
        const qsizetype start = climates.indexOf("[Milano]");
        ASSERT_GE(start, 0);
        qsizetype end = climates.indexOf("\n[", start + 1);
        const QByteArray milano = climates.mid(start, end < 0 ? -1 : end - start + 1);
        for (const char* name : {"Torino", "Roma"}) {
            QByteArray copy = milano;
            copy.replace("[Milano]", QByteArray("[") + name + "]");
            climates += "\r\n" + copy;
        }
        ASSERT_TRUE(testsupport::WriteBytes(dir.file(QStringLiteral("CLM/test.CLM")), climates));
        ASSERT_TRUE(testsupport::WriteBytes(dir.file(QStringLiteral("comuni.csv")),
                                            testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("data/comuni.csv")))));

        dm = std::make_unique<TdmHelvora>();
        QStringList errors;
        dm->LoadClimates(errors);
        dm->LoadItalianTowns();
        dm->Options().RapportEItalie = false;
        dm->Options().RapportETessin = false;
        dm->Options().RapportECantonEst = false;
        TfmElement::InstallEditorFactory(*dm);
        QObject::connect(dm.get(), &TCoreServices::elementChanged, [this](TElement*) { ++changes; });

        building = TElement::Create<TElemBuilding>(nullptr, QStringLiteral("Projet"));
        building->SetStation(QStringLiteral("Lausanne"), false, false, false);
        dm->SetBuilding(building);
        building->ClearModifiedTree();
        changes = 0;
    }

    void TearDown() override
    {
        TfmBuilding::SetPickerRunner([](TfmEfficiencyPicker& p) { p.exec(); });
        if (building)
            building->CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dm.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetSettingsFile(QString());
    }

    TfmBuilding* Open()
    {
        building->OpenEditor();
        return dynamic_cast<TfmBuilding*>(building->Editor());
    }

    // Sets the calculation type as the main window does, then the data
    // module asks the open editors to update.
    void SetType(TfmBuilding* form, int type)
    {
        dm->SetCalcType(type);
        form->UpdateControls();
    }

    template <class T> static T* Find(QWidget* form, const char* name)
    {
        T* w = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Types the text into the field as a person does, without leaving it.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Types, then leaves the field.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        Type(edit, text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    // Chooses an item of a combo box as a person does.
    static void Choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    testsupport::ScopedProgramDir dir;
    std::unique_ptr<TdmHelvora> dm;
    TElemBuilding* building = nullptr;   // owned by the data module
    int changes = 0;
};
