#pragma once
// TfmTrash: the modal window that lists an element's deleted children, to
// restore them or delete them for good.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class TElement;

class TfmTrash : public QDialog {
    Q_OBJECT
public:
    explicit TfmTrash(QWidget* parent = nullptr);
    ~TfmTrash() override;

    // The element whose trash is shown (set before showing).
    void SetElement(TElement* element) { m_element = element; }
    TElement* Element() const { return m_element; }

    // Fills the list with the element's trash (done when shown).
    void FillList();
    void bb__UndeleteClick();
    void bb__deleteClick();
    void bb__UndeleteAllClick();
    void bb__deleteAllClick();
    void lvElementsDblClick();

    QLabel* la__UndeletableElements = nullptr;
    QListWidget* lvElements = nullptr;
    QPushButton* bb__Undelete = nullptr;
    QPushButton* bb__delete = nullptr;
    QPushButton* bb__UndeleteAll = nullptr;
    QPushButton* bb__deleteAll = nullptr;
    QPushButton* bb__close = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TElement* ItemElement(int row) const;
    // Asks before the elements go for good, naming them and the surfaces
    // linked to them that stay as they stand; true to go on.
    bool ConfirmDeletion(const QList<TElement*>& elements);
    void DeleteForGood(TElement* element);
    // Restores or deletes the element of the selected item and drops the item.
    void ActOnSelected(bool restore);
    TElement* m_element = nullptr;
};

// The trash window open at present (nullptr when none).
extern TfmTrash* fmTrash;
