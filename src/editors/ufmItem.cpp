// The base editor of items and energy systems.
#include "ufmItem.h"

#include <QStatusBar>

TfmItem::TfmItem(QWidget* parent) : TfmElement(parent)
{
    setObjectName(QStringLiteral("fmItem"));
    StatusBar->hide();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
}
