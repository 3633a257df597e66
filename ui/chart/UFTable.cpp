/*
 * Shows every curve point of a test in a read-only grid and exports the grid to a workbook. The
 * dialog keeps only a pointer to the test and passes it to the point model on each ShowTest.
 * FillGrid then reloads the model and keeps the current cell if its row still exists. A custom
 * delegate paints every cell and marks missing values. The context menu's export builds rows from
 * the model's cell texts, then offers to open the saved file.
 */
#include "ui/chart/UFTable.h"

#include "data/Mstruct.h"
#include "data/Numtext.h"
#include "ui/chart/PointTableModel.h"
#include "ui/common/FuncUi.h"
#include "ui/common/XlsxExport.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/skins/Alphacolors.h"

#include "ui/dialogs/FileDialog.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// Initial pixel widths of the grid's columns, one per model column in model order; the array size
// ties it to the model's ColumnCount.
const int SectionWidths[TPointTableModel::ColumnCount] = {40, 70, 50, 50, 50, 50};

// Cells in a shaded band of the skin's edit colours; a missing value pink and framed red.
class TPointCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the whole cell itself instead of calling the base paint, so no default focus or
    // selection look appears. For the background, a missing mark wins over selection, which wins
    // over the skin colour. Text colour follows selection only, so a selected missing cell shows
    // white text on pink.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool marked = index.data(TPointTableModel::MarkRole).toInt() == TPointTableModel::MissingMark;
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = SkinEditBGColor();
        QColor text = SkinEditTextColor();
        if (selected) {
            back = QColor(0, 0, 0xFF);
            text = Qt::white;
        }
        if (marked)
            back = QColor(0xFF, 0xEA, 0xEA);
        const QRect r = option.rect;
        DrawGradient(*p, r, back);
        p->setPen(text);
        p->setFont(option.font);
        p->drawText(r, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        if (marked) {
            p->setPen(QPen(Qt::red, 2));
            p->setBrush(Qt::NoBrush);
            // Inset by one pixel so the outer half of the two-pixel pen falls on the cell edge
            // rather than outside it.
            p->drawRect(r.adjusted(1, 1, -1, -1));
        }
    }
};
}

TFormTable::TFormTable(QWidget* owner) : TPlacedDialog(owner, QStringLiteral("FormTable"))
{
    setWindowTitle(QStringLiteral("Таблица текущих данных"));
    // Its own task-bar button: a top-level window rather than a box tied to its owner.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(430, 471);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Model = new TPointTableModel(this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(Model);
    StringGrid1->setItemDelegate(new TPointCellDelegate(StringGrid1));
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = StringGrid1->palette();
    pal.setColor(QPalette::Base, SkinMainColor());
    pal.setColor(QPalette::Text, SkinLabelTextColor());
    StringGrid1->setPalette(pal);
    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setObjectName(QStringLiteral("HeaderControl1"));
    header->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < TPointTableModel::ColumnCount; ++i)
        header->resizeSection(i, SectionWidths[i]);
    layout->addWidget(StringGrid1, 1);

    PopupMenu = new QMenu(this);
    QAction* pmExport = PopupMenu->addAction(QStringLiteral("Экспорт..."));
    pmExport->setObjectName(QStringLiteral("pmExport"));
    connect(pmExport, &QAction::triggered, this, &TFormTable::pmExportClick);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(StringGrid1->viewport()->mapToGlobal(pos)); });

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // Three status panels: the first two are fixed at 200 pixels, and the third takes the
    // remaining width and shows the file name once a test is set.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(status);
        if (i < 2)
            StatusPanels[i]->setFixedWidth(200);
        status->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(status);
    // Runs before any test is set, so the grid starts from the model's state for no test.
    FillGrid();
}

// Keeps the pointer, not a copy, so the record must stay valid while this dialog is shown. A null
// test leaves the title and the file panel as they were.
void TFormTable::ShowTest(const REF_TEST* test, const QString& name)
{
    FTest = test;
    FName = name;
    if (test)
        setWindowTitle(QStringLiteral("Таблица текущих данных  S/N: ") + test->SerNum);
    FillGrid();
}

void TFormTable::FillGrid()
{
    // The current cell is read before the model is reset and restored only if its row still
    // exists: row 12 survives a reload to 30 rows but is dropped when only 10 remain.
    const QModelIndex current = StringGrid1->currentIndex();
    Model->SetTest(FTest);
    if (current.isValid() && current.row() < Model->rowCount())
        StringGrid1->setCurrentIndex(Model->index(current.row(), current.column()));
    if (FTest)
        StatusPanels[2]->setText(QStringLiteral("Файл: ") + FName);
}

bool TFormTable::ExportTo(const QString& fileName)
{
    // The header texts form the first entry, followed by one entry per grid row in display order.
    QList<QStringList> rows{TPointTableModel::HeaderTexts()};
    for (int r = 0; r < Model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < TPointTableModel::ColumnCount; ++c) {
            QString text = Model->CellText(r, c);
            row << CommaToDot(text);
        }
        rows << row;
    }
    QString error;
    // Without a test the sheet name is only the prefix.
    const QString serial = FTest ? FTest->SerNum : QString();
    if (SaveTextSheet(fileName, QStringLiteral("SN ") + serial, rows, 1, &error))
        return true;
    ShowMessageError(this, error, QStringLiteral("Ошибка"));
    return false;
}

void TFormTable::pmExportClick()
{
    const QString file = ChooseFile(this, "SaveDialog1", QStringLiteral("Экспорт"), QFileDialog::AcceptSave,
                                    QStringLiteral("XLSX files (*.xlsx)"), QStringLiteral("xlsx"));
    if (file.isEmpty())
        return;
    if (!ExportTo(file))
        return;
    if (AskYesNo(this,
                 QStringLiteral("Таблица сохранена в виде файла Microsoft Excel...\n") + file +
                     QStringLiteral("\nОткрыть сохранённый файл ?"),
                 QStringLiteral("Внимание")))
        OpenWithAssociatedProgram(this, file);
}
