#pragma once
// TfmObjectInspector: the tool window "Liste des éléments". Its project page
// shows the open building's element tree (name and kind) with a find list;
// its library page shows the project's models grouped by kind. Names are
// edited in place (a rename of the element); a double click opens the
// element's editor. The window follows every change of the tree and of the
// models through the data module's notifications.
#include <QWidget>

class QComboBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TElement;
class TdmHelvora;

class TfmObjectInspector : public QWidget {
    Q_OBJECT
public:
    explicit TfmObjectInspector(TdmHelvora& dm, QWidget* parent = nullptr);

    // Fills both pages again from the open project.
    void Rebuild();
    // The node of an element in the project tree (nullptr when none).
    QTreeWidgetItem* NodeOf(const TElement* element) const;
    // Selects the element's node and makes it visible.
    void SelectElement(const TElement* element);
    // Shows the element's name again in its node and find entry.
    void UpdateNode(TElement* element);
    // The model selected in the library, nullptr when none.
    TElement* SelectedLibraryModel() const;

    QTabWidget* pcPages = nullptr;
    QTreeWidget* tvProject = nullptr;
    QComboBox* cbFind = nullptr;
    QTreeWidget* tvLibrary = nullptr;

private:
    void AddNode(QTreeWidgetItem* parentNode, TElement* element);
    void ItemRenamed(QTreeWidgetItem* item, int column);
    void ItemActivated(QTreeWidgetItem* item);

    TdmHelvora& m_dm;
    bool m_filling = false;
};
