// The template designer as its user drives it: a memo added, moved by the keyboard, given a variable,
// undone and redone, saved; the file read back and a report prepared from it; the question on closing;
// the page fitted, zoomed, scrolled and zoomed by the wheel; objects of every kind added and renamed.
#include "data/Mstruct.h"
#include "report/BuiltinReport.h"
#include "report/ReportRender.h"
#include "report/ReportXml.h"
#include "report/ReportZoom.h"
#include "report/UFDesigner.h"
#include "report/UFReport.h"
#include "tests/report/support/ReportRecord.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalAnswers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// True when the widget took the turn of the wheel; what it leaves goes on to its parents.
bool Wheel(QWidget* widget, const QPointF& at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A vertical turn of delta at the widget point, where 120 is one notch, with the global
    // position mapped from it, no pixel delta, no scroll phase and no inversion.
    QWheelEvent e(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(widget, &e);
    return e.isAccepted();
}

// Shows the window at a fixed size and waits until it is active, so layout, page fitting and
// keyboard focus are settled before anything is measured.
void ShowDesigner(TFormDesigner& designer, const QSize& size = QSize(1000, 700))
{
    designer.resize(size);
    designer.show();
    designer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
}

// The paper within the viewport, in the viewport's pixels.
QRectF PaperInView(const TFormDesigner& designer)
{
    // PaperRect is in the page view's coordinates; mapping its top-left corner to the viewport
    // places it in what the user sees, and the size stays the same because the mapping only
    // shifts.
    const QRectF paper = designer.PageView->PaperRect();
    return QRectF(designer.PageView->mapTo(designer.ScrollBox->viewport(), paper.topLeft()), paper.size());
}

// Index of the first object with this name, or -1 when there is none, which Select takes as no
// selection.
int IndexOf(const TReportPage& page, const QString& name)
{
    for (size_t i = 0; i < page.Objects.size(); ++i)
        if (page.Objects[i]->Name == name)
            return int(i);
    return -1;
}

}   // namespace

// A memo added, moved and widened by the keys, given a variable, undone and redone, saved, then
// read back and filled by a prepared report.
TEST(FormDesigner, MemoMovedByKeysWithAVariableIsSavedAndFilledByTheReport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.fr3"));
    TReportTemplate report = BuiltinReportTemplate();
    TFormDesigner designer(nullptr, report, file);
    designer.show();
    // AddObject selects the new object, so its name and starting rectangle are read from the
    // selection.
    designer.AddObject(TReportKind::Memo);
    const QString name = designer.SelectedObject()->Name;
    const QRectF added = designer.SelectedObject()->Rect;
    designer.PageView->setFocus();
    // Each arrow press moves the memo one millimetre, so three right and two down come back as 3
    // and 2 times UnitsPerMm after saving.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(designer.PageView, key);
    QTest::keyClick(designer.PageView, Qt::Key_Right, Qt::ShiftModifier);   // one millimetre wider
    designer.SetMemoText(QStringLiteral("[Оператор]"));
    // Looked up again by name and kind after every undo or redo instead of holding a pointer.
    auto memo = [&] { return static_cast<TReportMemo*>(designer.Report.Find(name, TReportKind::Memo)); };
    // The first undo takes back the text, the second the widening; the moves stay.
    designer.Undo();
    EXPECT_EQ(memo()->Text, QString());
    designer.Undo();
    EXPECT_DOUBLE_EQ(memo()->Rect.width(), added.width());
    designer.Redo();
    designer.Redo();
    // After two redos nothing is left to redo, so the action is disabled.
    EXPECT_FALSE(designer.ActionRedo->isEnabled());
    EXPECT_EQ(memo()->Text, QStringLiteral("[Оператор]"));
    ASSERT_TRUE(designer.Save());
    designer.close();   // saved: no question
    EXPECT_FALSE(designer.isVisible());

    TReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(file, loaded));
    const auto* saved = loaded.Find<TReportMemo>(name);
    ASSERT_TRUE(saved);
    // Positions are in template units, so three moves to the right are 3 * UnitsPerMm.
    EXPECT_NEAR(saved->Rect.left() - added.left(), 3 * UnitsPerMm, 1e-6);
    EXPECT_NEAR(saved->Rect.top() - added.top(), 2 * UnitsPerMm, 1e-6);
    EXPECT_NEAR(saved->Rect.width() - added.width(), UnitsPerMm, 1e-6);
    // The resolver gets the variable's name without its brackets and returns its value; the second
    // member is left empty.
    const TPreparedReport prepared = PrepareReport(
        loaded, {[](const QString& v) { return v == u"Оператор" ? QStringLiteral("Иванов") : QString(); }, {}});
    // The added memo is expected to be the last object on the first prepared page.
    const auto* filled = static_cast<const TReportMemo*>(prepared.Pages[0].Objects.back().get());
    EXPECT_EQ(filled->Name, name);
    EXPECT_EQ(filled->Text, QStringLiteral("Иванов"));
}

