// Base behaviour of the element's virtual interface.
#include "uElement.h"

#include "uCoreServices.h"
#include "uElemItem.h"
#include "uHelpers.h"
#include "uSBEMCustom.h"

// Supplies the default behaviour of TElement's virtual hooks. Most hooks do nothing or return a
// neutral value (false, 0, an empty string, or 1 for a reduction factor), so each derived element
// kind overrides only what applies to it. The tree walks recurse through m_children, and some also
// go through m_trash or m_referrers. Several walks loop over a local QList copy, so a hook that
// changes the member list does not disturb the loop in progress. SBEMValueNow writes the element
// into a scratch writer and then searches the written text for one key.
void TElement::InitData(bool) {}

bool TElement::CanLinkTo(const TElement*) const { return false; }

void TElement::CopyPropertiesTo(TElement*) const {}

void TElement::CopyDataTo(TElement*) const {}

// A type outside 0..ElementTypeCount-1 is not counted, so it cannot index past the counters. The
// type is returned either way.
TElementType TElement::CountByType(TElementTypeCounters& counters) const
{
    const TElementType type = ElementType();
    if (type >= 0 && type < ElementTypeCount)
        ++counters[static_cast<std::size_t>(type)];
    return type;
}

bool TElement::AllowsChildType(int, TElementType) const { return false; }

QString TElement::EditorFormClass() const { return QStringLiteral("TfmElement"); }

const TElementClass& TElement::ElementClass() const { return StaticClass(); }

QString TElement::DefaultName() const
{
    return TranslateText(QStringLiteral("Element"), QStringLiteral(u"Elément"));
}

TElementType TElement::ElementType() const { return eltElement; }

void TElement::ResetResult() { m_cachedH = -1; }

void TElement::AfterModelLink() {}
void TElement::AfterInsert(bool) {}
void TElement::AfterLoad(bool) {}
void TElement::AfterTrash() {}
void TElement::AfterRestore() {}

int TElement::Check(int, QStringList*) { return 0; }

// Starts at this element itself and follows m_parent upwards, so an envelope element returns
// itself. Returns null when neither the element nor any ancestor has an envelope type.
TElement* TElement::Envelope()
{
    for (TElement* e = this; e; e = e->m_parent)
        if (IsEnvelopeType(e->ElementType()))
            return e;
    return nullptr;
}

int TElement::SurfaceKind() const { return 0; }

const IEnvelopeSurface* TElement::EnvelopeSurface() const
{
    return dynamic_cast<const IEnvelopeSurface*>(this);
}

// Returns 0 without an envelope and 3 for a walls envelope. Otherwise the result depends on
// whether zone is given and differs from the envelope's parent. A roof envelope gives 2 for a
// foreign zone and 1 for a null zone or its own parent. Any other envelope type swaps these,
// giving 1 and 2.
int TElement::BoundaryKind(const TElement* zone)
{
    TElement* envelope = Envelope();
    if (!envelope)
        return 0;
    const TElementType type = envelope->ElementType();
    if (type == eltElemEnvWalls)
        return 3;
    const bool roof = type == eltElemEnvRoof;
    if (zone && zone != envelope->Parent())
        return roof ? 2 : 1;
    return roof ? 1 : 2;
}

double TElement::ItalianGlassULimit() { return -1; }

// Links of this element are resolved before its children. Live children continue with
// AfterLoadTree, while trashed ones switch to AfterLoadTrash, so everything under a trashed
// element is loaded as trash.
void TElement::AfterLoadTree(const TLoadContext& context)
{
    ResolveLinkToRestoreRead(context);
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->AfterLoadTree(context);
    const QList<TElement*> trash = m_trash;
    for (TElement* c : trash)
        c->AfterLoadTrash(context);
}

// Unlike AfterLoadTree, every child goes through AfterLoadTrash, whether it is live or trashed.
void TElement::AfterLoadTrash(const TLoadContext& context)
{
    ResolveLinkToRestoreRead(context);
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->AfterLoadTrash(context);
    const QList<TElement*> trash = m_trash;
    for (TElement* c : trash)
        c->AfterLoadTrash(context);
}

void TElement::RefreshEditor()
{
    if (m_editor)
        m_editor->LoadFromElement();
}

void TElement::RefreshEditorCaption()
{
    if (m_editor)
        m_editor->RefreshCaption();
}

// The base adds no name of its own and only gathers from children. When activeOnly is false,
// trashed children are searched as well.
void TElement::CollectGlazingNames(QStringList& list, bool activeOnly)
{
    for (TElement* c : m_children)
        c->CollectGlazingNames(list, activeOnly);
    if (!activeOnly)
        for (TElement* c : m_trash)
            c->CollectGlazingNames(list, activeOnly);
}

void TElement::CollectMaterialNames(QStringList& list, bool activeOnly)
{
    for (TElement* c : m_children)
        c->CollectMaterialNames(list, activeOnly);
    if (!activeOnly)
        for (TElement* c : m_trash)
            c->CollectMaterialNames(list, activeOnly);
}

bool TElement::BelongsToZone(const TElement*) const { return false; }

int TElement::CountZoneElements(const QList<TElement*>&) const { return 0; }

double TElement::MonthlyRoofLoss(int, TElement*) { return 0; }
double TElement::MonthlyWallLoss(int, TElement*) { return 0; }
double TElement::MonthlyFloorLoss(int, TElement*) { return 0; }

