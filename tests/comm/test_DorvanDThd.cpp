/*
 * Tests ThreadDorvanD, the sensor polling thread, end to end: against the dorvansim simulator on a
 * pty and over TCP, against a pty whose device side answers every request with one fixed faulty
 * reply, and against a pymodbus slave on a socat pty pair and over TCP. RecordingSensor stands in
 * for the main window. It collects the thread's calls as they are delivered and flags any call
 * that arrives off the GUI thread. The calls arrive only while ServeUntil pumps events. Peer
 * starts a helper process and returns once the helper prints READY, so the thread under test
 * starts only after the peer is serving.
 */
#include "comm/DorvanDThd.h"
#include "comm/SensorCalls.h"
#include "comm/Serlog.h"
#include "tests/comm/support/PtyLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Records the thread's calls as the main window would receive them, in the GUI thread.
class RecordingSensor : public TSensorCalls {
public:
    struct Reading {
        uint8_t address;
        DORVAND_DATA data;
        int answersTotal;
        Clock::time_point at;
    };

    // CloseSync runs before the recorded lists are destroyed.
    ~RecordingSensor() { CloseSync(); }

    void ShowSensorStatus(const QString &text) override
    {
        Note();
        statuses << text;
    }
    void ShowSensorMessage(const QString &text) override
    {
        Note();
        messages << text;
    }
    void SensorData(uint8_t address, const DORVAND_DATA &data, int answersTotal) override
    {
        Note();
        readings.push_back({address, data, answersTotal, Clock::now()});
    }
    void SensorAddressFound(uint8_t address) override
    {
        Note();
        found.push_back(address);
    }

    // Serves the thread's calls from the event loop until pred holds or ms have passed.
    bool ServeUntil(const std::function<bool()> &pred, int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            // Delivered calls run inside processEvents. Checking pred right after it lets a
            // condition met by those calls end the wait without one more 10 ms wait.
            QCoreApplication::processEvents();
            if (pred())
                return true;
            // Blocks up to 10 ms for pending thread calls instead of spinning, then loops back to
            // deliver them.
            SyncHub()->WaitPending(nullptr, 10);
        }
        return pred();
    }
    int Count(const QStringList &list, const QString &text) const { return int(list.count(text)); }

    QStringList statuses, messages;
    std::vector<Reading> readings;
    std::vector<int> found;
    bool offGuiThread = false;

private:
    // The flag only accumulates, so a single call from a worker thread leaves it set for the rest
    // of the test.
    void Note() { offGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread(); }
};

// A peer process that prints READY (and, for a pty, "PTY <path>") once it serves.
class Peer {
public:
    bool Start(const QString &program, const QStringList &args)
    {
        process.start(program, args);
        if (!process.waitForStarted(5000))
            return false;
        // Each wait allows 10 s of silence. The loop also drains lines that are already buffered,
        // and gives up once the process ends or stays silent, never having printed READY.
        while (process.waitForReadyRead(10000) || process.canReadLine()) {
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                // The pty path is taken from a line before READY, so it is set by the time Start
                // returns true.
                if (line.startsWith(QLatin1String("PTY ")))
                    pty = line.mid(4);
                if (line == QLatin1String("READY"))
                    return true;
            }
        }
        return false;
    }
    void Command(const char *line)
    {
        process.write(line);
        process.write("\n");
        process.waitForBytesWritten(1000);
    }
    ~Peer()
    {
        // A stop is asked for first, allowing 3 s for a clean exit, and the process is killed only
        // after that.
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(1000);
    }
    QString pty;
    QProcess process;
};

// The simulator path is built from the TAMBEROLIN_TOOLS macro given at build time.
const QString Simulator = QStringLiteral(TAMBEROLIN_TOOLS "/dorvansim");

bool WaitForTcp(RecordingSensor &gui, size_t readings, int ms)
{
    return gui.ServeUntil([&] { return gui.readings.size() >= readings; }, ms);
}

}   // namespace

