// Base classes of items and energy systems.
#include "uElemItem.h"

// Registers the item and system element classes and gives items their shared behaviour: an item
// reads, copies and reports its own area, contains nothing, and answers questions about its
// placement by asking the envelope surface it sits in. Each placement query goes through
// ParentSurface, which yields nullptr unless the parent is of an envelope type, so an item with
// any other parent answers 0 throughout.
HV_DEFINE_ELEMENT_CLASS(TElemItem, TElement)
HV_DEFINE_PROPERTIES(TElemItem, TElement, TELEMITEM_PROPS)
HV_DEFINE_ELEMENT_CLASS(TElemSystem, TElement)

bool TElemItem::ReadLegacyProperty(const QString& key, const QString& value)
{
    if (TElement::ReadLegacyProperty(key, value))
        return true;
    // The base class sees every key first; only then does the legacy key "area" (ASCII case
    // ignored) fill Area_B.
    if (LowerAscii(key) == QLatin1String("area")) {
        ParseValue(piArea_B, value);
        return true;
    }
    return false;
}

void TElemItem::CopyPropertiesTo(TElement* destination) const
{
    TElement::CopyPropertiesTo(destination);
    // Area_B is written as an own value of kind pkReal, which ends any inheritance from a model in
    // that cell.
    if (destination)
        destination->SetValue(piArea_B, GetArea_B(), pkReal);
}

QString TElemItem::EditorFormClass() const { return QStringLiteral("TfmItem"); }

QString TElemItem::DefaultName() const
{
    return TranslateText(QStringLiteral("Item"), QStringLiteral("Objet"));
}

int TElemItem::SurfaceKind() const
{
    const TElement* parent = Parent();
    return parent && IsEnvelopeType(parent->ElementType()) ? parent->SurfaceKind() : 0;
}

bool TElemItem::CanContain(const TElementClass*) const { return false; }

const IEnvelopeSurface* TElemItem::ParentSurface() const
{
    const TElement* parent = Parent();
    if (!parent || !IsEnvelopeType(parent->ElementType()))
        return nullptr;
    return parent->EnvelopeSurface();
}

double TElemItem::ItemU() { return 0; }
double TElemItem::ItemArea() { return GetArea_B(); }

double TElemItem::ParentOrientation() const
{
    const IEnvelopeSurface* s = ParentSurface();
    return s ? s->GetAbsoluteOrientation() : 0;
}

double TElemItem::ParentIncline() const
{
    const IEnvelopeSurface* s = ParentSurface();
    return s ? s->GetIncline() : 0;
}

int TElemItem::ParentAgainst() const
{
    const IEnvelopeSurface* s = ParentSurface();
    return s ? s->GetAgainst_P() : 0;
}

int TElemItem::ParentFloorAgainst() const
{
    const IEnvelopeSurface* s = ParentSurface();
    // Only a floor parent passes on its against value; a wall or roof parent gives 0.
    return s && Parent()->ElementType() == eltElemEnvFloor ? s->GetAgainst_P() : 0;
}

int TElemItem::ParentAgainstForGains() const { return ParentAgainst(); }

double TElemItem::ParentDepth() const
{
    const IEnvelopeSurface* s = ParentSurface();
    return s ? s->GetDepth() : 0;
}

QString TElemSystem::DefaultName() const
{
    return TranslateText(QStringLiteral("System"), QStringLiteral(u"Systèmes énergétique"));
}
