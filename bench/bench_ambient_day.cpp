// One ambient day file of 1,440 samples shown as the user gets it, by a click on the day in the ambient
// history window's tree (the file read and converted, the three curves filled, the chart painted), and
// the same file read alone, next to the floor any reader pays: reading the file and parsing its numbers.
// An ordinary day and a day with a clock change.
//   TAM_BENCH_DUMP   a file that gets what the window shows after each day's click (the status texts,
//                    the axes' ranges, every point of the three curves, a digest of the chart's
//                    pixels), to compare two builds
#include "archive/UFEnv.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSupport.h"
#include "data/Clock.h"
#include "data/Envdata.h"
#include "ui/chart/ChartPlot.h"
#include "ui/common/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>

namespace {

const QDate Days[] = {QDate(2026, 5, 12), QDate(2026, 10, 25)};

// A sample at every minute of the day's local clock, in the day's file under the data folder.
QString DayFile(int which)
{
    const QDate day = Days[which];
    const QString path = ENVIRONMENT_POINTS_LIST::DayFileName(DateTimeToDays(QDateTime(day, QTime(12, 0))));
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

// Counts the chart's paints, so that the figure is known to hold one paint per click.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The ambient window with its date tree shown and every day's node unfolded, as the user opens it.
TFormEnv* Window()
{
    if (!FormEnv) {
        DayFile(0);
        DayFile(1);
        OpenFormEnv(nullptr, {true, true, true});
        FormEnv->resize(813, 543);
        FormEnv->pmTree->trigger();
        FormEnv->TreeView->expandAll();
        QApplication::processEvents();
    }
    return FormEnv;
}

QTreeWidgetItem* DayNode(TFormEnv* w, const QString& path)
{
    for (QTreeWidgetItemIterator it(w->TreeView); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == path)
            return *it;
    return nullptr;
}

void Click(TFormEnv* w, QTreeWidgetItem* node)
{
    QTest::mouseClick(w->TreeView->viewport(), Qt::LeftButton, {}, w->TreeView->visualItemRect(node).center());
}

// Once per day: the benchmark library runs each benchmark more than once.
void Dump(TFormEnv* w, int which)
{
    static bool dumped[2] = {};
    const QString name = qEnvironmentVariable("TAM_BENCH_DUMP");
    if (name.isEmpty() || dumped[which])
        return;
    QFile out(name);
    const bool first = !dumped[0] && !dumped[1];
    if (!out.open(first ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append))
        return;
    dumped[which] = true;
    const auto line = [&out](const QString& text) { out.write((text + u'\n').toUtf8()); };
    line(QStringLiteral("day ") + w->TreeView->currentItem()->text(0));
    for (int i = 0; i < 4; ++i)
        line(w->StatusBar1->PanelText(i));
    const TChartPlot* chart = w->Chart1;
    const auto range = [](const TAxisMap& m) {
        return QString::number(m.min, 'g', 17) + u' ' + QString::number(m.max, 'g', 17);
    };
    line(QStringLiteral("x ") + range(chart->XMap()));
    line(QStringLiteral("y ") + range(chart->YMap()));
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        const TChartSeries& s = chart->Series(i);
        line(QStringLiteral("series %1 active %2 points %3 marks %4")
                 .arg(s.title)
                 .arg(s.active)
                 .arg(s.pointsVisible)
                 .arg(s.marksVisible));
        for (const QPointF& p : s.points)
            line(QString::number(p.x(), 'g', 17) + u' ' + QString::number(p.y(), 'g', 17));
    }
    const QImage picture = w->Chart1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArrayView pixels(picture.constBits(), picture.sizeInBytes());
    line(QStringLiteral("chart %1x%2 ").arg(picture.width()).arg(picture.height()) +
         QString::fromLatin1(QCryptographicHash::hash(pixels, QCryptographicHash::Sha1).toHex()));
}

void AmbientDayShown(benchmark::State& state)
{
    const int which = int(state.range(0));
    TFormEnv* w = Window();
    QTreeWidgetItem* day = DayNode(w, DayFile(which));
    QTreeWidgetItem* other = DayNode(w, DayFile(1 - which));
    TPaintCounter paints;
    w->Chart1->installEventFilter(&paints);
    int shownPaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Click(w, other);   // the other day first, so that each click shows its day anew
        QApplication::processEvents();
        shownPaints -= paints.Paints;
        state.ResumeTiming();
        Click(w, day);
        QApplication::processEvents();   // the paint
        shownPaints += paints.Paints;
    }
    w->Chart1->removeEventFilter(&paints);
    state.counters["paints"] = benchmark::Counter(shownPaints, benchmark::Counter::kAvgIterations);
    Dump(w, which);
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

}   // namespace

int main(int argc, char** argv)
{
    UseSteadyHeap();   // as the program starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    UseDataFolder(data.path());
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter({{"AmbientDayShown/0", "ReadAndParse/0"},
                             {"AmbientDayLoad/0", "ReadAndParse/0"},
                             {"AmbientDayShown/1", "ReadAndParse/1"},
                             {"AmbientDayLoad/1", "ReadAndParse/1"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (FormEnv) {
        FormEnv->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CloseGlobalIni();
    return 0;
}
