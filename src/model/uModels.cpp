// The project's model list and model files.
#include "uModels.h"

#include "uCoreServices.h"
#include "uElementFile.h"
#include "uErrors.h"
#include "uHelpers.h"

// The entry owns its model element: deleting the entry frees the model, so a model must sit in at
// most one entry and must not be freed elsewhere while it is listed.
TModelElement::~TModelElement()
{
    delete m_model;
}

TModelList::~TModelList()
{
    Clear();
}

void TModelList::Clear()
{
    // The list is emptied first and the entries are freed from the local copy, so m_entries never
    // holds a pointer to a freed entry while the deletes run.
    const QList<TModelElement*> entries = std::exchange(m_entries, {});
    for (TModelElement* entry : entries)
        delete entry;
}

TModelElement* TModelList::FindByName(const QString& name) const
{
    // The name is wrapped once in TNameIdentity and matched against each model's name in list
    // order; the first match is returned, nullptr when none matches.
    const TNameIdentity wanted(name);
    for (TModelElement* entry : m_entries)
        if (wanted.Matches(entry->Model()->Name()))
            return entry;
    return nullptr;
}

TModelElement* TModelList::EntryOf(const TElement* model) const
{
    // Matches by pointer identity, not by name; this is how the other methods tell whether a model
    // belongs to this list.
    for (TModelElement* entry : m_entries)
        if (entry->Model() == model)
            return entry;
    return nullptr;
}

void TModelList::WriteModels(TBlockWriter& file)
{
    // Models are written in list order, the order in which ReadModels appends them back.
    for (TModelElement* entry : m_entries)
        entry->Model()->WriteBlock(file, 1, false);
}

void TModelList::WriteModel(TBlockWriter& file, TElement* model)
{
    // A null model or one outside this list writes nothing; WriteModelFile detects that case from
    // the empty writer.
    if (model && EntryOf(model))
        model->WriteBlock(file, 1, false);
}

void TModelList::ReadModels(TBlockReader& file, bool enclosed, bool* renamed)
{
    // Only the entries present before this read count as "taken before" when a renamed model is
    // reported.
    const qsizetype before = m_entries.size();
    while (!file.AtEnd()) {
        const QString line = TrimBlanks(file.ReadLine());
        QString rest = line;
        // NextToken takes the first blank-delimited word off rest, leaving the remainder for the
        // keyword and the name below.
        const QString token = UpperAscii(NextToken(rest, QStringLiteral(" \t")));
        // END closes the block normally and skips the enclosed check at the end.
        if (token == QLatin1String("END"))
            return;
        if (token != QLatin1String("BEGIN")) {
            // Lines between blocks must be value lines: they are skipped, and any other line
            // raises.
            if (!IsBlockValueLine(line))
                RaiseDamagedLine(file);
            continue;
        }
        // A model has no model. Files written while a model could be made
        // from a model carry one after " = ": the model is read without it.
        const QString keyword = TrimBlanks(NextToken(rest, QStringLiteral("=")));
        const QString modelName = TrimBlanks(rest);
        const TElementClass* cls = ElementClassOfKeyword(keyword);
        if (!cls)
            throw EFormatError(UnknownElementMessage(keyword) + file.Where());
        // The position is taken before CreateModelFromFile consumes the block, so the warning
        // points at the BEGIN line rather than past the block.
        const QString where = file.Where();
        TElement* model = TElement::CreateModelFromFile(*cls, file);
        const QString nameInFile = model->Name();
        // The reader records the model under the name found in the file, before the rename, since
        // that is the name its instances in the file carry.
        file.NoteModelRead(nameInFile, model);
        // The model is not yet appended, so it is checked against every listed model, including
        // those read earlier in this call.
        model->Rename(UniqueAgainstModels(nameInFile, nullptr));
        m_entries.append(new TModelElement(model));
        // A model of the list before this reading (a merge, a model file)
        // bore the name: the model read takes another one, which its
        // instances read from the same file follow.
        // A model read before from the same file bore it (an older file
        // holds "Mur" and "mur"): the same, with its own word.
        if (model->Name() != nameInFile) {
            if (renamed)
                *renamed = true;
            bool takenBefore = false;
            // When only a model read earlier in this call holds the name, takenBefore stays false,
            // which selects the other warning wording.
            for (qsizetype i = 0; i < before && !takenBefore; ++i)
                takenBefore = SameElementName(m_entries.at(i)->Model()->Name(), nameInFile);
            WarnNameMadeOnRead(nameInFile, model->Name(), takenBefore);
        }
        // Without core services the model of the model is dropped silently; the model itself is
        // kept either way.
        if (!modelName.isEmpty())
            if (TCoreServices* core = Core()) {
                QString text = core->Translate(
                    QStringLiteral("ModelOfModelIgnored"),
                    QStringLiteral(u"Le modèle «\u00a0%s\u00a0» ne peut pas avoir de modèle\u00a0: ses valeurs héritées "
                                   u"prennent leur valeur par défaut"));
                // The warning names the model's final name, not the one in the file.
                core->AddWarning(text.replace(QStringLiteral("%s"), model->Name()) + where);
            }
    }
    // Running out of lines is normal for a model file, but for a project's models block the END
    // line is required.
    if (enclosed)
        RaiseBlockNotEnded(file);
}

