#include "uComposites.h"
#include "model/uFileErrors.h"

#include "uCalculationInputs.h"

#include "uCodepage.h"
#include "uCoreServices.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "uMaterialFiles.h"
#include "uMemTable.h"
#include "uTableFileRecords.h"
#include "uVariant.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- Derived values of a material ----------------------------------------------

namespace {

// Σd / Σ(d / value) over the layers; 0 when a layer with thickness has no
// positive value or when there is no thickness at all.
template <typename Getter>
double SeriesMean(const std::vector<TMaterialRef>& layers, int level, Getter get)
{
    if (level > TMaterial::MaxNesting)
        return 0;
    double sumD = 0;
    double sumR = 0;
    for (const TMaterialRef& layer : layers) {
        const double d = layer.GetThickness();
        if (!(d > 0))
            continue;
        const double v = layer.Material ? get(*layer.Material, level + 1) : 0.0;
        if (!(v > 0) || !std::isfinite(v))
            return 0;
        sumD += d;
        sumR += d / v;
    }
    if (!(sumD > 0) || !(sumR > 0))
        return 0;
    return sumD / sumR;
}

} // namespace

double TMaterial::GetConductivity(int level) const
{
    if (!IsComposite())
        return Conductivity;
    return SeriesMean(m_layers, level,
                      [](const TMaterial& m, int l) { return m.GetConductivity(l); });
}

double TMaterial::GetMuMin(int level) const
{
    if (!IsComposite())
        return Mu_Min;
    return SeriesMean(m_layers, level, [](const TMaterial& m, int l) { return m.GetMuMin(l); });
}

double TMaterial::GetMuMax(int level) const
{
    if (!IsComposite())
        return Mu_Max;
    return SeriesMean(m_layers, level, [](const TMaterial& m, int l) { return m.GetMuMax(l); });
}

double TMaterial::GetEmissivity() const
{
    if (!IsComposite())
        return Emissivity;
    const TMaterial* first = m_layers.front().Material;
    return first ? first->Emissivity : 0.0;
}

double TMaterial::GetThickness(int level) const
{
    if (!IsComposite())
        return FixedThickness;
    if (level > MaxNesting)
        return 0;
    double total = 0;
    for (const TMaterialRef& layer : m_layers) {
        if (layer.Material && layer.Material->IsComposite())
            total += layer.Material->GetThickness(level + 1);
        else
            total += layer.Thickness;
    }
    return total;
}

double TMaterial::GetHeatCapacity(TMaterial*& zeroSpecHeat, double thickness, double depth,
                                  int level) const
{
    if (!IsComposite()) {
        const double d = std::min(thickness, depth);
        return d > 0 ? Density * Spec_Heat * d / 1000 : 0.0;
    }
    if (level > MaxNesting)
        return 0;
    double remaining = depth;
    double sum = 0;
    for (const TMaterialRef& layer : m_layers) {
        if (!(remaining > 0))
            break;
        TMaterial* m = layer.Material;
        if (!m)
            continue;
        const double d = layer.GetThickness();
        if (m->IsComposite()) {
            TMaterial* inner = nullptr;
            sum += m->GetHeatCapacity(inner, d, remaining, level + 1);
            if (inner) {
                zeroSpecHeat = inner;
                break;
            }
        } else if (m->Spec_Heat == 0) {
            zeroSpecHeat = m;
            break;
        } else {
            sum += m->Density * m->Spec_Heat * std::min(d, remaining) / 1000;
        }
        remaining -= d;
    }
    return sum;
}

// ---- Sections ---------------------------------------------------------------------

void MatSectionsToVariants(const TMatSections& sections, Variant& ids, Variant& thicknesses)
{
    std::vector<Variant> idItems;
    std::vector<Variant> thicknessItems;
    if (!sections.empty())
        for (const TMatLayer& layer : sections.front())
            if (layer.Material) {
                idItems.emplace_back(layer.Material->uqID);
                thicknessItems.emplace_back(layer.Thickness);
            }
    if (idItems.empty()) {
        ids = Variant::Null();
        thicknesses = Variant::Null();
        return;
    }
    ids = Variant(std::move(idItems));
    thicknesses = Variant(std::move(thicknessItems));
}

TMatSections CopyMatSections(const TMatSections& source)
{
    return source;
}

void ClearMaterialEditInfo(TMaterialEditInfo& info)
{
    for (TMatSection& section : info.Sections)
        section.clear();
    info.Sections.clear();
}

TMatSections TMaterialList::VariantsToMatSections(const Variant& ids, const Variant& thicknesses) const
{
    TMatSections sections;
    if (!ids.isArray() || !thicknesses.isArray())
        return sections;
    TMatSection section;
    const int n = std::min(ids.count(), thicknesses.count());
    for (int i = 0; i < n; ++i) {
        TMaterial* m = FindMaterial(ids.at(i).toText());
        if (!m)
            continue;
        const double own = m->GetThickness();
        section.push_back({m, own > 0 ? own : VarToFloatDef(thicknesses.at(i), 0)});
    }
    sections.push_back(std::move(section));
    return sections;
}

// ---- Storing a construction from the editor --------------------------------------------

