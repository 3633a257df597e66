// The archive window's search by serial number as the user meets it: from the click until the last
// hit is in the list, with the longest time the window did not answer meanwhile; against reading the
// folder listings and the hits' head lines once, in the same run. Prints the ratio.
//   TAM_BENCH_ARCHIVE  an archive folder to search, only read (default: 20,000 generated records)
//   TAM_BENCH_SERIAL   the search text (default "SN": every generated record)
//   TAM_BENCH_DUMP     a file that gets the hit lines, one a line, to compare two builds
//   TAM_BENCH_RUNS     how many alternating runs (default 3); each is printed, then their medians
#include "archive/ArchiveSearchPage.h"
#include "archive/SearchThread.h"
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "bench/BenchSupport.h"
#include "data/Archive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Reftest.h"
#include "ui/common/TextRows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int Records = 20000;

// Record files of a few kinds (types, stands, starts before and after 2016, none) under dated folders.
void MakeArchive(const QString& root)
{
    QTemporaryDir scratch;
    const QString types[] = {QStringLiteral("Стандарт"), QStringLiteral("Особый тип"), QString()};
    QStringList samples;
    for (int k = 0; k < 6; ++k) {
        REF_TEST test;
        test.SerNum = QStringLiteral("РК-2026/0042");
        test.Profile.Name = types[k % 3];
        test.State = k % 2 ? 4 : 5;
        test.Adr = k + 1;
        test.StartTime = k == 5 ? 0 : DateTimeToDays(QDateTime(QDate(k == 4 ? 2015 : 2026, k + 1, 10), QTime(10, 0)));
        for (int i = 0; i < 600; ++i) {
            CURDATA_POINT* p = test.Curve.Add();
            p->M = i;
            p->P = 22 + (i % 97) * 0.001;
            p->T = 21.5;
        }
        samples << scratch.filePath(QStringLiteral("sample%1.ini").arg(k));
        test.SaveToFile(samples.last());
    }
    for (int i = 0; i < Records; ++i) {
        const QString folder = root + QString::asprintf("/2026/%02d/%02d", i % 12 + 1, i / 12 % 16 + 1);
        QDir().mkpath(folder);
        QFile::copy(samples.at(i % samples.size()),
                    folder + QString::asprintf("/SN%05d 10-%02d.%s", i, i % 60, i % 1000 ? "ini" : "INI"));
    }
}

bool IsRecordName(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot, ".ini") == 0;
}

// The reference: every folder listed once, each hit's lines read up to its curve section.
int ReferenceScan(const QByteArray& folder, const char* text)
{
    DIR* dir = opendir(folder.constData());
    if (!dir)
        return 0;
    int hits = 0;
    while (const dirent* e = readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, ".."))
            continue;
        const QByteArray path = folder + '/' + e->d_name;
        struct stat st {};
        const bool isDir = e->d_type == DT_DIR || ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) &&
                                                   stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode));
        if (isDir) {
            hits += ReferenceScan(path, text);
        } else if (IsRecordName(e->d_name) && std::strstr(e->d_name, text)) {
            if (std::FILE* f = std::fopen(path.constData(), "rb")) {
                char line[4096];
                while (std::fgets(line, sizeof line, f) && strncasecmp(line, "[CURDATA]", 9) != 0) {
                }
                std::fclose(f);
            }
            ++hits;
        }
    }
    closedir(dir);
    return hits;
}

struct SearchRun {
    double total = 0;   // ms from the click until the last hit is in the list
    double first = 0;   // ms until a hit is in the list and the window answers
    double stall = 0;   // longest ms between two turns of the window's event loop
    int hits = 0;
};

