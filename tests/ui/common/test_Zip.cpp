/*
 * Tests the ZIP helpers against archives built three ways: by the helpers themselves, directly
 * with libzip, and byte by byte in the unflagged form the Windows program writes. Names get most
 * of the attention. Unflagged names are written and read as code page 866 and flagged ones as
 * UTF-8, and the standard unzip tool must list them so they can be read back the same way.
 * Extraction must skip entries that leave the target folder, entries over ZipMaxEntrySize and
 * names outside the mask or list, and it must leave existing files and earlier archives as they
 * were when something fails. TZipExtraction is driven as Prepare followed by Commit, and its lists
 * are checked for what happened to each entry.
 */
#include "data/Codepage.h"
#include "ui/common/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// The parent folders are created first, so nested paths such as 2026/12/12.ini can be written
// directly.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // The "<missing>" marker makes a comparison of contents fail visibly, instead of matching an
    // empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A ZIP file made directly with libzip: each entry's name bytes as given, flagged UTF-8 or not.
struct RawEntry {
    // These are the exact bytes stored as the entry name.
    QByteArray name;
    // When true, ZIP_FL_ENC_UTF_8 is passed; otherwise the bytes are declared CP437, so libzip
    // stores them without the UTF-8 flag.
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
    // Nothing is written to disk until zip_close succeeds.
    ASSERT_EQ(zip_close(z), 0);
}

// A ZIP file as the Windows program writes it: stored entries whose names are the given bytes, no flags.
void MakeOemZip(const QString& path, const QList<QByteArray>& names, const QByteArray& data)
{
    QByteArray out, directory;
    // ZIP fields are little-endian, so the low byte is appended first.
    auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
    };
    // A single CRC serves every entry, because all of them hold the same data.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    for (const QByteArray& name : names) {
        const quint32 offset = quint32(out.size());
        // This is the local file header signature.
        u32(out, 0x04034b50);
        for (quint16 v : {20, 0, 0, 0, 0x21})   // version, flags, stored, time, date
            u16(out, v);
        // The CRC is followed by the compressed and uncompressed sizes, which are equal because
        // the data is stored.
        u32(out, crc), u32(out, quint32(data.size())), u32(out, quint32(data.size()));
        // The name length comes first, then an extra-field length of zero.
        u16(out, quint16(name.size())), u16(out, 0);
        out += name + data;
        // This is the central directory header signature; the first two values are the version
        // made by and the version needed.
        u32(directory, 0x02014b50);
        for (quint16 v : {20, 20, 0, 0, 0, 0x21})
            u16(directory, v);
        u32(directory, crc), u32(directory, quint32(data.size())), u32(directory, quint32(data.size()));
        // These are the name, extra-field and comment lengths, then the disk number and the
        // internal attributes.
        for (quint16 v : {quint16(name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
            u16(directory, v);
        u32(directory, 0), u32(directory, offset);
        directory += name;
    }
    // The directory begins right after the last entry's data.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    // In the end-of-central-directory record, both disk numbers are zero, followed by the entry
    // count on this disk and the total count.
    u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, quint16(names.size())), u16(out, quint16(names.size()));
    // These are the directory's size and offset, then a comment length of zero.
    u32(out, quint32(directory.size())), u32(out, directoryOffset), u16(out, 0);
    WriteFile(path, out);
}

// The names a standard unzip lists: flagged names converted to UTF-8, the others as their stored bytes.
QList<QByteArray> UnzipNames(const QString& zipFile)
{
    QProcess unzip;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed UTF-8 locale keeps unzip's output from depending on the machine it runs on.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    unzip.setProcessEnvironment(env);
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zipFile});
    unzip.waitForFinished();
    // Splitting on '\n' leaves an empty last element, which the caller skips.
    return unzip.readAllStandardOutput().split('\n');
}

QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files are included so that a leftover temporary file would show up in the
    // comparisons.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The list is sorted so comparisons do not depend on the order of the directory walk.
    files.sort();
    return files;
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
    // Only *.ini files under src are stored, under their paths relative to src, so notes.txt is
    // left out.
    ASSERT_TRUE(ZipCreate(zipFile, src, {"*.ini"}, &error)) << error.toStdString();
    EXPECT_EQ(ZipFileCount(zipFile, &error), 2);

    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(z, nullptr);
    QList<QByteArray> rawNames;
    // ZIP_FL_ENC_RAW returns the stored bytes without any conversion.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        rawNames << zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    // Strict reading decodes an unflagged name as CP437, so it differs from the raw cp866 bytes.
    const QByteArray cyr = ToCp866(u"2026/12/Отчёт.ini");
    // The stored name is the code page 866 form of the relative path, with forward slashes.
    ASSERT_TRUE(rawNames.contains(cyr));
    EXPECT_NE(QByteArray(zip_get_name(z, zip_uint64_t(rawNames.indexOf(cyr)), ZIP_FL_ENC_STRICT)), cyr);
    zip_discard(z);

    int extracted = 0;
    // The count returned here covers only the entries that were actually written.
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
    // The first entry is flagged UTF-8, the second is unflagged code page 866, and the third
    // overwrites a file that already exists.
    MakeZip(zipFile, {{QByteArray("Дата.ini"), true, "utf8"},
                      {ToCp866(u"Месяц.ini"), false, "oem"},
                      {QByteArray("old.ini"), false, "new"}});
    // This older copy must be replaced by the archive's "new" content.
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
    // The first three names leave the target: by going to the parent, by climbing out of a
    // subfolder, and by an absolute path. Only in/ok.ini stays inside.
    MakeZip(zipFile, {{"../escape.ini", false, "x"},
                      {"sub/../../escape2.ini", false, "x"},
                      {"/tmp/abs.ini", false, "x"},
                      {"in/ok.ini", false, "ok"}});
    QString error;
    int extracted = 0;
    // Skipping these entries is not an error, so the call still succeeds.
    ASSERT_TRUE(ZipExtract(zipFile, dir.filePath("target"), "*.ini", &error, &extracted));
    EXPECT_EQ(extracted, 1);
    EXPECT_EQ(ReadFile(dir.filePath("target/in/ok.ini")), "ok");
    // The escape targets checked are in dir, one level above the target folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("escape2.ini")));
}

