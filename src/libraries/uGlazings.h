#pragma once
// The glazing library: the glazing record TGlazing and the library
// TGlazingList.
//
// Windows, window collectors, translucent insulation and solar collectors take
// their glass data from it. The library is filled from the glazing files
// beside the program (folder "GLZ", extension "GL3": the table stream of
// TMemTable, see uMemTable.h), completed by the GLAZINGS block of project
// files and by glazings made from SBEM input. Glazings met in projects or made
// by the user go into the user file "customs.GL3" of the same folder.
//
// Library files are never rewritten from a partial table: the user file is
// read whole before a glazing is stored in it, a file that cannot be read is
// left alone, and every save replaces the file whole or not at all.
//
// Fields of a glazing file: "uqid" (identity without braces), "display-" +
// language code for each program language, "Gg", "Gp", "U", "TLum" (floats),
// "GlzType" (the type bits), "srcType", "idNorme" (integers), "Supplier" and
// "Norme" (the name of norm idNorme).
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBlockReader;
struct TLibraryEntryValue;
class TBlockWriter;
class TGlazingList;
class TMemTable;
class TTableFileRecords;
class TTranslater;

// Type bits of a glazing (a glazing may have several).
enum TGlazingTypeBit : int {
    gtWindow = 1,                // window glazing
    gtTranslucentInsulation = 2, // translucent insulation
    gtCollector = 4,             // solar collector cover
};

// Origins of a library entry.
enum TGlazingSource : int {
    gsStandard = 1,   // standard library (locked)
    gsProject = 4,    // taken from a project or from SBEM input
    gsUser = 8,       // made by the user
};

class TGlazing {
public:
    // Empty glazing with one empty name per program language of the owner.
    explicit TGlazing(TGlazingList* owner);

    // Total solar energy transmittance g used in the balance (for a collector
    // cover: the slope of the efficiency curve).
    double Gg = 0;
    double Gp = 0;               // g at normal incidence
    double U = 0;                // [W/(m2 K)] (for a collector cover: the intercept)
    double TLum = 0;             // light transmittance
    int Type = 0;                // TGlazingTypeBit set
    QString uqID;                // GUID text in braces
    QStringList Names;           // one per program language, in language order
    int SrcType = 0;             // TGlazingSource
    int idNorme = 0;             // norm the values come from
    QString Supplier;
    // A figure the project file that brought it gave does not read: the
    // glazing stays out of "customs.GL3" until the user stores it, and
    // leaves the library with the project (TGlazingList::ForgetProject).
    bool HoldsUnreadValue = false;
    // Read from a glazing file shipped with the program. Everything else
    // (the user's file, a project, SBEM input, the glazing window) is the
    // user's, whatever origin it claims.
    bool StandardFileEntry = false;

    // An entry of the library shipped with the program: locked in the
    // glazing window, and so named where a project holds it otherwise. Every
    // other entry is the user's to modify.
    bool Standard() const { return StandardFileEntry || SrcType == gsStandard; }

    TGlazingList* Owner() const { return m_owner; }

    // A new GUID text with braces.
    static QString NewUqID();
    // Name in a language; empty text for an index without a name.
    QString GetName(int languageIndex) const;
    // Sets the name of every language.
    void SetAllNames(const QString& name);
    // True when the trimmed name equals one of the names (letter case ignored).
    bool HasName(const QString& name) const;
    // True when some name begins with prefix (letter case ignored); False for
    // an empty prefix.
    bool HasNamePrefix(const QString& prefix) const;

    // Writes the glazing's sub-block of a project GLAZINGS block; a figure
    // whose key texts holds (upper-cased) is written as that text, one whose
    // key omitted holds gets no line (the file read gave none).
    void WriteBlock(TBlockWriter& file, const QHash<QString, QString>& texts = {},
                    const QSet<QString>& omitted = {}) const;
    // Reads a sub-block's key=value lines up to its END line (the caller has
    // read the BEGIN line). The origin becomes "from a project".
    // The figures the sub-block gives (ValueKeys) go to figures (when given)
    // as the file holds them; the place of each key's line in the file to
    // places (upper-cased keys).
    static std::unique_ptr<TGlazing> CreateFromBlock(TGlazingList* owner, TBlockReader& file,
                                                     const QString& uqID,
                                                     QHash<QString, QString>* figures = nullptr,
                                                     QHash<QString, QString>* places = nullptr);

