// Processor time of polling many stands as the program does it (one polling thread per stand, each
// poll handed over to the GUI thread), against a libmodbus client making the same reads per stand
// once a second (and while a test runs, those of the curve points), measured in the same run: one
// client polling every stand in turn, and one with a thread per stand as the program has. The three run by turns, each round; medians last.
// The controllers run in a child process, so the figures are the client side's alone.
//   bench_stand_cpu [seconds per run, default 6] [rounds, default 3]
//   bench_stand_cpu --reference SECONDS ADDRESS...   the thread-per-stand client alone, polling the
//       controllers at the given addresses (bench/program_cpu.sh: the simulator the program polls)
#include "comm/StandCalls.h"
#include "comm/StandRegisters.h"
#include "comm/UMainThread.h"
#include "data/TestState.h"

#include <QCoreApplication>
#include <QTimer>

#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr const char* Address = "127.0.1.61";

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Any number of controllers on one address: every read answered with zero words.
[[noreturn]] void ServeControllers(int listener)
{
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            fds.push_back({accept(listener, nullptr, nullptr), POLLIN, 0});
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            uint8_t q[12];
            if (recv(fds[i].fd, q, 12, MSG_WAITALL) != 12) {
                close(fds[i].fd);
                fds.erase(fds.begin() + long(i--));
                continue;
            }
            const int count = q[11];
            uint8_t a[260] = {q[0], q[1], 0, 0, 0, uint8_t(3 + 2 * count), q[6], q[7], uint8_t(2 * count)};
            send(fds[i].fd, a, size_t(9 + 2 * count), MSG_NOSIGNAL);
        }
    }
}

class Calls : public TStandCalls {
public:
    void StandStatusText(TStandFrame*, int, const QString&) override {}
    void StandPolled(TStandFrame*, const TStandPoll&, int) override { ++polls; }
    void StandPoint(TStandFrame*, int, int, uint32_t, int32_t, uint8_t) override {}
    void StandWriteResult(TStandFrame*, bool, const MB_TASK&) override {}
    void StandTestEnd(TStandFrame*) override {}
    long polls = 0;
};

struct Figure {
    double cpu = 0;
    long polls = 0;
    double seconds = 0;
};

void RunFor(double seconds)
{
    QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

Figure Stands(int n, double seconds)
{
    Calls calls;
    std::vector<std::unique_ptr<TStandFrame>> frames;
    std::vector<std::unique_ptr<TThreadMB>> threads;
    for (int i = 0; i < n; ++i) {
        frames.push_back(std::make_unique<TStandFrame>());
        frames.back()->SetIp(Address);
        threads.push_back(std::make_unique<TThreadMB>(frames.back().get(), &calls));
        threads.back()->Resume();
    }
    RunFor(2.0);   // every link up
    Figure f;
    const long polls0 = calls.polls;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    RunFor(seconds);
    f.cpu = CpuSeconds() - cpu0;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.polls = calls.polls - polls0;
    for (auto& t : threads)
        t->Terminate();
    for (auto& t : threads)
        t->WaitFor();
    return f;
}

// One controller's link, and the next of its stored curve points to read (none yet polled: the points
// stored before it came are not read, as the program has them already).
struct Link {
    modbus_t* m = nullptr;
    int nextPoint = -1;
};

Link ConnectLibmodbus(const char* address = Address)
{
    modbus_t* m = modbus_new_tcp(address, 502);
    modbus_set_slave(m, 1);
    if (modbus_connect(m) != 0) {
        std::fprintf(stderr, "libmodbus: no connection\n");
        std::exit(1);
    }
    return {m};
}

// The program's reads of a poll: holding registers 0-6 and input registers 0-15, and while a test runs
// each curve point stored since, its pressure and its temperature; a test starting stores them from
// the first again.
bool PollLibmodbus(Link& link)
{
    uint16_t holding[HoldingReg::Count], input[InputReg::Count], point[2];
    if (modbus_read_registers(link.m, 0, HoldingReg::Count, holding) != HoldingReg::Count ||
        modbus_read_input_registers(link.m, 0, InputReg::Count, input) != InputReg::Count)
        return false;
    if (input[InputReg::State] == TestState::Starting)
        link.nextPoint = 0;
    const int stored = input[InputReg::State] == TestState::Testing
                           ? std::min<int>(input[InputReg::StoredPoints], InputReg::MaxPoints)
                           : 0;
    if (link.nextPoint < 0)
        link.nextPoint = stored;
    for (; link.nextPoint < stored; ++link.nextPoint) {
        if (modbus_read_input_registers(link.m, InputReg::PointPressure(link.nextPoint), 2, point) != 2 ||
            modbus_read_input_registers(link.m, InputReg::PointTemperature(link.nextPoint), 2, point) != 2)
            return false;
    }
    return true;
}

void CloseLibmodbus(Link& link)
{
    modbus_close(link.m);
    modbus_free(link.m);
}

Figure Libmodbus(int n, double seconds)
{
    std::vector<Link> links;
    for (int i = 0; i < n; ++i)
        links.push_back(ConnectLibmodbus());
    Figure f;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(seconds)) {
        const auto round = std::chrono::steady_clock::now();
        for (Link& link : links) {
            if (PollLibmodbus(link))
                ++f.polls;
        }
        std::this_thread::sleep_until(round + std::chrono::seconds(1));
    }
    f.cpu = CpuSeconds() - cpu0;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (Link& link : links)
        CloseLibmodbus(link);
    return f;
}