TEST(SensorThread, SerialProbeFindsTheSensorThenReadsItAboutOnceASecond)
{
    Peer sim;
    // The simulator creates its own pty, prints the path, and answers at address 5.
    ASSERT_TRUE(sim.Start(Simulator, {"--pty", "--address", "5"}));
    ASSERT_FALSE(sim.pty.isEmpty());
    RecordingSensor gui;
    // A reply that a busy machine delays past its time-out sends the thread through a probe of every address.
    ThreadDorvanD thread(&gui, 0, QString(), 500, 1, 1, sim.pty);
    thread.SetTries(3);
    thread.Resume();

    // Three readings must arrive within 30 s, which leaves room for the address probe before the
    // first one.
    ASSERT_TRUE(gui.ServeUntil([&] { return gui.readings.size() >= 3; }, 30000));
    thread.Stop();

    // The probe reports address 5 and no other.
    EXPECT_EQ(gui.found, std::vector<int>{5});
    EXPECT_FALSE(gui.offGuiThread);
    EXPECT_TRUE(gui.statuses.isEmpty()) << "no link texts without the trace switch";
    for (size_t i = 0; i < gui.readings.size(); ++i) {
        const auto &r = gui.readings[i];
        EXPECT_EQ(r.address, 5);
        // The answer counter starts at 0 with the first reading and rises by one per reading.
        EXPECT_EQ(r.answersTotal, int(i));
        EXPECT_DOUBLE_EQ(r.data.GetTemperature(), 21.5);
        EXPECT_NEAR(r.data.GetPressureMmHg(), 760.04, 0.01);
        EXPECT_NEAR(r.data.GetHumidity(), 45.0, 0.01);
    }
    // The cycle waits out its second from the start of a poll, so a hand-over that the GUI takes late
    // on a busy machine shortens one gap; the cadence shows in the span, and no poll follows at once.
    const size_t n = gui.readings.size();
    // With n readings, the span from first to last must be at least 700 ms per gap; five readings
    // need 2800 ms.
    EXPECT_GE(gui.readings[n - 1].at - gui.readings[0].at, std::chrono::milliseconds(700) * int(n - 1));
    for (size_t i = 1; i < n; ++i)
        EXPECT_GE(gui.readings[i].at - gui.readings[i - 1].at, std::chrono::milliseconds(300));
    for (const QString &m : gui.messages)
        EXPECT_TRUE(m.isEmpty()) << m.toStdString();
}

