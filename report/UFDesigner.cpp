/*
 * A modal editor for a report template: Report is the template being edited, and Saved is its last
 * saved state, which RunDesigner hands back to the caller. Every editing method follows the same
 * order. It calls Change, which pushes a copy of the whole template onto the undo stack, then
 * alters Page(), then calls Changed, which refreshes the undo and redo actions, the zoom and the
 * status line. All zoom requests (the combo box, the stepping shortcuts, fitting to the window)
 * end in SetZoom, which keeps one point of the paper fixed in the viewport. Closing the window
 * asks whether to save while Modified is set.
 */
#include "report/UFDesigner.h"

#include "report/ReportRender.h"
#include "report/ReportXml.h"
#include "report/ReportZoom.h"
#include "report/UFReportPreview.h"
#include "ui/common/Placement.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Searches every page, not only the current one, so an object's name must be unique in the whole
// template.
bool NameTaken(const TReportTemplate& report, const QString& name)
{
    for (const TReportPage& page : report.Pages)
        for (const auto& o : page.Objects)
            if (o->Name == name)
                return true;
    return false;
}

// Gives the first name stem+n, counting n from 1, that no object in the template has. For example,
// with Memo1 and Memo2 taken, it returns Memo3. The loop ends because the template holds only a
// finite number of names.
QString FreeName(const TReportTemplate& report, const QString& stem)
{
    for (int n = 1;; ++n)
        if (const QString name = stem + QString::number(n); !NameTaken(report, name))
            return name;
}

// The kind's caption for the status line; a kind value outside the switch gets an empty caption.
QString KindCaption(TReportKind kind)
{
    switch (kind) {
    case TReportKind::Memo: return QStringLiteral("надпись");
    case TReportKind::Line: return QStringLiteral("линия");
    case TReportKind::Picture: return QStringLiteral("рисунок");
    case TReportKind::BarCode: return QStringLiteral("штрих-код");
    case TReportKind::Chart: return QStringLiteral("диаграмма");
    case TReportKind::Cross: return QStringLiteral("таблица");
    }
    return QString();
}
}