double PerPoll(const Figure& f) { return f.polls ? f.cpu / double(f.polls) * 1e6 : 0; }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same client with one thread per stand, as the program is built: what that structure costs. The
// threads poll on the whole seconds of one clock from a common start, and the measured slice begins half a
// second past one of them: it holds whole polls only, and counts those the reference completed in it. A
// slice that began at the polls of threads started together split them, and counted 1-4 % short of what
// the controllers answered.
Figure LibmodbusThreads(const std::vector<const char*>& addresses, double seconds)
{
    using namespace std::chrono_literals;
    std::atomic<long> polls{0};
    std::atomic<bool> measuring{false}, stop{false};
    const auto first = std::chrono::steady_clock::now() + 500ms;   // every link up by then
    std::vector<std::thread> threads;
    for (const char* address : addresses)
        threads.emplace_back([&, address] {
            Link link = ConnectLibmodbus(address);
            for (auto at = first; !stop; at += 1s) {
                std::this_thread::sleep_until(at);
                if (PollLibmodbus(link) && measuring)
                    ++polls;
            }
            CloseLibmodbus(link);
        });
    std::this_thread::sleep_until(first + 2500ms);
    Figure f;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    measuring = false;
    f.cpu = CpuSeconds() - cpu0;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.polls = polls;
    stop = true;
    for (auto& t : threads)
        t.join();
    return f;
}

// The program's threads against both clients, by turns, round by round; medians last.
void Compare(int& argc, char** argv, double seconds, int rounds)
{
    QCoreApplication app(argc, argv);
    std::printf("%6s %5s %14s %14s %14s %12s %12s %10s\n", "stands", "round", "program us/poll", "libmodbus",
                "per-stand", "x libmodbus", "x per-stand", "% of core");
    for (const int n : {32, 64}) {
        std::vector<double> program, single, threaded, share;
        for (int round = 1; round <= rounds; ++round) {
            const Figure s = Stands(n, seconds);
            const Figure m = Libmodbus(n, seconds);
            const Figure t = LibmodbusThreads(std::vector<const char*>(size_t(n), Address), seconds);
            program.push_back(PerPoll(s));
            single.push_back(PerPoll(m));
            threaded.push_back(PerPoll(t));
            share.push_back(100.0 * s.cpu / s.seconds);
            std::printf("%6d %5d %14.1f %14.1f %14.1f %12.2f %12.2f %10.2f\n", n, round, program.back(), single.back(),
                        threaded.back(), program.back() / single.back(), program.back() / threaded.back(),
                        share.back());
            std::fflush(stdout);
        }
        std::printf("%6d %5s %14.1f %14.1f %14.1f %12.2f %12.2f %10.2f\n", n, "med", Median(program), Median(single),
                    Median(threaded), Median(program) / Median(single), Median(program) / Median(threaded),
                    Median(share));
    }
}

}   // namespace

int main(int argc, char** argv)
{
    const auto arg = [&](int i, double fallback) { return argc > i ? std::atof(argv[i]) : fallback; };
    if (argc > 1 && std::strcmp(argv[1], "--reference") == 0) {
        const std::vector<const char*> addresses(argv + std::min(argc, 3), argv + argc);
        const Figure f = LibmodbusThreads(addresses, arg(2, 6.0));
        std::printf("libmodbus, thread per stand: %.1f us CPU per poll (%ld polls)\n", PerPoll(f), f.polls);
        return f.polls ? 0 : 1;
    }
    const double seconds = arg(1, 6.0);
    const int rounds = std::max(1, int(arg(2, 3)));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(502);
    inet_pton(AF_INET, Address, &a.sin_addr);
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 128) != 0) {
        std::perror("controllers");
        return 1;
    }
    const pid_t child = fork();
    if (child == 0)
        ServeControllers(listener);
    close(listener);

    Compare(argc, argv, seconds, rounds);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 0;
}
