#pragma once
// The archive window's statistics: the page that picks a date range and starts the scan, and the panel
// with the grid of counted records that lies over the record view while the page is shown. It owns its
// scan; the window builds it, stops it on closing and opens the record that a row asks for.

#include "archive/ArchiveStatCalls.h"
#include "comm/Sync.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QCalendarWidget;
class QFrame;
class QPainter;
class QPushButton;
class QRect;
class QTableView;
class QTimer;
class QWidget;
class TExpThread;
class TStatRows;
struct TStatLine;

class TArchiveStatPage : public QObject, public TSyncReceiver, public TArchiveStatCalls {
    Q_OBJECT
public:
    // window: the owner of the boxes it shows.
    explicit TArchiveStatPage(QWidget* window);
    ~TArchiveStatPage() override;

    // The range: the last days up to now, shown in the calendars; its length in calendar days.
    void ShowPeriod(int days);
    int PeriodDays() const;
    void ApplySkinColors();
    // A scan is running (its notice shown).
    bool Running() const;
    // Ends a running scan; the rows in so far stay.
    void Stop();
    // The rows, taken out of the grid, for the closing window to free.
    QList<QList<TStatLine>> TakeRows();

    // Handlers, public so that tests drive them as a user would.
    void BitBtnDateReportClick();
    void ButtonExportClick();
    void BitBtnPrintClick();
    void pmSgReportClick();
    void DrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected) const;

    // Calls of the scan; a scan other than StatThread() is ignored.
    void AddStatRows(const TExpThread* scan, QList<TStatRow>&& rows) override;
    void FinishStat(const TExpThread* scan, int total, int good) override;
    void StatThreadGone(const TExpThread* scan) override;
    TExpThread* StatThread() const { return FStatThread; }

    // The grid's rows: see TStatRows.
    const TStatRows& Rows() const { return *FRows; }

    QWidget* Page;   // the tab: range and start
    QCalendarWidget* MonthCalendarStart;
    QCalendarWidget* MonthCalendarEnd;
    QPushButton* BitBtnDateReport;
    QFrame* Panel;   // over the record view: grid and buttons
    QTableView* StringGrid1;
    QFrame* PanelStart;   // the busy notice of a run
    QPushButton* ButtonExport;
    QPushButton* BitBtnPrint;
    QAction* pmSgReport;

signals:
    // A row's record is asked for: its file and serial number.
    void OpenRecord(const QString& path, const QString& serNum);

private:
    void CreatePage();
    void CreatePanel();
    void BindPeriodCalendar(QCalendarWidget* calendar, QDateTime* value, QTime timeOfDay);
    void AppendStatRows();

    QWidget* FWindow;
    TStatRows* FRows;
    TExpThread* FStatThread = nullptr;
    QList<TStatRow> FStatPending;   // rows received, not yet in the grid
    QTimer* FStatAppend;
    QDateTime FPeriodStart;
    QDateTime FPeriodEnd;
};