// Saved starts as the template the caller passed in, so closing without saving gives that template
// back unchanged. The zoom starts at the choice that fits the whole page.
TFormDesigner::TFormDesigner(QWidget* owner, const TReportTemplate& report, const QString& fileName)
    : QDialog(owner), Report(report), Saved(report), FileName(fileName), ZoomChoice(ZoomFitPage)
{
    setObjectName(QStringLiteral("FormDesigner"));
    setWindowTitle(QStringLiteral("Дизайнер шаблона - ") + fileName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Page() indexes Pages by PageIndex, so a template without pages gets one blank page before
    // anything reads it.
    if (Report.Pages.empty())
        Report.Pages.emplace_back();
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    // Adds a toolbar action and sets its shortcut; an empty key sequence leaves the action without
    // one.
    auto action = [&](const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = tools->addAction(text, this, slot);
        a->setShortcut(key);
        return a;
    };
    action(QStringLiteral("Сохранить"), QKeySequence::Save, [this] { Save(); });
    action(QStringLiteral("Просмотр"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Preview(); });
    tools->addSeparator();
    // Undo and redo are kept so that Changed can enable each one only while its history stack has
    // entries.
    ActionUndo = action(QStringLiteral("Отменить"), QKeySequence::Undo, [this] { Undo(); });
    ActionRedo = action(QStringLiteral("Повторить"), QKeySequence::Redo, [this] { Redo(); });
    tools->addSeparator();
    auto* add = new QToolButton(tools);
    add->setObjectName(QStringLiteral("ButtonAdd"));
    add->setText(QStringLiteral("Добавить"));
    add->setPopupMode(QToolButton::InstantPopup);
    auto* kinds = new QMenu(add);
    kinds->setObjectName(QStringLiteral("MenuAdd"));
    kinds->addAction(QStringLiteral("Надпись"), this, [this] { AddObject(TReportKind::Memo); });
    kinds->addAction(QStringLiteral("Линия"), this, [this] { AddObject(TReportKind::Line); });
    kinds->addAction(QStringLiteral("Рисунок"), this, [this] { AddObject(TReportKind::Picture); });
    kinds->addAction(QStringLiteral("Рисунок из файла..."), this, [this] { AddPictureClick(); });
    kinds->addAction(QStringLiteral("Штрих-код"), this, [this] { AddObject(TReportKind::BarCode); });
    kinds->addAction(QStringLiteral("Диаграмма"), this, [this] { AddObject(TReportKind::Chart); });
    kinds->addAction(QStringLiteral("Таблица"), this, [this] { AddObject(TReportKind::Cross); });
    add->setMenu(kinds);
    tools->addWidget(add);
    // These four are kept so that ShowSelection can enable them by what is selected.
    ActionRename = action(QStringLiteral("Имя..."), QKeySequence(Qt::Key_F2), [this] { RenameClick(); });
    ActionText = action(QStringLiteral("Текст..."), {}, [this] { EditMemoText(); });
    ActionLook = action(QStringLiteral("Шрифт и рамка..."), {}, [this] { EditMemoLook(); });
    ActionDelete = action(QStringLiteral("Удалить"), {}, [this] { DeleteSelected(); });
    action(QStringLiteral("Страница..."), {}, [this] { EditPaper(); });
    layout->addWidget(tools);
    PageView = new TDesignPage(*this);
    PageView->setObjectName(QStringLiteral("PageView"));
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidget(PageView);
    ScrollBox->setWidgetResizable(true);
    // Resizes of the scroll box reach eventFilter, which refits the fitting zoom choices.
    ScrollBox->installEventFilter(this);
    layout->addWidget(ScrollBox, 1);
    // The status line with the zoom at its right, in view however narrow the window.
    auto* bottom = new QHBoxLayout;
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    bottom->addWidget(LabelStatus, 1);
    ComboZoom = new QComboBox(this);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    ComboZoom->setToolTip(QStringLiteral("Масштаб"));
    // With click focus only, Tab never stops on the combo box, so Tab stays free for stepping
    // through the objects.
    ComboZoom->setFocusPolicy(Qt::ClickFocus);
    AddReportZooms(ComboZoom);
    ComboZoom->setCurrentIndex(ZoomChoice);
    bottom->addWidget(ComboZoom);
    layout->addLayout(bottom);
    // The activated signal fires only on a user's choice, not when the code sets the index. Focus
    // then goes back to the page so that the arrow keys move objects again.
    connect(ComboZoom, &QComboBox::activated, this, [this](int index) {
        ChooseZoom(index);
        PageView->setFocus();
    });
    auto* zoomIn = new QAction(this);
    // Ctrl+= is a second shortcut for zooming in, besides the platform's standard zoom-in keys.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn, &QAction::triggered, this, [this] { ZoomStep(1); });
    auto* zoomOut = new QAction(this);
    zoomOut->setShortcuts({QKeySequence::ZoomOut});
    connect(zoomOut, &QAction::triggered, this, [this] { ZoomStep(-1); });
    // The actions are added to the dialog so that their shortcuts work anywhere in its window.
    addActions({zoomIn, zoomOut});
    PageView->setFocus();
    resize(1000, 700);
    KeepPlacement(this);
    // Runs before the window is shown, so a fitting zoom uses the scroll box's initial size; the
    // first resize event fits it again.
    Changed();
}

// Null when nothing is selected or when the index no longer fits the page, for example after an
// undo has restored a page with fewer objects.
TReportObject* TFormDesigner::SelectedObject()
{
    auto& objects = Page().Objects;
    return Selected >= 0 && Selected < int(objects.size()) ? objects[size_t(Selected)].get() : nullptr;
}

void TFormDesigner::Select(int index)
{
    Selected = index;
    ShowSelection();
}

void TFormDesigner::SelectNext(int step)
{
    const int count = int(Page().Objects.size());
    if (count == 0)
        return;
    // Adding count keeps the left side of % non-negative when stepping back. With 3 objects: from
    // 2, step +1 gives (2+1+3)%3 = 0; from 0, step −1 gives 2. With no selection, Tab picks the
    // first object and Shift+Tab picks the last.
    Select(Selected < 0 ? (step > 0 ? 0 : count - 1) : (Selected + step + count) % count);
    Reveal();
}

void TFormDesigner::Reveal()
{
    const TReportObject* o = SelectedObject();
    if (!o)
        return;
    const QRectF at = PageView->ToWidget(o->Rect);
    const QSize view = ScrollBox->viewport()->size();
    // Scrolls so the object's centre shows with half its size plus Gap around it. Each margin is
    // capped at half the viewport, so an object larger than the view is still centred.
    ScrollBox->ensureVisible(qRound(at.center().x()), qRound(at.center().y()),
                             std::min(qRound(at.width() / 2) + TDesignPage::Gap, view.width() / 2),
                             std::min(qRound(at.height() / 2) + TDesignPage::Gap, view.height() / 2));
}

void TFormDesigner::ShowSelection()
{
    const TReportObject* o = SelectedObject();
    // Text and look apply only to memos; renaming and deleting apply to any object.
    const bool memo = o && o->Kind() == TReportKind::Memo;
    ActionText->setEnabled(memo);
    ActionLook->setEnabled(memo);
    ActionRename->setEnabled(o);
    ActionDelete->setEnabled(o);
    // Page numbers in the status line start at 1, while PageIndex starts at 0.
    QString status = QStringLiteral("Страница %1 из %2").arg(PageIndex + 1).arg(Report.Pages.size());
    if (o) {
        const QLocale locale = QLocale::system();
        // Converts report units to millimetres with one decimal, using the system locale's decimal
        // sign.
        auto mm = [&](double units) { return locale.toString(units / UnitsPerMm, 'f', 1); };
        status += QStringLiteral("    %1 (%2): слева %3, сверху %4, ширина %5, высота %6 мм")
                      .arg(o->Name, KindCaption(o->Kind()), mm(o->Rect.left()), mm(o->Rect.top()), mm(o->Rect.width()),
                           mm(o->Rect.height()));
    }
    LabelStatus->setText(status);
    PageView->update();
}

// Out-of-range indices are ignored. The selection is cleared because its index belongs to the page
// being left.
void TFormDesigner::ShowPage(int index)
{
    if (index < 0 || index >= int(Report.Pages.size()))
        return;
    PageIndex = index;
    Selected = -1;
    Changed();
}

// Entries below ZoomFitWidth are fixed zooms taken from ReportZooms for 96 dpi and scaled by the
// screen's dpi; at 144 dpi an entry's factor is multiplied by 1.5. The two remaining entries fit
// the page to the window. Any index past ZoomFitPage is ignored.
void TFormDesigner::ChooseZoom(int index)
{
    if (index < 0 || index > ZoomFitPage)
        return;
    ZoomChoice = index;
    ComboZoom->setCurrentIndex(index);
    if (index < ZoomFitWidth)
        SetZoom(ReportZooms[index] * logicalDpiX() / 96);
    else
        FitZoom();
}

void TFormDesigner::ZoomStep(int direction, std::optional<QPointF> anchor)
{
    // Brings the present zoom back to the 96 dpi scale of ReportZooms so it can be compared with
    // the entries.
    const double now = Zoom * 96 / logicalDpiX();
    int next = -1;
    // Zooming in picks the first entry above the present zoom; zooming out picks the last entry
    // below it. The 0.1% tolerance stops an entry equal to the present zoom, give or take
    // rounding, from being chosen again.
    for (int i = 0; i < ZoomFitWidth; ++i)
        if (direction > 0 ? ReportZooms[i] > now * 1.001 && next < 0 : ReportZooms[i] < now * 0.999)
            next = i;
    // With no entry beyond the present zoom in that direction, the zoom stays as it is.
    if (next < 0)
        return;
    ZoomChoice = next;
    ComboZoom->setCurrentIndex(next);
    SetZoom(ReportZooms[next] * logicalDpiX() / 96, anchor);
}

void TFormDesigner::FitZoom()
{
    const double screen = logicalDpiX() / 96.0;
    const int margin = 2 * TDesignPage::Gap + 1;
    // maximumViewportSize is the viewport's size with no scroll bars, so the fit does not depend
    // on which bars happen to be showing. One Gap on each side plus a pixel is left free around
    // the paper.
    QSizeF room = ScrollBox->maximumViewportSize() - QSize(margin, margin);
    if (ZoomChoice == ZoomFitWidth)   // the vertical scroll bar that a taller page brings takes its part
        room.rwidth() -= ScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBox);
    // Fitting the page uses both width and height; fitting the width uses only the width.
    SetZoom(FitReportZoom(Page().SizeUnits() * screen, room, ZoomChoice == ZoomFitPage) * screen);
}

