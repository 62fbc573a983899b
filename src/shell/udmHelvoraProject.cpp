// Main data module: the project lifecycle and the project file.
//
// A project file is Windows-1252 text with CR LF line ends:
//
//   # HEADING <program file> <version>
//   PRG_VERSION=<version>
//   WRITEN_DATE=yyyy.mm.dd hh:nn
//   FILE_VERSION=2
//   BEGIN GLAZINGS ... END      only when the building uses a glazing
//   BEGIN MATERIALS ... END     only when it uses a material
//   BEGIN METEO ... END         only when its station is in the library
//   BEGIN MODELS ... END        only when there are models
//   BEGIN BUILDING ... END      the element tree
//
// Readers take only FILE_VERSION from the header lines; every line that is
// not a BEGIN line outside a block counts as a header line, so the lines of
// an unknown block are skipped one by one.
#include "udmHelvora.h"
#include "uBatchCalc.h"
#include "uProgramDir.h"

#include "uCodepage.h"
#include "uElemBuilding.h"
#include "envelope/uElemEnvWalls.h"
#include "envelope/uElemEnveloppe.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "libraries/uGlazings.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "libraries/uMaterials.h"
#include "uMemTable.h"
#include "libraries/uMeteos.h"
#include "uModels.h"
#include "uNormTables.h"
#include "uShellPort.h"
#include "zones/uElemZone.h"
#include "zones/uElemZoneHeated.h"
#include "zones/uHeatBalance.h"
#include "zones/uHeatedZoneData.h"
#include "zones/uZoneFlatModel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

TSBEMImportFunction& SBEMImport()
{
    static TSBEMImportFunction f;
    return f;
}

const QString kBlanks = QStringLiteral(" \t");

// Sorted without regard to case, each name once.
void SortUnique(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList unique;
    for (const QString& n : names)
        if (unique.isEmpty() || unique.last().compare(n, Qt::CaseInsensitive) != 0)
            unique.append(n);
    names = unique;
}

// The name with its extension replaced ("a/b.bld" -> "a/b.bak").
QString ChangeFileExt(const QString& fileName, const QString& ext)
{
    const QFileInfo info(fileName);
    const QString dir = info.path();
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return (dir == QLatin1String(".") && !fileName.startsWith(QLatin1String("./")) ? QString() : dir + u'/')
        + base + ext;
}

// Gives the bytes of a file a second name, its ".bak" copy, which replaces
// an older copy in one step. The bytes are shared, not copied: a save never
// writes into the file it replaces (the complete new file takes the name),
// so the copy keeps the previous version. False, with nothing changed, for a
// symbolic link or where the file system has no hard links: the caller then
// copies the bytes.
bool LinkBackup(const QString& fileName, const QString& bakName)
{
    namespace fs = std::filesystem;
    if (QFileInfo(fileName).isSymLink())
        return false;
    const fs::path temp((bakName + QStringLiteral(".%1~").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                               QLatin1Char('0')))
                            .toStdU16String());
    std::error_code error;
    fs::create_hard_link(fs::path(fileName.toStdU16String()), temp, error);
    if (error)
        return false;
    fs::rename(temp, fs::path(bakName.toStdU16String()), error);
    const bool done = !error;
    // Left only when the rename failed, or when both names already were
    // those of the same file.
    fs::remove(temp, error);
    return done;
}

// The repairs made while a file was read (from the index first on), in one
// message for the user.
void ShowLoadWarnings(TdmHelvora& dm, qsizetype first)
{
    const QStringList warnings = dm.Warnings().mid(first);
    if (warnings.isEmpty() || !dm.Port())
        return;
    dm.Port()->BigMessage(dm.Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
                          warnings.join(u'\n'), {dm.Translate(QStringLiteral("ok"), QStringLiteral("OK"))}, 0, 0);
}

// Reads FILE_VERSION from a header line; false for another key.
bool HeaderFileVersion(const QString& line, int& version)
{
    QString rest = line;
    const QString key = UpperAscii(ExtractIdentifier(rest));
    if (key != QLatin1String("FILE_VERSION"))
        return false;
    bool ok = false;
    const int v = TrimBlanksLeft(rest).toInt(&ok);
    version = ok ? v : -1;
    return true;
}

// The lists hold the same elements in the same order. (QList's own
// comparison hands an empty list without storage to memcmp.)
bool SameElements(const QList<TElement*>& a, const QList<TElement*>& b)
{
    return a.size() == b.size() && (a.isEmpty() || std::equal(a.cbegin(), a.cend(), b.cbegin()));
}

} // namespace

void TdmHelvora::SetSBEMImportFunction(TSBEMImportFunction function)
{
    SBEMImport() = std::move(function);
}

TElemBuilding* TdmHelvora::ProjectBuilding() const
{
    return dynamic_cast<TElemBuilding*>(Building());
}

// ---- Closing ---------------------------------------------------------------------

void TdmHelvora::FreeProject()
{
    if (m_port)
        m_port->FreeObjectInspector();
    if (TElement* building = Building()) {
        building->CloseEditors();
        SetBuilding(nullptr);
        delete building;
    }
    ClearGuidRegistry();
    Models().CloseEditors();
    Models().Clear();
    SetProjectFileName(QString());
    SetFileVersion(-1);
    m_diskFile.clear();
    m_diskFileHash.clear();
    // What was put in the libraries for this project alone leaves with it.
    if (m_materials)
        m_materials->ForgetProject(m_taMaterials.get());
    if (m_glazings && m_glazings->ForgetProject(m_taGlazings.get()))
        RefreshGlazingViews();
}

