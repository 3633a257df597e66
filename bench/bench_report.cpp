// The test report of records of 600, 5,000 and 50,000 points: prepared on the built-in template (its
// two curve pictures included), with and without a page of the point table ("CrossP"), and exported to
// PDF, against loading that record from its file. Prints the ratios.
#include "bench/BenchRatio.h"
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/Func.h"
#include "data/Mstruct.h"
#include "report/BuiltinReport.h"
#include "report/ReportExport.h"
#include "report/UFReport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const int Sizes[] = {600, 5000, 50000};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString WriteRecord(int points)
{
    const QString name = Folder().filePath(QStringLiteral("record%1.ini").arg(points));
    REF_TEST test;
    test.SerNum = QStringLiteral("SN-2026-0042");
    test.Operator = QStringLiteral("Петров П.П.");
    test.State = TestState::Sound;
    test.StartPressure = 22015;
    test.StartTime = DateTimeToDays(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    test.EndTime = test.StartTime + points / 86400.0;
    AddBenchCurve(test, points);
    test.SaveToFile(name);
    return name;
}

const QString& RecordFile(int points)
{
    static std::map<int, QString> files;
    QString& file = files[points];
    if (file.isEmpty())
        file = WriteRecord(points);
    return file;
}

void RecordLoad(benchmark::State& state)
{
    for (auto _ : state) {
        REF_TEST test;
        test.LoadFromFile(RecordFile(int(state.range(0))));
        benchmark::DoNotOptimize(test.Curve.Count());
    }
}
void EachSize(benchmark::internal::Benchmark* b)
{
    for (int n : Sizes)
        b->Arg(n);
}
BENCHMARK(RecordLoad)->Apply(EachSize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The template with the point table on a page of its own, or the built-in one.
TReportTemplate Template(bool cross)
{
    TReportTemplate report = BuiltinReportTemplate();
    if (cross) {
        TReportPage table = report.Pages[0];
        table.Objects.clear();
        table.Add<TReportCross>(QStringLiteral("CrossP"), QRectF(0, 0, 400, 20));
        report.Pages.push_back(std::move(table));
    }
    return report;
}

// The report as the window builds it before the preview shows its first page; the PDF too when asked.
// Arguments: points, and 1 for the template with the point table.
void BuildReport(benchmark::State& state, bool pdf)
{
    REF_TEST test;
    test.LoadFromFile(RecordFile(int(state.range(0))));
    const TReportTemplate report = Template(state.range(1));
    const QString file = Folder().filePath(QStringLiteral("report.pdf"));
    size_t pages = 0;
    TFormReport::Previewer = [&](TFormReport&, TPreparedReport& prepared) {
        pages = prepared.Pages.size();
        if (pdf)
            ExportReportPdf(prepared, file);
    };
    for (auto _ : state) {
        TFormReport form(nullptr);
        form.Test = &test;
        form.frxReport1 = report;
        form.BuildReport();
    }
    TFormReport::Previewer = nullptr;
    state.counters["pages"] = double(pages);
}
void Report(benchmark::State& state) { BuildReport(state, false); }
void ReportToPdf(benchmark::State& state) { BuildReport(state, true); }

void WithAndWithoutTable(benchmark::internal::Benchmark* b)
{
    for (int n : Sizes)
        b->Args({n, 0})->Args({n, 1});
}
BENCHMARK(Report)->Apply(WithAndWithoutTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReportToPdf)->Apply(WithAndWithoutTable)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseDataFolder(Folder().path());
    for (int points : Sizes)
        RecordFile(points);   // written once, outside the timed runs
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* path : {"Report/", "ReportToPdf/"})
        for (int points : Sizes)
            for (int cross : {0, 1})
                pairs.emplace_back(path + std::to_string(points) + "/" + std::to_string(cross) + "/real_time",
                                   "RecordLoad/" + std::to_string(points) + "/real_time");
    TRatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CloseGlobalIni();
    return 0;
}