namespace {

// The layers of the editor's rows (row object: the material; "Thickness" in
// cm), without those that would make composite contain itself.
std::vector<TMaterialRef> TableLayers(const TMemTable& layerTable, const TMaterial* composite)
{
    std::vector<TMaterialRef> layers;
    const int thicknessField = layerTable.fieldIndex(QStringLiteral("Thickness"));
    for (int row = 0; row < layerTable.rowCount(); ++row) {
        auto* layerMaterial = static_cast<TMaterial*>(layerTable.rowObject(row));
        if (!layerMaterial || (composite && (layerMaterial == composite || layerMaterial->Contains(composite))))
            continue;
        const double cm = thicknessField >= 0 ? layerTable.asFloat(row, thicknessField) : 0.0;
        layers.emplace_back(layerMaterial, std::isfinite(cm) ? cm / 100 : 0.0);
    }
    return layers;
}

double TotalThickness(const std::vector<TMaterialRef>& layers)
{
    double total = 0;
    for (const TMaterialRef& layer : layers)
        total += layer.GetThickness();
    return total;
}

// The names and figures of the composite's row of the library table.
void RefreshCompositeRow(const TMaterialList& library, TMemTable& libraryTable, const TMaterial* m)
{
    const int row = libraryTable.findRowObject(m);
    if (row < 0)
        return;
    for (int i = 0; i < library.LanguageCount(); ++i) {
        const QString column = MaterialNameColumn(library.LanguageCode(i));
        if (!column.isEmpty() && libraryTable.hasField(column))
            libraryTable.setText(row, column, m->GetName(i));
    }
    const std::pair<const char*, double> values[] = {
        {"FixedThickness", m->GetThickness()}, {"Conductivity", m->GetConductivity()},
        {"Mu_Min", m->GetMuMin()},             {"Mu_Max", m->GetMuMax()},
        {"Emissivity", m->GetEmissivity()},
    };
    for (const auto& [field, value] : values)
        if (libraryTable.hasField(QLatin1String(field)))
            libraryTable.setFloat(row, QLatin1String(field), value);
    if (libraryTable.hasField(QStringLiteral("name")))
        libraryTable.setText(row, QStringLiteral("name"), m->DisplayName());
}

} // namespace

std::vector<TMaterialRef> TMaterialList::LibraryLayers(const TMaterial* composite) const
{
    if (!composite)
        return {};
    const TOwnLayers* own = OwnLayers(composite);
    if (!own)
        return composite->Layers();
    std::vector<TMaterialRef> layers;
    for (const auto& [id, thickness] : own->Layers)
        if (TMaterial* layer = FindById(id))
            layers.emplace_back(layer, thickness);
    return layers;
}

TMaterial* TMaterialList::StoreComposite(const QString& name, const QString& reference,
                                         bool isComposite, TMaterial*& material,
                                         const TMemTable& layerTable, TMemTable* libraryTable)
{
    Changed();
    const bool isNew = material == nullptr;
    std::unique_ptr<TMaterial> created;
    if (isNew) {
        created = std::make_unique<TMaterial>(this);
        TMaterial* m = created.get();
        m->uqID = TMaterial::NewUqID();
        m->Locked = false;
        m->SrcType = srcUser;
        m->Code1 = 11111111;
        m->Code2 = 1111111;
        const QString group = isComposite ? QStringLiteral("_Composite") : QStringLiteral("_MyWalls");
        m->BackQBColor = GroupBackColorIndex(group);
        m->FillCStyle = GroupFillStyle(group);
        m->idGroup = isComposite ? CompositeGroup() : MyWallsGroup();
        material = m;
    }
    TMaterial* m = material;
    for (QString& n : m->names)
        n = name;
    m->Reference = reference;

    std::vector<TMaterialRef> layers = TableLayers(layerTable, m);
    if (isNew || !KeepProjectLayers(m, layers, {})) {
        m->Layers() = std::move(layers);
        m->GivenLayers.clear();   // the layers the user stored are the composite's now
        m->HoldsUnreadValue = false;
        m->FixedThickness = TotalThickness(m->Layers());
    }

    if (isNew) {
        Add(std::move(created));
        if (libraryTable)
            AppendTableRow(*libraryTable, m);
    } else if (libraryTable) {
        RefreshCompositeRow(*this, *libraryTable, m);
    }
    return m;
}

bool TMaterialList::KeepProjectLayers(TMaterial* composite, const std::vector<TMaterialRef>& layers,
                                      const std::vector<TGivenLayer>& given)
{
    // A composite whose layers the open project's file gives as the library
    // held them: the project keeps them, as it keeps layers of its own that
    // differ.
    if (!OwnLayers(composite) && m_projectLayered.contains(MaterialIdKey(composite->uqID)))
        m_ownLayers.push_back(TOwnLayers{composite->uqID, !composite->StandardFileEntry, {}, {}, 0, false});
    const auto own = std::find_if(m_ownLayers.begin(), m_ownLayers.end(), [composite](const TOwnLayers& o) {
        return MaterialIdKey(o.Id) == MaterialIdKey(composite->uqID);
    });
    if (own == m_ownLayers.end())
        return false;
    // The open project keeps its layers; the library's composite, which
    // comes back at the close (and which the user's file takes when it is
    // the user's), holds the stored ones.
    own->Layers.clear();
    for (const TMaterialRef& layer : layers)
        if (layer.Material)
            own->Layers.emplace_back(layer.Material->uqID, layer.Thickness);
    own->GivenLayers = given;
    own->FixedThickness = TotalThickness(layers);
    own->Stored = true;
    return true;
}

void TMaterialList::TellLayersKept(const TMaterial* composite, const QString& givenName) const
{
    // The open project keeps layers of its own: it tells the layers the
    // library holds now, as a reopening of it would.
    TLibraryEntryValue value;
    if (m_layersKept && HoldsProjectLayers(composite)
        && EntryValue(composite->uqID, QStringLiteral("Layers"), value) && value.Value != value.InRun)
        m_layersKept(QStringList{QLatin1String(lhLayers), QLatin1String(lkMaterial), composite->uqID,
                                 QLatin1String(composite->StandardFileEntry ? llStandard : llUser),
                                 givenName.isEmpty() ? composite->DisplayName() : givenName,
                                 QStringLiteral("Layers"), value.InRun, value.Value});
}

