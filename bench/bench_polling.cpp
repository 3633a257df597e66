// CPU time the stand polling side spends on one poll (holding registers 0-6 and input registers
// 0-15, as the polling thread reads them), against a minimal controller on 127.0.1.60:502. The
// controller runs in its own thread, so the CPU figure is the client's alone.
#include "comm/StandCalls.h"
#include "comm/UMainThread.h"
#include "data/Func.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Every stand frame and the TCP client below connect to this one address, and the controller binds
// to it on port 502.
constexpr const char* Address = "127.0.1.60";

// Answers every read with zero words and every write with its echo, one connection at a time.
class Controller {
public:
    Controller()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(502);
        inet_pton(AF_INET, Address, &a.sin_addr);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_fd, 4);
        // The socket already listens, so a connection made before Serve reaches accept waits in
        // the backlog of four.
        m_thread = std::thread([this] { Serve(); });
    }
    ~Controller()
    {
        // Serve notices the flag within one 10 ms poll time-out, so join returns soon after.
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0)
                continue;
            const int c = accept(m_fd, nullptr, nullptr);
            uint8_t q[260];
            while (!m_stop) {
                pollfd r{c, POLLIN, 0};
                if (poll(&r, 1, 10) <= 0)
                    continue;
                // Twelve bytes make the MBAP header plus function, address and count. A closed or
                // short connection ends the inner loop, and the next one is accepted.
                if (recv(c, q, 12, MSG_WAITALL) != 12)
                    break;
                // Echoes transaction id, unit and function. Both length bytes stay zero until the
                // size is known.
                uint8_t a[260] = {q[0], q[1], 0, 0, 0, 0, q[6], q[7]};
                int n = 12;
                // For reads of 16 registers: byte count 32, n = 41, and the 32 data bytes stay
                // zero from the initialiser.
                if (q[7] == 3 || q[7] == 4) {
                    const int count = q[11];
                    a[8] = uint8_t(2 * count);
                    n = 9 + 2 * count;
                } else {
                    std::copy(q + 8, q + 12, a + 8);
                }
                // MBAP length counts from the unit id on: 41 - 6 = 35.
                a[5] = uint8_t(n - 6);
                send(c, a, size_t(n), MSG_NOSIGNAL);
            }
            close(c);
        }
    }
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Poll(benchmark::State& state, bool tracing)
{
    QTemporaryDir dir;
    DataFolder = dir.path() + "/";
    Controller controller;
    TStandFrame frame;
    frame.SetIp(Address);
    frame.SetDebug(tracing);
    // No Resume is called here, so each read below runs on the benchmark's own thread.
    TThreadMB thread(&frame, nullptr);
    if (!thread.Client().Connect("", 0, Address, 502) || !thread.Client().WaitConnected(2000)) {
        state.SkipWithError("no connection");
        return;
    }
    thread.SetLinkState(TThreadMB::Up);
    uint16_t holding[7], input[16];
    for (auto _ : state) {
        // One iteration is one poll of two exchanges, so the time per iteration is per poll.
        if (!thread.ReadHoldingRegisters(0, 7, holding) || !thread.ReadInputRegisters(0, 16, input)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    // The folder must not point into dir once it is removed on return.
    DataFolder.clear();
}

void BM_Poll(benchmark::State& state) { Poll(state, false); }
void BM_PollTracing(benchmark::State& state) { Poll(state, true); }

BENCHMARK(BM_Poll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollTracing)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