// Closing with changes asks: Cancel keeps the designer open, No closes without writing, Yes saves
// and closes.
TEST(FormDesigner, ClosingWithChangesAsksAndKeepsWhatWasLastSaved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Barcode.fr3"));
    TReportTemplate label = BuiltinLabelTemplate();
    const size_t objects = label.Pages[0].Objects.size();
    {
        TFormDesigner designer(nullptr, label, file);
        designer.show();
        designer.AddObject(TReportKind::Line);
        // The next box gets Cancel, so the first reject leaves the designer open.
        ModalAnswers cancel({ModalAnswers::Button(QMessageBox::Cancel)});
        designer.reject();
        EXPECT_TRUE(designer.isVisible()) << "cancelled: the designer stays";
        ModalAnswers no({ModalAnswers::Button(QMessageBox::No)});
        designer.reject();
        EXPECT_FALSE(designer.isVisible());
        // Saved still holds the caller's template, because nothing was saved.
        EXPECT_EQ(designer.Saved.Pages[0].Objects.size(), objects) << "not saved: the caller keeps its template";
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    // The second designer starts from the same label, which the first one did not change.
    TFormDesigner designer(nullptr, label, file);
    designer.show();
    designer.Select(0);
    designer.DeleteSelected();
    // Yes saves before closing, so the file holds one object fewer.
    ModalAnswers yes({ModalAnswers::Button(QMessageBox::Yes)});
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
    TReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(file, loaded));
    EXPECT_EQ(loaded.Pages[0].Objects.size(), objects - 1);
}

TEST(FormDesigner, LookPaperAndPicturesAreSavedAndABadPictureIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.fr3"));
    const QString logo = dir.filePath(QStringLiteral("logo.png")),
                  notPicture = dir.filePath(QStringLiteral("logo.jpg"));
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(logo));
    QFile bad(notPicture);
    // A .jpg name with text inside, so the file name alone cannot make it pass as a picture.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write("not a picture") > 0);
    bad.close();

    TFormDesigner designer(nullptr, BuiltinLabelTemplate(), file);
    // 50 x 100 with true reads back as 100 x 50; QMarginsF takes left, top, right, bottom, so the
    // printable area starts at (2, 3) and is 100 - 2 - 4 = 94 by 50 - 3 - 5 = 42 mm.
    designer.SetPaper(QSizeF(50, 100), true, QMarginsF(2, 3, 4, 5));
    designer.AddObject(TReportKind::Memo);
    const QString memo = designer.SelectedObject()->Name;
    // Family, size, bold, italic and colour, then the alignment, then true, which is read back as
    // Frame.
    designer.SetMemoLook({QStringLiteral("Tahoma"), 20, true, true, Qt::red}, Qt::AlignRight | Qt::AlignVCenter, true);
    ASSERT_TRUE(designer.AddPicture(logo));
    const QString picture = designer.SelectedObject()->Name;
    {
        // The refused picture must raise exactly one box, which is accepted.
        ModalAnswers answers({ModalAnswers::Done(QDialog::Accepted)});
        EXPECT_FALSE(designer.AddPicture(notPicture));
        EXPECT_EQ(answers.Titles.size(), 1);
    }
    ASSERT_TRUE(designer.Save());

    TReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(file, loaded));
    const TReportPage& page = loaded.Pages[0];
    EXPECT_EQ(page.SizeMm(), QSizeF(100, 50));
    EXPECT_EQ(page.PrintableUnits(), QRectF(QPointF(2, 3) * UnitsPerMm, QSizeF(94, 42) * UnitsPerMm));
    const auto* m = loaded.Find<TReportMemo>(memo);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Font.Family, QStringLiteral("Tahoma"));
    EXPECT_EQ(m->Font.Size, 20);
    EXPECT_TRUE(m->Font.Bold && m->Font.Italic && m->Frame);
    EXPECT_EQ(m->Font.Color, QColor(Qt::red));
    EXPECT_EQ(m->Align, Qt::AlignRight | Qt::AlignVCenter);
    const auto* p = loaded.Find<TReportPicture>(picture);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Picture.size(), QSize(200, 100));
    EXPECT_EQ(p->Picture.pixelColor(10, 10), QColor(Qt::blue));
    // Only the memo and the good picture were added to the label's own objects.
    EXPECT_EQ(page.Objects.size(), 4u) << "the refused picture added nothing";
}

