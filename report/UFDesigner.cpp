#include "UFDesigner.h"

#include "FileDialog.h"
#include "ReportRender.h"
#include "ReportXml.h"
#include "UFMessage.h"
#include "UFReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

double SnapMm(double units) { return std::round(units / UnitsPerMm) * UnitsPerMm; }

QString FreeName(const TReportTemplate& report, const QString& stem)
{
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        bool used = false;
        for (const TReportPage& page : report.Pages)
            for (const auto& o : page.Objects)
                used = used || o->Name == name;
        if (!used)
            return name;
    }
}

}

TDesignPage::TDesignPage(TFormDesigner& designer) : QWidget(&designer), FDesigner(designer)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize TDesignPage::sizeHint() const
{
    return (FDesigner.Page().SizeUnits() * FDesigner.Zoom).toSize() + QSize(40, 40);
}

QPointF TDesignPage::ToUnits(const QPointF& widget) const
{
    return (widget - QPointF(20, 20)) / FDesigner.Zoom - FDesigner.Page().PrintableUnits().topLeft();
}

void TDesignPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const TReportPage& page = FDesigner.Page();
    const QRectF paper(QPointF(20, 20), page.SizeUnits() * FDesigner.Zoom);
    DrawReportPage(p, page, paper);
    p.translate(paper.topLeft());
    p.scale(FDesigner.Zoom, FDesigner.Zoom);
    p.translate(page.PrintableUnits().topLeft());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
    p.drawRect(QRectF(QPointF(), page.PrintableUnits().size()));
    for (const auto& o : page.Objects)
        p.drawRect(o->Rect);
    if (const TReportObject* o = FDesigner.SelectedObject()) {
        p.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p.drawRect(o->Rect);
    }
}

void TDesignPage::mousePressEvent(QMouseEvent* e)
{
    const QPointF at = ToUnits(e->position());
    const auto& objects = FDesigner.Page().Objects;
    int hit = -1;
    for (int i = int(objects.size()) - 1; i >= 0 && hit < 0; --i)   // the topmost first
        if (objects[size_t(i)]->Rect.adjusted(-2, -2, 2, 2).contains(at))
            hit = i;
    FDesigner.Select(hit);
    FDragFrom = at;
    FDragging = false;
}

void TDesignPage::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || !FDesigner.SelectedObject())
        return;
    const QPointF delta = ToUnits(e->position()) - FDragFrom;
    const double dx = std::round(delta.x() / UnitsPerMm), dy = std::round(delta.y() / UnitsPerMm);
    if (dx == 0 && dy == 0)
        return;
    if (!FDragging)
        FDesigner.Change();   // one undo step for the whole drag
    FDragging = true;
    TReportObject* o = FDesigner.SelectedObject();
    if (e->modifiers() & Qt::ShiftModifier)
        o->Rect.setSize(QSizeF(std::max(UnitsPerMm, SnapMm(o->Rect.width() + dx * UnitsPerMm)),
                               std::max(0.0, SnapMm(o->Rect.height() + dy * UnitsPerMm))));
    else
        o->Rect.moveTopLeft(QPointF(SnapMm(o->Rect.left() + dx * UnitsPerMm), SnapMm(o->Rect.top() + dy * UnitsPerMm)));
    FDragFrom += QPointF(dx, dy) * UnitsPerMm;
    update();
}

void TDesignPage::mouseReleaseEvent(QMouseEvent*) { FDragging = false; }

void TDesignPage::mouseDoubleClickEvent(QMouseEvent*) { FDesigner.EditMemoText(); }

