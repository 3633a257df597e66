// Sensor link figures: CRC, one RTU read over a pty, how long a stop of the sensor thread takes,
// and the UDP socket's own datagram queue.

#include "comm/DorvanDThd.h"
#include "comm/Modbus.h"
#include "comm/Serial.h"
#include "comm/Udp.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> ReplyFrame(int registers)
{
    std::vector<uint8_t> r{1, 3, uint8_t(2 * registers)};
    r.resize(3 + 2 * registers + 2, 0x11);
    rtu::AppendCrc(r.data(), 3 + 2 * registers);
    return r;
}

// A device on the master side of a pty that answers every 8-byte request with `reply`.
class PtyDevice {
public:
    explicit PtyDevice(std::vector<uint8_t> reply) : reply(std::move(reply))
    {
        char name[256] = {};
        openpty(&master, &slave, name, nullptr, nullptr);
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        path = QString::fromLocal8Bit(name);
        worker = std::thread([this] { Serve(); });
    }
    ~PtyDevice()
    {
        done = true;
        worker.join();
        ::close(master);
        ::close(slave);
    }
    QString path;

private:
    void Serve()
    {
        uint8_t buf[64];
        int got = 0;
        while (!done) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0)
                continue;
            const ssize_t r = ::read(master, buf + got, size_t(8 - got));
            if (r <= 0)
                continue;
            got += int(r);
            if (got == 8) {
                got = 0;
                if (::write(master, reply.data(), reply.size()) < 0)
                    return;
            }
        }
    }
    std::vector<uint8_t> reply;
    int master = -1, slave = -1;
    std::atomic<bool> done{false};
    std::thread worker;
};

void BM_Crc16_ReplyOf13Registers(benchmark::State &state)
{
    const std::vector<uint8_t> frame = ReplyFrame(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(COM_MODBUS::CRC16(frame.data(), int(frame.size()) - 2));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size() - 2));
}
BENCHMARK(BM_Crc16_ReplyOf13Registers);

void BM_RtuRead13RegistersOverPty(benchmark::State &state)
{
    PtyDevice device(ReplyFrame(13));
    COM port;
    port.SetDevice(device.path);
    if (!port.Open()) {
        state.SkipWithError("pty did not open");
        return;
    }
    COM_MODBUS master(1, 1000, &port, nullptr);
    uint16_t words[13];
    for (auto _ : state)
        if (!master.ReadHoldingRegisters(0, 13, words))
            state.SkipWithError("no reply");
}
BENCHMARK(BM_RtuRead13RegistersOverPty)->Unit(benchmark::kMillisecond);

// A silent sensor: every read waits out its reply time-out (here 100 ms), as the address probe
// does 247 times in a row; the CPU column is what the wait costs. Argument 1: with a stop
// descriptor, as the sensor thread waits; 0: checking for a stop every 10 ms instead.
void BM_RtuReadNoReplyOverPty(benchmark::State &state)
{
    PtyDevice device({});
    COM port;
    port.SetDevice(device.path);
    if (!port.Open()) {
        state.SkipWithError("pty did not open");
        return;
    }
    const int stop = eventfd(0, EFD_CLOEXEC);
    COM_MODBUS master(1, 100, &port, nullptr);
    master.SetAbort([] { return false; }, state.range(0) ? stop : -1);
    uint16_t words[13];
    for (auto _ : state)
        if (master.ReadHoldingRegisters(0, 13, words))
            state.SkipWithError("a reply from a silent device");
    close(stop);
}
BENCHMARK(BM_RtuReadNoReplyOverPty)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(0)->Arg(1);

