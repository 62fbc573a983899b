// The drag payload of element lists.
#include "uHVDragObject.h"

#include "uCoreServices.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

#include <memory>

namespace {

// The first letters of a kind's default name stand for its picture.
QString KindLetters(int imageIndex)
{
    for (int i = 0; i < ElementTypeCount; ++i) {
        const TElementInfo& row = ElementInfo(static_cast<TElementType>(i));
        if ((row.ImageIndex == imageIndex || row.LinkedImageIndex == imageIndex) && row.ElementClass) {
            std::unique_ptr<TElement> probe(row.ElementClass->Make());
            const QString name = probe ? probe->DefaultName() : QString();
            return name.left(2);
        }
    }
    return QStringLiteral("?");
}

} // namespace

QPixmap ElementKindPixmap(int imageIndex, int size)
{
    static QHash<qint64, QPixmap> cache;
    const qint64 key = (static_cast<qint64>(imageIndex) << 8) | size;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor hue = QColor::fromHsv((imageIndex * 47) % 360, 90, 220);
    p.setBrush(hue);
    p.setPen(hue.darker(160));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 6.0, size / 6.0);
    QFont f = p.font();
    f.setPixelSize(qMax(6, size / 2 - 2));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, KindLetters(imageIndex));
    p.end();
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon ElementKindIcon(int imageIndex)
{
    QIcon icon;
    icon.addPixmap(ElementKindPixmap(imageIndex, 32));
    icon.addPixmap(ElementKindPixmap(imageIndex, 16));
    return icon;
}

THVDragObject THVDragObject::CreateForElement(TElement* element, int mode)
{
    THVDragObject o;
    o.Element = element;
    o.Mode = mode;
    if (element) {
        o.ElementClass = &element->ElementClass();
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
    setData(Format(), QByteArray::number(object.Mode));
}
