/*
 * Tests TFile, a file wrapper opened with Windows-style access and creation flags whose LastError
 * reports errno values, and TAppendFile, which opens a file for appending. The tests cover how
 * ReadLine splits lines, what the open, write, seek and close calls return and how they set the
 * error state, and appends from many threads at once. Each test works in its own temporary
 * directory.
 */
#include "data/Appfile.h"
#include "data/File.h"
#include "tests/data/support/FileBytes.h"

#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct FileTest : ::testing::Test {
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Writes the content to a file, then calls ReadLine until it returns false. After the last
    // line, Error must be set, which is how reaching the end of the file shows.
    std::vector<QByteArray> Lines(const QByteArray& content, int bufferSize)
    {
        WriteBytes(Path("lines"), content);
        TFile file(Path("lines"), GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING, 0);
        std::vector<QByteArray> lines;
        std::vector<char> buffer(bufferSize);
        while (file.ReadLine(buffer.data(), bufferSize))
            lines.emplace_back(buffer.data());
        EXPECT_TRUE(file.Error());   // the end of the file
        return lines;
    }
};

struct LineCase {
    const char* name;
    QByteArray content;
    int bufferSize;
    std::vector<QByteArray> lines;
};

TEST_F(FileTest, ReadLineSplitsAsTheLineEndRulesSay)
{
    // With a 256-byte buffer, a 300-byte line comes back as 255 bytes plus the NUL, then the
    // remaining 45 as the next line.
    const LineCase cases[] = {
        {"crlf twice gives an empty line", "abc\r\n\r\ndef", 1025, {"abc", "", "def"}},
        {"last line without line end", "abc\r\ndef", 1025, {"abc", "def"}},
        {"lone cr and lone lf", "a\rb\nc", 1025, {"a", "b", "c"}},
        {"lf cr is one line end", "a\n\rb", 1025, {"a", "b"}},
        {"a third line end starts a line", "a\r\r\r\rb", 1025, {"a", "", "b"}},
        {"a line longer than the buffer", QByteArray(300, 'x'), 256, {QByteArray(255, 'x'), QByteArray(45, 'x')}},
        {"a NUL ends the text", QByteArray("ab\0cd\r\nef", 9), 1025, {"ab", "ef"}},
        {"empty file", "", 1025, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.content, c.bufferSize), c.lines);
    }
}

TEST_F(FileTest, ResultsFlagsAndLastError)
{
    // A default-constructed TFile is not open: Close, Write and Seek fail, Error is set and
    // GetPosition returns 0.
    TFile file;
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(file.Error());
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_FALSE(file.Seek(0, FILE_BEGIN));

    EXPECT_FALSE(file.Open(Path("missing"), GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_EXISTING, 0));
    EXPECT_EQ(file.LastError(), uint32_t(ENOENT));

    ASSERT_TRUE(file.Open(Path("f"), GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS, 0));
    EXPECT_FALSE(file.Error());
    // Opening an already open TFile fails and leaves the first file open; the writes below still
    // go to "f".
    EXPECT_FALSE(file.Open(Path("other"), GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, CREATE_ALWAYS, 0));
    EXPECT_TRUE(file.Write("", 0));   // zero bytes on an open file succeed
    EXPECT_TRUE(file.Write("hello", 5));
    EXPECT_EQ(file.BytesWritten(), 5u);
    // A null buffer fails, and BytesWritten drops to 0, so it reports only the most recent write.
    EXPECT_FALSE(file.Write(nullptr, 3));
    EXPECT_EQ(file.BytesWritten(), 0u);
    EXPECT_TRUE(file.SeekFromStart(1));
    EXPECT_TRUE(file.Write("E", 1));
    // Writing "E" at offset 1 turns "hello" into "hEllo". Seeking -1 from the end of those 5 bytes
    // lands at 4.
    EXPECT_TRUE(file.Seek(-1, FILE_END));
    EXPECT_EQ(file.GetPosition(), 4);
    // A negative absolute position fails with EINVAL.
    EXPECT_FALSE(file.Seek(-10, FILE_BEGIN));
    EXPECT_EQ(file.LastError(), uint32_t(EINVAL));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBytes(Path("f")), "hEllo");

    // CREATE_NEW refuses an existing file; OPEN_ALWAYS keeps its content.
    EXPECT_FALSE(file.Open(Path("f"), GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, CREATE_NEW, 0));
    EXPECT_EQ(file.LastError(), uint32_t(EEXIST));
    // The same object can be reopened after Close.
    ASSERT_TRUE(file.Open(Path("f"), GENERIC_READ, FILE_ATTRIBUTE_NORMAL, OPEN_ALWAYS, 0));
    char line[16];
    EXPECT_TRUE(file.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "hEllo");
}

TEST_F(FileTest, AppendsFromManyThreadsArriveAsWholeLines)
{
    // Each line is written the way the traffic log writes it: open, one write, close.
    const QString path = Path("tcp.log");
    WriteBytes(path, "old\r\n");
    constexpr int kThreads = 8, kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                // Each thread writes a distinct length (200 + t * 37) and letter, so a line mixed
                // from two writes fails the exact match below.
                const QByteArray line = QByteArray::number(t) + ":" + QByteArray(200 + t * 37, char('a' + t)) + "\r\n";
                TAppendFile log(path);
                EXPECT_TRUE(log.Write(line.constData(), uint32_t(line.size())));
            }
        });
    for (auto& thread : threads)
        thread.join();

    const QList<QByteArray> lines = ReadBytes(path).split('\n');
    // Splitting on LF gives 8 * 400 = 3200 lines, plus "old" and the empty piece after the final
    // LF: 3202 in all.
    ASSERT_EQ(lines.size(), kThreads * kLines + 2);   // "old", the lines, and the empty tail
    EXPECT_EQ(lines.front(), "old\r");
    std::vector<int> count(kThreads);
    for (int i = 1; i <= kThreads * kLines; ++i) {
        // t is below 8, so the thread number is always a single digit.
        const int t = lines[i].left(1).toInt();
        ASSERT_EQ(lines[i], QByteArray::number(t) + ":" + QByteArray(200 + t * 37, char('a' + t)) + "\r");
        ++count[size_t(t)];
    }
    EXPECT_EQ(count, std::vector<int>(kThreads, kLines));
}

TEST_F(FileTest, AppendFileThatCannotOpenFailsEveryWrite)
{
    // The missing folder is not created, so the constructor fails to open the file and records
    // ENOENT.
    TAppendFile log(Path("no/folder/tcp.log"));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(log.LastError(), uint32_t(ENOENT));
    EXPECT_FALSE(log.Write("x\r\n", 3));
}

}   // namespace