namespace {

QString AbsoluteFilePath(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

QByteArray FileBytesHash(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Looks up the layers of every surface in the material library and works out
// their U while the project is read: each surface keeps it while its layers,
// the library and its other inputs stay as they are, so the first calculation
// finds them done.
void WorkOutLayerU(TElement& building)
{
    QList<TElement*> elements;
    building.CollectDescendants(elements);
    for (TElement* e : std::as_const(elements))
        if (auto* surface = dynamic_cast<TElemEnveloppe*>(e))
            surface->ComputeLayerU();
}

// The calculation models of the heated zones, read while the project opens
// and kept for the first calculation. Only a project that passes the checks
// is read, as the calculation reads it; whatever goes wrong here is left for
// the calculation to report when it is asked for.
//
// The zones are read with the value set of the first pass of the project's
// calculation type, and left with it, as that pass leaves them (a change of a
// zone's value set moves the calculation-inputs stamp, and with it every kept
// model). Minergie-P excepted: its first pass sets every zone to another
// value set before it reads each, so that nothing read here would be used.
void WorkOutZoneModels(TElemBuilding& building, int calcType)
{
    if (TCoreServices::NormFamilyOfType(calcType) == nfSBEM || calcType == 3)
        return;
    const auto valueSet = static_cast<unsigned char>(FirstPassValueSet(calcType));
    try {
        for (TElement* element : building.HeatedZones())
            static_cast<TElemZoneHeated&>(*element).ValueSetMode = valueSet;
        building.ResetResultsTree();
        if (building.CheckTree(calcType, nullptr) != 0)
            return;
        for (TElement* element : building.HeatedZones()) {
            auto& zone = static_cast<TElemZoneHeated&>(*element);
            THeatedZoneData data(zone);
            ZoneFlatModel(data, CollectZoneElements(zone));
        }
    } catch (...) {
    }
    // The elements' own results are left as the reading leaves them, to be
    // worked out when next asked for; the models hold without them.
    building.ResetResultsTree();
}

} // namespace

void TdmHelvora::RememberDiskFile(const QString& fileName, const QByteArray& bytes)
{
    m_diskFile = AbsoluteFilePath(fileName);
    m_diskFileHash = FileBytesHash(bytes);
}

bool TdmHelvora::MayReplaceDiskFile(const QString& fileName)
{
    if (m_diskFile.isEmpty() || AbsoluteFilePath(fileName) != m_diskFile)
        return true;
    QFile file(fileName);
    if (!file.exists())
        return true;   // gone meanwhile: nothing of anybody's is replaced
    if (!file.open(QIODevice::ReadOnly))
        return true;   // the save itself reports what is wrong with the file
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || FileBytesHash(bytes) == m_diskFileHash)
        return true;
    if (!m_port)
        return false;
    const QDateTime changed = QFileInfo(fileName).lastModified();
    QString text = Translate(QStringLiteral("ProjectChangedOnDisk"),
                             QStringLiteral(u"Le fichier «\u00a0%1\u00a0» a été modifié le %2, après sa lecture ou son "
                                            u"dernier enregistrement par ce programme. Voulez-vous le remplacer "
                                            u"par le projet ouvert\u00a0?"));
    text = text.arg(QDir::toNativeSeparators(fileName), DateTimeText(changed));
    return m_port->AskYesNo(Translate(QStringLiteral("warning"), QStringLiteral("Attention")), text);
}

bool TdmHelvora::AskAndSaveBeforeClose()
{
    if (!m_port)
        return false;   // nobody to ask: nothing is thrown away
    // The question names the project: its file, or the name a new one is
    // offered under.
    const QString project = ProjectFileName().isEmpty() ? QFileInfo(SuggestedProjectFileName()).completeBaseName()
                                                        : QFileInfo(ProjectFileName()).fileName();
    const IShellPort::TAnswer answer =
        m_port->AskYesNoCancel(Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
                               Translate(QStringLiteral("WouldYouLikeToSaveProject"),
                                         QStringLiteral("Voulez-vous sauver votre projet «\u00a0%s\u00a0»\u00a0?"))
                                   .replace(QStringLiteral("%s"), project));
    switch (answer) {
    case IShellPort::anYes:
        SaveCommand();
        return Building() && !Building()->IsTreeModified() && !Models().IsModified();
    case IShellPort::anNo: return true;
    default: return false;
    }
}

bool TdmHelvora::CloseProject(bool ask)
{
    TElement* building = Building();
    if (!building)
        return true;
    // A running calculation still reads the tree.
    if (IsBusy())
        return false;
    if (ask && m_options.WarnIfProjectNotSaved
        && (building->IsTreeModified() || Models().IsModified())
        && !AskAndSaveBeforeClose())
        return false;
    FreeProject();
    emit refreshState();
    return true;
}

void TdmHelvora::CloseAllEditors()
{
    if (TElement* building = Building())
        building->CloseEditors();
    Models().CloseEditors();
}

// ---- New project -----------------------------------------------------------------

void TdmHelvora::NewProject()
{
    if (!CloseProject(true))
        return;
    auto* building = TElement::CreateNew<TElemBuilding>(nullptr);
    SetBuilding(building);
    const TAdresseBlock a = ReadAddressBlock(QStringLiteral("ThermalJustAuthor"), false);
    building->SetName_bureau(a.company, false, false, false);
    building->SetNom_Coll_Res(a.firstlastname, false, false, false);
    building->SetTel_bureau(a.tel, false, false, false);
    building->SetFax_bureau(a.fax, false, false, false);
    building->SetE_mail_bureau(a.EMail, false, false, false);
    building->SetAdresse(a.Adresse, false, false, false);
    building->SetBureauCity(a.city, false, false, false);
    building->SetBureauPostalcode(a.PostalCode, false, false, false);
    building->OpenEditor();
    if (m_port)
        m_port->ShowObjectInspector();
    emit refreshState();
}

// ---- Reading -------------------------------------------------------------------------

namespace {

// A header line: FILE_VERSION is taken (the reader unescapes the values by
// it), comments, END lines and stray value lines are passed over, anything
// else is a damaged line.
void ReadHeaderLine(TCoreServices& core, TBlockReader& reader, const QString& line, const QString& token)
{
    int version = -1;
    if (HeaderFileVersion(line, version)) {
        reader.SetFileVersion(version);
        core.SetFileVersion(version);
    } else if (token != QLatin1String("END") && !line.startsWith(u'#') && !IsBlockValueLine(line)) {
        RaiseDamagedLine(reader);
    }
}

// The child blocks of a BUILDING block read into the open building.
void MergeBuildingBlock(TElement& into, TBlockReader& reader)
{
    const QList<TElement*> children = into.Children();
    const QList<TElement*> trash = into.TrashList();
    static_cast<TElemBuilding&>(into).ImportChildBlocks(reader);
    // The repairs after a reading are for what was read: the
    // open project's own elements are left as they are. What
    // was read links among itself first.
    QList<TElement*> read;
    for (TElement* c : into.Children())
        if (!children.contains(c))
            read.append(c);
    const qsizetype activeRead = read.size();
    for (TElement* c : into.TrashList())
        if (!trash.contains(c))
            read.append(c);
    const TLoadContext context = MakeNamesReadUnique(into, read, reader, true);
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (i < activeRead)
            read[i]->AfterLoadTree(context);
        else
            read[i]->AfterLoadTrash(context);
    }
}

// A merge is all or nothing: what the open project was is kept until the
// whole file has been read, so that a failure takes back what it brought.
class TMergeRollback {
public:
    TMergeRollback(TCoreServices& core, TElement* open)
        : m_core(core), m_open(open), m_modelsBefore(core.Models().Count()),
          m_versionBefore(core.FileVersion()),
          m_childrenBefore(open ? open->Children() : QList<TElement*>()),
          m_trashBefore(open ? open->TrashList() : QList<TElement*>()),
          m_modifiedBefore(open && open->Modified()), m_warningsBefore(core.Warnings())
    {
    }

