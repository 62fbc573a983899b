/*
 * Shows the climate-station library read-only: a sortable list of stations on top, the chosen
 * station's single values beside it, and a 12-by-13 monthly table below. The constructor fills the
 * list and stores each station's pointer in the first cell of its row. Sorting rewrites the row
 * texts and moves those pointers with them. Any change of current row reaches RowChanged, which
 * looks up the station through StationOfRow and passes it to ShowStation to refill the labels and
 * the monthly grid. The region and situation titles are read after translation so that ShowStation
 * can put them back.
 */
#include "ufmMeteos.h"
#include "model/ui/uGuiScreenFit.h"

#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"
#include "libraries/uMeteos.h"
#include "shell/udmHelvora.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSize>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using window_texts::Tr;

namespace {

// Expects a month from 1 to 12 and indexes the French names with it, so 1 gives "Janvier". Any
// other value reads outside the table.
QString MonthText(int month)
{
    static const char* const names[12] = {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin",
                                          "Juillet", "Août", "Septembre", "Octobre", "Novembre",
                                          "Décembre"};
    QString text = QString::fromUtf8(names[month - 1]);
    // The data module's MonthName receives the French name as its starting text; without a data
    // module the French name is returned.
    if (TdmHelvora* dm = TdmHelvora::Instance())
        dm->MonthName(month, text);
    return text;
}

// Up to 15 significant digits with no trailing zeros, so 2.50 shows as "2.5" and 3.0 as "3".
QString Plain(double value)
{
    return QString::number(value, 'g', 15);
}

// Dictionary keys of the twelve monthly rows, in the same order as kRowTitles and RowValues: row r
// of one table belongs with row r of the others.
const char* const kRowKeys[12] = {"Te_Mth", "GH_Mth", "GS_Mth", "GE_Mth", "GN_Mth", "GW_Mth",
                                  "JC10", "JC12", "JC14", "DJ18_10", "DJ20_12", "DJ22_14"};
// The row titles a user reads when the dictionary lacks a row's key.
const char* const kRowTitles[12] = {
    "Température extérieure [°C]", "Rayonnement global horizontal", "Rayonnement façade sud",
    "Rayonnement façade est", "Rayonnement façade nord", "Rayonnement façade ouest",
    "Jours de chauffage (limite 10 °C)", "Jours de chauffage (limite 12 °C)", "Jours de chauffage (limite 14 °C)",
    "Degrés-jours 18/10", "Degrés-jours 20/12", "Degrés-jours 22/14"};

// Maps a row index from 0 to 11 to the matching monthly series of the station. Row 0 is Te_Mth and
// row 11 is DJ22_14.
const TMonthValues& RowValues(const TMeteo& s, int row)
{
    const TMonthValues* const rows[12] = {&s.Te_Mth, &s.GH_Mth, &s.GS_Mth, &s.GE_Mth, &s.GN_Mth,
                                          &s.GW_Mth, &s.JC10, &s.JC12, &s.JC14, &s.DJ18_10,
                                          &s.DJ20_12, &s.DJ22_14};
    return *rows[row];
}

// Puts a caption in column 0 and an empty value label in column 1, adds the unit in column 2 when
// one is given, and returns the value label for later filling.
QLabel* AddValueRow(QGridLayout* grid, int row, const char* name, const QString& caption,
                    const QString& unit = {})
{
    auto* title = new QLabel(caption);
    // The caption's name is derived from the value's name: "laTe_min" drops its first two
    // characters and becomes "la__Te_min".
    title->setObjectName(QStringLiteral("la__") + QString::fromLatin1(name).mid(2));
    auto* value = new QLabel;
    value->setObjectName(QString::fromLatin1(name));
    grid->addWidget(title, row, 0);
    grid->addWidget(value, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit), row, 2);
    return value;
}

}  // namespace

