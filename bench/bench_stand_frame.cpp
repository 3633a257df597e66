// GUI-thread time that one stand takes per hand-over from its polling thread: a poll during a test
// (read-outs, progress, LED, chart now line), one live curve point, and the end of a 600-point test
// with its record file written to the archive. Every stand costs this once a second while it tests.
#include "comm/Mbtask.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Testprofile.h"
#include "ui/stand/Reflist.h"
#include "ui/stand/UFrRef.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

struct Owner : TStandOwner {
    QWidget window;
    QWidget *box = new QWidget(&window);
    TTestProfile_LIST types;
    TFrameRef_LIST list{box, *this};

    QWidget *OwnerWindow() override { return &window; }
    TStandCalls *StandCalls() override { return nullptr; }
    const TTestProfile_LIST &TestTypes() const override { return types; }
    QString OperatorName() const override { return QStringLiteral("bench"); }
    ENVIRONMENT_DATA Ambient() const override { return {21.5, 750, 40}; }
    int ShowProcentMode() const override { return 1; }
    bool HasRights() const override { return true; }
    bool LayoutLoading() const override { return false; }
    void SetSerNumWidth(int) override {}
    void SetProcentWidth(int) override {}
    TFrameRef_LIST &Stands() override { return list; }
    void StandChanged() override {}
};

// A controller in its test: the poll it answers.
struct Port : TStandPort {
    TStandPoll poll{
        true, {0, 0, 10, 22, 50, 20, 1}, true, {0x0203, 3, 0, 22000, 0, 2150, 0, 22100, 0, 0, 12, 0, 0, 0, 600, 1}};
    MB_TASK_LIST tasks;
    void RewindPoints() override {}
    int NextPoint() const override { return 600; }   // every stored point fetched
    MB_TASK_LIST &Tasks() override { return tasks; }
};

struct Stand {
    QTemporaryDir dir;
    Owner owner;
    Port port;
    TFrameRef *frame;
    Stand()
    {
        DataFolder = dir.path() + QLatin1Char('/');
        OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
        owner.types.AddDefault()->Time = 10;
        frame = owner.list.AddNumber(1);
        frame->RefreshTypes();
        frame->SelectType(QStringLiteral("Стандарт"));
        frame->Logic.SetPort(&port);
        owner.window.resize(900, 300);
        owner.window.show();
        frame->Logic.OnPoll(port.poll);   // begins the test
    }
    ~Stand() { CloseGlobalIni(); }
};

void BM_PollDuringTest(benchmark::State &state)
{
    Stand s;
    uint16_t elapsed = 0;
    for (auto _ : state) {
        s.port.poll.input[InputReg::Elapsed] = ++elapsed % 600;
        s.frame->Logic.OnPoll(s.port.poll);
    }
}
BENCHMARK(BM_PollDuringTest);

void BM_LivePoint(benchmark::State &state)
{
    Stand s;
    int n = 0;
    for (auto _ : state) {
        if (n == 600) {
            state.PauseTiming();
            s.frame->Test().Curve.Clear();
            s.frame->ShowChart();
            n = 0;
            state.ResumeTiming();
        }
        s.frame->OnPoint(n, n, 22000 - n, 2150 + n % 3, 0);
        ++n;
    }
}
BENCHMARK(BM_LivePoint);

void BM_TestEndWith600PointsArchived(benchmark::State &state)
{
    Stand s;
    for (int n = 0; n < 600; ++n)
        s.frame->OnPoint(n, n, 22000 - n, 2150 + n % 3, 0);
    s.port.poll.input[InputReg::Elapsed] = 600;
    uint16_t verdict = TestState::Faulty;
    for (auto _ : state) {
        state.PauseTiming();
        // Another end state: another final download.
        verdict = verdict == TestState::Faulty ? TestState::Sound : TestState::Faulty;
        s.port.poll.input[InputReg::State] = verdict;
        s.frame->Logic.OnPoll(s.port.poll);
        state.ResumeTiming();
        s.frame->OnTestEnd();
    }
}
BENCHMARK(BM_TestEndWith600PointsArchived)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