SearchRun TimedSearch(const QString& text)
{
    TFormArchive* w = FormArchive;
    w->Search->EditSerNum->setText(text);
    QElapsedTimer clock;
    qint64 last = 0;
    SearchRun run;
    run.first = -1;
    bool clicked = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        run.stall = std::max(run.stall, (now - last) / 1e6);
        last = now;
        if (run.first < 0 && w->Search->HitTexts->rowCount() > 0)
            run.first = now / 1e6;
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        tick.start(1);
        w->Search->ButtonFindClick();
        clicked = true;
    });
    while (!clicked || !w->PanelMsg->isHidden())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 end = clock.nsecsElapsed();
    run.total = end / 1e6;
    run.stall = std::max(run.stall, (end - last) / 1e6);
    if (run.first < 0)
        run.first = run.total;
    run.hits = w->Search->HitTexts->rowCount();
    return run;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}   // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    UseDataFolder(data.path());
    const QString archive = DataFolder + QStringLiteral("Archive");
    const QString given = qEnvironmentVariable("TAM_BENCH_ARCHIVE");
    if (given.isEmpty())
        MakeArchive(archive);
    else if (!QFile::link(QDir(given).absolutePath(), archive))
        return std::fprintf(stderr, "cannot link %s\n", qPrintable(given)), 1;
    const QString text = qEnvironmentVariable("TAM_BENCH_SERIAL", QStringLiteral("SN"));
    const QByteArray rawText = QFile::encodeName(ArchiveNameChars(text));

    QElapsedTimer clock;
    clock.start();
    OpenFormArchive(nullptr, false);
    WaitUntil([] { return !FormArchive->TreeLoader(); });
    std::printf("tree loaded: %d records, %.0f ms\n", FormArchive->RecordCount, clock.nsecsElapsed() / 1e6);
    // The hits are laid out only while their list is on the screen, as the user has it.
    FormArchive->PageControl1->setCurrentWidget(FormArchive->Search->Page);
    ReferenceScan(QFile::encodeName(archive), rawText.constData());   // the page cache warm for both

    bool runsGiven = false;
    const int asked = qEnvironmentVariableIntValue("TAM_BENCH_RUNS", &runsGiven);
    const int runs = runsGiven ? std::max(1, asked) : 3;
    std::vector<double> reference, total, first, stall;
    int hits = 0, referenceHits = 0;
    for (int i = 0; i < runs; ++i) {
        clock.restart();
        referenceHits = ReferenceScan(QFile::encodeName(archive), rawText.constData());
        reference.push_back(clock.nsecsElapsed() / 1e6);
        const SearchRun run = TimedSearch(text);
        total.push_back(run.total);
        first.push_back(run.first);
        stall.push_back(run.stall);
        hits = run.hits;
        std::printf("  run %d: last hit %.1f ms, first %.1f ms, stall %.1f ms, reference %.1f ms, ratio %.2f\n", i + 1,
                    run.total, run.first, run.stall, reference.back(), run.total / reference.back());
    }
    if (const QString dump = qEnvironmentVariable("TAM_BENCH_DUMP"); !dump.isEmpty()) {
        QFile out(dump);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            for (int i = 0; i < FormArchive->Search->HitTexts->rowCount(); ++i)
                out.write(FormArchive->Search->HitTexts->Text(i).toUtf8() + '\n');
    }
    std::printf("search \"%s\": %d hits (reference %d), median of %d runs\n", qPrintable(text), hits, referenceHits,
                int(total.size()));
    std::printf("  last hit shown  %9.1f ms\n", Median(total));
    std::printf("  first hit shown %9.1f ms\n", Median(first));
    std::printf("  longest stall   %9.1f ms\n", Median(stall));
    std::printf("  reference       %9.1f ms (listing and the hits' head lines)\n", Median(reference));
    std::printf("  ratio           %9.2f\n", Median(total) / Median(reference));
    FormArchive->close();
    WaitUntil([] { return TExpDirThread::Alive() == 0 && TSearchThread::Alive() == 0; });
    CloseGlobalIni();
    return hits == referenceHits ? 0 : 2;
}