TfmMeteos::TfmMeteos(TMeteoList& library, QWidget* parent) : QDialog(parent), m_library(library)
{
    setObjectName(QStringLiteral("fmMeteos"));
    setWindowTitle(QStringLiteral("Climats"));

    grMeteos = new QTableWidget(0, 4, this);
    grMeteos->setObjectName(QStringLiteral("grMeteos"));
    using window_texts::KeyText;
    grMeteos->setHorizontalHeaderLabels({KeyText("fld_Country", QStringLiteral("Pays")),
                                         KeyText("fld_State", QStringLiteral("Canton / région")),
                                         KeyText("fld_Name", QStringLiteral("Nom")),
                                         KeyText("fld_Reference", QStringLiteral("Référence"))});
    grMeteos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grMeteos->setSelectionMode(QAbstractItemView::SingleSelection);
    grMeteos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grMeteos->verticalHeader()->hide();

    auto* values = new QGridLayout;
    laTe_min = AddValueRow(values, 0, "laTe_min", QStringLiteral("Température minimum"), QStringLiteral("[°C]"));
    laTem = AddValueRow(values, 1, "laTem", QStringLiteral("Température moyene"), QStringLiteral("[°C]"));
    laClimRegion = AddValueRow(values, 2, "laClimRegion", QStringLiteral("Region"));
    laSituation = AddValueRow(values, 3, "laSituation", QStringLiteral("Situation"));
    laLatitude = AddValueRow(values, 4, "laLatitude", QStringLiteral("Latitude"));
    laLongitude = AddValueRow(values, 5, "laLongitude", QStringLiteral("Longitude"));
    laAltitude = AddValueRow(values, 6, "laAltitude", QStringLiteral("Altitude"));
    // The label names follow the window's own keys.
    values->itemAtPosition(0, 0)->widget()->setObjectName(QStringLiteral("la__Te_min"));
    values->itemAtPosition(1, 0)->widget()->setObjectName(QStringLiteral("la__Tem"));
    la__ClimRegion = static_cast<QLabel*>(values->itemAtPosition(2, 0)->widget());
    la__ClimRegion->setObjectName(QStringLiteral("la__ClimRegion"));
    la__ClimSituation = static_cast<QLabel*>(values->itemAtPosition(3, 0)->widget());
    la__ClimSituation->setObjectName(QStringLiteral("la__ClimSituation"));
    values->itemAtPosition(4, 0)->widget()->setObjectName(QStringLiteral("la__Latitude"));
    values->itemAtPosition(5, 0)->widget()->setObjectName(QStringLiteral("la__Longitude"));
    values->itemAtPosition(6, 0)->widget()->setObjectName(QStringLiteral("la__CliAltitude"));

    // Row 0 holds the month titles and column 0 the row titles. Columns 1 to 12 are January to
    // December and column 13 is the year. Every cell gets an item, so later item(r, c) calls find
    // one.
    sgMonthly = new QTableWidget(13, 14, this);
    sgMonthly->setObjectName(QStringLiteral("sgMonthly"));
    sgMonthly->horizontalHeader()->hide();
    sgMonthly->verticalHeader()->hide();
    sgMonthly->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgMonthly->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 14; ++c)
            sgMonthly->setItem(r, c, new QTableWidgetItem);

    bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
    bb__close->setObjectName(QStringLiteral("bb__close"));
    connect(bb__close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(grMeteos, 2);
    top->addLayout(values, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bb__close);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(sgMonthly, 1);
    main->addLayout(bottom);

    if (Core() && Core()->Translater())
        TGuiTranslater(*Core()->Translater()).TranslateForm(this);
    // These are read after TranslateForm, so they hold the translated titles that ShowStation
    // restores for stations that are not Italian.
    m_regionTitle = la__ClimRegion->text();
    m_situationTitle = la__ClimSituation->text();

    for (int m = 1; m <= 12; ++m)
        sgMonthly->item(0, m)->setText(MonthText(m));
    // The last column holds the values a station gives for the whole year.
    const QString year = QStringLiteral("Année");
    sgMonthly->item(0, 13)->setText(Core() ? Core()->TranslateKey(QStringLiteral("MeteoYear"), year) : year);
    for (int r = 0; r < 12; ++r) {
        const QString key = QString::fromLatin1(kRowKeys[r]);
        const QString title = QString::fromUtf8(kRowTitles[r]);
        // Row r + 1 takes the title of series r, because row 0 holds the months.
        sgMonthly->item(r + 1, 0)->setText(Core() ? Core()->TranslateKey(key, title) : title);
    }

    grMeteos->setRowCount(m_library.Count());
    for (int i = 0; i < m_library.Count(); ++i) {
        TMeteo* s = m_library.GetMeteo(i);
        // References are cut to 50 characters in the list. The station pointer is stored only on
        // column 0, where StationOfRow reads it.
        const QString cells[4] = {s->Country, s->Canton, m_library.Name(i), s->Reference.left(50)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0)
                item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(s)));
            grMeteos->setItem(i, c, item);
        }
    }
    connect(grMeteos, &QTableWidget::currentCellChanged, this, [this] { RowChanged(); });
    // Clicking the current sort column flips the direction, and clicking a new column starts
    // ascending. Clicking "Nom" twice therefore sorts A to Z, then Z to A.
    connect(grMeteos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sortDescending = (column == m_sortColumn) ? !m_sortDescending : false;
        m_sortColumn = column;
        SortOn({column}, m_sortDescending);
    });
    // The first display orders by country, then state, name and reference, and selects the first
    // row through SortOn.
    SortOn({0, 1, 2, 3}, false);
    // Columns wide enough for their texts, and a window that shows them all
    // where the screen has room (elsewhere the months scroll across).
    grMeteos->resizeColumnsToContents();
    grMeteos->horizontalHeader()->setStretchLastSection(true);
    sgMonthly->resizeColumnsToContents();
    // The monthly table's full width is its frame, one scroll bar, and every column as measured
    // just before. Columns summing to 1000 px, a 2 px frame and a 15 px bar give 1017.
    int monthly = 2 * sgMonthly->frameWidth()
        + sgMonthly->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sgMonthly);
    for (int c = 0; c < sgMonthly->columnCount(); ++c)
        monthly += sgMonthly->columnWidth(c);
    // The stretch mode is set only after measuring, so the measured widths are the ones the texts
    // need.
    sgMonthly->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QMargins margins = layout()->contentsMargins();
    // The window is never narrower than 900 px. With 22 px of margins, 1017 becomes 1039.
    const int width = std::max(900, monthly + margins.left() + margins.right());
    ResizeWithinScreen(this, sizeHint().expandedTo(QSize(width, 600)));
}

