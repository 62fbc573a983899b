#pragma once
// TfmEditMaterials: the modal wall-layer editor. It edits the layers of a
// construction from the interior side to the exterior side, the indoor and
// outdoor conditions, and shows the results of the layer physics: U value,
// surface resistances, the section with its temperature and vapour-pressure
// profiles, the condensation warning, a per-layer result table and a
// printable sheet. It never touches an element: the caller hands over the
// layer record and the ventilation flag and gets them back on OK.
#include "libraries/uComposites.h"
#include "libraries/uMaterialsDef.h"
#include "uMemTable.h"

#include <QDialog>
#include <QImage>
#include <QVector>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QTreeWidget;
class QTreeWidgetItem;
class TNumericEdit;
class TfmEditMaterials;

// The section drawing of the editor; a click selects the layer under it.
class TLayerDrawing : public QWidget {
    Q_OBJECT
public:
    explicit TLayerDrawing(TfmEditMaterials* form, QWidget* parent = nullptr);
    // The section as last drawn by the window.
    QImage Picture;
protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
private:
    TfmEditMaterials* m_form;
};

class TfmEditMaterials : public QDialog {
    Q_OBJECT
public:
    explicit TfmEditMaterials(QWidget* parent = nullptr);
    ~TfmEditMaterials() override;

    // Everything EditWallLayers hands over before showing the window.
    void Setup(const QString& title, unsigned char searchFlags, unsigned char flowKind,
               const TMaterialEditInfo& info, int ventilated, int situation);
    // What the window gives back on OK.
    void Result(TMaterialEditInfo& info, int& ventilated) const;

    // Rebuilds the list (one node per layer with a material), clears the
    // loading flag, selects the first node and recomputes. Runs on show.
    void FillLayerList();
    void RefreshResults();
    // The U value field: the value, or empty when there is none (-1).
    void ShowUValue(double u);
    // The result table of every layer; risk: a condensation risk was found.
    void FillResultTables(TMemTable* resultTable, TMemTable* printTable, bool& risk);

    // ---- Layer operations (each recomputes) ----
    void acLayer__AddExecute();
    void acLayer__InsertExecute();
    void acLayer__ModifyExecute();
    void acLayer__DeleteExecute();
    void MoveLayer(int delta);
    // The layer of a node: its material (none for an empty record) and its
    // thickness, the material's own fixed thickness winning.
    bool LayerAt(const QTreeWidgetItem* node, TMaterial*& material, double& thickness) const;
    // The layer under a point of the drawing; -1 on a boundary or outside.
    int LayerAtX(int x) const;
    void SelectLayer(int index);
    int SelectedLayer() const;

    // ---- State ----
    TMatSections Sections;
    unsigned char FlowKind = 3;
    int Situation = 0;
    QString Title;
    unsigned char SearchFlags = 0;
    int Ventilated = 0;
    QVector<int> LayerPositions;
    bool Loading = true;
    // The last computation.
    double UValue = -1;
    TWallProfile Profile;

    // ---- Components ----
    QTreeWidget* vtSections = nullptr;
    QAction* acLayer__Add = nullptr;
    QAction* acLayer__Insert = nullptr;
    QAction* acLayer__Modify = nullptr;
    QAction* acLayer__Delete = nullptr;
    QAction* acLayer__MoveInter = nullptr;
    QAction* acLayer__MoveExter = nullptr;
    TNumericEdit* enTempInt = nullptr;
    TNumericEdit* enTempExt = nullptr;
    TNumericEdit* enHRInt = nullptr;
    TNumericEdit* enHRExt = nullptr;
    TNumericEdit* enUValue = nullptr;
    QLabel* la__Interior = nullptr;
    QLabel* la__Exterior = nullptr;
    QLabel* la__Temperature__int = nullptr;
    QLabel* la__Temperature__ext = nullptr;
    QLabel* la__RelativeHumidity__int = nullptr;
    QLabel* la__RelativeHumidity__ext = nullptr;
    QLabel* la__UValue = nullptr;
    QLabel* enRsi = nullptr;
    QLabel* enRSE = nullptr;
    QLabel* laExtType = nullptr;
    QLabel* laCondensationRisk = nullptr;
    QCheckBox* cb__VentilatedWall = nullptr;
    TLayerDrawing* pbDraw = nullptr;
    QPushButton* bb__table = nullptr;
    QPushButton* bb__Print = nullptr;
    QPushButton* bb__Ok = nullptr;
    QPushButton* bb__Cancel = nullptr;
    TMemTable kbmResultU;
    // The tables of the printed sheet.
    TMemTable kbmMaterials;
    TMemTable kbmTitles;

    // The material search (modal); tests replace it. Arguments as
    // SearchLayerMaterial.
    using SearchRunner = std::function<bool(unsigned char, TMaterial*&, double&)>;
    static void SetSearchRunner(SearchRunner runner);
    // The result window (modal); tests replace it.
    using ResultRunner = std::function<void(TfmEditMaterials&)>;
    static void SetResultRunner(ResultRunner runner);

    void bb__tableClick();
    void bb__PrintClick();

    // The printed sheet: fills the print tables (false when nothing can be
    // printed), then paints the sheet from them on a page.
    bool PrepareSheet();
    void PaintSheet(QPainter& painter, const QRect& page) const;
    // How the sheet is previewed (modal); tests replace it.
    using SheetRunner = std::function<void(TfmEditMaterials&)>;
    static void SetSheetRunner(SheetRunner runner);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TLayerDrawing;
    TMaterialsDef CurrentLayers() const;
    double ComputeProfile(TMaterialsDef& layers, TWallProfile& profile) const;
    bool RunSearch(TMaterial*& material, double& thickness);
    void InsertLayer(QTreeWidgetItem* node, bool insertBefore, int section, int index,
                     TMaterial* material, double thickness, bool select);
    void ShowNode(QTreeWidgetItem* node) const;
    // Section and index of a node (false when it is no layer node).
    bool NodeLayer(const QTreeWidgetItem* node, int& section, int& index) const;
    void RenumberNodes();
};

// Runs the modal wall-layer editor. True when the user confirmed with OK;
// only then are info and ventilated changed.
bool EditWallLayers(const QString& title, unsigned char searchFlags, unsigned char flowKind,
                    TMaterialEditInfo& info, int& ventilated, int situation);
// How EditWallLayers runs the window; tests install their own runner
// (nullptr: the window, shown modally).
using TWallLayersRunner = std::function<bool(const QString& title, unsigned char searchFlags,
                                             unsigned char flowKind, TMaterialEditInfo& info,
                                             int& ventilated, int situation)>;
void SetWallLayersRunner(TWallLayersRunner runner);

// The material library the layer windows work on: the data module's, else
// the one the envelope surfaces read.
TMaterialList* LayerMaterialLibrary();
