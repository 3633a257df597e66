#include "Codepage.h"
#include "Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A ZIP file made directly with libzip: each entry's name bytes as given, flagged UTF-8 or not.
struct RawEntry {
    QByteArray name;
    bool utf8;
    QByteArray data;
};
void MakeZip(const QString& path, const QList<RawEntry>& entries)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        zip_source_t* s = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        ASSERT_GE(zip_file_add(z, e.name.constData(), s, e.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}   // namespace

TEST(Zip, RoundTripKeepsRelativePathsAndWritesCp866NamesWithoutUtf8Flag)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("dst"), zipFile = dir.filePath("a.zip");
    WriteFile(src + "/2026/12/12.ini", "day");
    WriteFile(src + "/2026/12/Отчёт.ini", "cyr");
    WriteFile(src + "/2026/notes.txt", "skip");

    QString error;
    ASSERT_TRUE(ZipCreate(zipFile, src, {"*.ini"}, &error)) << error.toStdString();
    EXPECT_EQ(ZipFileCount(zipFile, &error), 2);

    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(z, nullptr);
    QList<QByteArray> rawNames;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        rawNames << zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    // Strict reading decodes an unflagged name as CP437, so it differs from the raw cp866 bytes.
    const QByteArray cyr = ToCp866(u"2026/12/Отчёт.ini");
    ASSERT_TRUE(rawNames.contains(cyr));
    EXPECT_NE(QByteArray(zip_get_name(z, zip_uint64_t(rawNames.indexOf(cyr)), ZIP_FL_ENC_STRICT)), cyr);
    zip_discard(z);

    int extracted = 0;
    ASSERT_TRUE(ZipExtract(zipFile, dst, "*.ini", &error, &extracted)) << error.toStdString();
    EXPECT_EQ(extracted, 2);
    EXPECT_EQ(ReadFile(dst + "/2026/12/12.ini"), "day");
    EXPECT_EQ(ReadFile(dst + "/2026/12/Отчёт.ini"), "cyr");
    EXPECT_FALSE(QFile::exists(dst + "/2026/notes.txt"));
}

TEST(Zip, ReadsUtf8NamesOnlyWhenFlaggedAndReplacesExistingFiles)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("b.zip");
    MakeZip(zipFile, {{QByteArray("Дата.ini"), true, "utf8"},
                      {ToCp866(u"Месяц.ini"), false, "oem"},
                      {QByteArray("old.ini"), false, "new"}});
    WriteFile(dir.filePath("out/old.ini"), "old");
    QString error;
    ASSERT_TRUE(ZipExtract(zipFile, dir.filePath("out"), "*.ini", &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath("out/Дата.ini")), "utf8");
    EXPECT_EQ(ReadFile(dir.filePath("out/Месяц.ini")), "oem");
    EXPECT_EQ(ReadFile(dir.filePath("out/old.ini")), "new");
}

TEST(Zip, EntriesLeavingTheTargetFolderAreSkipped)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("evil.zip");
    MakeZip(zipFile, {{"../escape.ini", false, "x"},
                      {"sub/../../escape2.ini", false, "x"},
                      {"/tmp/abs.ini", false, "x"},
                      {"in/ok.ini", false, "ok"}});
    QString error;
    int extracted = 0;
    ASSERT_TRUE(ZipExtract(zipFile, dir.filePath("target"), "*.ini", &error, &extracted));
    EXPECT_EQ(extracted, 1);
    EXPECT_EQ(ReadFile(dir.filePath("target/in/ok.ini")), "ok");
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("escape2.ini")));
}

TEST(Zip, EmptyOrDamagedArchives)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.zip"), damaged = dir.filePath("bad.zip");
    WriteFile(empty, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    WriteFile(damaged, "not a zip file");
    QString error;
    EXPECT_EQ(ZipFileCount(empty, &error), 0);
    EXPECT_EQ(ZipFileCount(damaged, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(ZipExtract(damaged, dir.filePath("t"), "*.ini", &error));
    EXPECT_FALSE(error.isEmpty());
}
