#pragma once
// The point table: every curve point of a test in a grid, with the export to a workbook.

#include "ui/dialogs/PlacedDialog.h"

class QLabel;
class QMenu;
class QTableView;
class REF_TEST;
class TPointTableModel;

class TFormTable : public TPlacedDialog {
    Q_OBJECT
public:
    explicit TFormTable(QWidget* owner = nullptr);

    void ShowTest(const REF_TEST* test, const QString& name);
    // The save step of "Экспорт...": sheet "SN " + serial, headers in the second row, the points below
    // with the first comma of each text turned into a dot. False with an error box when it fails.
    bool ExportTo(const QString& fileName);

    QTableView* StringGrid1;
    TPointTableModel* Model;
    QLabel* StatusPanels[3];
    QMenu* PopupMenu;

private:
    void FillGrid();
    void pmExportClick();

    const REF_TEST* FTest = nullptr;
    QString FName;
};
