// The archive window's tree over 20,000 record files of 600 points each (about a year of a busy
// workstation): from opening the window until the loader reports the count, with the GUI thread
// serving the loader's node calls. The search over such an archive: bench_archive_search.
#include "Fastini.h"
#include "Func.h"
#include "Reftest.h"
#include "UExpDirThread.h"
#include "UFArchive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 20000;

// One real record file, copied under dated folders: 16 days a month, 12 months, ~104 a day.
void MakeArchive(const QString& root)
{
    static QTemporaryDir scratch;
    REF_TEST test;
    test.SerNum = QStringLiteral("РК-2026/0042");
    test.Profile.Name = QStringLiteral("Стандарт");
    test.State = 5;
    test.Adr = 4;
    for (int i = 0; i < 600; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = i;
        p->P = 22 + (i % 97) * 0.001;
        p->T = 21.5;
    }
    const QString sample = scratch.path() + QStringLiteral("/sample.ini");
    test.SaveToFile(sample);
    for (int i = 0; i < Records; ++i) {
        const QString folder = root + QString::asprintf("/2026/%02d/%02d", i % 12 + 1, i / 12 % 16 + 1);
        QDir().mkpath(folder);
        QFile::copy(sample, folder + QString::asprintf("/SN%05d 10-%02d.ini", i, i % 60));
    }
}

void Wait(const std::function<bool()>& pred)
{
    QTimer tick;
    tick.start(2);
    while (!pred())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ArchiveTreeLoad(benchmark::State& state)
{
    for (auto _ : state) {
        OpenFormArchive(nullptr, false);
        Wait([] { return !FormArchive->TreeLoader(); });
        state.PauseTiming();
        if (FormArchive->RecordCount != Records)
            state.SkipWithError("not every record was loaded");
        FormArchive->close();
        Wait([] { return TExpDirThread::Alive() == 0; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["records/s"] = benchmark::Counter(Records, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ArchiveTreeLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("TAMBEROLIN_DATA_DIR", data.path().toUtf8());
    DataFolder = data.path() + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
    MakeArchive(DataFolder + QStringLiteral("Archive"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseGlobalIni();
    return 0;
}
