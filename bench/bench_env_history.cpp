// The write of a whole day of ambient history (1,440 samples, one a minute) that the main window makes at
// each new sample, through the checked write (temporary file, fsync, rename), against a plain write of the
// same bytes and against the load of that file at start, in the same run.
#include "bench/BenchRatio.h"
#include "data/Clock.h"
#include "data/Envdata.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct TDay {
    TDay()
    {
        const double midnight = DateTimeToDays(QDateTime(QDate(2026, 12, 11), QTime(0, 0)));
        for (int i = 0; i < 1440; ++i) {
            ENVIRONMENT_POINT* sample = List.Add();
            sample->T = 21.5 + i % 10 * 0.1;
            sample->P = 745.2;
            sample->H = 38 + i % 7;
            sample->Time = midnight + i / 1440.0;
        }
    }
    QString File(const char* name) const { return Folder.filePath(QLatin1String(name)); }
    QTemporaryDir Folder;
    ENVIRONMENT_POINTS_LIST List;
};

TDay& Day()
{
    static TDay day;
    return day;
}

void DayHistoryWrite(benchmark::State& state)
{
    const QString file = Day().File("EnvData.ini");
    for (auto _ : state)
        if (!Day().List.SaveToFile(file))
            state.SkipWithError("not written");
}

void PlainWriteOfTheSameBytes(benchmark::State& state)
{
    Day().List.SaveToFile(Day().File("EnvData.ini"));
    QFile written(Day().File("EnvData.ini"));
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    for (auto _ : state) {
        QFile plain(Day().File("plain.ini"));
        if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate) || plain.write(bytes) != bytes.size())
            state.SkipWithError("not written");
    }
    state.counters["bytes"] = double(bytes.size());
}

// The load of the same file that every start makes.
void DayHistoryLoad(benchmark::State& state)
{
    const QString file = Day().File("EnvData.ini");
    Day().List.SaveToFile(file);
    ENVIRONMENT_POINTS_LIST loaded;
    for (auto _ : state)
        if (loaded.LoadFromFile(file) != 1440)
            state.SkipWithError("not read");
}

}   // namespace

BENCHMARK(DayHistoryWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(DayHistoryLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({{"DayHistoryWrite", "PlainWriteOfTheSameBytes"}, {"DayHistoryWrite", "DayHistoryLoad"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
