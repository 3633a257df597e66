// The statistics page over the last 30 days, year and five years of an archive, as the operator meets
// it: the window shown on that page, from "Показать" until the summary rows are in the grid and
// painted. Reference, in the same run: reading the head of every record of the same days.
//
//   TAM_BENCH_ARCHIVE   an archive folder to measure (only read); default: a generated one
//                       (five years, two records a day)
//   TAM_BENCH_DAYS      the ranges in days, default "30,365,1826"
//   TAM_BENCH_REPEAT    runs of each range, the best taken (default 1)
//   TAM_BENCH_DUMP      a file to write the grid of the longest range to (texts, marks, paths), to
//                       compare two builds
//   TAM_BENCH_STATIONS  n: the archive is also listed n - 1 times as an extra archive folder, so that
//                       the window's tree holds n stations' archives (the statistics count the main one)
//
// Prints per range: records counted, both times, their ratio, the peak resident memory of a run and the
// GUI stall of its start (which empties the grid of the run before). Then the window is closed and opened
// again twice, each time with its tree and a run over the longest range twice: the peak resident memory
// of each cycle, the stall of the second run's start and of the close, and the memory after the close,
// also as a ratio to the memory before the window first opened.
#include "archive/ArchiveStatPage.h"
#include "archive/StatRows.h"
#include "archive/UExpDirThread.h"
#include "archive/UExpThread.h"
#include "archive/UFArchive.h"
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Recordhead.h"
#include "data/Reftest.h"
#include "data/SettingKeys.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Five years of two records a day up to 31 January 2026, their states, types and operators varied.
void MakeArchive(const QString& root)
{
    const QDate last(2026, 1, 31);
    const QStringList types = {QStringLiteral("Стандарт"), QStringLiteral("Котёл 24"), QStringLiteral("Бойлер")};
    const QStringList operators = {QStringLiteral("Иванов"), QStringLiteral("Петрова")};
    const int states[4] = {5, 5, 4, 6};
    int n = 0;
    for (QDate day = last.addDays(-1825); day <= last; day = day.addDays(1)) {
        const QString folder = root + day.toString(QStringLiteral("/yyyy/MM/dd"));
        QDir().mkpath(folder);
        for (int k = 0; k < 2; ++k, ++n) {
            REF_TEST test;
            test.SerNum = QStringLiteral("РК-%1").arg(n, 6, 10, QLatin1Char('0'));
            test.Profile.Name = types.at(n % types.size());
            test.Operator = operators.at(n / 3 % operators.size());
            test.State = states[n % 4];
            test.StartTime = DateTimeToDays(QDateTime(day, QTime(9 + k * 6, 0)));
            test.Time = 1800;
            test.EndTime = test.StartTime + test.Time / 86400.0;
            for (int i = 0; i < 600; ++i) {
                CURDATA_POINT* p = test.Curve.Add();
                p->M = i * 3;
                p->P = 22 + (i % 97) * 0.001;
                p->T = 21.5;
            }
            test.SaveToFile(folder + QStringLiteral("/%1.ini").arg(test.SerNum));
        }
    }
}

QStringList Entries(const QString& folder, QDir::Filters kind)
{
    return QDir(folder).entryList(kind | QDir::NoDotAndDotDot, QDir::Name);
}

// The last day that has a folder of its own: the end of every range.
QDate LastDay(const QString& root)
{
    QDate last;
    for (const QString& y : Entries(root, QDir::Dirs))
        for (const QString& m : Entries(root + QLatin1Char('/') + y, QDir::Dirs))
            for (const QString& d : Entries(root + QLatin1Char('/') + y + QLatin1Char('/') + m, QDir::Dirs)) {
                const QDate day(y.toInt(), m.toInt(), d.toInt());
                if (day.isValid() && (!last.isValid() || day > last))
                    last = day;
            }
    return last;
}

