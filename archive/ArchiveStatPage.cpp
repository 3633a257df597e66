#include "archive/ArchiveStatPage.h"

#include "archive/StatRows.h"
#include "archive/UExpThread.h"
#include "archive/Uprintsg.h"
#include "data/Clock.h"
#include "data/Numtext.h"
#include "data/Reftest.h"
#include "ui/common/Colors.h"
#include "ui/common/FuncUi.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/XlsxExport.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/skins/Alphacolors.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

class TStatGridDelegate : public QStyledItemDelegate {
public:
    TStatGridDelegate(const TArchiveStatPage* page, QObject* parent) : QStyledItemDelegate(parent), m_page(page) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        m_page->DrawCell(*painter, index.column(), index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }

private:
    const TArchiveStatPage* m_page;
};

// The header row of the grid: drawn as the fixed cells are, it stays in place while the rows scroll,
// cannot be selected, and its column borders can be dragged.
class TStatGridHeader : public QHeaderView {
public:
    TStatGridHeader(const TArchiveStatPage* page, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_page(page)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Interactive);
        setMinimumSectionSize(8);
    }
    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), 22}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        m_page->DrawCell(*painter, logicalIndex, 0, rect, false);
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    const TArchiveStatPage* m_page;
};

// The user's short date format; a month written as a name is written in Russian whatever the system's language.
QString ShortDate(const QDateTime& t)
{
    return QLocale(QLocale::Russian, QLocale::Russia)
        .toString(t.date(), QLocale::system().dateFormat(QLocale::ShortFormat));
}

}   // namespace

TArchiveStatPage::TArchiveStatPage(QWidget* window) : QObject(window), FWindow(window)
{
    CreatePage();
    CreatePanel();
    FStatAppend = new QTimer(this);
    FStatAppend->setSingleShot(true);
    FStatAppend->setInterval(250);
    connect(FStatAppend, &QTimer::timeout, this, &TArchiveStatPage::AppendStatRows);
    connect(BitBtnDateReport, &QPushButton::clicked, this, &TArchiveStatPage::BitBtnDateReportClick);
    connect(ButtonExport, &QPushButton::clicked, this, &TArchiveStatPage::ButtonExportClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TArchiveStatPage::BitBtnPrintClick);
}

TArchiveStatPage::~TArchiveStatPage()
{
    CloseSync();
    Stop();
}

void TArchiveStatPage::CreatePage()
{
    Page = new QWidget;
    Page->setObjectName(QStringLiteral("TabSheetReport"));
    auto* layout = new QVBoxLayout(Page);
    layout->addWidget(new QLabel(QStringLiteral("Дата начала "), Page));
    MonthCalendarStart = new QCalendarWidget(Page);
    MonthCalendarStart->setObjectName(QStringLiteral("MonthCalendarStart"));
    layout->addWidget(MonthCalendarStart);
    layout->addWidget(new QLabel(QStringLiteral("Дата завершения"), Page));
    MonthCalendarEnd = new QCalendarWidget(Page);
    MonthCalendarEnd->setObjectName(QStringLiteral("MonthCalendarEnd"));
    layout->addWidget(MonthCalendarEnd);
    // A day chosen in a calendar (mouse, keys or month arrows) counts whole: from its first moment as the
    // start, to its last as the end. The values set at show keep the time of day.
    BindPeriodCalendar(MonthCalendarStart, &FPeriodStart, QTime(0, 0));
    BindPeriodCalendar(MonthCalendarEnd, &FPeriodEnd, QTime(23, 59, 59, 999));
    BitBtnDateReport = new QPushButton(QStringLiteral("    Показать"), Page);
    BitBtnDateReport->setObjectName(QStringLiteral("BitBtnDateReport"));
    layout->addWidget(BitBtnDateReport);
    layout->addStretch(1);
}

