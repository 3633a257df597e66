#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TAppendFile;

// Byte-by-byte traffic log of a serial (sensor) link: a text line, or one line per byte sent or
// received, each stamped with the time of day. Written by one thread; failures are silent.
class SERIAL_LOG {
public:
    explicit SERIAL_LOG(const QString& fileName);
    ~SERIAL_LOG();
    SERIAL_LOG(const SERIAL_LOG&) = delete;
    SERIAL_LOG& operator=(const SERIAL_LOG&) = delete;

    void SetActive(bool on);
    bool IsOpen() const { return m_open; }
    const QString& FileName() const { return m_fileName; }

    void Write(const QString& text);
    void WriteTxBlock(const uint8_t* bytes, int n);
    void WriteRxBlock(const uint8_t* bytes, int n);

    // Line layouts, without the time prefix's clock read (tests build expected lines with them).
    static QByteArray Prefix(int hour, int minute, int second, int msec);
    static QByteArray TxLine(uint8_t byte);
    static QByteArray RxLine(uint8_t byte);

private:
    void Open();
    void Close();
    void Line(const QByteArray& body);

    QString m_fileName;
    bool m_open = false;
    std::unique_ptr<TAppendFile> m_file;
};