TMeteo* TfmMeteos::StationOfRow(int row) const
{
    if (row < 0 || row >= grMeteos->rowCount() || !grMeteos->item(row, 0))
        return nullptr;
    // The station pointer is stored as a void pointer in the user role and cast back. Its row
    // moves with the texts when sorting.
    return static_cast<TMeteo*>(grMeteos->item(row, 0)->data(Qt::UserRole).value<void*>());
}

void TfmMeteos::SortOn(const QList<int>& columns, bool descending)
{
    const int n = grMeteos->rowCount();
    // Texts and station pointers are copied out first, because the rows are then rewritten in
    // place from these copies.
    std::vector<std::array<QString, 4>> rows(n);
    std::vector<TMeteo*> stations(n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 4; ++c)
            rows[r][c] = grMeteos->item(r, c)->text();
        stations[r] = StationOfRow(r);
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // A stable sort keeps rows that are equal on every listed column in their current order.
    // Columns are compared in the order given, and the first one that differs decides.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int c : columns) {
            const int cmp = QString::compare(rows[a][c], rows[b][c], Qt::CaseInsensitive);
            if (cmp != 0)
                return descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    // Blocking signals stops rewriting and setCurrentCell from reaching RowChanged halfway
    // through. RowChanged is therefore called once at the end.
    const QSignalBlocker block(grMeteos);
    for (int r = 0; r < n; ++r) {
        const int from = order[r];
        for (int c = 0; c < 4; ++c)
            grMeteos->item(r, c)->setText(rows[from][c]);
        // The pointer moves with its texts, so row r still shows and yields the same station.
        grMeteos->item(r, 0)->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(stations[from])));
    }
    if (n > 0)
        grMeteos->setCurrentCell(0, 0);
    RowChanged();
}

void TfmMeteos::RowChanged()
{
    // When no row is current, or the row has no station, the displayed values stay as they were.
    if (TMeteo* s = StationOfRow(grMeteos->currentRow()))
        ShowStation(s);
}

void TfmMeteos::ShowStation(TMeteo* s)
{
    if (!s)
        return;
    // A climate file gives months only: a station without any year value
    // leaves the year column empty rather than show zeros it was not given.
    bool hasYear = false;
    // Index 0 of each series is the year value and indices 1 to 12 are the months. When all twelve
    // year values are 0, the year column is blanked.
    for (int r = 0; r < 12; ++r)
        hasYear = hasYear || RowValues(*s, r)[0] != 0;
    for (int r = 0; r < 12; ++r) {
        const TMonthValues& v = RowValues(*s, r);
        for (int m = 1; m <= 12; ++m)
            sgMonthly->item(r + 1, m)->setText(Plain(RoundDigits(v[m], 2)));
        // Monthly values are rounded to two digits before printing. The year cell is emptied when
        // the station has no year values.
        sgMonthly->item(r + 1, 13)->setText(hasYear ? Plain(RoundDigits(v[0], 2)) : QString());
        for (int m = 1; m <= 13; ++m)
            sgMonthly->item(r + 1, m)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    laTe_min->setText(Plain(s->Te_min));
    laTem->setText(Plain(RoundDigits(s->GetAnnualMeanTe(), 1)));
    // An Italian station holds its climatic zone as region and its degree
    // days as situation; the titles say so.
    const QString country = s->Country.trimmed();
    // The country matches "Italia" or "IT", ignoring case and surrounding spaces.
    const bool italian = country.compare(QLatin1String("Italia"), Qt::CaseInsensitive) == 0
        || country.compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0;
    // Non-Italian stations get back the titles kept at construction, undoing the Italian ones a
    // previous station may have set.
    la__ClimRegion->setText(italian ? Tr("ClimZoneItaly", QStringLiteral("Zone climatique")) : m_regionTitle);
    la__ClimSituation->setText(italian ? Tr("ClimDegreeDaysItaly", QStringLiteral("Degrés-jours")) : m_situationTitle);
    laClimRegion->setText(s->ClimaticRegion);
    laSituation->setText(s->Situation);
    laLatitude->setText(Plain(s->Latitude));
    laLongitude->setText(Plain(s->Longitude));
    laAltitude->setText(Plain(s->Altitude));
}

// Without a data module, no window opens.
void ShowClimates(QWidget* parent)
{
    TdmHelvora* dm = TdmHelvora::Instance();
    if (!dm)
        return;
    TfmMeteos form(dm->Meteos(), parent);
    form.exec();
}