void TFormDesigner::SetZoom(double zoom, std::optional<QPointF> anchor)
{
    QWidget* view = ScrollBox->viewport();
    const QPointF at = anchor.value_or(QRectF(view->rect()).center());
    // The paper point under the anchor is computed with the old Zoom before Zoom changes, so it
    // can be put back under the anchor afterwards.
    const QPointF onPaper = (PageView->mapFrom(view, at) - PageView->PaperRect().topLeft()) / Zoom;
    // The zoom is kept between 0.05 and 20 pixels per unit, whatever the fit or the step asked
    // for.
    zoom = std::clamp(zoom, 0.05, 20.0);
    const bool changed = zoom != Zoom;
    Zoom = zoom;
    PageView->updateGeometry();
    // The scroll bars take the new size at once, so that the anchor can be put back under the cursor.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(ScrollBox, &layout);
    // When the zoom is unchanged, as in Changed's SetZoom(Zoom), the page is only laid out again
    // and the scroll position stays. Otherwise the scroll is set so the saved paper point lands
    // back at the anchor: for example, point 50 units at zoom 2 with the anchor at x 100 scrolls
    // to paperLeft + 100 − 100.
    if (changed) {
        const QPointF scroll = PageView->PaperRect().topLeft() + onPaper * Zoom - at;
        ScrollBox->horizontalScrollBar()->setValue(qRound(scroll.x()));
        ScrollBox->verticalScrollBar()->setValue(qRound(scroll.y()));
    }
    PageView->update();
}