    // Every element, model and warning that the file brought leaves again;
    // the libraries keep what they learnt (they only ever grow).
    void Undo()
    {
        if (m_open) {
            // An element leaves its parent's lists when it is deleted: the
            // newcomers are collected first, then deleted.
            QList<TElement*> newcomers;
            for (TElement* c : m_open->Children())
                if (!m_childrenBefore.contains(c))
                    newcomers.append(c);
            for (TElement* c : m_open->TrashList())
                if (!m_trashBefore.contains(c))
                    newcomers.append(c);
            qDeleteAll(newcomers);
            if (!m_modifiedBefore)
                m_open->ClearModified();
        }
        TModelList& models = m_core.Models();
        while (models.Count() > m_modelsBefore)
            models.DeleteModel(models.Entry(models.Count() - 1)->Model());
        m_core.SetFileVersion(m_versionBefore);
        m_core.ClearWarnings();
        for (const QString& w : m_warningsBefore)
            m_core.AddWarning(w);
    }

    // After a merge read whole: the open building is announced changed when
    // its children or its trash are no longer what they were.
    void AnnounceChange() const
    {
        if (m_open
            && (!SameElements(m_open->Children(), m_childrenBefore)
                || !SameElements(m_open->TrashList(), m_trashBefore)))
            m_open->Changed();
    }

private:
    TCoreServices& m_core;
    TElement* m_open;
    int m_modelsBefore;
    int m_versionBefore;
    QList<TElement*> m_childrenBefore;
    QList<TElement*> m_trashBefore;
    bool m_modifiedBefore;
    QStringList m_warningsBefore;
};

} // namespace

namespace {

// The identities of the entries a library holds, upper-cased.
QSet<QString> MaterialIdentities(const TMaterialList& list)
{
    QSet<QString> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.insert(MaterialIdKey(list.Material(i)->uqID));
    return ids;
}

QSet<QString> GlazingIdentities(const TGlazingList& list)
{
    QSet<QString> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.insert(list.Glazing(i)->uqID.toUpper());
    return ids;
}

} // namespace

void TdmHelvora::TellEntriesEntered(const QSet<QString>& materialsBefore, const QSet<QString>& glazingsBefore)
{
    // What stays out of the user's files (a value that did not read, a
    // composite waiting for such a layer) is told where it is read, not here;
    // what a write could not put in them, with the write's failure.
    for (int i = 0; i < m_glazings->Count(); ++i) {
        const TGlazing* g = m_glazings->Glazing(i);
        if (glazingsBefore.contains(g->uqID.toUpper()) || !m_glazings->UserFileHolds(g))
            continue;
        const QString name = g->GetName(m_glazings->CurrentLanguage());
        AddWarning(Translate(QStringLiteral("LibraryGlazingEntered"),
                             QStringLiteral(u"Vitrage «\u00a0%1\u00a0» du projet, nouveau pour la bibliothèque de "
                                            u"l'utilisateur\u00a0: il y entre tel que le projet le donne"))
                       .arg(name.isEmpty() ? g->uqID : name));
    }
    for (int i = 0; i < m_materials->Count(); ++i) {
        const TMaterial* m = m_materials->Material(i);
        if (materialsBefore.contains(MaterialIdKey(m->uqID)) || !m_materials->UserFilesTake(m))
            continue;
        const QString name = m->DisplayName();
        // Named as the library windows name it: a material, a wall of "Mes
        // murs" or a composite.
        const QString text =
            !m->HoldsLayers() ? Translate(QStringLiteral("LibraryMaterialEntered"),
                                          QStringLiteral(u"Matériau «\u00a0%1\u00a0» du projet, nouveau pour la "
                                                         u"bibliothèque de l'utilisateur\u00a0: il y entre tel que le "
                                                         u"projet le donne"))
            : m->idGroup == m_materials->MyWallsGroup()
                ? Translate(QStringLiteral("LibraryMyWallEntered"),
                            QStringLiteral(u"Mur «\u00a0%1\u00a0» du projet, nouveau pour la bibliothèque de "
                                           u"l'utilisateur\u00a0: il y entre tel que le projet le donne"))
                : Translate(QStringLiteral("LibraryCompositeEntered"),
                            QStringLiteral(u"Composite «\u00a0%1\u00a0» du projet, nouveau pour la bibliothèque de "
                                           u"l'utilisateur\u00a0: il y entre tel que le projet le donne"));
        AddWarning(text.arg(name.isEmpty() ? m->uqID : name));
    }
}