    // A figure of the glazing as a project file writes it, by the file's key
    // ("Kie" the U-value, "Gg", "Gp", "TLum"); empty for any other key.
    QString ValueText(const QString& field) const;
    // The caption of such a figure in the glazing editor, in the user's
    // language; the key itself for any other.
    static QString ValueCaption(const QString& field);
    static const QStringList& ValueKeys();
    // The limit a figure of that file key lies beyond ("> 0" for the U,
    // ">= 0" or "<= 1" for the transmittances), empty when a glazing can
    // have it: a collector cover's U and g (its curve) have none.
    static QString ValueBeyondLimit(const QString& field, double value, int type);
    // The first figure of the glazing that no glazing can have, told by its
    // caption, value and limit for the glazing named; empty when none is.
    QString ImpossibleFigureText() const;

private:
    TGlazingList* m_owner = nullptr;
};

class TGlazingList {
public:
    using TTranslateCallback =
        std::function<QString(const QString& key, const QString& frenchDefault)>;
    using TTraceCallback = std::function<void(const QString& unitName, const QString& message)>;
    // The glazing search window (installed by the window library): the chosen
    // glazing, or nullptr when the search is cancelled.
    using TSelectHandler =
        std::function<TGlazing*(TGlazingList& list, TGlazing* current, int typeMask)>;

    // The folder is "GLZ" beside the program, taken when the list is made.
    // Without a translate callback messages go through the current core
    // services (Core()->Translate), else they stay French.
    // The translator (not owned, may be null) gives the program languages and
    // the current language; without one the languages are fr, de, en, it.
    TGlazingList(TTranslater* translator = nullptr, TTraceCallback trace = {},
                 TTranslateCallback translate = {});
    virtual ~TGlazingList();
    TGlazingList(const TGlazingList&) = delete;
    TGlazingList& operator=(const TGlazingList&) = delete;

    // ---- Entries (entry text = identity) ----------------------------------
    int Count() const { return static_cast<int>(m_items.size()); }
    // Raises EHelvora for an index out of range.
    TGlazing* Glazing(int index) const;
    // Index of an identity, letter case and braces ignored (the glazing
    // files write it without them); -1 when absent.
    int IndexOf(const QString& uqID) const;
    // Takes the glazing; returns its index.
    int AddObject(const QString& uqID, std::unique_ptr<TGlazing> glazing);
    // Changes an entry's values in place: the way editors change an entry,
    // so that calculations that read the library learn of it.
    void ChangeGlazing(TGlazing* glazing, const std::function<void(TGlazing&)>& change);
    void Delete(int index);
    void Clear();
    // Sorts the entries by identity.
    void Sort();

    // By identity (letter case ignored), else the first glazing in list order
    // that has the text as a name; the text is trimmed. nullptr when none.
    TGlazing* FindGlazing(const QString& idOrName) const;

    // ---- Languages ----------------------------------------------------------
    int LanguageCount() const { return static_cast<int>(m_languageCodes.size()); }
    QString LanguageCode(int index) const;
    // The translator's current language (0 without a translator).
    int CurrentLanguage() const;

