// The archive window's tree as the user meets it: from opening the window until the loader reports
// the count, the GUI thread serving the loader's hand-overs while a GUI timer measures the longest
// time the window could not answer. Reference in the same run: the folders listed and each record's
// head (the lines before "[CURDATA]") read once. The search over such an archive: bench_archive_search.
//
// The archive is $TAM_BENCH_ARCHIVE when set (only read: the data folder's "Archive" is a link to
// it), else 20,000 generated records. $TAM_BENCH_DUMP names a file that gets the loaded tree node by
// node (text, record path, images, nesting, expansion), to compare two builds over one archive.
// $TAM_BENCH_RUNS: tree loads (default 3). $TAM_BENCH_STATIONS=n: the given archive is also listed n - 1
// times as an extra archive folder, as at a site that browses several stations' archives.
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "bench/BenchSupport.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Reftest.h"
#include "data/SettingKeys.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Records = 20000;

// Real record files, copied under dated folders: 16 days a month, 12 months, ~104 a day; passed
// and failed, two types, two stands.
void MakeArchive(const QString& root)
{
    static QTemporaryDir scratch;
    QStringList samples;
    for (int kind = 0; kind < 4; ++kind) {
        REF_TEST test;
        test.SerNum = QStringLiteral("РК-2026/0042");
        test.Profile.Name = kind < 2 ? QStringLiteral("Стандарт") : QStringLiteral("Утечка 0,5");
        test.State = kind % 2 ? 4 : 5;
        test.Adr = kind < 2 ? 4 : 12;
        for (int i = 0; i < 600; ++i) {
            CURDATA_POINT* p = test.Curve.Add();
            p->M = i;
            p->P = 22 + (i % 97) * 0.001;
            p->T = 21.5;
        }
        samples << scratch.path() + QString::asprintf("/sample%d.ini", kind);
        test.SaveToFile(samples.last());
    }
    for (int i = 0; i < Records; ++i) {
        const QString folder = root + QString::asprintf("/2026/%02d/%02d", i % 12 + 1, i / 12 % 16 + 1);
        QDir().mkpath(folder);
        QFile::copy(samples[i % 4], folder + QString::asprintf("/SN%05d 10-%02d.ini", i, i % 60));
    }
}

// The reference: every folder listed, every record's bytes read up to its "[CURDATA]" line.
bool ReadHead(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string head;
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        const size_t from = head.size() < 10 ? 0 : head.size() - 10;
        head.append(chunk, size_t(got));
        if (head.find("\n[CURDATA]", from) != std::string::npos)
            break;
    }
    ::close(fd);
    return true;
}

int ScanHeads(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int count = 0;
    std::vector<std::string> folders;
    while (const dirent* e = ::readdir(dir)) {
        const size_t n = std::strlen(e->d_name);
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        const std::string path = folder + '/' + e->d_name;
        struct stat st {};
        if (e->d_type == DT_DIR ||
            ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) && !::stat(path.c_str(), &st) && S_ISDIR(st.st_mode)))
            folders.push_back(path);
        else if (n > 4 && !::strcasecmp(e->d_name + n - 4, ".ini") && ReadHead(path))
            ++count;
    }
    ::closedir(dir);
    for (const std::string& f : folders)
        count += ScanHeads(f);
    return count;
}

long RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// An icon by what it draws, normal and selected, so that two builds compare by picture.
QString IconKey(const QIcon& icon, QHash<qint64, QString>& known)
{
    auto found = known.constFind(icon.cacheKey());
    if (found != known.cend())
        return *found;
    QString key;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
        const QImage image = icon.pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
        key += QString::number(qHash(QByteArrayView(image.constBits(), image.sizeInBytes()), 0), 16) +
               QLatin1Char(mode == QIcon::Normal ? '/' : ' ');
    }
    return known.insert(icon.cacheKey(), key.trimmed()).value();
}

void DumpNode(QTextStream& out, const QTreeWidgetItem* node, int depth, QHash<qint64, QString>& icons)
{
    QString path = TFormArchive::NodePath(node);
    if (path.startsWith(DataFolder))
        path = QStringLiteral("<data>/") + path.mid(DataFolder.size());
    out << QString(depth * 2, QLatin1Char(' ')) << node->text(0) << " | " << path << " | "
        << TFormArchive::NodeImage(node) << " | " << IconKey(node->icon(0), icons) << " | "
        << (node->isExpanded() ? "open" : "closed") << '\n';
    for (int i = 0; i < node->childCount(); ++i)
        DumpNode(out, node->child(i), depth + 1, icons);
}

void DumpTree(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return;
    }
    QTextStream out(&f);
    QHash<qint64, QString> icons;
    out << "records " << FormArchive->RecordCount << '\n';
    for (int i = 0; i < FormArchive->TreeView->topLevelItemCount(); ++i)
        DumpNode(out, FormArchive->TreeView->topLevelItem(i), 0, icons);
}