// The reference: the head of every record in the day folders of [first, last]; the number of records.
int HeaderScan(const QString& root, QDate first, QDate last)
{
    int records = 0;
    qint64 bytes = 0;
    for (const QString& y : Entries(root, QDir::Dirs))
        for (const QString& m : Entries(root + QLatin1Char('/') + y, QDir::Dirs))
            for (const QString& d : Entries(root + QLatin1Char('/') + y + QLatin1Char('/') + m, QDir::Dirs)) {
                const QDate day(y.toInt(), m.toInt(), d.toInt());
                if (!day.isValid() || day < first || day > last)
                    continue;
                const QString folder = root + QLatin1Char('/') + y + QLatin1Char('/') + m + QLatin1Char('/') + d;
                for (const QString& name : Entries(folder, QDir::Files)) {
                    if (!IsRecordFileName(name))
                        continue;
                    bytes += ReadRecordHead(folder + QLatin1Char('/') + name).size();
                    ++records;
                }
            }
    return bytes > 0 ? records : 0;
}

// Peak resident memory since the last reset, in MB (Linux).
void ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A memory figure of /proc/self/status in MB: "VmHWM:" the peak since the last reset, "VmRSS:" now.
double MemoryMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void Dump(const QString& fileName, const QString& root)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QTableView* grid = FormArchive->Stats->StringGrid1;
    const QAbstractItemModel* rows = grid->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c)
            cells << rows->index(r, c).data().toString();
        cells << QString::number(FormArchive->Stats->Rows().Mark(r));
        cells << FormArchive->Stats->Rows().Path(r).mid(root.size());
        f.write(cells.join(QLatin1Char('|')).toUtf8() + '\n');
    }
    QStringList widths;
    for (int c = 0; c < rows->columnCount(); ++c)
        widths << QString::number(grid->columnWidth(c));
    f.write("column widths " + widths.join(QLatin1Char(' ')).toUtf8() + '\n');
}

// Opens the archive window on the statistics page, its tree loaded.
void OpenWithTree()
{
    OpenFormArchive(nullptr, false);
    WaitUntil([] { return !FormArchive->TreeLoader(); });
    FormArchive->PageControl1->setCurrentIndex(2);
}

// The range [first, last] as the operator picks it in the calendars (a day chosen, then Enter, also on
// the day chosen already): the days first to last whole.
void PickRange(QDate first, QDate last)
{
    for (auto [calendar, day] :
         {std::pair{FormArchive->Stats->MonthCalendarStart, first}, {FormArchive->Stats->MonthCalendarEnd, last}}) {
        calendar->setSelectedDate(day);
        emit calendar->activated(day);
    }
}

// A run from "Показать" until its summary rows are in the grid and painted: its time in s; startStall:
// the GUI stall of the click (which empties the grid of the run before), in ms.
double RunStatistics(double& startStall)
{
    QElapsedTimer timer;
    timer.start();
    FormArchive->Stats->BitBtnDateReportClick();
    startStall = timer.nsecsElapsed() / 1e6;
    WaitUntil([] { return !FormArchive->Stats->Running(); });
    FormArchive->Stats->StringGrid1->viewport()->repaint();
    return timer.nsecsElapsed() / 1e9;
}

// The longest gap, in ms, between the ticks of a 5 ms timer that allocates at each tick, over ms: what
// holds the GUI thread, a lock of the heap by another thread included.
double LongestGap(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        const QString text = QString::number(now).repeated(64);
        Q_UNUSED(text);
    });
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return longest / 1e6;
}

