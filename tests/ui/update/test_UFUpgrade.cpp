#include "UFUpgrade.h"

#include "Fastini.h"
#include "Func.h"
#include "HttpGet.h"
#include "KelsimProcess.h"
#include "ModalDriver.h"
#include "QtPrint.h"
#include "SettingKeys.h"
#include "StandCalls.h"
#include "TempDataFolder.h"
#include "UFMessage.h"
#include "UFUpgradeLoad.h"
#include "UMainThread.h"
#include "Workstation.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <csignal>

namespace {

const QString Host = QStringLiteral("127.0.18.1");

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Sha256Line(const QByteArray &bytes, const char *name)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  " + name + "\n";
}

// The update server and a desktop whose program for any binary file records what it was handed.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        THttpGet::TimeoutMs = 1500;
        UpdateStarted = false;
        const QString root = files.path();
        server.setProgram(QStringLiteral("/usr/bin/python3"));
        server.setArguments({QStringLiteral(TAMBEROLIN_FIXTURES "/update_server.py"), "--bind", Host, "--dir", root,
                             "--slow-ms", "40"});
        server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        // Each test's server takes a free port, so tests running at once never meet.
        QByteArray out;
        ASSERT_TRUE(WaitFor([&] { return (out += server.readAllStandardOutput()).contains('\n'); }));
        ASSERT_TRUE(out.startsWith("ready "));
        port = out.mid(6).trimmed().toInt();
        Base = QStringLiteral("http://%1:%2/").arg(Host).arg(port);

        const QString desk = desktop.path();
        qputenv("XDG_CONFIG_HOME", (desk + "/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (desk + "/none").toUtf8());
        qputenv("XDG_DATA_HOME", (desk + "/data").toUtf8());
        record = desk + "/args.txt";
        const QString recorder = desk + "/install.sh";
        WriteBytes(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() + ".tmp\"\nmv \"" +
                                 record.toUtf8() + ".tmp\" \"" + record.toUtf8() + "\"\n");
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteBytes(desk + "/config/mimeapps.list", "[Default Applications]\napplication/octet-stream=installer.desktop;\n");
        WriteBytes(desk + "/data/applications/installer.desktop",
                   "[Desktop Entry]\nType=Application\nName=Installer\nExec=\"" + recorder.toUtf8() + "\" %f\n");
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished();
    }

    void SetUrls(const QString &notes, const QString &file)
    {
        Settings::UpdateNotesUrl.Write(*IniFile, notes);
        Settings::UpdateFileUrl.Write(*IniFile, file);
    }
    // Runs the check and answers the first box it shows; its text, or "" when none came.
    QString BoxOfCheck()
    {
        QString text;
        bool shown = false;
        OnNextModal([&](QWidget *w) {
            if (auto *label = w->findChild<QLabel *>(QStringLiteral("Panel1")))
                text = label->text();
            shown = true;
            w->close();
        }, 15000);
        CheckForUpdate(&main);
        EXPECT_FALSE(UpdateCheckAvailable()) << "one check at a time";
        WaitFor([&] { return shown; }, 15000);
        WaitFor([] { return UpdateCheckAvailable(); }, 5000);
        return text;
    }
    QString Installed() const { return QStringLiteral(TAMBEROLIN_VERSION); }
    QByteArray NotesWithNewer() const { return "9.0.0.0 (01.01.2030)\r\n+ new report\r\n" + Installed().toLatin1() + "\r\n"; }

    QTemporaryDir files, desktop;
    TempDataFolder data;
    QProcess server;
    int port = 0;
    QString Base;
    QString record;
    QMainWindow main;
};

TEST_F(UpdateCheck, NotesThatCannotBeHadShowTheErrorBox)
{
    WriteBytes(files.filePath("same.txt"), Installed().toLatin1() + " (today)\n+ nothing new\n");
    struct Row {
        const char *name;
        QString url;
        QString box;
    } rows[] = {
        {"404", Base + "notes.txt", "Не удалось получить историю версий...\nNot Found"},
        {"500", Base + "status/500", "Не удалось получить историю версий...\nInternal Server Error"},
        {"refused", "http://127.0.18.1:1/notes.txt", "Не удалось получить историю версий..."},
        {"empty", Base + "empty.txt", "Не удалось получить историю версий..."},
        {"never_answers", Base + "hang", "Не удалось получить историю версий..."},
        {"same_version", Base + "same.txt", "Обновление не требуется..."},
    };
    for (const Row &row : rows) {
        SetUrls(row.url, Base + "setup.bin");
        ASSERT_TRUE(UpdateCheckAvailable()) << row.name;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(BoxOfCheck(), row.box) << row.name;
        EXPECT_LT(clock.elapsed(), 10000) << row.name;
    }
}

