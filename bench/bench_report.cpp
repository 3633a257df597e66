// The test report of a 50,000-point record: prepared on the built-in template (its two curve pictures
// included) and exported to PDF, against loading that record from its file. Prints the ratio.
#include "BenchRatio.h"
#include "BenchSupport.h"
#include "Clock.h"
#include "Func.h"
#include "Mstruct.h"
#include "ReportExport.h"
#include "UFReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int Points = 50000;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& RecordFile()
{
    static const QString file = [] {
        const QString name = Folder().filePath(QStringLiteral("record.ini"));
        REF_TEST test;
        test.SerNum = QStringLiteral("SN-2026-0042");
        test.Operator = QStringLiteral("Петров П.П.");
        test.State = 5;
        test.StartPressure = 22015;
        test.StartTime = DateTimeToDays(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        test.EndTime = test.StartTime + Points / 86400.0;
        for (int i = 0; i < Points; ++i) {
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

void RecordLoad(benchmark::State& state)
{
    for (auto _ : state) {
        REF_TEST test;
        test.LoadFromFile(RecordFile());
        benchmark::DoNotOptimize(test.Curve.Count());
    }
}
BENCHMARK(RecordLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReportToPdf(benchmark::State& state)
{
    REF_TEST test;
    test.LoadFromFile(RecordFile());
    const QString pdf = Folder().filePath(QStringLiteral("report.pdf"));
    TFormReport::Previewer = [&](TFormReport&, TPreparedReport& report) { ExportReportPdf(report, pdf); };
    for (auto _ : state) {
        TFormReport form(nullptr);
        form.Test = &test;
        form.BuildReport();
    }
    TFormReport::Previewer = nullptr;
}
BENCHMARK(ReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseDataFolder(Folder().path());
    RecordFile();   // written once, outside the timed runs
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({std::pair<std::string, std::string>("ReportToPdf/real_time", "RecordLoad/real_time")});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CloseGlobalIni();
    return 0;
}