void TdmHelvora::ReadProjectLines(const QString& fileName, bool merge)
{
    TBlockReader reader = TBlockReader::FromFile(fileName, -1);
    TMergeRollback rollback(*this, merge ? Building() : nullptr);
    bool buildingRead = false;
    // Values of the file's library entries that the library holds otherwise.
    QStringList libraryCopies;
    // What the libraries learn from the file is written to the user's files
    // only once the whole file has read: a file that fails leaves them, in
    // the run and on disk, as they were.
    // An entry new to a library that enters it is named once the file has
    // read whole.
    const QSet<QString> materialsBefore = MaterialIdentities(*m_materials);
    const QSet<QString> glazingsBefore = GlazingIdentities(*m_glazings);
    // The entries the open project's elements name, which a merge leaves
    // as they are.
    QStringList openUses;
    QStringList openGlazings;
    if (merge && Building()) {
        Building()->CollectMaterialNames(openUses, false);
        Building()->CollectGlazingNames(openGlazings, false);
    }
    m_materials->BeginProjectRead(merge, openUses);
    m_glazings->BeginProjectRead(merge, openGlazings);
    // A merged file's library entries kept apart from the open project's:
    // its elements name them so.
    const auto renameKeptApart = [this, &reader] {
        reader.SetRenamedIdentities(m_materials->RenamedOnRead(), m_glazings->RenamedOnRead());
    };
    try {
        while (!reader.AtEnd()) {
            const QString line = TrimBlanks(reader.ReadLine());
            QString rest = line;
            const QString token = UpperAscii(NextToken(rest, kBlanks));
            if (token != QLatin1String("BEGIN")) {
                ReadHeaderLine(*this, reader, line, token);
                continue;
            }
            const QString block = UpperAscii(TrimBlanks(rest));
            if (block == QLatin1String("GLAZINGS")) {
                m_glazings->ReadBlock(reader, m_taGlazings.get(), &libraryCopies);
                RefreshGlazingViews();
                renameKeptApart();
            } else if (block == QLatin1String("MODELS")) {
                Models().ReadModels(reader, true, merge ? nullptr : &m_namesMadeOnRead);
            } else if (block == QLatin1String("METEO")) {
                m_meteos->ReadBlock(reader);
            } else if (block == QLatin1String("MATERIALS")) {
                m_materials->ReadBlock(reader, m_taMaterials.get(), &libraryCopies);
                renameKeptApart();
            } else if (block == QLatin1String("BUILDING")) {
                if (TElement* into = merge ? Building() : nullptr)
                    MergeBuildingBlock(*into, reader);
                else
                    ReadBuildingBlock(reader, buildingRead);
                buildingRead = true;
            }
            // Any other block: its BEGIN line is skipped, its lines are read
            // as header lines.
        }
        if (!merge && !buildingRead) {
            QString text = Translate(QStringLiteral("NoBuildingInFile"),
                                     QStringLiteral("Le fichier «\u00a0%s\u00a0» ne contient pas de bâtiment (bloc BUILDING)"));
            throw EFormatError(text.replace(QStringLiteral("%s"), fileName));
        }
    } catch (...) {
        m_materials->EndProjectRead(false, m_taMaterials.get());
        if (m_glazings->EndProjectRead(false, m_taGlazings.get()))
            RefreshGlazingViews();
        if (merge)
            rollback.Undo();
        throw;
    }
    QStringList saveErrors;
    m_materials->EndProjectRead(true, m_taMaterials.get(), &saveErrors);
    m_glazings->EndProjectRead(true, m_taGlazings.get(), &saveErrors);
    for (const QString& error : std::as_const(saveErrors))
        AddWarning(error);
    TellEntriesEntered(materialsBefore, glazingsBefore);
    rollback.AnnounceChange();
    if (!merge && reader.ValuesPutInPlace())
        m_valuesPutOnRead = true;
    if (TElement* building = Building(); building && !libraryCopies.isEmpty()) {
        TellLibraryCopies(*building, libraryCopies);
        if (merge)
            building->Changed();
        else
            m_valuesPutOnRead = true;
    }
    // A carried mark of a value the file now gives readable, corrected by
    // hand, is settled.
    if (TElement* building = Building())
        DropCorrectedLibraryValues(*building, merge ? nullptr : &libraryCopies);
}

