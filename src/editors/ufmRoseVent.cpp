// The compass picker.
#include "ufmRoseVent.h"

#include "uCoreServices.h"
#include "model/ui/uGuiTranslater.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

// Lays the window out on a five-by-five grid: the symbol in the centre cell, the eight direction
// buttons on the outer ring and the four letters next to the centre.
TfmRoseVent::TfmRoseVent(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmRoseVent"));
    // CustomizeWindowHint drops the default decorations, so only the title, the system menu and
    // the close button remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* grid = new QGridLayout(this);
    Image1 = new QLabel(QStringLiteral("✣"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // Its presses go through eventFilter, which turns each of them into a cancel.
    Image1->installEventFilter(this);
    grid->addWidget(Image1, 2, 2);

    // Each entry writes its new button into the member it points to, so the members and Direction
    // see the same eight buttons.
    struct Dir { QPushButton** button; const char* name; int tag; int row; int col; const char* arrow; };
    const Dir dirs[] = {
        {&im0, "im0", 0, 0, 2, "↑"},        {&im45, "im45", 45, 0, 4, "↗"},
        {&Im90, "Im90", 90, 2, 4, "→"},     {&Im135, "Im135", 135, 4, 4, "↘"},
        {&Im180, "Im180", 180, 4, 2, "↓"},  {&Im225, "Im225", 225, 4, 0, "↙"},
        {&Im270, "Im270", 270, 2, 0, "←"},  {&Im315, "Im315", 315, 0, 0, "↖"},
    };
    for (const Dir& d : dirs) {
        auto* b = new QPushButton(QString::fromUtf8(d.arrow), this);
        b->setObjectName(QLatin1String(d.name));
        // The degrees travel with the button: laClick and Direction read this property back.
        b->setProperty("Tag", d.tag);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        grid->addWidget(b, d.row, d.col);
        *d.button = b;
        connect(b, &QPushButton::clicked, this, [this, b] { laClick(b); });
    }
    const struct { const char* name; const char* text; int row; int col; } letters[] = {
        {"la__North", "N", 1, 2}, {"la__Est", "E", 2, 3}, {"la__south", "S", 3, 2}, {"la__West", "O", 2, 1}};
    for (const auto& l : letters) {
        auto* label = new QLabel(QLatin1String(l.text), this);
        label->setObjectName(QLatin1String(l.name));
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, l.row, l.col);
    }
    if (Core() && Core()->Translater())
        TGuiTranslater(*Core()->Translater()).TranslateForm(this);
}

// std::lround rounds halves away from zero, so 44.5 gives 45 and -0.5 gives -1. Nothing is
// wrapped: 370.2 stays 370.
void TfmRoseVent::SetOrientation(double degrees) { m_orientation = static_cast<int>(std::lround(degrees)); }

// Only 0, 45, ... 315 find a button. Any other value, such as 30 or 360, gives nullptr.
QPushButton* TfmRoseVent::Direction(int degrees) const
{
    for (QPushButton* b : {im0, im45, Im90, Im135, Im180, Im225, Im270, Im315})
        if (b->property("Tag").toInt() == degrees)
            return b;
    return nullptr;
}

// The dialog ends as Accepted, with the clicked button's degrees as the orientation.
void TfmRoseVent::laClick(QPushButton* image)
{
    m_orientation = image->property("Tag").toInt();
    accept();
}

// A press that reaches the dialog itself cancels, and the orientation stays as the caller set it.
void TfmRoseVent::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    reject();
}

bool TfmRoseVent::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the press on the symbol, so it goes no further.
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