void TArchiveStatPage::CreatePanel()
{
    Panel = new QFrame;
    Panel->setObjectName(QStringLiteral("PanelReport"));
    // It lies over the record view: nothing of that may show between its grid and buttons.
    Panel->setAutoFillBackground(true);
    auto* layout = new QGridLayout(Panel);
    // Empty, with its header, until the first run.
    StringGrid1 = new QTableView(Panel);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    FRows = new TStatRows(StringGrid1);
    StringGrid1->setModel(FRows);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setItemDelegate(new TStatGridDelegate(this, StringGrid1));
    // Row 0 keeps the header texts, so row numbers stay those of the grid; the header view shows them.
    StringGrid1->setHorizontalHeader(new TStatGridHeader(this, StringGrid1));
    StringGrid1->horizontalHeader()->show();
    const int widths[TStatRows::Columns] = {40, 77, 102, 89, 243, 117};
    // No narrower than the header or the widest number and date in the grid's font.
    const char* const samples[TStatRows::Columns] = {"99999", "31.12.2026", "", "", "", ""};
    const QFontMetrics fm(StringGrid1->font());
    for (int c = 0; c < TStatRows::Columns; ++c) {
        const int text =
            std::max(fm.horizontalAdvance(FRows->Text(0, c)), fm.horizontalAdvance(QLatin1String(samples[c])));
        StringGrid1->setColumnWidth(c, std::max(widths[c], text + 12));
    }
    StringGrid1->setRowHidden(0, true);
    // A new run resets the rows: the header row stays hidden.
    connect(FRows, &QAbstractItemModel::modelReset, StringGrid1, [this] { StringGrid1->setRowHidden(0, true); });
    pmSgReport = new QAction(QStringLiteral("Показать отчёт"), StringGrid1);
    pmSgReport->setObjectName(QStringLiteral("pmSgReport"));
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    StringGrid1->addAction(pmSgReport);
    connect(pmSgReport, &QAction::triggered, this, &TArchiveStatPage::pmSgReportClick);
    connect(StringGrid1, &QTableView::doubleClicked, this, [this] { pmSgReportClick(); });
    layout->addWidget(StringGrid1, 0, 0);
    layout->setRowStretch(0, 1);
    PanelStart = new QFrame(Panel);
    PanelStart->setObjectName(QStringLiteral("PanelStart"));
    PanelStart->setFrameShape(QFrame::Panel);
    PanelStart->setAutoFillBackground(true);
    auto* startLayout = new QVBoxLayout(PanelStart);
    startLayout->setContentsMargins(24, 16, 24, 16);
    startLayout->addWidget(new QLabel(QStringLiteral("Выполняется поиск в архиве..."), PanelStart));
    layout->addWidget(PanelStart, 0, 0, Qt::AlignCenter);
    PanelStart->hide();
    auto* buttons = new QHBoxLayout;
    ButtonExport = new QPushButton(QStringLiteral("    Экспорт"), Panel);
    ButtonExport->setObjectName(QStringLiteral("ButtonExport"));
    BitBtnPrint = new QPushButton(QStringLiteral("    Печать"), Panel);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    buttons->addStretch(1);
    buttons->addWidget(ButtonExport);
    buttons->addWidget(BitBtnPrint);
    layout->addLayout(buttons, 1, 0);
}

void TArchiveStatPage::BindPeriodCalendar(QCalendarWidget* calendar, QDateTime* value, QTime timeOfDay)
{
    const auto pick = [calendar, value, timeOfDay] { *value = QDateTime(calendar->selectedDate(), timeOfDay); };
    connect(calendar, &QCalendarWidget::selectionChanged, this, pick);
    // The day already chosen, clicked or confirmed with Enter, is picked too: it then covers its whole day.
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    // The month arrows move the chosen day with the month shown, as keys do.
    connect(calendar, &QCalendarWidget::currentPageChanged, this, [calendar](int year, int month) {
        const QDate chosen = calendar->selectedDate();
        if (chosen.year() == year && chosen.month() == month)
            return;
        const QDate first(year, month, 1);
        calendar->setSelectedDate(first.addDays(std::min(chosen.day(), first.daysInMonth()) - 1));
    });
}

void TArchiveStatPage::ShowPeriod(int days)
{
    FPeriodEnd = Clock::Now();
    FPeriodStart = FPeriodEnd.addDays(-std::max(1, days));
    const QSignalBlocker blockEnd(MonthCalendarEnd), blockStart(MonthCalendarStart);
    MonthCalendarEnd->setSelectedDate(FPeriodEnd.date());
    MonthCalendarStart->setSelectedDate(FPeriodStart.date());
}

// Calendar days: a count of seconds loses a day across a change to summer time.
int TArchiveStatPage::PeriodDays() const { return int(FPeriodStart.date().daysTo(FPeriodEnd.date())); }

void TArchiveStatPage::ApplySkinColors()
{
    QPalette palette = StringGrid1->palette();
    palette.setColor(QPalette::Base, SkinMainColor());
    palette.setColor(QPalette::Text, SkinLabelTextColor());
    StringGrid1->setPalette(palette);
    if (StringGrid1->isVisible())
        StringGrid1->viewport()->update();
}

bool TArchiveStatPage::Running() const { return !PanelStart->isHidden(); }

void TArchiveStatPage::Stop()
{
    FStatAppend->stop();
    FStatPending.clear();
    if (FStatThread) {
        FStatThread->Terminate();   // it frees itself; its calls no longer reach this page
        FStatThread = nullptr;
    }
}

TStatBatches TArchiveStatPage::TakeRows() { return FRows->TakeLines(); }

void TArchiveStatPage::StatThreadGone(const TExpThread* scan)
{
    if (FStatThread == scan)
        FStatThread = nullptr;
}

void TArchiveStatPage::BitBtnDateReportClick()
{
    if (Running())
        return;
    {
        TWaitCursor wait;
        FRows->Start();
    }
    PanelStart->show();
    PanelStart->raise();
    FStatThread = new TExpThread(SyncHub(), *this, DateTimeToDays(FPeriodStart), DateTimeToDays(FPeriodEnd));
    FStatThread->Resume();
}

