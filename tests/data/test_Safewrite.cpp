/*
 * Checks two file helpers. WriteFileChecked replaces a file's content and reports an errno code
 * through an optional pointer. RemoveInterruptedWrites deletes, from one folder only, the
 * temporaries that ended writes left behind. Such a name is the file name plus ".tmp", a process
 * id, "_" and a number. GoneProcess gives an id whose process has ended.
 */
#include "data/Safewrite.h"
#include "tests/data/support/FileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The rewrite keeps mode 0640, leaves no other file beside it, and sets error to 0 on success.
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

// error names the cause: ENOTDIR when a path part is a file, and ENOENT when a folder is missing.
// The existing file stays as it was.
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

// The id of a child process that has ended: nothing runs under it any more.
pid_t GoneProcess()
{
    // The child exits at once and waitpid reaps it, so no process runs under its id.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(Safewrite, OnlyTemporariesOfEndedWritesAreRemoved)
{
    QTemporaryDir dir;
    const QString gone = QString::number(GoneProcess());
    const QString running = QString::number(::getpid());
    // The two leftovers must be removed and every look-alike kept. Each look-alike changes one
    // part of a leftover's name: the id, the "_" and number, what comes before ".tmp", or a tail
    // added at the end.
    const QStringList leftovers = {"Tamberolin.ini.tmp" + gone + "_0", "Stends.ini.tmp" + gone + "_12"};
    const QStringList lookAlikes = {
        "Tamberolin.ini",
        "Profiles.ini.tmp" + running + "_3",   // a write under way
        "Tamberolin.ini.tmp",
        "Tamberolin.ini.tmp" + gone,
        "Tamberolin.ini.tmp" + gone + "_",
        "Tamberolin.ini.tmp_0",
        "Tamberolin.ini.tmp-" + gone + "_0",
        "Tamberolin.ini.tmp" + gone + "_0.bak",
        "Tamberolin.ini.tmp" + gone + "_0x",
        ".tmp" + gone + "_0",
        "notes.tmp",
    };
    for (const QString& name : leftovers + lookAlikes)
        WriteBytes(dir.filePath(name), "x");
    // Only files of the folder itself: a folder of that name and a leftover in a sub-folder stay.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Skins.tmp" + gone + "_0"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Env/2026/12"));
    WriteBytes(dir.filePath("Env/2026/12/11.ini.tmp" + gone + "_0"), "x");

    EXPECT_EQ(RemoveInterruptedWrites(dir.path()), 2);
    // Hidden is needed because the ".tmp" look-alike starts with a dot and would not be listed
    // otherwise.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected = lookAlikes;
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QDir(dir.filePath("Skins.tmp" + gone + "_0")).exists());
    EXPECT_TRUE(QFile::exists(dir.filePath("Env/2026/12/11.ini.tmp" + gone + "_0")));
}

}   // namespace