const TMaterial* TMaterialList::UnfiledLayer(const std::vector<TMaterialRef>& layers, int level,
                                             bool materialsFile) const
{
    // A plain material of the user's goes to the files only when the user's
    // materials file was read.
    const bool plainFiled = !materialsFile || m_userFolder.isEmpty() || m_userMaterialsRead;
    for (const TMaterialRef& layer : layers) {
        const TMaterial* m = layer.Material;
        if (!m || m->StandardFileEntry)
            continue;
        if (m->HoldsUnreadValue || !m->GivenLayers.empty() || level >= TMaterial::MaxNesting)
            return m;
        if (!m->IsComposite() && !plainFiled)
            return m;
        if (m->IsComposite())
            if (const TMaterial* inner = UnfiledLayer(LibraryLayers(m), level + 1, materialsFile))
                return inner;
    }
    return nullptr;
}

QString TMaterialList::LayersRefusal(const QString& name, const std::vector<TMaterialRef>& layers) const
{
    const TMaterial* layer = UnfiledLayer(layers, 0, false);
    if (!layer)
        return QString();
    return Translate(QStringLiteral("LibraryActLayerPutInPlace"),
                     QStringLiteral(u"«\u00a0%1\u00a0» n'est pas enregistré\u00a0: sa couche «\u00a0%2\u00a0» ne se "
                                    u"lit pas entière dans le fichier du projet qui l'a apportée, et la valeur que le "
                                    u"programme y a mise à la place ne va pas dans la bibliothèque de "
                                    u"l'utilisateur\u00a0; corrigez d'abord «\u00a0%2\u00a0»"))
        .arg(name, layer->DisplayName());
}

QString TMaterialList::NotWrittenText(const QString& name) const
{
    return Translate(QStringLiteral("LibraryActNotWritten"),
                     QStringLiteral(u"«\u00a0%1\u00a0» n'est pas enregistré dans le fichier des composites de "
                                    u"l'utilisateur\u00a0: rien n'est changé"))
        .arg(name);
}

bool TMaterialList::UserFileHolds(const TMaterial* composite) const
{
    if (!composite || m_userFolder.isEmpty())
        return false;
    // Short of nothing, the composite is written as the run holds it: the
    // record last written is then the record it gets now.
    if (!composite->GivenLayers.empty() && !HoldsProjectLayers(composite))
        return false;
    if (UnfiledLayer(LibraryLayers(composite), 0, true))
        return false;
    const QString key = MaterialIdKey(composite->uqID);
    for (const auto& [id, record] : CompositeRecords(true))
        if (id == key)
            return m_userCompositeRecords.contains(key) && m_userCompositeRecords.value(key) == record;
    return false;
}

TMaterial* TMaterialList::StoreUserComposite(const QString& name, const QString& reference, bool isComposite,
                                             TMaterial*& material, const TMemTable& layerTable,
                                             TMemTable* libraryTable, QStringList* errors)
{
    const std::vector<TMaterialRef> layers = TableLayers(layerTable, material);
    // The files keep a composite by its layers: one without a layer (none
    // given, or only itself) would go to them as a plain material of no
    // figures, or leave them.
    const QString refusal = layers.empty()
        ? Translate(QStringLiteral("LibraryActNoLayer"),
                    QStringLiteral(u"«\u00a0%1\u00a0» n'est pas enregistré\u00a0: il n'a aucune couche"))
              .arg(name)
        : LayersRefusal(name, layers);
    if (!refusal.isEmpty()) {
        if (errors)
            errors->append(refusal);
        return nullptr;
    }
    // What the act changes, to take back when the file does not take it.
    struct {
        QStringList names;
        QString reference;
        std::vector<TMaterialRef> layers;
        std::vector<TGivenLayer> given;
        double fixedThickness = 0;
        bool unread = false;
    } before;
    TMaterial* const previous = material;
    const QString givenName = previous ? previous->DisplayName() : QString();
    if (previous)
        before = {previous->names,        previous->Reference,      previous->Layers(),
                  previous->GivenLayers,  previous->FixedThickness, previous->HoldsUnreadValue};
    const std::vector<TOwnLayers> ownBefore = m_ownLayers;

    TMaterial* m = StoreComposite(name, reference, isComposite, material, layerTable, libraryTable);
    QStringList failures;
    SaveUserEntries({m->uqID}, &failures);
    if (UserFileHolds(m)) {
        if (errors)
            errors->append(failures);   // told, but not this act's
        TellLayersKept(m, givenName);
        return m;
    }

    Changed();
    if (!previous) {
        RemoveItems({m}, libraryTable);
        material = nullptr;
    } else {
        m->names = before.names;
        m->Reference = before.reference;
        m->Layers() = before.layers;
        m->GivenLayers = before.given;
        m->FixedThickness = before.fixedThickness;
        m->HoldsUnreadValue = before.unread;
        m_ownLayers = ownBefore;
        if (libraryTable)
            RefreshCompositeRow(*this, *libraryTable, m);
    }
    if (errors) {
        errors->append(failures);
        errors->append(NotWrittenText(name));
    }
    return nullptr;
}

// ---- 80-bit extended reals -------------------------------------------------------------

