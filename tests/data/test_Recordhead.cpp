/*
 * Checks ReadRecordHead. It returns a record file's raw bytes up to, not including, the first line
 * that begins with "[CURDATA]" in any case, and never more than kRecordHeadLimit bytes. Its
 * optional flag says whether the file could be read. Parameterised cases vary line ends, and where
 * the section name falls against the reader's reads. Other tests cover the limit, paths that are
 * not files, and a named pipe.
 */
#include "data/Recordhead.h"
#include "data/Reftest.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file's bytes and the head expected from them; label names the instance.
struct HeadCase {
    const char* label;
    QByteArray file;
    QByteArray head;
};

QByteArray Filler(qsizetype size) { return QByteArray(size, 'x'); }

class RecordHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(RecordHead, EndsBeforeTheCurveSectionLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().file);
    file.close();
    bool ok = false;
    EXPECT_EQ(ReadRecordHead(path, &ok), GetParam().head);
    EXPECT_TRUE(ok);
}

// Section names that straddle the reader's first read (4 KB) and its second (16 KB more).
const QByteArray straddleFirst = "[TEST]\r\nA=" + Filler(4096 - 14) + "\r\n";
const QByteArray straddle = "[TEST]\r\nA=" + Filler(4096 + 16384 - 14) + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, RecordHead,
    ::testing::Values(HeadCase{"CrLf", "[TEST]\r\nSerNum=1\r\n[CURDATA]\r\nP1=2\r\n", "[TEST]\r\nSerNum=1\r\n"},
                      HeadCase{"Lf", "[TEST]\nName=a\n[CURDATA]\nP1=2\n", "[TEST]\nName=a\n"},
                      HeadCase{"LowerCase", "[TEST]\r\n[curdata]\r\nP1=2\r\n", "[TEST]\r\n"},
                      HeadCase{"FirstLine", "[CURDATA]\r\nP1=2\r\n", ""},
                      HeadCase{"NotAtLineStart", "[TEST]\r\nC=[CURDATA]\r\n", "[TEST]\r\nC=[CURDATA]\r\n"},
                      HeadCase{"NoCurve", "[TEST]\r\nName=a", "[TEST]\r\nName=a"},
                      HeadCase{"Cr", "[TEST]\rA=[1]\r[CurData]\rP1=2\r", "[TEST]\rA=[1]\r"},
                      HeadCase{"StraddlingFirstRead", straddleFirst + "[CURDATA]\r\nP1=1\r\n", straddleFirst},
                      HeadCase{"Straddling", straddle + "[CURDATA]\r\nP1=1\r\n", straddle},
                      HeadCase{"CutSectionName", "[TEST]\r\n[CURDAT", "[TEST]\r\n[CURDAT"}, HeadCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RecordHeadLimits, AHeadIsReadOnlyToTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With no curve section, the head stops at exactly kRecordHeadLimit bytes.
    file.write(Filler(kRecordHeadLimit + 5000));
    file.close();
    EXPECT_EQ(ReadRecordHead(path).size(), kRecordHeadLimit);

    // A curve section just past the limit, within the read that crossed it, does not stretch the head.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Filler(kRecordHeadLimit + 1000) + "\r\n[CURDATA]\r\n");
    file.close();
    EXPECT_EQ(ReadRecordHead(path).size(), kRecordHeadLimit);
}

TEST(RecordHeadLimits, AMissingFileOrAFolderIsNotRead)
{
    QTemporaryDir dir;
    for (const QString& path : {QStringLiteral("/nonexistent/r.ini"), dir.path()}) {
        // ok starts true, so the call must be what clears it.
        bool ok = true;
        EXPECT_TRUE(ReadRecordHead(path, &ok).isEmpty()) << path.toStdString();
        EXPECT_FALSE(ok) << path.toStdString();
    }
}

// A pipe named like a record (nothing ever writes it) is read as an empty file: the archive's readers
// waited on it for ever, and the archive window with them.
TEST(RecordHeadLimits, APipeNamedLikeARecordDoesNotHoldTheReaders)
{
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("p.ini")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QString path = QFile::decodeName(pipe);
    // Loading the pipe as a record must also succeed, and give an empty serial number.
    auto reads = std::async(std::launch::async, [path] {
        bool ok = false;
        const bool empty = ReadRecordHead(path, &ok).isEmpty();
        REF_TEST record;
        return empty && record.LoadFromFile(path) && record.SerNum.isEmpty();
    });
    const bool returned = reads.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(returned);
    if (!returned)   // let a reader stuck in open() go, so the test ends
        for (int i = 0; i < 4 && reads.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready; ++i)
            ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK));
    EXPECT_TRUE(reads.get());
}

}   // namespace
