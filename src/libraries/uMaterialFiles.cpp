// The files of the material library: the standard and user table files
// (".mt2"), the composite files (".cmt", uComposites.cpp), the import files
// (".MCT", ini text) and the two legacy files; the start-up load that merges
// them and the mirror table of the editors.
//
// Library files are never rewritten in place: every save goes through an
// atomic write, and a user file that could not be read is never written over
// in that session (its materials would be lost). The user's files are read
// row by row and written entry by entry: a save changes only the records of
// the entries that changed, so that what another run stored and the rows
// this run could not take stay as written. Files that are read once
// (import and legacy files) are moved aside only after the user files that
// now hold their materials were saved.
#include "uMaterialFiles.h"

#include "uCalculationInputs.h"

#include "uCodepage.h"
#include "uComposites.h"
#include "uCoreServices.h"
#include "uErrors.h"
#include "uHelpers.h"
#include "uImportMarks.h"
#include "uMaterials.h"
#include "uMemIniFileEx.h"
#include "uMemTable.h"
#include "uProgramDir.h"
#include "uTableFileRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// QDir::filePath puts exactly one separator between the folder and the name, whether or not the
// folder ends with one.
QString FolderFile(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QLatin1String(name));
}

// Traces go under the "uMaterials" category; when no core services exist, the message is dropped
// and loading goes on.
void Trace(const QString& message)
{
    if (TCoreServices* core = Core())
        core->Trace(QStringLiteral("uMaterials"), message);
}

// Typed cells of a row by field name; a field the table does not hold gives
// the default.
QString CellText(const TMemTable& t, int row, const char* field)
{
    const int f = t.fieldIndex(QLatin1String(field));
    return f >= 0 ? t.asText(row, f) : QString();
}

// A cell holding NaN or infinity gives 0, so such a value never reaches a material's physical
// values.
double CellReal(const TMemTable& t, int row, const char* field)
{
    const int f = t.fieldIndex(QLatin1String(field));
    if (f < 0)
        return 0;
    const double x = t.asFloat(row, f);
    return std::isfinite(x) ? x : 0.0;
}

int CellInt(const TMemTable& t, int row, const char* field)
{
    const int f = t.fieldIndex(QLatin1String(field));
    return f >= 0 ? t.asInt(row, f) : 0;
}

// A table without the field reads as false, so a missing "Locked" column leaves the entry
// unlocked.
bool CellBool(const TMemTable& t, int row, const char* field)
{
    const int f = t.fieldIndex(QLatin1String(field));
    return f >= 0 && t.asBool(row, f);
}

// Each comma-separated item yields exactly one value, with 0 as the default, so the list stays
// aligned with the layer identities: "0.02, x,0.1" gives three values, not two.
std::vector<double> ParseThicknessList(const QString& text)
{
    std::vector<double> result;
    for (const QString& item : SplitCommaText(text))
        result.push_back(TextToFloatDef(TrimBlanks(item), 0));
    return result;
}

} // namespace

// The trailing slash lets callers append a file name directly.
QString MaterialFolder()
{
    return ProgramFile(QStringLiteral("MCT")) + u'/';
}

// The file name replaces the "%s" of the translated text, so a translation must keep that marker
// to show the file.
QString UserFileKeptText(const TMaterialList& list, const QString& fileName)
{
    return list.Translate(QStringLiteral("MatUserFileKept"),
                          QStringLiteral("Le fichier «\u00a0%s\u00a0» n'a pas pu être lu\u00a0: il n'est pas "
                                         "réécrit et les nouveaux matériaux n'y sont pas enregistrés"))
        .replace(QLatin1String("%s"), fileName);
}

// The code is compared in lower case, so "DE" and "de" both give "Name_D". Any other language
// gives an empty string, and callers then skip that name.
QString MaterialNameColumn(const QString& languageCode)
{
    const QString code = languageCode.toLower();
    if (code == QLatin1String("fr"))
        return QStringLiteral("Name_F");
    if (code == QLatin1String("de"))
        return QStringLiteral("Name_D");
    if (code == QLatin1String("en"))
        return QStringLiteral("Name_E");
    if (code == QLatin1String("it"))
        return QStringLiteral("Name_I");
    return QString();
}

// Moves a file to "<name>.old". For a failed file, any earlier copy is kept and the first free
// numbered name is used: with "x.MCT.old" and "x.MCT.old2" present, the target becomes
// "x.MCT.old3". For a successful file, an existing ".old" is removed first and then replaced. It
// returns false with a message when that removal or the rename fails, and the file then stays
// where it was.
bool MoveFileAside(const QString& fileName, bool failed, QString* error)
{
    QString target = fileName + QStringLiteral(".old");
    if (failed) {
        // n starts at 2, so the numbered names run ".old2", ".old3", … until one is free.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = fileName + QStringLiteral(".old") + QString::number(n);
    } else if (QFileInfo::exists(target) && !QFile::remove(target)) {
        if (error)
            *error = QStringLiteral("Impossible de remplacer \"%1\"").arg(target);
        return false;
    }
    if (!QFile::rename(fileName, target)) {
        if (error)
            *error = QStringLiteral("Impossible de renommer \"%1\" en \"%2\"").arg(fileName, target);
        return false;
    }
    return true;
}

