/*
 * Shows the uncertainty runs' progress in a dialog that the runs drive through
 * IUncertaintyProgress. Reset clears it and Start sets the bar's maximum. Each Step advances one
 * place, lets pending events run and reports whether to go on. Cancel and closing the window only
 * raise m_cancel, which the next Step returns as false.
 */
#include "ufmIncertProgress.h"

#include "model/ui/uGuiWindowTitle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TfmIncertProgress::TfmIncertProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmIncertProgress"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* row = new QHBoxLayout();
    laValue = new QLabel(this);
    laValue->setObjectName(QStringLiteral("laValue"));
    row->addWidget(laValue, 1);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    bb__Cancel->setAutoDefault(false);
    connect(bb__Cancel, &QPushButton::clicked, this, [this] { bb__CancelClick(); });
    row->addWidget(bb__Cancel);
    layout->addLayout(row);
    resize(360, 90);
}

void TfmIncertProgress::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        FitWidthToTitle(this);
}

void TfmIncertProgress::Reset()
{
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_cancel = false;
    laValue->clear();
}

void TfmIncertProgress::Start(int maximum, bool showCount)
{
    // A negative maximum becomes 0. The position is left as it is, so Reset comes first to start
    // the bar from 0.
    m_bar->setMaximum(std::max(maximum, 0));
    m_showCount = showCount;
    laValue->clear();
    QCoreApplication::processEvents();
}

bool TfmIncertProgress::Step()
{
    // Clamped at the maximum, so steps beyond the announced count keep the bar full: with maximum
    // 3, a fourth step still shows 3/3.
    const int position = std::min(m_bar->value() + 1, m_bar->maximum());
    m_bar->setValue(position);
    if (m_showCount)
        laValue->setText(QString::number(position) + QLatin1Char('/') + QString::number(m_bar->maximum()));
    QCoreApplication::processEvents();
    return !m_cancel;
}

void TfmIncertProgress::bb__CancelClick()
{
    m_cancel = true;
}

// The base is not called, so the window stays open until the caller ends the run and closes it.
void TfmIncertProgress::reject()
{
    m_cancel = true;
}
