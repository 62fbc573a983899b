// What an editor tells of values an import put in place of the file's, and
// the SBEM words of the editors, as a user reads them with the program's
// dictionary in French and in German: the mark of an imported wall with its
// confirm button, the Close button's hint, the storeys' area under SBEM, the
// occupancy-sensing names and the ECA lists of an HVAC system never edited.
#include "ui_sample_fixture.h"

#include "editors/ufmSysHVAC.h"
#include "editors/ufmZoneHeated.h"
#include "editors/uNumericEdit.h"
#include "envelope/uElemEnveloppe.h"
#include "systems/uElemSysHVAC.h"
#include "uCoreServices.h"
#include "uImportMarks.h"
#include "uElemBuilding.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextLayout>

namespace {

// The band's text as the reader takes it: the hyphens of the engine keys as
// typed.
QString AsTyped(QString text)
{
    return text.replace(QChar(0x2011), QLatin1Char('-')).remove(QChar(0x2060));
}

// The first engine key that a line of text laid out at width in font ends
// inside of ("FLAT-" / "ROOF"), with the line it ends; empty when none does.
QString KeyBrokenAt(const QString& text, const QFont& font, int width)
{
    static const QRegularExpression key(
        QStringLiteral(u"(?<![\\w\\-\u2011\u2060])[A-Z][A-Z0-9]*(?:[\\-\u2011]\u2060?[A-Z0-9]+)+(?![\\w\\-\u2011])"),
        QRegularExpression::UseUnicodePropertiesOption);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<int> ends;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ends.append(line.textStart() + line.textLength());
    }
    layout.endLayout();
    for (QRegularExpressionMatchIterator it = key.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (int end : ends)
            if (end > m.capturedStart() && end < m.capturedEnd())
                return AsTyped(m.captured()) + QStringLiteral(" at ") + QString::number(width) + QStringLiteral(": ")
                       + text.left(end);
    }
    return QString();
}

struct TLanguageTexts {
    int Language;
    const char* Name;
    const char* MarkStart;      // the start of the mark's line
    const char* Confirm;        // the confirm button
    const char* CloseHint;      // the hint of an editor's Close button (the key Close_hint)
    const char* AreaHint;       // a part of the storeys' hint under SBEM
    const char* AreaColumn;     // the storeys' area column under SBEM
    const char* Occupancy;      // occupancy sensing 3
    const char* NotListed;      // ECA state 1
    const char* ZoneArea;       // the zone's floor area under SBEM
    const char* Material;       // the graphite EPS of the sample library
    const char* StationLeft;    // the station's line once the Italian method is left
    const char* Restore;        // the button that takes the project's station back
    const char* Keep;           // the button that keeps the station put in place
};

const TLanguageTexts kTexts[] = {
    {0, "French", "la construction «\u00a0Cavity wal\u00a0» n'existe pas dans le fichier importé\u00a0; le calcul prend U = 0.3",
     "Con&firmer", "Fermer la fenêtre", "surface de plancher de la zone à cet étage", "Surface [m²]",
     "Marche/arrêt automatiques", "Not in the ECA list", "Surface de plancher de la zone [m²]",
     "Polystyrène expansé graphité (EPS gris)",
     "la méthode italienne avait remplacé la station «\u00a0Lausanne\u00a0» du projet par «\u00a0Milano\u00a0»\u00a0; le "
     "calcul selon SIA 380/1 (CH et LU) prend «\u00a0Milano\u00a0». Reprenez «\u00a0Lausanne\u00a0» ou gardez "
     "«\u00a0Milano\u00a0».",
     "Reprendre la station «\u00a0Lausanne\u00a0»", "Garder la station «\u00a0Milano\u00a0»"},
    {1, "German", "Die Konstruktion „Cavity wal“ fehlt in der importierten Datei; die Berechnung verwendet U = 0.3",
     "&Bestätigen", "Fenster schliessen", "Bodenfläche der Zone in diesem Geschoss",
     "Fläche [m²]", "Automatisch ein/aus", "Not in the ECA list", "Bodenfläche der Zone [m²]",
     "Polystyrol grau mit Graphit (EPS)",
     "Das italienische Verfahren hatte die Station „Lausanne“ des Projekts durch „Milano“ ersetzt; die Berechnung "
     "nach SIA 380/1 (CH und LU) nimmt „Milano“. Nehmen Sie „Lausanne“ wieder oder behalten Sie „Milano“.",
     "Station „Lausanne“ wieder nehmen", "Station „Milano“ behalten"},
};

