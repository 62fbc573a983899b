#pragma once
// TfmObjectInspector: the tool window "Liste des éléments". The project page
// shows the open building's element tree with a check-state mark per element
// and a find list; the library page ("Dépot") shows the project's models by
// kind: models are made by dropping elements or palette kinds on it, renamed
// in place, deleted, saved, and dragged out to create linked elements. The
// window follows the data module's change notifications.
#include <QWidget>

class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TElement;
class TModelElement;
class TdmHelvora;

class TfmObjectInspector : public QWidget {
    Q_OBJECT
public:
    // Node data roles: the element (or the kind's class for a library kind
    // node) and the check state of a project node (0 = no problem).
    static constexpr int ElementRole = Qt::UserRole + 1;
    static constexpr int StateRole = Qt::UserRole + 2;

    explicit TfmObjectInspector(TdmHelvora& dm, QWidget* parent = nullptr);

    // ---- What the change notifications call ----
    void FillTree();
    void FillLibrary();
    QTreeWidgetItem* AddModelNode(TModelElement* entry, bool select);
    void RemoveModelNode(TModelElement* entry);
    void AddElementNode(TElement* parent, TElement* element);
    void UpdateElementNode(TElement* element, bool select);
    void RemoveElementNode(TElement* element);
    void BeginTreeUpdate();
    void EndTreeUpdate();
    void CalcTypeChanged(int normFamily);
    void RefreshAllStates();
    // The model of the selected library node (level 2), else nullptr.
    TElement* SelectedModel() const;
    void UpdateLibraryButtons();
    QTreeWidgetItem* FindElementNode(const TElement* element) const;
    // The library node of a model, nullptr when it has none.
    QTreeWidgetItem* FindModelNode(const TElement* model) const;
    // The library's kind node of an element class, nullptr when not shown.
    QTreeWidgetItem* FindKindNode(const void* elementClass) const;
    int LibraryFamily() const { return m_family; }

    // ---- Library commands ----
    // A drop: a new model of the kind (mode 0) or a model made from the
    // element (mode 1). False when refused (a dragged model, a kind that
    // cannot be a model).
    bool DropOnLibrary(const class THVDragObject& object);
    // Renames a model: the text made unique among the models.
    void RenameModel(TElement* model, const QString& text);
    // "&Effacer": after the question, detaches the instances and deletes the model.
    void me__DeleteClick();
    // The context menu of a model node, rebuilt with one item per instance.
    QMenu* PrepareLibraryMenu(QTreeWidgetItem* node);
    void SelectElementOfFindEntry(int index);
    Q_INVOKABLE void AfterTranslate(int language);

    QTabWidget* pcInfo = nullptr;
    QWidget* ts__ProjectTab = nullptr;
    QWidget* ts__RepositoryTab = nullptr;
    QTreeWidget* tvElements = nullptr;
    QComboBox* cbFindElem = nullptr;
    QTreeWidget* tvRepository = nullptr;
    QPushButton* bb__OpenModel = nullptr;
    QPushButton* bb__SaveModel = nullptr;
    QPushButton* bb__close = nullptr;
    QMenu* pmLibContext = nullptr;
    QAction* meLibContextSep = nullptr;
    QAction* me__Delete = nullptr;

    // The window's width beside the editors, wider when its title needs.
    static constexpr int kWidth = 200;
    // The width of a window whose title bar shows the title whole.
    int TitleWidth() const;

private:
    void PlaceBelowMainWindow(QWidget* mainWindow);
    QTreeWidgetItem* AddElementBranch(QTreeWidgetItem* parentNode, TElement* element);
    void AddFindEntry(TElement* element, QTreeWidgetItem* node);
    void RemoveFindEntries(QTreeWidgetItem* node);
    void RefillFindEntries();
    void ShowSelectionInFindList();
    void SetNodeName(QTreeWidgetItem* node, const TElement* element);
    void SetNodeState(QTreeWidgetItem* node, TElement* element, int state);
    // The marks of the node and of every node below it, from the checks;
    // returns the node's.
    int RefreshBranchStates(QTreeWidgetItem* node);
    // A change may bear on the checks of elements elsewhere in the tree (a
    // surface and the unheated zone it is linked to): every mark follows.
    void RefreshStateUp(TElement* element);
    void ShowNode(QTreeWidgetItem* node);
    QString KindName(const TElement* element) const;
    void ItemChanged(QTreeWidgetItem* item, int column);

    TdmHelvora& m_dm;
    int m_family = -1;
    bool m_filling = false;
};