void DoubleToExtended(double x, unsigned char* bytes)
{
    quint64 mantissa = 0;
    int exponent = 0;   // biased, 15 bits
    const bool negative = std::signbit(x);
    if (std::isnan(x)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(x)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (x != 0) {
        int e = 0;
        const double f = std::frexp(std::fabs(x), &e);   // x = f * 2^e, f in [0.5, 1)
        mantissa = static_cast<quint64>(std::ldexp(f, 64));
        exponent = e + 16382;
    }
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    const unsigned se = static_cast<unsigned>(exponent) | (negative ? 0x8000u : 0u);
    bytes[8] = static_cast<unsigned char>(se & 0xFF);
    bytes[9] = static_cast<unsigned char>(se >> 8);
}

double ExtendedToDouble(const unsigned char* bytes)
{
    quint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= static_cast<quint64>(bytes[i]) << (8 * i);
    const unsigned se = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = (se & 0x8000u) != 0;
    const int exponent = static_cast<int>(se & 0x7FFFu);
    double value;
    if (exponent == 0x7FFF) {
        value = (mantissa & 0x7FFFFFFFFFFFFFFFULL) == 0 ? INFINITY : NAN;
    } else if (mantissa == 0) {
        value = 0;
    } else {
        // value = mantissa * 2^(exponent - 16383 - 63); denormals use exponent 1.
        const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // Round the 64-bit mantissa to 53 bits first so that the scaling
        // below rounds only once for normal results.
        value = std::ldexp(static_cast<double>(mantissa), e);
    }
    return negative ? -value : value;
}

// ---- The composite file ----------------------------------------------------------------

namespace {

enum : unsigned char {
    vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
    vaFalse = 8, vaTrue = 9, vaLString = 12
};

const char* const CompositeSignature = "CompositMATFile";
constexpr qint64 MaxCompositeFileBytes = 64LL * 1024 * 1024;

class ValueWriter {
public:
    void integer(qint32 n)
    {
        if (n >= -128 && n <= 127) {
            m_bytes.append(char(vaInt8));
            m_bytes.append(char(static_cast<qint8>(n)));
        } else if (n >= -32768 && n <= 32767) {
            m_bytes.append(char(vaInt16));
            raw(static_cast<quint32>(static_cast<quint16>(n)), 2);
        } else {
            m_bytes.append(char(vaInt32));
            raw(static_cast<quint32>(n), 4);
        }
    }
    void text(const QString& s)
    {
        const QByteArray b = EncodeCp1252(s);
        if (b.size() <= 255) {
            m_bytes.append(char(vaString));
            m_bytes.append(char(static_cast<unsigned char>(b.size())));
        } else {
            m_bytes.append(char(vaLString));
            raw(static_cast<quint32>(b.size()), 4);
        }
        m_bytes.append(b);
    }
    void real(double x)
    {
        unsigned char ext[ExtendedSize];
        DoubleToExtended(x, ext);
        m_bytes.append(char(vaExtended));
        m_bytes.append(reinterpret_cast<const char*>(ext), ExtendedSize);
    }
    void boolean(bool b) { m_bytes.append(char(b ? vaTrue : vaFalse)); }
    // Values written before, appended as they are.
    void append(const QByteArray& values) { m_bytes.append(values); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    void raw(quint32 v, int count)
    {
        for (int i = 0; i < count; ++i)
            m_bytes.append(char(static_cast<unsigned char>(v >> (8 * i))));
    }
    QByteArray m_bytes;
};

// Reads tagged values; every fault raises EFormatError naming the file and the
// byte offset.
class ValueReader {
public:
    ValueReader(const QByteArray& bytes, const QString& fileName) : m_bytes(bytes), m_file(fileName) {}

    qint64 remaining() const { return m_bytes.size() - m_pos; }
    qint64 pos() const { return m_pos; }
    bool atEnd() const { return remaining() <= 0; }

    qint32 integer()
    {
        const qint64 at = m_pos;
        switch (tag()) {
        case vaInt8: return static_cast<qint8>(raw(1));
        case vaInt16: return static_cast<qint16>(raw(2));
        case vaInt32: return static_cast<qint32>(raw(4));
        default: fail(at, core_texts::Tr("CmtIntegerExpected", QStringLiteral("nombre entier attendu")));
        }
    }
    // A count of items that follow, each at least one byte long.
    int count(const char* what)
    {
        const qint64 at = m_pos;
        const qint32 n = integer();
        if (n < 0 || n > remaining())
            fail(at, core_texts::Tr("CmtBadCount", QStringLiteral("nombre de %1 impossible\u00a0: %2"))
                         .arg(core_texts::Tr((QByteArray("CmtCount_") + what).constData(), QString::fromLatin1(what)),
                              QString::number(n)));
        return n;
    }
    QString text()
    {
        const qint64 at = m_pos;
        const unsigned char t = tag();
        qint64 length = 0;
        if (t == vaString)
            length = raw(1);
        else if (t == vaLString)
            length = static_cast<qint32>(raw(4));
        else
            fail(at, core_texts::Tr("CmtTextExpected", QStringLiteral("texte attendu")));
        if (length < 0 || length > remaining())
            fail(at, core_texts::Tr("CmtTextCut", QStringLiteral("texte tronqué")));
        const QByteArray b = m_bytes.mid(m_pos, length);
        m_pos += length;
        return DecodeCp1252(b);
    }
    // A real as the file gives it, finite or not: a figure that is not
    // finite is the fault of its record alone.
    double real()
    {
        const qint64 at = m_pos;
        if (tag() != vaExtended)
            fail(at, core_texts::Tr("CmtRealExpected", QStringLiteral("nombre réel attendu")));
        need(at, ExtendedSize);
        const double x = ExtendedToDouble(reinterpret_cast<const unsigned char*>(m_bytes.constData() + m_pos));
        m_pos += ExtendedSize;
        return x;
    }
    bool boolean()
    {
        const qint64 at = m_pos;
        const unsigned char t = tag();
        if (t == vaTrue)
            return true;
        if (t != vaFalse)
            fail(at, core_texts::Tr("CmtBooleanExpected", QStringLiteral("valeur booléenne attendue")));
        return false;
    }

    [[noreturn]] void fail(qint64 at, const QString& what) const
    {
        throw EFormatError(core_texts::Tr("CmtUnreadable",
                                           QStringLiteral("Fichier de composites «\u00a0%1\u00a0» illisible à l'octet %2\u00a0: %3"))
                               .arg(m_file, QString::number(at), what));
    }

private:
    void need(qint64 at, qint64 n) const
    {
        if (remaining() < n)
            fail(at, core_texts::Tr("CmtUnexpectedEnd", QStringLiteral("fin de fichier inattendue")));
    }
    unsigned char tag()
    {
        need(m_pos, 1);
        return static_cast<unsigned char>(m_bytes[m_pos++]);
    }
    quint32 raw(int n)
    {
        need(m_pos, n);
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<quint32>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
        m_pos += n;
        return v;
    }

    const QByteArray& m_bytes;
    QString m_file;
    qint64 m_pos = 0;
};

struct ParsedLayer {
    QString id;
    double thickness = 0;
};

struct ParsedComposite {
    QString id;
    QString oldName;
    QStringList names;
    QString group;
    int srcType = 0;
    QString reference;
    std::vector<ParsedLayer> layers;
    int code1 = 0;
    int code2 = 0;
    bool locked = false;
    QByteArray bytes;   // the record as the file holds it
    // A layer whose thickness is not a finite figure, as the file gives it
    // (its material and figure); empty when every one is.
    QString unreadLayer;
};

struct ParsedFile {
    int version = 0;
    std::vector<ParsedComposite> composites;
    QByteArray tail;   // what stands after the last record, kept as written
};

// A record read from a file, as the program writes it.
QByteArray RecordBytes(const ParsedComposite& c, const TMaterialList& list)
{
    ValueWriter w;
    w.text(c.id);
    w.text(c.oldName);
    w.integer(list.LanguageCount());
    for (int i = 0; i < list.LanguageCount(); ++i) {
        w.text(list.LanguageCode(i));
        w.text(c.names.value(i));
    }
    w.text(c.group);
    w.integer(c.srcType > 0 ? c.srcType : static_cast<int>(srcUser));
    w.text(c.reference);
    w.integer(static_cast<qint32>(c.layers.size()));
    for (const ParsedLayer& layer : c.layers) {
        w.text(layer.id);
        w.real(layer.thickness);
    }
    w.integer(c.code1);
    w.integer(c.code2);
    w.boolean(c.locked);
    return w.bytes();
}

QByteArray ReadCompositeBytes(const QString& fileName)
{
    QFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(FileFailureMessage(TFileAccess::Read, fileName, errno));
    if (file.size() > MaxCompositeFileBytes)
        throw EFileError(FileTooLargeMessage(fileName, file.size(), MaxCompositeFileBytes));
    return file.readAll();
}

// Reads every record; raises EFormatError naming the file and the byte
// offset when one does not read.
ParsedFile ParseCompositeFile(const QByteArray& bytes, const QString& fileName, bool legacy)
{
    ValueReader r(bytes, fileName);
    if (r.text() != QLatin1String(CompositeSignature))
        r.fail(0, core_texts::Tr("CmtNotComposites", QStringLiteral("ce n'est pas un fichier de composites")));
    ParsedFile result;
    result.version = r.integer();
    const bool v1 = result.version == 1 || legacy;
    const int count = r.count("composites");
    for (int i = 0; i < count; ++i) {
        const qint64 start = r.pos();
        ParsedComposite c;
        c.id = r.text();
        c.oldName = r.text();
        const int languages = r.count("langues");
        for (int k = 0; k < languages; ++k) {
            r.text();   // language code: names go by position
            c.names.append(r.text());
        }
        if (v1) {
            c.group = r.integer() == 11 ? QStringLiteral("_Composite") : QStringLiteral("_MyWalls");
        } else {
            c.group = r.text();
            c.srcType = r.integer();
        }
        c.reference = r.text();
        const int layers = r.count("couches");
        for (int k = 0; k < layers; ++k) {
            ParsedLayer layer;
            layer.id = r.text();
            layer.thickness = r.real();
            if (!std::isfinite(layer.thickness) && c.unreadLayer.isEmpty())
                c.unreadLayer = TrimBlanks(layer.id) + u' ' + QString::number(layer.thickness);
            c.layers.push_back(layer);
        }
        c.code1 = r.integer();
        c.code2 = r.integer();
        c.locked = r.boolean();
        c.bytes = bytes.mid(start, r.pos() - start);
        result.composites.push_back(std::move(c));
    }
    result.tail = bytes.mid(r.pos());
    return result;
}

// The records on a cycle of layers within the file (a composite layered
// with itself, or with one that leads back to it), each with the layer that
// leads along the cycle; empty for the others. Only records taken counts.
std::vector<QString> CycleLayers(const std::vector<ParsedComposite>& parsed, const std::vector<bool>& taken)
{
    const int n = static_cast<int>(parsed.size());
    QHash<QString, int> index;
    for (int i = 0; i < n; ++i)
        if (taken[size_t(i)] && !index.contains(MaterialIdKey(parsed[size_t(i)].id)))
            index.insert(MaterialIdKey(parsed[size_t(i)].id), i);
    std::vector<std::vector<std::pair<int, QString>>> edges(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!taken[size_t(i)])
            continue;
        for (const ParsedLayer& layer : parsed[size_t(i)].layers)
            if (const auto it = index.constFind(MaterialIdKey(layer.id)); it != index.constEnd())
                edges[size_t(i)].emplace_back(it.value(), TrimBlanks(layer.id));
    }
    // Strongly connected parts (Tarjan's, without recursion).
    std::vector<int> order(size_t(n), -1), low(size_t(n), 0), part(size_t(n), -1);
    std::vector<bool> onStack(size_t(n), false);
    std::vector<int> stack;
    std::vector<std::pair<int, size_t>> calls;
    int next = 0, parts = 0;
    for (int root = 0; root < n; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        calls.emplace_back(root, 0);
        while (!calls.empty()) {
            auto& [v, e] = calls.back();
            if (e == 0 && order[size_t(v)] < 0) {
                order[size_t(v)] = low[size_t(v)] = next++;
                stack.push_back(v);
                onStack[size_t(v)] = true;
            }
            if (e < edges[size_t(v)].size()) {
                const int w = edges[size_t(v)][e++].first;
                if (order[size_t(w)] < 0)
                    calls.emplace_back(w, 0);
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], order[size_t(w)]);
                continue;
            }
            const int done = v;
            calls.pop_back();
            if (!calls.empty())
                low[size_t(calls.back().first)] = std::min(low[size_t(calls.back().first)], low[size_t(done)]);
            if (low[size_t(done)] == order[size_t(done)]) {
                int w = -1;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = false;
                    part[size_t(w)] = parts;
                } while (w != done);
                ++parts;
            }
        }
    }
    std::vector<QString> result(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (const auto& [w, layer] : edges[size_t(i)])
            if (part[size_t(w)] == part[size_t(i)] && result[size_t(i)].isEmpty())
                result[size_t(i)] = layer;
    return result;
}

} // namespace