class ImportMarksTest : public SampleEditorsTest, public ::testing::WithParamInterface<TLanguageTexts> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleEditorsTest::SetUp());
        Module().Translator().SetLanguage(GetParam().Language);
    }

    template <class TForm> TForm* OpenEditor(TElement* e)
    {
        e->OpenEditor();
        QApplication::processEvents();
        return dynamic_cast<TForm*>(e->Editor());
    }

    // HELVORA_GRAB_DIR=folder keeps a picture of the window as it opens;
    // HELVORA_SCREEN_GRAB_DIR=folder one of the whole screen, once the
    // window manager has framed the window.
    static void Grab(QWidget* window, const QString& name)
    {
        if (const QString grabs = qEnvironmentVariable("HELVORA_GRAB_DIR"); !grabs.isEmpty())
            window->grab().save(grabs + u'/' + name + QStringLiteral(".png"));
        if (const QString grabs = qEnvironmentVariable("HELVORA_SCREEN_GRAB_DIR"); !grabs.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 500)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            QGuiApplication::primaryScreen()->grabWindow(0).save(grabs + u'/' + name + QStringLiteral(".png"));
        }
    }
};

TEST_P(ImportMarksTest, AnImportedWallWithoutItsConstructionSaysSoUntilConfirmed)
{
    const TLanguageTexts& t = GetParam();
    auto* wall = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvWalls));
    ASSERT_NE(wall, nullptr);
    wall->SetImportCheck({QLatin1String(ikConstruction), QStringLiteral("Cavity wal"), QStringLiteral("0.3"),
                          QStringLiteral("50"), QStringLiteral("50")});
    auto* form = OpenEditor<TfmElement>(wall);
    ASSERT_NE(form, nullptr);
    Grab(form, QStringLiteral("import-mark-wall-") + QLatin1String(t.Name));
    EXPECT_TRUE(form->paImportCheck->isVisible());
    EXPECT_EQ(form->laImportCheck->text(), wall->ImportCheckMessage(Module().CalcType()));
    EXPECT_TRUE(form->laImportCheck->text().contains(QString::fromUtf8(t.MarkStart)))
        << form->laImportCheck->text().toStdString();
    EXPECT_EQ(form->bb__ConfirmImport->text(), QString::fromUtf8(t.Confirm));
    EXPECT_EQ(form->bb__Close->toolTip(), QString::fromUtf8(t.CloseHint));
    // The whole line is read: the label wraps within the window.
    EXPECT_LE(form->paImportCheck->sizeHint().width(), form->width());

    form->bb__ConfirmImport->click();
    EXPECT_TRUE(wall->ImportCheck().isEmpty());
    EXPECT_FALSE(form->paImportCheck->isVisible());
    EXPECT_TRUE(wall->Modified());

    // An element without a mark shows no such line.
    auto* roof = OpenEditor<TfmElement>(ElementOfKind(eltElemEnvRoof));
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(roof->paImportCheck->isVisible());
}