bool TFormDesigner::eventFilter(QObject* watched, QEvent* e)
{
    // Only a fitting choice reacts to the scroll box's size; a fixed zoom keeps its scale. The
    // event is always passed on.
    if (watched == ScrollBox && e->type() == QEvent::Resize && ZoomChoice >= ZoomFitWidth)
        FitZoom();
    return QDialog::eventFilter(watched, e);
}

// Must be called before the template is altered, because it saves the current state as the undo
// step. A new edit makes the redo history unreachable, so redo is cleared.
void TFormDesigner::Change()
{
    FUndo.push_back(Report);
    FRedo.clear();
    Modified = true;
}

void TFormDesigner::Changed()
{
    ActionUndo->setEnabled(!FUndo.empty());
    ActionRedo->setEnabled(!FRedo.empty());
    // A fixed zoom is applied again through SetZoom, which lays out the page anew for a paper size
    // that may have changed.
    if (ZoomChoice >= ZoomFitWidth)
        FitZoom();   // the page may have another size
    else
        SetZoom(Zoom);
    ShowSelection();
}

// Returns the top left of the visible part of the paper, inset by Gap, in report units. When
// nothing is visible, for example before the window is shown, it uses the paper's origin. The
// point is clamped so the object stays in the printable area; an object larger than that area goes
// to 0. The result is snapped to whole millimetres.
QPointF TFormDesigner::PlaceInView(const QSizeF& size)
{
    QPointF at;
    const QRect seen = PageView->visibleRegion().boundingRect();
    if (!seen.isEmpty())
        at = PageView->ToUnits(seen.topLeft() + QPoint(TDesignPage::Gap, TDesignPage::Gap));
    const QSizeF room = Page().PrintableUnits().size();
    return QPointF(SnapMm(std::clamp(at.x(), 0.0, std::max(0.0, room.width() - size.width()))),
                   SnapMm(std::clamp(at.y(), 0.0, std::max(0.0, room.height() - size.height()))));
}