TEST_F(UpdateCheck, AvailableOnlyWithTwoHttpAddresses)
{
    const struct {
        const char *notes, *file;
        bool available;
    } rows[] = {{"", "http://h/s", false}, {"http://h/n", "", false}, {"ftp://h/n", "http://h/s", false},
                {"file:///etc/passwd", "http://h/s", false}, {"http://h/n", "https://h/s", true}};
    for (const auto &row : rows) {
        SetUrls(row.notes, row.file);
        EXPECT_EQ(UpdateCheckAvailable(), row.available) << row.notes << " " << row.file;
    }
}

// The list window answers "Обновить"; the download window then runs to its end. A box that follows the list is
// handed to then: it is waited for from the moment of the click, since a quick answer can show it at once.
void AcceptTheList(QString *listed, std::function<void(QWidget *)> then = {})
{
    OnNextModal([listed, then](QWidget *w) {
        auto *list = qobject_cast<TFormUpgrade *>(w);
        ASSERT_NE(list, nullptr);
        *listed = list->TreeView1->topLevelItem(0)->text(0) + "/" + list->TreeView1->topLevelItem(0)->child(0)->text(0);
        if (then)
            OnNextModal(then, 15000);
        list->BitBtnUpgrade->click();
    }, 15000);
}

TEST_F(UpdateCheck, CheckedInstallerIsKeptHandedToTheDesktopAndTheProgramCloses)
{
    const QByteArray installer(300000, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("tamberolin-9.run"), installer);
    WriteBytes(files.filePath("tamberolin-9.run.sha256"), Sha256Line(installer, "tamberolin-9.run"));
    SetUrls(Base + "notes.txt", Base + "tamberolin-9.run");
    main.show();
    QString listed;
    AcceptTheList(&listed);
    CheckForUpdate(&main);
    ASSERT_TRUE(WaitFor([&] { return !main.isVisible(); }, 15000));
    EXPECT_EQ(listed, "Версия: 9.0.0.0  Дата: (01.01.2030)/new report");
    EXPECT_TRUE(UpdateStarted);
    const QString kept = DataFolder + "Update/tamberolin-9.run";
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installer);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(record); }, 5000));
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(), kept);
}

TEST_F(UpdateCheck, InstallerThatFailsItsCheckIsNeverStarted)
{
    const QByteArray installer(200000, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("setup.bin"), installer);
    WriteBytes(files.filePath("other.bin"), installer);
    WriteBytes(files.filePath("setup.bin.sha256"), Sha256Line("something else", "setup.bin"));
    const char *start = "Ошибка при запуске обновления...";
    struct Row {
        const char *name, *file;
        QString box;
    } rows[] = {
        {"digest_differs", "setup.bin", QString(start) + "\nКонтрольная сумма файла обновления не совпадает."},
        {"no_digest", "other.bin", QString(start) + "\nНет контрольной суммы файла обновления (other.bin.sha256)."},
        {"html_page", "page/setup.bin", QString(start) + "\nСервер прислал страницу HTML вместо файла обновления."},
        {"cut_short", "short/setup.bin", "Не удалось загрузить файл обновленияsetup.bin..."},
        {"missing", "gone.bin", "Не удалось загрузить файл обновленияgone.bin...\nNot Found"},
    };
    for (const Row &row : rows) {
        // An older file of the name never survives a failed check.
        WriteBytes(DataFolder + "Update/" + QFileInfo(row.file).fileName(), "old");
        SetUrls(Base + "notes.txt", Base + row.file);
        QString listed, box;
        bool answered = false;
        AcceptTheList(&listed, [&](QWidget *w) {
            box = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
            answered = true;
            w->close();
        });
        CheckForUpdate(&main);
        EXPECT_TRUE(WaitFor([&] { return answered && FormUpgradeLoad == nullptr; }, 20000)) << row.name;
        // A transfer cut short ends with the status line it began with; the first line says it all.
        EXPECT_EQ(QString(row.name) == "cut_short" ? box.section('\n', 0, 0) : box, row.box) << row.name;
        EXPECT_FALSE(UpdateStarted) << row.name;
        EXPECT_FALSE(QFile::exists(record)) << row.name;
        EXPECT_FALSE(QFile::exists(DataFolder + "Update/" + QFileInfo(row.file).fileName())) << row.name;
    }
}