// Time from the stop request to the thread's end, while a half reply holds an exchange open
// (reply time-out 1 s) or while the port cannot be opened.
void StopLatency(benchmark::State &state, const QString &device)
{
    for (auto _ : state) {
        ThreadDorvanD thread(nullptr, 0, QString(), 1000, 1, 1, device);
        thread.SetTries(3);
        thread.Resume();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = Clock::now();
        thread.Stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_SensorThreadStop_HalfFrame(benchmark::State &state)
{
    std::vector<uint8_t> half = ReplyFrame(13);
    half.resize(12);
    PtyDevice device(half);
    StopLatency(state, device.path);
}
BENCHMARK(BM_SensorThreadStop_HalfFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SensorThreadStop_PortMissing(benchmark::State &state)
{
    StopLatency(state, QStringLiteral("/nonexistent/tty"));
}
BENCHMARK(BM_SensorThreadStop_PortMissing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UdpTwoDatagramsQueuedAndTaken(benchmark::State &state)
{
    TUDP a, b;
    b.OpenConnected(QStringLiteral("127.0.2.51"), 0, QStringLiteral("127.0.0.1"), 0);
    a.OpenConnected(QStringLiteral("127.0.2.50"), 0, QStringLiteral("127.0.2.51"), ntohs(b.local.sin_port));
    const QByteArray d(130, 'x');
    QByteArray buf(130, 0);
    for (auto _ : state) {
        a.SendTo(d.constData(), 130, a.remote);
        a.SendTo(d.constData(), 130, a.remote);
        while (b.Available() < 260) {
        }
        b.ReceiveFrom(buf.data(), 130, nullptr, false);
        b.ReceiveFrom(buf.data(), 130, nullptr, false);
    }
}
BENCHMARK(BM_UdpTwoDatagramsQueuedAndTaken)->Unit(benchmark::kMicrosecond);

// A flood at the search window: 500 datagrams of 16,000 bytes, a tick's look at the socket after every
// ten, then every datagram taken one per tick as the window does (Available, NextLength, ReceiveFrom).
// The reference reads the same flood with bare recv calls into one 64 KB buffer.
constexpr int FloodCount = 500;
constexpr int FloodSize = 16000;

void BM_UdpFloodTakenOnePerTick(benchmark::State &state)
{
    TUDP a, b;
    b.OpenConnected(QStringLiteral("127.0.2.53"), 0, QStringLiteral("127.0.0.1"), 0);
    a.OpenConnected(QStringLiteral("127.0.2.52"), 0, QStringLiteral("127.0.2.53"), ntohs(b.local.sin_port));
    const QByteArray d(FloodSize, 'f');
    int peak = 0, taken = 0;
    for (auto _ : state) {
        for (int i = 0; i < FloodCount; ++i) {
            a.SendTo(d.constData(), FloodSize, a.remote);
            if (i % 10 == 9)
                peak = std::max(peak, b.Available());
        }
        while (b.Available() > 0) {
            const int n = std::max(b.NextLength(), 1);
            QByteArray buffer(n, '\0');
            b.ReceiveFrom(buffer.data(), n, nullptr, false);
            ++taken;
        }
    }
    state.counters["peak_queued_bytes"] = peak;
    state.counters["datagrams_kept"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UdpFloodTakenOnePerTick)->Unit(benchmark::kMillisecond);

void BM_UdpFloodBareRecv_Reference(benchmark::State &state)
{
    auto bound = [](const char *address) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = inet_addr(address);
        ::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
        return std::pair{fd, sa};
    };
    const auto [rx, to] = bound("127.0.2.55");
    const auto [tx, from] = bound("127.0.2.54");
    const std::vector<char> d(FloodSize, 'f');
    std::vector<char> buffer(65536);
    int taken = 0;
    for (auto _ : state) {
        for (int i = 0; i < FloodCount; ++i)
            ::sendto(tx, d.data(), d.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        while (::recv(rx, buffer.data(), buffer.size(), MSG_DONTWAIT) >= 0)
            ++taken;
    }
    state.counters["datagrams_kept"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
    ::close(rx);
    ::close(tx);
}
BENCHMARK(BM_UdpFloodBareRecv_Reference)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
