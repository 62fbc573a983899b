#pragma once
// TfmMaterials: the window in which the user browses the material library and
// adds or changes user materials. Composites and my-walls are not listed here.
// A row is changed in place: Modifier (or Ajouter) opens the entries, Ok
// stores them into the library material, Annuler drops them. When something
// was stored, closing saves the user materials file.
#include <vector>

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TMaterial;
class TMaterialList;
class TMemTable;

class TfmMaterials : public QDialog {
    Q_OBJECT
public:
    // libraryTable (may be null) is the data module's mirror table, refilled
    // on close when something was stored. devMode: locked materials may be
    // changed (the developer settings file is present).
    explicit TfmMaterials(TMaterialList& library, TMemTable* libraryTable = nullptr,
                          bool devMode = false, QWidget* parent = nullptr);
    ~TfmMaterials() override;

    TMaterial* SelectedMaterial() const;
    void LocateMaterial(TMaterial* material);

    // The buttons' actions.
    void Add();
    void Modify();
    void Ok();
    void Cancel();
    // What closing does: when something was stored, the mirror table is
    // refilled and the user files saved. False with errors when saving
    // failed: then nothing stored in the window stays in the run.
    bool CloseWindow(QStringList* errors = nullptr);

    bool Editing() const { return m_editing; }
    // Called by the translator after a change of language.
    Q_INVOKABLE void AfterTranslate(int language);
    // Row of a material in the list, -1 when absent.
    int RowOf(const TMaterial* material) const;
    // Sorts the list on one column, letter case ignored.
    void SortOn(int column, bool descending);
    void ValidateEntry();
    void UpdateEditState();

    bool Modified = false;
    TMaterial* PostedMaterial = nullptr;

    QTableWidget* grMaterials = nullptr;
    // Shown beside a material that only the open project gives, put in place.
    QLabel* la__ProjectMaterial = nullptr;
    QPushButton* bb__Add = nullptr;
    QPushButton* bb__Modify = nullptr;
    QPushButton* bb__Ok = nullptr;
    QPushButton* bb__Cancel = nullptr;
    QPushButton* bb__close = nullptr;
    QTableWidget* sgNames = nullptr;
    QLineEdit* deReference = nullptr;
    QComboBox* deGroup = nullptr;
    QLineEdit* deConductivity = nullptr;
    QLineEdit* deMu_Min = nullptr;
    QLineEdit* deMu_Max = nullptr;
    QLineEdit* deEmissivity = nullptr;
    QLineEdit* deFixedThickness = nullptr;
    QLineEdit* deDensity = nullptr;
    QLineEdit* deEn_content = nullptr;
    QLineEdit* deSpec_Heat = nullptr;
    QLabel* laEmissivityMark = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // The hints of the fields, in the language.
    void SetHints();
    QList<QLineEdit*> Numbers() const;
    void SetHeaderLabels();
    void FillList();
    // Sorts as the header's sort indicator shows (by name without one).
    void SortAsShown();
    void SetRow(int row, TMaterial* material);
    void ShowMaterial(TMaterial* material);
    void StoreRow();

    TMaterialList& m_library;
    TMemTable* m_table;
    bool m_devMode;
    bool m_editing = false;
    bool m_inserting = false;
    bool m_closed = false;
    // What the materials stored in the window held before its first store,
    // and the materials it added: taken back when the user's materials file
    // does not take them at the close.
    struct TMaterialBefore {
        TMaterial* Material = nullptr;
        QStringList Names;
        QString OldName, LCACode, Reference;
        int Group = 0, Code1 = 0, Code2 = 0, BackQBColor = 0, FillCStyle = 0;
        std::vector<double> Values;
        bool Unread = false;
    };
    std::vector<TMaterialBefore> m_before;
    std::vector<TMaterial*> m_added;
    void TakeBackStores();
    // The field names with their dictionary keys.
    struct TFieldLabel {
        QLabel* Label;
        const char* Key;
        QString French;
    };
    std::vector<TFieldLabel> m_fieldLabels;
};

// Opens the material window on the data module's library, preselects the
// material, shows it modally and returns the material of the current row.
TMaterial* EditMaterials(TMaterial* material = nullptr, QWidget* parent = nullptr);