void TMaterialList::LoadCompositeFile(const QString& fileName, bool isUser, bool legacy,
                                      QStringList* errors)
{
    Changed();
    // Read everything first: a file that does not read whole adds nothing.
    const ParsedFile file = ParseCompositeFile(ReadCompositeBytes(fileName), fileName, legacy);
    const std::vector<ParsedComposite>& parsed = file.composites;
    const QString shown = QDir::toNativeSeparators(fileName);
    const auto tell = [&](const QString& message) {
        if (errors)
            errors->append(message);
    };
    // Bytes after the last record do not read: told, and the user's file
    // keeps them as written.
    if (isUser && !legacy && !file.tail.isEmpty())
        tell(Translate(QStringLiteral("CmtTrailingBytes"),
                       QStringLiteral(u"Fichier de composites «\u00a0%1\u00a0»\u00a0: %2 octets après le dernier "
                                      u"composite ne se lisent pas\u00a0; le fichier les garde tels quels"))
                 .arg(shown, QString::number(file.tail.size())));

    // A record the user's own file holds that the run cannot take whole (an
    // identity already held, or a composite that contains itself) is told
    // and left out; the file keeps it as written.
    // A record whose layer thickness is not a finite figure is left out
    // alone, named by its number and field, in any file.
    std::vector<bool> taken(parsed.size(), true);
    for (size_t i = 0; i < parsed.size(); ++i)
        taken[i] = parsed[i].unreadLayer.isEmpty() && !FindByIdAnyBraces(parsed[i].id);
    const std::vector<QString> cycles = CycleLayers(parsed, taken);
    QSet<QString> seen;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const QString id = TrimBlanks(parsed[i].id);
        const QString key = MaterialBareIdKey(id);
        const QString idPlace = RecordNumberPlace(shown, int(i + 1), IdentityCaption());
        QString told;
        if (!parsed[i].unreadLayer.isEmpty()) {
            told = RecordValueText(RecordNumberPlace(shown, int(i + 1), TMaterial::ValueCaption(QStringLiteral("Layers"))),
                                   parsed[i].unreadLayer);
            if (!isUser || legacy)
                tell(told);
        } else if (!taken[i]) {
            const TMaterial* held = FindByIdAnyBraces(id);
            told = held->StandardFileEntry ? RecordShippedText(idPlace, id) : RecordTwiceText(idPlace, id);
        } else if (!cycles[i].isEmpty()) {
            taken[i] = false;
            const QString name = parsed[i].names.value(qMax(0, Language()));
            told = RecordCycleText(RecordNumberPlace(shown, int(i + 1), TMaterial::ValueCaption(QStringLiteral("Layers"))),
                                   name.isEmpty() ? id : name, cycles[i]);
        } else if (seen.contains(key)) {
            taken[i] = false;
            told = RecordTwiceText(idPlace, id);
        } else {
            seen.insert(key);
        }
        // The user's own file: told, and its record never written over.
        if (!taken[i] && isUser && !legacy) {
            tell(told);
            m_userCompositeLeftOut.insert(parsed[i].bytes);
        }
    }

    // The composites first, then their layers: a composite may be layered
    // with one that stands after it in the file.
    std::vector<std::pair<TMaterial*, const ParsedComposite*>> added;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const ParsedComposite& c = parsed[i];
        // The user's records as the file holds them: what it keeps of a
        // composite that cannot be written whole.
        if (!taken[i])
            continue;
        if (isUser && !m_userCompositeRecords.contains(MaterialIdKey(c.id)))
            m_userCompositeRecords.insert(MaterialIdKey(c.id), RecordBytes(c, *this));
        auto m = std::make_unique<TMaterial>(this);
        m->uqID = c.id;
        m->OldName = c.oldName;
        for (int k = 0; k < m->names.size() && k < c.names.size(); ++k)
            m->names[k] = c.names[k];
        // A group key the library does not know yet is registered, so that the
        // composite keeps it when the file is written again.
        m->idGroup = c.group.isEmpty() ? -1 : GroupIndex(c.group);
        m->Reference = c.reference;
        m->Code1 = c.code1;
        m->Code2 = c.code2;
        m->Locked = c.locked;
        m->SrcType = isUser ? srcUser : srcStandard;
        m->StandardFileEntry = !isUser;
        added.emplace_back(Add(std::move(m)), &c);
    }

    for (const auto& [m, c] : added) {
        double total = 0;
        QStringList missing;
        for (const ParsedLayer& layer : c->layers) {
            TMaterial* lm = FindMaterial(layer.id);
            if (!lm) {
                missing.append(LibraryLayersText({TrimBlanks(layer.id)}, {layer.thickness}));
                continue;
            }
            // No composite may contain itself.
            if (lm == m || lm->Contains(m))
                continue;
            m->Layers().emplace_back(lm, layer.thickness);
            total += layer.thickness;
        }
        m->FixedThickness = total > 0 ? total : 0;
        if (missing.isEmpty())
            continue;
        for (const ParsedLayer& layer : c->layers)
            m->GivenLayers.push_back({TrimBlanks(layer.id), layer.thickness});
        if (errors)
            errors->append(FormatText(
                Translate(QStringLiteral("CompositeLayerNotFound"),
                          QStringLiteral(u"Composite «\u00a0%1\u00a0» du fichier «\u00a0%2\u00a0»\u00a0: "
                                         u"la bibliothèque ne tient pas le matériau de la couche %3\u00a0; "
                                         u"le composite est calculé sans elle et le fichier la garde telle "
                                         u"qu'elle est écrite jusqu'au retour du matériau")),
                {Variant(m->DisplayName()), Variant(QDir::toNativeSeparators(fileName)),
                 Variant(missing.join(QStringLiteral(" + ")))}));
    }
}

