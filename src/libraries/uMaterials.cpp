#include "uMaterials.h"

#include "uCalculationInputs.h"

#include "uComposites.h"
#include "uCoreServices.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "uMemTable.h"
#include "uPropertyCaption.h"
#include "uTranslater.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <exception>
#include <cmath>
#include <limits>

namespace {

const TColorRGB ColorTable[16] = {
    0x808080, 0x8080FF, 0x80FF80, 0x80FFFF, 0xFF8080, 0xFF80FF, 0xFFFF80, 0xD0D0D0,
    0xC0C0C0, 0xA0A0FF, 0xA0FFA0, 0xA0FFFF, 0xFFA0A0, 0xFFA0FF, 0xFFFFA0, 0xFFFFFF,
};

// Groups registered at creation: their indices 0..18 are fixed.
const char* const StandardGroups[] = {
    "_air",      "_Vapour_B", "_Concrete", "_Wood",     "_Misc",   "_WaterProof", "_Min_Ins",
    "_Nat_Ins",  "_Org_Ins",  "_Trans_Ins", "_Masonry", "_Composite", "_MyWalls", "_Metal",
    "_Mortar",   "_Gypsum",   "_Plastics", "_Covering", "_Stone",
};

struct GroupLook {
    const char* group;
    int color;
    int hatch;
};

// Colour and hatch of new materials. The group texts are compared exactly.
const GroupLook GroupLooks[] = {
    {"_Min_ins", 14, -4}, {"_Metal", 9, 0},     {"_Nat_ins", 14, -1},  {"_Org_ins", 16, -6},
    {"_Air", 15, 0},      {"_Masonry", 12, 4},  {"_Covering", 4, -4},  {"_Wood", 4, 2},
    {"_Stone", 6, -1},    {"_Concrete", 2, 5},  {"_Mortar", 5, -5},    {"_Gypsum", 5, -6},
    {"_Misc", 8, 6},      {"_WaterProof", 0, 0}, {"_Vapour_B", 0, -2}, {"_Plastics", 11, 0},
    {"_MyWalls", 1, 0},   {"_Composite", 2, 0}, {"_Trans_Ins", 14, -5},
};

// The thickness of a composite's layer as the composite window captions it.
QString LayerThicknessCaption()
{
    const QString french = QStringLiteral("Epaisseur [cm]");
    const TCoreServices* core = Core();
    return core ? core->TranslateKey(QStringLiteral("fld_LayerThicknessCm"), french) : french;
}

// The limit a plain material's value given by a project lies beyond (">= 0",
// "<= 1"), empty when it is a figure a material can have. Those the
// calculation reads only.
QString MaterialValueBeyondLimit(const QString& key, double v)
{
    static const char* const notNegative[] = {"Thickness", "Density", "Conductivity", "Spec_Heat",
                                              "Mu_Min",    "Mu_Max",  "Emissivity"};
    for (const char* k : notNegative)
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0 && v < 0)
            return QStringLiteral(">= 0");
    if (key.compare(QLatin1String("Emissivity"), Qt::CaseInsensitive) == 0 && v > 1)
        return QStringLiteral("<= 1");
    return QString();
}

// The physical values of a plain material's sub-block, in the order of the
// file.
constexpr std::pair<const char*, double TMaterial::*> kBlockValues[] = {
    {"Thickness", &TMaterial::FixedThickness}, {"Density", &TMaterial::Density},
    {"Conductivity", &TMaterial::Conductivity}, {"Spec_Heat", &TMaterial::Spec_Heat},
    {"Mu_Min", &TMaterial::Mu_Min},            {"Mu_Max", &TMaterial::Mu_Max},
    {"Emissivity", &TMaterial::Emissivity},    {"En_Content", &TMaterial::En_Content},
    {"Porosity", &TMaterial::Porosity},        {"Allwd_Moisture", &TMaterial::Allwd_Moisture},
};

const GroupLook* FindLook(const QString& group)
{
    for (const GroupLook& look : GroupLooks)
        if (group == QLatin1String(look.group))
            return &look;
    return nullptr;
}

const char* const DefaultLanguages[] = {"fr", "de", "en", "it"};

// The first blank-separated word of a trimmed line, upper-cased.
QString FirstWord(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && line[i] != u' ' && line[i] != u'\t')
        ++i;
    return line.left(i).toUpper();
}

int TextToIntDef(const QString& s, int def)
{
    bool ok = false;
    const int n = TrimBlanks(s).toInt(&ok);
    return ok ? n : def;
}

} // namespace

// ---- Colours and hatches ----------------------------------------------------

TColorRGB MaterialColor(int index)
{
    if (index < 0 || index > 15)
        index = 0;
    return ColorTable[index];
}