void TFormDesigner::Added(TReportObject* object)
{
    object->Rect.moveTopLeft(PlaceInView(object->Rect.size()));
    // The new object is taken to be the last one in the page's list, and it becomes the selection.
    Selected = int(Page().Objects.size()) - 1;
    Changed();
    Reveal();
}

// Change runs before Add so the undo step holds the page without the new object.
void TFormDesigner::AddObject(TReportKind kind)
{
    Change();
    TReportPage& page = Page();
    // Whole millimetres, within the printable area.
    const QSizeF room = page.PrintableUnits().size();
    auto size = [&](double widthMm, double heightMm) {
        // Default sizes are in whole millimetres, cut down to the printable area: a 150 mm chart
        // on a page with 100 mm of printable width gets 100 mm. Lines get zero height.
        return QRectF(QPointF(), (QSizeF(widthMm, heightMm) * UnitsPerMm).boundedTo(room));
    };
    switch (kind) {
    case TReportKind::Memo: Added(page.Add<TReportMemo>(FreeName(Report, QStringLiteral("Memo")), size(50, 8))); break;
    case TReportKind::Line: Added(page.Add<TReportLine>(FreeName(Report, QStringLiteral("Line")), size(50, 0))); break;
    case TReportKind::Picture:   // empty: for one that the program fills
        Added(page.Add<TReportPicture>(FreeName(Report, QStringLiteral("Picture")), size(40, 40)));
        break;
    case TReportKind::BarCode: {
        auto* bar = page.Add<TReportBarCode>(FreeName(Report, QStringLiteral("BarCode")), size(50, 16));
        // Sample text, so a fresh bar code has something to draw.
        bar->Text = QStringLiteral("123456789");
        Added(bar);
        break;
    }
    case TReportKind::Chart:
        Added(page.Add<TReportChart>(FreeName(Report, QStringLiteral("Chart")), size(150, 60)));
        break;
    case TReportKind::Cross:
        Added(page.Add<TReportCross>(FreeName(Report, QStringLiteral("Cross")), size(150, 40)));
        break;
    }
}

void TFormDesigner::DeleteSelected()
{
    if (!SelectedObject())
        return;
    Change();
    // Erasing shifts the indices of the later objects, so the selection is cleared rather than
    // left pointing at a neighbour.
    Page().Objects.erase(Page().Objects.begin() + Selected);
    Selected = -1;
    Changed();
}

bool TFormDesigner::RenameSelected(const QString& name)
{
    TReportObject* o = SelectedObject();
    if (!o)
        return false;
    // The name is trimmed before checking. Comparing with the object's own name lets an unchanged
    // name pass the uniqueness test.
    const QString wanted = name.trimmed();
    QString error;
    if (wanted.isEmpty())
        error = QStringLiteral("Имя объекта не может быть пустым.");
    else if (std::any_of(wanted.begin(), wanted.end(), [](QChar c) { return !c.isPrint(); }))
        error = QStringLiteral("Имя объекта не может содержать управляющие символы.");
    else if (wanted != o->Name && NameTaken(Report, wanted))
        error = QStringLiteral("Имя \"%1\" уже есть у другого объекта шаблона.").arg(wanted);
    if (!error.isEmpty()) {
        ShowMessageError(this, error, windowTitle());
        return false;
    }
    // An unchanged name returns true without adding an undo step.
    if (wanted != o->Name) {
        Change();
        SelectedObject()->Name = wanted;
        Changed();
    }
    return true;
}

void TFormDesigner::RenameClick()
{
    const TReportObject* o = SelectedObject();
    if (!o)
        return;
    QString name = o->Name;
    // The input box starts with the current name; the rename runs only when InputText returns
    // true.
    if (InputText(this, QStringLiteral("Имя объекта"), QStringLiteral("Новое имя объекта \"%1\":").arg(o->Name), name))
        RenameSelected(name);
}