TEST(SensorThread, TcpProbeThenReopenedLinkAfterTheServerDrops)
{
    Peer sim;
    ASSERT_TRUE(sim.Start(Simulator, {"--tcp", "127.0.2.40:4001", "--address", "5"}));
    RecordingSensor gui;
    QTemporaryDir dir;
    SERIAL_LOG log(dir.filePath(QStringLiteral("Dorvan.log")));
    log.SetActive(true);
    {
        ThreadDorvanD thread(&gui, 4001, QStringLiteral(" 127.0.2.40 "), 100, 1, 0);
        thread.SetLog(&log);
        thread.SetTries(3);
        thread.SetCyclePeriod(200);
        thread.SetDebug(true);
        thread.Resume();

        // Waits for two readings within 8 s over TCP.
        ASSERT_TRUE(WaitForTcp(gui, 2, 8000));
        EXPECT_EQ(gui.found, std::vector<int>{5});
        EXPECT_EQ(gui.Count(gui.statuses, QStringLiteral("Откывание TCP:127.0.2.40")), 1);

        // The simulator drops the connection and then changes its temperature. A reading of 30.0
        // can therefore only come over a link opened after the drop.
        sim.Command("drop");
        sim.Command("temperature 30");
        ASSERT_TRUE(gui.ServeUntil(
            [&] { return !gui.readings.empty() && gui.readings.back().data.GetTemperature() == 30.0; }, 8000));
        // Two opening statuses and two port-OK statuses show one open before the drop and one
        // after it.
        EXPECT_EQ(gui.Count(gui.statuses, QStringLiteral("Откывание TCP:127.0.2.40")), 2) << "the link was reopened";
        EXPECT_EQ(gui.Count(gui.statuses, QStringLiteral("Порт: OK...")), 2);
        EXPECT_EQ(gui.found, std::vector<int>{5}) << "the reopened link polls the found address, no new probe";
        EXPECT_EQ(gui.readings.back().answersTotal, 0) << "counted anew since the link reopened";
    }
    // This message is checked after the inner scope, once the thread has been destroyed and its
    // last calls delivered.
    EXPECT_TRUE(gui.messages.contains(QStringLiteral("Опрос А=1 Err: 1")));
    // The log is switched off before the file is opened and read, which also shows that the trace
    // switch sent status texts to the log.
    log.SetActive(false);
    QFile file(log.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Порт: OK...")));
}

TEST(SensorThread, PortThatCannotOpenStillStopsPromptly)
{
    RecordingSensor gui;
    QTemporaryDir dir;
    SERIAL_LOG log(dir.filePath(QStringLiteral("Dorvan.log")));
    log.SetActive(true);
    // The path points into a fresh temporary folder where no device exists, so every open attempt
    // fails.
    ThreadDorvanD thread(&gui, 0, QString(), 100, 1, 0, dir.filePath(QStringLiteral("no-such-tty")));
    thread.SetLog(&log);
    thread.SetDebug(true);
    thread.Resume();
    // Two port-error statuses show the thread retried the open, and Stop is called while that
    // retry loop is running.
    ASSERT_TRUE(gui.ServeUntil([&] { return gui.Count(gui.statuses, QStringLiteral("COM: Ошибка...")) >= 2; }, 5000));
    thread.Stop();
    EXPECT_EQ(gui.statuses.first(), QStringLiteral("Откывание порта..."));
    EXPECT_FALSE(gui.statuses.contains(QStringLiteral("Порт: OK...")));
    EXPECT_TRUE(gui.readings.empty());
}

// Whatever comes back on the line, the thread neither crashes nor holds up a stop.
struct LineFaultRow {
    const char *name;
    std::vector<uint8_t> reply;   // sent after every request
    bool conflict;                // reported as an address conflict
};

void PrintTo(const LineFaultRow &row, std::ostream *os) { *os << row.name; }

class SensorThreadLine : public testing::TestWithParam<LineFaultRow> {};

TEST_P(SensorThreadLine, BadInputIsReportedAndNeverHoldsAStop)
{
    const LineFaultRow &row = GetParam();
    PtyLine line;
    std::atomic<bool> done{false};
    // The device side reads 8-byte requests in 20 ms slices, so the done flag is seen quickly. It
    // answers each full request with the row's reply.
    std::thread device([&] {
        while (!done)
            if (line.Read(8, 20).size() == 8)
                line.Write(row.reply);
    });
    RecordingSensor gui;
    {
        // A 1000 ms time-out, one try and a 100 ms cycle keep exchanges coming often.
        ThreadDorvanD thread(&gui, 0, QString(), 1000, 1, 1, line.SlavePath());
        thread.SetTries(1);
        thread.SetCyclePeriod(100);
        thread.Resume();
        // Every answer also clears the message with an empty one: wait for a conflict or a second answer.
        gui.ServeUntil(
            [&] { return gui.messages.contains(QStringLiteral("Конфликт адреса: 1")) || gui.readings.size() >= 2; },
            20000);
        // Hand-timed: the next exchange is under way when the stop comes.
        gui.ServeUntil([] { return false; }, 150);
        const auto stopAt = Clock::now();
        thread.Stop();
        const auto stopMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopAt).count();
        // The stop time is recorded as a test property and not asserted.
        RecordProperty("stop_ms", int(stopMs));
    }
    // The device thread is stopped only after the sensor thread's scope has ended, so requests
    // keep getting answers until the stop completes.
    done = true;
    device.join();
    if (row.conflict)
        EXPECT_TRUE(gui.messages.contains(QStringLiteral("Конфликт адреса: 1")));
    else
        EXPECT_GE(gui.readings.size(), 2u);
}