TEST_P(ImportMarksTest, SBEMEditorsNameWhatTheirFieldsHold)
{
    const TLanguageTexts& t = GetParam();
    Module().SetCalcType(6);
    auto* zone = OpenEditor<TfmZoneHeated>(ElementOfKind(eltElemZoneHeated));
    ASSERT_NE(zone, nullptr);
    // The storeys' area is the zone's floor area of the UK method, not the
    // reference area of the Swiss norm.
    EXPECT_TRUE(zone->gr__Levels->toolTip().contains(QString::fromUtf8(t.AreaHint))) << zone->gr__Levels->toolTip().toStdString();
    EXPECT_FALSE(zone->gr__Levels->toolTip().contains(QStringLiteral("SIA 416")));
    EXPECT_EQ(zone->gr__Levels->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(t.AreaColumn));
    // What the method does not use is not shown: the reference areas and the
    // net volume of SIA 416 (their columns and rows); the zone's floor area
    // is named in the method's words.
    zone->pcInfo->setCurrentWidget(zone->ts__VolumeSurface);
    QApplication::processEvents();
    EXPECT_TRUE(zone->gr__Levels->isColumnHidden(2));
    EXPECT_TRUE(zone->gr__Levels->isColumnHidden(3));
    EXPECT_FALSE(zone->enArea_E->isVisible());
    EXPECT_FALSE(zone->envolume_net->isVisible());
    QStringList shown;
    for (const QLabel* l : zone->ts__VolumeSurface->findChildren<QLabel*>())
        if (l->isVisible())
            shown << l->text();
    for (int c = 0; c < zone->gr__Levels->model()->columnCount(); ++c)
        if (!zone->gr__Levels->isColumnHidden(c))
            shown << zone->gr__Levels->model()->headerData(c, Qt::Horizontal).toString();
    for (const char* sia : {"SRE", "EBF", "ERA"})
        EXPECT_TRUE(shown.filter(QLatin1String(sia)).isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(t.ZoneArea))) << shown.join(u'|').toStdString();
    // Occupancy sensing by its names, not the file's codes.
    ASSERT_EQ(zone->cbSBEMLightOccSensType->count(), 6);
    EXPECT_EQ(zone->cbSBEMLightOccSensType->itemText(3), QString::fromUtf8(t.Occupancy));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(zone->cbSBEMLightOccSensType->itemText(i).contains(QStringLiteral("-ON-")))
            << zone->cbSBEMLightOccSensType->itemText(i).toStdString();

    // An HVAC system never edited: both ECA lists show the state stored.
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Boiler"));
    hvac->SetValue(TElemSysHVAC::piSBEMHVACType, Variant(3), false, false, false);
    hvac->ClearModified();
    auto* form = OpenEditor<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    Grab(form, QStringLiteral("import-hvac-") + QLatin1String(t.Name));
    for (QComboBox* eca : {form->cbSBEMECAHS, form->cbSBEMECAChiller}) {
        EXPECT_GE(eca->currentIndex(), 0) << eca->objectName().toStdString();
        EXPECT_FALSE(eca->currentText().isEmpty()) << eca->objectName().toStdString();
        EXPECT_EQ(eca->currentData().toInt(), 0) << "the stored state, as the default efficiency reads it";
    }
    EXPECT_GE(form->cbSBEMECAHS->findText(QString::fromUtf8(t.NotListed)), 0);
    EXPECT_FALSE(hvac->Modified()) << "opening the editor writes nothing";
}

