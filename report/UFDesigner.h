#pragma once
// The template designer: one template's pages as paper at a chosen zoom in a scroll box, its objects
// with their names, selected with the mouse or Tab, moved with the mouse or the arrow keys and resized
// with Shift and the arrows on a 1 mm grid; memo texts with the report variables; adding objects of
// every kind, renaming and deleting them; undo and redo; a preview with the variables empty; saving to
// the template's file and a question on closing with unsaved changes.

#include "report/DesignPage.h"
#include "report/ReportModel.h"

#include <QDialog>
#include <cmath>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

inline double SnapMm(double units) { return std::round(units / UnitsPerMm) * UnitsPerMm; }

class TFormDesigner : public QDialog {
public:
    TFormDesigner(QWidget* owner, const TReportTemplate& report, const QString& fileName);

    TReportTemplate Report;   // as it stands in the designer
    TReportTemplate Saved;    // as last saved (what the caller gets back)
    QString FileName;
    int PageIndex = 0;
    int Selected = -1;   // index in the page's objects
    double Zoom = 1;     // screen pixels per report unit
    int ZoomChoice;      // the entry of ComboZoom in force: a fitting one follows the window's size
    bool Modified = false;

    TReportPage& Page() { return Report.Pages[size_t(PageIndex)]; }
    TReportObject* SelectedObject();
    void Select(int index);
    void SelectNext(int step);   // Tab and Shift+Tab, round the page's objects
    void ShowSelection();        // the view, the status line and the actions after a change of selection
    void ShowPage(int index);    // PgUp and PgDn

    // An entry of ComboZoom; ZoomStep goes to the next larger or smaller fixed zoom (Ctrl and the
    // wheel, Ctrl++ and Ctrl+-) and keeps the page's point under `anchor` (in the scroll box's
    // viewport, its centre when none is given) in place.
    void ChooseZoom(int index);
    void ZoomStep(int direction, std::optional<QPointF> anchor = {});

    // Each change is one step of undo. Objects are added at the top left of the page's part in view.
    void AddObject(TReportKind kind);
    void DeleteSelected();
    // False with the error box when the name is empty, holds a control character or is taken.
    bool RenameSelected(const QString& name);
    void RenameClick();
    void MoveSelected(double dxMm, double dyMm);   // snapped to whole millimetres
    void ResizeSelected(double dwMm, double dhMm);
    void SetMemoText(const QString& text);
    // The selected memo's look; each call is one step of undo.
    void SetMemoLook(const TReportFont& font, Qt::Alignment align, bool frame);
    void EditMemoLook();   // the dialog for it
    // The page's paper (upright width and height), orientation and margins, in mm.
    void SetPaper(const QSizeF& paperMm, bool landscape, const QMarginsF& marginsMm);
    void EditPaper();
    bool AddPicture(const QString& fileName);   // false with the error box when it is no picture
    void AddPictureClick();
    void EditMemoText();   // the text dialog with the variables
    void Undo();
    void Redo();
    bool Save();   // false with the error box when the write failed
    void Preview();
    // Starts a change: the state before it goes to undo.
    void Change();

    TDesignPage* PageView;
    QScrollArea* ScrollBox;
    QComboBox* ComboZoom;
    QLabel* LabelStatus;
    QAction *ActionUndo, *ActionRedo, *ActionText, *ActionLook, *ActionRename, *ActionDelete;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;   // a fitting zoom follows the scroll box's size

private:
    void Changed();
    void Added(TReportObject* object);
    QPointF PlaceInView(const QSizeF& size);
    void SetZoom(double zoom, std::optional<QPointF> anchor = {});
    void Reveal();   // scrolls the selected object into view
    void FitZoom();
    std::vector<TReportTemplate> FUndo, FRedo;
    // Undo and redo alike: the last state of from becomes the template, the present one goes to to.
    void StepHistory(std::vector<TReportTemplate>& from, std::vector<TReportTemplate>& to);
};

// Runs the designer modally; the template becomes what was last saved there.
void RunDesigner(QWidget* owner, TReportTemplate& report, const QString& fileName);