void TDesignPage::keyPressEvent(QKeyEvent* e)
{
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    auto step = [&](double dx, double dy) { resize ? FDesigner.ResizeSelected(dx, dy) : FDesigner.MoveSelected(dx, dy); };
    switch (e->key()) {
    case Qt::Key_Left: step(-1, 0); break;
    case Qt::Key_Right: step(1, 0); break;
    case Qt::Key_Up: step(0, -1); break;
    case Qt::Key_Down: step(0, 1); break;
    case Qt::Key_Delete: FDesigner.DeleteSelected(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: FDesigner.EditMemoText(); break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: FDesigner.ShowPage(FDesigner.PageIndex + (e->key() == Qt::Key_PageDown ? 1 : -1)); break;
    case Qt::Key_Tab: {
        const int count = int(FDesigner.Page().Objects.size());
        if (count)
            FDesigner.Select((FDesigner.Selected + 1) % count);
        break;
    }
    default: QWidget::keyPressEvent(e);
    }
}

TFormDesigner::TFormDesigner(QWidget* owner, const TReportTemplate& report, const QString& fileName)
    : QDialog(owner), Report(report), Saved(report), FileName(fileName)
{
    setObjectName(QStringLiteral("FormDesigner"));
    setWindowTitle(QStringLiteral("Дизайнер шаблона - ") + fileName);
    if (Report.Pages.empty())
        Report.Pages.emplace_back();
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QToolBar(this);
    auto action = [&](const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = tools->addAction(text, this, slot);
        a->setShortcut(key);
        return a;
    };
    action(QStringLiteral("Сохранить"), QKeySequence::Save, [this] { Save(); });
    action(QStringLiteral("Просмотр"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Preview(); });
    tools->addSeparator();
    ActionUndo = action(QStringLiteral("Отменить"), QKeySequence::Undo, [this] { Undo(); });
    ActionRedo = action(QStringLiteral("Повторить"), QKeySequence::Redo, [this] { Redo(); });
    tools->addSeparator();
    action(QStringLiteral("Надпись"), {}, [this] { AddObject(TReportKind::Memo); });
    action(QStringLiteral("Линия"), {}, [this] { AddObject(TReportKind::Line); });
    action(QStringLiteral("Штрих-код"), {}, [this] { AddObject(TReportKind::BarCode); });
    action(QStringLiteral("Рисунок..."), {}, [this] { AddPictureClick(); });
    action(QStringLiteral("Текст..."), {}, [this] { EditMemoText(); });
    action(QStringLiteral("Шрифт и рамка..."), {}, [this] { EditMemoLook(); });
    action(QStringLiteral("Страница..."), {}, [this] { EditPaper(); });
    action(QStringLiteral("Удалить"), {}, [this] { DeleteSelected(); });
    layout->addWidget(tools);
    PageView = new TDesignPage(*this);
    PageView->setObjectName(QStringLiteral("PageView"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(PageView);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    PageView->setFocus();
    resize(1000, 700);
    Changed();
}

TReportObject* TFormDesigner::SelectedObject()
{
    auto& objects = Page().Objects;
    return Selected >= 0 && Selected < int(objects.size()) ? objects[size_t(Selected)].get() : nullptr;
}

void TFormDesigner::Select(int index)
{
    Selected = index;
    PageView->update();
}

void TFormDesigner::ShowPage(int index)
{
    if (index < 0 || index >= int(Report.Pages.size()))
        return;
    PageIndex = index;
    Selected = -1;
    Changed();
}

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
    PageView->updateGeometry();
    PageView->update();
}

void TFormDesigner::AddObject(TReportKind kind)
{
    Change();
    const QRectF at(0, 0, SnapMm(50 * UnitsPerMm), SnapMm(8 * UnitsPerMm));
    TReportPage& page = Page();
    switch (kind) {
    case TReportKind::Line: page.Add<TReportLine>(FreeName(Report, QStringLiteral("Line")), QRectF(0, 0, at.width(), 0)); break;
    case TReportKind::BarCode:
        page.Add<TReportBarCode>(FreeName(Report, QStringLiteral("BarCode")), at.adjusted(0, 0, 0, at.height()))->Text =
            QStringLiteral("123456789");
        break;
    default: page.Add<TReportMemo>(FreeName(Report, QStringLiteral("Memo")), at); break;
    }
    Selected = int(page.Objects.size()) - 1;
    Changed();
}

void TFormDesigner::DeleteSelected()
{
    if (!SelectedObject())
        return;
    Change();
    Page().Objects.erase(Page().Objects.begin() + Selected);
    Selected = -1;
    Changed();
}

void TFormDesigner::MoveSelected(double dxMm, double dyMm)
{
    TReportObject* o = SelectedObject();
    if (!o)
        return;
    Change();
    o = SelectedObject();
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
    o->Rect.setSize(QSizeF(std::max(UnitsPerMm, SnapMm(o->Rect.width() + dwMm * UnitsPerMm)),
                           std::max(0.0, SnapMm(o->Rect.height() + dhMm * UnitsPerMm))));
    Changed();
}

void TFormDesigner::SetMemoText(const QString& text)
{
    auto* memo = dynamic_cast<TReportMemo*>(SelectedObject());
    if (!memo || memo->Text == text)
        return;
    Change();
    static_cast<TReportMemo*>(SelectedObject())->Text = text;
    Changed();
}

void TFormDesigner::EditMemoText()
{
    auto* memo = dynamic_cast<TReportMemo*>(SelectedObject());
    if (!memo)
        return;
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
    QColor color = memo->Font.Color;
    auto* colorButton = new QPushButton(QStringLiteral("Цвет..."), &dialog);
    connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(color, &dialog);
        if (chosen.isValid())
            color = chosen;
    });
    auto* align = new QComboBox(&dialog);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    align->addItems({QStringLiteral("По левому краю"), QStringLiteral("По центру"), QStringLiteral("По правому краю")});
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
    SetMemoLook(font, aligns[align->currentIndex()] | (memo->Align & Qt::AlignVertical_Mask), frame->isChecked());
}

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
    const QImage picture(fileName);
    if (picture.isNull()) {
        ShowMessageError(this, QStringLiteral("Файл \"%1\" не является рисунком PNG или JPEG.").arg(fileName), windowTitle());
        return false;
    }
    Change();
    QSizeF size = picture.size();
    size.scale(QSizeF(40, 40) * UnitsPerMm, Qt::KeepAspectRatio);
    Page().Add<TReportPicture>(FreeName(Report, QStringLiteral("Picture")), QRectF(QPointF(), size))->Picture = picture;
    Selected = int(Page().Objects.size()) - 1;
    Changed();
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

void TFormDesigner::StepHistory(std::vector<TReportTemplate> &from, std::vector<TReportTemplate> &to)
{
    if (from.empty())
        return;
    to.push_back(std::move(Report));
    Report = std::move(from.back());
    from.pop_back();
    PageIndex = std::min(PageIndex, int(Report.Pages.size()) - 1);
    Modified = true;
    Changed();
}

bool TFormDesigner::Save()
{
    QString error;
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

void TFormDesigner::done(int result)
{
    if (Modified) {
        QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("Сохранить изменения шаблона?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("SaveQuestion"));
        box.setTextFormat(Qt::PlainText);
        const int answer = box.exec();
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
    report = designer.Saved;
}