TEST_F(UpdateCheck, BreakEndsTheTransferAndFreesTheWindow)
{
    const QByteArray installer(4 << 20, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("big.bin"), installer);
    WriteBytes(files.filePath("big.bin.sha256"), Sha256Line(installer, "big.bin"));
    SetUrls(Base + "notes.txt", Base + "slow/big.bin");
    QString listed;
    AcceptTheList(&listed);
    CheckForUpdate(&main);
    ASSERT_TRUE(WaitFor([] { return FormUpgradeLoad && FormUpgradeLoad->LabelProgress->text() != "---"; }, 15000));
    EXPECT_TRUE(FormUpgradeLoad->LabelProgress->text().endsWith(" %"));
    EXPECT_FALSE(UpdateCheckAvailable());
    FormUpgradeLoad->ButtonBreak->click();
    EXPECT_TRUE(WaitFor([] { return FormUpgradeLoad == nullptr; }, 2000));
    QApplication::processEvents();
    EXPECT_FALSE(UpdateStarted);
    EXPECT_FALSE(QFile::exists(DataFolder + "Update/big.bin"));
    EXPECT_TRUE(UpdateCheckAvailable());
}

// Counts the polls of one stand as the GUI thread takes them.
class PollClock : public TStandCalls {
public:
    ~PollClock() { CloseSync(); }
    void StandStatusText(TStandFrame *, int, const QString &) override {}
    void StandPolled(TStandFrame *, const TStandPoll &) override { at.push_back(clock.elapsed()); }
    void StandPoint(TStandFrame *, int, int, uint32_t, int32_t, uint8_t) override {}
    void StandWriteResult(TStandFrame *, bool, const MB_TASK &) override {}
    void StandTestEnd(TStandFrame *) override {}
    QElapsedTimer clock;
    std::vector<qint64> at;
};

TEST_F(UpdateCheck, StandKeepsItsPollRateDuringASlowDownload)
{
    KelsimProcess kelsim({"--addr", "127.0.18.2"});
    ASSERT_TRUE(kelsim.Ready());
    const QByteArray installer(20 << 20, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("big.bin"), installer);
    WriteBytes(files.filePath("big.bin.sha256"), Sha256Line(installer, "big.bin"));
    SetUrls(Base + "notes.txt", Base + "slow/big.bin");

    PollClock calls;
    calls.clock.start();
    TStandFrame frame;
    frame.SetIp(QStringLiteral("127.0.18.2"));
    TThreadMB thread(&frame, &calls);
    thread.Resume();
    ASSERT_TRUE(WaitFor([&] { return calls.at.size() >= 2; }, 15000));

    QString listed;
    AcceptTheList(&listed);
    CheckForUpdate(&main);
    ASSERT_TRUE(WaitFor([] { return FormUpgradeLoad && FormUpgradeLoad->LabelProgress->text() != "---"; }, 15000));
    const size_t first = calls.at.size();
    WaitFor([&] { return calls.at.size() >= first + 5 || !FormUpgradeLoad; }, 15000);
    const bool downloading = FormUpgradeLoad != nullptr;
    const size_t last = calls.at.size() - 1;
    if (FormUpgradeLoad)
        FormUpgradeLoad->ButtonBreak->click();
    thread.Stop();
    ASSERT_TRUE(downloading) << "the download ended before five polls: make it slower";
    ASSERT_GE(last, first + 4);
    const double mean = double(calls.at[last] - calls.at[first]) / double(last - first);
    EXPECT_GE(mean, 950.0);
    EXPECT_LE(mean, 1200.0);
}

} // namespace
