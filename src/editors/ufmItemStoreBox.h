/*
 * Declares the roller-shutter box editor: a layered-item editor typed to TElemItemStoreBox that
 * stores its edited composition last.
 */
#pragma once
// TfmItemStoreBox: the editor of a roller-shutter box.
#include "ufmItemLayered.h"

#include "systems/uElemItemStoreBox.h"

class TfmItemStoreBox : public TfmItemLayeredOf<TElemItemStoreBox> {
    Q_OBJECT
public:
    explicit TfmItemStoreBox(QWidget* parent = nullptr);
    void UpdateControls() override;

protected:
    bool StoreEditedCompositionLast() const override { return true; }
};