// ---- Import files ---------------------------------------------------------------------

void TMaterial::ReadFromIni(const TMemIniFileEx& ini, const QString& section)
{
    const QString id = section.trimmed();
    // A section name of five characters or fewer is read as an old number. Numbers up to 1550 keep
    // that number as the identity and are locked. Higher numbers get a fresh identity and stay
    // editable, so "[1203]" becomes entry "1203" (locked) and "[1600]" becomes a new identity with
    // OldName "1600".
    if (id.size() <= 5) {
        const int n = TMaterialList::OldNumber(id);
        OldName = QString::number(n);
        if (n > 1550) {
            uqID = NewUqID();
            Locked = false;
        } else {
            uqID = OldName;
            Locked = true;
        }
    } else {
        // A longer section name is the identity itself. It is locked only when "Locked" is exactly
        // "TRUE"; "true" or "1" leave it unlocked.
        uqID = id;
        Locked = ini.ReadString(section, QStringLiteral("Locked"), QString()) == QLatin1String("TRUE");
    }
    TMaterialList* list = Owner();
    // The key is "Name_" plus the first letter of the language code. A missing key gives "No
    // translation" rather than an empty name.
    for (int i = 0; i < names.size(); ++i)
        names[i] = ini.ReadString(section, QStringLiteral("Name_") + list->LanguageCode(i).left(1),
                                  QStringLiteral("No translation"));
    idGroup = list->GroupIndex(ini.ReadString(section, QStringLiteral("Group"), QStringLiteral("_unknown")));
    Reference = ini.ReadString(section, QStringLiteral("Reference"), QString());
    Code1 = ini.ReadInteger(section, QStringLiteral("Code1"), 0);
    Code2 = ini.ReadInteger(section, QStringLiteral("Code2"), 0);
    SrcType = ini.ReadInteger(section, QStringLiteral("srcType"), 0);

    // The presence of "MNumber" marks a composite: its layer identities and thicknesses go to
    // SetLayers and the function returns. A composite section therefore needs none of the physical
    // keys checked below.
    if (ini.ValueExists(section, QStringLiteral("MNumber"))) {
        list->SetLayers(this, SplitCommaText(ini.ReadString(section, QStringLiteral("MNumber"), QStringLiteral("1"))),
                        ParseThicknessList(ini.ReadString(section, QStringLiteral("MThickness"), QStringLiteral("0"))));
        return;
    }
    // These values are optional and default to 0; only the keys checked further down make a
    // section fail.
    FixedThickness = ini.ReadFloat(section, QStringLiteral("Thickness"), 0);
    Density = ini.ReadFloat(section, QStringLiteral("Density"), 0);
    Spec_Heat = ini.ReadFloat(section, QStringLiteral("Spec_Heat"), 0);
    En_Content = ini.ReadFloat(section, QStringLiteral("En_Content"), 0);
    Porosity = ini.ReadFloat(section, QStringLiteral("Porosity"), 0);
    Allwd_Moisture = ini.ReadFloat(section, QStringLiteral("Allwd_Moisture"), 0);

    // The first missing or invalid required key throws, so later keys are not checked.
    // ImportMctFile catches the error and reports it with the file and section names.
    auto missing = [&](const char* key) {
        throw EFormatError(list->Translate(QStringLiteral("MaterialValueMissing"),
                                           QStringLiteral("Valeur manquante ou invalide\u00a0: %s"))
                               .replace(QLatin1String("%s"), QLatin1String(key)));
    };
    const std::pair<const char*, double*> required[] = {
        {"Conductivity", &Conductivity}, {"Mu_Min", &Mu_Min}, {"Mu_Max", &Mu_Max},
        {"Emissivity", &Emissivity},
    };
    // Each required value is read straight into its member through the pointer in the table.
    for (const auto& [key, target] : required)
        if (!IniReadFloat(ini, section, QLatin1String(key), false, *target))
            missing(key);
    if (!IniReadInteger(ini, section, QStringLiteral("BackQBColor"), false, BackQBColor))
        missing("BackQBColor");
    if (!IniReadInteger(ini, section, QStringLiteral("FillCStyle"), false, FillCStyle))
        missing("FillCStyle");
}

