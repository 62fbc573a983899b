#pragma once
// TfmItem: the editor of an item itself and the base of every item and
// energy-system editor. Its status bar is hidden and its border offers only
// the system menu.
#include "ufmElement.h"

class TfmItem : public TfmElement {
    Q_OBJECT
public:
    explicit TfmItem(QWidget* parent = nullptr);
};
