// The statistics page of the archive window: the scan over a date range, its grid and the grid's
// drawing, export, printing and opening of a row's record.
#include "UFArchive.h"

#include "Alphacolors.h"
#include "Clock.h"
#include "Colors.h"
#include "FreeAway.h"
#include "FuncRun.h"
#include "FuncUi.h"
#include "Numtext.h"
#include "TextRows.h"
#include "UExpDirThread.h"
#include "UExpThread.h"
#include "UFOkDialog.h"
#include "UniformRows.h"
#include "Uprintsg.h"
#include "WaitCursor.h"
#include "XlsxExport.h"

#include <QAction>
#include "FileDialog.h"
#include <QCalendarWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <utility>

namespace {

constexpr int MarkRole = Qt::UserRole;

class TStatGridDelegate : public QStyledItemDelegate {
public:
    TStatGridDelegate(TFormArchive* form, QObject* parent) : QStyledItemDelegate(parent), m_form(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        m_form->StringGrid1DrawCell(*painter, index.column(), index.row(), option.rect,
                                    option.state & QStyle::State_Selected);
        painter->restore();
    }

private:
    TFormArchive* m_form;
};

// A cell of a record's row. Its text (and in the first column the row's mark) is kept here rather than
// in the item's list of role values: a long run holds six cells for each of many thousand records.
// The first column's number becomes a text only when asked for. A value set on the item afterwards
// still wins.
class TStatCell : public QTableWidgetItem {
public:
    TStatCell(const QString& text, int mark) : QTableWidgetItem(UserType), m_text(text), m_mark(mark) {}
    TStatCell(int number, int mark) : QTableWidgetItem(UserType), m_number(number), m_mark(mark) {}
    QVariant data(int role) const override
    {
        QVariant value = QTableWidgetItem::data(role);
        if (value.isValid())
            return value;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_number > 0 ? QString::number(m_number) : m_text;
        return role == MarkRole ? QVariant(m_mark) : value;
    }

private:
    QString m_text;
    int m_number = 0;
    int m_mark;
};

// The header row of the grid: drawn as the fixed cells are, it stays in place while the rows scroll,
// cannot be selected, and its column borders can be dragged.
class TStatGridHeader : public QHeaderView {
public:
    TStatGridHeader(TFormArchive* form, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_form(form)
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
        m_form->StringGrid1DrawCell(*painter, logicalIndex, 0, rect, false);
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    TFormArchive* m_form;
};

// The date separator of the user's short date format.
QChar DateSeparator()
{
    for (QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
        if (c.isPunct())
            return c;
    return QLatin1Char('/');
}

// "dd/mm/yyyy" with that separator.
QString StatDateText(const QDate& d, QChar separator)
{
    return QStringLiteral("%1%2%3%2%4")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

// The user's short date format; a month written as a name is written in Russian whatever the system's language.
QString ShortDate(const QDateTime& t)
{
    return QLocale(QLocale::Russian, QLocale::Russia)
        .toString(t.date(), QLocale::system().dateFormat(QLocale::ShortFormat));
}

} // namespace

void TFormArchive::BindStatistics()
{
    StringGrid1->setItemDelegate(new TStatGridDelegate(this, StringGrid1));
    // Row 0 keeps the header texts, so row numbers stay those of the grid; the header view shows them.
    StringGrid1->setHorizontalHeader(new TStatGridHeader(this, StringGrid1));
    StringGrid1->horizontalHeader()->show();
    const char* const headers[6] = {"№пп", "Дата", "Сер.номер", "Тип", "Результат", "Оператор"};
    const int widths[6] = {40, 77, 102, 89, 243, 117};
    // No narrower than the header or the widest number and date in the grid's font.
    const char* const samples[6] = {"99999", "31.12.2026", "", "", "", ""};
    const QFontMetrics fm(StringGrid1->font());
    for (int c = 0; c < 6; ++c) {
        StringGrid1->setItem(0, c, new QTableWidgetItem(QString::fromUtf8(headers[c])));
        const int text = std::max(fm.horizontalAdvance(QString::fromUtf8(headers[c])), fm.horizontalAdvance(QLatin1String(samples[c])));
        StringGrid1->setColumnWidth(c, std::max(widths[c], text + 12));
    }
    StringGrid1->setRowHidden(0, true);
    pmSgReport = new QAction(QStringLiteral("Показать отчёт"), StringGrid1);
    pmSgReport->setObjectName(QStringLiteral("pmSgReport"));
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    StringGrid1->addAction(pmSgReport);
    connect(pmSgReport, &QAction::triggered, this, &TFormArchive::pmSgReportClick);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { pmSgReportClick(); });
    FStatAppend = new QTimer(this);
    FStatAppend->setSingleShot(true);
    FStatAppend->setInterval(250);
    connect(FStatAppend, &QTimer::timeout, this, &TFormArchive::AppendStatRows);
    connect(BitBtnDateReport, &QPushButton::clicked, this, &TFormArchive::BitBtnDateReportClick);
    connect(ButtonExport, &QPushButton::clicked, this, &TFormArchive::ButtonExportClick);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TFormArchive::BitBtnPrintClick);
}

void TFormArchive::BindPeriodCalendar(QCalendarWidget* calendar, QDateTime* value, QTime timeOfDay)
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

void TFormArchive::StopStatistics()
{
    FStatAppend->stop();
    FStatPending.clear();
    if (FStatThread) {
        FStatThread->Terminate();   // it frees itself; its calls no longer reach this window
        FStatThread = nullptr;
    }
}

void TFormArchive::StatThreadGone(const TExpThread* scan)
{
    if (FStatThread == scan)
        FStatThread = nullptr;
}

int TFormArchive::StatRowMark(int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row, 0);
    return item ? item->data(MarkRole).toInt() : 0;
}

