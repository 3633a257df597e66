/*
 * Exercises the COM serial port against the slave side of a PtyLine pseudo-terminal. The tests
 * cover naming a device from a port number or a configured path, exclusive opening within one
 * process and across processes, and raw reads and writes with lastRead, lastWritten and errorFlag.
 * They also cover counted waits that must sleep rather than spin, and closing when the device
 * changes. EnumComPorts is run on fake sys and dev trees in a temporary folder, so the result
 * never depends on the machine's real ports.
 */
#include "comm/Serial.h"
#include "tests/comm/support/PtyLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Sums the user and system CPU time of the calling thread alone, in milliseconds, so other
// threads' work does not count. Example: 1500 µs user plus 500 µs system gives 2.0 ms.
double ThreadCpuMs()
{
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    const timeval &u = use.ru_utime;
    const timeval &k = use.ru_stime;
    return (u.tv_sec + k.tv_sec) * 1000.0 + (u.tv_usec + k.tv_usec) / 1000.0;
}

}   // namespace

TEST(ComPortNaming, NumberOrConfiguredDevice)
{
    // ComDevicePath counts from one: 1 gives ttyS0 and 4 gives ttyS3. 0 also gives ttyS0. A
    // configured device takes precedence over the number and is trimmed of surrounding spaces.
    EXPECT_EQ(ComDevicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(ComDevicePath(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(ComDevicePath(0), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(ComDevicePath(4, QStringLiteral(" /dev/serial/by-id/usb-x ")), QStringLiteral("/dev/serial/by-id/usb-x"));

    // A default COM opens ttyS1, and its index counts from zero, so SetPort(0) gives ttyS0.
    COM port;
    EXPECT_EQ(port.DevicePath(), QStringLiteral("/dev/ttyS1"));   // index 1 opens the second port
    port.SetPort(0);
    EXPECT_EQ(port.DevicePath(), QStringLiteral("/dev/ttyS0"));
}

TEST(ComPort, OpensAPtyExclusively)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.IsOpened());
    EXPECT_FALSE(port.Open()) << "opening an open port is refused";
    EXPECT_TRUE(port.IsOpened());

    COM second;
    second.SetDevice(line.SlavePath());
    EXPECT_FALSE(second.Open());
    EXPECT_FALSE(second.IsOpened());

    // The child opens the same slave path and exits with 0 when the open fails, so the parent
    // checks that the lock holds across processes too. _exit skips the handlers inherited from the
    // parent.
    const pid_t child = fork();
    if (child == 0) {
        COM other;
        other.SetDevice(line.SlavePath());
        _exit(other.Open() ? 1 : 0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process must not open it";

    EXPECT_TRUE(port.Close());
    // second can open once port is closed, so its earlier refusal came from the held port and not
    // from state left in second.
    EXPECT_TRUE(second.Open()) << "free again after close";
}

TEST(ComPort, RefusesWhatIsNotASerialDevice)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Both a regular file and a path that does not exist are refused, and neither leaves the port
    // marked open.
    for (const QString &path : {plain.fileName(), dir.filePath(QStringLiteral("missing"))}) {
        COM port;
        port.SetDevice(path);
        EXPECT_FALSE(port.Open()) << path.toStdString();
        EXPECT_FALSE(port.IsOpened());
    }
    // A port never opened fails Write and sets errorFlag. It reports an empty queue, and Close
    // still succeeds.
    COM closed;
    uint8_t b = 0;
    EXPECT_FALSE(closed.Write(&b, 1));
    EXPECT_TRUE(closed.errorFlag);
    EXPECT_EQ(closed.InQueue(), 0);
    EXPECT_TRUE(closed.Close());
}

TEST(ComPort, ReadWriteAndQueues)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    port.stopBits = 0;
    ASSERT_TRUE(port.Open());

    const uint8_t out[] = {1, 2, 3, 0x0A, 0xFF};
    ASSERT_TRUE(port.Write(out, 5));
    EXPECT_EQ(port.lastWritten, 5);
    // The 0x0A byte reaches the master side unchanged, which shows the line is set up raw.
    EXPECT_EQ(line.Read(5, 500), std::vector<uint8_t>(out, out + 5)) << "raw: no newline translation";

    line.Write({9, 8, 7});
    // This polls for up to about 100 ms until the three bytes reach the input queue.
    for (int i = 0; i < 100 && port.InQueue() < 3; ++i)
        usleep(1000);
    EXPECT_EQ(port.InQueue(), 3);
    uint8_t in[5] = {};
    // A short Read returns false and sets errorFlag. It still stores the three bytes it got and
    // counts them in lastRead.
    EXPECT_FALSE(port.Read(in, 5)) << "only 3 of 5 bytes arrive";
    EXPECT_EQ(port.lastRead, 3);
    EXPECT_TRUE(port.errorFlag);
    EXPECT_EQ(in[2], 7);

    line.Write({0x42});
    uint8_t b = 0;
    EXPECT_TRUE(port.GetByte(b));
    EXPECT_EQ(b, 0x42);
    // A successful GetByte clears the errorFlag set by the failed Read.
    EXPECT_FALSE(port.errorFlag);

    line.Write({1, 1, 1});
    // The 20 ms pause lets the bytes reach the queue, so PurgeAll has something to discard.
    usleep(20000);
    EXPECT_TRUE(port.PurgeAll());
    EXPECT_EQ(port.InQueue(), 0);
}

// A reply awaited by count: the wait blocks on the port until the whole count is there, and the
// bytes it took off the line still come out of the next Read, in order, or go with a purge.
TEST(ComPort, WaitForACountOfBytes)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    EXPECT_FALSE(port.WaitInQueue(1, 20)) << "nothing sent";

    line.Write({1, 2});
    EXPECT_FALSE(port.WaitInQueue(4, 50)) << "half a frame";
    EXPECT_EQ(port.InQueue(), 2);
    // The other three bytes arrive 30 ms later from another thread, while WaitInQueue(4) is
    // blocked. The wait must therefore wake on new data instead of running to its limit.
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        line.Write({3, 4, 5});
    });
    EXPECT_TRUE(port.WaitInQueue(4, 5000));
    rest.join();
    EXPECT_TRUE(port.WaitInQueue(5, 5000));
    uint8_t in[4] = {};
    ASSERT_TRUE(port.Read(in, 4));
    EXPECT_EQ(std::vector<uint8_t>(in, in + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    // Read takes bytes 1 to 4 in order and leaves byte 5 queued.
    EXPECT_EQ(port.InQueue(), 1);

    line.Write({6});
    ASSERT_TRUE(port.WaitInQueue(2, 5000));
    EXPECT_TRUE(port.PurgeAll());
    EXPECT_EQ(port.InQueue(), 0);
    EXPECT_FALSE(port.WaitInQueue(1, 20));

    line.HangUp();
    EXPECT_FALSE(port.WaitInQueue(1, 50)) << "a line that is gone";
    // A hung-up line fails the wait but does not close the port.
    EXPECT_TRUE(port.IsOpened());
    // An unplugged adapter reads as an empty line that polls ready for ever: the wait sits it out
    // asleep. A spin uses the processor for most of the wait, even on a loaded machine.
    const double cpuBefore = ThreadCpuMs();
    EXPECT_FALSE(port.WaitInQueue(1, 200));
    EXPECT_LT(ThreadCpuMs() - cpuBefore, 50.0);
}

TEST(ComPort, SettingAnotherPortClosesTheOpenOne)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    // Setting the same index keeps the port open. Any other device, even an empty one, closes it.
    port.SetPort(port.portIndex);   // unchanged: stays open
    EXPECT_TRUE(port.IsOpened());
    port.SetDevice(QString());
    EXPECT_FALSE(port.IsOpened());
}

