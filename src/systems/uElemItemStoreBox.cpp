// Roller-shutter box.
#include "uElemItemStoreBox.h"

#include "uNormTables.h"

#include "envelope/uElemEnveloppe.h"
#include "uPropertyCaption.h"

// Defines the roller-shutter box element: its registration, property copying, input checks, SBEM
// wall object and thermal terms. The heat transfer coefficient adds the construction's own U over
// the item area to the linear bridge U_Value_Lin along Length. It is cached and feeds HPerArea and
// MonthlyLoss, and the monthly loss is scaled by the parent envelope's reduction factor before
// SurfaceLoss. A model element reports zero U, zero factor and zero loss.
HV_DEFINE_ELEMENT_CLASS(TElemItemStoreBox, TElemItem)
HV_DEFINE_PROPERTIES(TElemItemStoreBox, TElemItem, TELEMITEMSTOREBOX_PROPS)

using namespace itemterms;

void TElemItemStoreBox::CopyPropertiesTo(TElement* destination) const
{
    TElemItem::CopyPropertiesTo(destination);
    // The base class copies its own range for any destination; the store box's range follows only
    // when the destination is a store box too.
    if (destination && destination->IsA(StaticClass()))
        CopyPropertyRange(destination, TElemItem::kPropEnd, kPropEnd);
}

QString TElemItemStoreBox::EditorFormClass() const { return QStringLiteral("TfmItemStoreBox"); }

QString TElemItemStoreBox::DefaultName() const
{
    return TranslateText(QStringLiteral("StoreBox"), QStringLiteral("Caisson de store"));
}

int TElemItemStoreBox::Check(int calcType, QStringList* errors)
{
    // Collects failures that do not stop the check; each CheckX returning true ends it at once
    // with 1.
    bool failed = false;
    if (CheckFiguresFormed(calcType, failed, errors))
        return 1;
    // Only calculation type 6 adds CheckEngineCm.
    if (calcType == 6 && CheckEngineCm(failed, errors))
        return 1;
    if (CheckFigureLimit(*this, GetArea_B() <= 0, QStringLiteral("Area_B"), GetArea_B(), 0, false, failed, errors))
        return 1;
    if (CheckBridge(*this, QStringLiteral("Length"), GetLength(), GetU_Value_Lin(), failed, errors))
        return 1;
    if (Construction().CheckU(failed, errors))
        return 1;
    return failed ? 1 : 0;
}

void TElemItemStoreBox::WriteSBEMObject(TElement* context, TSBEMDataWriterCustom& writer, bool& goOn)
{
    TWallObject wall = WallObjectStart();
    wall.Psi = GetU_Value_Lin();
    wall.Length = GetLength();
    WriteWallObject(*this, context, writer, goOn, wall);
}

double TElemItemStoreBox::HeatTransferCoefficient()
{
    // A negative cache means not yet computed. Example: U 2, area 1.5 m2, Length 1.2 m, Psi 0.1
    // give 3 + 0.12 = 3.12 W/K.
    if (CachedH() < 0)
        SetCachedH(UsedU() * ItemArea() + GetLength() * GetU_Value_Lin());
    return CachedH();
}

double TElemItemStoreBox::HPerArea()
{
    const double area = ItemArea();
    // A zero or negative area gives 0 rather than a division.
    return area > 0 ? HeatTransferCoefficient() / area : 0;
}

double TElemItemStoreBox::UsedU()
{
    return IsModel() ? 0 : Construction().OwnU();
}

double TElemItemStoreBox::ReductionFactor(int month)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    // Without a parent envelope the loss is not reduced (factor 1).
    return envelope ? envelope->ReductionFactor(month) : 1;
}

double TElemItemStoreBox::MonthlyLoss(int month, TElement* zone)
{
    if (IsModel())
        return 0;
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    // Both the envelope and a climate station are needed, else no loss.
    if (!envelope || !ItemMeteo(*this))
        return 0;
    return SurfaceLoss(*envelope, month, zone, ReductionFactor(month) * HeatTransferCoefficient());
}

double TElemItemStoreBox::MonthlySolarGain(int) { return 0; }

QString TElemItemStoreBox::SIACode()
{
    TElemEnveloppe* envelope = ParentEnvelope(*this);
    if (!envelope)
        return QString();
    const int category = envelope->AdjacencyCategory();
    // Only adjacency categories 1 and 2 give a code, e.g. a box in a wall of category 2 gives
    // "B2", one in a roof of category 1 gives "A1".
    if (category != 1 && category != 2)
        return QString();
    switch (ParentSurfaceKind(*this)) {
    case eltElemEnvRoof: return QStringLiteral("A") + QString::number(category);
    case eltElemEnvWalls: return QStringLiteral("B") + QString::number(category);
    default: return QString();
    }
}

double TElemItemStoreBox::ItemU()
{
    const double area = GetArea_B();
    // Spreads the bridge over the area, e.g. U 2, Length 1.2, Psi 0.1, area 1.5 give 2 + 0.12 /
    // 1.5 = 2.08; no area gives 0.
    return area > 0 ? GetUValue() + GetLength() * GetU_Value_Lin() / area : 0;
}