void TFormArchive::SetStatRowMark(int row, int mark)
{
    if (!StringGrid1->item(row, 0))
        StringGrid1->setItem(row, 0, new QTableWidgetItem);
    StringGrid1->item(row, 0)->setData(MarkRole, mark);
}

void TFormArchive::SetStatCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = StringGrid1->item(row, column))
        item->setText(text);
    else
        StringGrid1->setItem(row, column, new QTableWidgetItem(text));
}

int TFormArchive::GrowStatGrid()
{
    const int row = StatNextRow++;
    if (row >= StringGrid1->rowCount())
        StringGrid1->setRowCount(row + 1);
    return row;
}

void TFormArchive::BitBtnDateReportClick()
{
    if (!PanelStart->isHidden())
        return;
    {
        TWaitCursor wait;
        StringGrid1->setRowCount(2);
        for (int c = 0; c < 6; ++c)
            StringGrid1->setItem(1, c, new QTableWidgetItem);
        SetStatRowMark(1, -1);
        FreeAway(std::exchange(StatPaths, {QString()}));
        FStatNames.clear();
    }
    PanelStart->show();
    PanelStart->raise();
    StatNextRow = 1;
    FStatThread = new TExpThread(SyncHub(), *this, DateTimeToDays(FPeriodStart), DateTimeToDays(FPeriodEnd));
    FStatThread->Resume();
}

void TFormArchive::AddStatRows(const TExpThread* scan, QList<TStatRow>&& rows)
{
    if (scan != FStatThread)
        return;
    // Rows come a folder at a time; the grid takes them a few times a second, so that a long scan is
    // not spent repainting it.
    FStatPending.append(std::move(rows));
    if (!FStatAppend->isActive())
        FStatAppend->start();
}

void TFormArchive::AppendStatRows()
{
    FStatAppend->stop();
    // Taken whole, with their rows and paths, before any further row is taken in (see below).
    QList<TStatRow> rows = std::exchange(FStatPending, {});
    if (rows.isEmpty())
        return;
    const int first = StatNextRow;
    StatNextRow += int(rows.size());
    if (StatNextRow > StringGrid1->rowCount())
        StringGrid1->setRowCount(StatNextRow);
    for (TStatRow& record : rows)
        StatPaths.append(std::move(record.Path));
    // New items for every cell, the first row's too: each row's texts and mark are set whole. Rows
    // of a day share one date text, and every type and operator name is held once.
    const QChar separator = DateSeparator();
    TLocalTimeRun times;
    QDate day;
    QString dayText;
    // The cells are set with the model's signals held back: the view would work out where each new
    // cell lies and repaint it on its own. One repaint of what is shown follows.
    QSignalBlocker quiet(StringGrid1->model());
    for (int i = 0; i < rows.size(); ++i) {
        const TStatRow& record = rows.at(i);
        const int row = first + i;
        QDate date;
        QTime time;
        times.ToDateAndTime(record.EndTime, date, time);
        if (i == 0 || date != day) {
            day = date;
            dayText = StatDateText(day, separator);
        }
        const int mark = REF_TEST::IsFinished(record.State) ? int(record.State == TestState::Sound) : -1;
        StringGrid1->setItem(row, 0, new TStatCell(row, mark));
        StringGrid1->setItem(row, 1, new TStatCell(dayText, mark));
        StringGrid1->setItem(row, 2, new TStatCell(record.SerNum, mark));
        StringGrid1->setItem(row, 3, new TStatCell(*FStatNames.insert(record.Type), mark));
        StringGrid1->setItem(row, 4, new TStatCell(REF_TEST::StateToText(record.State), mark));
        StringGrid1->setItem(row, 5, new TStatCell(*FStatNames.insert(record.Operator), mark));
        // The scan's folders queued meanwhile are taken here, so it never waits for room while the
        // grid fills. Their rows go after these, its end (summary rows included) too.
        if (i % 256 == 255 && FStatThread)
            FStatThread->TakeHandOvers();
    }
    quiet.unblock();
    StringGrid1->viewport()->update();
}