void TArchiveStatPage::AddStatRows(const TExpThread* scan, QList<TStatRow>&& rows)
{
    if (scan != FStatThread)
        return;
    // Rows come a folder at a time; the grid takes them a few times a second, so that a long scan is
    // not spent repainting it.
    FStatPending.append(std::move(rows));
    if (!FStatAppend->isActive())
        FStatAppend->start();
}

void TArchiveStatPage::AppendStatRows()
{
    FStatAppend->stop();
    // Taken whole before any further row is taken in (see below).
    QList<TStatRow> rows = std::exchange(FStatPending, {});
    if (rows.isEmpty())
        return;
    TLocalTimeRun times;
    QList<TStatLine> lines;
    lines.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        TStatRow& record = rows[i];
        QDate date;
        QTime time;
        times.ToDateAndTime(record.EndTime, date, time);
        lines.append({std::move(record.SerNum), std::move(record.FileName), date, FRows->FolderIndex(record.Folder),
                      FRows->NameIndex(record.Type), FRows->NameIndex(record.Operator), record.State});
        // The scan's folders queued meanwhile are taken here, so it never waits for room while the
        // grid fills. Their rows go after these, its end (summary rows included) too.
        if (i % 256 == 255 && FStatThread)
            FStatThread->TakeHandOvers();
    }
    FRows->Append(std::move(lines));
}

void TArchiveStatPage::FinishStat(const TExpThread* scan, int total, int good)
{
    if (scan != FStatThread)
        return;
    AppendStatRows();
    FRows->AddSummary(
        QStringLiteral("ИСПРАВНО:"),
        total > 0 ? QStringLiteral("%1 из %2 (%3 %)").arg(good).arg(total).arg(FloatToText1(good * 100.0 / total))
                  : QString::number(good));
    FRows->AddSummary(QStringLiteral("Период:"), ShortDate(FPeriodStart) + QLatin1Char('-') + ShortDate(FPeriodEnd));
    PanelStart->hide();
    FStatThread = nullptr;
}

void TArchiveStatPage::DrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected) const
{
    const QFontMetrics fm = painter.fontMetrics();
    const int top = rect.top() + std::max(1, (rect.height() - fm.height()) / 2);
    QColor background, foreground;
    bool left = false;
    if (row == 0 || column == 0) {
        background = SkinMainColor();
        foreground = ContrastTextColor(background);
    } else {
        background = SkinEditBGColor();
        foreground = SkinEditTextColor();
        const int mark = FRows->Mark(row);
        if (mark == 1) {
            background = QColor(0, 255, 0);
            foreground = Qt::black;
        } else if (mark != -1) {
            background = QColor(255, 0, 0);
            foreground = Qt::white;
        }
        if (selected) {
            background = QColor(0, 0, 255);
            foreground = Qt::white;
        }
        left = column == 4 || column == 5;
    }
    // A text wider than its cell is cut short with "…" and kept inside the cell.
    const int margin = left ? 3 : 1;
    const QString text = fm.elidedText(FRows->Text(row, column), Qt::ElideRight, rect.width() - 2 * margin);
    const int x = rect.left() + (left ? margin : std::max(margin, (rect.width() - fm.horizontalAdvance(text)) / 2));
    DrawGradientCached(painter, rect, background);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(foreground);
    painter.drawText(x, top + fm.ascent(), text);
}

void TArchiveStatPage::ButtonExportClick()
{
    const QString fileName = ChooseFile(FWindow, "SaveDialog1", QString(), QFileDialog::AcceptSave,
                                        QStringLiteral("XLS files (*.xlsx)"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;
    QList<QStringList> rows;
    for (int r = 0; r < FRows->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < TStatRows::Columns; ++c)
            cells.append(FRows->Text(r, c));
        rows.append(cells);
    }
    if (!SaveTextSheet(fileName, XlsxSheetName(QStringLiteral("Sheet1")), rows, 0, nullptr))
        return;   // the export stays silent on failure
    if (AskYesNo(FWindow,
                 QStringLiteral("Отчёт сохранён в виде файла Microsoft Excel...\n") + fileName +
                     QStringLiteral("\nОткрыть сохранённый файл ?"),
                 QStringLiteral("Внимание")))
        OpenWithAssociatedProgram(FWindow, fileName);
}

void TArchiveStatPage::BitBtnPrintClick()
{
    PrintStringGrid(FWindow, QStringLiteral("Отчет о проверках герметичности"), StringGrid1,
                    StringGrid1->viewport()->width());
}

void TArchiveStatPage::pmSgReportClick()
{
    const int row = StringGrid1->currentIndex().row();
    const QString path = FRows->Path(row);
    if (!path.isEmpty())
        emit OpenRecord(path, FRows->Text(row, 2));
}
