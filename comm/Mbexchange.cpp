// The request-reply exchanges of the stand polling thread.
#include "comm/Tcplog.h"
#include "comm/Tcpmodbus.h"
#include "comm/UMainThread.h"
#include "comm/Wsaerror.h"
#include "data/Clock.h"
#include "data/Ticks.h"

#include <algorithm>

QString TThreadMB::ErrorText(int code)
{
    switch (code) {
    case PeerClosed: return QStringLiteral("Корректное отключение по инициативе TCP сервера");
    case PeerAborted: return QStringLiteral("Некорректное отключение по инициативе TCP сервера");
    case PeerShutdown: return QStringLiteral("Удаленная сторона завершает соединение (TCP Сервер отключился)");
    case SocketError: return QStringLiteral("Ошибка сокета");
    case ReadError: return QStringLiteral("Ошибка чтения");
    case WriteError: return QStringLiteral("Ошибка записи");
    default: return {};
    }
}

void TThreadMB::SetError(int code)
{
    m_error = code;
    const QString text = ErrorText(code);
    if (!text.isEmpty())
        LogText(text);
}

uint16_t TThreadMB::NextTransaction()
{
    return ++m_transaction;   // wraps from 65535 to 0; never reset
}

int TThreadMB::ExchangeTimeOut() const { return m_frame ? m_frame->TimeOut() : 1000; }

bool TThreadMB::Tracing() const { return m_frame && m_frame->Debug() && !tcplog::Path().isEmpty(); }

void TThreadMB::LogText(const QString& text)
{
    if (Tracing())
        tcplog::Append(tcplog::TextLine(Clock::Now().time(), text));
}

void TThreadMB::LogBytes(const uint8_t* bytes, int n)
{
    if (Tracing())
        tcplog::Append(tcplog::DumpLine(Clock::Now().time(), bytes, n));
}

bool TThreadMB::ReadHoldingRegisters(uint16_t start, int n, uint16_t* words)
{
    return ReadRegisters(3, start, n, words);
}

bool TThreadMB::ReadInputRegisters(uint16_t start, int n, uint16_t* words) { return ReadRegisters(4, start, n, words); }

bool TThreadMB::ReadRegisters(uint8_t function, uint16_t start, int n, uint16_t* words)
{
    if (n > mbtcp::MaxReadRegisters) {
        SetError(ReadError);
        return false;
    }
    uint8_t request[12];
    mbtcp::BuildRead(request, NextTransaction(), m_unit, function, start, uint16_t(n));
    uint8_t reply[mbtcp::BufferSize] = {};
    if (!Transact(request, 12, reply, 9 + 2 * n))
        return false;
    if (!mbtcp::ReadReplyOk(reply, request, function, n))
        return false;
    for (int i = 0; i < n; ++i)
        words[i] = uint16_t(reply[9 + 2 * i] << 8 | reply[10 + 2 * i]);
    return true;
}

bool TThreadMB::WriteSingleRegister(uint16_t reg, uint16_t value)
{
    uint8_t request[12];
    mbtcp::BuildWriteSingle(request, NextTransaction(), m_unit, reg, value);
    uint8_t reply[12] = {};
    return Transact(request, 12, reply, 12) && mbtcp::WriteReplyOk(reply, request, 6);
}

bool TThreadMB::WriteMultipleRegisters(uint16_t start, int n, const uint16_t* words)
{
    if (n > mbtcp::MaxWriteRegisters) {
        SetError(ReadError);
        return false;
    }
    uint8_t request[mbtcp::BufferSize];
    const int length = MBAP_BuildWriteMultiple(request, NextTransaction(), m_unit, start, n, words);
    uint8_t reply[12] = {};
    return Transact(request, length, reply, 12) && mbtcp::WriteReplyOk(reply, request, 16);
}

bool TThreadMB::Transact(const uint8_t* request, int length, uint8_t* reply, int expected)
{
    m_error = NoError;
    if (!m_client.Connected()) {
        m_linkState = Broken;
        return false;
    }
    if (expected >= mbtcp::BufferSize) {
        SetError(WriteError);
        return false;
    }
    // A late reply of an earlier request must not be taken for this one. Only an exchange that did not
    // end with the last byte of its own reply can leave one; after one that did, the link is empty.
    if (!std::exchange(m_drained, false))
        m_client.Flush();
    m_client.Send(request, length);
    const bool tracing = Tracing();   // the counts are formatted only for the log
    if (tracing)
        LogText(QStringLiteral("Послано байтов: %1").arg(length));
    LogBytes(request, length);

    // Bytes are taken off the link as they come, so that each wait blocks until more arrive (a part
    // of a reply left waiting would keep the socket readable and the wait returning at once). Each
    // take asks for more than the reply, so that bytes beyond it show.
    uint8_t in[mbtcp::BufferSize];
    const uint32_t start = TickCount();
    int got = 0;
    while (TickCount() - start < uint32_t(std::max(ExchangeTimeOut(), 0))) {
        if (Terminated())
            return false;
        got += TakeWaiting(in + got, int(sizeof in) - got, 10);
        if (m_linkState == Broken)
            return false;
        if (got >= expected) {
            // The log counts what came, bytes beyond the reply too.
            if (tracing)
                LogText(QStringLiteral("Получено байтов: %1").arg(got + m_client.Available()));
            std::copy_n(in, expected, reply);
            m_drained = got == expected && std::equal(in, in + 2, request);   // its transaction
            return true;
        }
    }
    if (got > 0 && tracing)
        LogText(QStringLiteral("Получено байтов: %1").arg(got));
    std::copy_n(in, got, reply);
    return false;
}

int TThreadMB::TakeWaiting(uint8_t* to, int n, int ms)
{
    m_error = NoError;
    const int taken = m_client.RecvWithin(to, n, ms);
    if (taken > 0)
        return taken;
    if (taken < 0 && (m_client.LastError() == wsa::WouldBlock || m_client.LastError() == wsa::Intr))
        return 0;
    // Readable with nothing to take: the peer is closing.
    if (taken == 0)
        SetError(PeerClosed);
    else if (m_client.LastError() == wsa::ConnAborted || m_client.LastError() == wsa::ConnReset)
        SetError(PeerAborted);
    else if (m_client.LastError() == wsa::Shutdown)
        SetError(PeerShutdown);
    m_linkState = Broken;
    m_client.Close();
    return 0;
}
