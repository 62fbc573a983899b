#pragma once
// The material library: building materials with their physical values, their
// groups, colours and hatches for the section drawings, composites (materials
// made of layers of other materials) and the user's stored wall constructions.
//
// The library is loaded at start-up from the folder "MCT" beside the program
// (uMaterialFiles.cpp), completed by the materials that projects carry in
// their MATERIALS block (below), and mirrored into an in-memory table for the
// editors. Composite files and the layer-list exchange live in uComposites.
//
// Identities: a GUID text in braces for materials made by the program, or an
// old material number of at most 5 characters. Lookups by identity ignore
// letter case.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TBlockReader;
class TBlockWriter;
class TMaterial;
class TMaterialList;
class TMemIniFileEx;
class TMemTable;
class TTranslater;
class Variant;
struct TLibraryEntryValue;
struct TMatLayer;
using TMatSection = std::vector<TMatLayer>;
using TMatSections = std::vector<TMatSection>;

// A colour as 0xRRGGBB.
using TColorRGB = unsigned int;

// Origins of a library entry.
enum TMaterialSource : int {
    srcStandard = 1,   // standard library, not editable
    srcProject = 4,    // read from a project (or SBEM input)
    srcUser = 8        // made by the user
};

// One layer of a composite or of a wall: a material (not owned) and its
// thickness, with the results of the last wall calculation.
struct TMaterialRef {
    TMaterial* Material = nullptr;
    double Thickness = 0;       // [m]
    double Temperature = 0;     // at the outer face of the layer [°C]
    double PSat = 0;            // saturation vapour pressure there [Pa]
    double Pressure = 0;        // vapour pressure there [Pa]
    int PixelWidth = 0;         // width in the section drawing

    TMaterialRef() = default;
    TMaterialRef(TMaterial* material, double thickness) : Material(material), Thickness(thickness) {}
    // A composite layer is as thick as the composite itself.
    double GetThickness() const;
};

// A layer as a file or a project gives it: the material's identity and the
// thickness [m].
struct TGivenLayer {
    QString Id;
    double Thickness = 0;
};

// Colour entry 0..15 (an index outside the table gives entry 0).
TColorRGB MaterialColor(int index);
// The hatch of a hatch index -6..6: Qt::NoBrush for 0, then horizontal,
// vertical, forward diagonal, backward diagonal, cross and diagonal cross;
// the sign does not matter; an index outside -6..6 gives Qt::NoBrush.
Qt::BrushStyle HatchBrushStyle(int index);
// Colour and hatch index of a new material of a group (exact comparison of the
// group text; 0 for a group the table does not list).
int GroupBackColorIndex(const QString& group);
int GroupFillStyle(const QString& group);

// The form under which the material library files, looks up and compares
// an identity.
inline QString MaterialIdKey(const QString& id) { return id.trimmed().toUpper(); }
// The same without its braces: a user's file that gives an identity with
// and without them gives one identity twice.
inline QString MaterialBareIdKey(const QString& id)
{
    QStringView s = QStringView(id).trimmed();
    while (s.startsWith(u'{'))
        s = s.mid(1);
    while (s.endsWith(u'}'))
        s.chop(1);
    return s.toString().toUpper();
}

class TMaterial {
public:
    // Nesting deeper than this is treated as absent (no file can build a
    // cycle, see TMaterialList::SetLayers; this only bounds the recursion).
    static constexpr int MaxNesting = 32;

    explicit TMaterial(TMaterialList* owner);
    ~TMaterial();
    TMaterial(const TMaterial&) = delete;
    TMaterial& operator=(const TMaterial&) = delete;