Qt::BrushStyle HatchBrushStyle(int index)
{
    switch (std::abs(index)) {
    case 1: return Qt::HorPattern;
    case 2: return Qt::VerPattern;
    case 3: return Qt::FDiagPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::CrossPattern;
    case 6: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

int GroupBackColorIndex(const QString& group)
{
    const GroupLook* look = FindLook(group);
    return look ? look->color : 0;
}

int GroupFillStyle(const QString& group)
{
    const GroupLook* look = FindLook(group);
    return look ? look->hatch : 0;
}

// ---- TMaterialRef -----------------------------------------------------------

double TMaterialRef::GetThickness() const
{
    if (Material && Material->IsComposite())
        return Material->GetThickness();
    return Thickness;
}

// ---- TMaterial --------------------------------------------------------------

TMaterial::TMaterial(TMaterialList* owner) : m_owner(owner)
{
    const int n = owner ? owner->LanguageCount() : 4;
    for (int i = 0; i < n; ++i)
        names.append(QString());
}

TMaterial::~TMaterial() = default;

QString TMaterial::GetName(int languageIndex) const
{
    if (languageIndex < 0 || languageIndex >= names.size())
        return QString();
    return names[languageIndex];
}

QString TMaterial::DisplayName() const
{
    return GetName(m_owner ? m_owner->Language() : 0);
}

bool TMaterial::HasName(const QString& name) const
{
    const QString t = name.trimmed();
    for (const QString& n : names)
        if (n.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TMaterial::NewUqID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool TMaterial::IsAir() const
{
    return m_owner ? idGroup == m_owner->AirGroup() : idGroup == 0;
}

bool TMaterial::Contains(const TMaterial* material, int level) const
{
    if (level > MaxNesting)
        return false;
    for (const TMaterialRef& layer : m_layers) {
        if (layer.Material == material)
            return true;
        if (layer.Material && layer.Material->Contains(material, level + 1))
            return true;
    }
    return false;
}

TColorRGB TMaterial::GetColor() const
{
    if (IsComposite())
        return MaterialColor(GetConductivity() <= 0.35 ? 7 : 12);
    return MaterialColor(BackQBColor);
}

Qt::BrushStyle TMaterial::GetBrushStyle() const
{
    if (IsComposite())
        return HatchBrushStyle(GetConductivity() <= 0.35 ? -6 : 4);
    return HatchBrushStyle(FillCStyle);
}

void TMaterial::WriteLayers(TBlockWriter& w) const
{
    QStringList ids;
    QStringList thicknesses;
    // Short of a layer the library does not hold: carried as given.
    for (const TGivenLayer& layer : GivenLayers) {
        ids.append(OneLine(layer.Id));
        thicknesses.append(FloatValueText(Variant(layer.Thickness)));
    }
    if (GivenLayers.empty())
        for (const TMaterialRef& layer : m_layers) {
            ids.append(layer.Material ? OneLine(layer.Material->uqID) : QString());
            thicknesses.append(FloatValueText(Variant(layer.Thickness)));
        }
    w.WriteLine(QStringLiteral("    UqNameList=") + ids.join(u','));
    w.WriteLine(QStringLiteral("    Thickness=") + thicknesses.join(u','));
}

void TMaterial::WriteBlock(TBlockWriter& w, const QHash<QString, QString>& texts) const
{
    // Every text on its line: a line break in a name must not start a key.
    w.WriteLine(QStringLiteral("  BEGIN ") + OneLine(uqID));
    w.WriteLine(QStringLiteral("    FOldName=") + OneLine(OldName));
    w.WriteLine(QStringLiteral("    GroupName=") + OneLine(m_owner ? m_owner->GetGroupKey(idGroup) : QString()));
    const int n = m_owner ? m_owner->LanguageCount() : static_cast<int>(names.size());
    for (int i = 0; i < n; ++i)
        w.WriteLine(QStringLiteral("    display-") + (m_owner ? m_owner->LanguageCode(i) : QString::number(i))
                    + u'=' + OneLine(GetName(i)));
    w.WriteLine(QStringLiteral("    Reference=") + OneLine(Reference));
    // Layers of the file that did not read whole are written back as the
    // file gave them (a plain material of the library stays one).
    QString fileIds;
    QString fileThicknesses;
    std::vector<TLibraryLayer> notTaken;
    const bool fileLayers = (IsComposite() || HoldsUnreadValue) && texts.contains(QStringLiteral("LAYERS"))
                            && ReadLibraryFileLayersValue(texts.value(QStringLiteral("LAYERS")), fileIds,
                                                          fileThicknesses, notTaken);
    // A composite mark that did not read is written as the file gave it:
    // the layers decide again at the next reading, and it is told again.
    const QString flagKey = QStringLiteral("ISCOMPOSITE");
    const auto flagLine = [&](const char* flag) {
        return QStringLiteral("    IsComposite=")
               + (texts.contains(flagKey) ? OneLine(texts.value(flagKey)) : QLatin1String(flag));
    };
    if (fileLayers) {
        w.WriteLine(flagLine("1"));
        w.WriteLine(QStringLiteral("    UqNameList=") + OneLine(fileIds));
        w.WriteLine(QStringLiteral("    Thickness=") + OneLine(fileThicknesses));
    } else if (HoldsLayers()) {
        w.WriteLine(flagLine("1"));
        WriteLayers(w);
    } else {
        w.WriteLine(flagLine("0"));
        for (const auto& [key, field] : kBlockValues) {
            const QString upper = QString::fromLatin1(key).toUpper();
            w.WriteLine(QStringLiteral("    ") + QLatin1String(key) + u'='
                        + (texts.contains(upper) ? OneLine(texts.value(upper)) : FloatValueText(Variant(this->*field))));
        }
        w.WriteLine(QStringLiteral("    BackQBColor=") + QString::number(BackQBColor));
        w.WriteLine(QStringLiteral("    FillCStyle=") + QString::number(FillCStyle));
    }
    w.WriteLine(QStringLiteral("    Code1=") + QString::number(Code1));
    w.WriteLine(QStringLiteral("    Code2=") + QString::number(Code2));
    w.WriteLine(QStringLiteral("  END"));
}

// ---- Values a project's copy may differ in --------------------------------------

namespace {
struct ValueCaptionDef {
    const char* Field;        // the project file's key
    const char* CaptionKey;   // the editor's caption, dictionary key
    const char* Caption;      // its French text
};
// The plain values of the material editor, in the order of the file.
constexpr ValueCaptionDef kValueCaptions[] = {
    {"Thickness", "fld_FixedThickness", "Epaisseur fixe [m]"},
    {"Density", "fld_Density", "Masse volumique [kg/m³]"},
    {"Conductivity", "fld_Conductivity", "Conductivité [W/(m·K)]"},
    {"Spec_Heat", "fld_Spec_Heat", "Chaleur spécifique [J/(kg·K)]"},
    {"Mu_Min", "fld_Mu_Min", "µ min"},
    {"Mu_Max", "fld_Mu_Max", "µ max"},
    {"Emissivity", "fld_Emissivity", "Emissivité"},
    {"En_Content", "fld_En_content", "Contenu énergétique [MJ/kg]"},
};
constexpr const char* kLayersField = "Layers";

// A composite's layers by identity and thickness (LibraryLayersValue).
QString LayersText(const std::vector<TMaterialRef>& layers)
{
    std::vector<TLibraryLayer> values;
    for (const TMaterialRef& layer : layers)
        values.push_back(TLibraryLayer{layer.Material ? layer.Material->uqID : QString(), layer.Thickness, QString()});
    return LibraryLayersValue(values);
}

// The layers a composite holds as its file gives them: those given when it
// is short of one, else those it holds.
QString HeldLayersText(const std::vector<TMaterialRef>& layers, const std::vector<TGivenLayer>& given)
{
    if (given.empty())
        return LayersText(layers);
    std::vector<TLibraryLayer> values;
    for (const TGivenLayer& layer : given)
        values.push_back(TLibraryLayer{layer.Id, layer.Thickness, QString()});
    return LibraryLayersValue(values);
}
} // namespace

const QStringList& TMaterial::PlainValueKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const ValueCaptionDef& d : kValueCaptions)
            list.append(QLatin1String(d.Field));
        return list;
    }();
    return keys;
}

QString TMaterial::ValueText(const QString& field) const
{
    double v = 0;
    if (field.compare(QLatin1String(kLayersField), Qt::CaseInsensitive) == 0)
        return LayersText(m_layers);
    if (field.compare(QLatin1String("Thickness"), Qt::CaseInsensitive) == 0)
        v = GetThickness();
    else if (field.compare(QLatin1String("Density"), Qt::CaseInsensitive) == 0)
        v = Density;
    else if (field.compare(QLatin1String("Conductivity"), Qt::CaseInsensitive) == 0)
        v = GetConductivity();
    else if (field.compare(QLatin1String("Spec_Heat"), Qt::CaseInsensitive) == 0)
        v = Spec_Heat;
    else if (field.compare(QLatin1String("Mu_Min"), Qt::CaseInsensitive) == 0)
        v = GetMuMin();
    else if (field.compare(QLatin1String("Mu_Max"), Qt::CaseInsensitive) == 0)
        v = GetMuMax();
    else if (field.compare(QLatin1String("Emissivity"), Qt::CaseInsensitive) == 0)
        v = GetEmissivity();
    else if (field.compare(QLatin1String("En_Content"), Qt::CaseInsensitive) == 0)
        v = En_Content;
    else if (field.compare(QLatin1String("Porosity"), Qt::CaseInsensitive) == 0)
        v = Porosity;
    else if (field.compare(QLatin1String("Allwd_Moisture"), Qt::CaseInsensitive) == 0)
        v = Allwd_Moisture;
    else
        return QString();
    return FloatValueText(Variant(v));
}

QString TMaterial::ValueCaption(const QString& field)
{
    const TCoreServices* core = Core();
    const auto caption = [core](const QString& key, const QString& french) {
        return core ? core->TranslateKey(key, french) : french;
    };
    if (field.compare(QLatin1String(kLayersField), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("IsComposite"), Qt::CaseInsensitive) == 0)
        return core ? core->Translate(QStringLiteral("LibraryCopyLayers"), QStringLiteral("Couches"))
                    : QStringLiteral("Couches");
    for (const ValueCaptionDef& d : kValueCaptions)
        if (field.compare(QLatin1String(d.Field), Qt::CaseInsensitive) == 0)
            return caption(QLatin1String(d.CaptionKey), QString::fromUtf8(d.Caption));
    return field;
}

bool TMaterialList::EntryValue(const QString& id, const QString& field, TLibraryEntryValue& value) const
{
    value.Caption = TMaterial::ValueCaption(field);
    const TMaterial* m = FindMaterial(id);
    if (!m)
        return false;
    value.Name = m->DisplayName();
    value.Value = m->ValueText(field);
    value.InRun = value.Value;
    value.PutInPlace = m->HoldsUnreadValue;
    // While a project gives a composite its layers, the library's own are
    // those it takes back at the close.
    if (const TOwnLayers* own = OwnLayers(m);
        own && field.compare(QLatin1String(kLayersField), Qt::CaseInsensitive) == 0) {
        std::vector<TGivenLayer> layers = own->GivenLayers;
        if (layers.empty())
            for (const auto& [layerId, thickness] : own->Layers)
                layers.push_back(TGivenLayer{layerId, thickness});
        value.Value = HeldLayersText({}, layers);
    }
    // A plain material holds no layers: that is its value.
    return !value.Value.isEmpty() || field.compare(QLatin1String(kLayersField), Qt::CaseInsensitive) == 0;
}

// ---- TMaterialList: entries ---------------------------------------------------

namespace {
// Shared by every library, so that two libraries never hold the same value.
std::atomic<quint64> g_libraryGenerations{0};
}  // namespace

TMaterialList::TMaterialList(TTranslater* translator, TranslateFunction translate)
    : m_translator(translator), m_translate(std::move(translate))
{
    m_generation = ++g_libraryGenerations;
    for (const char* key : StandardGroups)
        m_groups.append(QLatin1String(key));
    m_folder = QString();
    m_userFolder = QString();
}

TMaterialList::~TMaterialList()
{
    Clear();
}

void TMaterialList::Changed()
{
    m_generation = ++g_libraryGenerations;
    CalculationInputsChanged();
}

TMaterial* TMaterialList::Add(std::unique_ptr<TMaterial> material)
{
    Changed();
    TMaterial* m = material.get();
    m_items.push_back(std::move(material));
    const QString key = MaterialIdKey(m->uqID);
    if (!m_index.contains(key))
        m_index.insert(key, m);
    return m;
}

void TMaterialList::ChangeMaterial(TMaterial* material, const std::function<void(TMaterial&)>& change)
{
    Changed();   // layers read their material live
    if (!material || !change)
        return;
    // The change is the library's: while the open project keeps layers of
    // its own, it is made to the library's own layers.
    const std::vector<TMaterialRef> inRun = material->Layers();
    const std::vector<TGivenLayer> givenInRun = material->GivenLayers;
    const double thicknessInRun = material->FixedThickness;
    const QString givenName = material->DisplayName();
    const auto projectKeeps = [&] {
        material->Layers() = inRun;
        material->GivenLayers = givenInRun;
        material->FixedThickness = thicknessInRun;
    };
    if (const TOwnLayers* own = OwnLayers(material)) {
        material->Layers() = LibraryLayers(material);
        material->GivenLayers = own->GivenLayers;
        material->FixedThickness = own->FixedThickness;
    }
    const std::vector<TMaterialRef> layers = material->Layers();
    change(*material);
    material->HoldsUnreadValue = false;   // the user's values now
    const auto same = [](const TMaterialRef& a, const TMaterialRef& b) {
        return a.Material == b.Material && a.Thickness == b.Thickness;
    };
    if (!std::equal(layers.begin(), layers.end(), material->Layers().begin(), material->Layers().end(), same)) {
        // Layers changed are the user's; an open project keeps its own, and
        // is told so.
        if (KeepProjectLayers(material, material->Layers(), material->GivenLayers)) {
            projectKeeps();
            TellLayersKept(material, givenName);
        }
    } else if (OwnLayers(material)) {
        // A change of its other values (a rename) leaves an open project the
        // layers it gave; the user's file takes the entry with its own.
        projectKeeps();
        for (TOwnLayers& own : m_ownLayers)
            if (MaterialIdKey(own.Id) == MaterialIdKey(material->uqID))
                own.Stored = true;
    }
}

void TMaterialList::Delete(int index)
{
    Changed();
    if (index < 0 || index >= Count())
        return;
    // No composite may keep a layer of a material that is gone.
    const TMaterial* gone = Material(index);
    for (const auto& m : m_items) {
        auto& layers = m->Layers();
        layers.erase(std::remove_if(layers.begin(), layers.end(),
                                    [gone](const TMaterialRef& l) { return l.Material == gone; }),
                     layers.end());
    }
    m_items.erase(m_items.begin() + index);
    RebuildIndex();
}

void TMaterialList::Clear()
{
    Changed();
    m_index.clear();
    m_ownLayers.clear();
    m_projectLayered.clear();
    m_items.clear();
}

int TMaterialList::IndexOf(const TMaterial* material) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].get() == material)
            return i;
    return -1;
}

