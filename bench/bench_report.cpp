// The test report of a 50,000-point record: prepared on the built-in template (its two curve pictures
// included) and exported to PDF, against loading that record from its file. Prints the ratio.
#include "Clock.h"
#include "Func.h"
#include "Mstruct.h"
#include "ReportExport.h"
#include "UFReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>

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

// Keeps the times of the runs so that the ratio can be printed after them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qputenv("TAMBEROLIN_DATA_DIR", Folder().path().toUtf8());
    DataFolder = Folder().path() + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
    RecordFile();   // written once, outside the timed runs
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double load = reporter.times["RecordLoad/real_time"], report = reporter.times["ReportToPdf/real_time"];
    if (load > 0 && report > 0)
        std::printf("report to PDF / record load: %.2f\n", report / load);
    benchmark::Shutdown();
    CloseGlobalIni();
    return 0;
}