// Closes the window: the GUI stall in ms; afterGap: the longest GUI gap in the 1.5 s after it. The memory
// is read once what other threads free is gone.
double CloseWindow(double& afterGap)
{
    QElapsedTimer closing;
    closing.start();
    FormArchive->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double stall = closing.nsecsElapsed() / 1e6;
    afterGap = LongestGap(1500);
    WaitUntil([] { return TExpDirThread::Alive() == 0 && TExpThread::Alive() == 0; });
    // What other threads free (a few hundred thousand nodes and rows take a while on a busy machine): until
    // the memory stops falling.
    double now = MemoryMb("VmRSS:"), last = 0;
    do {
        last = now;
        QThread::msleep(500);
        now = MemoryMb("VmRSS:");
    } while (now < last - 1);
    return stall;
}

}   // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    UseDataFolder(data.path());

    QString archive = qEnvironmentVariable("TAM_BENCH_ARCHIVE");
    if (archive.isEmpty()) {
        archive = data.path() + QStringLiteral("/generated");
        std::printf("generating an archive in %s ...\n", qPrintable(archive));
        MakeArchive(archive);
    }
    archive = QDir(archive).absolutePath();
    const QDate last = LastDay(archive);
    if (!last.isValid()) {
        std::fprintf(stderr, "no dated folder in %s\n", qPrintable(archive));
        return 1;
    }
    const int repeat = std::max(1, qEnvironmentVariableIntValue("TAM_BENCH_REPEAT"));
    QList<int> ranges;
    for (const QString& days :
         qEnvironmentVariable("TAM_BENCH_DAYS", QStringLiteral("30,365,1826")).split(QLatin1Char(',')))
        if (days.toInt() > 0)
            ranges << days.toInt();

    // The data folder's archive is a link to the one measured, which nothing here writes to. The window
    // opens with its tree loaded, as the operator has it.
    const QString link = DataFolder + QStringLiteral("Archive");
    QFile::link(archive, link);
    for (int n = 0; n < qEnvironmentVariableIntValue("TAM_BENCH_STATIONS") - 1; ++n)
        Settings::ArchPath.WriteAt(*IniFile, n, archive);
    Clock::SetFixed(QDateTime(last, QTime(23, 0)));
    const double before = MemoryMb("VmRSS:");
    const double gapBefore = LongestGap(1500);
    ResetPeakMemory();
    OpenWithTree();
    std::printf("window open with its tree of %d records: RSS %.0f MB (%.0f MB before)\n", FormArchive->RecordCount,
                MemoryMb("VmRSS:"), before);

    std::printf("archive %s, last day %s\n", qPrintable(archive), qPrintable(last.toString(Qt::ISODate)));
    std::printf("%6s %9s %13s %13s %7s %14s %16s\n", "days", "records", "head scan s", "statistics s", "ratio",
                "peak RSS MB", "start stall ms");
    for (int days : ranges) {
        const QDate first = last.addDays(1 - days);
        PickRange(first, last);
        HeaderScan(archive, first, last);   // the same files in the page cache for both
        // The best of a few runs of each: other work on the machine only ever adds time.
        double reference = 1e9, statistics = 1e9, startStall = 0;
        int scanned = 0;
        for (int run = 0; run < repeat; ++run) {
            QElapsedTimer timer;
            timer.start();
            scanned = HeaderScan(archive, first, last);
            reference = std::min(reference, timer.nsecsElapsed() / 1e9);
            double stall = 0;
            statistics = std::min(statistics, RunStatistics(stall));
            startStall = std::max(startStall, stall);
        }
        const int counted = FormArchive->Stats->Rows().RecordCount();
        std::printf("%6d %9d %13.3f %13.3f %6.1fx %14.0f %16.1f\n", days, counted, reference, statistics,
                    statistics / std::max(reference, 1e-9), MemoryMb("VmHWM:"), startStall);
        if (counted > scanned)
            std::printf("  (%d records counted, %d read by the head scan)\n", counted, scanned);
        std::fflush(stdout);
    }
    if (const QString dump = qEnvironmentVariable("TAM_BENCH_DUMP"); !dump.isEmpty())
        Dump(dump, link);

    const int longest = *std::max_element(ranges.cbegin(), ranges.cend());
    for (int cycle = 1; cycle <= 3; ++cycle) {
        if (cycle > 1) {
            ResetPeakMemory();
            OpenWithTree();
            PickRange(last.addDays(1 - longest), last);
            double stall = 0;
            RunStatistics(stall);
            RunStatistics(stall);
            std::printf("cycle %d: %d days again over the filled grid: start stall %.1f ms\n", cycle, longest, stall);
        }
        const double peak = MemoryMb("VmHWM:");
        double afterGap = 0;
        const double closeStall = CloseWindow(afterGap);
        const double after = MemoryMb("VmRSS:");
        std::printf("cycle %d: peak RSS %.0f MB; window closed: GUI stall %.1f ms, longest GUI gap in the 1.5 s "
                    "after %.1f ms (%.1f ms before the window opened), RSS %.0f MB after (%.2fx the RSS before it "
                    "opened)\n",
                    cycle, peak, closeStall, afterGap, gapBefore, after, after / std::max(before, 1.0));
        std::fflush(stdout);
    }
    QFile::remove(link);   // the link only, never what it points to
    CloseGlobalIni();
    return 0;
}
