/*
 * Tests launching documents and programs. It checks opening a file with the program the desktop
 * associates with its type, the message explaining why a folder, an unknown type or a missing file
 * cannot be opened, and starting a process with or without waiting. A throwaway XDG desktop with a
 * recording script stands in for real programs, so the arguments actually passed can be checked.
 */
#include "tests/support/widgets/ModalDriver.h"
#include "ui/common/FuncRun.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFMessage.h"

#include "tests/ui/support/QtPrint.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>

#include <gtest/gtest.h>

namespace {

void WriteText(const QString &path, const QByteArray &text)
{
    // Parent folders are created first, since the desktop files live several levels deep in the
    // temporary folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // ASSERT in a void helper only leaves the helper, and the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A desktop with one program associated with plain text; it records the arguments it receives.
class Association : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = dir.path();
        // Pointing every XDG location into the temporary folder, with the system config dirs at a
        // folder that does not exist, makes this association the only one visible.
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (root + "/none").toUtf8());
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        recorder = root + "/record.sh";
        record = root + "/args.txt";
        // The script writes one argument per line to a .tmp file and then renames it, so the
        // record file appears only once it is complete.
        WriteText(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toUtf8() +
                                ".tmp\"\n"
                                "mv \"" +
                                record.toUtf8() + ".tmp\" \"" + record.toUtf8() + "\"\n");
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Plain text is bound to viewer.desktop, whose Exec line passes --view and then the file
        // for %f.
        WriteText(root + "/config/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop;\n");
        WriteText(root + "/data/applications/viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" + recorder.toUtf8() + "\" --view %f\n");
    }

    QStringList Recorded()
    {
        // Polls for at most 500 × 10 ms, five seconds. If the record never appears, an empty list
        // results and the comparison fails.
        for (int i = 0; i < 500 && !QFile::exists(record); ++i)
            QThread::msleep(10);
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString recorder, record;
};

}   // namespace

TEST_F(Association, DocumentWithBlanksArrivesAsOneArgument)
{
    // Blanks, Cyrillic letters, a semicolon and a shell command in the name must all reach the
    // program as a single argument, which shows no shell splitting takes place.
    const QString doc = dir.path() + "/отчёт за май; rm -rf x.txt";
    WriteText(doc, "plain text\n");
    EXPECT_TRUE(OpenWithAssociatedProgram(nullptr, doc));
    EXPECT_EQ(Recorded(), (QStringList{"--view", doc}));
}

TEST_F(Association, TypeWithoutProgramGivesFalse)
{
    const QString doc = dir.path() + "/readings.tamq";
    // Binary content with an unknown extension has no MIME association, so nothing is launched.
    WriteText(doc, QByteArray("\x01\x02\x00\xff", 4));
    EXPECT_TRUE(FindAssociatedProgram(doc).isEmpty());
    EXPECT_FALSE(OpenWithAssociatedProgram(nullptr, doc));
}

// A folder without a file manager, a type without a program and a missing manual are named in a message; an
// associated document opens without one.
TEST_F(Association, OperatorsOpenNamesWhatIsMissing)
{
    const QString text = dir.path() + "/notes.txt", odd = dir.path() + "/readings.tamq";
    WriteText(text, "plain text\n");
    WriteText(odd, QByteArray("\x01\x02\x00\xff", 4));
    QDir().mkpath(dir.path() + "/Env");
    const struct {
        QString document;
        bool opens;
        QStringList said;
    } rows[] = {
        {dir.path() + "/Env", false, {"файловый менеджер", dir.path() + "/Env"}},
        {odd, false, {"\"*.tamq\"", odd}},
        {dir.path() + "/Doc/manual.pdf", false, {"Не найден", dir.path() + "/Doc/manual.pdf"}},
        {text, true, {}},
    };
    for (const auto &r : rows) {
        QString said;
        if (!r.opens)
            OnNextModal([&](QWidget *) {
                said = MessageForm->Panel1->text();
                MessageForm->sBitBtn->click();
            });
        EXPECT_EQ(OpenOrExplain(nullptr, r.document), r.opens) << r.document.toStdString();
        for (const QString &part : r.said)
            EXPECT_TRUE(said.contains(part)) << said.toStdString() << " lacks " << part.toStdString();
    }
    // Only the plain-text row reached the recorder, so the failing cases launched nothing.
    EXPECT_EQ(Recorded(), (QStringList{"--view", text}));
}

TEST(RunProcess, WaitsAndReportsExitCodeOrStartError)
{
    QTemporaryDir dir;
    int code = -1;
    qint64 pid = 0;
    // With waiting on, the exit code 7 is returned through code and the child's pid through pid,
    // and the child runs in the given working folder.
    EXPECT_TRUE(RunProcess("/bin/sh", {"-c", "pwd > out.txt; exit 7"}, true, &code, dir.path(), &pid));
    EXPECT_EQ(code, 7);
    EXPECT_GT(pid, 0);
    QFile out(dir.path() + "/out.txt");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The canonical path is compared because the temporary path may pass through symbolic links
    // that pwd resolves.
    EXPECT_EQ(out.readAll().trimmed(), QDir(dir.path()).canonicalPath().toUtf8());

    // A program that cannot start gives false, with ENOENT in code, whether or not waiting was
    // asked for.
    EXPECT_FALSE(RunProcess(dir.path() + "/missing program", {}, true, &code));
    EXPECT_EQ(code, ENOENT);
    EXPECT_FALSE(RunProcess(dir.path() + "/missing program", {}, false, &code));
    EXPECT_EQ(code, ENOENT);
}