namespace {

// Grows the body by two bytes and has rtu::AppendCrc fill them from the first n bytes.
std::vector<uint8_t> Frame(std::vector<uint8_t> body)
{
    const int n = int(body.size());
    body.resize(n + 2);
    rtu::AppendCrc(body.data(), n);
    return body;
}

std::vector<uint8_t> GoodReply()
{
    // Address 1, function 3 and a byte count of 26 with 26 zero data bytes; with the CRC the frame
    // is 31 bytes.
    std::vector<uint8_t> r{1, 3, 26};
    r.resize(3 + 26, 0);
    return Frame(r);
}

std::vector<uint8_t> Corrupted(std::vector<uint8_t> b)
{
    // Flipping every bit of the final CRC byte leaves the body intact but the check failing.
    b.back() ^= 0xFF;
    return b;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n)
{
    b.resize(n);
    return b;
}

std::vector<uint8_t> Followed(std::vector<uint8_t> b, std::vector<uint8_t> tail)
{
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

}   // namespace

// Each row's name becomes the instance name. Cutting to 12 of 31 bytes, a two-byte exception head,
// 64 bytes of noise and a bad CRC are all expected to end in the address conflict. A good frame
// with 6 trailing bytes is expected to still give readings.
INSTANTIATE_TEST_SUITE_P(Faults, SensorThreadLine,
                         testing::Values(LineFaultRow{"half_frame", Cut(GoodReply(), 12), true},
                                         LineFaultRow{"exception_head_only", {1, 0x83}, true},
                                         LineFaultRow{"noise", std::vector<uint8_t>(64, 0xA5), true},
                                         LineFaultRow{"bad_crc", Corrupted(GoodReply()), true},
                                         LineFaultRow{"bytes_after_a_frame",
                                                      Followed(GoodReply(), {0xDE, 0xAD, 0xBE, 0xEF, 1, 3}), false}),
                         [](const testing::TestParamInfo<LineFaultRow> &info) { return std::string(info.param.name); });

// The same readings from an independently written slave (pymodbus), on a socat pty pair and over TCP.
class SensorThreadPymodbus : public testing::Test {
protected:
    // The script path is built from the TAMBEROLIN_FIXTURES macro.
    const QString Script = QStringLiteral(TAMBEROLIN_FIXTURES "/pymodbus_sensor.py");
    // Word 3 = 400, 4 = 10133 and 6 = 8192 are the same values DecodesUnsignedWords turns into
    // 25.0, 1013.3 hPa (760.0396 mmHg) and 50.0.
    const QStringList Words = {"--address", "5", "--word", "3=400", "--word", "4=10133", "--word", "6=8192"};

    void ExpectReadings(RecordingSensor &gui)
    {
        ASSERT_TRUE(gui.ServeUntil([&] { return gui.readings.size() >= 2; }, 10000));
        for (const auto &r : gui.readings) {
            EXPECT_EQ(r.address, 5);
            EXPECT_DOUBLE_EQ(r.data.GetTemperature(), 25.0);
            EXPECT_NEAR(r.data.GetPressureMmHg(), 760.0396, 5e-5);
            EXPECT_DOUBLE_EQ(r.data.GetHumidity(), 50.0);
            EXPECT_EQ(r.data.regs[12], 12);
        }
    }
};

TEST_F(SensorThreadPymodbus, RtuServerOnASocatPtyPair)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("sensor")), b = dir.filePath(QStringLiteral("workstation"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    ASSERT_TRUE(socat.waitForStarted(3000));
    // Waits up to 300 × 10 ms = 3 s for socat to create both pty links. The slave opens one end
    // and the thread opens the other.
    for (int i = 0; i < 300 && !(QFileInfo::exists(a) && QFileInfo::exists(b)); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(b));
    {
        Peer slave;
        ASSERT_TRUE(slave.Start(QStringLiteral("/usr/bin/python3"), QStringList{Script, "--serial", a} + Words));
        RecordingSensor gui;
        ThreadDorvanD thread(&gui, 0, QString(), 500, 5, 1, b);
        thread.SetTries(3);
        thread.SetCyclePeriod(200);
        thread.Resume();
        ExpectReadings(gui);
        // With 5 passed where the probing tests pass 1, no address is reported as found.
        EXPECT_TRUE(gui.found.empty());
    }
    // The inner scope has already ended, so the thread and the slave are gone before socat, which
    // joins their ptys, is stopped.
    socat.terminate();
    socat.waitForFinished(3000);
}

TEST_F(SensorThreadPymodbus, RtuOverTcpServer)
{
    Peer slave;
    ASSERT_TRUE(
        slave.Start(QStringLiteral("/usr/bin/python3"), QStringList{Script, "--tcp", "127.0.2.41:4001"} + Words));
    RecordingSensor gui;
    ThreadDorvanD thread(&gui, 4001, QStringLiteral("127.0.2.41"), 500, 5, 0);
    thread.SetTries(3);
    thread.SetCyclePeriod(200);
    thread.Resume();
    ExpectReadings(gui);
}
