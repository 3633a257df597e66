/*
 * Runs one Modbus RTU read of holding registers at a time, over a serial port or a TCP socket.
 * Transact appends the CRC, clears the link, sends, then takes the reply in pieces: two header
 * bytes, then either a three-byte exception tail or the data and CRC. Each piece is awaited under
 * the clamped time-out and the abort check. Over TCP, bytes are moved off the socket into FArrived
 * and consumed from there; over serial, the port's own read-ahead does this. Each failure stores a
 * result code and logs its text.
 */
#include "comm/Modbus.h"

#include "comm/Serial.h"
#include "comm/Serlog.h"
#include "comm/Tcp.h"
#include "comm/Wsaerror.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

}   // namespace

namespace rtu {

// For start 0x0010 and count 2 the bytes are slave, 3, 0x00, 0x10, 0x00, 0x02.
int BuildReadHolding(uint8_t *out, uint8_t slave, uint16_t start, uint16_t count)
{
    out[0] = slave;
    out[1] = 3;
    out[2] = uint8_t(start >> 8);
    out[3] = uint8_t(start);
    out[4] = uint8_t(count >> 8);
    out[5] = uint8_t(count);
    return 6;
}

// The frame buffer must have room for n + 2 bytes.
int AppendCrc(uint8_t *frame, int n)
{
    const uint16_t crc = COM_MODBUS::CRC16(frame, n);
    frame[n] = uint8_t(crc);
    frame[n + 1] = uint8_t(crc >> 8);
    return n + 2;
}

// Fewer than three bytes cannot hold an address byte and a CRC, so they never match.
bool CrcMatches(const uint8_t *frame, int n)
{
    if (n < 3)
        return false;
    const uint16_t crc = COM_MODBUS::CRC16(frame, n - 2);
    return frame[n - 2] == uint8_t(crc) && frame[n - 1] == uint8_t(crc >> 8);
}

}   // namespace rtu

COM_MODBUS::COM_MODBUS(uint8_t slave, int replyTimeoutMs, COM *port, TTCPClient *socket)
    : slaveAddress(slave), replyTimeout(replyTimeoutMs), port(port), socket(socket)
{
}

