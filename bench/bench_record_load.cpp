// Loading a record and reading every curve point, beside the floor that any loader pays: reading
// the same file and splitting it into lines. Sizes 600 and 50,000 points show the growth.
#include "bench/BenchSupport.h"
#include "data/Reftest.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const QString& RecordFile(int points)
{
    // The folder and map are static, so each record is written once per process, on its first
    // request, and its files last until exit.
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    // std::map references stay valid as other sizes are added, so the returned reference holds.
    QString& file = files[points];
    if (file.isEmpty()) {
        file = dir.path() + QStringLiteral("/record_%1.ini").arg(points);
        REF_TEST test;
        test.SerNum = QStringLiteral("РК-2026/0042");
        AddBenchCurve(test, points);
        test.SaveToFile(file);
    }
    return file;
}

void RecordLoadAndRead(benchmark::State& state)
{
    // The first call writes the file here, before the timed loop.
    const QString& file = RecordFile(int(state.range(0)));
    for (auto _ : state) {
        REF_TEST test;
        test.LoadFromFile(file);
        double sum = 0;
        // Reading P and M of every point makes the figure cover access as well as parsing.
        for (int i = 0; i < test.Curve.Count(); ++i)
            sum += test.Curve.Get(i)->P + test.Curve.Get(i)->M;
        benchmark::DoNotOptimize(sum);
    }
    // With 50,000 points and 20 iterations this gives 1,000,000 items, so both sizes compare per
    // point.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadAndSplitLines(benchmark::State& state)
{
    const QString& file = RecordFile(int(state.range(0)));
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        // No parsing at all: only the read and the split that any loader needs.
        const QList<QByteArray> lines = in.readAll().split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}   // namespace

BENCHMARK(RecordLoadAndRead)->Arg(600)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndSplitLines)->Arg(600)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