bool TMaterialList::ImportMctFile(const QString& fileName, QStringList& errors, bool moveAside)
{
    Trace(QStringLiteral("  load material file : ") + fileName);
    bool ok = true;
    try {
        // The ini file is read once; every section is then parsed from this in-memory copy.
        const TMemIniFileEx ini(fileName);
        QStringList sections;
        ini.ReadSections(sections);
        // A file with no sections counts as a failure, so a deferred move gives it a numbered
        // ".old" name.
        if (sections.isEmpty()) {
            ok = false;
            errors.append(FormatText(
                Translate(QStringLiteral("MaterialReadEmpty"),
                          QStringLiteral("Le fichier «\u00a0%s\u00a0» est vide ou incompréhensible")),
                {Variant(fileName)}));
        }
        for (const QString& section : sections) {
            auto m = std::make_unique<TMaterial>(this);
            try {
                m->ReadFromIni(ini, section);
                // A composite enters the user's library whole or not at all:
                // the file, moved aside, keeps it as written.
                if (!m->GivenLayers.empty()) {
                    QStringList missing;
                    for (const TGivenLayer& layer : m->GivenLayers)
                        if (!FindMaterial(layer.Id))
                            missing.append(LibraryLayersText({layer.Id}, {layer.Thickness}));
                    throw EFormatError(FormatText(
                        Translate(QStringLiteral("CompositeLayerNotImported"),
                                  QStringLiteral(u"la bibliothèque ne tient pas le matériau de la couche %1\u00a0; "
                                                 u"le composite n'entre pas dans la bibliothèque tant qu'il lui "
                                                 u"manque une couche")),
                        {Variant(missing.join(QStringLiteral(" + ")))}));
                }
            } catch (const EHelvora& e) {
                ok = false;
                errors.append(FormatText(
                                  Translate(QStringLiteral("MaterialDataError"),
                                            QStringLiteral("Erreur de donnée sur le fichier «\u00a0%s\u00a0» "
                                                           "pour l'élément %s")),
                                  {Variant(fileName), Variant(section)})
                              + u'\n' + e.message());
                continue;
            }
            // A section already held by its name, its identity, or (when a renumbered old number
            // changed the identity) its old name is skipped. No message is added, but the file
            // counts as failed; files read later by ImportMctFiles therefore never replace an
            // entry an earlier one added.
            const bool known = FindMaterial(section) || FindMaterial(m->uqID)
                || (m->uqID != section.trimmed() && !m->OldName.isEmpty()
                    && FindByOldName(m->OldName));
            if (known) {
                ok = false;
                continue;
            }
            // The list takes ownership; from here the material is part of the run and of the next
            // user save.
            Add(std::move(m));
        }
    } catch (const EHelvora& e) {
        ok = false;
        errors.append(e.message());
    }
    Trace(QStringLiteral("  material file loaded with ") + (ok ? QStringLiteral("no error")
                                                               : QStringLiteral("errors")));
    // Only a direct call moves the file at once. ImportMctFiles passes false and leaves the move
    // to MovePendingFiles, which runs after the user files were saved.
    if (moveAside) {
        QString error;
        if (!MoveFileAside(fileName, !ok, &error))
            errors.append(error);
    }
    return ok;
}

void TMaterialList::ImportMctFiles(QStringList& errors)
{
    const QDir dir(m_userFolder);
    // Files come in name order, so when two import files hold the same identity, the first by name
    // wins and the later one is marked failed.
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        // The suffix is matched in any case: "a.mct" and "a.MCT" are both imported.
        if (info.suffix().compare(QLatin1String("MCT"), Qt::CaseInsensitive) != 0)
            continue;
        const bool ok = ImportMctFile(info.filePath(), errors, false);
        // The failure flag decides later whether the file gets a plain or a numbered ".old" name.
        m_pendingMoves.push_back({info.filePath(), !ok});
    }
}

void TMaterialList::ImportLegacyFiles(QStringList& errors)
{
    const QString matFile = FolderFile(m_userFolder, MatLegacyFile);
    const QString compFile = FolderFile(m_userFolder, CompLegacyFile);
    // Both legacy files must exist; with only one of them present, neither is read or moved.
    if (!QFileInfo::exists(matFile) || !QFileInfo::exists(compFile))
        return;
    bool matOk = true;
    try {
        TMemTable table;
        LoadTableFile(matFile, table);
        // Rows are loaded as user rows (standard false), so each one keeps the SrcType its cell
        // holds.
        LoadFromTable(table, false, &errors);
    } catch (const EHelvora& e) {
        matOk = false;
        errors.append(e.message());
    }
    bool compOk = true;
    // The composites are read even when the materials file failed, and each file records its own
    // failure flag for the move.
    try {
        LoadCompositeFile(compFile, true, true, &errors);
    } catch (const EHelvora& e) {
        compOk = false;
        errors.append(e.message());
    }
    m_pendingMoves.push_back({matFile, !matOk});
    m_pendingMoves.push_back({compFile, !compOk});
}

void TMaterialList::MovePendingFiles(bool saved, QStringList& errors)
{
    // Without a successful save nothing is moved; the list is still emptied, so the files stay in
    // place and are imported again at the next start-up.
    if (saved) {
        for (const auto& [file, failed] : m_pendingMoves) {
            QString error;
            if (!MoveFileAside(file, failed, &error))
                errors.append(error);
        }
    }
    m_pendingMoves.clear();
}

// ---- Table files --------------------------------------------------------------------------

void TMaterialList::LoadTableFile(const QString& fileName, TMemTable& table) const
{
    // Load errors propagate; each caller catches EHelvora and reports the message.
    table.loadFromFile(fileName);
    // Older files declare the display name with 100 characters; texts are
    // never cut, so widening the declaration is all that is left to do.
    const int f = table.fieldIndex(QStringLiteral("name"));
    if (f >= 0 && table.fieldDef(f).type == TFieldType::String && table.fieldDef(f).size < 255)
        table.setFieldSize(f, 255);
}

