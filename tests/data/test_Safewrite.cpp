#include "data/Safewrite.h"
#include "tests/data/support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(Safewrite, ReplacesTheFileAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Profiles.ini");
    WriteBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    int error = -1;
    EXPECT_TRUE(WriteFileChecked(path, "new content", &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadBytes(path), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Profiles.ini"});

    EXPECT_TRUE(WriteFileChecked(path, ""));   // an empty file is a valid content
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST(Safewrite, FailureLeavesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("file"), "x");
    int error = 0;
    EXPECT_FALSE(WriteFileChecked(dir.filePath("file/child.ini"), "data", &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_FALSE(WriteFileChecked(dir.filePath("missing/child.ini"), "data", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(ReadBytes(dir.filePath("file")), "x");
}

}   // namespace
