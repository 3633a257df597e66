#include "archive/UExpDirThread.h"

#include "archive/Recread.h"
#include "data/Func.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>

std::atomic<int> TExpDirThread::s_alive{0};

namespace {

// The folder's real path, every link resolved; empty when it has none.
QByteArray RealPath(const QByteArray& path)
{
    char* real = ::realpath(path.constData(), nullptr);
    const QByteArray resolved(real);
    ::free(real);
    return resolved;
}

}   // namespace

// A text handed between the threads goes as a copy of its own: the two sides never share a
// buffer, so neither frees what the other still counts.
QString OwnCopy(const QString& text) { return QString(text.constData(), text.size()); }

QList<TArchiveEntry> ListArchiveFolder(const QString& folder, bool* listed)
{
    QList<TArchiveEntry> entries;
    const QByteArray local = QFile::encodeName(folder);
    DIR* dir = ::opendir(local.constData());
    if (listed)
        *listed = dir != nullptr || errno == ENOENT;   // a folder not made yet holds nothing
    if (!dir)
        return entries;
    QByteArray here;   // this folder's real path with a "/", looked up at the first link to a folder
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned char type = e->d_type;
        bool isDir = type == DT_DIR;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            const QByteArray path = local + '/' + name;
            struct stat st {};
            if (type == DT_UNKNOWN && ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                type = DT_LNK;
            isDir = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
            // A link back to this folder or above it would be walked without end.
            if (isDir && type == DT_LNK) {
                if (here.isEmpty())
                    here = RealPath(local) + '/';
                const QByteArray target = RealPath(path);
                if (!target.isEmpty() && here.startsWith(target + '/'))
                    continue;
            }
        }
        entries.append({QFile::decodeName(name), isDir});
    }
    ::closedir(dir);
    // The archive is browsed by date: "2024" before "2025", "01" before "02", as the operator expects.
    std::stable_sort(entries.begin(), entries.end(), [](const TArchiveEntry& a, const TArchiveEntry& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

bool IsRecordFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot).compare(QLatin1String(".ini"), Qt::CaseInsensitive) == 0;
}

QString RecordBaseName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

TExpDirThread::TExpDirThread(std::shared_ptr<TSyncHub> hub, TArchiveTreeCalls& receiver)
    : TThread(hub), FHub(std::move(hub)), FReceiver(receiver), FHandOvers(FHub, [this] { Wake(); })
{
    ++s_alive;
}

TExpDirThread::~TExpDirThread()
{
    Stop();
    --s_alive;
}

void TExpDirThread::Execute()
{
    RecordCount = 0;
    while (!Roots.isEmpty() && !Terminated())
        LoadFolder(Roots.takeFirst(), true, 1);
    // The count comes after every node.
    while (FHandOvers.Waiting() > 0 && Pause(1000)) {
    }
    if (!Terminated())
        Synchronize([this] { FReceiver.TreeLoaded(this, RecordCount); });
    FreeInGuiThread(this, FHub, [this] { FReceiver.LoaderGone(this); });
}

namespace {

struct TEndedThread {
    TThread* Thread;
    std::shared_ptr<TSyncHub> Hub;
    std::function<void()> Gone;
};
std::mutex endedMutex;
// Under endedMutex, in the order their frees were queued. Never destroyed: a thread still waiting when
// the program ends is left be, as the program leaves any work it had queued.
std::deque<TEndedThread>& endedThreads = *new std::deque<TEndedThread>;

// GUI thread: frees the longest-ended thread, one per call queued, so each is freed only after what it
// queued before its end.
void FreeEndedThread()
{
    TEndedThread ended;
    {
        std::lock_guard lock(endedMutex);
        if (endedThreads.empty())
            return;
        ended = std::move(endedThreads.front());
        endedThreads.pop_front();
    }
    if (ended.Hub && !ended.Hub->IsClosed())
        ended.Gone();
    delete ended.Thread;
}

}   // namespace

void FreeInGuiThread(TThread* thread, std::shared_ptr<TSyncHub> hub, std::function<void()> gone)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    {
        std::lock_guard lock(endedMutex);
        endedThreads.push_back({thread, std::move(hub), std::move(gone)});
    }
    // The queued call carries nothing of ours: the thread waits under our own lock, where
    // ThreadSanitizer sees it handed over (Qt's event lock is invisible to it).
    QMetaObject::invokeMethod(
        app, [] { FreeEndedThread(); }, Qt::QueuedConnection);
}

struct TExpDirThread::TBatch {
    QString Folder;
    bool Top = false;          // the nodes are top nodes
    bool Unreadable = false;   // the folder could not be listed
    QList<TArchiveNodeData> Nodes;
    QList<std::pair<qsizetype, QString>> Subfolders;   // node index, folder path
};

void TExpDirThread::LoadFolder(const QString& folder, bool recursive, int depth)
{
    // A top folder of an added root names its root.
    const bool topOfAddedRoot = depth == 1 && folder != DataFolder + QStringLiteral("Archive");
    TBatch batch{folder, depth == 1, false, {}, {}};
    QStringList subfolders;
    bool listed = true;
    const QList<TArchiveEntry> entries = ListArchiveFolder(folder, &listed);
    batch.Unreadable = !listed;
    for (const TArchiveEntry& entry : entries) {
        if (Terminated())
            return;
        const QString path = folder + QLatin1Char('/') + entry.Name;
        if (entry.IsDir) {
            subfolders.append(path);
            batch.Subfolders.append({batch.Nodes.size(), OwnCopy(path)});
            batch.Nodes.append(
                {topOfAddedRoot ? entry.Name + QStringLiteral(" (") + folder + QLatin1Char(')') : entry.Name, QString(),
                 depth, depth});
        } else if (IsRecordFileName(entry.Name)) {
            ++RecordCount;
            batch.Nodes.append(RecordNode(path, entry.Name));
        }
    }
    if (!HandOver(std::move(batch)) || !recursive)
        return;
    for (const QString& path : subfolders) {
        if (Terminated())
            return;
        LoadFolder(path, true, depth + 1);
    }
}

bool TExpDirThread::HandOver(TBatch&& batch)
{
    // At most a few hand-overs wait at a time: the GUI thread never meets a flood of them.
    while (FHandOvers.Waiting() >= 4 && Pause(1000)) {
    }
    if (Terminated())
        return false;
    FHandOvers.Post([this, batch = std::move(batch)] { AddBatch(batch); });
    return true;
}

void TExpDirThread::AddBatch(const TBatch& batch)
{
    QTreeWidgetItem* parent = batch.Top ? nullptr : FFolderNodes.value(batch.Folder);
    if (!batch.Top && !parent)
        return;   // the folder's own node was not taken
    if (batch.Unreadable)
        FReceiver.FolderUnreadable(this, parent, batch.Folder);
    const QList<QTreeWidgetItem*> made = FReceiver.AddTreeNodes(this, parent, batch.Folder, batch.Nodes);
    if (made.size() != batch.Nodes.size())
        return;
    for (const auto& [index, path] : batch.Subfolders)
        FFolderNodes.insert(path, made[index]);
}

TArchiveNodeData TExpDirThread::RecordNode(const QString& path, const QString& name) const
{
    const TRecordSummary record = ReadRecordSummary(path);
    TArchiveNodeData node{RecordBaseName(name), path, record.Good ? 7 : 6, 0};
    if (ShowTypes && !record.Name.isEmpty())
        node.Text += QStringLiteral(" [") + record.Name + QLatin1Char(']');
    if (ShowStand && !record.Adr.isEmpty())
        node.Text += QStringLiteral(" s") + record.Adr;
    return node;
}