bool TMaterialList::SaveTableFile(TMemTable& table, const QString& fileName, bool userOnly,
                                  QString* error) const
{
    // The caller's filter is kept and put back after the save, also when the save fails, because
    // the error is caught here.
    const TMemTable::RowFilter previous = table.filter();
    const int composite = CompositeGroup();
    const int myWalls = MyWallsGroup();
    // Plain materials only: composites go to the composite files. A row of a
    // material decides by the material's layers, so that a plain material of
    // the composite groups is not dropped from both files.
    table.setFilter([userOnly, composite, myWalls](const TMemTable& t, int row) {
        // A row linked to a material decides by that material. In the user file, rows from the
        // standard file and rows holding an unread value are left out; in the standard file, only
        // srcStandard rows are kept.
        if (const auto* m = static_cast<const TMaterial*>(t.rowObject(row))) {
            if (m->HoldsLayers())
                return false;
            return userOnly ? !m->StandardFileEntry && !m->HoldsUnreadValue : m->SrcType == srcStandard;
        }
        // A row without a material falls back to its SrcType and idGroup cells; rows of the
        // composite and "my walls" groups are then dropped from both files.
        const int srcType = CellInt(t, row, "SrcType");
        const int group = CellInt(t, row, "idGroup");
        if (group == composite || group == myWalls)
            return false;
        return userOnly ? srcType != srcStandard : srcType == srcStandard;
    });
    bool ok = true;
    try {
        table.saveToFile(fileName);
    } catch (const EHelvora& e) {
        ok = false;
        if (error)
            *error = e.message();
    }
    table.setFilter(previous);
    return ok;
}

TMaterial* TMaterialList::AddFromTableRow(const TMemTable& table, int row, bool standard,
                                          QStringList* errors)
{
    Changed();
    const QString id = CellText(table, row, "uqId").trimmed();
    // The message counts rows from 1, so the first row of the table is reported as row 1.
    if (id.isEmpty()) {
        if (errors)
            errors->append(core_texts::Tr("MaterialWithoutId",
                                          QStringLiteral("Matériau sans identité ignoré (table «\u00a0%1\u00a0», ligne %2)"))
                               .arg(table.name(), QString::number(row + 1)));
        return nullptr;
    }
    // A duplicate identity is skipped without a message, so the entry loaded first, the standard
    // file's, stays.
    if (FindById(id))
        return nullptr;
    auto m = std::make_unique<TMaterial>(this);
    m->uqID = id;
    m->OldName = CellText(table, row, "OldNumber");
    for (int i = 0; i < m->names.size(); ++i) {
        const QString column = MaterialNameColumn(LanguageCode(i));
        // A language with no known column, or a table lacking that column, leaves the name as the
        // new material holds it.
        const int f = column.isEmpty() ? -1 : table.fieldIndex(column);
        if (f >= 0)
            m->names[i] = table.asText(row, f);
    }
    // The field is tested apart from CellInt, which would give 0, so a table without "idGroup" is
    // told apart by -1.
    m->idGroup = table.hasField(QStringLiteral("idGroup")) ? CellInt(table, row, "idGroup") : -1;
    m->Reference = CellText(table, row, "Reference");
    m->Density = CellReal(table, row, "Density");
    m->Conductivity = CellReal(table, row, "Conductivity");
    m->Spec_Heat = CellReal(table, row, "Spec_Heat");
    m->Mu_Min = CellReal(table, row, "Mu_Min");
    m->Mu_Max = CellReal(table, row, "Mu_Max");
    m->Emissivity = CellReal(table, row, "Emissivity");
    m->En_Content = CellReal(table, row, "En_Content");
    m->Porosity = CellReal(table, row, "Porosity");
    m->Allwd_Moisture = CellReal(table, row, "Allwd_Moisture");
    m->BackQBColor = CellInt(table, row, "BackQBColor");
    m->FillCStyle = CellInt(table, row, "FillCStyle");
    m->FixedThickness = CellReal(table, row, "FixedThickness");
    m->Code1 = CellInt(table, row, "Code1");
    m->Code2 = CellInt(table, row, "Code2");
    m->Locked = CellBool(table, row, "Locked");
    // Rows from the standard file are always srcStandard, whatever their cell says; user rows keep
    // their cell's value.
    m->SrcType = standard ? static_cast<int>(srcStandard) : CellInt(table, row, "SrcType");
    m->StandardFileEntry = standard;
    m->LCACode = CellText(table, row, "LCACode");
    // Add takes ownership and returns the stored material, which callers use for their base
    // records.
    return Add(std::move(m));
}

int TMaterialList::LoadFromTable(const TMemTable& table, bool standard, QStringList* errors)
{
    Changed();
    int added = 0;
    // Only rows that became materials are counted; rows without identity or with a known identity
    // are not.
    for (int row = 0; row < table.rowCount(); ++row)
        if (AddFromTableRow(table, row, standard, errors))
            ++added;
    return added;
}