void TdmHelvora::TellLibraryCopies(TElement& building, const QStringList& copies, bool tell)
{
    // It waits on the check list, on the building's one mark of the kind,
    // until the user has seen it. A value marked already takes the file's
    // value as the file gives it now, with the other value as it is now: a
    // carried mark never hides what this opening finds.
    QList<QStringList> marks = building.ImportChecks();
    auto mark = std::find_if(marks.begin(), marks.end(), [](const QStringList& check) {
        return check.value(0) == QLatin1String(ikLibraryCopy);
    });
    if (mark == marks.end()) {
        marks.append(QStringList{QLatin1String(ikLibraryCopy)});
        mark = marks.end() - 1;
    }
    // Told at once as the check list names them.
    QStringList told{QLatin1String(ikLibraryCopy)};
    for (qsizetype i = 0; i + LibraryMarkItems <= copies.size(); i += LibraryMarkItems) {
        const QStringList value = copies.mid(i, LibraryMarkItems);
        qsizetype at = -1;
        for (qsizetype j = 1; at < 0 && j + LibraryMarkItems - 1 < mark->size(); j += LibraryMarkItems)
            if (mark->at(j) == value.at(0) && mark->at(j + 1) == value.at(1)
                && mark->at(j + 2).compare(value.at(2), Qt::CaseInsensitive) == 0
                && mark->at(j + 5).compare(value.at(5), Qt::CaseInsensitive) == 0
                // The open project's own text that did not read is not a
                // merged file's.
                && (value.at(0) != QLatin1String(lhUnread) || mark->at(j + 3) == value.at(3)))
                at = j;
        if (at < 0) {
            at = mark->size();
            mark->append(value);
        } else {
            (*mark)[at + 3] = value.at(3);
            // The file's value is what the file gives again, whatever
            // language a mark of an earlier version named a composite's layers in.
            (*mark)[at + 6] = value.at(6);
            (*mark)[at + 7] = value.at(7);
        }
        // Values that did not read, or that the file gave no line for, were
        // told at their block.
        if (value.at(0) != QLatin1String(lhUnread) && value.at(0) != QLatin1String(lhLimit)
            && value.at(0) != QLatin1String(lhMissing)
            && !(value.at(1) == QLatin1String(lkGlazing) && value.at(6).isEmpty()))
            told.append(mark->mid(at, LibraryMarkItems));
    }
    const QString line = tell ? LibraryCopyLine(building.Name(), told) : QString();
    if (!line.isEmpty())
        for (const QString& each : line.split(QLatin1Char('\n')))
            AddWarning(each);
    building.SetImportCheck(marks.value(0));
    for (qsizetype i = 1; i < marks.size(); ++i)
        building.AddImportCheck(marks.at(i));
}

