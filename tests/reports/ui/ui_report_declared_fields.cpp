// The declared fields of the building editor as an office reads them on the
// forms: every field of the Ticino, annex G and technical-report pages and
// the project data the forms print, each filled with a value of its own
// through the editor, printed under the caption the editor gives it; the
// Ticino declaration in Italian whatever the language; and the zone table of
// the EN 13790 form for zones without persons.
// Set HELVORA_KEEP_REPORTS to a folder to keep the PDF files for a look.
#include "report_pages_fixture.h"

#include "editors/uEditorClasses.h"
#include "editors/uNumericEdit.h"
#include "editors/ufmBuilding.h"
#include "reports/uReportLayout.h"
#include "reports/ui/uReportPages.h"
#include "reports/ui/uReportPreview.h"
#include "uTranslater.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// The text of a PDF in the order it was painted (the lines of a wrapped
// label follow one another, then its value), blanks folded to one.
QString PaintedText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    // A compound word broken at its hyphen at the end of a line is whole.
    static const QRegularExpression hyphen(QStringLiteral("(\\w)-\\s+(\\w)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified().replace(hyphen, QStringLiteral("\\1-\\2"));
}

// A caption as the forms print it: no accelerator, no unit, no colon and no
// "(ev. osservazioni)" that only invites a remark.
QString FormCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.simplified();
    static const QRegularExpression unit(QStringLiteral("\\s*(\\[[^\\]]*\\]|\\(%\\))$"));
    static const QRegularExpression invite(QStringLiteral("\\s*\\(ev\\. osservazioni\\)$"));
    caption.remove(unit);
    while (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    caption.remove(invite);
    while (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption;
}

// One field of the editor, the value typed into it and what the form must
// print after its caption (a pattern).
struct TField {
    QString name;
    QString caption;   // empty: the field has none and stands after anchor
    QString anchor;    // the caption of the field it belongs to
    QString pattern;
};

}  // namespace

class DeclaredFieldsTest : public ReportPagesTest {
protected:
    void SetUp() override
    {
        ReportPagesTest::SetUp();
        RegisterEditorClasses();
        RegisterBuildingEditors();
        TfmElement::InstallEditorFactory(Module());
    }

    void TearDown() override
    {
        if (building)
            building->CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module().Translator().SetLanguage(0);
        ReportPagesTest::TearDown();
    }

    // Fills every field of the grids of a page of the editor that is shown
    // on it (fax numbers and fields of other methods left out, the forms do
    // not print them): texts "d07-x", numbers from 11 on, every second check
    // box checked. A grid holds a caption and its field side by side, or a
    // caption over both columns with its field (its buddy) under it; a grid
    // of four columns holds two such pairs side by side.
    void Fill(QWidget* page, std::vector<TField>& fields)
    {
        QString anchor;
        for (QGridLayout* grid : page->findChildren<QGridLayout*>()) {
            QSet<QWidget*> filled;
            for (int row = 0; row < grid->rowCount(); ++row) {
                for (int column = 0; column < grid->columnCount(); column += 2) {
                    QLayoutItem* first = grid->itemAtPosition(row, column);
                    QLayoutItem* second = grid->itemAtPosition(row, column + 1);
                    QWidget* a = first ? first->widget() : nullptr;
                    QWidget* b = second ? second->widget() : nullptr;
                    if (!a || !ShownOnPage(a, page) || filled.contains(a))
                        continue;
                    if (auto* over = qobject_cast<QLabel*>(a); over && a == b && over->buddy()
                        && !qobject_cast<QCheckBox*>(over->buddy())) {
                        b = over->buddy();
                        filled.insert(b);
                    }
                    if (QCheckBox* box = CheckBoxOf(a)) {
                        const bool checked = ++m_boxes % 2 == 1;
                        if (box->isChecked() != checked)
                            box->click();
                        anchor = FormCaption(box->text().isEmpty() ? box->accessibleName() : box->text());
                        fields.push_back({box->objectName(), anchor, QString(),
                                          QRegularExpression::escape(checked ? QStringLiteral("\u2612") : QStringLiteral("\u2610"))});
                        continue;
                    }
                    QWidget* edit = b && a == b ? nullptr : b;   // a field spanning both columns
                    QString caption;
                    if (auto* label = qobject_cast<QLabel*>(a))
                        caption = FormCaption(label->text());
                    else
                        edit = a;
                    if (!edit || qobject_cast<QLabel*>(edit) || caption == QLatin1String("Fax"))
                        continue;
                    const QString value = Fill(edit);
                    if (value.isEmpty())
                        continue;
                    if (caption.isEmpty())
                        fields.push_back({edit->objectName(), QString(), anchor, value});
                    else
                        fields.push_back({edit->objectName(), caption, QString(), value});
                }
            }
        }
    }

    // A check box, or a line of a check box and its caption wrapped beside
    // it (the caption's buddy is the box).
    static QCheckBox* CheckBoxOf(QWidget* w)
    {
        if (auto* box = qobject_cast<QCheckBox*>(w))
            return box;
        const QList<QCheckBox*> boxes = w->findChildren<QCheckBox*>();
        const QLabel* caption = w->findChild<QLabel*>();
        return boxes.size() == 1 && caption && caption->buddy() == boxes.front() ? boxes.front() : nullptr;
    }

    // Not hidden on the page (fields of other methods are), whichever of
    // its tabs is current.
    static bool ShownOnPage(QWidget* w, QWidget* page)
    {
        for (; w && w != page; w = w->parentWidget())
            if (w->isHidden() && !qobject_cast<QStackedWidget*>(w->parentWidget()))
                return false;
        return true;
    }

    // Types a value of its own into an edit; the pattern of its print.
    QString Fill(QWidget* edit)
    {
        if (auto* number = qobject_cast<TNumericEdit*>(edit)) {
            const int value = 11 + m_numbers++;
            number->setText(QString::number(value));   // the field writes as its text changes
            return QStringLiteral("%1(\\.0+)?").arg(value);
        }
        const QString text = QStringLiteral("d%1-x").arg(++m_texts, 2, 10, QLatin1Char('0'));
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->setText(text);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit))
            memo->setPlainText(text);
        else
            return QString();
        return QRegularExpression::escape(text);
    }

    // The forms of a calculation type, written to PDF, as painted.
    QString Forms(int calcType, const QString& name, bool cantonForms = true)
    {
        TdmHelvora& dm = Module();
        dm.Options().RapportETessin = calcType == 1 && cantonForms;
        dm.Options().RapportECantonEst = calcType == 1 && cantonForms;
        dm.Options().RapportEItalie = calcType == 5;
        dm.ApplyReportOptions();
        building->SetNormForCalculus(calcType, false, false, false);
        building->SetStation(Variant(calcType == 5 ? QStringLiteral("Milano") : QStringLiteral("Lausanne")), false,
                             false, false);
        building->ResetResultsTree();
        dm.CreateReportModules(NormFamilyOf(calcType));
        FillBatchReport(*dm.Report3SIA380(), calcType);
        const TCompositeReport composite = ComposeRunReport(*dm.Report3SIA380());
        EXPECT_EQ(composite.Problems, QStringList());
        TReportPages pages(composite);
        const QString pdf = File(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(pages.ExportPdf(pdf));
        if (const QString folder = qEnvironmentVariable("HELVORA_KEEP_REPORTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            QFile::remove(QDir(folder).filePath(name + QStringLiteral(".pdf")));
            QFile::copy(pdf, QDir(folder).filePath(name + QStringLiteral(".pdf")));
        }
        dm.FreeReportModules();
        return PaintedText(pdf);
    }

    // Each field's value after its caption (a field without caption: close
    // after the caption of the field it belongs to); a text typed in stands
    // after its caption wherever it stands (the project's name also heads
    // the pages). printedOnly: the fields whose value the forms do not show
    // are not looked for.
    static void ExpectUnderCaptions(const QString& text, const std::vector<TField>& fields, bool printedOnly = false)
    {
        for (const TField& f : fields) {
            if (printedOnly && !QRegularExpression(f.pattern).match(text).hasMatch())
                continue;
            if (f.pattern.startsWith(QLatin1Char('d')) && !f.caption.isEmpty() && f.name != QLatin1String("edName_Bat")) {
                for (auto it = QRegularExpression(f.pattern).globalMatch(text); it.hasNext();) {
                    const qsizetype at = it.next().capturedStart();
                    EXPECT_TRUE(text.left(at).endsWith(f.caption + QLatin1Char(' ')))
                        << f.name.toStdString() << " printed after: " << text.mid(at - 40, 40).toStdString();
                }
            }
            if (!f.caption.isEmpty()) {
                const QRegularExpression shown(QRegularExpression::escape(f.caption) + QStringLiteral(" ") + f.pattern
                                               + QStringLiteral("( |$)"));
                EXPECT_TRUE(shown.match(text).hasMatch())
                    << f.name.toStdString() << ": \"" << f.caption.toStdString() << "\" " << f.pattern.toStdString();
            } else {
                const qsizetype at = text.indexOf(f.anchor);
                const QRegularExpressionMatch value = QRegularExpression(f.pattern).match(text, at < 0 ? 0 : at);
                EXPECT_TRUE(at >= 0 && value.hasMatch() && value.capturedStart() - at < f.anchor.size() + 40)
                    << f.name.toStdString() << " after \"" << f.anchor.toStdString() << "\"";
            }
        }
    }

    int m_boxes = 0;
    int m_numbers = 0;
    int m_texts = 0;
};

// Every declared field of the Ticino, annex G and technical-report pages and
// the project data, in Italian (the language of those pages) and the project
// data in French: each value under the editor's caption, the permit number
// and the author of the thermal proof under one name in editor and form.
TEST_F(DeclaredFieldsTest, EveryDeclaredFieldPrintsUnderTheEditorsCaption)
{
    for (const int language : {3, 0}) {
        SCOPED_TRACE(language);
        Module().Translator().SetLanguage(language);
        building->SetNormForCalculus(1, false, false, false);
        building->OpenEditor();
        auto* form = dynamic_cast<TfmBuilding*>(building->Editor());
        ASSERT_NE(form, nullptr);
        m_boxes = m_numbers = m_texts = 0;
        std::vector<TField> address, ticino, annexG, italy;
        Fill(form->ts__AddressPage, address);
        if (language == 3) {
            Fill(form->ts__TiDeclaration, ticino);
            Fill(form->ts__GFormular, annexG);
            Fill(form->ts__Legge10, italy);
            form->rbTIEsigenze[4]->click();
        }
        building->CloseEditors();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fields the forms print: project, permit, place, the owner and
        // the two authors with their person in charge, address, phone and
        // e-mail; on the Italian pages every field but those the method
        // computes.
        EXPECT_EQ(address.size(), 18u);
        for (const TField& f : address)
            EXPECT_FALSE(f.caption.isEmpty()) << f.name.toStdString();

        // The Ticino declaration prints in Italian: in French the project
        // data are read on the forms of the language.
        const QString justification = Forms(1, QStringLiteral("declared-1-%1").arg(language), language == 3);
        ExpectUnderCaptions(justification, address);
        for (const char* office : {"Bureau", "Studio", "N° de permis", "licenza edilizia"})
            EXPECT_FALSE(justification.contains(QString::fromUtf8(office))) << office;
        if (language != 3)
            continue;
        EXPECT_GE(ticino.size(), 45u);
        EXPECT_EQ(annexG.size(), 7u);
        EXPECT_GE(italy.size(), 60u);
        ExpectUnderCaptions(justification, ticino);
        ExpectUnderCaptions(justification, annexG);
        EXPECT_TRUE(justification.contains(QStringLiteral("Esigenze d) pompa di calore ")));
        const QString italian = Forms(5, QStringLiteral("declared-5-%1").arg(language));
        ExpectUnderCaptions(italian, address, true);
        ExpectUnderCaptions(italian, italy);
    }
}

// The Ticino declaration is an Italian form: in German it prints in Italian,
// each installation under the caption of its box, the building categories
// by name, a figure never entered blank.
TEST_F(DeclaredFieldsTest, TheTicinoDeclarationPrintsInItalianWhateverTheLanguage)
{
    Module().Translator().SetLanguage(1);
    building->SetTI_E4Box(Variant(1), false, false, false);
    building->SetTI_E4Pot(Variant(3.5), false, false, false);
    building->SetTI_E8Box(Variant(1), false, false, false);
    building->SetTI_E8Text(Variant(QStringLiteral("pompa di calore")), false, false, false);
    building->SetTI_Esigenze(Variant(4), false, false, false);
    // The ventilation's outdoor air and the electricity figures of E6 with
    // their units.
    building->SetTI_E3Box(Variant(1), false, false, false);
    building->SetTI_E3Est(Variant(120.0), false, false, false);
    building->SetTI_E6Box(Variant(1), false, false, false);
    building->SetTI_E6SRE(Variant(180.0), false, false, false);
    building->SetTI_E6Lim(Variant(40.0), false, false, false);
    building->SetTI_E6Fabb(Variant(35.5), false, false, false);
    const QString all = Forms(1, QStringLiteral("ticino-de"));
    const qsizetype from = all.indexOf(QStringLiteral("Dichiarazione energetica (Ticino)"));
    ASSERT_GE(from, 0);
    const QString text = all.mid(from, all.indexOf(QStringLiteral("Luogo e data:"), from) + 13 - from);
    for (const char* shown : {"Dichiarazione energetica (Ticino)",
                              "E4 Installazione di raffreddamento e/o umidificazione \u2612 Potenza 3.5 [kW]",
                              "E5 Riscaldamento fisso a resistenza elettrica \u2610 Potenza 1 Potenza 2",
                              "E8 Piscina all\u2019aria aperta riscaldata: se volume > 8 m3 indicare il vettore "
                              "energetico \u2612 pompa di calore",
                              "Esigenze d) pompa di calore", "Zona Logement II abitazione unifamiliare",
                              "Portata d'aria esterna 120 [m\u00b3/h]", "SRE 180.0 [m\u00b2] Valore limite 40.0 "
                              "[MJ/m\u00b2] Fabbisogno 35.5 [MJ/m\u00b2]",
                              "Luogo e data:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    for (const char* gone : {"Riscaldamento elettrico", "Illuminazione", "Elektrische", "Exigence", "0.0 [kW]", "m3/h"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
}

// A zone without persons has no area per person: the EN 13790 and the
// comparison forms say so in place of 0.0 m2/P; a zone with persons prints
// its energy reference area per person.
TEST_F(DeclaredFieldsTest, AZoneWithoutPersonsHasNoAreaPerPerson)
{
    zone->Duplicate(building);
    auto* second = static_cast<TElemZoneHeated*>(building->HeatedZones().value(1));
    ASSERT_NE(second, nullptr);
    second->SetValue(second->PropertyIndex(QStringLiteral("People")), Variant(4.0), false, false, false);
    for (const int calcType : {4, 0}) {
        SCOPED_TRACE(calcType);
        const QString text = Forms(calcType, QStringLiteral("persons-%1").arg(calcType));
        EXPECT_EQ(text.count(QStringLiteral("aucune personne")), 1);
        EXPECT_TRUE(text.contains(QStringLiteral(" %1 ").arg(ReportNumber(second->GetSRE0() / 4, 1))));
        EXPECT_FALSE(text.contains(QStringLiteral(" 0.0 70.0 ")));
    }
}
