#pragma once
// The template designer: one template's pages as paper, its objects selected with the mouse or Tab,
// moved with the mouse or the arrow keys and resized with Shift and the arrows on a 1 mm grid; memo
// texts with the report variables; adding and deleting objects; undo and redo; a preview with the
// variables empty; saving to the template's file and a question on closing with unsaved changes.

#include "ReportModel.h"

#include <QDialog>
#include <vector>

class QAction;
class TFormDesigner;

class TDesignPage : public QWidget {
public:
    explicit TDesignPage(TFormDesigner& designer);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointF ToUnits(const QPointF& widget) const;   // within the printable area
    TFormDesigner& FDesigner;
    QPointF FDragFrom;
    bool FDragging = false;
};

class TFormDesigner : public QDialog {
public:
    TFormDesigner(QWidget* owner, const TReportTemplate& report, const QString& fileName);

    TReportTemplate Report;   // as it stands in the designer
    TReportTemplate Saved;    // as last saved (what the caller gets back)
    QString FileName;
    int PageIndex = 0;
    int Selected = -1;        // index in the page's objects
    double Zoom = 1.5;        // screen pixels per report unit
    bool Modified = false;

    TReportPage& Page() { return Report.Pages[size_t(PageIndex)]; }
    TReportObject* SelectedObject();
    void Select(int index);
    void ShowPage(int index);   // PgUp and PgDn

    // Each change is one step of undo.
    void AddObject(TReportKind kind);
    void DeleteSelected();
    void MoveSelected(double dxMm, double dyMm);     // snapped to whole millimetres
    void ResizeSelected(double dwMm, double dhMm);
    void SetMemoText(const QString& text);
    // The selected memo's look; each call is one step of undo.
    void SetMemoLook(const TReportFont& font, Qt::Alignment align, bool frame);
    void EditMemoLook();                             // the dialog for it
    // The page's paper (upright width and height), orientation and margins, in mm.
    void SetPaper(const QSizeF& paperMm, bool landscape, const QMarginsF& marginsMm);
    void EditPaper();
    bool AddPicture(const QString& fileName);        // false with the error box when it is no picture
    void AddPictureClick();
    void EditMemoText();                             // the text dialog with the variables
    void Undo();
    void Redo();
    bool Save();                                     // false with the error box when the write failed
    void Preview();
    // Starts a change: the state before it goes to undo.
    void Change();

    TDesignPage* PageView;
    QAction *ActionUndo, *ActionRedo;

public slots:
    void done(int result) override;

private:
    void Changed();
    std::vector<TReportTemplate> FUndo, FRedo;
    // Undo and redo alike: the last state of from becomes the template, the present one goes to to.
    void StepHistory(std::vector<TReportTemplate> &from, std::vector<TReportTemplate> &to);
};

// Runs the designer modally; the template becomes what was last saved there.
void RunDesigner(QWidget* owner, TReportTemplate& report, const QString& fileName);