    QString uqID;
    QString OldName;
    QStringList names;           // one per program language, in the translator's order
    int idGroup = -1;            // index into the library's group keys, -1 for none
    QString Reference;
    bool Locked = false;
    int Code1 = 0;
    int Code2 = 0;
    int BackQBColor = 0;
    int FillCStyle = 0;
    double Density = 0;          // [kg/m3]
    double Conductivity = 0;     // [W/(m K)]
    double Spec_Heat = 0;        // [J/(kg K)]
    double Mu_Min = 0;
    double Mu_Max = 0;
    double Emissivity = 0;
    double En_Content = 0;
    double Porosity = 0;
    double Allwd_Moisture = 0;
    double FixedThickness = 0;   // [m]; for a composite the sum of its layers
    QString LCACode;
    int SrcType = 0;
    // Read from the standard files. Everything else, whatever origin it
    // claims, belongs to the user files, so that nothing is lost.
    bool StandardFileEntry = false;
    // The project's alone: a value the project file that brought it gave
    // does not read, or it is a merged file's entry kept apart. The material stays out of the user's files
    // until the user stores it, and leaves the library with the project
    // (TMaterialList::ForgetProject).
    bool HoldsUnreadValue = false;
    // The layers as last given, when one of them names a material the
    // library does not hold: the composite is calculated without it, and
    // what it is written to (a project, the user's composite file) keeps the
    // layer as given until the user stores the composite again. Empty when
    // every layer was found.
    std::vector<TGivenLayer> GivenLayers;

    TMaterialList* Owner() const { return m_owner; }
    const std::vector<TMaterialRef>& Layers() const { return m_layers; }
    std::vector<TMaterialRef>& Layers() { return m_layers; }

    QString GetName(int languageIndex) const;
    // The name in the library's current language.
    QString DisplayName() const;
    bool HasName(const QString& name) const;
    static QString NewUqID();
    bool IsAir() const;
    bool IsComposite() const { return !m_layers.empty(); }
    // A composite to the files: one with layers, or one given with layers
    // none of which the library holds.
    bool HoldsLayers() const { return IsComposite() || !GivenLayers.empty(); }
    // True when material is one of the layers, at any depth.
    bool Contains(const TMaterial* material, int level = 0) const;

    TColorRGB GetColor() const;
    Qt::BrushStyle GetBrushStyle() const;

    // Derived values, recursive over nested composites. A composite whose
    // layers have no thickness, or one of whose layers has a conductivity (or
    // vapour resistance factor) of 0 or less, gets 0: the limit of the series
    // sum, never a division by zero.
    double GetConductivity(int level = 0) const;
    double GetMuMin(int level = 0) const;
    double GetMuMax(int level = 0) const;
    // Mean of Mu_Min and Mu_Max, as the vapour profile uses it.
    double GetMuMean() const { return (GetMuMin() + GetMuMax()) / 2; }
    double GetEmissivity() const;
    double GetThickness(int level = 0) const;
    // Heat capacity [kJ/(m2 K)] of a layer of the given thickness counted to
    // depth from its inner face. A composite walks its own layers from the
    // inside; a layer material with specific heat 0 is reported in
    // zeroSpecHeat and ends the walk.
    double GetHeatCapacity(TMaterial*& zeroSpecHeat, double thickness, double depth,
                           int level = 0) const;
    // Thermal resistance [m2 K/W] of one layer (air layers by their
    // convection and radiation terms; e1, e2 the neighbours' emissivities, T
    // the mean temperature [°C]). -1 when the material has no usable
    // conductivity (0, negative or not a number).
    double GetResistance(int flow, double thickness, double e1, double e2, double T) const;

    // A value a project file gives the material, as the file writes it, by
    // the file's key: the plain values the material editor shows
    // (PlainValueKeys) as the calculation reads them, "Porosity" and
    // "Allwd_Moisture", or "Layers", a composite's layers by identity and
    // thickness (LibraryLayersValue; empty for a plain material). Empty for
    // any other key.
    QString ValueText(const QString& field) const;
    // The caption of such a value in the material editors, in the user's
    // language; the key itself for any other.
    static QString ValueCaption(const QString& field);
    static const QStringList& PlainValueKeys();

    // Project MATERIALS block: the sub-block of this material; a plain
    // value whose key texts holds (upper-cased) is written as that text.
    void WriteBlock(TBlockWriter& w, const QHash<QString, QString>& texts = {}) const;
    void WriteLayers(TBlockWriter& w) const;

    // One section of an import file (uMaterialFiles.cpp). Raises EFormatError
    // or EConvertError with a message for the user when the section is bad.
    void ReadFromIni(const TMemIniFileEx& ini, const QString& section);

private:
    TMaterialList* m_owner;
    std::vector<TMaterialRef> m_layers;
};

class TMaterialList {
public:
    using TranslateFunction = std::function<QString(const QString& key, const QString& frenchDefault)>;