// ---- The mirror table ---------------------------------------------------------------------

void TMaterialList::DefineTableFields(TMemTable& table)
{
    // String fields carry their declared size; the typed fields below use size 0.
    auto s = [](const char* name, int size) {
        return TFieldDef{QLatin1String(name), TFieldType::String, size, false, QString()};
    };
    auto f = [](const char* name, TFieldType type) {
        return TFieldDef{QLatin1String(name), type, 0, false, QString()};
    };
    const TFieldType I = TFieldType::Integer;
    const TFieldType F = TFieldType::Float;
    // "name" is declared with 255 characters, the width LoadTableFile widens older files to.
    table.setFields({
        s("uqId", 150), s("OldNumber", 6), s("Name_F", 100), s("Name_D", 100), s("Name_I", 100),
        s("Name_E", 100), f("idGroup", I), s("Reference", 50), f("Density", F),
        f("Conductivity", F), f("Spec_Heat", F), f("Mu_Min", F), f("Mu_Max", F),
        f("Emissivity", F), f("En_Content", F), f("Porosity", F), f("Allwd_Moisture", F),
        f("BackQBColor", I), f("FillCStyle", I), f("FixedThickness", F), f("Code1", I),
        f("Code2", I), f("Locked", TFieldType::Boolean), f("ObjRef", I), f("SrcType", I),
        s("name", 255), s("LCACode", 150),
    });
}

bool TMaterialList::AppendTableRow(TMemTable& table, TMaterial* material) const
{
    if (!material)
        return false;
    const int row = table.appendRow();
    try {
        // A field the table lacks is skipped, so the same code fills tables with fewer fields.
        auto set = [&](const QString& field, const Variant& value) {
            const int f = table.fieldIndex(field);
            if (f >= 0)
                table.setValue(row, f, value);
        };
        set(QStringLiteral("uqId"), Variant(material->uqID));
        set(QStringLiteral("OldNumber"), Variant(material->OldName));
        for (int i = 0; i < LanguageCount(); ++i) {
            const QString column = MaterialNameColumn(LanguageCode(i));
            if (!column.isEmpty())
                set(column, Variant(material->GetName(i)));
        }
        set(QStringLiteral("idGroup"), Variant(material->idGroup));
        set(QStringLiteral("Reference"), Variant(material->Reference));
        set(QStringLiteral("Density"), Variant(material->Density));
        set(QStringLiteral("Conductivity"), Variant(material->GetConductivity()));
        set(QStringLiteral("Spec_Heat"), Variant(material->Spec_Heat));
        set(QStringLiteral("Mu_Min"), Variant(material->GetMuMin()));
        set(QStringLiteral("Mu_Max"), Variant(material->GetMuMax()));
        set(QStringLiteral("Emissivity"), Variant(material->GetEmissivity()));
        set(QStringLiteral("En_Content"), Variant(material->En_Content));
        set(QStringLiteral("Porosity"), Variant(material->Porosity));
        set(QStringLiteral("Allwd_Moisture"), Variant(material->Allwd_Moisture));
        set(QStringLiteral("BackQBColor"), Variant(material->BackQBColor));
        set(QStringLiteral("FillCStyle"), Variant(material->FillCStyle));
        set(QStringLiteral("FixedThickness"), Variant(material->GetThickness()));
        set(QStringLiteral("Code1"), Variant(material->Code1));
        set(QStringLiteral("Code2"), Variant(material->Code2));
        set(QStringLiteral("Locked"), Variant(material->Locked ? 1 : 0));
        set(QStringLiteral("SrcType"), Variant(material->SrcType));
        set(QStringLiteral("name"), Variant(material->DisplayName()));
        set(QStringLiteral("LCACode"), Variant(material->LCACode));
        // The row object links the row to its material; the filter of SaveTableFile and
        // RefreshTableNames read it back.
        table.setRowObject(row, material);
    } catch (const EHelvora& e) {
        // A row that could not be filled whole is removed, so the table never keeps a half-written
        // material. A warning names the identity, and false tells the caller to skip it.
        table.deleteRow(row);
        if (TCoreServices* core = Core())
            core->AddWarning(core_texts::Tr("staErrNamed", QStringLiteral(u"%1\u00a0: %2")).arg(material->uqID, e.message()));
        return false;
    }
    return true;
}

// The fields are defined anew, then one row is added for each material in list order; a material
// whose row fails is left out with its warning.
void TMaterialList::FillTable(TMemTable& table) const
{
    DefineTableFields(table);
    for (const auto& m : m_items)
        AppendTableRow(table, m.get());
}

void TMaterialList::RefreshTableNames(TMemTable& table) const
{
    // A table without a "name" field is left unchanged and unsorted.
    const int f = table.fieldIndex(QStringLiteral("name"));
    if (f < 0)
        return;
    for (int row = 0; row < table.rowCount(); ++row)
        if (const auto* m = static_cast<const TMaterial*>(table.rowObject(row)))
            table.setText(row, f, m->DisplayName());
    // New display names can change the order, so the table is sorted again on them.
    table.sortOn(QStringLiteral("name"));
}