namespace {

// The helper creates the parent folders first. A failed ASSERT here returns only from this helper,
// so the calling test goes on.
void Touch(const QString &path, const QByteArray &content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}   // namespace

TEST(EnumComPorts, FixedPortsWithAUartAndAdaptersByStableName)
{
    QTemporaryDir root;
    const QString sys = root.filePath(QStringLiteral("sys")), dev = root.filePath(QStringLiteral("dev"));
    // A tty whose type file holds 0 is left out. ttyS0 and ttyS9 become COM1 and COM10, and the
    // USB adapter is listed through its link in serial/by-id.
    Touch(sys + "/class/tty/ttyS0/type", "4\n");
    Touch(sys + "/class/tty/ttyS1/type", "0\n");   // node without hardware
    Touch(sys + "/class/tty/ttyS9/type", "4\n");
    Touch(sys + "/class/tty/ttyUSB0/type", "");
    Touch(dev + "/ttyUSB0");
    QDir().mkpath(dev + "/serial/by-id");
    ASSERT_TRUE(QFile::link(dev + "/ttyUSB0", dev + "/serial/by-id/usb-FTDI_FT232R-if00-port0"));

    QList<ComPortEntry> ports;
    ASSERT_TRUE(EnumComPorts(ports, sys, dev));
    // The three entries are ttyS0, ttyS9 and the adapter, under its link name with number 0.
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports[0].name, QStringLiteral("COM1"));
    EXPECT_EQ(ports[0].device, dev + "/ttyS0");
    EXPECT_EQ(ports[1].name, QStringLiteral("COM10")) << "sorted as text";
    EXPECT_EQ(ports[1].number, 10);
    EXPECT_EQ(ports[2].name, QStringLiteral("usb-FTDI_FT232R-if00-port0"));
    EXPECT_EQ(ports[2].number, 0);
    EXPECT_EQ(ports[2].device, dev + "/serial/by-id/usb-FTDI_FT232R-if00-port0");
}

TEST(EnumComPorts, NoTtyClassFailsAndLeavesTheList)
{
    QTemporaryDir root;
    // Without sys/class/tty, the call fails and leaves the list untouched. Once the folder exists,
    // even empty, the call succeeds and clears the list.
    QList<ComPortEntry> ports{{QStringLiteral("keep"), 1, QString()}};
    EXPECT_FALSE(EnumComPorts(ports, root.filePath("sys"), root.filePath("dev")));
    ASSERT_EQ(ports.size(), 1);

    QDir().mkpath(root.filePath("sys/class/tty"));
    EXPECT_TRUE(EnumComPorts(ports, root.filePath("sys"), root.filePath("dev")));
    EXPECT_TRUE(ports.isEmpty());
}