void TMaterialList::SortById()
{
    Changed();
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const std::unique_ptr<TMaterial>& a, const std::unique_ptr<TMaterial>& b) {
                         return a->uqID.compare(b->uqID, Qt::CaseInsensitive) < 0;
                     });
    RebuildIndex();
}

void TMaterialList::RebuildIndex()
{
    m_index.clear();
    for (const auto& m : m_items) {
        const QString key = MaterialIdKey(m->uqID);
        if (!m_index.contains(key))
            m_index.insert(key, m.get());
    }
}

TMaterial* TMaterialList::FindById(const QString& id) const
{
    return m_index.value(MaterialIdKey(id), nullptr);
}

TMaterial* TMaterialList::FindByIdAnyBraces(const QString& id) const
{
    if (TMaterial* m = FindById(id))
        return m;
    const QString bare = MaterialBareIdKey(id);
    if (bare.isEmpty())
        return nullptr;
    if (TMaterial* m = FindById(bare))
        return m;
    return FindById(u'{' + bare + u'}');
}

TMaterial* TMaterialList::FindMaterial(const QString& idOrName) const
{
    const QString t = idOrName.trimmed();
    if (TMaterial* m = FindById(t))
        return m;
    if (t.isEmpty())
        return nullptr;
    for (const auto& m : m_items)
        if (m->HasName(t))
            return m.get();
    return nullptr;
}

TMaterial* TMaterialList::FindByOldName(const QString& oldNumber) const
{
    const QString t = oldNumber.trimmed();
    for (const auto& m : m_items)
        if (m->OldName == t)
            return m.get();
    return nullptr;
}

void TMaterialList::SetLayers(TMaterial* composite, const QStringList& ids,
                              const std::vector<double>& thicknesses)
{
    Changed();
    if (!composite)
        return;
    std::vector<TMaterialRef> layers;
    std::vector<TGivenLayer> given;
    bool missing = false;
    const size_t n = std::min(static_cast<size_t>(ids.size()), thicknesses.size());
    for (size_t i = 0; i < n; ++i) {
        const QString id = TrimBlanks(ids[static_cast<qsizetype>(i)]);
        const double d = std::isfinite(thicknesses[i]) ? thicknesses[i] : 0.0;
        given.push_back({id, d});
        TMaterial* m = FindMaterial(id);
        missing = missing || !m;
        if (!m || m == composite || m->Contains(composite))
            continue;
        layers.emplace_back(m, d);
    }
    composite->Layers() = std::move(layers);
    // A layer not found is kept as given for whatever the composite is
    // written to.
    if (missing)
        composite->GivenLayers = std::move(given);
    else
        composite->GivenLayers.clear();
    double total = 0;
    for (const TMaterialRef& layer : composite->Layers())
        total += layer.GetThickness();
    composite->FixedThickness = total > 0 ? total : 0;
}

int TMaterialList::OldNumber(const QString& id)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("«\u00a0%1\u00a0» n'est pas un numéro de matériau valide").arg(id));
    return n;
}

// ---- Groups -------------------------------------------------------------------