namespace {

// How the user's composite file takes a composite.
enum class TFiled {
    Whole,     // written as the library holds it
    AsFiled,   // short of a layer: its record as the file last held it
    Waits      // short of a layer and not in the file: left out until whole
};

// A composite file of these records, in the program's version.
QByteArray CompositeFileOf(const std::vector<std::pair<QString, QByteArray>>& records,
                           const QByteArray& tail = QByteArray())
{
    ValueWriter w;
    w.text(QLatin1String(CompositeSignature));
    w.integer(2);
    w.integer(static_cast<qint32>(records.size()));
    for (const auto& record : records)
        w.append(record.second);
    return w.bytes() + tail;
}

} // namespace

QByteArray TMaterialList::CompositeFileBytes(bool userOnly) const
{
    return CompositeFileOf(CompositeRecords(userOnly));
}

std::vector<std::pair<QString, QByteArray>> TMaterialList::CompositeRecords(bool userOnly, QSet<QString>* asFiled) const
{
    // A plain material that the files hold at the next start.
    const bool userMaterialsSaved = m_userFolder.isEmpty() || m_userMaterialsRead;
    const auto plainKept = [userMaterialsSaved](const TMaterial* m) {
        return m->StandardFileEntry || (!m->HoldsUnreadValue && userMaterialsSaved);
    };
    QHash<const TMaterial*, TFiled> filed;
    const std::function<TFiled(const TMaterial*, int)> fileAs = [&](const TMaterial* c, int level) {
        if (const auto it = filed.constFind(c); it != filed.constEnd())
            return it.value();
        filed.insert(c, TFiled::Waits);   // no file can nest a composite in itself; bounded all the same
        // Layers a project gave for as long as it is open: the file keeps
        // the user's as it holds them, or takes the composite with its own
        // layers when it never held it.
        if (const TOwnLayers* own = OwnLayers(c)) {
            bool whole = own->GivenLayers.empty();
            for (const auto& [id, thickness] : own->Layers)
                whole = whole && FindById(id);
            const TFiled result = own->Stored && whole ? TFiled::Whole
                                  : m_userCompositeRecords.contains(MaterialIdKey(c->uqID)) ? TFiled::AsFiled
                                  : whole                                                     ? TFiled::Whole
                                                                                              : TFiled::Waits;
            filed.insert(c, result);
            return result;
        }
        bool whole = c->GivenLayers.empty() && level <= TMaterial::MaxNesting;
        for (const TMaterialRef& layer : c->Layers()) {
            const TMaterial* m = layer.Material;
            if (!m)
                whole = false;
            else if (m->HoldsLayers())
                whole = whole && (m->StandardFileEntry || (!m->HoldsUnreadValue && fileAs(m, level + 1) != TFiled::Waits));
            else
                whole = whole && plainKept(m);
        }
        const TFiled result = whole ? TFiled::Whole
            : m_userCompositeRecords.contains(MaterialIdKey(c->uqID)) ? TFiled::AsFiled
                                                                             : TFiled::Waits;
        filed.insert(c, result);
        return result;
    };

    std::vector<const TMaterial*> chosen;
    for (const auto& m : m_items) {
        if (!m->HoldsLayers())
            continue;
        if (!userOnly) {
            if (m->SrcType == srcStandard)
                chosen.push_back(m.get());
        } else if (!m->StandardFileEntry && !m->HoldsUnreadValue && fileAs(m.get(), 0) != TFiled::Waits) {
            chosen.push_back(m.get());
        }
    }

    std::vector<std::pair<QString, QByteArray>> records;
    for (const TMaterial* m : chosen) {
        const QString key = MaterialIdKey(m->uqID);
        if (userOnly && fileAs(m, 0) == TFiled::AsFiled) {
            records.emplace_back(key, m_userCompositeRecords.value(key));
            if (asFiled)
                asFiled->insert(key);
            continue;
        }
        ValueWriter r;
        r.text(m->uqID);
        r.text(m->OldName);
        r.integer(LanguageCount());
        for (int i = 0; i < LanguageCount(); ++i) {
            r.text(LanguageCode(i));
            r.text(m->GetName(i));
        }
        r.text(GetGroupKey(m->idGroup));
        r.integer(m->SrcType);
        r.text(m->Reference);
        if (const TOwnLayers* own = userOnly ? OwnLayers(m) : nullptr) {
            r.integer(static_cast<qint32>(own->Layers.size()));
            for (const auto& [id, thickness] : own->Layers) {
                r.text(FindById(id)->uqID);
                r.real(thickness);
            }
        } else {
            r.integer(static_cast<qint32>(m->Layers().size()));
            for (const TMaterialRef& layer : m->Layers()) {
                r.text(layer.Material ? layer.Material->uqID : QString());
                r.real(layer.Thickness);
            }
        }
        r.integer(m->Code1);
        r.integer(m->Code2);
        r.boolean(m->Locked);
        records.emplace_back(key, r.bytes());
    }
    return records;
}