void TFormArchive::FinishStat(const TExpThread* scan, int total, int good)
{
    if (scan != FStatThread)
        return;
    AppendStatRows();
    int row = GrowStatGrid();
    SetStatCell(row, 3, QStringLiteral("ИСПРАВНО:"));
    SetStatCell(row, 4, total > 0 ? QStringLiteral("%1 из %2 (%3 %)").arg(good).arg(total).arg(
                                        FloatToText1(good * 100.0 / total))
                                  : QString::number(good));
    row = GrowStatGrid();
    SetStatCell(row, 3, QStringLiteral("Период:"));
    SetStatCell(row, 4, ShortDate(FPeriodStart) + QLatin1Char('-') + ShortDate(FPeriodEnd));
    PanelStart->hide();
    FStatThread = nullptr;
}

void TFormArchive::StringGrid1DrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected)
{
    const QString text = StringGrid1->item(row, column) ? StringGrid1->item(row, column)->text() : QString();
    const QFontMetrics fm = painter.fontMetrics();
    const int centredX = rect.left() + std::max(1, (rect.width() - fm.horizontalAdvance(text)) / 2);
    const int top = rect.top() + std::max(1, (rect.height() - fm.height()) / 2);
    QColor background, foreground;
    int x = centredX;
    if (row == 0 || column == 0) {
        background = SkinMainColor();
        foreground = ContrastTextColor(background);
    } else {
        background = SkinEditBGColor();
        foreground = SkinEditTextColor();
        const int mark = StatRowMark(row);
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
        if (column == 4 || column == 5)
            x = rect.left() + 3;
    }
    DrawGradientCached(painter, rect, background);
    painter.setPen(foreground);
    painter.drawText(x, top + fm.ascent(), text);
}

void TFormArchive::ButtonExportClick()
{
    const QString fileName = ChooseFile(this, "SaveDialog1", QString(), QFileDialog::AcceptSave,
                                        QStringLiteral("XLS files (*.xlsx)"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;
    QList<QStringList> rows;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < StringGrid1->columnCount(); ++c)
            cells.append(StringGrid1->item(r, c) ? StringGrid1->item(r, c)->text() : QString());
        rows.append(cells);
    }
    if (!SaveTextSheet(fileName, XlsxSheetName(QStringLiteral("Sheet1")), rows, 0, nullptr))
        return;   // the export stays silent on failure
    if (AskYesNo(this,
                 QStringLiteral("Отчёт сохранён в виде файла Microsoft Excel...\n") + fileName +
                     QStringLiteral("\nОткрыть сохранённый файл ?"),
                 QStringLiteral("Внимание")))
        OpenWithAssociatedProgram(this, fileName);
}

void TFormArchive::BitBtnPrintClick()
{
    PrintStringGrid(this, QStringLiteral("Отчет о проверках герметичности"), StringGrid1,
                    StringGrid1->viewport()->width());
}

void TFormArchive::pmSgReportClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= StatPaths.size() || StatPaths.at(row).isEmpty())
        return;
    const QString path = StatPaths.at(row);
    StopSearch();   // the list is the chosen row's alone
    ShowRecord(path);
    EditSerNum->setText(StringGrid1->item(row, 2) ? StringGrid1->item(row, 2)->text() : QString());
    HitTexts->Clear();
    HitRows->Clear();
    const QStringList line{RecordBaseName(QFileInfo(path).fileName())};
    HitRows->Include(line);
    HitTexts->Append(line);
    FreeAway(std::exchange(HitPaths, {path}));
    PageControl1->setCurrentIndex(1);
}