// A building that carries a library-copy mark and then leaves the Italian
// method: each mark keeps its words and its buttons in the building window,
// the library's copy in the band above with its Confirm, the station under
// the station list with its own Confirm, then with its two choices; each
// button settles its own mark and leaves the other standing.
TEST_P(ImportMarksTest, EachMarkOfTheBuildingKeepsItsWordsAndButtons)
{
    const TLanguageTexts& t = GetParam();
    const QString material = QString::fromUtf8(t.Material);
    building->SetStation(QStringLiteral("Lausanne"), false, false, false);
    building->SetImportCheck({QLatin1String(ikLibraryCopy), QLatin1String(lhCopy), QLatin1String(lkMaterial),
                              QStringLiteral("{541435B0-2817-5AE3-BDED-3A301F4B0CFC}"), QLatin1String(llUser), material,
                              QStringLiteral("Conductivity"), QStringLiteral("0.038"), QStringLiteral("0.031")});
    auto* form = OpenEditor<TfmBuilding>(building);
    ASSERT_NE(form, nullptr);
    form->pcInfo->setCurrentWidget(form->ts__CalcOptions);
    const auto switchTo = [&](int type) {
        Module().SetCalcType(type);
        QApplication::processEvents();
    };
    const auto checkList = [&] {
        QStringList lines;
        building->CheckTree(Module().CalcType(), &lines);
        return lines;
    };
    // The band: the library's copy alone, with its Confirm.
    const auto bandTellsTheLibraryCopy = [&] {
        EXPECT_TRUE(form->paImportCheck->isVisible());
        const QString band = form->laImportCheck->text();
        EXPECT_TRUE(band.contains(material)) << band.toStdString();
        EXPECT_TRUE(band.contains(QStringLiteral("0.038"))) << band.toStdString();
        EXPECT_FALSE(band.contains(QStringLiteral("Lausanne"))) << band.toStdString();
        EXPECT_TRUE(form->bb__ConfirmImport->isVisible());
        EXPECT_TRUE(form->bb__ConfirmImport->isEnabled());
        EXPECT_EQ(form->bb__ConfirmImport->text(), QString::fromUtf8(t.Confirm));
    };

    // Under the Italian method the station put in place is told under the
    // list, with a Confirm of its own.
    switchTo(5);
    ASSERT_EQ(building->GetStation(), QStringLiteral("Milano"));
    ASSERT_EQ(building->ImportChecks().size(), 2);
    Grab(form, QStringLiteral("building-two-marks-italian-") + QLatin1String(t.Name));
    bandTellsTheLibraryCopy();
    EXPECT_TRUE(form->laStationReplaced->isVisible());
    EXPECT_TRUE(form->laStationReplaced->text().contains(QStringLiteral("Lausanne")));
    EXPECT_FALSE(form->laStationReplaced->text().contains(material));
    EXPECT_TRUE(form->bb__ConfirmStation->isVisible());
    EXPECT_TRUE(form->bb__ConfirmStation->isEnabled());
    EXPECT_EQ(form->bb__ConfirmStation->text(), QString::fromUtf8(t.Confirm));

    // The method left: the station's words and its two choices, as the check
    // list says them; the library's copy stays in the band.
    switchTo(0);
    Grab(form, QStringLiteral("building-two-marks-") + QLatin1String(t.Name));
    bandTellsTheLibraryCopy();
    const QString stationLine = building->Name() + (t.Language == 0 ? QStringLiteral(u"\u00a0: ") : QStringLiteral(": "))
                                + QString::fromUtf8(t.StationLeft);
    EXPECT_TRUE(form->laStationReplaced->isVisible());
    EXPECT_EQ(form->laStationReplaced->text(), stationLine);
    EXPECT_EQ(checkList().filter(QStringLiteral("Lausanne")), QStringList{stationLine});
    EXPECT_EQ(checkList().filter(material).size(), 1) << checkList().join(u'\n').toStdString();
    EXPECT_FALSE(form->bb__ConfirmStation->isVisible());
    for (QPushButton* b : {form->bbRestoreStation, form->bbKeepStation}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_EQ(form->bbRestoreStation->text(), QString::fromUtf8(t.Restore));
    EXPECT_EQ(form->bbKeepStation->text(), QString::fromUtf8(t.Keep));

    // The band's Confirm settles the library's copy only.
    form->bb__ConfirmImport->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->paImportCheck->isVisible());
    EXPECT_TRUE(checkList().filter(material).isEmpty());
    EXPECT_EQ(checkList().filter(QStringLiteral("Lausanne")), QStringList{stationLine});
    EXPECT_TRUE(form->laStationReplaced->isVisible());
    EXPECT_TRUE(form->bbRestoreStation->isVisible());
    EXPECT_TRUE(form->bbKeepStation->isVisible());

    // The station's choice settles the station only.
    building->AddImportCheck({QLatin1String(ikLibraryCopy), QLatin1String(lhCopy), QLatin1String(lkMaterial),
                              QStringLiteral("{541435B0-2817-5AE3-BDED-3A301F4B0CFC}"), QLatin1String(llUser), material,
                              QStringLiteral("Conductivity"), QStringLiteral("0.038"), QStringLiteral("0.031")});
    form->LoadFromElement();
    form->bbRestoreStation->click();
    QApplication::processEvents();
    EXPECT_EQ(building->GetStation(), QStringLiteral("Lausanne"));
    EXPECT_TRUE(checkList().filter(QStringLiteral("Lausanne")).isEmpty());
    EXPECT_FALSE(form->laStationReplaced->isVisible());
    EXPECT_FALSE(form->bbRestoreStation->isVisible());
    EXPECT_FALSE(form->bbKeepStation->isVisible());
    bandTellsTheLibraryCopy();
    EXPECT_EQ(checkList().filter(material).size(), 1);
}

