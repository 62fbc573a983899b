#pragma once
// TfmElementContainer: the base editor of elements that have children
// (building, zones, envelope surfaces). Its inventory page lists the children
// and the elements linked to the element, and offers the palettes of element
// kinds from which new children are created, a pop-up of the models of each
// kind, drag and drop, in-place renaming, deletion to the trash and the trash
// window.
#include "ufmElement.h"
#include "uHVDragObject.h"

#include <QListWidget>
#include <QVector>

#include <functional>

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class TfmElementContainer;

// The children list: drags its own children, accepts element drags.
class TElementListView : public QListWidget {
    Q_OBJECT
public:
    explicit TElementListView(TfmElementContainer* form, QWidget* parent = nullptr);
protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
private:
    TfmElementContainer* m_form;
};

class TfmElementContainer : public TfmElement {
    Q_OBJECT
public:
    explicit TfmElementContainer(QWidget* parent = nullptr);

    // One palette of element kinds.
    struct TElemToolbar {
        QString Name;               // also the translation key of its caption
        QString DefaultCaption;
        int CaptionLines = 1;
        QList<TElementType> Kinds;  // in display order
        int Columns = 1;
        QWidget* Panel = nullptr;   // owned by the form
        QLabel* Label = nullptr;
        QFrame* Bevel = nullptr;
    };
    struct TElemToolBtn {
        QToolButton* Button = nullptr;
        TElementType Kind = eltElement;
    };

    // ---- Overrides ----
    void FormCreate() override;
    void SetElement(TElement* element) override;
    void LoadFromElement() override;
    void UpdateControls() override;
    void AfterTranslate() override;
    void AddChildItem(TElement* child) override;

    // ---- Virtual operations ----
    virtual void UpdateButtons();
    virtual void ChildrenChanged() {}
    virtual void ShowViewStyle();
    virtual void ShowSortMode();
    virtual void DefinePalettes() {}
    virtual bool IsChild(const TElement* object) const;
    virtual void RemoveStaleItems();
    virtual void AddMissingItems();

    // ---- Palettes ----
    void AddPalette(const QString& name, const QString& defaultCaption, int captionLines,
                    const QList<TElementType>& kinds, int columns);
    void BuildPalette(int index);
    void RebuildPalettes();
    void UpdatePaletteButtons();
    void RefreshPaletteHints();
    int PaletteButtonIndex(TElementType kind) const;
    void EnablePaletteButton(TElementType kind, bool enabled);
    const QVector<TElemToolbar>& Palettes() const { return m_palettes; }
    const QVector<TElemToolBtn>& PaletteButtons() const { return m_buttons; }

    // ---- Children list ----
    void RefreshItems();
    TElement* ItemElement(const QListWidgetItem* item) const;
    QListWidgetItem* ItemOf(const TElement* element) const;
    // Own subtree (not a linked element).
    bool IsOwnElement(const TElement* element) const;
    int SortMode() const { return m_sortMode; }
    int ViewStyle() const { return m_viewStyle; }
    // Negative, 0 or positive: the order of two list items.
    int CompareItems(const QListWidgetItem* a, const QListWidgetItem* b) const;

    // ---- Handlers ----
    void btnModelClick(int tag);
    // Fills pmModels with the models of the button's kind.
    void btnModelContextPopup(int tag);
    void mePopupItemModelClick(int modelIndex);
    void lvElementsSelectItem() { UpdateButtons(); }
    void lvElementsDblClick();
    // Renames the element of the item; returns the name given.
    QString lvElementsEdited(QListWidgetItem* item, const QString& newName);
    void sbDeleteClick();
    void sbUndeleteClick();
    void SetViewStyle(int style);
    void SetSortMode(int mode);
    // Drag and drop on the children list.
    bool CanStartDrag(THVDragObject& object) const;
    bool lvElementsDragOver(const THVDragObject& object) const;
    void lvElementsDragDrop(const THVDragObject& object);

    // ---- Components ----
    QTabWidget* pcInfo = nullptr;
    QWidget* ts__Elements = nullptr;
    QToolButton* bbContainerStyle = nullptr;
    QToolButton* bbContainerSort = nullptr;
    QWidget* paItems = nullptr;
    TElementListView* lvElements = nullptr;
    QToolButton* sbUndelete = nullptr;
    QToolButton* sbDelete = nullptr;
    QMenu* pmModels = nullptr;
    QMenu* pmContainerStyle = nullptr;
    QMenu* pmContainerSort = nullptr;
    QAction* meContainerStyle__asIcons = nullptr;
    QAction* meContainerStyle__AsSmallIcon = nullptr;
    QAction* meContainerStyle__asList = nullptr;
    QAction* meContainerStyle__asDetail = nullptr;
    QAction* meContainerSort__SortByName = nullptr;
    QAction* meContainerSort__SortByType = nullptr;
    QLabel* laCaptionModel = nullptr;

    // The trash window is modal; tests and callers may replace how it is shown.
    using TrashRunner = std::function<void(TElement*)>;
    static void SetTrashRunner(TrashRunner runner);
    // The question asked before a zone with elements goes to the trash;
    // true to go on. Tests may answer it themselves.
    using TrashQuestion = std::function<bool(QWidget* parent, const QString& caption, const QString& text)>;
    static void SetTrashQuestion(TrashQuestion question);
    // Asks that question (the trash window asks it too before it deletes).
    static bool AskTrashQuestion(QWidget* parent, const QString& caption, const QString& text);

protected:
    // Linked elements renamed elsewhere show their new names.
    void RefreshElementLists() override;

private:
    void FillItem(QListWidgetItem* item, TElement* element);
    QString KindName(TElementType kind) const;

    QVector<TElemToolbar> m_palettes;
    QVector<TElemToolBtn> m_buttons;
    QVBoxLayout* m_paletteLayout = nullptr;
    int m_sortMode = 1;
    int m_viewStyle = 0;
    bool m_filling = false;
};