// Opening fits the whole page and keeps it fitted on resize; Fit width scrolls only downward; at
// 150% every edge can be reached; the wheel scrolls, and Ctrl with the wheel or the keys steps the
// zoom.
TEST(FormDesigner, TheWholePageFitsAndZoomedPagesScrollByBarsAndWheel)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.fr3"));
    // Both built-in templates, the report and the label.
    for (const TReportTemplate& report : {BuiltinReportTemplate(), BuiltinLabelTemplate()}) {
        TFormDesigner designer(nullptr, report, file);
        ShowDesigner(designer);
        const QRectF view = designer.ScrollBox->viewport()->rect();
        EXPECT_EQ(designer.ComboZoom->currentIndex(), ZoomFitPage);
        EXPECT_TRUE(view.contains(PaperInView(designer))) << "opens on the whole page";
        designer.resize(640, 480);
        // processEvents lets the resize reach the layout before the paper is measured again.
        QApplication::processEvents();
        EXPECT_TRUE(QRectF(designer.ScrollBox->viewport()->rect()).contains(PaperInView(designer)))
            << "a fitted page follows the window";
        // A fitted page never needs the vertical bar.
        EXPECT_EQ(designer.ScrollBox->verticalScrollBar()->maximum(), 0);
    }

    TFormDesigner designer(nullptr, BuiltinReportTemplate(), file);
    ShowDesigner(designer);
    QWidget* viewport = designer.ScrollBox->viewport();
    QScrollBar* across = designer.ScrollBox->horizontalScrollBar();
    QScrollBar* down = designer.ScrollBox->verticalScrollBar();
    designer.ChooseZoom(ZoomFitWidth);
    EXPECT_EQ(across->maximum(), 0);
    EXPECT_GT(down->maximum(), 0);
    // The paper fills all but 80 pixels of the viewport width.
    EXPECT_GT(PaperInView(designer).width(), viewport->width() - 80);

    // Zoom includes the screen's logical dpi over 96, so 150% is stored as 1.5 times this factor.
    const double screen = designer.logicalDpiX() / 96.0;
    // Index 3 in the zoom list is 150%, and index 4 is 200%.
    designer.ChooseZoom(3);
    EXPECT_EQ(designer.ComboZoom->currentText(), QStringLiteral("150%"));
    EXPECT_DOUBLE_EQ(designer.Zoom, 1.5 * screen);
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    // With both bars at their ends, the paper's bottom-right corner lies inside the viewport.
    EXPECT_TRUE(QRectF(viewport->rect()).contains(PaperInView(designer).bottomRight())) << "every part can be reached";

    // The wheel scrolls; with Ctrl it zooms by a step and keeps the point under the cursor.
    across->setValue(across->maximum() / 2);
    down->setValue(down->maximum() / 2);
    // The same screen point, once in viewport pixels and once in page view pixels.
    const QPointF cursor(300, 200), onPage = designer.PageView->mapFrom(viewport, cursor);
    const int before = down->value();
    EXPECT_FALSE(Wheel(designer.PageView, onPage, -120)) << "left to the scroll box";
    EXPECT_TRUE(Wheel(viewport, cursor, -120));
    EXPECT_GT(down->value(), before);
    EXPECT_DOUBLE_EQ(designer.Zoom, 1.5 * screen);
    // The template units under the cursor after scrolling, taken before the zoom changes.
    const QPointF scrolled = designer.PageView->mapFrom(viewport, cursor), under = designer.PageView->ToUnits(scrolled);
    // One Ctrl notch back steps down one fixed zoom, from 150% to 100%.
    EXPECT_TRUE(Wheel(designer.PageView, scrolled, -120, Qt::ControlModifier));
    EXPECT_EQ(designer.ComboZoom->currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(designer.Zoom, screen);
    const QPointF after = designer.PageView->ToUnits(designer.PageView->mapFrom(viewport, cursor));
    // Within 3 units after zooming, so the view is scrolled to keep the same point of the page
    // under the cursor.
    EXPECT_LT((after - under).manhattanLength(), 3) << "the units under the cursor moved";
    // Ctrl with plus steps back up one fixed zoom.
    QTest::keyClick(designer.PageView, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(designer.ComboZoom->currentText(), QStringLiteral("150%"));
    // Six Ctrl with minus steps from 150% end at 50%, so further presses change nothing.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(designer.PageView, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(designer.ComboZoom->currentText(), QStringLiteral("50%")) << "the smallest fixed zoom stays";
}

// Every kind is added inside the printable area and the visible part of the page under a name of
// its own; bad names are refused, a good one is trimmed and can be undone, and F2 renames through
// a dialog.
TEST(FormDesigner, EveryKindIsAddedInViewAndRenamedToAFreeName)
{
    QTemporaryDir dir;
    TFormDesigner designer(nullptr, BuiltinReportTemplate(), dir.filePath(QStringLiteral("Report.fr3")));
    ShowDesigner(designer);
    designer.ChooseZoom(4);   // 200%
    QScrollBar* down = designer.ScrollBox->verticalScrollBar();
    down->setValue(down->maximum() / 2);
    // The part of the page view on screen, in its own pixels, with the page scrolled to
    // mid-height.
    const QRect seen = designer.PageView->visibleRegion().boundingRect();
    // Object rectangles are checked against the printable size, with 0, 0 at its top-left corner.
    const QRectF printable(QPointF(), designer.Page().PrintableUnits().size());
    for (TReportKind kind : {TReportKind::Memo, TReportKind::Line, TReportKind::Picture, TReportKind::BarCode,
                             TReportKind::Chart, TReportKind::Cross}) {
        designer.AddObject(kind);
        const TReportObject* added = designer.SelectedObject();
        ASSERT_TRUE(added);
        EXPECT_EQ(added->Kind(), kind);
        // Find returns this very object, so no other object of the kind shares its name.
        EXPECT_EQ(designer.Report.Find(added->Name, kind), added) << "a name of its own";
        EXPECT_TRUE(printable.contains(added->Rect.topLeft()) && printable.contains(added->Rect.bottomRight()))
            << added->Name.toStdString();
        // ToWidget turns template units into page view pixels.
        EXPECT_TRUE(seen.contains(designer.PageView->ToWidget(added->Rect).topLeft().toPoint()))
            << added->Name.toStdString() << " is added where the user looks";
    }
    const QString cross = designer.SelectedObject()->Name;
    {
        ModalAnswers boxes({ModalAnswers::Done(QDialog::Accepted), ModalAnswers::Done(QDialog::Accepted),
                            ModalAnswers::Done(QDialog::Accepted)});
        // A blank name, the name of a memo already in the template and a name with a tab are all
        // refused, so names are unique across kinds.
        for (const QString& bad : {QStringLiteral("  "), QStringLiteral("_MemoSerNum"), QStringLiteral("Cross\tP")})
            EXPECT_FALSE(designer.RenameSelected(bad)) << bad.toStdString();
        EXPECT_EQ(boxes.Titles.size(), 3);
    }
    EXPECT_EQ(designer.SelectedObject()->Name, cross);
    // The blanks around the name are trimmed.
    EXPECT_TRUE(designer.RenameSelected(QStringLiteral(" CrossP ")));
    EXPECT_EQ(designer.SelectedObject()->Name, QStringLiteral("CrossP"));
    designer.Undo();
    EXPECT_EQ(designer.SelectedObject()->Name, cross);

    // F2 asks for the name; a line is named above it on the page.
    ModalAnswers answer({[](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("CrossQ"));
        qobject_cast<QDialog*>(modal)->done(1);
    }});
    // The window is made active again so that the F2 key click reaches it.
    designer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
    QTest::keyClick(designer.PageView, Qt::Key_F2);
    EXPECT_EQ(designer.SelectedObject()->Name, QStringLiteral("CrossQ"));
    // The status line shows the selected name with its kind in brackets.
    EXPECT_TRUE(designer.LabelStatus->text().contains(QStringLiteral("CrossQ (таблица)")))
        << designer.LabelStatus->text().toStdString();
    // With no selection, rename and delete are disabled.
    designer.Select(-1);
    EXPECT_FALSE(designer.ActionRename->isEnabled());
    EXPECT_FALSE(designer.ActionDelete->isEnabled());
}