    // ---- Files ----------------------------------------------------------------
    // "GLZ" beside the program, with a final "/".
    const QString& Folder() const { return m_folder; }
    // Where the user's file "customs.GL3" is read and written (with a final
    // "/"); the library folder until it is set.
    const QString& UserFolder() const { return m_userFolder.isEmpty() ? m_folder : m_userFolder; }
    void SetUserFolder(const QString& folder) { m_userFolder = folder; }
    // True for the name of the user's file, in whatever folder.
    static bool IsUserFile(const QString& fileName);
    // Loads one glazing file; the rows of a file other than the user's are
    // entries of the shipped library. False when a row repeats a known identity or
    // has none (the row is skipped; told for the user's file), when a row
    // does not read whole (a value that does not convert, a figure that is
    // not finite or not given, a row cut short: the row is skipped and told
    // with the file, its line and field; the user's file keeps it as written
    // through every store), or when the file cannot be read (nothing is
    // loaded from it, with a message). Messages are traced and, when errors
    // is given, appended to it.
    bool LoadFromFile(const QString& fileName, QStringList* errors = nullptr);
    // Inserts or updates the glazing's row in "customs.GL3", read first:
    // every other row stays as written (a row that does not read whole is
    // never replaced). When that file exists but cannot be read, or the save
    // fails, the file stays as it was, the result is False and *error (when
    // given) tells why.
    bool SaveUserGlazing(const TGlazing& glazing, QString* error = nullptr);
    // Takes the glazing's row out of "customs.GL3", the file SaveUserGlazing
    // writes. True when the file holds no such row afterwards (also when
    // there is no file). When the file cannot be read or rewritten it stays
    // as it was, the result is False and *error (when given) tells why.
    bool RemoveUserGlazing(const QString& uqID, QString* error = nullptr);

    // ---- Project block ------------------------------------------------------
    // Reads a project GLAZINGS block up to its END line. Glazings the library
    // does not know are stored in "customs.GL3", added, and appended to the
    // table (when given) which is then sorted by "Name".
    // The library copy of a glazing it already holds is kept; a figure that
    // does not read is told at once (file and line) and taken as the
    // library's, or 0 for a new glazing, which then stays out of
    // "customs.GL3". A figure the sub-block gives no line for is told at the
    // block the same way (lhMissing for a new glazing, which holds 0 and
    // waits for the user's figure). Each figure not taken as the block gives it is appended
    // to copies (when given) as the items of an ikLibraryCopy mark.
    void ReadBlock(TBlockReader& file, TMemTable* table, QStringList* copies = nullptr);
    // A figure of the glazing of that identity as the library holds it, for
    // the marks of a project; false when the library holds no such glazing
    // or figure.
    bool EntryValue(const QString& id, const QString& field, TLibraryEntryValue& value) const;
    // The project read into the library closes: each glazing that holds a
    // figure put in place of one that did not read leaves the library (and
    // its row of table, when given), so that the next project meets the
    // library as the glazing files hold it. True when a glazing left.
    bool ForgetProject(TMemTable* table = nullptr);
    // A project's reading, over all its blocks: the glazings its GLAZINGS
    // blocks bring stay in the run alone until EndProjectRead. Read whole
    // (read), those new to the library are then stored in "customs.GL3";
    // otherwise they leave the library (and table, when given), so that the
    // library and its file are as they were. True when a glazing left. A
    // ReadBlock outside such a reading is one of its own. A merged file's
    // (merge) glazing that the open project holds with a figure put in
    // place is kept apart under an identity of its own, which stays out of
    // "customs.GL3" and leaves with the project (RenamedOnRead). A figure
    // of the merged file that does not read, of a glazing the open project
    // uses (openUses, identities), is told with the figure used in its
    // place, but it is not the project's text: the mark names the library
    // whose glazing is used, and a save writes the glazing as the run holds it.
    // A store that fails is told in errors (when given).
    void BeginProjectRead(bool merge = false, const QStringList& openUses = {});
    bool EndProjectRead(bool read, TMemTable* table = nullptr, QStringList* errors = nullptr);
    // Whether "customs.GL3" holds the glazing: one of the user's whose last
    // store did not fail.
    bool UserFileHolds(const TGlazing* glazing) const;
    // The identities kept apart by the last merged reading: upper-cased
    // identity as the file gives it -> the identity kept apart under.
    const QHash<QString, QString>& RenamedOnRead() const { return m_renamed; }

    // ---- Norms ("number=name" lines) ------------------------------------------
    const QStringList& Norms() const { return m_norms; }
    // The norm's name; "unk" when the number is not listed.
    QString GetNormName(int idNorme) const;
    // The norm as a user reads it: the three norms of the library in the
    // user's language, another by the name the library gives (nothing for
    // "unk").
    static QString NormCaption(int idNorme, const QString& normName);