// Values the SBEM engine is given computed in place of the imported file's:
// the system's window says the file's value, the value used and why, in the
// user's language, until the user confirms them.
TEST_P(ImportMarksTest, AnImportedSystemSaysWhichOfItsValuesTheEngineGetsComputed)
{
    const TLanguageTexts& t = GetParam();
    const char* const expected[] = {
        "Boiler\u00a0: le calcul SBEM prend ces valeurs à la place de celles du fichier importé\u00a0: HEAT-SSEFF = 0.611 au "
        "lieu de 0.79 (calculé à partir des données du système), AUX-ENERGY = 3.097 au lieu de 1.2 (calculé à partir "
        "des données du système). Confirmez-les.",
        "Boiler: Die SBEM-Berechnung verwendet diese Werte anstelle derer der importierten Datei: HEAT-SSEFF = 0.611 "
        "statt 0.79 (aus den Daten des Systems berechnet), AUX-ENERGY = 3.097 statt 1.2 (aus den Daten des Systems "
        "berechnet). Bestätigen Sie sie."};
    Module().SetCalcType(6);
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Boiler"));
    hvac->SetSBEMCTRLCorrection(0.95, false, false, false);
    // The mark quotes what the engine gets when it is read (the boiler's
    // figures now), not the figure kept with it.
    hvac->SetImportCheck({QLatin1String(ikComputed), QStringLiteral("HEAT-SSEFF"), QStringLiteral("0.79"),
                          QStringLiteral("0.855"), QLatin1String(ikReasonSystem), QStringLiteral("AUX-ENERGY"),
                          QStringLiteral("1.2"), QStringLiteral("3.097"), QLatin1String(ikReasonSystem)});
    hvac->ClearModified();
    auto* form = OpenEditor<TfmSysHVAC>(hvac);
    ASSERT_NE(form, nullptr);
    Grab(form, QStringLiteral("import-computed-hvac-") + QLatin1String(t.Name));
    EXPECT_TRUE(form->paImportCheck->isVisible());
    EXPECT_EQ(AsTyped(form->laImportCheck->text()), QString::fromUtf8(expected[t.Language]));
    EXPECT_LE(form->paImportCheck->sizeHint().width(), form->width());
    EXPECT_EQ(form->bb__ConfirmImport->text(), QString::fromUtf8(t.Confirm));

    form->bb__ConfirmImport->click();
    EXPECT_TRUE(hvac->ImportChecks().isEmpty());
    EXPECT_FALSE(form->paImportCheck->isVisible());
    EXPECT_TRUE(hvac->Modified());
}

