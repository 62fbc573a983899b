#pragma once
// The project's list of models: elements outside the tree whose values their
// instances inherit. Written as the models block of a project file and as
// model files (.mdl). Model names are unique within the list without regard
// to case. The list owns its entries and their model elements.
#include <QList>
#include <QString>

#include "uElement.h"

class TBlockReader;
class TBlockWriter;

class TModelElement {
public:
    explicit TModelElement(TElement* model) : m_model(model) {}
    ~TModelElement();
    TModelElement(const TModelElement&) = delete;
    TModelElement& operator=(const TModelElement&) = delete;
    TElement* Model() const { return m_model; }
private:
    TElement* m_model;
};

class TModelList {
public:
    TModelList() = default;
    ~TModelList();
    TModelList(const TModelList&) = delete;
    TModelList& operator=(const TModelList&) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    TModelElement* Entry(int index) const { return m_entries.at(index); }
    TModelElement* FindByName(const QString& name) const;
    TModelElement* EntryOf(const TElement* model) const;

    void WriteModels(TBlockWriter& file);
    // Reads model blocks up to an END line. An unknown keyword, a damaged
    // line or, when the blocks are enclosed (the models block of a project),
    // the end of the stream before that END raises EFormatError; the models
    // read before stay. A model file ends with the stream.
    // renamed is set when a model read takes another name than its file's.
    void ReadModels(TBlockReader& file, bool enclosed = true, bool* renamed = nullptr);
    void WriteModel(TBlockWriter& file, TElement* model);

    // Model files: one or more model blocks, no header. The writer always
    // escapes, so a model file is read with the current file version.
    void ReadModelFile(const QString& fileName);
    bool WriteModelFile(const QString& fileName, TElement* model, QString* error = nullptr);

    void AddModel(TModelElement* entry);
    TModelElement* NewModel(const TElementClass& cls, const QString& name);
    TModelElement* AddModelFrom(TElement* element);
    void RenameUnique(TElement* model, QString& name);
    void DeleteModel(TElement* model);
    // Frees every entry and model (project close).
    void Clear();

    bool IsModified() const;
    void ClearModified();
    void CloseEditors();
    void MigrateMaterialNames();

    static bool AcceptsKind(TElementType kind);
    static bool AcceptsClass(const TElementClass* cls);

private:
    QString UniqueAgainstModels(const QString& name, const TElement* except) const;
    QList<TModelElement*> m_entries;
};
