/*
 * Checks SERIAL_LOG, which appends timestamped, CRLF-ended lines to a file only while active. Text
 * goes on one line, and each byte of a sent or received block goes on its own line in its own
 * column. The clock is fixed so the timestamps are predictable, and a file that cannot be opened
 * makes every write a no-op.
 */
#include "comm/Serlog.h"
#include "data/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns empty bytes when the file cannot be opened, so a missing log compares as empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SERIAL_LOG, WritesTextAndOneLinePerByte)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Dorvan.log";
    // 45 ms is written as 0045 in the timestamp. Clock::Reset below gives later tests the real
    // time again.
    Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)));
    {
        SERIAL_LOG log(path);
        // Writes before SetActive(true) or after SetActive(false) are dropped. The scope ends the
        // log before the file is read.
        log.Write("до открытия");   // closed: nothing
        log.SetActive(true);
        ASSERT_TRUE(log.IsOpen());
        log.Write("Запрос");
        const uint8_t tx[] = {0x01, 0x03};
        const uint8_t rx[] = {0x0A};
        log.WriteTxBlock(tx, 2);
        log.WriteRxBlock(rx, 1);
        log.SetActive(false);
        log.Write("после");
    }
    Clock::Reset();
    // Sent bytes stand left of ">", received bytes right of "<".
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)), "07:08:09:0045:  Запрос\r\n"
                                                "07:08:09:0045:   01   >  \r\n"
                                                "07:08:09:0045:   03   >  \r\n"
                                                "07:08:09:0045:        <  0A\r\n");
}

TEST(SERIAL_LOG, AppendsAcrossOpens)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Dorvan.log";
    // Each pass opens a new log on the same path. Two x lines prove that the second open appended
    // rather than truncated.
    for (int i = 0; i < 2; ++i) {
        SERIAL_LOG log(path);
        log.SetActive(true);
        log.Write("x");
    }
    EXPECT_EQ(ReadAll(path).count("x\r\n"), 2);
}

TEST(SERIAL_LOG, UnopenableFileMakesWritesSilentNoOps)
{
    QTemporaryDir dir;
    SERIAL_LOG inMissingFolder(dir.path() + "/missing/Dorvan.log");
    inMissingFolder.SetActive(true);
    EXPECT_FALSE(inMissingFolder.IsOpen());
    inMissingFolder.Write("lost");
    const uint8_t b = 1;
    inMissingFolder.WriteRxBlock(&b, 1);

    SERIAL_LOG unnamed{QString()};
    unnamed.SetActive(true);
    EXPECT_FALSE(unnamed.IsOpen());
    // Neither log created any file in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}   // namespace
