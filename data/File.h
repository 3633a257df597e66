#pragma once
// A thin owner of one POSIX file descriptor with line reading, writing and positioning. It never
// raises: every operation returns its success and keeps an error flag and the last errno.
// The open arguments keep the values callers pass on every platform; share modes are accepted
// and not enforced (appenders rely on O_APPEND instead of exclusive opens).

#include <QByteArray>
#include <QString>
#include <cstdint>

// Access
inline constexpr uint32_t GENERIC_READ = 0x80000000u;
inline constexpr uint32_t GENERIC_WRITE = 0x40000000u;
inline constexpr uint32_t FILE_APPEND_DATA = 0x00000004u;   // every write goes to the end (O_APPEND)
// Share mode
inline constexpr uint32_t FILE_SHARE_READ = 0x00000001u;
inline constexpr uint32_t FILE_SHARE_WRITE = 0x00000002u;
// Creation disposition
inline constexpr uint32_t CREATE_NEW = 1;
inline constexpr uint32_t CREATE_ALWAYS = 2;
inline constexpr uint32_t OPEN_EXISTING = 3;
inline constexpr uint32_t OPEN_ALWAYS = 4;
inline constexpr uint32_t TRUNCATE_EXISTING = 5;
// Attributes and hints
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x00000080u;
inline constexpr uint32_t FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
// Seek method
inline constexpr uint32_t FILE_BEGIN = 0;
inline constexpr uint32_t FILE_CURRENT = 1;
inline constexpr uint32_t FILE_END = 2;

// Length of the first line of `data` (at most `avail` bytes): its text and at most two line-end
// bytes (CR or LF in any mix); a third line-end byte, or another byte after one, starts the next line.
int LineLength(const char* data, int avail);
// Length of that line's text: the line less a line-end byte in its last and next-to-last places.
int LineTextLength(const char* line, int length);

class TFile {
public:
    TFile() = default;
    TFile(const QString& fileName, uint32_t access, uint32_t attributes, uint32_t creation, uint32_t shareMode);
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // false without any change when already open.
    bool Open(const QString& fileName, uint32_t access, uint32_t attributes, uint32_t creation, uint32_t shareMode);
    bool Close();   // false when not open
    bool IsOpen() const { return fd_ >= 0; }

    // One write() of the whole count; success only when every byte was written.
    bool Write(const void* data, uint32_t count);
    bool Seek(int32_t offset, uint32_t method);
    bool SeekFromStart(int32_t offset) { return Seek(offset, FILE_BEGIN); }
    int64_t GetPosition();   // 0 when not open, -1 on failure
    // One line into buffer (terminated, line end removed); false when not open, at the end or on failure.
    bool ReadLine(char* buffer, int size);
    // Everything from the current position to the end.
    bool ReadAll(QByteArray& out);

    bool Error() const { return error_; }
    uint32_t LastError() const { return lastError_; }   // errno of the last failed operation
    uint32_t BytesWritten() const { return bytesWritten_; }
    int Handle() const { return fd_; }

private:
    bool Fail();   // error flag and errno; returns false

    int fd_ = -1;
    bool error_ = false;
    uint32_t lastError_ = 0;
    uint32_t bytesWritten_ = 0;
};

// The whole file, opened for a sequential read with the given creation disposition; false (and
// whatever was read) when it cannot be opened or read.
bool ReadWholeFile(const QString& fileName, uint32_t creation, QByteArray& out);
