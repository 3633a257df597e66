// A 50,000-point record shown as the user gets it, by a click on it in the archive window's tree (the
// file read, the panels and the series filled, the chart painted) against the floor any reader pays,
// reading the file and parsing its numbers; loading into the chart alone; and the cost of one live
// point on a chart of a full controller curve.
//   TAM_BENCH_DUMP   a file that gets what the clicked record shows (the panel's texts, every series'
//                    points), to compare two builds
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSupport.h"
#include "data/Mstruct.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFrChart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cmath>

namespace {
// The one record of the archive in the data folder.
QString RecordFile()
{
    static const QString path = DataFolder + QStringLiteral("Archive/2026/03/15/BENCH 10-15.ini");
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        REF_TEST test;
        test.SerNum = QStringLiteral("BENCH");
        test.StartPressure = 22100;
        test.StartTime = 46096.4;   // fixed, so that two builds' dumps compare whole
        test.EndTime = 46096.99;
        for (int i = 0; i < CURDATA_POINTS_LIST::MaxCount; ++i) {
            CURDATA_POINT* p = test.Curve.Add();
            p->M = i;
            p->E = 0;
            p->P = 22.1 - 0.04 * (1 - std::exp(-i / 600.0)) + 0.002 * std::sin(i * 0.7);
            p->T = 21.3 + 0.4 * (1 - std::exp(-i / 300.0));
            p->SetEnvTemperature(23.4 + 0.2 * std::sin(i / 400.0));
            p->SetHumidity(41 + 2 * std::cos(i / 500.0));
        }
        test.SaveToFile(path);
    }
    return path;
}

void BM_LoadRecordFile(benchmark::State& state)
{
    const QString path = RecordFile();
    for (auto _ : state) {
        REF_TEST test;
        test.LoadFromFile(path);
        benchmark::DoNotOptimize(test.Curve.Count());
    }
}
BENCHMARK(BM_LoadRecordFile)->Unit(benchmark::kMillisecond);

// Reference: the file read, split into lines, and every number after a "=" parsed.
void BM_ReadAndParseRecord(benchmark::State& state)
{
    const QString path = RecordFile();
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(SumNumbersAfter(bytes, "="));
    }
}
BENCHMARK(BM_ReadAndParseRecord)->Unit(benchmark::kMillisecond);

// As the user has a record shown: a click on it in the archive window's tree, until the chart is painted.
void BM_RecordViewShown(benchmark::State& state)
{
    RecordFile();
    if (!FormArchive) {
        OpenFormArchive(nullptr, false);
        WaitUntil([] { return !FormArchive->TreeLoader(); });
        QApplication::processEvents();
    }
    TFormArchive* w = FormArchive;
    QTreeWidgetItem* record = nullptr;
    for (QTreeWidgetItemIterator it(w->TreeView); *it && !record; ++it)
        if ((*it)->childCount() == 0 && TFormArchive::NodePath(*it) == RecordFile())
            record = *it;
    QTreeWidgetItem* folder = record->parent();
    for (auto _ : state) {
        state.PauseTiming();
        w->TreeView->setCurrentItem(folder);   // another node first, so that each click shows the record anew
        w->TreeViewClick();
        QApplication::processEvents();
        state.ResumeTiming();
        w->TreeView->setCurrentItem(record);
        w->TreeViewClick();
        QApplication::processEvents();   // the paint
    }
    if (const QString dump = qEnvironmentVariable("TAM_BENCH_DUMP"); !dump.isEmpty()) {
        QFile out(dump);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QList<QLabel*> labels = w->PanelInfo->findChildren<QLabel*>();
            std::sort(labels.begin(), labels.end(),
                      [](QLabel* a, QLabel* b) { return a->objectName() < b->objectName(); });
            for (const QLabel* label : labels)
                out.write((label->objectName() + u'=' + label->text() + u'\n').toUtf8());
            const TChartPlot* chart = w->FrameChart->Chart1;
            for (int i = 0; i < chart->SeriesCount(); ++i) {
                out.write(QByteArray("series ") + QByteArray::number(i) + '\n');
                for (const QPointF& p : chart->Series(i).points)
                    out.write(QByteArray::number(p.x(), 'g', 17) + ' ' + QByteArray::number(p.y(), 'g', 17) + '\n');
            }
        }
    }
}
BENCHMARK(BM_RecordViewShown)->Unit(benchmark::kMillisecond);

void BM_LoadRecordIntoChart(benchmark::State& state)
{
    REF_TEST test;
    test.LoadFromFile(RecordFile());
    TFrameChart chart;
    chart.resize(1009, 562);
    chart.show();
    QApplication::processEvents();
    for (auto _ : state) {
        chart.LoadTest(&test, QString());
        chart.repaint();   // the first paint, synchronous
        state.PauseTiming();
        QApplication::processEvents();   // as the event loop would between two loads
        state.ResumeTiming();
    }
    state.counters["points"] = test.Curve.Count();
}
BENCHMARK(BM_LoadRecordIntoChart)->Unit(benchmark::kMillisecond);

// The hardest picture: only the pressure shown, jumping over the whole height at every second.
void BM_LoadZigzagIntoChart(benchmark::State& state)
{
    REF_TEST test;
    for (int i = 0; i < CURDATA_POINTS_LIST::MaxCount; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = i;
        p->E = 0;
        p->P = i % 2 ? 21.9 : 22.1;
    }
    TFrameChart chart;
    chart.resize(1009, 562);
    chart.pmOnlyItems[CurveP]->trigger();
    chart.show();
    QApplication::processEvents();
    for (auto _ : state) {
        chart.LoadTest(&test, QString());
        chart.repaint();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadZigzagIntoChart)->Unit(benchmark::kMillisecond);

void BM_AppendLivePoint(benchmark::State& state)
{
    REF_TEST test;
    test.StartPressure = 22100;
    TFrameChart chart;
    chart.resize(1009, 562);
    chart.show();
    QApplication::processEvents();
    chart.LoadTest(&test, QString());
    CURDATA_POINT p;
    p.E = 0;
    p.P = 22.05;
    p.T = 21.5;
    for (int i = 0; i < 600; ++i) {
        p.M = i;
        chart.AddPoint(p);
    }
    int m = 600;
    for (auto _ : state) {
        p.M = m++;
        chart.AddPoint(p);
        chart.Chart1->repaint();
    }
}
// A fixed count, so that the curve stays near the controller's 600 points.
BENCHMARK(BM_AppendLivePoint)->Unit(benchmark::kMillisecond)->Iterations(400);
}

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    UseDataFolder(data.path());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter(
        {{"BM_RecordViewShown", "BM_ReadAndParseRecord"}, {"BM_LoadRecordFile", "BM_ReadAndParseRecord"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (FormArchive) {
        FormArchive->close();
        WaitUntil([] { return TExpDirThread::Alive() == 0; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CloseGlobalIni();
    return 0;
}