    // ---- Glazing table -----------------------------------------------------
    // Gives a table the 18 fields of the glazing table: Name, U, Gg, Gp, TLum,
    // Type_GLZ1, Type_GLZ2, Type_GLZ4, SrcType, uqId, ObjRef, Locked, idNorme,
    // TGLZ1, TGLZ2, TGLZ4, Supplier, Norme. The glazing of a row is the row's
    // object (TMemTable::rowObject); ObjRef is 1 for a row with a glazing.
    static void DefineGlazingTable(TMemTable& table);
    // The glazing of a table row, nullptr when none.
    static TGlazing* RowGlazing(const TMemTable& table, int row);
    // Empties the table, appends every glazing of the mask in library order
    // and sorts by "Name". Fields the table lacks are left out.
    void FillTable(TMemTable& table, int typeMask) const;
    // Appends the glazing's row when its type shares a bit with the mask (a
    // mask of 0 takes every type).
    void AppendTableRow(TMemTable& table, int typeMask, TGlazing* glazing) const;
    // Rewrites "Name" in the current language (tables with the fields ObjRef
    // and Name only), then sorts by "Name".
    void RefreshTableNames(TMemTable& table) const;

    // ---- Search and SBEM -----------------------------------------------------
    // The glazing search window on the library; nullptr when it is cancelled
    // or no window library is installed.
    TGlazing* SelectGlazing(TGlazing* current, int typeMask);
    static void SetSelectHandler(TSelectHandler handler);

    // A glazing for SBEM input: the first glazing whose name begins with name
    // and whose U, Gg and TLum equal the given values at 3 decimals; otherwise
    // a new glazing (stored in "customs.GL3", added, appended to the table
    // when given). nullptr for an empty name.
    TGlazing* MatchSbemGlazing(const QString& name, TMemTable* table, double U, double g,
                               double TLum);

protected:
    QString Translate(const QString& key, const QString& frenchDefault) const;
    void Trace(const QString& message) const;
    void AddNorm(int idNorme, const QString& name);
    // Stores a glazing new to the library in the user file; a failure is
    // told in errors, else traced (the glazing stays in the library and in
    // the project).
    void StoreNewGlazing(const TGlazing& glazing, QStringList* errors = nullptr);

private:
    // The user's glazing file gives each row its identity ("uqid"): one
    // that does not is told at start and never written.
    static bool HasIdentityField(const TTableFileRecords& file);
    QString NoIdentityFieldText() const;
    struct TEntry {
        QString id;
        std::unique_ptr<TGlazing> glazing;
    };
    void CheckIndex(int index) const;
    // Takes the glazings it names out of the library and out of its mirror
    // table; true when one left.
    bool RemoveWhere(const std::function<bool(const TGlazing*)>& leaves, TMemTable* table);

    std::vector<TEntry> m_items;
    // The glazings the project's reading under way added.
    bool m_reading = false;
    bool m_merging = false;
    std::vector<const TGlazing*> m_openUses;
    std::vector<const TGlazing*> m_readAdded;
    QHash<QString, QString> m_renamed;
    // The copies (upper-cased identities) merges of the run kept apart whose
    // every figure read: a later merge giving the glazing alike takes the copy.
    QSet<QString> m_keptApart;
    // The names a merged file's glazing kept apart takes (fresh, named as
    // its file gives it): its names with the file's, then with the file's
    // and 2, 3, ..., the first that no other glazing shows. With alike, a
    // copy kept apart of those very names and of the same figures is
    // returned (the names stay as they were); else nullptr, fresh named.
    const TGlazing* NameKeptApart(TGlazing& fresh, const QString& fileName, bool alike);
    // The glazings (upper-cased identities) whose last store failed.
    QSet<QString> m_unstored;
    // The glazings (upper-cased identities) the run's readings added.
    QSet<QString> m_projectBrought;
    TTranslater* m_translator = nullptr;
    TTraceCallback m_trace;
    TTranslateCallback m_translate;
    QString m_folder;
    QString m_userFolder;
    QStringList m_languageCodes;
    QStringList m_norms;
};
