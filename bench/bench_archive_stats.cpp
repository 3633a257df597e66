// The statistics scan over 3,000 record files of 600 points each, all within the range (a busy
// month): from "Показать" until the summary rows are in the grid, the GUI thread serving the
// thread's row calls.
#include "Clock.h"
#include "Fastini.h"
#include "Func.h"
#include "Reftest.h"
#include "UExpDirThread.h"
#include "UExpThread.h"
#include "UFArchive.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 3000;

void MakeArchive(const QString& root)
{
    static QTemporaryDir scratch;
    REF_TEST test;
    test.SerNum = QStringLiteral("РК-2026/0042");
    test.Profile.Name = QStringLiteral("Стандарт");
    test.State = 5;
    test.StartTime = DateTimeToDays(QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    test.EndTime = test.StartTime + 0.01;
    for (int i = 0; i < 600; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = i;
        p->P = 22 + (i % 97) * 0.001;
        p->T = 21.5;
    }
    const QString sample = scratch.path() + QStringLiteral("/sample.ini");
    test.SaveToFile(sample);
    for (int i = 0; i < Records; ++i) {
        const QString folder = root + QString::asprintf("/2026/01/%02d", i % 28 + 1);
        QDir().mkpath(folder);
        QFile::copy(sample, folder + QString::asprintf("/SN%05d.ini", i));
    }
}

void Wait(const std::function<bool()>& pred)
{
    QTimer tick;
    tick.start(2);
    while (!pred())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ArchiveStatistics(benchmark::State& state)
{
    OpenFormArchive(nullptr, false);
    Wait([] { return !FormArchive->TreeLoader(); });
    for (auto _ : state) {
        FormArchive->BitBtnDateReportClick();
        Wait([] { return FormArchive->PanelStart->isHidden(); });
    }
    if (FormArchive->StringGrid1->rowCount() != Records + 3)
        state.SkipWithError("not every record was counted");
    state.counters["records/s"] = benchmark::Counter(Records, benchmark::Counter::kIsIterationInvariantRate);
    delete FormArchive;
    Wait([] { return TExpDirThread::Alive() == 0 && TExpThread::Alive() == 0; });
}
BENCHMARK(ArchiveStatistics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    qputenv("TAMBEROLIN_DATA_DIR", data.path().toUtf8());
    DataFolder = data.path() + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
    Clock::SetFixed(QDateTime(QDate(2026, 2, 1), QTime(12, 0)));   // "Period" 60 covers January whole
    IniFile->WriteInteger(QStringLiteral("Archive"), QStringLiteral("Period"), 60);
    MakeArchive(DataFolder + QStringLiteral("Archive"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseGlobalIni();
    return 0;
}
