#include "archive/SearchThread.h"

#include "archive/Recread.h"
#include "archive/UExpDirThread.h"
#include "data/Clock.h"

#include <QDate>
#include <cstdio>

namespace {

// Hits wait at most this long for their hand-over: the list grows smoothly without a call per hit.
constexpr int HandOverMs = 50;

}   // namespace

std::atomic<int> TSearchThread::s_alive{0};

TSearchThread::TSearchThread(std::shared_ptr<TSyncHub> hub, TArchiveSearchCalls& receiver)
    : TThread(hub), FHub(std::move(hub)), FReceiver(receiver), FHandOvers(FHub, [] {})
{
    ++s_alive;
}

TSearchThread::~TSearchThread()
{
    Stop();
    --s_alive;
}

void TSearchThread::Execute()
{
    FDatedFrom = DateTimeToDays(QDateTime(QDate(2016, 1, 1), QTime(0, 0)));
    for (const QString& root : std::as_const(Roots)) {
        if (Terminated())
            break;
        SearchFolder(root);
    }
    if (!Terminated()) {
        HandOver();
        // The last hits go before the end, whether or not their wakes have come yet.
        Synchronize([this] {
            FHandOvers.RunAll();
            FReceiver.SearchDone(this);
        });
    }
    FreeInGuiThread(this, FHub, [this] { FReceiver.SearchThreadGone(this); });
}

void TSearchThread::SearchFolder(const QString& folder)
{
    for (const TArchiveEntry& entry : ListArchiveFolder(folder)) {
        if (Terminated())
            return;
        const QString path = folder + QLatin1Char('/') + entry.Name;
        if (entry.IsDir)
            SearchFolder(path);
        else if (IsRecordFileName(entry.Name) && entry.Name.contains(Text, Qt::CaseSensitive))
            AddHit(path, entry.Name);
    }
    if (!FLines.isEmpty() && HandOverDue())
        HandOver();
}

bool TSearchThread::HandOverDue() const
{
    // The first hit goes at once: the list shows that something was found as soon as it was.
    return !FSinceHandOver.isValid() || FSinceHandOver.elapsed() >= HandOverMs;
}

void TSearchThread::AddHit(const QString& path, const QString& name)
{
    const TRecordSummary record = ReadRecordSummary(path);
    // A record whose type cannot be read passes any filter.
    if (!Filter.isEmpty() && !record.Name.isEmpty() && !record.Name.contains(Filter, Qt::CaseSensitive))
        return;
    QString line = RecordBaseName(name);
    if (ShowTypes && !record.Name.isEmpty())
        line += QStringLiteral(" [") + record.Name + QStringLiteral("] ");
    if (ShowStand && !record.Adr.isEmpty())
        line += QStringLiteral(" s") + record.Adr;
    if (record.Start > FDatedFrom) {
        QDate d;
        QTime time;
        FTimes.ToDateAndTime(record.Start, d, time);
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/%04d   ", d.day(), d.month(), d.year());
        line.prepend(QLatin1String(date));
    }
    FLines.append(line);
    FPaths.append(path);
    if (HandOverDue())
        HandOver();
}

void TSearchThread::HandOver()
{
    FSinceHandOver.start();
    if (FLines.isEmpty())
        return;
    // Not bounded as the tree's are: a batch comes at most every 50 ms and the window lists hits several
    // times faster than they are read, so it never falls far behind.
    FHandOvers.Post([this, lines = std::exchange(FLines, {}), paths = std::exchange(FPaths, {})]() mutable {
        FReceiver.AddSearchHits(this, std::move(lines), std::move(paths));
    });
}
