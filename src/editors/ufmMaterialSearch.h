#pragma once
// TfmMaterialSearch: the modal search that picks the material and the
// thickness of one layer from the material library, with filters by group,
// reference, vapour resistance and conductivity.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TMaterial;
class TMaterialList;

class TfmMaterialSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfmMaterialSearch(TMaterialList* library, QWidget* parent = nullptr);

    // One row of the list.
    struct Row {
        TMaterial* Material = nullptr;
        QString Name;         // with the fixed thickness in cm when it has one
        QString Reference;    // trimmed, "Helvora" when empty
        int idReference = 0;  // 1 for the first distinct reference met, ...
        int idGroup = -1;
        QString GroupName;    // "???" when the group is not offered
        int Date = 0;
    };

    // Bit 0 hides the my-walls group, bit 1 the composites.
    void SetSearchFlags(unsigned char flags);
    // Fills the list from the library under the search flags.
    void FillMaterialTable();
    // Presets the material and the thickness [m] and shows the window's
    // initial state (what the show handler does).
    void Preset(TMaterial* material, double thickness);
    void ApplyFilter();
    // Sorts the list on one column (as a click on its title does).
    void SortOn(int column, bool descending);
    // The rows that pass the filter, in list order.
    QList<int> VisibleRows() const;
    const QList<Row>& Rows() const { return m_rows; }
    void SelectRow(int row);
    TMaterial* CurrentMaterial() const;
    // OK: the current row's material and the thickness [m].
    void Confirm();
    // True when the choice makes a layer: a material and a thickness above 0
    // (its own or the one typed). OK is enabled only then.
    bool ChoiceComplete() const;
    // Moves to the first listed name that starts with the text, else to the
    // first with a word that starts with it; false when none matches.
    bool FindName(const QString& text);

    unsigned char SearchFlags = 0;
    TMaterial* Material = nullptr;
    double Thickness = 0;        // [m]
    double LastThickness = 0;    // [cm]
    bool Loading = true;
    QList<QPair<QString, int>> GroupList;
    QList<QPair<QString, int>> ReferenceList;

    QComboBox* cbGroups = nullptr;
    QComboBox* cbReferences = nullptr;
    QLineEdit* deFind = nullptr;
    QSpinBox* seConductivityLT = nullptr;
    QSpinBox* seMu_MinGT = nullptr;
    QLabel* laConductivityLT = nullptr;
    QLabel* laMu_MinGT = nullptr;
    QTableWidget* grMaterials = nullptr;
    QLabel* laMatName = nullptr;
    QDoubleSpinBox* seThickness = nullptr;
    QPushButton* bb__Ok = nullptr;
    QPushButton* bb__Cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RowChanged();
    void UpdateOk();
    void ShowRows();
    TMaterialList* m_library;
    QList<Row> m_rows;
    QList<int> m_shown;     // list row -> m_rows index
    int m_sortColumn = 2;
    bool m_sortDescending = false;
};

// Runs the modal search. True on OK; only then are material and thickness
// [m] changed. A given material presets the selection and the thickness.
// The window's title names the construction whose layer it chooses for
// (`forName`, none when empty).
bool SearchLayerMaterial(unsigned char searchFlags, TMaterial*& material, double& thickness,
                         const QString& forName = QString());