int TMaterialList::FindGroup(const QString& key) const
{
    for (int i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TMaterialList::GroupIndex(const QString& key)
{
    const int i = FindGroup(key);
    if (i >= 0)
        return i;
    m_groups.append(key);
    return static_cast<int>(m_groups.size()) - 1;
}

QString TMaterialList::GetGroupKey(int index) const
{
    if (index < 0 || index >= m_groups.size())
        return QString();
    return m_groups[index];
}

QString TMaterialList::GetGroupName(int index) const
{
    const QString key = GetGroupKey(index);
    if (key.isEmpty())
        return QString();
    return Translate(key, key);
}

void TMaterialList::GetGroupNames(QStringList& list) const
{
    list.clear();
    for (int i = 0; i < m_groups.size(); ++i)
        list.append(GetGroupName(i));
}

void TMaterialList::FillGroupTable(TMemTable& table) const
{
    table.setFields({
        {QStringLiteral("idGroup"), TFieldType::Integer, 0, false, QString()},
        {QStringLiteral("GroupeName"), TFieldType::String, 50, false, QString()},
        {QStringLiteral("Name"), TFieldType::String, 100, false, QString()},
    });
    for (int i = 0; i < m_groups.size(); ++i)
        table.appendRow({Variant(i), Variant(m_groups[i]), Variant(GetGroupName(i))});
    table.sortOn(QStringLiteral("idGroup"));
}

// ---- Languages and texts -------------------------------------------------------

TTranslater* TMaterialList::Translator() const
{
    if (m_translator)
        return m_translator;
    TCoreServices* core = Core();
    return core ? core->Translater() : nullptr;
}

int TMaterialList::LanguageCount() const
{
    const TTranslater* t = Translator();
    if (t && !t->Languages().isEmpty())
        return static_cast<int>(t->Languages().size());
    return 4;
}

QString TMaterialList::LanguageCode(int index) const
{
    const TTranslater* t = Translator();
    if (t && !t->Languages().isEmpty())
        return t->LanguageCode(index);
    if (index >= 0 && index < 4)
        return QLatin1String(DefaultLanguages[index]);
    return QString::number(index);
}

int TMaterialList::Language() const
{
    const TTranslater* t = Translator();
    const int lang = t ? t->Language() : 0;
    return lang >= 0 && lang < LanguageCount() ? lang : 0;
}

QString TMaterialList::Translate(const QString& key, const QString& frenchDefault) const
{
    if (m_translate)
        return m_translate(key, frenchDefault);
    if (TCoreServices* core = Core())
        return core->Translate(key, frenchDefault);
    return frenchDefault;
}

// ---- Project MATERIALS block ----------------------------------------------------

namespace {

struct BlockValues {
    QHash<QString, QString> values;   // upper-cased key -> value (first occurrence)
    QHash<QString, QString> where;    // upper-cased key -> the place of its line in the file

    bool has(const QString& key) const { return values.contains(key.toUpper()); }
    bool has(const char* key) const { return has(QString::fromLatin1(key)); }
    QString text(const QString& key) const { return values.value(key.toUpper()); }
    QString text(const char* key) const { return text(QString::fromLatin1(key)); }
    double real(const QString& key) const { return TextToFloatDef(text(key), 0); }
    double real(const char* key) const { return real(QString::fromLatin1(key)); }
    int integer(const char* key) const { return TextToIntDef(text(key), 0); }
};

// Lines of a sub-block up to its "END" (or the end of the file); openLine
// is the BEGIN line that opened it.
BlockValues ReadSubBlock(TBlockReader& f, const QString& openLine)
{
    BlockValues b;
    while (!f.AtEnd()) {
        const QString line = TrimBlanks(f.ReadLine());
        if (FirstWord(line) == QLatin1String("END"))
            return b;
        if (!IsBlockValueLine(line))
            RaiseLineInBlock(f, line, openLine);
        QString key;
        QString value;
        if (SplitKeyValue(line, key, value)) {
            const QString k = key.toUpper();
            if (!b.values.contains(k)) {
                b.values.insert(k, value);
                b.where.insert(k, f.Where());
            }
        }
    }
    RaiseBlockNotEnded(f);
}

struct QueuedComposite {
    QString id;
    // The file's layers: its two texts, their items, and where the file
    // gives each text.
    QString idsText;
    QString thicknessesText;
    QStringList ids;
    QStringList thicknesses;
    QString idsWhere;
    QString thicknessesWhere;
    // The library held it before the block: its library (llUser,
    // llStandard), the name the file gave it, and its layers then, by
    // material identity and thickness and as the user reads them.
    bool held = false;
    QString library;
    QString fileName;
    QStringList layerKeys;
    QString layersText;
    // A plain material of the library that the block gives as a composite:
    // the library's copy is kept.
    bool kept = false;
    // A merged file's composite the library holds: the entry as the file
    // gives it, kept apart when the open project holds it otherwise, and
    // the identity the file gives it (an old number, maybe).
    std::unique_ptr<TMaterial> fresh;
    QString fileId;
    // Kept apart by this reading: the names the file gives it, the line
    // that tells it, and whether its copy is settled, or a copy an earlier
    // merge kept apart alike serves in its place.
    bool apart = false;
    QStringList givenNames;
    QString givenName;
    qsizetype told = -1;
    bool settled = false;
    bool reused = false;
};

// A composite's layers by material identity and thickness, to compare.
QStringList LayerKeys(const std::vector<TMaterialRef>& layers)
{
    QStringList keys;
    for (const TMaterialRef& layer : layers)
        keys.append((layer.Material ? MaterialIdKey(layer.Material->uqID) : QString()) + u'|'
                    + FloatValueText(Variant(layer.Thickness)));
    return keys;
}

// The layers of a composite of the library as its file gives them, to
// compare: those given when it is short of one.
QStringList HeldLayerKeys(const TMaterial& m)
{
    if (m.GivenLayers.empty())
        return LayerKeys(m.Layers());
    QStringList keys;
    for (const TGivenLayer& layer : m.GivenLayers)
        keys.append(MaterialIdKey(layer.Id) + u'|' + FloatValueText(Variant(layer.Thickness)));
    return keys;
}

// The library that holds an entry, for a mark.
QString LibraryOf(const TMaterial& m)
{
    return QLatin1String(m.StandardFileEntry || m.SrcType == srcStandard ? llStandard : llUser);
}

// A composite's layers as a sub-block gives them, each identity with the
// thickness at its place: the layers taken (a thickness that does not read,
// or that the file does not give, taken as 0), and those whose material the
// library does not give (or that would make the composite contain itself),
// named as the file names them. Whole when every identity has its readable
// thickness and every thickness its identity.
struct FileLayers {
    std::vector<TMaterialRef> taken;
    std::vector<TLibraryLayer> notTaken;
    bool whole = true;
    bool thicknessesAtFault = false;
    // Layers given a thickness no layer has (below 0): not taken either.
    std::vector<TLibraryLayer> beyondLimit;
};

FileLayers ReadFileLayers(const TMaterialList& library, const TMaterial* composite, const QStringList& ids,
                          const QStringList& thicknesses, const QHash<QString, QString>& fileNames)
{
    FileLayers layers;
    const qsizetype n = std::max(ids.size(), thicknesses.size());
    // A composite of no layer is no composite.
    layers.whole = n > 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= ids.size()) {
            layers.whole = false;
            layers.thicknessesAtFault = true;
            continue;
        }
        double d = 0;
        if (i >= thicknesses.size() || !TryTextToFloat(TrimBlanks(thicknesses.at(i)), d) || !std::isfinite(d)) {
            layers.whole = false;
            layers.thicknessesAtFault = true;
            d = 0;
        }
        const QString id = TrimBlanks(ids.at(i));
        TMaterial* m = library.FindMaterial(id);
        const bool beyond = d < 0;
        if (!m || m == composite || (composite && m->Contains(composite)) || beyond) {
            layers.whole = false;
            const QString fileName = fileNames.value(MaterialIdKey(id));
            layers.notTaken.push_back(TLibraryLayer{id, d, !fileName.isEmpty() ? fileName : m ? m->DisplayName() : id});
            if (beyond) {
                layers.thicknessesAtFault = true;
                layers.beyondLimit.push_back(layers.notTaken.back());
            }
            continue;
        }
        layers.taken.emplace_back(m, d);
    }
    return layers;
}

void TakeLayers(TMaterial& composite, std::vector<TMaterialRef> layers)
{
    composite.Layers() = std::move(layers);
    composite.GivenLayers.clear();
    double total = 0;
    for (const TMaterialRef& layer : composite.Layers())
        total += layer.GetThickness();
    composite.FixedThickness = total > 0 ? total : 0;
}

void UpdateTableRow(TMemTable& table, TMaterial* m)
{
    const int row = table.findRowObject(m);
    if (row < 0)
        return;
    const std::pair<const char*, double> values[] = {
        {"Conductivity", m->GetConductivity()}, {"Mu_Min", m->GetMuMin()},
        {"Mu_Max", m->GetMuMax()},              {"Emissivity", m->GetEmissivity()},
        {"FixedThickness", m->GetThickness()},
    };
    try {
        for (const auto& [field, value] : values)
            if (table.hasField(QLatin1String(field)))
                table.setFloat(row, QLatin1String(field), value);
    } catch (const EHelvora&) {
        // the mirror only shows values: a table without those fields is left as it is
    }
}

// A copy kept apart by an earlier merge that holds what a merged file's
// entry kept apart holds (fresh; for a composite, the layers it resolves
// to, layerKeys), but for its identity and names.
bool AlikeApart(const TMaterial& copy, const TMaterial& fresh, const QStringList& layerKeys)
{
    if (copy.idGroup != fresh.idGroup || copy.Reference != fresh.Reference || copy.Code1 != fresh.Code1
        || copy.Code2 != fresh.Code2 || copy.BackQBColor != fresh.BackQBColor || copy.FillCStyle != fresh.FillCStyle
        || copy.LCACode != fresh.LCACode || !copy.GivenLayers.empty() || copy.IsComposite() != !layerKeys.isEmpty())
        return false;
    if (copy.IsComposite())
        return LayerKeys(copy.Layers()) == layerKeys;
    return std::all_of(std::begin(kBlockValues), std::end(kBlockValues),
                       [&](const auto& value) { return copy.*value.second == fresh.*value.second; });
}

} // namespace

