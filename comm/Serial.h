#pragma once
// Serial port on a tty device, with the Windows port numbering the settings keep.

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// Queue state of the last ClearError.
struct COMSTAT {
    uint32_t cbInQue = 0;
    uint32_t cbOutQue = 0;
};

// Purge flags, as the callers combine them.
enum : uint32_t {
    PURGE_TXABORT = 0x01,
    PURGE_RXABORT = 0x02,
    PURGE_TXCLEAR = 0x04,
    PURGE_RXCLEAR = 0x08,
};

// Port number N (1-based) is /dev/ttyS(N-1) unless a device path is configured.
QString ComDevicePath(int portNumber, const QString &device = QString());

class COM {
public:
    static constexpr int BaudCount = 12;
    static const int BaudTable[BaudCount];

    COM() = default;
    virtual ~COM();
    COM(const COM &) = delete;
    COM &operator=(const COM &) = delete;

    virtual bool IsOpened() const { return handle >= 0; }
    virtual bool Open();
    virtual bool Close();
    virtual bool Write(const uint8_t *bytes, int n);
    virtual bool GetByte(uint8_t &byte);
    virtual bool Read(uint8_t *buffer, int n);
    virtual bool Purge(uint32_t flags);
    virtual bool ClearError();

    void SetPort(int index);
    // A device path replaces the numbered port; an empty text returns to it.
    void SetDevice(const QString &path);
    QString DevicePath() const;
    bool ApplyTimeouts();
    int InQueue();
    // Blocks on the port until n bytes wait (true) or ms pass; reads them ahead for the next Read.
    // A readable stopFd (when not -1) ends the wait at once.
    bool WaitInQueue(int n, int ms, int stopFd = -1);
    bool PurgeAll();
    void SetDTR(bool on);
    void SetRTS(bool on);

    int portIndex = 1;
    int baudIndex = 7;
    int parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 2;   // 0 one, 1 one and a half, 2 two
    int inQueueSize = 4096;
    int outQueueSize = 4096;
    int lastWritten = 0;
    int lastRead = 0;
    bool dtrState = false;
    bool rtsState = false;
    bool errorFlag = false;
    int32_t errorWord = 0;
    COMSTAT status;
    int timeout = 100;

private:
    int MultiplierMs() const;
    bool SetLine();
    void SetModemLine(int bit, bool on, bool &state);
    bool ReadWithin(uint8_t *buffer, int n, int &got);
    bool ReadAhead();   // false when the line is gone

    int handle = -1;
    // Bytes taken off the descriptor by WaitInQueue, so that poll() blocks until more arrive.
    std::vector<uint8_t> ahead;
    QString device;
    int readIntervalMs = 0, readMultiplierMs = 0, readConstantMs = 0;
    int writeMultiplierMs = 0, writeConstantMs = 0;
};

// One port the settings window can offer: fixed ports as "COM<n>", adapters under their stable name.
struct ComPortEntry {
    QString name;     // shown and sorted text
    int number = 0;   // the "ComPort" number of a fixed port, 0 for an adapter
    QString device;   // path to open
};

// Lists the fixed serial ports that have a UART and the USB/ACM adapters under /dev/serial/by-id.
// False, with the list untouched, when the system has no tty class at all. The roots are for tests.
bool EnumComPorts(QList<ComPortEntry> &ports, const QString &sysRoot = QStringLiteral("/sys"),
                  const QString &devRoot = QStringLiteral("/dev"));