TEST(Zip, EmptyOrDamagedArchives)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.zip"), damaged = dir.filePath("bad.zip");
    // This is only an end-of-central-directory record with zero entries, which makes a valid empty
    // archive.
    WriteFile(empty, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    WriteFile(damaged, "not a zip file");
    QString error;
    EXPECT_EQ(ZipFileCount(empty, &error), 0);
    // -1 is the failure result, and the error text is set with it.
    EXPECT_EQ(ZipFileCount(damaged, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    // The error is cleared so the next check sees only ZipExtract's message.
    error.clear();
    EXPECT_FALSE(ZipExtract(damaged, dir.filePath("t"), "*.ini", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Zip, EveryNameIsStoredSoThatItReadsBackHereAndWithUnzip)
{
    // The first five are valid UTF-8 in code page 866; the last has characters that code page lacks.
    const QStringList names = {"рад", "ток12", "тип-3", "сад 7", "Ёлка", "Щит", "Ω€"};
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), zipFile = dir.filePath("a.zip");
    QStringList expected;
    for (const QString& name : names) {
        WriteFile(src + "/2026/05/" + name + " 10-00.ini", name.toUtf8());
        expected << "2026/05/" + name + " 10-00.ini";
    }
    expected.sort();
    QString error;
    ASSERT_TRUE(ZipCreate(zipFile, src, {"*.ini"}, &error)) << error.toStdString();

    int extracted = 0;
    ASSERT_TRUE(ZipExtract(zipFile, dir.filePath("here"), "*.ini", &error, &extracted)) << error.toStdString();
    // Every name must read back intact here, whichever form it was stored in.
    EXPECT_EQ(FilesUnder(dir.filePath("here")), expected);
    EXPECT_EQ(ReadFile(dir.filePath("here/2026/05/рад 10-00.ini")), "рад");

    // A standard unzip gives the flagged names as they are, the others in code page 866 as Windows tools read them.
    const QList<QByteArray> listed = UnzipNames(zipFile);
    // Each listed line is taken as UTF-8 when that gives an expected name, and decoded from code
    // page 866 otherwise; either way, the set must equal expected.
    QStringList unzipped;
    for (const QByteArray& line : listed)
        if (!line.isEmpty())
            unzipped << (expected.contains(QString::fromUtf8(line)) ? QString::fromUtf8(line) : FromCp866(line));
    unzipped.sort();
    EXPECT_EQ(unzipped, expected);
    EXPECT_TRUE(listed.contains(ToCp866(u"2026/05/Щит 10-00.ini")));   // kept in the Windows program's form
    // The cp866 bytes of рад would pass as UTF-8, and unzip lists this name in UTF-8 form.
    EXPECT_TRUE(listed.contains(QByteArray("2026/05/рад 10-00.ini")));
}

TEST(Zip, WindowsStyleNamesThatLookLikeUtf8ReadAsCodePage866)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("oem.zip");
    // These names carry no UTF-8 flag, yet their bytes look like UTF-8, so they must be decoded as
    // code page 866.
    MakeOemZip(zipFile, {ToCp866(u"2024/05/31/рад 10-15.ini"), ToCp866(u"Ёлка.ini")}, "[TEST]\r\n");
    QString error;
    EXPECT_EQ(ZipFileCount(zipFile, &error), 2) << error.toStdString();
    ASSERT_TRUE(ZipExtract(zipFile, dir.filePath("out"), "*.ini", &error)) << error.toStdString();
    // The folders 2024/05/31 come from the slashes in the first name.
    EXPECT_EQ(FilesUnder(dir.filePath("out")), (QStringList{"2024/05/31/рад 10-15.ini", "Ёлка.ini"}));
}

TEST(Zip, NothingToStoreOrAFailedWriteLeavesTheOldZipUntouched)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("old.zip");
    WriteFile(zipFile, "the previous export");
    // This tree has folders but no files, so nothing matches the mask.
    QDir().mkpath(dir.filePath("empty/2024/05"));
    WriteFile(dir.filePath("src/a.ini"), "a");
    QString error;
    // An archive with nothing to store counts as a failure and carries a message.
    EXPECT_FALSE(ZipCreate(zipFile, dir.filePath("empty"), {"*.ini"}, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // One missing file fails the whole write, and the error names that file.
    EXPECT_FALSE(ZipCreateFiles(zipFile, dir.filePath("src"), {"a.ini", "gone.ini"}, &error));
    EXPECT_TRUE(error.contains("gone.ini"));
    EXPECT_EQ(ReadFile(zipFile), "the previous export");
    // The failed writes leave no other file beside the archive.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.zip"});   // no temporary file left
    // After a successful write, the old content is gone and only a.ini is in the archive.
    ASSERT_TRUE(ZipCreateFiles(zipFile, dir.filePath("src"), {"a.ini"}, &error));
    EXPECT_EQ(ZipFileCount(zipFile, &error), 1);
}

TEST(Zip, EntryLargerThanAnyRecordIsSkippedAndNamed)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("bomb.zip");
    // The data is one byte over the limit, and zeros compress well, so the archive stays small.
    const QByteArray huge(ZipMaxEntrySize + 1, '\0');   // deflates to a few kilobytes
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : {std::pair<const char*, QByteArrayView>{"big.ini", huge}, {"small.ini", "ok"}})
        ASSERT_GE(zip_file_add(z, name, zip_source_buffer(z, data.data(), zip_uint64_t(data.size()), 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);

    QString error;
    int extracted = 0;
    QStringList tooLarge;
    // The oversized entry is reported through tooLarge, and the call still succeeds.
    ASSERT_TRUE(ZipExtract(zipFile, dir.filePath("out"), "*.ini", &error, &extracted, &tooLarge));
    EXPECT_EQ(extracted, 1);
    EXPECT_EQ(tooLarge, QStringList{"big.ini"});
    EXPECT_EQ(FilesUnder(dir.filePath("out")), QStringList{"small.ini"});
}

namespace {

// A stored ZIP file of the given entries whose second entry's data no longer matches its CRC.
void MakeZipWithDamagedSecondEntry(const QString& path, const QList<QByteArray>& names)
{
    // Both entries hold "[SETUP]\r\n", and the names contain no "[SETUP]", so the second match
    // found below is the second entry's data.
    MakeOemZip(path, names, "[SETUP]\r\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The second "[SETUP]" is searched for starting just past the first one.
    const qsizetype second = bytes.indexOf("[SETUP]", bytes.indexOf("[SETUP]") + 1);
    ASSERT_GT(second, 0);
    // The 'S' after the bracket is replaced; the entry is stored, so its data no longer matches
    // its CRC.
    bytes[second + 1] = 'X';
    // The rewrite keeps the file's length, because exactly as many bytes are written as were read.
    f.seek(0);
    f.write(bytes);
}

}   // namespace

TEST(Zip, LibraryFailuresAreToldInRussian)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("text.zip"), "not a zip file");
    MakeZipWithDamagedSecondEntry(dir.filePath("crc.zip"), {"a.ini", "b.ini"});
    // Each row pairs an archive with a fragment expected in the Russian error text.
    const struct {
        const char* file;
        QString text;
    } rows[] = {
        {"missing.zip", "Файл не найден"},
        {"text.zip", "Файл не является ZIP архивом"},
        {"crc.zip", "b.ini: Ошибка контрольной суммы (CRC): данные повреждены"},
    };
    for (const auto& row : rows) {
        QString error;
        EXPECT_FALSE(ZipExtract(dir.filePath(row.file), dir.filePath("out"), "*.ini", &error)) << row.file;
        // contains() is used because the message may carry more than the fragment.
        EXPECT_TRUE(error.contains(row.text)) << row.file << ": " << error.toStdString();
    }
}

TEST(ZipExtraction, ADamagedEntryChangesNothing)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("backup.zip"), data = dir.filePath("data");
    // The first entry is sound, the second is damaged, and the third lies in a folder that does
    // not exist yet.
    MakeZipWithDamagedSecondEntry(zipFile, {"Tamberolin.ini", "Profiles.ini", "sub/new/Extra.ini"});
    WriteFile(data + "/Tamberolin.ini", "old settings");
    WriteFile(data + "/Profiles.ini", "old types");
    TZipExtraction restore;
    QString error;
    const QStringList names{"Tamberolin.ini", "Profiles.ini", "sub/new/Extra.ini"};
    // Prepare stops at the damaged Profiles.ini, and no data file changes before Commit.
    EXPECT_FALSE(restore.Prepare(zipFile, data, names, &error));
    EXPECT_TRUE(error.startsWith("Profiles.ini: Ошибка контрольной суммы")) << error.toStdString();
    EXPECT_TRUE(restore.Ready.isEmpty());
    EXPECT_EQ(ReadFile(data + "/Tamberolin.ini"), "old settings");
    // Only the two older files remain: no temporary file and no sub folder.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Profiles.ini", "Tamberolin.ini"}));   // no temporary file, no new folder

    // A damaged entry after one in a new folder takes the folder away again.
    MakeZipWithDamagedSecondEntry(zipFile, {"sub/new/Extra.ini", "Tamberolin.ini"});
    // The sub/new folder made for the first entry is removed again when the second entry fails.
    EXPECT_FALSE(restore.Prepare(zipFile, data, names, &error));
    EXPECT_FALSE(QFile::exists(data + "/sub"));
}

TEST(ZipExtraction, ReplacesOnlyOnCommitAndNamesWhatItLeavesOut)
{
    QTemporaryDir dir;
    const QString zipFile = dir.filePath("backup.zip"), data = dir.filePath("data");
    const QByteArray huge(ZipMaxEntrySize + 1, '\0');
    MakeZip(zipFile, {{"Report.fr3", false, "new report"},
                      {"notes.txt", false, "note"},
                      {"../escape.ini", false, "x"},
                      {"big.ini", false, huge},
                      {"Tamberolin.ini", false, "first"},
                      {"Archive/2026/12/14/KEEP 01-00.ini", false, "record"},   // only the names given, as they are
                      {"report.fr3", false, "other case"},
                      {"./Tamberolin.ini", false, "new settings"}});   // the later entry for one file stands
    WriteFile(data + "/Tamberolin.ini", "old settings");
    WriteFile(data + "/Report.fr3", "old report");
    // Names are matched exactly and case counts, so report.fr3 and the Archive entry are
    // unmatched.
    const QStringList names{"Tamberolin.ini", "big.ini", "Report.fr3"};
    QString error;
    {
        TZipExtraction dropped;
        ASSERT_TRUE(dropped.Prepare(zipFile, data, names, &error)) << error.toStdString();
        // The later ./Tamberolin.ini stands over the earlier one. Report.fr3 comes first in the
        // archive but second here, as in names.
        EXPECT_EQ(dropped.Ready, (QStringList{"./Tamberolin.ini", "Report.fr3"}));
        EXPECT_EQ(dropped.TooLarge, QStringList{"big.ini"});
        EXPECT_EQ(dropped.Outside, QStringList{"../escape.ini"});
        EXPECT_EQ(dropped.Unmatched, (QStringList{"notes.txt", "Archive/2026/12/14/KEEP 01-00.ini", "report.fr3"}));
        EXPECT_EQ(ReadFile(data + "/Tamberolin.ini"), "old settings");
    }
    EXPECT_EQ(FilesUnder(data), (QStringList{"Report.fr3", "Tamberolin.ini"}));
    EXPECT_EQ(ReadFile(data + "/Report.fr3"), "old report");

    TZipExtraction restore;
    ASSERT_TRUE(restore.Prepare(zipFile, data, names, &error)) << error.toStdString();
    // Commit replaces each prepared file and records it in Replaced.
    ASSERT_TRUE(restore.Commit(&error)) << error.toStdString();
    EXPECT_EQ(restore.Replaced, (QStringList{"./Tamberolin.ini", "Report.fr3"}));
    EXPECT_EQ(FilesUnder(data), (QStringList{"Report.fr3", "Tamberolin.ini"}));
    EXPECT_EQ(ReadFile(data + "/Tamberolin.ini"), "new settings");
    EXPECT_EQ(ReadFile(data + "/Report.fr3"), "new report");
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.ini")));

    // A rename that fails names the file; those before it were replaced.
    WriteFile(data + "/Tamberolin.ini", "old settings");
    ASSERT_TRUE(restore.Prepare(zipFile, data, names, &error)) << error.toStdString();
    QFile::remove(data + "/Report.fr3");
    // A non-empty folder now stands where Report.fr3 was, so moving the new file into place fails.
    QDir().mkpath(data + "/Report.fr3/in the way");
    EXPECT_FALSE(restore.Commit(&error));
    EXPECT_TRUE(error.startsWith("Report.fr3: ")) << error.toStdString();
    // Files replaced before the failure stay replaced.
    EXPECT_EQ(restore.Replaced, QStringList{"./Tamberolin.ini"});
    EXPECT_EQ(ReadFile(data + "/Tamberolin.ini"), "new settings");
    // FilesUnder lists files only, so the folder left in the way does not appear here.
    EXPECT_EQ(FilesUnder(data), QStringList{"Tamberolin.ini"});   // no temporary file left
}