// Objects the program fills, deleted and made again under their names, are still filled when the
// saved template is used for a report.
TEST(FormDesigner, ProgramFilledObjectsDeletedAndMadeAgainAreFilledByTheReport)
{
    TempDataFolder folder;
    REF_TEST test;
    // 30 is the index the cross table's last filled cell must reach.
    MakeReportRecord(test, 30, folder.Path(QStringLiteral("record.ini")));
    const QString file = folder.Path(QStringLiteral("Report.fr3"));
    {
        TFormDesigner designer(nullptr, BuiltinReportTemplate(), file);
        // The second page is where the built-in template keeps _PictureChartP.
        designer.ShowPage(1);
        designer.Select(IndexOf(designer.Page(), QStringLiteral("_PictureChartP")));
        designer.DeleteSelected();
        ASSERT_FALSE(designer.Report.Find<TReportPicture>(QStringLiteral("_PictureChartP")));
        designer.AddObject(TReportKind::Picture);
        // Taking the program's name back makes the report fill the new picture.
        ASSERT_TRUE(designer.RenameSelected(QStringLiteral("_PictureChartP")));
        designer.AddObject(TReportKind::Cross);
        ASSERT_TRUE(designer.RenameSelected(QStringLiteral("CrossP")));
        ASSERT_TRUE(designer.Save());
    }
    TPreparedReport prepared;
    // Takes the prepared report instead of showing a preview.
    TFormReport::Previewer = [&](TFormReport&, TPreparedReport& report) { prepared = std::move(report); };
    const auto reset = qScopeGuard([] { TFormReport::Previewer = nullptr; });
    TFormReport form(nullptr);
    // BuildReport fills the template from this record.
    form.Test = &test;
    ASSERT_TRUE(form.LoadTemplate(file));
    form.BuildReport();
    ASSERT_GE(prepared.Pages.size(), 2u);
    const TReportPage& page = prepared.Pages[1];
    const int picture = IndexOf(page, QStringLiteral("_PictureChartP")),
              cross = IndexOf(page, QStringLiteral("CrossP"));
    ASSERT_GE(picture, 0);
    ASSERT_GE(cross, 0);
    EXPECT_FALSE(static_cast<const TReportPicture&>(*page.Objects[size_t(picture)]).Picture.isNull());
    // Only the last point's cell is checked, at (30, 0).
    EXPECT_EQ(static_cast<const TReportCross&>(*page.Objects[size_t(cross)]).Cells.count({30, 0}), 1u)
        << "the point table is filled to its last point";
}
