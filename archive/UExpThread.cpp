#include "archive/UExpThread.h"

#include "archive/UExpDirThread.h"
#include "data/Func.h"
#include "data/Numtext.h"

#include <QDate>
#include <thread>
#include <utility>

std::atomic<int> TExpThread::s_alive{0};

TExpThread::TExpThread(std::shared_ptr<TSyncHub> hub, TArchiveStatCalls& receiver, double from, double to)
    : TThread(hub), From(from), To(to), FHub(std::move(hub)), FReceiver(receiver), FHandOvers(FHub, [this] { Wake(); })
{
    ++s_alive;
}

TExpThread::~TExpThread()
{
    Stop();
    --s_alive;
}

void TExpThread::Execute()
{
    Total = Good = Depth = 0;
    ScanFolder(DataFolder + QStringLiteral("Archive"));
    // The counts come after every row.
    while (FHandOvers.Waiting() > 0 && Pause(1000)) {
    }
    if (!Terminated())
        Synchronize([this] { SyncFinish(); });
    FreeInGuiThread(this, FHub, [this] { FReceiver.StatThreadGone(this); });
}

void TExpThread::ScanFolder(const QString& folder)
{
    // Once per folder, not per entry: enough to keep the machine responsive during a long scan.
    std::this_thread::yield();
    ScanEntries(folder);
    // One hand-over per folder, not one per record.
    if (!Rows.isEmpty())
        HandOver();
    Rows.clear();
}

void TExpThread::HandOver()
{
    // At most a few wait at a time: the GUI thread never meets a flood of them.
    while (FHandOvers.Waiting() >= 4 && Pause(1000)) {
    }
    if (Terminated())
        return;
    FHandOvers.Post([this, rows = std::exchange(Rows, {})]() mutable { FReceiver.AddStatRows(this, std::move(rows)); });
}

void TExpThread::ScanEntries(const QString& folder)
{
    for (const TArchiveEntry& entry : ListArchiveFolder(folder)) {
        if (Terminated())
            return;
        const QString path = folder + QLatin1Char('/') + entry.Name;
        if (entry.IsDir) {
            ++Depth;
            const int number = StrToIntDef0(entry.Name);
            if (Depth == 1) {
                Year = number;
                Month = Day = 0;
            } else if (Depth == 2) {
                Month = number;
                Day = 0;
            } else if (Depth == 3) {
                Day = number;
            }
            // A day folder wholly outside the range holds no record to count: not even listed. One
            // the range only touches is read whole, each record checked by its own end time.
            if (Depth != 3 || InRange(QDate(Year, Month, Day)))
                ScanFolder(path);
            --Depth;
            if (Terminated())
                return;
            continue;
        }
        if (!IsRecordFileName(entry.Name))
            continue;
        // Records outside a year/month/day folder have no date to test: they are left out. A day
        // folder is only entered when its date is valid and in the range.
        if (Depth != 3)
            continue;
        // The rows show only the description: the curve stays unread.
        if (!Ref.LoadHeadKeysFromFile(path))
            continue;
        // A record that ended outside the range is passed over; later ones of the day may still count
        // (they come by serial number, not by time).
        if (Ref.EndTime < From || Ref.EndTime > To)
            continue;
        ++Total;
        if (Ref.State == TestState::Sound)
            ++Good;
        if (Terminated())
            return;
        // Copies of their own size: the grid keeps them for the life of the rows. The folder's text is
        // one for all its rows.
        Rows.append({folder, OwnCopy(entry.Name), Ref.EndTime, OwnCopy(Ref.SerNum), OwnCopy(Ref.Profile.Name),
                     OwnCopy(Ref.Operator), Ref.State});
    }
}

bool TExpThread::InRange(const QDate& day) const
{
    const double midnight = QDate(1899, 12, 30).daysTo(day);
    return day.isValid() && midnight + 1 > From && midnight <= To;
}

void TExpThread::SyncFinish() { FReceiver.FinishStat(this, Total, Good); }
