// The drag payload of element lists.
#include "uHVDragObject.h"

#include "uCoreServices.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

#include <iterator>
#include <memory>

// The element pictures live in the window library's resources; a static
// library needs its resources registered by a call.
static void InitElementPictures()
{
    // The initializer of the static local runs only on the first call, so the resources are
    // registered once however many pictures are drawn. Q_INIT_RESOURCE cannot be used inside a
    // namespace, which is why this is a free function outside the anonymous one.
    static const bool done = [] {
        Q_INIT_RESOURCE(elements);
        return true;
    }();
    (void)done;
}

namespace {

// The picture of each image index of the kinds table (drawn as SVG, see
// editors/icons); the linked variants share the picture of their kind.
QString PictureName(int imageIndex)
{
    // The array is indexed by image index, so its order must follow the image indices of the kinds
    // table. Repeated names give the linked variant the picture of its kind: for example,
    // "solar-storage" sits at 9 and 10, and "roof" at 11 and 12.
    static const char* const names[] = {
        "project",         "building",          "zone-heated",        "zone-roof",
        "zone-greenhouse", "zone-unheated",     "zone-double-skin",   "zone-basement",
        "solar-collector", "solar-storage",     "solar-storage",      "roof",
        "roof",            "floor",             "floor",              "wall",
        "wall",            "window",            "particular-surface", "shutter-box",
        "insulation-wall", "window-collector",  "door",               "bridge-linear",
        "bridge-point",    "hot-water",         "hot-water",          "hvac",
        "hvac",            "photovoltaic",      "wind",               "chp"};
    // Negative indices, and indices of 32 or more (eight rows of four), give an empty name.
    // ElementKindPixmap draws that as a plain frame.
    if (imageIndex < 0 || imageIndex >= static_cast<int>(std::size(names)))
        return QString();
    return QStringLiteral(":/icons/elements/") + QLatin1String(names[imageIndex]) + QStringLiteral(".svg");
}

// True for the image of a kind's linked elements (drawn with the link mark).
bool IsLinkedImage(int imageIndex)
{
    // Every kind is scanned. An index counts as linked only when some kind gives it as its
    // LinkedImageIndex while that kind's own ImageIndex differs, so a kind whose plain and linked
    // images coincide gets no link mark.
    for (int i = 0; i < ElementTypeCount; ++i) {
        const TElementInfo& row = ElementInfo(static_cast<TElementType>(i));
        if (row.LinkedImageIndex == imageIndex && row.ImageIndex != imageIndex)
            return true;
    }
    return false;
}

} // namespace

QPixmap ElementKindPixmap(int imageIndex, int size)
{
    static QHash<qint64, QPixmap> cache;
    // The size takes the low 8 bits and the index the bits above. For example, index 2 at 32
    // pixels gives 2 << 8 | 32 = 544.
    const qint64 key = (static_cast<qint64>(imageIndex) << 8) | size;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // The resources must be registered before QIcon reads the ":/icons/elements/" paths below.
    InitElementPictures();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QString name = PictureName(imageIndex);
    if (!name.isEmpty()) {
        // The link mark is drawn over the kind picture, both scaled to the full size.
        p.drawPixmap(0, 0, QIcon(name).pixmap(size, size));
        if (IsLinkedImage(imageIndex))
            p.drawPixmap(0, 0, QIcon(QStringLiteral(":/icons/elements/link.svg")).pixmap(size, size));
    } else {   // an index without a picture: a plain frame
        p.setPen(Qt::darkGray);
        p.drawRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    }
    p.end();
    // The cache is a function-local static that is never cleared, so each pair of index and size
    // is drawn once for the life of the program.
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon ElementKindIcon(int imageIndex)
{
    QIcon icon;
    // Both sizes come from the cache, and the icon picks whichever suits the view.
    icon.addPixmap(ElementKindPixmap(imageIndex, 32));
    icon.addPixmap(ElementKindPixmap(imageIndex, 16));
    return icon;
}

QIcon EditorPicture(const QString& name)
{
    InitElementPictures();
    return QIcon(QStringLiteral(":/icons/elements/") + name + QStringLiteral(".svg"));
}

QIcon ElementTypeIcon(TElementType kind, bool linked)
{
    const TElementInfo& row = ElementInfo(kind);
    return ElementKindIcon(linked ? row.LinkedImageIndex : row.ImageIndex);
}

THVDragObject THVDragObject::CreateForElement(TElement* element, int mode)
{
    THVDragObject o;
    o.Element = element;
    o.Mode = mode;
    if (element) {
        o.ElementClass = &element->ElementClass();
        // The image is the plain ImageIndex of the element's kind, whatever the element's link
        // state.
        o.ImageIndex = ElementInfo(element->ElementType()).ImageIndex;
    }
    return o;
}

THVDragObject THVDragObject::CreateForKind(int imageIndex, int mode)
{
    THVDragObject o;
    o.ImageIndex = imageIndex;
    o.Mode = mode;
    TCoreServices* core = Core();
    if (core) {
        o.ElementClass = core->ClassOfImage(imageIndex);
    } else {
        // Without core services, the base element class is kept unless the first row with this
        // ImageIndex names a class. An index that is only some row's LinkedImageIndex finds no row
        // and keeps the base class.
        o.ElementClass = &TElement::StaticClass();
        for (int i = 0; i < ElementTypeCount; ++i) {
            const TElementInfo& row = ElementInfo(static_cast<TElementType>(i));
            if (row.ImageIndex == imageIndex) {
                if (row.ElementClass)
                    o.ElementClass = row.ElementClass;
                break;
            }
        }
    }
    return o;
}

QPixmap THVDragObject::DragImage() const { return ElementKindPixmap(ImageIndex, 32); }

THVDragMimeData::THVDragMimeData(const THVDragObject& object) : m_object(object)
{
    // Only the mode travels as bytes under Format(). The object itself is reached through From(),
    // which casts the mime data back to this class, so it is read only within the same program.
    setData(Format(), QByteArray::number(object.Mode));
}
