#pragma once
// THVDragObject: what is dragged between the children lists of container
// editors and the object inspector's model library: a new element of a kind
// (mode 0), a deep copy of an element (mode 1) or a new element linked to a
// model (mode 2). THVDragMimeData carries it through a drag and drop.
#include "uElement.h"

#include <QMimeData>
#include <QPixmap>

class THVDragObject {
public:
    enum TMode { dmNew = 0, dmCopy = 1, dmFromModel = 2 };

    // The element or model, its class and the kind image of that class.
    static THVDragObject CreateForElement(TElement* element, int mode);
    // The class of the first kind whose image is imageIndex; no element.
    static THVDragObject CreateForKind(int imageIndex, int mode);

    int ImageIndex = -1;
    const TElementClass* ElementClass = nullptr;
    TElement* Element = nullptr;    // not owned
    int Mode = dmNew;

    // The drag image: the kind image with its hot spot at (10, 10).
    QPixmap DragImage() const;
    static QPoint HotSpot() { return QPoint(10, 10); }
};

class THVDragMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit THVDragMimeData(const THVDragObject& object);
    const THVDragObject& Object() const { return m_object; }
    static const THVDragMimeData* From(const QMimeData* data)
    {
        return qobject_cast<const THVDragMimeData*>(data);
    }
    static QString Format() { return QStringLiteral("application/x-helvora-element"); }
private:
    THVDragObject m_object;
};

// The picture of an element kind by its image index of the kinds table
// (0 is the project), drawn once per size and kept; large 32 or small 16
// pixels. Linked variants carry a link mark. Every window that shows element
// kinds (palettes, lists, the object inspector) takes its pictures here.
QIcon ElementKindIcon(int imageIndex);
QPixmap ElementKindPixmap(int imageIndex, int size);
// The same by kind.
QIcon ElementTypeIcon(TElementType kind, bool linked = false);
// Another picture of the editors by its name ("spacer-1", "nav-insert",
// "view-style", "trash", ...).
QIcon EditorPicture(const QString& name);