// A null class is refused. Without a core service, calculation type 0 is passed to
// AllowsChildType.
bool TElement::CanContain(const TElementClass* cls) const
{
    if (!cls)
        return false;
    TCoreServices* core = Core();
    return AllowsChildType(core ? core->CalcType() : 0, cls->Type);
}

// Only this element's editor gets UpdateControls. Each child gets RefreshEditor, which reloads its
// editor, and the call does not recurse further down.
void TElement::RefreshEditors()
{
    if (m_editor)
        m_editor->UpdateControls();
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->RefreshEditor();
}

// WriteSBEMObject may clear goOn, which skips the children and referrers. Otherwise children are
// written first, then each element in m_referrers, all with the same context.
void TElement::WriteSBEM(TElement* context, TSBEMDataWriterCustom& writer)
{
    bool goOn = true;
    WriteSBEMObject(context, writer, goOn);
    if (!goOn)
        return;
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->WriteSBEM(context, writer);
    const QList<TElement*> referrers = m_referrers;
    for (TElement* r : referrers)
        r->WriteSBEM(context, writer);
}

void TElement::WriteSBEMObject(TElement*, TSBEMDataWriterCustom&, bool&) {}

void TElement::ReadSBEMProperty(const QString&, const QString&, TSBEMDataReaderCustom&) {}

void TElement::EndSBEMObject(TSBEMDataReaderCustom&) {}

// Writes this element alone into a scratch writer, using its zone as context; any exception
// returns false. A match in the element text wins over the project keys. For example, the line "
// AREA = 12.5" with key AREA yields "12.5". Project values are passed through Dequote. This method
// only ever sets entered to false.
bool TElement::SBEMValueNow(const QString& key, QString& value, bool& entered)
{
    entered = false;
    TSBEMDataWriterCustom writer;
    bool goOn = true;
    try {
        WriteSBEMObject(Zone(), writer, goOn);
    } catch (...) {
        return false;   // the check names what cannot be written
    }
    for (const QString& line : writer.ElementText().split(QStringLiteral("\r\n"))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only lines indented by three spaces are searched. eq > 0 rules out a line that starts
        // with '=', so the name is never empty.
        if (line.startsWith(QStringLiteral("   ")) && eq > 0 && SameTextAscii(line.left(eq).trimmed(), key)) {
            value = line.mid(eq + 1).trimmed();
            return true;
        }
    }
    for (const QString& projectKey : writer.ProjectKeys()) {
        const qsizetype eq = projectKey.indexOf(QLatin1Char('='));
        if (eq > 0 && SameTextAscii(projectKey.left(eq), key)) {
            value = Dequote(projectKey.mid(eq + 1));
            return true;
        }
    }
    return false;
}

QString TElement::SBEMValueRefusal(const QString&) { return QString(); }

double TElement::HeatTransferCoefficient() { return 0; }
double TElement::MonthlyAirFlow(int) { return 0; }
double TElement::HPerArea() { return 0; }
double TElement::ReductionFactor(int) { return 1; }

// Averages ReductionFactor over the heating months, using 1..12 when no building answers. A season
// that wraps past December is unrolled: first 10 and last 3 become 10..15, months 13..15 map to
// 1..3, and six values are averaged. If the range stays empty, the divisor guard returns 0.
double TElement::MeanReductionFactor()
{
    int first = 1;
    int last = 12;
    if (const IBuildingQueries* building = BuildingQueries()) {
        first = building->FirstHeatingMonth();
        last = building->LastHeatingMonth();
    }
    if (last < first)
        last += 12;
    double sum = 0;
    int count = 0;
    // An element whose b is the same every month is asked once.
    const bool same = ReductionFactorSameEveryMonth();
    double b = 0;
    for (int i = first; i <= last; ++i) {
        // When the factor is the same every month, only the first month is queried and its value
        // is reused for the rest.
        if (!same || count == 0)
            b = ReductionFactor(i <= 12 ? i : i - 12);
        sum += b;
        ++count;
    }
    return sum / (count == 0 ? 1 : count);
}

bool TElement::ReductionFactorSameEveryMonth() { return false; }

double TElement::UsedU() { return 0; }
double TElement::MonthlyLoss(int, TElement*) { return 0; }
double TElement::MonthlySolarGain(int) { return 0; }
double TElement::MonthlyTransparentGain(int) { return 0; }
double TElement::ShadingLoss(int) { return 0; }

void TElement::MigrateMaterialNames()
{
    const QList<TElement*> children = m_children;
    for (TElement* c : children)
        c->MigrateMaterialNames();
}

QString TElement::SIACode() { return QString(); }
int TElement::AdjacencyCategory() { return 2; }

// Copies indices first to end-1, clipped at PropertyCount. Each value is read with its declared
// default, so an unset property copies its default. All list kinds share one branch that passes
// info.Kind. A null destination copies nothing.
void TElement::CopyPropertyRange(TElement* destination, int first, int end) const
{
    if (!destination)
        return;
    for (int i = first; i < end && i < PropertyCount(); ++i) {
        const TPropertyInfo& info = PropertyInfo(i);
        switch (info.Kind) {
        case pkText: destination->SetValue(i, GetText(i, info.Default.toText()), pkText); break;
        case pkInt: destination->SetValue(i, GetInt(i, info.Default.toInt()), pkInt); break;
        case pkReal: destination->SetValue(i, GetFloat(i, info.Default.toReal()), pkReal); break;
        case pkRealList:
        case pkIntList:
        case pkTextList: destination->SetValue(i, GetList(i, info.Default), info.Kind); break;
        }
    }
}
