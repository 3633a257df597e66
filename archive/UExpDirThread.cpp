#include "UExpDirThread.h"

#include "Func.h"
#include "Recread.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

std::atomic<int> TExpDirThread::s_alive{0};

// A text handed between the threads goes as a copy of its own: the two sides never share a
// buffer, so neither frees what the other still counts.
QString OwnCopy(const QString& text) { return QString(text.constData(), text.size()); }

QList<TArchiveEntry> ListArchiveFolder(const QString& folder)
{
    QList<TArchiveEntry> entries;
    const QDir dir(folder);
    if (!dir.exists())
        return entries;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    const QString here = dir.canonicalPath() + QLatin1Char('/');
    for (const QFileInfo& info : infos) {
        // A link back to this folder or above it would be walked without end.
        if (info.isSymLink() && info.isDir() && here.startsWith(info.canonicalFilePath() + QLatin1Char('/')))
            continue;
        entries.append({info.fileName(), info.isDir()});
    }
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
    : TThread(hub), FHub(std::move(hub)), FReceiver(receiver)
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
        LoadFolder(Roots.takeFirst(), nullptr, true, 1);
    if (!Terminated())
        Synchronize([this] { SyncLoaded(); });
    FreeInGuiThread(this, FHub, [this] { FReceiver.LoaderGone(this); });
}

void FreeInGuiThread(TThread* thread, std::shared_ptr<TSyncHub> hub, std::function<void()> gone)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [thread, hub, gone] {
            if (hub && !hub->IsClosed())
                gone();
            delete thread;
        }, Qt::QueuedConnection);
}

void TExpDirThread::LoadFolder(const QString& folder, QTreeWidgetItem* parent, bool recursive, int depth)
{
    Folder = folder;
    Synchronize([this] { SyncShowDir(); });
    const QString mainRoot = DataFolder + QStringLiteral("Archive");
    for (const TArchiveEntry& entry : ListArchiveFolder(folder)) {
        if (Terminated())
            break;
        const QString path = folder + QLatin1Char('/') + entry.Name;
        if (entry.IsDir) {
            NodeData.clear();
            Node = parent;
            // A top folder of an added root names its root.
            const bool topOfAddedRoot = !parent && depth == 1 && folder != mainRoot;
            NodeText = topOfAddedRoot ? entry.Name + QStringLiteral(" (") + folder + QLatin1Char(')') : entry.Name;
            Synchronize([this] { SyncAddChild(); });
            ImageIndex = SelectedIndex = depth;
            Synchronize([this] { SyncSetImages(); });
            if (recursive)
                LoadFolder(path, Node, true, depth + 1);
        } else if (IsRecordFileName(entry.Name)) {
            ++RecordCount;
            const TRecordSummary record = ReadRecordSummary(path);
            NodeData = path;
            NodeText = RecordBaseName(entry.Name);
            if (ShowTypes && !record.Name.isEmpty())
                NodeText += QStringLiteral(" [") + record.Name + QLatin1Char(']');
            if (ShowStand && !record.Adr.isEmpty())
                NodeText += QStringLiteral(" s") + record.Adr;
            Node = parent;
            Synchronize([this] { SyncAddChild(); });
            ImageIndex = record.Good ? 7 : 6;
            SelectedIndex = 0;
            Synchronize([this] { SyncSetImages(); });
        }
    }
}

void TExpDirThread::SyncAddChild() { Node = FReceiver.AddTreeChild(this, Node, OwnCopy(NodeText), OwnCopy(NodeData)); }

void TExpDirThread::SyncSetImages() { FReceiver.SetNodeImages(this, Node, ImageIndex, SelectedIndex); }

void TExpDirThread::SyncShowDir() { FReceiver.ShowLoadingDir(this, OwnCopy(Folder)); }

void TExpDirThread::SyncLoaded() { FReceiver.TreeLoaded(this, RecordCount); }