TMaterial* TMaterialList::NameKeptApart(TMaterial& fresh, const QString& fileName,
                                        const std::function<bool(const TMaterial&)>& alike)
{
    const QStringList given = fresh.names;
    for (int number = 1;; ++number) {
        QStringList names = given;
        for (QString& name : names)
            name = MergedEntryApartName(name, fileName, number);
        // Another entry that shows one of these names in its language.
        bool shown = false;
        for (const auto& item : m_items) {
            if (item.get() == &fresh)
                continue;
            bool same = false;
            for (qsizetype i = 0; !same && i < names.size(); ++i)
                same = !names.at(i).isEmpty() && names.at(i).compare(item->names.value(i), Qt::CaseInsensitive) == 0;
            if (!same)
                continue;
            if (alike && item->names == names && item->HoldsUnreadValue
                && m_keptApart.contains(MaterialIdKey(item->uqID)) && alike(*item))
                return item.get();
            shown = true;
        }
        if (!shown) {
            fresh.names = names;
            return nullptr;
        }
    }
}

void TMaterialList::ReadBlock(TBlockReader& f, TMemTable* table, QStringList* copies)
{
    Changed();
    const bool own = !m_reading;
    if (own)
        BeginProjectRead();
    m_blockRead = true;
    std::vector<QueuedComposite> queued;
    std::vector<TMaterial*> added;
    QStringList warnings;
    // The name each sub-block gives its entry, by the identity the file
    // gives it (upper-cased): a layer the library cannot give is named so.
    QHash<QString, QString> fileNames;
    // A value not taken as the block gives it: the items of a mark.
    const auto note = [copies](const char* how, const QString& id, const QString& library, const QString& name,
                               const QString& key, const QString& file, const QString& other) {
        if (copies)
            *copies << QLatin1String(how) << QLatin1String(lkMaterial) << id << library << name << key << file
                    << other;
    };

    bool ended = false;
    // A damaged sub-block ends the reading; what was read before is still
    // completed and mirrored, then the error goes on.
    std::exception_ptr failure;
    try {
        while (!f.AtEnd()) {
            const QString line = TrimBlanks(f.ReadLine());
            const QString word = FirstWord(line);
            if (word == QLatin1String("END")) {
                ended = true;
                break;
            }
            if (word != QLatin1String("BEGIN")) {
                if (!IsBlockValueLine(line))
                    RaiseDamagedLine(f);
                continue;
            }
            // The file goes on with its next block: this one has no END.
            if (IsProjectBlockLine(line))
                RaiseLineInBlock(f, line, QStringLiteral("BEGIN MATERIALS"));
            QString id = TrimBlanks(line.mid(5));
            const QString where = f.Where();
            const BlockValues b = ReadSubBlock(f, line);

            auto m = std::make_unique<TMaterial>(this);
            QString firstName;
            for (int i = 0; i < LanguageCount(); ++i) {
                m->names[i] = b.text(QStringLiteral("display-") + LanguageCode(i));
                if (firstName.isEmpty() && !m->names[i].isEmpty())
                    firstName = m->names[i];
            }
            for (QString& name : m->names)
                if (name.isEmpty())
                    name = firstName;
            // A sub-block without identity is no entry: told where it
            // begins, and dropped; what names the entry meant finds none.
            if (id.isEmpty()) {
                warnings.append(Translate(QStringLiteral("MaterialBlockNoIdentity"),
                                          QStringLiteral(u"Matériau «\u00a0%1\u00a0»\u00a0: sa ligne BEGIN ne donne pas "
                                                         u"d'identité\u00a0; il n'est pas pris dans la bibliothèque "
                                                         u"et aucun élément ne peut le nommer"))
                                    .arg(m->DisplayName())
                                + where);
                continue;
            }
            const QString group = b.text("GroupName");
            m->idGroup = group.isEmpty() ? -1 : GroupIndex(group);
            m->Reference = b.text("Reference");
            m->Code1 = b.integer("Code1");
            m->Code2 = b.integer("Code2");
            // A composite mark that does not read: the layers the file gives
            // decide, and it is told.
            bool flagRead = true;
            const int flag = b.has("IsComposite") ? TrimBlanks(b.text("IsComposite")).toInt(&flagRead) : 0;
            const bool isComposite = flagRead ? flag != 0 : !TrimBlanks(b.text("UqNameList")).isEmpty();
            // The values given that do not read (upper-cased keys): 0 in
            // their place, as for a value not given.
            QStringList unread;
            // The values given beyond the limit of their field (key, limit).
            std::vector<std::pair<QString, QString>> beyond;
            if (!isComposite) {
                for (const auto& [key, field] : kBlockValues) {
                    if (!b.has(key))
                        continue;
                    double v = 0;
                    if (TryTextToFloat(TrimBlanks(b.text(key)), v) && std::isfinite(v)) {
                        m.get()->*field = v;
                        const QString limit = MaterialValueBeyondLimit(QLatin1String(key), v);
                        if (!limit.isEmpty())
                            beyond.emplace_back(QString::fromLatin1(key), limit);
                    } else {
                        unread.append(QString::fromLatin1(key));
                    }
                }
                m->BackQBColor = b.integer("BackQBColor");
                m->FillCStyle = b.integer("FillCStyle");
            }
            m->SrcType = srcProject;
            QString fileName = m->DisplayName();
            if (!fileName.isEmpty() && !fileNames.contains(MaterialIdKey(id)))
                fileNames.insert(MaterialIdKey(id), fileName);
            // A composite's layers, resolved once the whole block is read.
            const auto queue = [&b](QueuedComposite& q) {
                q.idsText = TrimBlanks(b.text("UqNameList"));
                q.thicknessesText = TrimBlanks(b.text("Thickness"));
                q.ids = SplitCommaText(q.idsText);
                q.thicknesses = SplitCommaText(q.thicknessesText);
                q.idsWhere = b.where.value(QStringLiteral("UQNAMELIST"));
                q.thicknessesWhere = b.where.value(QStringLiteral("THICKNESS"));
            };

            // The identity decides whether the material is new.
            const QString fileId = id;
            TMaterial* existing = FindMaterial(id);
            if (!existing && id.size() <= 5) {
                bool ok = false;
                const int n = id.toInt(&ok);
                if (!ok) {
                    // Not an old number: kept under its own text so that the
                    // project's elements still find it.
                    warnings.append(Translate(QStringLiteral("MaterialBadOldNumber"),
                                              QStringLiteral("Matériau «\u00a0%1\u00a0»\u00a0: identité courte qui n'est "
                                                             "pas un numéro, gardée telle quelle"))
                                        .replace(QLatin1String("%1"), id));
                } else {
                    m->OldName = QString::number(n);
                    if (n > 1550) {
                        // The same old number read again is the material made the
                        // first time: no new identity on every read.
                        existing = FindByOldName(m->OldName);
                        id = TMaterial::NewUqID();
                        m->Locked = false;
                    } else {
                        id = QString::number(n);
                        m->Locked = true;
                        existing = FindMaterial(id);
                    }
                }
            }
            // The open project's entry put in place serves it alone: a
            // merged file's plain one, under whatever identity, is kept
            // apart from it.
            if (existing && m_merging && existing->HoldsUnreadValue && !isComposite) {
                // Named with the merged file, wherever it is met. A copy an
                // earlier merge kept apart alike serves the file's elements:
                // nothing enters, nothing is told.
                const bool whole = unread.isEmpty() && beyond.empty() && flagRead;
                if (const TMaterial* copy =
                        NameKeptApart(*m, f.FileName(), whole ? std::function<bool(const TMaterial&)>(
                                                                    [&m](const TMaterial& c) { return AlikeApart(c, *m, {}); })
                                                              : nullptr)) {
                    m_renamed.insert(MaterialIdKey(fileId), copy->uqID);
                    continue;
                }
                m_renamed.insert(MaterialIdKey(fileId), TMaterial::NewUqID());
                id = m_renamed.value(MaterialIdKey(fileId));
                if (whole)
                    m_keptApart.insert(MaterialIdKey(id));
                warnings.append(MergedEntryApartText(fileName, m->DisplayName(), f.FileName(), id));
                fileName = m->DisplayName();
                existing = nullptr;
                m->OldName.clear();
                m->Locked = false;
            }
            // Each value that does not read is told at once, where the file
            // gives it, with the value taken in its place.
            const auto tellUnread = [&](const QString& key, const QString& used) {
                const QString text = TrimBlanks(b.text(key));
                // Told by the name the check list gives it.
                const QString told = LibraryEntryName(existing ? existing->DisplayName() : QString(), fileName,
                                                      existing ? existing->uqID : id);
                warnings.append(LibraryValueUnreadText(told, text, TMaterial::ValueCaption(key), key, used)
                                + b.where.value(key.toUpper()));
                // Told alike whatever library holds the entry. The open
                // project's entry that a merged file cannot read stays the
                // open project's: the mark names the library used.
                note(lhUnread, existing ? existing->uqID : id,
                     existing && OpenUses(existing) ? LibraryOf(*existing) : QString(), fileName, key, text, used);
            };
            if (!flagRead)
                tellUnread(QStringLiteral("IsComposite"), QLatin1String(isComposite ? "1" : "0"));
            if (existing) {
                if (isComposite) {
                    QueuedComposite q;
                    q.id = existing->uqID;
                    queue(q);
                    q.held = true;
                    q.library = LibraryOf(*existing);
                    q.fileName = fileName;
                    q.layerKeys = HeldLayerKeys(*existing);
                    q.layersText = HeldLayersText(existing->Layers(), existing->GivenLayers);
                    q.kept = !existing->HoldsLayers();
                    if (m_merging) {
                        q.fresh = std::move(m);
                        q.fileId = fileId;
                    }
                    queued.push_back(std::move(q));
                } else {
                    // The library copy wins: each value the file gives
                    // otherwise is told.
                    for (const QString& key : unread)
                        tellUnread(key, existing->ValueText(key));
                    for (const QString& key : TMaterial::PlainValueKeys()) {
                        if (!b.has(key) || unread.contains(key))
                            continue;
                        const QString file = FloatValueText(Variant(b.real(key)));
                        const QString library = existing->ValueText(key);
                        if (file != library)
                            note(lhCopy, existing->uqID, LibraryOf(*existing), fileName, key, file, library);
                    }
                }
                continue;
            }
            m->uqID = id;
            for (const QString& key : unread)
                tellUnread(key, FloatValueText(Variant(0.0)));
            // A figure no building has is held as the file gives it and
            // named at its block; the project waits for its correction.
            for (const auto& [key, limit] : beyond) {
                const QString value = m->ValueText(key);
                warnings.append(LibraryValueLimitText(LibraryEntryName(QString(), fileName, id),
                                                      TMaterial::ValueCaption(key), value, limit)
                                + b.where.value(key.toUpper()));
                note(lhLimit, id, QString(), fileName, key, value, limit);
            }
            m->HoldsUnreadValue =
                !unread.isEmpty() || !beyond.empty() || !flagRead || m_renamed.values().contains(id);
            if (isComposite) {
                QueuedComposite q;
                q.id = id;
                q.fileName = fileName;
                queue(q);
                queued.push_back(std::move(q));
            }
            added.push_back(Add(std::move(m)));
            m_readAdded.push_back(added.back());
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // The identities a merged file's layers name, as kept apart.
    const auto renamed = [this](QStringList ids) {
        for (QString& id : ids)
            id = m_renamed.value(MaterialIdKey(id), id);
        return ids;
    };
    // A composite of the library short of a layer whose material the block
    // brings whole is whole again, as the user's files give it at the next
    // start; each held one is then compared as the library holds it.
    const auto newComposite = [&queued](const TMaterial* m) {
        return std::any_of(queued.begin(), queued.end(), [m](const QueuedComposite& q) {
            return !q.held && MaterialIdKey(q.id) == MaterialIdKey(m->uqID);
        });
    };
    for (const auto& item : m_items) {
        TMaterial* m = item.get();
        if (m->GivenLayers.empty() || std::find(added.begin(), added.end(), m) != added.end())
            continue;
        const TLayersBefore before{m, m->Layers(), m->GivenLayers, m->FixedThickness};
        if (ResolveGivenLayers(m, [&](const TMaterial* layer) { return !layer->HoldsUnreadValue && !newComposite(layer); })
            && std::none_of(m_readLayers.begin(), m_readLayers.end(),
                            [m](const TLayersBefore& l) { return l.Material == m; }))
            m_readLayers.push_back(before);
    }
    for (QueuedComposite& q : queued) {
        if (!q.held)
            continue;
        const TMaterial* m = FindMaterial(q.id);
        q.layerKeys = HeldLayerKeys(*m);
        q.layersText = HeldLayersText(m->Layers(), m->GivenLayers);
    }
    // A merged file's composite that the open project holds otherwise is
    // kept apart under an identity of its own: the open project's walls
    // keep theirs. A composite is compared by what its layers resolve to:
    // one layered with a composite kept apart resolves otherwise too, at
    // any depth and whatever the order of the block, so the comparison runs
    // until nothing more is kept apart. The library's composite never takes
    // a layer kept apart, even one the open project does not use.
    for (bool more = true; more;) {
        more = false;
        for (QueuedComposite& q : queued) {
            if (!q.fresh)
                continue;
            const TMaterial* m = FindMaterial(q.id);
            const FileLayers layers = ReadFileLayers(*this, m, renamed(q.ids), q.thicknesses, fileNames);
            const bool used = OpenUses(m) || std::any_of(q.ids.begin(), q.ids.end(), [this](const QString& id) {
                                  return m_renamed.contains(MaterialIdKey(id));
                              });
            if (!m->HoldsUnreadValue
                && (!used || q.kept || !layers.whole
                    || (LayerKeys(layers.taken) == LayerKeys(m->Layers()) && m->GivenLayers.empty())))
                continue;
            q.fresh->uqID = TMaterial::NewUqID();
            q.fresh->HoldsUnreadValue = true;
            q.fresh->OldName.clear();
            q.fresh->Locked = false;
            m_renamed.insert(MaterialIdKey(q.fileId), q.fresh->uqID);
            // Named with the merged file, wherever it is met (settled below).
            q.apart = true;
            q.givenNames = q.fresh->names;
            q.givenName = q.fileName;
            for (QString& name : q.fresh->names)
                name = MergedEntryApartName(name, f.FileName());
            q.told = warnings.size();
            warnings.append(MergedEntryApartText(q.fileName, q.fresh->DisplayName(), f.FileName(), q.fresh->uqID));
            q.fileName = q.fresh->DisplayName();
            q.id = q.fresh->uqID;
            q.held = false;
            q.kept = false;
            added.push_back(Add(std::move(q.fresh)));
            m_readAdded.push_back(added.back());
            more = true;
        }
    }
    // Each composite kept apart, once the copies its layers resolve to are
    // settled (inner ones first; a cycle, which is never alike, at last): a
    // copy an earlier merge kept apart alike (its names, values and layers
    // resolved through the same entries) serves the file's elements in its
    // place, and nothing of it enters nor is told; otherwise it is named
    // apart from every other entry.
    const auto unsettled = [&queued](const QString& id) {
        return std::any_of(queued.begin(), queued.end(), [&id](const QueuedComposite& q) {
            return q.apart && !q.settled && MaterialIdKey(q.id) == MaterialIdKey(id);
        });
    };
    for (bool more = true, force = false; more;) {
        more = false;
        bool waiting = false;
        for (QueuedComposite& q : queued) {
            if (!q.apart || q.settled)
                continue;
            const QStringList ids = renamed(q.ids);
            if (!force && std::any_of(ids.begin(), ids.end(), [&](const QString& id) {
                    return MaterialIdKey(id) != MaterialIdKey(q.id) && unsettled(id);
                })) {
                waiting = true;
                continue;
            }
            q.settled = true;
            more = true;
            TMaterial* m = FindMaterial(q.id);
            const FileLayers layers = ReadFileLayers(*this, m, ids, q.thicknesses, fileNames);
            const QStringList keys = LayerKeys(layers.taken);
            m->names = q.givenNames;
            const TMaterial* copy = NameKeptApart(
                *m, f.FileName(),
                layers.whole && !force
                    ? std::function<bool(const TMaterial&)>([&](const TMaterial& c) { return AlikeApart(c, *m, keys); })
                    : nullptr);
            if (copy) {
                m_renamed.insert(MaterialIdKey(q.fileId), copy->uqID);
                warnings[q.told].clear();
                added.erase(std::find(added.begin(), added.end(), m));
                m_readAdded.erase(std::find(m_readAdded.begin(), m_readAdded.end(), m));
                RemoveItems({m}, nullptr);
                q.id = copy->uqID;
                q.reused = true;
                continue;
            }
            if (layers.whole)
                m_keptApart.insert(MaterialIdKey(m->uqID));
            warnings[q.told] = MergedEntryApartText(q.givenName, m->DisplayName(), f.FileName(), m->uqID);
            q.fileName = m->DisplayName();
        }
        if (!more && waiting)
            more = force = true;
    }

    for (const QueuedComposite& q : queued) {
        TMaterial* m = q.reused ? nullptr : FindMaterial(q.id);
        if (!m)
            continue;
        FileLayers layers = ReadFileLayers(*this, m, renamed(q.ids), q.thicknesses, fileNames);
        if (q.kept) {
            // A plain material stays one: the library copy wins.
            std::vector<TLibraryLayer> given;
            for (const TMaterialRef& layer : layers.taken)
                given.push_back(TLibraryLayer{layer.Material->uqID, layer.Thickness, QString()});
            note(lhCopy, m->uqID, q.library, q.fileName, QLatin1String(kLayersField), LibraryLayersValue(given),
                 QString());
            continue;
        }
        // A composite of the library takes the project's layers for this
        // project only: its own come back when the project closes, and the
        // user's file keeps the user's until the user confirms or stores them.
        if (q.held && layers.whole && !OwnLayers(m)
            && (LayerKeys(layers.taken) != LayerKeys(m->Layers()) || !m->GivenLayers.empty())) {
            TOwnLayers own{m->uqID, q.library == QLatin1String(llUser), {}, m->GivenLayers, m->FixedThickness};
            for (const TMaterialRef& layer : m->Layers())
                if (layer.Material)
                    own.Layers.emplace_back(layer.Material->uqID, layer.Thickness);
            m_ownLayers.push_back(std::move(own));
        }
        // Its layers as they were, to take back when the reading fails.
        if (q.held && std::none_of(m_readLayers.begin(), m_readLayers.end(),
                                   [m](const TLayersBefore& l) { return l.Material == m; }))
            m_readLayers.push_back(TLayersBefore{m, m->Layers(), m->GivenLayers, m->FixedThickness});
        if (!layers.whole) {
            // Layers that do not read whole: a composite the library holds
            // keeps its own, a new one takes those that read and stays out
            // of the user's files. Told at once, where the file gives the
            // layers, with the layers used and those that could not be
            // taken; the file's texts wait on the check list.
            if (!q.held) {
                TakeLayers(*m, std::move(layers.taken));
                m->HoldsUnreadValue = true;
            }
            const QString used = m->ValueText(QLatin1String(kLayersField));
            warnings.append(LibraryLayersUnreadText(q.fileName, q.idsText, q.thicknessesText, used, layers.notTaken)
                            + (layers.thicknessesAtFault && !q.thicknessesWhere.isEmpty() ? q.thicknessesWhere
                                                                                          : q.idsWhere));
            // A thickness no layer has is named as the composite window
            // shows it, in cm, with its limit.
            for (const TLibraryLayer& layer : layers.beyondLimit)
                warnings.append(LibraryLayerLimitText(q.fileName, layer.Name, LayerThicknessCaption(),
                                                      FigureText(RoundDecimals(layer.Thickness * 100, 6)),
                                                      QStringLiteral(">= 0"))
                                + (q.thicknessesWhere.isEmpty() ? q.idsWhere : q.thicknessesWhere));
            note(lhUnread, m->uqID, q.held && OpenUses(m) ? LibraryOf(*m) : QString(), q.fileName,
                 QLatin1String(kLayersField),
                 LibraryFileLayersValue(q.idsText, q.thicknessesText, layers.notTaken), used);
        } else {
            // Layers that agree with those it holds are its own: taken
            // again they would differ only where no figure does (a -0 the
            // file writes as 0), yet the user's file would be written anew.
            if (!q.held || !m->GivenLayers.empty() || LayerKeys(layers.taken) != LayerKeys(m->Layers()))
                TakeLayers(*m, std::move(layers.taken));
            m_projectLayered.insert(MaterialIdKey(m->uqID));
        }
        // The project's layers are taken into the library's composite: told
        // with the layers it held, unless they agree.
        if (q.held && LayerKeys(m->Layers()) != q.layerKeys)
            note(lhLayers, m->uqID, q.library, q.fileName, QLatin1String(kLayersField),
                 m->ValueText(QLatin1String(kLayersField)), q.layersText);
        if (table && std::find(added.begin(), added.end(), m) == added.end())
            UpdateTableRow(*table, m);
    }
    if (table) {
        for (TMaterial* m : added)
            AppendTableRow(*table, m);
        if (!added.empty() && table->hasField(QStringLiteral("name")))
            table->sortOn(QStringLiteral("name"));
    }

    // (Lines of copies an earlier merge kept apart alike: nothing to tell.)
    warnings.removeAll(QString());
    if (own)
        EndProjectRead(!failure && ended, table, &warnings);
    if (TCoreServices* core = Core())
        for (const QString& w : warnings)
            core->AddWarning(w);
    if (failure)
        std::rethrow_exception(failure);
    if (!ended)
        RaiseBlockNotEnded(f);
}

void TMaterialList::BeginProjectRead(bool merge, const QStringList& openUses)
{
    m_reading = true;
    m_merging = merge;
    m_renamed.clear();
    m_openUses.clear();
    for (const QString& name : openUses)
        if (const TMaterial* m = FindMaterial(name))
            m_openUses.push_back(m);
    for (const auto& m : m_items)
        if (std::any_of(m_openUses.begin(), m_openUses.end(), [&m](const TMaterial* used) { return used->Contains(m.get()); }))
            m_openUses.push_back(m.get());
    m_blockRead = false;
    m_readAdded.clear();
    m_readLayers.clear();
    m_ownBefore = m_ownLayers.size();
    m_projectLayeredBefore = m_projectLayered;
    m_groupsBefore = m_groups.size();
}

bool TMaterialList::EndProjectRead(bool read, TMemTable* table, QStringList* errors)
{
    if (!m_reading)
        return true;
    m_reading = false;
    m_merging = false;
    m_openUses.clear();
    std::vector<TMaterial*> added = std::move(m_readAdded);
    std::vector<TLayersBefore> before = std::move(m_readLayers);
    m_readAdded.clear();
    m_readLayers.clear();
    if (read) {
        // What the user's files do not take serves the projects of this run
        // until they close.
        // The user's files take the entries the reading brought, and only
        // those: another entry still to be written waits for its own act.
        QStringList ids;
        for (const TMaterial* m : added) {
            m_projectBrought.insert(MaterialIdKey(m->uqID));
            ids.append(m->uqID);
        }
        return !m_blockRead || SaveUserEntries(ids, errors);
    }

    // Nothing of a reading that failed stays: not in the run, not in the
    // files (which were not written).
    Changed();
    for (TLayersBefore& l : before) {
        l.Material->Layers() = std::move(l.Layers);
        l.Material->GivenLayers = std::move(l.GivenLayers);
        l.Material->FixedThickness = l.FixedThickness;
        if (table)
            UpdateTableRow(*table, l.Material);
    }
    if (m_ownLayers.size() > m_ownBefore)
        m_ownLayers.resize(m_ownBefore);
    m_projectLayered = m_projectLayeredBefore;
    if (!added.empty())
        RemoveItems(std::vector<const TMaterial*>(added.begin(), added.end()), table);
    // Groups only the materials taken back named.
    if (m_groups.size() > m_groupsBefore)
        m_groups.resize(m_groupsBefore);
    return true;
}

void TMaterialList::ProjectFileGives(const QStringList& ids)
{
    for (const QString& id : ids)
        if (const TMaterial* m = FindMaterial(id); m && m->HoldsLayers() && m->GivenLayers.empty())
            m_projectLayered.insert(MaterialIdKey(m->uqID));
}

void TMaterialList::ForgetProject(TMemTable* table)
{
    // An entry a project brought that the user's files did not take (their
    // write failed, or they could not be read at the start) leaves with it,
    // as a value put in place does: the next project meets the library as
    // the files hold it.
    const QSet<QString> brought = std::move(m_projectBrought);
    m_projectBrought.clear();
    // The copies kept apart at its merges leave with it.
    m_keptApart.clear();
    const auto untaken = [this, &brought](const TMaterial* m) {
        return brought.contains(MaterialIdKey(m->uqID)) && !m->StandardFileEntry && !UserFilesTake(m);
    };
    const bool putInPlace = std::any_of(m_items.begin(), m_items.end(), [&untaken](const std::unique_ptr<TMaterial>& m) {
        return m->HoldsUnreadValue || untaken(m.get());
    });
    m_projectLayered.clear();
    if (m_ownLayers.empty() && !putInPlace)
        return;
    Changed();
    for (const TOwnLayers& own : m_ownLayers) {
        TMaterial* m = FindById(own.Id);
        if (!m)
            continue;
        std::vector<TMaterialRef> layers;
        for (const auto& [id, thickness] : own.Layers)
            if (TMaterial* layer = FindById(id))
                layers.emplace_back(layer, thickness);
        m->Layers() = std::move(layers);
        m->GivenLayers = own.GivenLayers;
        m->FixedThickness = own.FixedThickness;
        if (table)
            UpdateTableRow(*table, m);
    }
    const std::vector<TOwnLayers> restored = std::move(m_ownLayers);
    m_ownLayers.clear();

    std::vector<const TMaterial*> leaving;
    for (const auto& m : m_items)
        if (m->HoldsUnreadValue || untaken(m.get()))
            leaving.push_back(m.get());
    const auto leaves = [&leaving](const TMaterial* m) {
        return std::find(leaving.begin(), leaving.end(), m) != leaving.end();
    };
    // A composite the user's files do not hold, layered with an entry that
    // leaves, waited for it: it leaves with it.
    for (bool more = true; more;) {
        more = false;
        for (const auto& m : m_items) {
            if (leaves(m.get()) || m->StandardFileEntry || m_userCompositeRecords.contains(MaterialIdKey(m->uqID)))
                continue;
            if (std::any_of(leaving.begin(), leaving.end(), [&m](const TMaterial* l) { return m->Contains(l); })) {
                leaving.push_back(m.get());
                more = true;
            }
        }
    }
    // A composite of the user's composite file is short of an entry that
    // leaves, as the next start gives it; any other entry that stays keeps
    // what it holds.
    const auto filed = [this](const TMaterial* m) {
        return !m->StandardFileEntry && m_userCompositeRecords.contains(MaterialIdKey(m->uqID));
    };
    for (bool kept = true; kept;) {
        kept = false;
        for (const auto& m : m_items) {
            if (leaves(m.get()) || filed(m.get()))
                continue;
            const auto held = std::remove_if(leaving.begin(), leaving.end(), [&m](const TMaterial* l) {
                return std::any_of(m->Layers().begin(), m->Layers().end(),
                                   [l](const TMaterialRef& layer) { return layer.Material == l; });
            });
            kept = kept || held != leaving.end();
            leaving.erase(held, leaving.end());
        }
    }
    struct TShort {
        TMaterial* Composite;
        QStringList Ids;
        std::vector<double> Thicknesses;
    };
    std::vector<TShort> shortened;
    for (const auto& m : m_items) {
        if (leaves(m.get()) || !filed(m.get())
            || std::none_of(m->Layers().begin(), m->Layers().end(),
                            [&leaves](const TMaterialRef& layer) { return leaves(layer.Material); }))
            continue;
        TShort s{m.get(), {}, {}};
        if (m->GivenLayers.empty()) {
            for (const TMaterialRef& layer : m->Layers()) {
                s.Ids.append(layer.Material ? layer.Material->uqID : QString());
                s.Thicknesses.push_back(layer.Thickness);
            }
        } else {
            for (const TGivenLayer& layer : m->GivenLayers) {
                s.Ids.append(layer.Id);
                s.Thicknesses.push_back(layer.Thickness);
            }
        }
        shortened.push_back(std::move(s));
    }
    // A composite that took its own layers again, short of one whose
    // material the library holds now, is whole as the next start gives it.
    for (const TOwnLayers& own : restored) {
        TMaterial* m = FindById(own.Id);
        if (m && ResolveGivenLayers(m, [&leaving](const TMaterial* l) {
                return std::find(leaving.begin(), leaving.end(), l) == leaving.end();
            }) && table)
            UpdateTableRow(*table, m);
    }
    if (!leaving.empty())
        RemoveItems(leaving, table);
    for (const TShort& s : shortened) {
        SetLayers(s.Composite, s.Ids, s.Thicknesses);
        if (table)
            UpdateTableRow(*table, s.Composite);
    }
}

bool TMaterialList::ResolveGivenLayers(TMaterial* composite, const std::function<bool(const TMaterial*)>& usable)
{
    if (composite->GivenLayers.empty())
        return false;
    QStringList ids;
    std::vector<double> thicknesses;
    for (const TGivenLayer& layer : composite->GivenLayers) {
        const TMaterial* m = FindMaterial(layer.Id);
        if (!m || !usable(m) || m == composite || m->Contains(composite))
            return false;
        ids.append(layer.Id);
        thicknesses.push_back(layer.Thickness);
    }
    SetLayers(composite, ids, thicknesses);
    return true;
}

const TMaterialList::TOwnLayers* TMaterialList::OwnLayers(const TMaterial* composite) const
{
    if (!composite)
        return nullptr;
    const auto it = std::find_if(m_ownLayers.begin(), m_ownLayers.end(), [composite](const TOwnLayers& own) {
        return MaterialIdKey(own.Id) == MaterialIdKey(composite->uqID);
    });
    return it == m_ownLayers.end() ? nullptr : &*it;
}

bool TMaterialList::DropOwnLayers(const TMaterial* composite)
{
    const TOwnLayers* own = OwnLayers(composite);
    if (!own)
        return false;
    m_ownLayers.erase(m_ownLayers.begin() + (own - m_ownLayers.data()));
    return true;
}

bool TMaterialList::ConfirmProjectLayers(const QStringList& ids, QStringList* errors)
{
    // A shipped composite is never the user's to change: it takes its own
    // layers again when the project closes.
    std::vector<const TMaterial*> confirmed;
    for (const QString& id : ids) {
        const TMaterial* m = FindById(id.trimmed());
        const TOwnLayers* own = OwnLayers(m);
        if (!own || !own->User || std::find(confirmed.begin(), confirmed.end(), m) != confirmed.end())
            continue;
        // Refused before anything moves when the files cannot take them.
        const QString refusal = LayersRefusal(m->DisplayName(), m->Layers());
        if (!refusal.isEmpty()) {
            if (errors)
                errors->append(refusal);
            return false;
        }
        confirmed.push_back(m);
    }
    if (confirmed.empty())
        return true;
    std::vector<TOwnLayers> taken;
    for (const TMaterial* m : confirmed) {
        taken.push_back(*OwnLayers(m));
        DropOwnLayers(m);
    }
    QStringList failures;
    QStringList written;
    for (const TMaterial* m : confirmed)
        written.append(m->uqID);
    SaveUserEntries(written, &failures);
    // What the user's composite file does not hold as confirmed keeps the
    // library's own layers, as the file does.
    bool whole = true;
    for (size_t i = 0; i < confirmed.size(); ++i)
        if (!UserFileHolds(confirmed[i])) {
            whole = false;
            m_ownLayers.push_back(std::move(taken[i]));
            failures.append(NotWrittenText(confirmed[i]->DisplayName()));
        }
    if (!whole)
        Changed();
    if (errors)
        errors->append(failures);
    return whole;
}

void TMaterialList::RemoveItems(const std::vector<const TMaterial*>& items, TMemTable* table)
{
    const auto leaves = [&items](const TMaterial* m) { return std::find(items.begin(), items.end(), m) != items.end(); };
    if (table)
        for (const TMaterial* m : items)
            for (int row = table->findRowObject(m); row >= 0; row = table->findRowObject(m))
                table->deleteRow(row);
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&leaves](const std::unique_ptr<TMaterial>& m) { return leaves(m.get()); }),
                  m_items.end());
    RebuildIndex();
}

// ---- Free routines ------------------------------------------------------------

QString LayersToText(const Variant& ids, const Variant& thicknesses)
{
    if (!ids.isArray() || !thicknesses.isArray())
        return QString();
    return TextArrayText(ids) + u';' + FloatArrayLocaleText(thicknesses);
}