uint16_t COM_MODBUS::CRC16(const uint8_t *bytes, int n)
{
    // Bitwise reflected CRC: each byte is XORed into the low byte, then shifted right eight times,
    // XORing 0xA001 whenever a 1 bit falls out.
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

QString COM_MODBUS::ResultText(int code)
{
    switch (code) {
    case MB_OK: return QStringLiteral("Получен правильный ответ...");
    case MB_NOT_SENT: return QStringLiteral("Не удаётся послать данные...");
    case MB_WRONG_SLAVE: return QStringLiteral("Неправильный байт адреса Slave в ответе...");
    case MB_NO_ANSWER: return QStringLiteral("Нет ответа...");
    case MB_BAD_CRC: return QStringLiteral("Ошибка CRC в ответе...");
    case MB_EXCEPTION: return QStringLiteral("Исключительная ситуация протокола MODBUS...");
    case MB_SHORT_REPLY: return QStringLiteral("Нет остальных байтов ответа...");
    case MB_NOT_READ: return QStringLiteral("Не удалось прочитать...");
    default: return QString();
    }
}

bool COM_MODBUS::ReadHoldingRegisters(uint16_t start, int n, uint16_t *words)
{
    // A count the reply buffer cannot hold would overrun it: refuse before sending.
    if (n < 1 || n > MaxRegisters)
        return Fail(MB_NOT_SENT);
    // Eight bytes: the six of the request plus the CRC that Transact writes in place after them.
    uint8_t request[8];
    const int length = rtu::BuildReadHolding(request, slaveAddress, start, uint16_t(n));
    // Expected length without CRC is address, function, byte count and 2n data bytes; for n = 2
    // that is 7, and Transact waits for 9 with the CRC.
    if (!Transact(request, length, 3 + 2 * n))
        return false;
    // Data starts after the address, function and byte-count bytes.
    for (int i = 0; i < n; ++i)
        words[i] = uint16_t(reply[3 + 2 * i] << 8 | reply[4 + 2 * i]);
    return true;
}

bool COM_MODBUS::Fail(int code)
{
    resultCode = code;
    LogText(ResultText(code));
    return false;
}

void COM_MODBUS::LogText(const QString &text)
{
    if (log)
        log->Write(text);
}

// A time-out of zero or less becomes 1 ms, and one above 10 s becomes 10 s, so every wait is
// bounded.
int COM_MODBUS::ClampedTimeout() const { return std::clamp(replyTimeout, 1, 10000); }

bool COM_MODBUS::Waiting(Clock::time_point start) const
{
    // The abort hook is optional; when it returns true, the wait ends as if the time had run out.
    return Clock::now() - start < std::chrono::milliseconds(ClampedTimeout()) && !(abort && abort());
}

int COM_MODBUS::LeftMs(Clock::time_point start) const
{
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Never below 1, so a slice passed to a port or socket wait is positive even after the
    // time-out has passed.
    return std::max(int(ClampedTimeout() - passed), 1);
}

int COM_MODBUS::SliceMs(Clock::time_point start) const
{
    // Without a stop descriptor, slices short enough for a prompt abort check.
    return abortFd >= 0 ? LeftMs(start) : std::min(LeftMs(start), 10);
}

bool COM_MODBUS::Transact(uint8_t *request, int requestLength, int expectedLength)
{
    // The CRC is written into request right after requestLength bytes, so the caller's buffer
    // needs two spare bytes.
    const int sent = rtu::AppendCrc(request, requestLength);
    const int expectedWithCrc = expectedLength + 2;

    LogText(QStringLiteral("Сброс буферов приема/передачи..."));
    // Discarding first drops late bytes of an earlier exchange and empties FArrived, so the reply
    // parsed below belongs to this request.
    Discard();
    if (log)   // formatted only for a log that takes it
        LogText(
            QStringLiteral(" Посылаем запрос длиной: %1, ждем в ответ %2 байтов...").arg(sent).arg(expectedWithCrc));

    LogText(QStringLiteral("Передача блока..."));
    if (log)
        log->WriteTxBlock(request, sent);
    if (!Send(request, sent))
        return Fail(MB_NOT_SENT);

    // Only the address and function bytes are awaited first, because the function byte decides
    // whether a normal reply or a five-byte exception frame follows.
    if (!WaitBytes(2))
        return Fail(MB_NO_ANSWER);
    if (!ReceiveBytes(reply, 2))
        return Fail(MB_NOT_READ);
    // AnySlave (255) accepts a reply from any address.
    if (slaveAddress != AnySlave && reply[0] != slaveAddress)
        return Fail(MB_WRONG_SLAVE);

    // The high bit of the function byte marks an exception: a code byte and the CRC follow, five
    // bytes in all. A valid CRC gives MB_EXCEPTION with the code kept in exceptionCode; a bad one
    // gives MB_BAD_CRC.
    if (reply[1] & 0x80) {
        LogText(QStringLiteral("Контроллер прислал ошибку..."));
        if (!ReceiveByte(reply[2]) || !ReceiveByte(reply[3]) || !ReceiveByte(reply[4]))
            return Fail(MB_SHORT_REPLY);
        exceptionCode = reply[2];
        return Fail(rtu::CrcMatches(reply, 5) ? MB_EXCEPTION : MB_BAD_CRC);
    }

    // The rest: expectedLength - 2 data bytes plus the 2 CRC bytes.
    if (!WaitBytes(expectedLength) || !ReceiveBytes(reply + 2, expectedLength))
        return Fail(MB_SHORT_REPLY);
    // The CRC covers the whole frame from reply[0], header included; for n = 2 that is nine bytes.
    if (!rtu::CrcMatches(reply, expectedWithCrc))
        return Fail(MB_BAD_CRC);
    resultCode = MB_OK;
    LogText(ResultText(MB_OK));
    return true;
}

void COM_MODBUS::Discard()
{
    // Cleared on the serial path too, so FArrived never holds bytes from before this request.
    FArrivedCount = 0;
    if (port)
        port->PurgeAll();
    else if (socket && socket->Connected())
        socket->Flush();
}

bool COM_MODBUS::Send(const uint8_t *bytes, int n)
{
    if (port)
        return port->Write(bytes, n);
    if (!socket || !socket->Connected())
        return false;
    if (socket->Send(bytes, n))
        return true;
    // A serial server that reset the connection between polls: reopen instead of staying silent.
    linkLost = true;
    return false;
}

bool COM_MODBUS::WaitBytes(int k)
{
    const auto start = Clock::now();
    // Over TCP, a missing or closed socket fails at once instead of sitting out the time-out.
    if (!port) {
        if (!socket)
            return false;
        if (!socket->Connected()) {
            LogText(QStringLiteral("Tcp не открыт..."));
            return false;
        }
    }
    while (Waiting(start)) {
        if (port) {
            // On serial, the port's read-ahead buffer holds the bytes, so this only waits until k
            // are queued; the loop checks the abort and the time-out again between slices.
            if (port->WaitInQueue(k, SliceMs(start), abortFd))
                return true;
            continue;
        }
        if (FArrivedCount >= k)
            return true;
        // False means the link was lost, so the wait ends at once instead of running out the
        // time-out.
        if (!TakeArrived(SliceMs(start)))
            return false;
    }
    if (!port && FArrivedCount >= k)   // the last wait brought them
        return true;
    LogText(QStringLiteral("Не удалось принять..."));
    return false;
}

bool COM_MODBUS::TakeArrived(int ms)
{
    // Reads only into the free tail of FArrived, never past ReplyBufferSize.
    const int taken = socket->RecvWithin(FArrived + FArrivedCount, ReplyBufferSize - FArrivedCount, ms, abortFd);
    if (taken > 0) {
        FArrivedCount += taken;
        return true;
    }
    if (taken < 0 && (socket->LastError() == wsa::WouldBlock || socket->LastError() == wsa::Intr))
        return true;   // none in time
    linkLost = true;   // closed or failed
    return false;
}

bool COM_MODBUS::ReceiveBytes(uint8_t *into, int k)
{
    LogText(QStringLiteral("Прием блока..."));
    if (port) {
        // On serial, Read waits for all k bytes under the port's own read time-outs; a short read
        // fails.
        if (!port->Read(into, k)) {
            LogText(QStringLiteral("Не удалось принять..."));
            return false;
        }
        LogText(QStringLiteral("Получено..."));
    } else {
        if (!socket || !socket->Connected() || !TakeFromArrived(into, k))
            return false;
    }
    if (log)
        log->WriteRxBlock(into, k);
    return true;
}

bool COM_MODBUS::ReceiveByte(uint8_t &byte)
{
    // On serial, each byte gets a fresh wait with the full clamped time-out, so the three
    // exception bytes can take up to three such waits.
    if (port) {
        const auto start = Clock::now();
        while (Waiting(start)) {
            if (port->WaitInQueue(1, SliceMs(start), abortFd)) {
                if (!port->GetByte(byte)) {
                    LogText(QStringLiteral("Не удалось выбрать из приемного буфера..."));
                    return false;
                }
                if (log)
                    log->WriteRxBlock(&byte, 1);
                return true;
            }
        }
        LogText(QStringLiteral("Не удалось принять..."));
        return false;
    }
    // Over TCP the byte comes through FArrived, like the blocks.
    if (!WaitBytes(1) || !TakeFromArrived(&byte, 1))
        return false;
    if (log)
        log->WriteRxBlock(&byte, 1);
    return true;
}

bool COM_MODBUS::TakeFromArrived(uint8_t *into, int k)
{
    if (FArrivedCount < k)
        return false;
    std::copy_n(FArrived, k, into);
    // The remaining bytes shift down to the front, so FArrived stays in arrival order.
    std::copy(FArrived + k, FArrived + FArrivedCount, FArrived);
    FArrivedCount -= k;
    return true;
}
