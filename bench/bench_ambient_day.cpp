// One ambient day file of 1,440 samples shown in the ambient history window (read, converted, the
// three curves filled and painted), and the same file read alone, next to the floor any reader pays:
// reading the file and parsing its numbers. An ordinary day and a day with a clock change.
#include "BenchSupport.h"
#include "BenchRatio.h"
#include "ChartPlot.h"
#include "Clock.h"
#include "Envdata.h"
#include "Func.h"
#include "UFEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace {

const QDate Days[] = {QDate(2026, 5, 12), QDate(2026, 10, 25)};

// A sample at every minute of the day's local clock.
QString DayFile(int which)
{
    static QTemporaryDir dir;
    const QDate day = Days[which];
    const QString path = dir.filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".ini"));
    if (!QFile::exists(path)) {
        ENVIRONMENT_POINTS_LIST list;
        for (int m = 0; m < 1440; ++m) {
            ENVIRONMENT_POINT* s = list.Add();
            s->Time = DateTimeToDays(QDateTime(day, QTime(m / 60, m % 60)));
            s->T = 21.5 + 1.5 * std::sin(m / 230.0);
            s->P = 745 + 4 * std::cos(m / 500.0);
            s->H = 40 + 6 * std::sin(m / 310.0);
        }
        list.SaveToFile(path);
    }
    return path;
}

void AmbientDayShown(benchmark::State& state)
{
    const QString path = DayFile(int(state.range(0)));
    TFormEnv form(nullptr);
    form.resize(813, 543);
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        ENVIRONMENT_POINTS_LIST day;   // as a click on the day in the tree does
        day.LoadFromFile(path);
        form.ShowPoints(day);
        form.Chart1->repaint();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(AmbientDayShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void AmbientDayLoad(benchmark::State& state)
{
    const QString path = DayFile(int(state.range(0)));
    for (auto _ : state) {
        ENVIRONMENT_POINTS_LIST day;
        day.LoadFromFile(path);
        benchmark::DoNotOptimize(day.Count());
    }
}
BENCHMARK(AmbientDayLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reference: the file read, split into lines, and every number after a "=" parsed (the date and
// time fields as integers, the values as doubles).
void ReadAndParse(benchmark::State& state)
{
    const QString path = DayFile(int(state.range(0)));
    for (auto _ : state) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(SumNumbersAfter(bytes, "=/:"));
    }
}
BENCHMARK(ReadAndParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    DataFolder = data.path() + QLatin1Char('/');
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({{"AmbientDayShown/0", "ReadAndParse/0"}, {"AmbientDayLoad/0", "ReadAndParse/0"},
                             {"AmbientDayShown/1", "ReadAndParse/1"}, {"AmbientDayLoad/1", "ReadAndParse/1"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
