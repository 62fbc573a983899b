#pragma once
// TfmMatComposite: the window in which the user builds named layer
// constructions kept in the material library: composites (used as one
// material inside other walls) or my-walls (whole walls kept for reuse). One
// class serves both; the mode is set before the window is shown. The layers
// are edited in the wall-layer editor.
#include "uVariant.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TMaterial;
class TMaterialList;
class TMemTable;

class TfmMatComposite : public QDialog {
    Q_OBJECT
public:
    // Keeps the window's size and place for the next showing.
    void done(int result) override;
    // libraryTable (may be null) is the data module's mirror table, kept in
    // step when an entry is stored.
    explicit TfmMatComposite(TMaterialList& library, TMemTable* libraryTable = nullptr,
                             QWidget* parent = nullptr);
    ~TfmMatComposite() override;

    // Composites when true, my-walls when false; lists the entries of the mode.
    void SetCompositeMode(bool composite);
    bool IsCompositeMode() const { return m_composite; }
    TMaterial* SelectedMaterial() const;
    void LocateMaterial(TMaterial* material);

    // The buttons' actions.
    void Add();
    void Modify();
    void ModifyLayers();
    // False when nothing was stored (no name, layers the user's files cannot
    // take whole, a write that failed: nothing of the act stays);
    // LastMessage holds the reason.
    bool Ok();
    void Cancel();
    void UpdateState();

    // The layers on show: material and thickness [cm].
    int LayerCount() const;
    TMaterial* LayerMaterial(int row) const;
    double LayerThickness(int row) const;

    bool Editing = false;
    TMaterial* EditedMaterial = nullptr;
    Variant LayerIds;
    Variant LayerThicknesses;
    QString LastMessage;

    QTableWidget* grWalls = nullptr;
    QTableWidget* grMyWalls = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edReference = nullptr;
    QLabel* la__MyWallsComments = nullptr;
    // Shown under the layers of an entry the open project serves otherwise.
    QLabel* la__ProjectLayers = nullptr;
    // Shown under an entry that only the open project gives, put in place.
    QLabel* la__ProjectEntry = nullptr;
    QPushButton* bb__Add = nullptr;
    QPushButton* bb__Modify = nullptr;
    QPushButton* bb__ModifyLayers = nullptr;
    QPushButton* bb__Ok = nullptr;
    QPushButton* bb__Cancel = nullptr;
    QPushButton* bb__close = nullptr;

    // Called by the translator after the window's texts changed.
    Q_INVOKABLE void AfterTranslate(int language);

private:
    void SetHeaderLabels();
    void FillList();
    void RowChanged();
    void ShowLayers();
    void AddLayer(TMaterial* material, double thicknessCm);
    void GatherLayers();

    TMaterialList& m_library;
    TMemTable* m_table;
    std::unique_ptr<TMemTable> m_layers;
    bool m_composite = true;
};

// Opens the composite (composite = true) or my-walls window on the data
// module's library, preselects the entry, shows it modally and returns the
// entry of the current row.
TMaterial* EditComposites(bool composite, TMaterial* material = nullptr, QWidget* parent = nullptr);