    // translator (not owned) gives the languages and the current language;
    // without one the current core's translator is used, and without that
    // the four program languages with French current. translate translates
    // texts built in code (key, French default); without one the current
    // core's Translate is used.
    explicit TMaterialList(TTranslater* translator = nullptr, TranslateFunction translate = {});
    ~TMaterialList();
    TMaterialList(const TMaterialList&) = delete;
    TMaterialList& operator=(const TMaterialList&) = delete;

    // ---- Entries ----
    int Count() const { return static_cast<int>(m_items.size()); }
    TMaterial* Material(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    // Adds the material under its identity and returns it.
    TMaterial* Add(std::unique_ptr<TMaterial> material);
    // Changes an entry's values in place: the way editors change an entry,
    // so that calculations that read the library learn of it. What the entry
    // holds then is the user's. The change is made to the library's entry:
    // a composite the open project serves with layers of its own (or with
    // those its file gives) is changed in its library layers, and the
    // project keeps its own while it is open; layers changed so are told to
    // it as a reopening of it would tell them, as the composite window's
    // store does (StoreUserComposite).
    void ChangeMaterial(TMaterial* material, const std::function<void(TMaterial&)>& change);
    // Frees the material; composites lose their layers of it.
    void Delete(int index);
    void Clear();
    int IndexOf(const TMaterial* material) const;
    void SortById();

    // By identity (trimmed, letter case ignored), else the first material in
    // list order that bears the text as one of its names.
    TMaterial* FindMaterial(const QString& idOrName) const;
    TMaterial* FindByOldName(const QString& oldNumber) const;
    // Moves with every edit of the library (entries added, changed, freed,
    // sorted, loaded), and differs between two libraries: what was looked up
    // in the library while it holds the same value is still what a look-up
    // would find.
    quint64 Generation() const { return m_generation; }

    // Rebuilds the layers of composite from ids and thicknesses taken pairwise
    // over the shorter list; identities the library does not hold, layers
    // that would make the composite contain itself are left out (the first
    // are kept in GivenLayers). FixedThickness becomes the total.
    void SetLayers(TMaterial* composite, const QStringList& ids, const std::vector<double>& thicknesses);

    // ---- Groups ----
    int GroupIndex(const QString& key);          // appends a key not yet known
    int FindGroup(const QString& key) const;     // -1 when unknown
    QString GetGroupKey(int index) const;        // empty when out of range
    QString GetGroupName(int index) const;       // translated key
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    int AirGroup() const { return 0; }
    int CompositeGroup() const { return 11; }
    int MyWallsGroup() const { return 12; }
    // list becomes the display names of the groups; position = group index.
    void GetGroupNames(QStringList& list) const;
    // Reopens the table with the fields "idGroup", "GroupeName", "Name" and one
    // row per group.
    void FillGroupTable(TMemTable& table) const;

    // ---- Languages and texts ----
    TTranslater* Translator() const;
    int LanguageCount() const;
    QString LanguageCode(int index) const;
    int Language() const;                        // current language index
    QString Translate(const QString& key, const QString& frenchDefault) const;

    // ---- Project MATERIALS block ----
    // Reads the rest of the block after "BEGIN MATERIALS" up to its "END".
    // New materials go to the library and to table (when given); then the
    // user files are saved (save failures become core warnings). The library
    // copy of a material it already holds is kept, but for a composite's
    // layers, which the project gives the library's composite while it is
    // open (ForgetProject): the user's composite file keeps the user's own
    // layers until ConfirmProjectLayers or an edit in the composite editor
    // (StoreComposite). A value that does not read is told at once (file
    // and line) and taken as the library's, or 0 for a new material, which
    // then stays out of the user's files. A composite's layers that do not
    // read whole (a thickness that does not read or is missing, one too
    // many, a material the library does not give) are told so: the
    // library's composite keeps its layers, a new one takes those that read
    // (a thickness put at 0) and stays out of the user's files. Each value
    // not taken as the block gives it is appended to copies (when given) as
    // the items of an ikLibraryCopy mark.
    void ReadBlock(TBlockReader& f, TMemTable* table = nullptr, QStringList* copies = nullptr);
    // A value of the entry of that identity as the library holds it, for
    // the marks of a project (the name, the caption, the value; a
    // composite's layers as its own, not those an open project gave it,
    // ForgetProject); false when
    // the library holds no such entry or value (the caption is given all
    // the same).
    bool EntryValue(const QString& id, const QString& field, TLibraryEntryValue& value) const;
    // The project read into the library closes: what was put in the library
    // for it alone leaves it, so that the next project meets the library as
    // the user's files and the shipped files hold it. A material that holds
    // a value put in place of one that did not read, or that the user's files
    // did not take, leaves (with its row of table, when given); a composite
    // of the user's composite file layered with it is then short of it, as
    // the next start gives it, and any other entry that stays keeps it; a
    // composite whose layers the project gave takes its own again, unless the
    // user confirmed or stored them since.
    void ForgetProject(TMemTable* table = nullptr);
    // The user has confirmed the layers the open project gave these user
    // composites (identities): they are the user's now and stay when the
    // project closes; the user's files are saved. Written whole or not
    // taken: layers the user's files cannot take whole are refused with the
    // reason, and a composite the user's composite file does not hold as
    // confirmed after the save keeps the library's own layers (run and
    // files agree). False with messages in errors when something was
    // refused or not written; true when nothing was to be taken.
    bool ConfirmProjectLayers(const QStringList& ids, QStringList* errors = nullptr);
    // Whether the composite serves the open project with the project's
    // layers while the library's own wait for the project to close.
    bool HoldsProjectLayers(const TMaterial* composite) const { return OwnLayers(composite) != nullptr; }
    // The composite's layers as the user's library holds them: its own
    // while an open project serves it with others, else those it holds.
    std::vector<TMaterialRef> LibraryLayers(const TMaterial* composite) const;
    // A project's reading, over all its blocks: what its MATERIALS blocks
    // bring stays in the run alone until EndProjectRead. Read whole (read),
    // the user files are then saved; otherwise whatever the reading brought
    // leaves the library (and table, when given) and a composite it gave
    // layers takes its own again, so that the library and its files are as
    // they were. False with messages in errors when a save failed; nothing
    // is saved when no MATERIALS block was read. A
    // ReadBlock outside such a reading is one of its own.
    //
    // A merged file's reading (merge) leaves the open project's entries as
    // they are: a merged entry that the open project holds otherwise (a
    // value put in place, or a composite its elements, named by identity
    // or name in openUses, hold with other layers) is kept apart under an
    // identity of its own, told, which stays out of the user's files and
    // leaves with the project (RenamedOnRead). A value of the merged file
    // that does not read, of an entry the open project uses, is told with
    // the value used in its place, but it is not the project's text: the
    // mark names the library whose entry is used, and a save writes the
    // entry as the run holds it.
    void BeginProjectRead(bool merge = false, const QStringList& openUses = {});
    bool EndProjectRead(bool read, TMemTable* table = nullptr, QStringList* errors = nullptr);
    // Whether the user's files took the entry: a plain material of the
    // user's, or a composite whose every layer they take (not one waiting
    // for a layer put in place or kept apart), that its file holds as read
    // at the start or written since (not one whose file could not be read
    // or whose write failed).
    bool UserFilesTake(const TMaterial* material) const;
    // Whether the user's materials file holds the plain material of the
    // user's as the run holds it now: its record as this run last wrote (or
    // read) it is the one it would get. False for any other entry. What an
    // act wrote is known so, whatever another copy wrote meanwhile.
    bool UserMaterialsFileHolds(TMaterial* material) const;
    // The open project's file now gives these entries (identities) as the
    // run holds them (it was saved): a composite among them whose layers
    // are whole keeps them for the project when the user stores others in
    // the composite window, as a fresh opening of that file would.
    void ProjectFileGives(const QStringList& ids);
    // The identities kept apart by the last merged reading: upper-cased
    // identity as the file gives it -> the identity kept apart under.
    const QHash<QString, QString>& RenamedOnRead() const { return m_renamed; }

    // ---- Composites (uComposites.cpp) ----
    TMatSections VariantsToMatSections(const Variant& ids, const Variant& thicknesses) const;
    // Stores the construction of the editor: layerTable rows carry the layer
    // material as their row object and "Thickness" in cm. Creates material
    // when it is null. Returns the material.
    // A composite that an open project serves with its own layers keeps
    // them for that project: what is stored are the library's own layers.
    TMaterial* StoreComposite(const QString& name, const QString& reference, bool isComposite,
                              TMaterial*& material, const TMemTable& layerTable,
                              TMemTable* libraryTable);
    // The user's act of the composite window: stores the construction
    // (StoreComposite) and writes the user's files. Written whole or
    // refused: layers the user's files cannot take whole (LayersRefusal)
    // are refused before anything moves, and when the user's composite file
    // does not hold the composite as stored after the save, nothing of the
    // act stays in the run. Returns the material, or nullptr with the
    // reasons in errors (material is then as it was).
    TMaterial* StoreUserComposite(const QString& name, const QString& reference, bool isComposite,
                                  TMaterial*& material, const TMemTable& layerTable,
                                  TMemTable* libraryTable, QStringList* errors = nullptr);
    // Told when such an act stores a composite while the open project
    // keeps other layers of it: the items of the value of an ikLibraryCopy
    // mark (lhLayers, the project's layers, the library's now), as a
    // reopening of the project would mark it.
    using TLayersKeptFunction = std::function<void(const QStringList& value)>;
    void SetLayersKeptFunction(TLayersKeptFunction f) { m_layersKept = std::move(f); }
    // Why the user's files cannot take the composite named name with these
    // layers whole: the first layer, at any depth, that holds a value put
    // in place of one a project's file did not read, or whose own layers do
    // not read whole, is named. Empty when they can.
    QString LayersRefusal(const QString& name, const std::vector<TMaterialRef>& layers) const;
    // Reads a composite file; nothing is added unless the whole file reads.
    // Raises EFileError or EFormatError naming the file. A layer whose
    // material the library does not hold is told in errors (when given),
    // naming the composite and the layer. A composite that contains itself,
    // or whose identity the library already holds, is left out; in the
    // user's own file it is told with its place and field, and no save
    // writes over its record.
    void LoadCompositeFile(const QString& fileName, bool isUser, bool legacy = false,
                           QStringList* errors = nullptr);
    // Writes the composites whose origin is not standard (userOnly) or is
    // (standard file), atomically. Raises EFileError. The user's file takes
    // a composite whole, or not at all: one short of a layer (a material not
    // found, or one that stays out of the user's files) keeps its record as
    // the user's file last held it, and a new one waits until it is whole.
    void SaveCompositeFile(const QString& fileName, bool userOnly) const;
    QByteArray CompositeFileBytes(bool userOnly) const;

    // ---- Library files (uMaterialFiles.cpp) ----
    QString Folder() const { return m_folder; }
    // Where the user's files are read and written (matcust.mt2, compcust.cmt,
    // files to import); the library folder unless LoadLibrary was given one.
    QString UserFolder() const { return m_userFolder; }
    bool LoadLibrary(const QString& folder, TMemTable* table, QStringList& errors,
                     TMemTable* groupTable, const QString& userFolder = QString());
    void LoadStandardFiles(QStringList& errors);
    void LoadUserMaterials(QStringList& errors);
    void LoadUserComposites(QStringList& errors);
    void ImportLegacyFiles(QStringList& errors);
    void ImportMctFiles(QStringList& errors);
    // One import file; with moveAside it is then moved to its name + ".old"
    // (a failed file never replaces an existing ".old").
    bool ImportMctFile(const QString& fileName, QStringList& errors, bool moveAside = true);
    // Writes to "matcust.mt2" and "compcust.cmt" of the user's folder the
    // entries of the user's library that changed since the files and the run
    // last agreed (added, changed or taken out), entry by entry: each file is
    // read first and only those entries' records change in it; the others,
    // those another run of the program stored meanwhile and the rows this run
    // could not take, stay as written. A file whose bytes would not change is
    // not written. Each file is written whole or not at all; a file that
    // failed to load (or a library never loaded) is never written. False with
    // messages in errors when something was not saved: the file is then as
    // it was and its entries stay to be written at the next save.
    bool SaveUserFiles(QStringList* errors = nullptr);
    // The same for these entries only (identities) and the entries of
    // their layers, at any depth, that the files do not hold yet: a Confirm,
    // a library window's act or a project's reading writes what it touched
    // and nothing else, and is refused only for a file it has to write.
    // Each file is read and written under the lock beside it
    // (TUserFileLock): another run's entries stay, or the write is refused
    // with the reason.
    bool SaveUserEntries(const QStringList& ids, QStringList* errors = nullptr);

    // Table files: the table stream with its field definitions.
    void LoadTableFile(const QString& fileName, TMemTable& table) const;
    // Saves the plain materials of the table: the user's (userOnly) or the
    // standard ones. False with a message in *error when it failed.
    bool SaveTableFile(TMemTable& table, const QString& fileName, bool userOnly,
                       QString* error = nullptr) const;
    // Adds a material per row whose identity is new; returns the number added.
    int LoadFromTable(const TMemTable& table, bool standard, QStringList* errors = nullptr);
    TMaterial* AddFromTableRow(const TMemTable& table, int row, bool standard,
                               QStringList* errors = nullptr);

    // The mirror table of the editors.
    static void DefineTableFields(TMemTable& table);
    void FillTable(TMemTable& table) const;
    bool AppendTableRow(TMemTable& table, TMaterial* material) const;
    void RefreshTableNames(TMemTable& table) const;

private:
    // Every edit of the entries: moves the generation and the calculation stamp.
    void Changed();
    void RebuildIndex();
    // Takes these entries out of the library and out of its mirror table.
    void RemoveItems(const std::vector<const TMaterial*>& items, TMemTable* table);
    TMaterial* FindById(const QString& id) const;
    // The entry a user's file gives again under the identity, with or
    // without its braces (the files name one identity either way).
    TMaterial* FindByIdAnyBraces(const QString& id) const;
    // An identity of at most 5 characters: an old number. Raises EConvertError
    // when it is not one.
    static int OldNumber(const QString& id);

    TTranslater* m_translator;
    TranslateFunction m_translate;
    std::vector<std::unique_ptr<TMaterial>> m_items;
    QHash<QString, TMaterial*> m_index;    // upper-cased identity -> material
    quint64 m_generation = 0;
    QStringList m_groups;
    QString m_folder;
    QString m_userFolder;
    // Whether the user files may be written: set when the library was loaded
    // and the file was read (or did not exist).
    bool m_userMaterialsRead = false;
    bool m_userCompositesRead = false;
    // Composites of the library whose layers a project gave, with their own
    // layers (material identity, thickness), the layers given that the
    // library did not hold and the thickness, until the project closes or
    // the user confirms or edits them. User: a composite of the user's
    // library, which the user's file holds with its own layers meanwhile.
    struct TOwnLayers {
        QString Id;
        bool User = false;
        std::vector<std::pair<QString, double>> Layers;
        std::vector<TGivenLayer> GivenLayers;
        double FixedThickness = 0;
        // The user stored them in the composite window since: the user's
        // file takes them.
        bool Stored = false;
    };
    std::vector<TOwnLayers> m_ownLayers;
    // The composites (upper-cased identities) the open project's files gave
    // their layers whole, as the library held them or new to it: an edit in
    // the composite window is the user's, the project keeps the layers its
    // file gives until it closes.
    QSet<QString> m_projectLayered;
    QSet<QString> m_projectLayeredBefore;   // as the reading under way found it
    const TOwnLayers* OwnLayers(const TMaterial* composite) const;
    // The composite's layers as they stand are the library's own (the user
    // stored or confirmed them).
    bool DropOwnLayers(const TMaterial* composite);
    // The user's act gives the composite these layers while the open
    // project keeps layers of its own, or those its file gives as the
    // library held them: the project keeps them, and these become the
    // library's own, which the user's file takes. False, with nothing
    // changed, when the open project keeps none.
    bool KeepProjectLayers(TMaterial* composite, const std::vector<TMaterialRef>& layers,
                           const std::vector<TGivenLayer>& given);
    // After such an act: the open project is told the layers the library
    // holds now, as a reopening of it would tell them (givenName: the name
    // the project knew the composite by).
    void TellLayersKept(const TMaterial* composite, const QString& givenName) const;
    // What the project's reading under way brought, to take back when it
    // fails: the materials added, the layers of the composites it gave
    // layers as they were before, the own layers and groups held before.
    struct TLayersBefore {
        TMaterial* Material = nullptr;
        std::vector<TMaterialRef> Layers;
        std::vector<TGivenLayer> GivenLayers;
        double FixedThickness = 0;
    };
    bool m_reading = false;
    bool m_merging = false;
    std::vector<const TMaterial*> m_openUses;   // at any depth
    QSet<QString> m_projectBrought;   // keys of the entries the run's readings added
    bool OpenUses(const TMaterial* m) const
    {
        return std::find(m_openUses.begin(), m_openUses.end(), m) != m_openUses.end();
    }
    bool m_blockRead = false;   // a MATERIALS block was read in it
    QHash<QString, QString> m_renamed;
    // The copies (upper-cased identities) merges of the run kept apart whose
    // every value read: a later merge giving the entry alike takes the copy.
    QSet<QString> m_keptApart;
    // The names a merged file's entry kept apart takes (fresh, named as its
    // file gives it): its names with the file's, then with the file's and 2,
    // 3, ..., the first that no other entry shows. When alike is given and a
    // copy kept apart of those very names is alike, that copy is returned
    // (the names stay as they were); else nullptr, fresh named.
    TMaterial* NameKeptApart(TMaterial& fresh, const QString& fileName,
                             const std::function<bool(const TMaterial&)>& alike);
    // A composite short of a layer takes its layers as given when the
    // library holds each of them and usable allows it; true when it did.
    bool ResolveGivenLayers(TMaterial* composite, const std::function<bool(const TMaterial*)>& usable);
    std::vector<TMaterial*> m_readAdded;
    std::vector<TLayersBefore> m_readLayers;
    size_t m_ownBefore = 0;
    qsizetype m_groupsBefore = 0;
    // The records of the user's composite file as it was last read or
    // written, by upper-cased identity.
    QHash<QString, QByteArray> m_userCompositeRecords;
    // The records of the user's entries as this run and the user's files
    // last agreed on them, by upper-cased identity: what a save compares the
    // run with to find what it has to write.
    QHash<QString, QByteArray> m_userMaterialBase;
    QHash<QString, QByteArray> m_userCompositeBase;
    // The records of the user's composite file the run left out at its start
    // (an identity already held, a composite containing itself), as written.
    QSet<QByteArray> m_userCompositeLeftOut;
    // The composites a composite file takes, in order, as (upper-cased
    // identity, record); asFiled (when given) receives those the user's file
    // keeps as it holds them, short of a layer or with a project's layers in
    // the run.
    std::vector<std::pair<QString, QByteArray>> CompositeRecords(bool userOnly, QSet<QString>* asFiled = nullptr) const;
    // The record of a plain user material for comparison (no display name).
    QByteArray UserMaterialRecord(TMaterial* material) const;
    bool SaveUserMaterials(const QSet<QString>* keys, QStringList* errors);
    bool SaveUserComposites(const QSet<QString>* keys, QStringList* errors);
    bool SaveUserFiles(const QSet<QString>* keys, QStringList* errors);
    // Whether a composite of these (all when null) holds, at any depth, a
    // plain material of the user's that the materials file does not hold.
    bool WaitsForMaterials(const QSet<QString>* keys) const;
    // Whether the user's composite file holds the composite as the run
    // does now (its record as last written equals the record it would get).
    bool UserFileHolds(const TMaterial* composite) const;
    // The composite of that name is not in the user's composite file.
    QString NotWrittenText(const QString& name) const;
    // The first layer, at any depth, that the user's files cannot take
    // whole: one holding a value put in place, one short of a layer, and
    // (materialsFile) a plain material of the user's while the user's
    // materials file is not written.
    const TMaterial* UnfiledLayer(const std::vector<TMaterialRef>& layers, int level, bool materialsFile) const;
    // Files read once during the load, moved aside after the user files were
    // saved: (file, failed).
    std::vector<std::pair<QString, bool>> m_pendingMoves;
    TLayersKeptFunction m_layersKept;
    void MovePendingFiles(bool saved, QStringList& errors);

    friend class TMaterial;
};

// The key of a construction in the reports: the identities joined by ",",
// ";", the thicknesses in the user's number format joined by ":"; empty when
// either is not an array.
QString LayersToText(const Variant& ids, const Variant& thicknesses);