void TFormDesigner::MoveSelected(double dxMm, double dyMm)
{
    TReportObject* o = SelectedObject();
    if (!o)
        return;
    Change();
    o = SelectedObject();
    // The deltas are in millimetres, and the new corner is snapped to the millimetre grid. For
    // example, a left edge at 10.4 mm moved by 1 mm lands at 11 mm.
    o->Rect.moveTopLeft(QPointF(SnapMm(o->Rect.left() + dxMm * UnitsPerMm), SnapMm(o->Rect.top() + dyMm * UnitsPerMm)));
    Changed();
}

void TFormDesigner::ResizeSelected(double dwMm, double dhMm)
{
    TReportObject* o = SelectedObject();
    if (!o)
        return;
    Change();
    o = SelectedObject();
    // The width is at least 1 mm and the height at least 0, so a line keeps its zero height.
    o->Rect.setSize(QSizeF(std::max(UnitsPerMm, SnapMm(o->Rect.width() + dwMm * UnitsPerMm)),
                           std::max(0.0, SnapMm(o->Rect.height() + dhMm * UnitsPerMm))));
    Changed();
}

void TFormDesigner::SetMemoText(const QString& text)
{
    auto* memo = dynamic_cast<TReportMemo*>(SelectedObject());
    // Setting the same text returns without adding an undo step.
    if (!memo || memo->Text == text)
        return;
    Change();
    // The pointer is fetched again after Change; the dynamic_cast above has already checked that
    // the object is a memo.
    static_cast<TReportMemo*>(SelectedObject())->Text = text;
    Changed();
}