void TModelList::ReadModelFile(const QString& fileName)
{
    TBlockReader reader = TBlockReader::FromFile(fileName, CurrentFileVersion);
    ReadModels(reader, false);
}

bool TModelList::WriteModelFile(const QString& fileName, TElement* model, QString* error)
{
    TBlockWriter writer;
    WriteModel(writer, model);
    if (writer.Lines().isEmpty()) {
        if (error)
            *error = QStringLiteral("Le modèle n'est pas dans la liste des modèles");
        return false;
    }
    // The result and the error text come from SaveToFile.
    return writer.SaveToFile(fileName, error);
}

QString TModelList::UniqueAgainstModels(const QString& name, const TElement* except) const
{
    // All models at once: a number found free past one model must be free
    // among the others too.
    QList<const TElement*> models;
    for (TModelElement* entry : m_entries)
        if (entry->Model() != except)
            models.append(entry->Model());
    return TElement::UniqueNameAmong(models, name);
}

void TModelList::AddModel(TModelElement* entry)
{
    // A null entry or model is ignored and not taken over: the caller keeps ownership of such an
    // entry.
    if (!entry || !entry->Model())
        return;
    TElement* model = entry->Model();
    // The model is marked modified and renamed before it is appended, and core is told only once
    // the entry is in the list.
    model->SetModified();
    model->Rename(UniqueAgainstModels(model->Name(), model));
    m_entries.append(entry);
    if (TCoreServices* core = Core())
        core->ModelAdded(entry);
}

TModelElement* TModelList::NewModel(const TElementClass& cls, const QString& name)
{
    // AddModel may change the requested name, so callers should read the name back from the
    // returned entry.
    auto* entry = new TModelElement(TElement::CreateModel(cls, name));
    AddModel(entry);
    return entry;
}

TModelElement* TModelList::AddModelFrom(TElement* element)
{
    if (!element)
        return nullptr;
    auto* entry = new TModelElement(TElement::CreateModelFrom(element));
    AddModel(entry);
    // The element is attached only after the model has its unique name in the list.
    element->AttachToModel(entry->Model());
    return entry;
}

void TModelList::RenameUnique(TElement* model, QString& name)
{
    // A model without a name could not be named on its instances' lines.
    if (ElementNameText(name).isEmpty())
        name = model->DefaultName();
    // name is in and out: the caller gets back the name actually given.
    name = UniqueAgainstModels(name, model);
    model->Rename(name);
}

void TModelList::DeleteModel(TElement* model)
{
    if (!model)
        return;
    // Instances are detached even when the model is not in this list.
    model->DetachAllInstances();
    TModelElement* entry = EntryOf(model);
    if (!entry)
        return;
    if (TCoreServices* core = Core())
        core->ModelRemoved(entry);
    m_entries.removeOne(entry);
    delete entry;
}

bool TModelList::IsModified() const
{
    // One modified model tree makes the whole list modified.
    for (TModelElement* entry : m_entries)
        if (entry->Model()->IsTreeModified())
            return true;
    return false;
}

void TModelList::ClearModified()
{
    for (TModelElement* entry : m_entries)
        entry->Model()->ClearModifiedTree();
}

void TModelList::CloseEditors()
{
    for (TModelElement* entry : m_entries)
        entry->Model()->CloseEditors();
}

void TModelList::MigrateMaterialNames()
{
    for (TModelElement* entry : m_entries)
        entry->Model()->MigrateMaterialNames();
}

bool TModelList::AcceptsKind(TElementType kind)
{
    switch (kind) {
    case eltElement:
    case eltElemBuilding:
    case eltElemZone:
    case eltElemZoneOther:
    case eltElemEnveloppe:
    case eltElemSystem:
    case eltElemSolarStock:
    case eltElemItem: return false;
    // The kinds listed above are refused; any other kind is accepted only within
    // 0..ElementTypeCount-1.
    default: return kind >= 0 && kind < ElementTypeCount;
    }
}

bool TModelList::AcceptsClass(const TElementClass* cls)
{
    // A null class is refused.
    return cls && AcceptsKind(cls->Type);
}
