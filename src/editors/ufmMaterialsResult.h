#pragma once
// TfmMaterialsResult: the modal grid of the per-layer results of the
// wall-layer editor (name, temperature, vapour and saturation pressures).
#include <QDialog>

class QPushButton;
class QTableWidget;
class TMemTable;

class TfmMaterialsResult : public QDialog {
public:
    explicit TfmMaterialsResult(QWidget* parent = nullptr);
    // Shows the rows of the result table.
    void ShowTable(const TMemTable& table);

    QTableWidget* grResults = nullptr;
    QPushButton* bb__Ok = nullptr;
};
