// Loading a record of 50,000 curve points and reading every point, beside the floor that any
// loader pays: reading the same file and splitting it into lines.
#include "Reftest.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& RecordFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString name = dir.path() + QStringLiteral("/record.ini");
        REF_TEST test;
        test.SerNum = QStringLiteral("РК-2026/0042");
        for (int i = 0; i < CURDATA_POINTS_LIST::MaxCount; ++i) {
            CURDATA_POINT* p = test.Curve.Add();
            p->M = i;
            p->E = 0;
            p->P = 22 + (i % 997) * 0.001;
            p->T = 21 + (i % 311) * 0.01;
            p->SetEnvTemperature(23.4);
            p->SetHumidity(41);
        }
        test.SaveToFile(name);
        return name;
    }();
    return file;
}

void RecordLoadAndRead(benchmark::State& state)
{
    for (auto _ : state) {
        REF_TEST test;
        test.LoadFromFile(RecordFile());
        double sum = 0;
        for (int i = 0; i < test.Curve.Count(); ++i)
            sum += test.Curve.Get(i)->P + test.Curve.Get(i)->M;
        benchmark::DoNotOptimize(sum);
    }
}

void ReadAndSplitLines(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(RecordFile());
        file.open(QIODevice::ReadOnly);
        const QList<QByteArray> lines = file.readAll().split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
}

} // namespace

BENCHMARK(RecordLoadAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndSplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