// ---- User files and the start-up load --------------------------------------------------------

namespace {

const char* const kIdField = "uqId";

// The caption a user knows a field of the materials file by.
QString MaterialFieldCaption(const QString& field)
{
    // The file's "FixedThickness" is shown under the caption of "Thickness", the key import files
    // use; matching ignores case.
    if (field.compare(QLatin1String("FixedThickness"), Qt::CaseInsensitive) == 0)
        return TMaterial::ValueCaption(QStringLiteral("Thickness"));
    if (field.compare(QLatin1String(kIdField), Qt::CaseInsensitive) == 0)
        return IdentityCaption();
    return TMaterial::ValueCaption(field);
}

} // namespace

QByteArray TMaterialList::UserMaterialRecord(TMaterial* material) const
{
    TMemTable table;
    DefineTableFields(table);
    // A material whose row cannot be built gives an empty record.
    if (!AppendTableRow(table, material))
        return QByteArray();
    table.setNull(0, QStringLiteral("name"));   // the run's language, not the entry
    // The record, written without field definitions, is what SaveUserMaterials compares with the
    // base to find the entries that changed.
    return table.toStream(TMemTable::FieldDefs::Omitted);
}

bool TMaterialList::SaveUserMaterials(const QSet<QString>* keys, QStringList* errors)
{
    const QString fileName = FolderFile(m_userFolder, MatUserFile);
    // What the run holds now against what the file and the run last agreed on.
    std::vector<TMaterial*> puts;
    // held collects the key of every plain user material, in scope or not, so an entry outside the
    // scope is never taken as removed.
    QSet<QString> held;
    for (const auto& m : m_items) {
        if (m->HoldsLayers() || m->StandardFileEntry || m->HoldsUnreadValue)
            continue;
        const QString key = MaterialIdKey(m->uqID);
        held.insert(key);
        if (keys && !keys->contains(key))
            continue;
        // An entry is written when the base has no record for it or its record now differs from
        // the base.
        const auto base = m_userMaterialBase.constFind(key);
        if (base == m_userMaterialBase.constEnd() || base.value() != UserMaterialRecord(m.get()))
            puts.push_back(m.get());
    }
    QStringList removals;
    // A base key the run no longer holds is removed from the file, but only within the scope. With
    // base {A, B}, held {A, C} and no scope, C is written and B removed; with scope {C}, B stays
    // in the file.
    for (auto it = m_userMaterialBase.constBegin(); it != m_userMaterialBase.constEnd(); ++it)
        if (!held.contains(it.key()) && (!keys || keys->contains(it.key())))
            removals.append(it.key());
    // With nothing to write, the call succeeds even when the file could not be read.
    if (puts.empty() && removals.isEmpty())
        return true;
    // Writing a file this run could not read would lose its rows, so the save is refused with a
    // message.
    if (!m_userMaterialsRead) {
        if (errors)
            errors->append(UserFileKeptText(*this, fileName));
        return false;
    }

    // The file as it is now: what another run stored meanwhile stays. The
    // lock beside it keeps another run from writing between the reading and
    // the writing.
    TUserFileLock lock(fileName);
    if (!lock.Held()) {
        if (errors)
            errors->append(lock.Refusal());
        return false;
    }
    TTableFileRecords file;
    QString error;
    TMemTable rows;
    DefineTableFields(rows);
    try {
        file.Load(fileName);
        // A missing file is created with the mirror table's fields.
        if (!file.Exists()) {
            file.SetFields(rows.fields());
        } else if (!file.Table().hasField(QLatin1String(kIdField))) {
            throw EFormatError(UserFileKeptText(*this, fileName));
        } else {
            // An older file takes the fields it lacks, so that no value of
            // the entries written is lost.
            for (const TFieldDef& field : rows.fields())
                if (!file.Table().hasField(field.name))
                    file.AddField(field.name, field.type, field.size);
        }
    } catch (const EHelvora& e) {
        if (errors)
            errors->append(e.message());
        return false;
    }
    // Each entry is built alone in the scratch table, and its record replaces or adds the file's
    // record with the same identity; an entry whose row fails is not written.
    for (TMaterial* m : puts) {
        rows.clearRows();
        if (!AppendTableRow(rows, m))
            continue;
        file.Put(QLatin1String(kIdField), m->uqID, file.RecordOf(rows, 0));
    }
    for (const QString& key : std::as_const(removals))
        file.Remove(QLatin1String(kIdField), key);
    lock.FileRead();
    // On failure the base stays unchanged, so the next save tries the same entries again.
    if (!file.Save(&error)) {
        if (errors)
            errors->append(error);
        return false;
    }
    // The base follows the file only after a successful save.
    for (TMaterial* m : puts)
        m_userMaterialBase.insert(MaterialIdKey(m->uqID), UserMaterialRecord(m));
    for (const QString& key : std::as_const(removals))
        m_userMaterialBase.remove(key);
    return true;
}