void TFormDesigner::EditMemoText()
{
    auto* memo = dynamic_cast<TReportMemo*>(SelectedObject());
    if (!memo)
        return;
    // The dialog edits a copy of the text; the memo changes only on OK, through SetMemoText, as
    // one undo step.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MemoTextDialog"));
    dialog.setWindowTitle(QStringLiteral("Текст: ") + memo->Name);
    auto* layout = new QHBoxLayout(&dialog);
    auto* left = new QVBoxLayout;
    auto* edit = new QPlainTextEdit(memo->Text, &dialog);
    edit->setObjectName(QStringLiteral("MemoText"));
    left->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    left->addWidget(buttons);
    layout->addLayout(left, 2);
    // The variables by category; a double click puts "[name]" at the cursor.
    auto* variables = new QTreeWidget(&dialog);
    variables->setObjectName(QStringLiteral("Variables"));
    variables->setHeaderLabel(QStringLiteral("Переменные"));
    // One tree node per distinct Category value, created on the category's first variable; the
    // shown caption is the trimmed category.
    QMap<QString, QTreeWidgetItem*> categories;
    for (const TReportVariable& v : Report.Variables) {
        QTreeWidgetItem*& category = categories[v.Category];
        if (!category)
            category = new QTreeWidgetItem(variables, {v.Category.trimmed()});
        new QTreeWidgetItem(category, {v.Name});
    }
    variables->expandAll();
    layout->addWidget(variables, 1);
    connect(variables, &QTreeWidget::itemDoubleClicked, &dialog, [edit](QTreeWidgetItem* item) {
        // Only variables (nodes with a parent) are inserted; double-clicking a category node does
        // nothing.
        if (item->parent())
            edit->insertPlainText(u'[' + item->text(0) + u']');
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(560, 300);
    if (dialog.exec() == QDialog::Accepted)
        SetMemoText(edit->toPlainText());
}

void TFormDesigner::SetMemoLook(const TReportFont& font, Qt::Alignment align, bool frame)
{
    if (!dynamic_cast<TReportMemo*>(SelectedObject()))
        return;
    Change();
    auto* memo = static_cast<TReportMemo*>(SelectedObject());
    memo->Font = font;
    memo->Align = align;
    memo->Frame = frame;
    Changed();
}

void TFormDesigner::EditMemoLook()
{
    auto* memo = dynamic_cast<TReportMemo*>(SelectedObject());
    if (!memo)
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MemoLookDialog"));
    dialog.setWindowTitle(QStringLiteral("Шрифт и рамка: ") + memo->Name);
    auto* form = new QFormLayout(&dialog);
    auto* family = new QFontComboBox(&dialog);
    family->setCurrentFont(QFont(memo->Font.Family));
    auto* size = new QDoubleSpinBox(&dialog);
    size->setRange(1, 500);
    size->setValue(memo->Font.Size);
    auto* bold = new QCheckBox(QStringLiteral("Полужирный"), &dialog);
    bold->setChecked(memo->Font.Bold);
    auto* italic = new QCheckBox(QStringLiteral("Курсив"), &dialog);
    italic->setChecked(memo->Font.Italic);
    // A local colour, updated by the colour button; when the colour dialog is cancelled it returns
    // an invalid colour, which is ignored.
    QColor color = memo->Font.Color;
    auto* colorButton = new QPushButton(QStringLiteral("Цвет..."), &dialog);
    connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(color, &dialog);
        if (chosen.isValid())
            color = chosen;
    });
    auto* align = new QComboBox(&dialog);
    // The order of this array matches the combo box entries, so the current index picks the
    // alignment.
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    align->addItems({QStringLiteral("По левому краю"), QStringLiteral("По центру"), QStringLiteral("По правому краю")});
    // AlignHCenter is tested first; any other horizontal value than centre or right shows as left.
    align->setCurrentIndex(memo->Align & Qt::AlignHCenter ? 1 : memo->Align & Qt::AlignRight ? 2 : 0);
    auto* frame = new QCheckBox(QStringLiteral("Рамка"), &dialog);
    frame->setChecked(memo->Frame);
    form->addRow(QStringLiteral("Шрифт"), family);
    form->addRow(QStringLiteral("Размер, пт"), size);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(colorButton);
    form->addRow(QStringLiteral("Выравнивание"), align);
    form->addRow(frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TReportFont font{family->currentFont().family(), size->value(), bold->isChecked(), italic->isChecked(), color};
    // Only the horizontal alignment comes from the dialog; the memo's vertical alignment bits are
    // kept.
    SetMemoLook(font, aligns[align->currentIndex()] | (memo->Align & Qt::AlignVertical_Mask), frame->isChecked());
}

// The paper size is stored as upright width and height, with the orientation as a separate flag.
// The whole change is one undo step.
void TFormDesigner::SetPaper(const QSizeF& paperMm, bool landscape, const QMarginsF& marginsMm)
{
    Change();
    TReportPage& page = Page();
    page.PaperMm = paperMm;
    page.Landscape = landscape;
    page.LeftMargin = marginsMm.left();
    page.TopMargin = marginsMm.top();
    page.RightMargin = marginsMm.right();
    page.BottomMargin = marginsMm.bottom();
    Changed();
}

void TFormDesigner::EditPaper()
{
    const TReportPage& page = Page();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PaperDialog"));
    dialog.setWindowTitle(QStringLiteral("Страница"));
    auto* form = new QFormLayout(&dialog);
    auto spin = [&](const QString& caption, double value) {
        auto* box = new QDoubleSpinBox(&dialog);
        // Each field takes 0 to 5000 mm with one decimal.
        box->setRange(0, 5000);
        box->setDecimals(1);
        box->setValue(value);
        form->addRow(caption, box);
        return box;
    };
    QDoubleSpinBox* width = spin(QStringLiteral("Ширина, мм"), page.PaperMm.width());
    QDoubleSpinBox* height = spin(QStringLiteral("Высота, мм"), page.PaperMm.height());
    auto* landscape = new QCheckBox(QStringLiteral("Альбомная"), &dialog);
    landscape->setChecked(page.Landscape);
    form->addRow(landscape);
    QDoubleSpinBox* left = spin(QStringLiteral("Поле слева, мм"), page.LeftMargin);
    QDoubleSpinBox* top = spin(QStringLiteral("Поле сверху, мм"), page.TopMargin);
    QDoubleSpinBox* right = spin(QStringLiteral("Поле справа, мм"), page.RightMargin);
    QDoubleSpinBox* bottom = spin(QStringLiteral("Поле снизу, мм"), page.BottomMargin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Margins that leave no printable area are not taken.
    if (left->value() + right->value() >= width->value() || top->value() + bottom->value() >= height->value()) {
        ShowMessageError(this, QStringLiteral("Поля не оставляют места на странице."), windowTitle());
        return;
    }
    SetPaper(QSizeF(width->value(), height->value()), landscape->isChecked(),
             QMarginsF(left->value(), top->value(), right->value(), bottom->value()));
}

bool TFormDesigner::AddPicture(const QString& fileName)
{
    // The picture is loaded before Change, so a file that cannot be read leaves no undo step.
    const QImage picture(fileName);
    if (picture.isNull()) {
        ShowMessageError(this, QStringLiteral("Файл \"%1\" не является рисунком PNG или JPEG.").arg(fileName),
                         windowTitle());
        return false;
    }
    Change();
    QSizeF size = picture.size();
    // The pixel size is scaled, keeping its aspect ratio, to the largest size that fits 40×40 mm
    // within the printable area. An 800×400 image becomes 40×20 mm, and small images are enlarged
    // the same way.
    size.scale((QSizeF(40, 40) * UnitsPerMm).boundedTo(Page().PrintableUnits().size()), Qt::KeepAspectRatio);
    auto* added = Page().Add<TReportPicture>(FreeName(Report, QStringLiteral("Picture")), QRectF(QPointF(), size));
    added->Picture = picture;
    Added(added);
    return true;
}

void TFormDesigner::AddPictureClick()
{
    const QString file = ChooseFile(this, "OpenPictureDialog", QStringLiteral("Рисунок"), QFileDialog::AcceptOpen,
                                    QStringLiteral("Рисунки (*.png *.jpg *.jpeg)"), QStringLiteral("png"));
    if (!file.isEmpty())
        AddPicture(file);
}

void TFormDesigner::Undo() { StepHistory(FUndo, FRedo); }

void TFormDesigner::Redo() { StepHistory(FRedo, FUndo); }

// The current template goes to the other stack, so undo and redo can alternate.
void TFormDesigner::StepHistory(std::vector<TReportTemplate>& from, std::vector<TReportTemplate>& to)
{
    if (from.empty())
        return;
    to.push_back(std::move(Report));
    Report = std::move(from.back());
    from.pop_back();
    // The restored template may have fewer pages, so PageIndex is clamped to its last page.
    PageIndex = std::min(PageIndex, int(Report.Pages.size()) - 1);
    // Set even when the step lands back on the saved state, so closing still asks about saving.
    Modified = true;
    Changed();
}

bool TFormDesigner::Save()
{
    QString error;
    // Saved and Modified change only when the write succeeds.
    if (!SaveReportTemplate(FileName, Report, &error)) {
        ShowMessageError(this, error, windowTitle());
        return false;
    }
    Saved = Report;
    Modified = false;
    return true;
}

void TFormDesigner::Preview()
{
    // Without a test every variable is empty.
    TReportPreview preview(this, PrepareReport(Report, {[](const QString&) { return QString(); }, {}}), windowTitle());
    preview.exec();
}

// accept, reject and closing the window all pass through done, so every way out asks about unsaved
// changes.
void TFormDesigner::done(int result)
{
    if (Modified) {
        QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("Сохранить изменения шаблона?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("SaveQuestion"));
        box.setTextFormat(Qt::PlainText);
        const int answer = box.exec();
        // Cancel, or a Yes whose save fails, keeps the designer open; No closes it and discards
        // the edits.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !Save()))
            return;
        Modified = false;
    }
    QDialog::done(result);
}

void RunDesigner(QWidget* owner, TReportTemplate& report, const QString& fileName)
{
    TFormDesigner designer(owner, report, fileName);
    designer.exec();
    // The caller's template becomes the last saved state, which is the original one when nothing
    // was saved.
    report = designer.Saved;
}