struct TreeRun {
    double OpenMs = 0, LoadMs = 0, StallMs = 0, RebuildStallMs = 0, EmptyMs = 0, CloseStallMs = 0;
    long TreeKb = 0;
    int Records = 0;
};

// Serves the GUI thread until the loader reports; the longest gap between two ticks of a GUI timer is
// the longest the window could not answer input.
double LongestStallUntilLoaded()
{
    double stallMs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stallMs = std::max(stallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    tick.start(5);
    WaitUntil([] { return !FormArchive->TreeLoader(); });
    return std::max(stallMs, sinceTick.nsecsElapsed() / 1e6);
}

// One load as the user meets it: the window opened, the tree filled, rebuilt for the stand number
// label option, and the window closed.
TreeRun LoadTree(const QString& dump)
{
    TreeRun run;
    const long before = RssKb();
    QElapsedTimer clock;
    clock.start();
    OpenFormArchive(nullptr, false);
    run.OpenMs = clock.nsecsElapsed() / 1e6;
    run.StallMs = LongestStallUntilLoaded();
    run.LoadMs = clock.nsecsElapsed() / 1e6;
    run.TreeKb = RssKb() - before;
    run.Records = FormArchive->RecordCount;
    if (!dump.isEmpty())
        DumpTree(dump);
    // The option's click empties the tree before its loader starts: that is the stall it may cause.
    clock.restart();
    FormArchive->mShowAdr->trigger();
    run.EmptyMs = clock.nsecsElapsed() / 1e6;
    run.RebuildStallMs = std::max(run.EmptyMs, LongestStallUntilLoaded());
    clock.restart();
    FormArchive->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run.CloseStallMs = clock.nsecsElapsed() / 1e6;
    WaitUntil([] { return TExpDirThread::Alive() == 0; });
    return run;
}

void PrintTreeFigures(const QString& archive, int runs)
{
    const std::string root = QFile::encodeName(archive).toStdString();
    ScanHeads(root);   // the same page cache for both sides
    double scanMs = 1e300;
    int records = 0;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer clock;
        clock.start();
        records = ScanHeads(root);
        scanMs = std::min(scanMs, clock.nsecsElapsed() / 1e6);
    }
    const QString dump = qEnvironmentVariable("TAM_BENCH_DUMP");
    TreeRun best;
    best.LoadMs = 1e300;
    double worstStall = 0, worstRebuild = 0, worstClose = 0;
    long firstTreeKb = 0;
    for (int i = 0; i < runs; ++i) {
        const TreeRun run = LoadTree(i == 0 ? dump : QString());
        std::printf("tree load %d: open %.0f ms, loaded %.0f ms, longest GUI stall %.1f ms; rebuilt for an option, "
                    "longest GUI stall %.1f ms (emptying %.1f ms); closed, GUI stall %.1f ms\n",
                    i + 1, run.OpenMs, run.LoadMs, run.StallMs, run.RebuildStallMs, run.EmptyMs, run.CloseStallMs);
        worstStall = std::max(worstStall, run.StallMs);
        worstRebuild = std::max(worstRebuild, run.RebuildStallMs);
        worstClose = std::max(worstClose, run.CloseStallMs);
        if (i == 0)
            firstTreeKb = run.TreeKb;
        if (run.LoadMs < best.LoadMs)
            best = run;
    }
    std::printf("records: %d in the header scan, %d in the tree\n", records, best.Records);
    std::printf("header scan %.0f ms, tree load %.0f ms (best of %d): ratio %.2f; longest GUI stall %.1f ms\n", scanMs,
                best.LoadMs, runs, best.LoadMs / scanMs, worstStall);
    std::printf("longest GUI stall of a rebuild %.1f ms, of a close %.1f ms\n", worstRebuild, worstClose);
    // Freed memory is kept by the allocator for the next load: the first load shows the tree's size.
    std::printf("tree %.1f MB (first load), peak RSS %.1f MB\n", firstTreeKb / 1024.0, PeakRssKb() / 1024.0);
    std::fflush(stdout);
}

}   // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    UseDataFolder(data.path());
    const QString given = qEnvironmentVariable("TAM_BENCH_ARCHIVE");
    const QString archive = DataFolder + QStringLiteral("Archive");
    if (given.isEmpty())
        MakeArchive(archive);
    else
        QFile::link(QDir(given).absolutePath(), archive);
    for (int n = 0; !given.isEmpty() && n < qEnvironmentVariableIntValue("TAM_BENCH_STATIONS") - 1; ++n)
        Settings::ArchPath.WriteAt(*IniFile, n, QDir(given).absolutePath());
    const int runs = qEnvironmentVariableIntValue("TAM_BENCH_RUNS");
    PrintTreeFigures(given.isEmpty() ? archive : QDir(given).absolutePath(), runs > 0 ? runs : 3);
    CloseGlobalIni();
    return 0;
}