bool TMaterialList::SaveUserFiles(const QSet<QString>* keys, QStringList* errors)
{
    Changed();
    // Without a user folder nothing can be written, and the call fails.
    if (m_userFolder.isEmpty())
        return false;
    // An act writes its entries and what their files need of them: the
    // entries of their layers, at any depth, as the user's files take them.
    QSet<QString> scope;
    // The scope grows depth-first over the layers of the given entries. Entries from the standard
    // file are not added, and each key is added once, so shared or repeated layers are not walked
    // twice. Keys {W}, with W over user material M1, standard S and user composite C2 over M2,
    // give scope {W, M1, C2, M2}.
    if (keys) {
        scope = *keys;
        std::vector<const TMaterial*> open;
        for (const QString& key : *keys)
            if (const TMaterial* m = FindById(key))
                open.push_back(m);
        while (!open.empty()) {
            const TMaterial* m = open.back();
            open.pop_back();
            for (const TMaterialRef& layer : LibraryLayers(m)) {
                if (!layer.Material || layer.Material->StandardFileEntry)
                    continue;
                const QString key = MaterialIdKey(layer.Material->uqID);
                if (!scope.contains(key)) {
                    scope.insert(key);
                    open.push_back(layer.Material);
                }
            }
        }
    }
    // A null scope means every entry of the user's files.
    const QSet<QString>* in = keys ? &scope : nullptr;
    // The materials first: a composite never stands in its file before the
    // materials of its layers stand in theirs. When one of the act's
    // composites waits for a material the materials file did not take, the
    // composite file is not rewritten; otherwise it is, all the same.
    const bool materials = SaveUserMaterials(in, errors);
    if (!materials && WaitsForMaterials(in)) {
        if (errors)
            errors->append(Translate(QStringLiteral("CompUserFileNotWritten"),
                                     QStringLiteral("Le fichier «\u00a0%s\u00a0» n'est pas réécrit, faute des matériaux "
                                                    "qu'il nomme"))
                               .replace(QLatin1String("%s"), FolderFile(m_userFolder, CompUserFile)));
        return false;
    }
    // The result is false when either file failed, even if the other was written.
    const bool composites = SaveUserComposites(in, errors);
    return materials && composites;
}

bool TMaterialList::WaitsForMaterials(const QSet<QString>* keys) const
{
    // A plain material of the user's that the materials file does not hold.
    const auto unwritten = [this](const TMaterial* m) {
        // A plain user material counts as unwritten while the base holds no record for it.
        return !m->HoldsLayers() && !m->StandardFileEntry && !m->HoldsUnreadValue
               && !m_userMaterialBase.contains(MaterialIdKey(m->uqID));
    };
    // The walk stops below MaxNesting levels and then counts as not waiting.
    const std::function<bool(const TMaterial*, int)> waits = [&](const TMaterial* c, int level) {
        if (level > TMaterial::MaxNesting)
            return false;
        for (const TMaterialRef& layer : LibraryLayers(c))
            if (layer.Material && (unwritten(layer.Material) || waits(layer.Material, level + 1)))
                return true;
        return false;
    };
    // Only user composites in the scope are checked; one of them waiting at any depth is enough.
    return std::any_of(m_items.begin(), m_items.end(), [&](const std::unique_ptr<TMaterial>& m) {
        return m->HoldsLayers() && !m->StandardFileEntry && !m->HoldsUnreadValue
               && (!keys || keys->contains(MaterialIdKey(m->uqID))) && waits(m.get(), 0);
    });
}

bool TMaterialList::SaveUserFiles(QStringList* errors)
{
    // Saves every entry of the user's files, with no scope.
    return SaveUserFiles(nullptr, errors);
}

bool TMaterialList::SaveUserEntries(const QStringList& ids, QStringList* errors)
{
    QSet<QString> keys;
    // Identities are turned into keys with MaterialIdKey, as the base and the scope use them.
    for (const QString& id : ids)
        keys.insert(MaterialIdKey(id));
    return SaveUserFiles(&keys, errors);
}

void TMaterialList::LoadStandardFiles(QStringList& errors)
{
    // Each standard file has its own try, so a failed materials file does not stop the composite
    // file.
    try {
        TMemTable table{QLatin1String(MatStandardFile)};
        LoadTableFile(FolderFile(m_folder, MatStandardFile), table);
        // standard true marks every row srcStandard and as a standard-file entry, which keeps them
        // out of the user saves.
        LoadFromTable(table, true, &errors);
    } catch (const EHelvora& e) {
        errors.append(e.message());
    }
    try {
        LoadCompositeFile(FolderFile(m_folder, CompStandardFile), false, false, &errors);
    } catch (const EHelvora& e) {
        errors.append(e.message());
    }
}

