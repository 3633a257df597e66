/*
 * Tests the helpers in Func: GetDataFolder, which takes the folder from TAMBEROLIN_DATA_DIR,
 * creates it and ends it in a slash; the global IniFile managed by OpenGlobalIni and
 * CloseGlobalIni under DataFolder; and SystemErrorText. The tests set and then clear the
 * environment variable and DataFolder, so tests that run later see neither.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/data/support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(Func, DataFolderFromTheEnvironmentEndsInSlash)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("data/Tamberolin");
    // The variable already ends in a slash, yet the result holds only one.
    qputenv("TAMBEROLIN_DATA_DIR", folder.toUtf8() + "/");
    EXPECT_EQ(GetDataFolder("Tamberolin"), folder + "/");
    EXPECT_TRUE(QDir(folder).exists());
    qunsetenv("TAMBEROLIN_DATA_DIR");
}

TEST(Func, RelativeDataFolderIsTakenFromTheStartingFolder)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A relative path is resolved against the current folder, with the ".." removed.
    qputenv("TAMBEROLIN_DATA_DIR", "./data/../Tamberolin");
    const QString folder = GetDataFolder("Tamberolin");
    qunsetenv("TAMBEROLIN_DATA_DIR");
    ASSERT_TRUE(QDir::setCurrent(before));
    // The canonical path is compared because the temporary path may run through symbolic links.
    EXPECT_EQ(folder, QDir(dir.path()).canonicalPath() + "/Tamberolin/");
    EXPECT_TRUE(QDir(folder).exists());
}

TEST(Func, GlobalSettingsFile)
{
    QTemporaryDir dir;
    // OpenGlobalIni appends the file name directly to DataFolder, so it has to end in a slash.
    DataFolder = dir.path() + "/";
    const QString path = DataFolder + "Tamberolin.ini";

    OpenGlobalIni("Tamberolin.ini");
    ASSERT_NE(IniFile, nullptr);
    EXPECT_EQ(IniFile->FileName(), path);
    EXPECT_TRUE(QFile::exists(path));
    IniFile->WriteInteger("SETUP", "MinTestLen", 45);
    CloseGlobalIni();
    EXPECT_EQ(IniFile, nullptr);
    EXPECT_EQ(ReadBytes(path), "[SETUP]\r\nMinTestLen=45\r\n");

    // Reopening after a restore: the restored file wins over unsaved changes in memory.
    OpenGlobalIni("Tamberolin.ini");
    IniFile->WriteInteger("SETUP", "MinTestLen", 99);
    WriteBytes(path, "[SETUP]\r\nMinTestLen=60\r\n");
    // Opening again while open reloads from disk, dropping the unsaved 99; the file below still
    // holds 60.
    OpenGlobalIni("Tamberolin.ini");
    EXPECT_EQ(IniFile->ReadInteger("SETUP", "MinTestLen", 30), 60);
    CloseGlobalIni();
    EXPECT_EQ(ReadBytes(path), "[SETUP]\r\nMinTestLen=60\r\n");
    DataFolder.clear();
}

TEST(Func, SystemErrorText)
{
    EXPECT_FALSE(SystemErrorText(ENOENT).isEmpty());
    errno = EACCES;
    // Passing -1 uses the current errno value.
    EXPECT_EQ(SystemErrorText(-1), SystemErrorText(EACCES));
    // An unknown error code gives an empty string.
    EXPECT_EQ(SystemErrorText(123456), "");
}

}   // namespace
