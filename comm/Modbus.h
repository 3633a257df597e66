#pragma once
// Modbus RTU master (function 3) over a serial port or over TCP to a serial server.

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

class COM;
class TTCPClient;
class SERIAL_LOG;

// Outcome of the last request.
enum ModbusResult {
    MB_OK = 0,
    MB_NOT_SENT = 1,
    MB_WRONG_SLAVE = 2,
    MB_NO_ANSWER = 3,
    MB_BAD_CRC = 4,
    MB_EXCEPTION = 5,
    MB_SHORT_REPLY = 6,
    MB_NOT_READ = 7,
};

class COM_MODBUS {
public:
    static constexpr int ReplyBufferSize = 256;
    static constexpr int MaxRegisters = 125;   // 5 + 2n bytes must fit the reply buffer
    static constexpr uint8_t AnySlave = 255;

    COM_MODBUS(uint8_t slave, int replyTimeoutMs, COM *port, TTCPClient *socket);

    // Function 3; words decoded high byte first.
    bool ReadHoldingRegisters(uint16_t start, int n, uint16_t *words);

    // Modbus CRC-16 (poly 0xA001 reflected, start 0xFFFF); sent low byte first.
    static uint16_t CRC16(const uint8_t *bytes, int n);
    static QString ResultText(int code);

    void SetLog(SERIAL_LOG *attached) { log = attached; }
    SERIAL_LOG *Log() const { return log; }
    // Checked at every step of a wait: true ends the wait as a time-out, so an owner's stop is prompt.
    // stopFd, readable once check() turns true, lets a wait on the port or socket block until the reply
    // is due instead of checking every 10 ms.
    void SetAbort(std::function<bool()> check, int stopFd = -1)
    {
        abort = std::move(check);
        abortFd = stopFd;
    }

    uint8_t slaveAddress = 0;
    uint8_t exceptionCode = 0;
    int resultCode = 0;
    uint8_t reply[ReplyBufferSize] = {};
    int replyTimeout = 0;
    bool linkLost = false;   // TCP only; cleared by the owner

private:
    bool Transact(uint8_t *request, int requestLength, int expectedLength);
    bool Fail(int code);
    bool Waiting(std::chrono::steady_clock::time_point start) const;
    int LeftMs(std::chrono::steady_clock::time_point start) const;   // of the reply time-out, at least 1
    // The longest a port or socket wait blocks before the abort is checked again.
    int SliceMs(std::chrono::steady_clock::time_point start) const;
    int ClampedTimeout() const;
    void Discard();
    bool Send(const uint8_t *bytes, int n);
    bool WaitBytes(int k);
    // Over TCP: takes what the socket holds, waiting at most ms for it; false when the link is lost.
    bool TakeArrived(int ms);
    bool ReceiveBytes(uint8_t *into, int k);
    bool TakeFromArrived(uint8_t *into, int k);
    bool ReceiveByte(uint8_t &byte);
    void LogText(const QString &text);

    COM *port = nullptr;
    TTCPClient *socket = nullptr;
    SERIAL_LOG *log = nullptr;
    std::function<bool()> abort;
    int abortFd = -1;
    // Bytes taken off the socket and not yet received, so that a wait for the rest of a frame blocks until
    // more come: a part left in the socket would keep it readable and the wait returning at once.
    uint8_t FArrived[ReplyBufferSize] = {};
    int FArrivedCount = 0;
};

// Pure frame helpers, shared by the master and the sensor simulator.
namespace rtu {
// Writes the 6-byte request (without CRC) and answers its length.
int BuildReadHolding(uint8_t *out, uint8_t slave, uint16_t start, uint16_t count);
// Writes the CRC low byte first at frame[n]; answers n + 2.
int AppendCrc(uint8_t *frame, int n);
// The last two of the n bytes are the CRC of the ones before.
bool CrcMatches(const uint8_t *frame, int n);
}   // namespace rtu