bool TMaterialList::UserFilesTake(const TMaterial* material) const
{
    if (!material || material->StandardFileEntry || material->HoldsUnreadValue)
        return false;
    // What the user's files and the run last agreed on: a file that could
    // not be read, or whose write failed, does not hold what the run took.
    const QString key = MaterialIdKey(material->uqID);
    if (!material->HoldsLayers())
        return m_userMaterialBase.contains(key);
    if (!m_userCompositeBase.contains(key))
        return false;
    const auto records = CompositeRecords(true);
    return std::any_of(records.begin(), records.end(), [&key](const auto& r) { return r.first == key; });
}

bool TMaterialList::UserMaterialsFileHolds(TMaterial* material) const
{
    if (!material || material->StandardFileEntry || material->HoldsUnreadValue || material->HoldsLayers())
        return false;
    const auto base = m_userMaterialBase.constFind(MaterialIdKey(material->uqID));
    return base != m_userMaterialBase.constEnd() && base.value() == UserMaterialRecord(material);
}

void TMaterialList::SaveCompositeFile(const QString& fileName, bool userOnly) const
{
    QString error;
    if (!WriteFileAtomic(fileName, CompositeFileBytes(userOnly), &error))
        throw EFileError(error);
}

bool TMaterialList::SaveUserComposites(const QSet<QString>* keys, QStringList* errors)
{
    const QString fileName = QDir(m_userFolder).filePath(QLatin1String(CompUserFile));
    // What the run holds now against what the file and the run last agreed on.
    std::vector<std::pair<QString, QByteArray>> puts;
    QSet<QString> held;
    QSet<QString> asFiled;
    for (auto& [key, record] : CompositeRecords(true, &asFiled)) {
        held.insert(key);
        // A record the file keeps as it holds it is not this save's to write.
        if ((keys && !keys->contains(key)) || asFiled.contains(key))
            continue;
        const auto base = m_userCompositeBase.constFind(key);
        if (base == m_userCompositeBase.constEnd() || base.value() != record)
            puts.emplace_back(key, std::move(record));
    }
    QStringList removals;
    for (auto it = m_userCompositeBase.constBegin(); it != m_userCompositeBase.constEnd(); ++it)
        if (!held.contains(it.key()) && (!keys || keys->contains(it.key())))
            removals.append(it.key());
    if (puts.empty() && removals.isEmpty())
        return true;
    const auto fail = [errors](const QString& message) {
        if (errors)
            errors->append(message);
        return false;
    };
    if (!m_userCompositesRead)
        return fail(UserFileKeptText(*this, fileName));

    // The file as it is now: what another run stored meanwhile, and the
    // records this run did not take, stay as written. The lock beside it
    // keeps another run from writing between the reading and the writing.
    TUserFileLock lock(fileName);
    if (!lock.Held())
        return fail(lock.Refusal());
    std::vector<std::pair<QString, QByteArray>> records;
    QByteArray before;
    QByteArray tail;
    const bool existed = QFileInfo::exists(fileName);
    try {
        if (existed) {
            before = ReadCompositeBytes(fileName);
            const ParsedFile file = ParseCompositeFile(before, fileName, false);
            for (const ParsedComposite& c : file.composites)
                records.emplace_back(MaterialIdKey(c.id), file.version == 2 ? c.bytes : RecordBytes(c, *this));
            tail = file.tail;
        }
    } catch (const EHelvora& e) {
        return fail(e.message());
    }
    // A record the run left out at its start is never written over. The
    // record the run took under a key is the first not left out; of a record
    // given twice alike, the first.
    const auto ours = [this](const QString& key) {
        return [this, &key](const std::pair<QString, QByteArray>& r) {
            return r.first == key && !m_userCompositeLeftOut.contains(r.second);
        };
    };
    const auto taken = [this, &records, &ours](const QString& key) {
        const auto at = std::find_if(records.begin(), records.end(), ours(key));
        if (at != records.end() || !m_userCompositeRecords.contains(key))
            return at;
        return std::find(records.begin(), records.end(), std::make_pair(key, m_userCompositeRecords.value(key)));
    };
    for (const auto& [key, record] : puts) {
        const auto at = taken(key);
        if (at != records.end())
            at->second = record;
        else
            records.emplace_back(key, record);
    }
    for (const QString& key : std::as_const(removals)) {
        const auto at = taken(key);
        if (at != records.end() && m_userCompositeLeftOut.contains(at->second))
            records.erase(at);
        else
            records.erase(std::remove_if(records.begin(), records.end(), ours(key)), records.end());
    }
    const QByteArray bytes = CompositeFileOf(records, tail);
    lock.FileRead();
    if (!existed || bytes != before) {
        QString error;
        if (!WriteFileAtomic(fileName, bytes, &error))
            return fail(error);
    }
    for (const auto& [key, record] : puts) {
        m_userCompositeBase.insert(key, record);
        m_userCompositeRecords.insert(key, record);
    }
    for (const QString& key : std::as_const(removals)) {
        m_userCompositeBase.remove(key);
        m_userCompositeRecords.remove(key);
    }
    return true;
}
