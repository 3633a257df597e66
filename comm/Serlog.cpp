/*
 * Keeps a timestamped traffic log in a file. Write logs one text line, and the block writers log
 * one line per byte; both go through Line, which adds the time of day and a CRLF. The file opens
 * only on SetActive(true) and is dropped by SetActive(false) or destruction. While it is closed,
 * every write is skipped.
 */
#include "comm/Serlog.h"

#include "data/Appfile.h"
#include "data/Clock.h"

#include <QTime>

SERIAL_LOG::SERIAL_LOG(const QString& fileName) : m_fileName(fileName) {}

SERIAL_LOG::~SERIAL_LOG() { Close(); }

void SERIAL_LOG::SetActive(bool on)
{
    if (on)
        Open();
    else
        Close();
}

void SERIAL_LOG::Open()
{
    // Closing first means a second activation reopens the file rather than keeping the old one
    // alongside.
    Close();
    if (m_fileName.isEmpty())
        return;
    m_file = std::make_unique<TAppendFile>(m_fileName);
    m_open = m_file->IsOpen();
    // A file that failed to open is dropped, so Line sees no file and skips.
    if (!m_open)
        m_file.reset();
}

void SERIAL_LOG::Close()
{
    m_file.reset();
    m_open = false;
}

QByteArray SERIAL_LOG::Prefix(int hour, int minute, int second, int msec)
{
    // Milliseconds are padded to four digits: 9:05:07.042 gives "09:05:07:0042:  ".
    return QString::asprintf("%02d:%02d:%02d:%04d:  ", hour, minute, second, msec).toLatin1();
}

// Sent byte 0x1A gives " 1A   >  ", with the hex left of the arrow; a received byte puts it to the
// right, so the two directions fall in separate columns.
QByteArray SERIAL_LOG::TxLine(uint8_t byte) { return QString::asprintf(" %02X   >  ", byte).toLatin1(); }

QByteArray SERIAL_LOG::RxLine(uint8_t byte) { return QString::asprintf("      <  %02X", byte).toLatin1(); }

void SERIAL_LOG::Line(const QByteArray& body)
{
    if (!m_open || !m_file)
        return;
    const QTime t = Clock::Now().time();
    const QByteArray line = Prefix(t.hour(), t.minute(), t.second(), t.msec()) + body + "\r\n";
    m_file->Write(line.constData(), uint32_t(line.size()));   // unbuffered: each line is on disk at once
}

void SERIAL_LOG::Write(const QString& text) { Line(text.toUtf8()); }

void SERIAL_LOG::WriteTxBlock(const uint8_t* bytes, int n)
{
    for (int i = 0; i < n; ++i)
        Line(TxLine(bytes[i]));
}

void SERIAL_LOG::WriteRxBlock(const uint8_t* bytes, int n)
{
    for (int i = 0; i < n; ++i)
        Line(RxLine(bytes[i]));
}