void TMaterialList::LoadUserMaterials(QStringList& errors)
{
    const QString file = FolderFile(m_userFolder, MatUserFile);
    // The flag is cleared first, so any early return leaves the file unread and later saves refuse
    // to overwrite it.
    m_userMaterialsRead = false;
    m_userMaterialBase.clear();
    TTableFileRecords records;
    try {
        records.Load(file);
    } catch (const EHelvora& e) {
        errors.append(e.message());
        return;
    }
    // Rows without their identity field are no entries: the field
    // definitions are at fault (a field renamed), told once at their line.
    if (records.Exists() && !records.Table().hasField(QLatin1String(kIdField))) {
        errors.append(HeaderIdentityMissingText(file, QLatin1String(kIdField)));
        return;
    }
    // A missing file also counts as read, so the first save creates it.
    m_userMaterialsRead = true;
    // A row that cannot be taken whole is told and stays out of the run; the
    // file keeps it as written (a save changes only the records it writes).
    const QString shown = QDir::toNativeSeparators(file);
    // Faults found while parsing are reported with the file shown in native separators and the
    // caption the user knows the field by.
    for (const TTableRowFault& fault : records.Faults())
        errors.append(TableRowFaultText(fault, shown, MaterialFieldCaption(fault.Field)));
    const TMemTable& table = records.Table();
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString id = CellText(table, row, kIdField).trimmed();
        const QString place = RecordLinePlace(shown, records.RowLine(row), IdentityCaption());
        // A row with an empty identity is reported at its line in the file and skipped.
        if (id.isEmpty()) {
            errors.append(TableRowFaultText({TTableRowFault::TKind::Value, records.RowLine(row),
                                             QLatin1String(kIdField), QString()},
                                            shown, IdentityCaption()));
            continue;
        }
        // An identity already held, whether from the standard file or from an earlier row, is
        // reported as shipped or as a repeat and skipped. The file keeps that row, since the base
        // holds no record for it.
        if (const TMaterial* held = FindByIdAnyBraces(id)) {
            errors.append(held->StandardFileEntry ? RecordShippedText(place, id) : RecordTwiceText(place, id));
            continue;
        }
        // The base records each entry as loaded, so a save leaves unchanged entries alone.
        if (TMaterial* m = AddFromTableRow(table, row, false, &errors))
            m_userMaterialBase.insert(MaterialIdKey(m->uqID), UserMaterialRecord(m));
    }
}

void TMaterialList::LoadUserComposites(QStringList& errors)
{
    const QString file = FolderFile(m_userFolder, CompUserFile);
    m_userCompositesRead = false;
    // A missing composite file counts as read, so the first save may create it.
    if (!QFileInfo::exists(file)) {
        m_userCompositesRead = true;
        return;
    }
    try {
        LoadCompositeFile(file, true, false, &errors);
        // The flag is set only when the whole file was read without an exception.
        m_userCompositesRead = true;
    } catch (const EHelvora& e) {
        errors.append(e.message());
    }
}

bool TMaterialList::LoadLibrary(const QString& folder, TMemTable* table, QStringList& errors,
                                TMemTable* groupTable, const QString& userFolder)
{
    // All state from an earlier load is dropped, so a reload starts afresh.
    Changed();
    Clear();
    m_userMaterialsRead = false;
    m_userCompositesRead = false;
    m_userCompositeRecords.clear();
    m_userMaterialBase.clear();
    m_userCompositeBase.clear();
    m_userCompositeLeftOut.clear();
    m_pendingMoves.clear();
    m_folder = folder;
    // With no user folder given, the user's files live beside the standard ones.
    m_userFolder = userFolder.isEmpty() ? folder : userFolder;
    if (table)
        DefineTableFields(*table);
    if (groupTable)
        FillGroupTable(*groupTable);

    // Both standard files must exist; otherwise the load throws after the list was cleared,
    // leaving it empty.
    if (!QFileInfo::exists(FolderFile(folder, MatStandardFile))
        || !QFileInfo::exists(FolderFile(folder, CompStandardFile)))
        throw EFileError(Translate(QStringLiteral("MatFileNotExits"),
                                   QStringLiteral("Les fichiers des matériaux n'existent pas")));

    // The result counts only messages added by this call: it is true when errors did not grow.
    const qsizetype errorsBefore = errors.size();
    // The standard files come first, so a user row repeating a shipped identity is reported as
    // shipped. The user files come before the imports, so the bases hold only what the files
    // stored.
    LoadStandardFiles(errors);
    LoadUserMaterials(errors);
    LoadUserComposites(errors);
    // What the user's files hold as this run takes it: a save writes only
    // what differs from it.
    if (m_userCompositesRead)
        for (const auto& [key, record] : CompositeRecords(true))
            m_userCompositeBase.insert(key, record);
    // Imported entries are missing from the bases, so the save below writes them to the user's
    // files.
    ImportLegacyFiles(errors);
    ImportMctFiles(errors);
    // Entries new to the user's files (imported) are added to them in
    // order of identity.
    SortById();
    if (table)
        FillTable(*table);
    // Every entry is saved; import and legacy files are moved aside only when this save succeeded.
    const bool saved = SaveUserFiles(&errors);
    MovePendingFiles(saved, errors);

    if (table)
        table->sortOn(QStringLiteral("name"));
    if (groupTable)
        groupTable->sortOn(QStringLiteral("Name"));
    return errors.size() == errorsBefore;
}