// The band wraps between words and keeps each engine key whole on its line:
// at the window's opening width and at every narrower one, in the user's
// language, for a flat roof and for a system.
TEST_P(ImportMarksTest, TheBandNeverBreaksAnEngineKey)
{
    Module().SetCalcType(6);
    auto* roof = dynamic_cast<TElemEnveloppe*>(ElementOfKind(eltElemEnvRoof));
    ASSERT_NE(roof, nullptr);
    roof->SetIncline(0, false, false, false);
    roof->SetImportCheck({QLatin1String(ikComputed), QStringLiteral("FLAT-ROOF"), QStringLiteral("NO"),
                          QStringLiteral("YES"), QLatin1String(ikReasonHorizontalRoof)});
    auto* hvac = TElement::Create<TElemSysHVAC>(building, QStringLiteral("Heat recovery unit"));
    hvac->SetImportCheck({QLatin1String(ikComputed), QStringLiteral("HEAT-SSEFF"), QStringLiteral("0.79"),
                          QStringLiteral("0.855"), QLatin1String(ikReasonSystem), QStringLiteral("AUX-ENERGY"),
                          QStringLiteral("1.2"), QStringLiteral("3.097"), QLatin1String(ikReasonSystem)});
    const struct {
        TElement* Element;
        const char* Key;
    } cases[] = {{roof, "FLAT-ROOF"}, {hvac, "AUX-ENERGY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        auto* form = OpenEditor<TfmElement>(c.Element);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->paImportCheck->isVisible());
        Grab(form, QStringLiteral("import-band-") + QLatin1String(c.Key) + u'-' + QLatin1String(GetParam().Name));
        const QString text = form->laImportCheck->text();
        EXPECT_EQ(AsTyped(text), c.Element->ImportCheckMessage(6));
        EXPECT_TRUE(AsTyped(text).contains(QLatin1String(c.Key))) << text.toStdString();
        const int opening = form->laImportCheck->contentsRect().width();
        EXPECT_EQ(KeyBrokenAt(text, form->laImportCheck->font(), opening).toStdString(), "");
        for (int width = 120; width < opening; ++width)
            ASSERT_EQ(KeyBrokenAt(text, form->laImportCheck->font(), width).toStdString(), "");
        c.Element->CloseEditors();
    }
}

// A project that holds the user's composite with other layers: the band
// says the user's library takes them only once they are confirmed, and its
// Confirm gives them to the user's composite file, which kept the user's
// layers until then.
TEST_P(ImportMarksTest, ConfirmInTheBandGivesTheUsersCompositeTheProjectsLayers)
{
    const TLanguageTexts& t = GetParam();
    const char* const takenOnConfirm[] = {"la bibliothèque ne les prend qu'à votre confirmation",
                                          "die Bibliothek übernimmt sie erst mit Ihrer Bestätigung"};
    const auto open = [this](const char* name, const QByteArray& thicknesses) {
        QByteArray bytes = testsupport::ReadBytes(testsupport::SourcePath(QStringLiteral("examples/Maison.bld")));
        bytes.replace("BEGIN MATERIALS\r\n",
                      "BEGIN MATERIALS\r\n  BEGIN {7E57C0DE-0000-4000-8000-00000000B0B2}\r\n    GroupName=_MyWalls\r\n"
                      "    display-fr=Mon mur\r\n    IsComposite=1\r\n"
                      "    UqNameList={F33B6F06-8D2A-5DBE-A4E3-F6E937D7FFE7},{541435B0-2817-5AE3-BDED-3A301F4B0CFC}\r\n"
                      "    Thickness="
                          + thicknesses + "\r\n  END\r\n");
        const QString file = File(QLatin1String(name));
        ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
        building->CloseEditors();
        Module().CloseProject(false);
        Module().OpenProject(file, 0);
        building = Module().ProjectBuilding();
        ASSERT_NE(building, nullptr);
    };
    const QString userFile = File(QStringLiteral("MCT/compcust.cmt"));
    ASSERT_NO_FATAL_FAILURE(open("Bureau.bld", "0.175,0.16"));
    const QByteArray office = testsupport::ReadBytes(userFile);
    ASSERT_NO_FATAL_FAILURE(open("Projet.bld", "0.175,0.08"));
    EXPECT_EQ(testsupport::ReadBytes(userFile), office);

    auto* form = OpenEditor<TfmBuilding>(building);
    ASSERT_NE(form, nullptr);
    Grab(form, QStringLiteral("building-composite-layers-") + QLatin1String(t.Name));
    EXPECT_TRUE(form->paImportCheck->isVisible());
    const QString band = form->laImportCheck->text();
    EXPECT_TRUE(band.contains(QStringLiteral("Mon mur"))) << band.toStdString();
    EXPECT_TRUE(band.contains(QString::fromUtf8(takenOnConfirm[t.Language]))) << band.toStdString();
    ASSERT_TRUE(form->bb__ConfirmImport->isVisible());
    ASSERT_TRUE(form->bb__ConfirmImport->isEnabled());
    EXPECT_EQ(form->bb__ConfirmImport->text(), QString::fromUtf8(t.Confirm));
    form->bb__ConfirmImport->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->paImportCheck->isVisible());
    const QByteArray confirmed = testsupport::ReadBytes(userFile);
    EXPECT_NE(confirmed, office);
    building->CloseEditors();
    Module().CloseProject(false);
    building = nullptr;   // closed with its project
    EXPECT_EQ(testsupport::ReadBytes(userFile), confirmed);
}

// Without a no-break hyphen in the font, each key is tied by word joiners;
// hyphens of the sentence's own words still break.
TEST(ImportBandText, KeysStayWholeWithEitherHyphen)
{
    const QString line = QStringLiteral(u"Dach: Die SBEM-Berechnung verwendet FLAT-ROOF = YES statt NO, "
                                        u"HEAT-REC-SYSTEM = NO, SFP-CHECK und COOL-SSEER (Nord-Süd).");
    const QFont font;
    for (const bool noBreakHyphen : {true, false}) {
        const QString shown = UnbrokenKeysText(line, noBreakHyphen);
        EXPECT_EQ(AsTyped(shown), line);
        EXPECT_TRUE(shown.contains(QStringLiteral("SBEM-Berechnung")));
        EXPECT_TRUE(shown.contains(QStringLiteral(u"Nord-Süd")));
        for (int width = 60; width < 700; ++width)
            ASSERT_EQ(KeyBrokenAt(shown, font, width).toStdString(), "") << noBreakHyphen;
    }
}

std::string LanguageName(const ::testing::TestParamInfo<TLanguageTexts>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Languages, ImportMarksTest, ::testing::ValuesIn(kTexts), LanguageName);

} // namespace