void TdmHelvora::DropCorrectedLibraryValues(TElement& building, const QStringList* read) const
{
    // The entries the project's blocks carry (upper-cased kind and
    // identity): a value of one of them that the file read gave readable is
    // what the next save writes.
    QSet<QString> carried;
    if (read) {
        QStringList names;
        building.CollectMaterialNames(names, false);
        for (const QString& name : std::as_const(names))
            if (const TMaterial* m = m_materials->FindMaterial(name))
                carried.insert(QLatin1String(lkMaterial) + u'\n' + m->uqID.toUpper());
        names.clear();
        building.CollectGlazingNames(names, false);
        for (const QString& name : std::as_const(names))
            if (const TGlazing* g = m_glazings->FindGlazing(name))
                carried.insert(QLatin1String(lkGlazing) + u'\n' + g->uqID.toUpper());
    }
    // The value that did not read again in the file just read, or that the
    // project does not carry.
    const auto readAgain = [read, &carried](const QStringList& value) {
        // A merged file's value, which the project's file never gave.
        if (!value.at(3).isEmpty() || !carried.contains(value.at(1) + u'\n' + value.at(2).toUpper()))
            return true;
        for (qsizetype i = 0; i + LibraryMarkItems <= read->size(); i += LibraryMarkItems)
            if (read->at(i) == value.at(0) && read->at(i + 1) == value.at(1)
                && read->at(i + 2).compare(value.at(2), Qt::CaseInsensitive) == 0
                && read->at(i + 5).compare(value.at(5), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // What the run's library holds now for the entry and field a value names.
    const auto heldNow = [this](const QStringList& value, TLibraryEntryValue& now) {
        if (value.at(1) == QLatin1String(lkMaterial))
            return m_materials->EntryValue(value.at(2), value.at(5), now);
        if (value.at(1) == QLatin1String(lkGlazing))
            return m_glazings->EntryValue(value.at(2), value.at(5), now);
        return false;
    };
    QList<QStringList> marks = building.ImportChecks();
    bool dropped = false;
    for (QStringList& check : marks) {
        if (check.value(0) != QLatin1String(ikLibraryCopy))
            continue;
        QStringList kept{check.first()};
        for (qsizetype i = 1; i + LibraryMarkItems - 1 < check.size(); i += LibraryMarkItems) {
            const QStringList value = check.mid(i, LibraryMarkItems);
            if (value.at(0) == QLatin1String(lhUnread)) {
                TLibraryEntryValue now;
                const bool held = heldNow(value, now);
                const QString& taken = value.at(3).isEmpty() ? now.Value : now.InRun;
                if (held && (taken != value.at(7) || (read && !readAgain(value)))) {
                    dropped = true;
                    continue;
                }
            }
            // A figure the file gave no line for that the user has entered
            // since, or that the file just read gives.
            if (value.at(0) == QLatin1String(lhMissing)) {
                TLibraryEntryValue now;
                const bool held = value.at(1) == QLatin1String(lkGlazing)
                                  && m_glazings->EntryValue(value.at(2), value.at(5), now);
                if (held && (!now.PutInPlace || (read && !readAgain(value)))) {
                    dropped = true;
                    continue;
                }
            }
            // A figure beyond its limit that the entry holds otherwise (the
            // user corrected it), or that the file just read no longer gives.
            if (value.at(0) == QLatin1String(lhLimit)) {
                TLibraryEntryValue now;
                const bool held = heldNow(value, now);
                if (held && (now.Value != value.at(6) || (read && !readAgain(value)))) {
                    dropped = true;
                    continue;
                }
            }
            kept.append(value);
        }
        check = kept;
    }
    if (!dropped)
        return;
    marks.removeIf([](const QStringList& check) {
        return check.size() == 1 && check.first() == QLatin1String(ikLibraryCopy);
    });
    building.SetImportCheck(marks.value(0));
    for (qsizetype i = 1; i < marks.size(); ++i)
        building.AddImportCheck(marks.at(i));
}

void TdmHelvora::ReadBuildingBlock(TBlockReader& reader, bool buildingRead)
{
    if (buildingRead || Building())
        throw EFormatError(Translate(QStringLiteral("TwoBuildings"),
                                     QStringLiteral("Le fichier contient plus d'un bâtiment"))
                           + reader.Where());
    TElement* building = TElement::CreateFromFile(TElemBuilding::StaticClass(), nullptr, reader, nullptr);
    SetBuilding(building);
    building->AfterLoadTree(MakeNamesReadUnique(*building, {building}, reader, false, &m_namesMadeOnRead));
}

void TdmHelvora::OpenProject(const QString& fileName, int flags)
{
    if (!CloseProject(true))
        return;
    try {
        ClearWarnings();
        Models().Clear();
        SetProjectFileName(fileName);
        m_namesMadeOnRead = false;
        m_valuesPutOnRead = false;
        ReadProjectLines(fileName, false);
        TElement* building = Building();
        building->ClearModifiedTree();
        Models().ClearModified();
        // A name the reading made, or a value it put in place of one that
        // did not read, is the program's: the project is changed.
        if (m_namesMadeOnRead || m_valuesPutOnRead)
            building->SetModified();
        building->MigrateMaterialNames();
        Models().MigrateMaterialNames();
        WorkOutLayerU(*building);
        if (auto* project = ProjectBuilding())
            WorkOutZoneModels(*project, CalcType());
        // The windows open on the project as read: what an editor puts in
        // place as it opens (the Italian method's station) marks the project
        // modified.
        if (flags & ofEditor)
            building->OpenEditor();
        if ((flags & ofInspector) && m_port)
            m_port->ShowObjectInspector();
        QFile read(fileName);
        if (read.open(QIODevice::ReadOnly))
            RememberDiskFile(fileName, read.readAll());
    } catch (...) {
        FreeProject();
        emit refreshState();
        throw;
    }
    if (flags & ofEditor)
        ShowLoadWarnings(*this, 0);
    emit refreshState();
}

void TdmHelvora::ImportZones(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        TBlockReader::FromFile(fileName, -1);   // raises the file error
    CloseAllEditors();
    if (m_port)
        m_port->FreeObjectInspector();
    const bool hadBuilding = Building() != nullptr;
    const qsizetype warningsBefore = Warnings().size();
    try {
        ReadProjectLines(fileName, true);
    } catch (...) {
        if (!hadBuilding && Building())
            FreeProject();
        emit refreshState();
        throw;
    }
    if (TElement* building = Building()) {
        building->OpenEditor();
        if (m_port)
            m_port->ShowObjectInspector();
        building->MigrateMaterialNames();
    }
    Models().MigrateMaterialNames();
    ShowLoadWarnings(*this, warningsBefore);
    emit refreshState();
}

void TdmHelvora::ImportProject(const QString& fileName, int flags)
{
    if (!CloseProject(true))
        return;
    const QFileInfo info(fileName);
    const QString ext = info.suffix().toLower();
    if (ext == QLatin1String("bld")) {
        OpenProject(fileName, flags);
        return;
    }
    if (ext != QLatin1String("inp"))
        throw EHelvora(Translate(QStringLiteral("unkFileType"), QStringLiteral("Type de fichier inconnu")));

    try {
        ClearWarnings();
        Models().Clear();
        auto* building = TElement::CreateNew<TElemBuilding>(nullptr);
        SetBuilding(building);
        if (!SBEMImport())
            throw EHelvora(Translate(QStringLiteral("SBEMImportMissing"),
                                     QStringLiteral("La lecture des fichiers SBEM n'est pas disponible")));
        QString messages;
        const bool ok = SBEMImport()(building, fileName, m_taGlazings.get(), messages);
        // One name for one element, as after reading a project file: the
        // engine's results are matched by name. Each name made is told.
        const qsizetype warningsBefore = Warnings().size();
        MakeNamesReadUnique(*building, {building}, TBlockReader(), false);
        const QStringList made = Warnings().mid(warningsBefore);
        if (!made.isEmpty())
            messages += (messages.isEmpty() ? QString() : QStringLiteral("\n")) + made.join(u'\n');
        RefreshGlazingViews();
        SetCalcType(6);
        if (m_port)
            m_port->SelectCalcType(6);
        if (!messages.isEmpty() && m_port)
            m_port->BigMessage(Translate(QStringLiteral("warning"), QStringLiteral("Attention")), messages,
                               {Translate(QStringLiteral("ok"), QStringLiteral("OK"))}, 0, 0);
        if (ok) {
            if (flags & ofEditor)
                building->OpenEditor();
            if ((flags & ofInspector) && m_port)
                m_port->ShowObjectInspector();
            building->Changed();
        }
        building->MigrateMaterialNames();
        Models().MigrateMaterialNames();

        // The project takes the name of the input with ".bld"; a file of that
        // name is replaced by the first save only when the user agrees now.
        const QString target = ChangeFileExt(fileName, QStringLiteral(".bld"));
        bool useTarget = !QFileInfo::exists(target);
        if (!useTarget && m_port) {
            QString text = Translate(QStringLiteral("ImportTargetExists"),
                                     QStringLiteral("Le fichier «\u00a0%s\u00a0» existe déjà. L'enregistrement du projet "
                                                    "importé doit-il le remplacer\u00a0?"));
            useTarget = m_port->AskYesNo(Translate(QStringLiteral("warning"), QStringLiteral("Attention")),
                                         text.replace(QStringLiteral("%s"), target));
        }
        SetProjectFileName(useTarget ? target : QString());
    } catch (...) {
        FreeProject();
        emit refreshState();
        throw;
    }
    emit refreshState();
}

// ---- Saving ----------------------------------------------------------------------

namespace {
// The texts of the file that did not read for the library entry, while the
// building's mark holds them (upper-cased keys): written back as they were,
// so that the library never takes the value put in their place for the
// entry's own until the user has confirmed it. Not those of a merged file
// for an entry the project held readable (the mark names the library
// used): the project's entry is written as the run holds it.
QHash<QString, QString> UnreadLibraryTexts(const TElement& building, const QString& kind, const QString& id)
{
    QHash<QString, QString> texts;
    for (const QStringList& check : building.ImportChecks())
        if (check.value(0) == QLatin1String(ikLibraryCopy))
            for (qsizetype i = 1; i + LibraryMarkItems - 1 < check.size(); i += LibraryMarkItems)
                if (check.at(i) == QLatin1String(lhUnread) && check.at(i + 3).isEmpty() && check.at(i + 1) == kind
                    && check.at(i + 2).compare(id, Qt::CaseInsensitive) == 0)
                    texts.insert(check.at(i + 5).toUpper(), check.at(i + 6));
    return texts;
}

// The figures of the library entry that the file read gave no line for,
// while the building's mark holds them (upper-cased keys): written with no
// line again, never as the figure put in their place.
QSet<QString> MissingLibraryKeys(const TElement& building, const QString& kind, const QString& id)
{
    QSet<QString> keys;
    for (const QStringList& check : building.ImportChecks())
        if (check.value(0) == QLatin1String(ikLibraryCopy))
            for (qsizetype i = 1; i + LibraryMarkItems - 1 < check.size(); i += LibraryMarkItems)
                if (check.at(i) == QLatin1String(lhMissing) && check.at(i + 1) == kind
                    && check.at(i + 2).compare(id, Qt::CaseInsensitive) == 0)
                    keys.insert(check.at(i + 5).toUpper());
    return keys;
}
} // namespace

void TdmHelvora::WriteProjectLines(TBlockWriter& writer)
{
    TElement* building = Building();
    const QString version = VersionText();
    writer.WriteLine(QStringLiteral("# HEADING ") + m_headerProgramName + u' ' + version);
    writer.WriteLine(QStringLiteral("PRG_VERSION=") + version);
    writer.WriteLine(QStringLiteral("WRITEN_DATE=")
                     + QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm")));
    writer.WriteLine(QStringLiteral("FILE_VERSION=") + QString::number(CurrentFileVersion));

    // What the user corrected is what is written: a value put in place that
    // its entry no longer holds leaves the mark, and its file text with it.
    DropCorrectedLibraryValues(*building, nullptr);

    QStringList glazings;
    building->CollectGlazingNames(glazings, false);
    SortUnique(glazings);
    if (!glazings.isEmpty()) {
        writer.WriteLine(QStringLiteral("BEGIN GLAZINGS"));
        for (const QString& id : glazings)
            if (const TGlazing* g = m_glazings->FindGlazing(id))
                g->WriteBlock(writer, UnreadLibraryTexts(*building, QLatin1String(lkGlazing), g->uqID),
                              g->HoldsUnreadValue ? MissingLibraryKeys(*building, QLatin1String(lkGlazing), g->uqID)
                                                  : QSet<QString>());
        writer.WriteLine(QStringLiteral("END"));
    }

    QStringList materials;
    building->CollectMaterialNames(materials, false);
    SortUnique(materials);
    if (!materials.isEmpty()) {
        writer.WriteLine(QStringLiteral("BEGIN MATERIALS"));
        for (const QString& id : materials)
            if (const TMaterial* m = m_materials->FindMaterial(id))
                m->WriteBlock(writer, UnreadLibraryTexts(*building, QLatin1String(lkMaterial), m->uqID));
        writer.WriteLine(QStringLiteral("END"));
    }

    if (const auto* queries = dynamic_cast<const IBuildingQueries*>(building)) {
        const QString station = TrimBlanks(queries->StationName());
        if (!station.isEmpty())
            if (const TMeteo* meteo = m_meteos->FindMeteo(station)) {
                writer.WriteLine(QStringLiteral("BEGIN METEO"));
                writer.WriteLine(QStringLiteral("  station=") + OneLine(station));
                meteo->WriteBlock(writer);
                writer.WriteLine(QStringLiteral("END"));
            }
    }

    if (!Models().IsEmpty()) {
        writer.WriteLine(QStringLiteral("BEGIN MODELS"));
        Models().WriteModels(writer);
        writer.WriteLine(QStringLiteral("END"));
    }

    building->WriteBlock(writer, 0, false);
}

bool TdmHelvora::SaveProject(const QString& fileName)
{
    if (!Building())
        return false;
    if (!MayReplaceDiskFile(fileName))
        return false;
    // The building's "File" line names the file being written; the old name
    // comes back when the save fails.
    const QString previousName = ProjectFileName();
    SetProjectFileName(fileName);
    TBlockWriter writer;
    try {
        WriteProjectLines(writer);
    } catch (...) {
        SetProjectFileName(previousName);
        throw;
    }

    // The previous file becomes the ".bak" copy; the copy replaces an older
    // one only once it is complete, and a copy that cannot be made does not
    // stop the save.
    if (QFileInfo(fileName).isFile()
        && !LinkBackup(fileName, ChangeFileExt(fileName, QStringLiteral(".bak")))) {
        QFile previous(fileName);
        if (previous.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = previous.readAll();
            if (previous.error() == QFileDevice::NoError)
                WriteFileWhole(ChangeFileExt(fileName, QStringLiteral(".bak")), bytes);
        }
    }

    // Whole or not at all; the modified flags are cleared only afterwards.
    QString error;
    const QByteArray bytes = EncodeCp1252(writer.Text());
    if (!WriteFileWhole(fileName, bytes, &error)) {
        SetProjectFileName(previousName);
        throw EFileError(error);
    }
    RememberDiskFile(fileName, bytes);
    writer.ClearWrittenModified();
    // The open project is what its file now gives: the layers written whole
    // (not those written back as the file gave them, which do not read).
    QStringList materials;
    Building()->CollectMaterialNames(materials, false);
    materials.removeIf([this](const QString& id) {
        const TMaterial* m = m_materials->FindMaterial(id);
        return !m || UnreadLibraryTexts(*Building(), QLatin1String(lkMaterial), m->uqID).contains(QStringLiteral("LAYERS"));
    });
    m_materials->ProjectFileGives(materials);
    emit refreshState();
    return true;
}

// ---- Model files -------------------------------------------------------------------

void TdmHelvora::OpenModelFile()
{
    if (!m_port)
        return;
    const QString fileName = m_port->AskOpenModelFile();
    if (fileName.isEmpty())
        return;
    try {
        Models().ReadModelFile(fileName);
    } catch (const EHelvora& e) {
        // The models read before the error stay.
        ReportError(e.message());
    }
    ModelsChanged();
}

void TdmHelvora::SaveModelFile()
{
    if (!Building() || !m_port)
        return;
    TElement* model = m_port->SelectedLibraryModel();
    if (!model) {
        m_port->ShowError(Translate(QStringLiteral("MsgSaveModel"),
                                    QStringLiteral("Il faut choisir un modèle avant de sauver")));
        return;
    }
    const QString fileName = m_port->AskSaveModelFile(model->Name() + QStringLiteral(".mdl"));
    if (fileName.isEmpty())
        return;
    QString error;
    if (!Models().WriteModelFile(fileName, model, &error))
        ReportError(error);
}

// ---- File commands -----------------------------------------------------------------

namespace {

// A project saved by the user joins the recent projects.
void RememberSavedFile(TdmHelvora& dm, const QString& fileName)
{
    dm.RecentFiles().Add(fileName);
    dm.SaveUserSettings();
}

} // namespace

bool TdmHelvora::SaveCommand()
{
    if (ProjectFileName().isEmpty())
        return SaveAsCommand();
    try {
        if (!SaveProject(ProjectFileName())) {
            // The user kept the file as it is: the project is not saved,
            // which he is told, with the way to save it under another name.
            if (!Building() || !m_port)
                return false;
            QString text = Translate(QStringLiteral("SaveDeclinedSaveAs"),
                                     QStringLiteral(u"Le projet n'a pas été enregistré\u00a0: le fichier "
                                                    u"«\u00a0%s\u00a0» reste tel qu'il est. Voulez-vous enregistrer le "
                                                    u"projet sous un autre nom\u00a0?"));
            text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(ProjectFileName()));
            return m_port->AskYesNo(Translate(QStringLiteral("warning"), QStringLiteral("Attention")), text)
                   && SaveAsCommand();
        }
    } catch (const EHelvora& e) {
        ReportError(e.message());
        return false;
    }
    // A project saved under the name it came with (an import's) is listed
    // as one saved under a name chosen.
    RememberSavedFile(*this, ProjectFileName());
    return true;
}

QString TdmHelvora::SuggestedProjectFileName() const
{
    if (!ProjectFileName().isEmpty())
        return QFileInfo(ProjectFileName()).fileName();
    // A new project is offered under the name the user gave its building; a
    // building that still has the name it was created with, under the
    // program's name for a new project.
    const TElemBuilding* building = ProjectBuilding();
    const QString name = building ? SafeFileName(building->Name()).simplified() : QString();
    if (!name.isEmpty() && name != building->DefaultName())
        return name + QStringLiteral(".bld");
    return Translate(QStringLiteral("Newfilename"), QStringLiteral("nouveau projet.bld"));
}

bool TdmHelvora::SaveAsCommand()
{
    if (!Building() || !m_port)
        return false;
    // A new project is proposed in the user's documents folder.
    QString suggested = ProjectFileName();
    if (suggested.isEmpty()) {
        QDir().mkpath(UserDocumentsDir());
        suggested = QDir(UserDocumentsDir()).filePath(SuggestedProjectFileName());
    }
    const QString fileName = m_port->AskSaveProjectFile(suggested);
    if (fileName.isEmpty())
        return false;
    try {
        if (!SaveProject(fileName))
            return false;
    } catch (const EHelvora& e) {
        ReportError(e.message());
        return false;
    }
    RememberSavedFile(*this, fileName);
    return true;
}

bool TdmHelvora::OpenRecentFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        m_recent.Remove(fileName);
        SaveUserSettings();
        emit refreshState();
        return false;
    }
    try {
        OpenProject(fileName, ofInteractive);
    } catch (const EHelvora& e) {
        ReportError(e.message());
        return false;
    }
    if (!Building() || ProjectFileName() != fileName)
        return false;   // the user kept the open project
    m_recent.MoveToTop(fileName);
    SaveUserSettings();
    emit refreshState();
    return true;
}
