/*
 * Drives the update check end to end against a local Python server that each test starts on its
 * own port. Each test writes release notes and installer files into a temporary folder, points the
 * notes and file addresses in the settings at that server, calls CheckForUpdate, and answers the
 * modal windows it opens through OnNextModal. A fake desktop in temporary XDG folders maps any
 * binary file to a shell script that writes its arguments to a record file, so handing the
 * installer to the desktop can be observed without running anything. The tests then check the box
 * text, what stays in the data folder's Update folder, the UpdateStarted flag, and whether the
 * main window is still shown. Two of them also check that a simulated stand keeps its poll rate
 * and that memory stays bounded during large downloads.
 */
#include "ui/update/UFUpgrade.h"

#include "comm/StandCalls.h"
#include "comm/UMainThread.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "tests/support/KelsimProcess.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/ui/support/QtPrint.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/update/HttpGet.h"
#include "ui/update/UFUpgradeLoad.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <gtest/gtest.h>
#include <sys/prctl.h>

#if defined(__SANITIZE_ADDRESS__)
// Set when building with AddressSanitizer, detected by GCC's macro or by Clang's feature test;
// MemoryPeak then samples the allocator's live bytes instead of reading the resident peak.
#define TAM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAM_TEST_ASAN 1
#endif
#endif
#ifdef TAM_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif
#include <csignal>

namespace {

// One loopback address serves as the host of both servers and as the certificate's name and IP;
// the stands use other 127.0.18.x addresses, so their simulators never share this one.
const QString Host = QStringLiteral("127.0.18.1");

// Creates any missing parent folders first. The ASSERT only returns from this helper, so a caller
// goes on even when the file could not be opened.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds one line in sha256sum format: 64 hex digits, two spaces, the file name and a newline. The
// tests serve this line as NAME.sha256 next to the installer.
QByteArray Sha256Line(const QByteArray &bytes, const char *name)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  " + name + "\n";
}

// The update server and a desktop whose program for any binary file records what it was handed.
class UpdateCheck : public ::testing::Test {
protected:
    // The HTTP timeout and the rate window are cut to 1.5 s so the hang and drip rows fail
    // quickly; the expected texts format this same 1.5 through QLocale. XDG_CONFIG_DIRS points at
    // a folder that nothing creates, so only the mimeapps.list written below decides which program
    // opens a binary file.
    void SetUp() override
    {
        THttpGet::TimeoutMs = 1500;
        THttpGet::RateWindowMs = 1500;
        UpdateStarted = false;
        ASSERT_NO_FATAL_FAILURE(Base = StartServer(server, {}));

        const QString desk = desktop.path();
        qputenv("XDG_CONFIG_HOME", (desk + "/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (desk + "/none").toUtf8());
        qputenv("XDG_DATA_HOME", (desk + "/data").toUtf8());
        record = desk + "/args.txt";
        const QString recorder = desk + "/install.sh";
        // The script writes to a .tmp name and then renames it, so a test polling for the record
        // never reads it half written. printf '%s\n' puts each argument on its own line.
        WriteBytes(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.toUtf8() + ".tmp\"\nmv \"" +
                                 record.toUtf8() + ".tmp\" \"" + record.toUtf8() + "\"\n");
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Makes installer.desktop the default for application/octet-stream; its Exec line passes
        // the handed file (%f) to the recorder script.
        WriteBytes(desk + "/config/mimeapps.list",
                   "[Default Applications]\napplication/octet-stream=installer.desktop;\n");
        WriteBytes(desk + "/data/applications/installer.desktop",
                   "[Desktop Entry]\nType=Application\nName=Installer\nExec=\"" + recorder.toUtf8() + "\" %f\n");
    }
    void TearDown() override
    {
        // Both servers are stopped, including the secure one in tests that never started it.
        for (QProcess *p : {&server, &secure}) {
            p->kill();
            p->waitForFinished();
        }
    }

    // Serves the files' folder; answers the server's base address.
    QString StartServer(QProcess &process, const QStringList &tls)
    {
        process.setProgram(QStringLiteral("/usr/bin/python3"));
        process.setArguments(QStringList{QStringLiteral(TAMBEROLIN_FIXTURES "/update_server.py"), "--bind", Host,
                                         "--dir", files.path(), "--slow-ms", "40"} +
                             tls);
        // PR_SET_PDEATHSIG has the kernel send SIGKILL to the server when the test process dies,
        // so a crashed run leaves no server holding the address.
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start();
        EXPECT_TRUE(process.waitForStarted());
        // Each test's server takes a free port, so tests running at once never meet.
        QByteArray out;
        // Reads output until a whole line has arrived. The script announces "ready PORT", and
        // mid(6) skips the six characters of "ready " to reach the port.
        EXPECT_TRUE(WaitFor([&] { return (out += process.readAllStandardOutput()).contains('\n'); }));
        EXPECT_TRUE(out.startsWith("ready "));
        return QStringLiteral("%1://%2:%3/")
            .arg(tls.isEmpty() ? "http" : "https", Host)
            .arg(out.mid(6).trimmed().toInt());
    }
    // An https server with a certificate for Host made now; trusted answers whether this process trusts it, as
    // the system would a real server's.
    QString StartSecureServer(bool trusted)
    {
        // Makes a fresh P-256 self-signed certificate, valid for two days, that names Host both as
        // CN and as an IP subjectAltName, so host checks against the bare IP address pass.
        const QString cert = desktop.filePath("cert.pem"), key = desktop.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + Host, "-addext",
                                  "subjectAltName=IP:" + Host});
        EXPECT_TRUE(openssl.waitForFinished(20000) && openssl.exitCode() == 0) << openssl.readAllStandardError().data();
        // Adding the certificate to the process-wide default configuration makes later TLS
        // connections accept it. It stays there for the rest of the process, but each call makes a
        // new key, so an earlier trust never covers a later server.
        if (trusted) {
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.addCaCertificates(cert);
            QSslConfiguration::setDefaultConfiguration(conf);
        }
        return StartServer(secure, {"--cert", cert, "--key", key});
    }

    void SetUrls(const QString &notes, const QString &file)
    {
        // Both addresses go into the settings file the update code reads; an empty string is
        // written as it is.
        Settings::UpdateNotesUrl.Write(*IniFile, notes);
        Settings::UpdateFileUrl.Write(*IniFile, file);
    }
    // Runs the check and answers the first box it shows; its text, or "" when none came.
    QString BoxOfCheck()
    {
        QString text;
        bool shown = false;
        // The handler is armed before CheckForUpdate because the box may open during the call
        // itself. text stays empty when the box has no Panel1 label or none opens within 15 s.
        OnNextModal(
            [&](QWidget *w) {
                if (auto *label = w->findChild<QLabel *>(QStringLiteral("Panel1")))
                    text = label->text();
                shown = true;
                w->close();
            },
            15000);
        CheckForUpdate(&main);
        // A running check must report itself unavailable. The last wait lets it become available
        // again before the caller starts its next row.
        EXPECT_FALSE(UpdateCheckAvailable()) << "one check at a time";
        WaitFor([&] { return shown; }, 15000);
        WaitFor([] { return UpdateCheckAvailable(); }, 5000);
        return text;
    }
    QString Installed() const { return QStringLiteral(TAMBEROLIN_VERSION); }
    QByteArray NotesWithNewer() const
    {
        return "9.0.0.0 (01.01.2030)\r\n+ new report\r\n" + Installed().toLatin1() + "\r\n";
    }

    QTemporaryDir files, desktop;
    TempDataFolder data;
    QProcess server, secure;
    QString Base;
    QString record;
    QMainWindow main;
};

TEST_F(UpdateCheck, NotesThatCannotBeHadShowTheErrorBoxWithTheReason)
{
    WriteBytes(files.filePath("same.txt"), Installed().toLatin1() + " (today)\n+ nothing new\n");
    // 300 << 10 is 307200 bytes of '+', just over the 256 KB limit that the too_large rows expect.
    const QByteArray huge(300 << 10, '+');
    WriteBytes(files.filePath("huge.txt"), huge);
    const QString failed = "Не удалось получить историю версий...\n";
    const QString notHttp = "отклонено: допускаются только адреса http и https.";
    struct Row {
        const char *name;
        QString url;
        QString box;
    } rows[] = {
        {"404", Base + "notes.txt", failed + "Not Found"},
        {"500", Base + "status/500", failed + "Internal Server Error"},
        {"refused", "http://127.0.18.1:1/notes.txt", failed + "Сервер 127.0.18.1 отказал в соединении."},
        {"empty", Base + "empty.txt", failed + "Сервер прислал пустой ответ."},
        {"never_answers", Base + "hang",
         failed + "Сервер не прислал ответ целиком за " + QLocale().toString(1.5) + " с."},
        // A byte every 200 ms never moves the deadline.
        {"drips", Base + "drip", failed + "Сервер не прислал ответ целиком за " + QLocale().toString(1.5) + " с."},
        {"cut_short", Base + "short/same.txt",
         failed + QString("Передача прервана: получено %1 из %2 байт.")
                      .arg(QLocale().toString(QFileInfo(files.filePath("same.txt")).size()),
                           QLocale().toString(QFileInfo(files.filePath("same.txt")).size() + 1000))},
        {"too_large", Base + "huge.txt", failed + "Сервер объявил ответ в 300 КБ — больше допустимых 256 КБ."},
        {"too_large_unannounced", Base + "chunked/huge.txt", failed + "Ответ сервера больше допустимых 256 КБ."},
        {"redirect_to_file", Base + "redirect?to=file:///etc/passwd",
         failed + "Перенаправление на file:///etc/passwd " + notHttp},
        {"redirect_to_ftp", Base + "redirect?to=ftp://127.0.18.1/n.txt",
         failed + "Перенаправление на ftp://127.0.18.1/n.txt " + notHttp},
        {"redirect_followed", Base + "redirect?to=/same.txt", "Обновление не требуется..."},
        {"same_version", Base + "same.txt", "Обновление не требуется..."},
    };
    // Every row uses the same server. The file address only needs to be a valid http address for
    // the check to be available.
    for (const Row &row : rows) {
        SetUrls(row.url, Base + "setup.bin");
        ASSERT_TRUE(UpdateCheckAvailable()) << row.name;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(BoxOfCheck(), row.box) << row.name;
        // Each row must end well under BoxOfCheck's 15 s wait, so a timeout that never fired would
        // show here rather than pass quietly.
        EXPECT_LT(clock.elapsed(), 10000) << row.name;
    }
}

// RedirectRefusal returns an empty string when a redirect may be followed. http may go to http or
// https, and https only to https, even on the same host. Other schemes, and an http address
// without a host, are refused.
TEST(UpdateRedirect, NeverLeavesHttpNorStepsDownFromHttps)
{
    const struct {
        const char *from, *to;
        bool followed;
    } rows[] = {{"http://h/a", "http://g/b", true},          {"http://h/a", "https://g/b", true},
                {"https://h/a", "https://g/b", true},        {"https://h/a", "http://h/a", false},
                {"http://h/a", "file:///etc/passwd", false}, {"https://h/a", "ftp://h/a", false},
                {"http://h/a", "http:///nohost", false}};
    for (const auto &row : rows)
        EXPECT_EQ(RedirectRefusal(QUrl(row.from), QUrl(row.to)).isEmpty(), row.followed) << row.from << " " << row.to;
}

// Both addresses must be set and each must be http or https; the last row shows that the two may
// differ in scheme.
TEST_F(UpdateCheck, AvailableOnlyWithTwoHttpAddresses)
{
    const struct {
        const char *notes, *file;
        bool available;
    } rows[] = {{"", "http://h/s", false},
                {"http://h/n", "", false},
                {"ftp://h/n", "http://h/s", false},
                {"file:///etc/passwd", "http://h/s", false},
                {"http://h/n", "https://h/s", true}};
    for (const auto &row : rows) {
        SetUrls(row.notes, row.file);
        EXPECT_EQ(UpdateCheckAvailable(), row.available) << row.notes << " " << row.file;
    }
}

// The list window answers "Обновить"; the download window then runs to its end. A box that follows the list is
// handed to then: it is waited for from the moment of the click, since a quick answer can show it at once.
void AcceptTheList(QString *listed, std::function<void(QWidget *)> then = {})
{
    OnNextModal(
        [listed, then](QWidget *w) {
            auto *list = qobject_cast<TFormUpgrade *>(w);
            ASSERT_NE(list, nullptr);
            *listed =
                list->TreeView1->topLevelItem(0)->text(0) + "/" + list->TreeView1->topLevelItem(0)->child(0)->text(0);
            if (then)   // comes after the whole download, which a busy machine slows a lot
                OnNextModal(then, 120000);
            list->BitBtnUpgrade->click();
        },
        15000);
}

// Only the checked installer, under its own name, stays in "Update".
QStringList UpdateFolder() { return QDir(DataFolder + "Update").entryList(QDir::Files); }

// The installer comes over plain http. It must be checked against its digest, kept readable by
// others, and then reported in a box rather than started.
TEST_F(UpdateCheck, InstallerOverPlainHttpIsCheckedAndKeptButNotStarted)
{
    const QByteArray installer(300000, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("tamberolin-9.run"), installer);
    WriteBytes(files.filePath("tamberolin-9.run.sha256"), Sha256Line(installer, "tamberolin-9.run"));
    SetUrls(Base + "notes.txt", Base + "tamberolin-9.run");
    main.show();
    QString listed, box;
    AcceptTheList(&listed, [&](QWidget *w) {
        box = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        w->close();
    });
    CheckForUpdate(&main);
    // The box text being set and FormUpgradeLoad being cleared together show that the download
    // window has closed after reporting.
    ASSERT_TRUE(WaitFor([&] { return !box.isEmpty() && !FormUpgradeLoad; }, 15000));
    EXPECT_EQ(listed, "Версия: 9.0.0.0  Дата: (01.01.2030)/new report");
    const QString kept = DataFolder + "Update/tamberolin-9.run";
    EXPECT_EQ(box, "Файл обновления загружен и проверен:\n" + kept +
                       "\nОн получен по незащищённому соединению (http), поэтому не запущен.");
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installer);
    EXPECT_TRUE(f.permissions() & QFile::ReadOther) << "every user of the data folder may run it";
    EXPECT_EQ(UpdateFolder(), QStringList{"tamberolin-9.run"});
    // Gives any late start time to happen before checking that nothing reached the desktop.
    QTest::qWait(300);
    EXPECT_FALSE(UpdateStarted);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(UpdateCheckAvailable());
}

// The notes come over http, but the installer comes over https from a trusted server, so the kept
// file is handed to the desktop and the main window hides.
TEST_F(UpdateCheck, InstallerOverHttpsIsCheckedKeptHandedToTheDesktopAndTheProgramCloses)
{
    const QByteArray installer(300000, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("tamberolin-9.run"), installer);
    WriteBytes(files.filePath("tamberolin-9.run.sha256"), Sha256Line(installer, "tamberolin-9.run"));
    SetUrls(Base + "notes.txt", StartSecureServer(true) + "tamberolin-9.run");
    main.show();
    QString listed;
    AcceptTheList(&listed);
    CheckForUpdate(&main);
    ASSERT_TRUE(WaitFor([&] { return !main.isVisible(); }, 15000));
    EXPECT_TRUE(UpdateStarted);
    const QString kept = DataFolder + "Update/tamberolin-9.run";
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installer);
    // The recorder runs in its own process, so the record can appear after the window hides.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(record); }, 5000));
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The desktop received exactly one argument: the path of the kept file, not the download
    // address.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(), kept);
}

TEST_F(UpdateCheck, HttpsThatCannotBeTrustedIsRefused)
{
    const QByteArray installer(1000, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("setup.bin"), installer);
    WriteBytes(files.filePath("setup.bin.sha256"), Sha256Line(installer, "setup.bin"));
    const QString failed = "Не удалось загрузить файл обновления";
    struct Row {
        const char *name;
        bool trusted;
        QString file, box;
    } rows[] = {
        {"unknown_certificate", false, "setup.bin",
         failed + "setup.bin...\nЗащищённое соединение не установлено: сертификат сервера 127.0.18.1 не прошёл "
                  "проверку."},
        {"redirect_to_http", true, "redirect?to=" + QUrl::toPercentEncoding(Base + "setup.bin"),
         failed + "redirect...\nПеренаправление с защищённого адреса https на незащищённый " + Base +
             "setup.bin отклонено."},
    };
    for (const Row &row : rows) {
        // Each row restarts the secure server with a newly made certificate; trust is added only
        // in the row that asks for it.
        secure.kill();
        secure.waitForFinished();
        SetUrls(Base + "notes.txt", StartSecureServer(row.trusted) + row.file);
        QString listed, box;
        AcceptTheList(&listed, [&](QWidget *w) {
            box = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
            w->close();
        });
        CheckForUpdate(&main);
        EXPECT_TRUE(WaitFor([&] { return !box.isEmpty() && FormUpgradeLoad == nullptr; }, 20000)) << row.name;
        EXPECT_EQ(box, row.box) << row.name;
        EXPECT_FALSE(UpdateStarted) << row.name;
        // A refused transfer leaves nothing in Update, not even a partial file.
        EXPECT_EQ(UpdateFolder(), QStringList()) << row.name;
    }
}

TEST_F(UpdateCheck, InstallerThatFailsItsCheckIsNeverStarted)
{
    const QByteArray installer(200000, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("setup.bin"), installer);
    WriteBytes(files.filePath("other.bin"), installer);
    // The digest file holds the hash of other bytes, so the check of setup.bin fails. other.bin is
    // served with no .sha256 next to it.
    WriteBytes(files.filePath("setup.bin.sha256"), Sha256Line("something else", "setup.bin"));
    const QString start = "Ошибка при запуске обновления...";
    const QString failed = "Не удалось загрузить файл обновления";
    struct Row {
        const char *name, *file;
        QString box;
        // Rows that leave the cap unset use 1 GiB. The over_cap rows lower it to 100 KB, and the
        // expected text shows the 200000 bytes announced as 196 KB.
        qint64 cap = qint64(1) << 30;
    } rows[] = {
        {"digest_differs", "setup.bin", start + "\nКонтрольная сумма файла обновления не совпадает."},
        {"no_digest", "other.bin", start + "\nНет контрольной суммы файла обновления (other.bin.sha256).\nNot Found"},
        {"html_page", "page/setup.bin", start + "\nСервер прислал страницу HTML вместо файла обновления."},
        {"cut_short", "short/setup.bin",
         failed + "setup.bin...\nПередача прервана: получено " + QLocale().toString(200000) + " из " +
             QLocale().toString(201000) + " байт."},
        {"missing", "gone.bin", failed + "gone.bin...\nNot Found"},
        // A byte every 200 ms: each one used to start the wait anew, and the download went on for ever.
        {"trickles", "drip", failed + "drip...\nСервер прислал меньше 64 КБ за " + QLocale().toString(1.5) + " с."},
        {"over_cap", "setup.bin", failed + "setup.bin...\nСервер объявил ответ в 196 КБ — больше допустимых 100 КБ.",
         100 << 10},
        {"over_cap_unannounced", "chunked/setup.bin", failed + "setup.bin...\nОтвет сервера больше допустимых 100 КБ.",
         100 << 10},
        {"redirect_to_file", "redirect?to=file:///etc/passwd",
         failed +
             "redirect...\nПеренаправление на file:///etc/passwd отклонено: допускаются только адреса http и https."},
    };
    for (const Row &row : rows) {
        // An older file of the name, and a piece of an earlier download, never survive a failed check.
        const QString name = QUrl(Base + row.file).fileName();
        WriteBytes(DataFolder + "Update/" + name, "old");
        WriteBytes(DataFolder + "Update/" + name + ".a1b2c3.part", "old piece");
        // MaxInstallerBytes is static, so a row's cap stays in force until the next row sets it or
        // the loop ends.
        TFormUpgradeLoad::MaxInstallerBytes = row.cap;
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
        EXPECT_EQ(box, row.box) << row.name;
        EXPECT_FALSE(UpdateStarted) << row.name;
        EXPECT_FALSE(QFile::exists(record)) << row.name;
        EXPECT_EQ(UpdateFolder(), QStringList()) << row.name;
    }
    // Puts back the 1 GiB cap for the tests that run after this one.
    TFormUpgradeLoad::MaxInstallerBytes = qint64(1) << 30;
}

TEST_F(UpdateCheck, BreakEndsTheTransferAndFreesTheWindow)
{
    // A 4 MB installer served through slow/ stays in transfer long enough for the break button to
    // be clicked mid-download.
    const QByteArray installer(4 << 20, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("big.bin"), installer);
    WriteBytes(files.filePath("big.bin.sha256"), Sha256Line(installer, "big.bin"));
    SetUrls(Base + "notes.txt", Base + "slow/big.bin");
    QString listed;
    AcceptTheList(&listed);
    CheckForUpdate(&main);
    // The progress label leaves "---" once the transfer reports progress; from then on a
    // percentage is expected.
    ASSERT_TRUE(WaitFor([] { return FormUpgradeLoad && FormUpgradeLoad->LabelProgress->text() != "---"; }, 15000));
    EXPECT_TRUE(FormUpgradeLoad->LabelProgress->text().endsWith(" %"));
    // A check cannot start while the download window is open.
    EXPECT_FALSE(UpdateCheckAvailable());
    FormUpgradeLoad->ButtonBreak->click();
    EXPECT_TRUE(WaitFor([] { return FormUpgradeLoad == nullptr; }, 2000));
    QApplication::processEvents();
    EXPECT_FALSE(UpdateStarted);
    EXPECT_EQ(UpdateFolder(), QStringList());
    EXPECT_TRUE(UpdateCheckAvailable());
}

// Counts the polls of one stand as the GUI thread takes them.
class PollClock : public TStandCalls {
public:
    ~PollClock() { CloseSync(); }
    void StandStatusText(TStandFrame *, int, const QString &) override {}
    // Records the time since the clock started for each poll delivered; the other callbacks are
    // ignored.
    void StandPolled(TStandFrame *, const TStandPoll &, int) override { at.push_back(clock.elapsed()); }
    void StandPoint(TStandFrame *, int, int, uint32_t, int32_t, uint8_t) override {}
    void StandWriteResult(TStandFrame *, bool, const MB_TASK &) override {}
    void StandTestEnd(TStandFrame *) override {}
    QElapsedTimer clock;
    std::vector<qint64> at;
};

// A stand on a simulated controller, polling from its own thread. Each test has its own address, since tests run
// at once.
struct PolledStand {
    explicit PolledStand(const QString &address) : address(address) {}
    // Starts the clock before the thread resumes, so the first poll time is measured from here.
    // Succeeds only when the simulator is ready and two polls have arrived within 15 s.
    bool Start()
    {
        calls.clock.start();
        frame.SetIp(address);
        thread.Resume();
        return kelsim.Ready() && WaitFor([&] { return calls.at.size() >= 2; }, 15000);
    }
    // address is declared before kelsim because kelsim's initializer reads it, and declaration
    // order decides initialization order.
    QString address;
    KelsimProcess kelsim{{"--addr", address}};
    PollClock calls;
    TStandFrame frame;
    // Declared last, so it is built after frame and calls, whose addresses it takes, and destroyed
    // before them.
    TThreadMB thread{&frame, &calls};
};

TEST_F(UpdateCheck, StandKeepsItsPollRateDuringASlowDownload)
{
    const QByteArray installer(20 << 20, 'i');
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    WriteBytes(files.filePath("big.bin"), installer);
    WriteBytes(files.filePath("big.bin.sha256"), Sha256Line(installer, "big.bin"));
    SetUrls(Base + "notes.txt", Base + "slow/big.bin");

    PolledStand stand(QStringLiteral("127.0.18.2"));
    ASSERT_TRUE(stand.Start());
    auto &calls = stand.calls;

    QString listed;
    AcceptTheList(&listed);
    CheckForUpdate(&main);
    ASSERT_TRUE(WaitFor([] { return FormUpgradeLoad && FormUpgradeLoad->LabelProgress->text() != "---"; }, 15000));
    // Counting starts once progress shows, so every counted poll falls during the transfer. The
    // wait ends after five more polls or when the download ends.
    const size_t first = calls.at.size();
    WaitFor([&] { return calls.at.size() >= first + 5 || !FormUpgradeLoad; }, 15000);
    const bool downloading = FormUpgradeLoad != nullptr;
    const size_t last = calls.at.size() - 1;
    // The break and Stop come before the ASSERTs, which return early, so a failed assertion still
    // leaves no download or polling thread running.
    if (FormUpgradeLoad)
        FormUpgradeLoad->ButtonBreak->click();
    stand.thread.Stop();
    ASSERT_TRUE(downloading) << "the download ended before five polls: make it slower";
    ASSERT_GE(last, first + 4);
    // The mean gap over the counted polls. For example, polls at 2000 and 6200 ms with four gaps
    // between them give 1050 ms, inside the 950 to 1200 ms band.
    const double mean = double(calls.at[last] - calls.at[first]) / double(last - first);
    EXPECT_GE(mean, 950.0);
    EXPECT_LE(mean, 1200.0);
}

// The peak of the memory held since the start, in bytes: the resident peak, or under AddressSanitizer, whose
// quarantine keeps freed blocks resident (up to 256 MB), the peak of the allocator's live bytes, sampled while
// the event loop runs.
class MemoryPeak {
public:
    // Under ASan a 2 ms timer samples the allocator's live bytes; it fires only while the event
    // loop runs. Otherwise, writing 5 to clear_refs resets the process's VmHWM peak to its current
    // resident size.
    MemoryPeak()
    {
#ifdef TAM_TEST_ASAN
        QObject::connect(&FSample, &QTimer::timeout, [this] { Sample(); });
        FSample.start(2);
        Sample();
#else
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
#endif
    }

    qint64 Peak()
    {
#ifdef TAM_TEST_ASAN
        Sample();
        return FPeak;
#else
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
#endif
    }

private:
#ifdef TAM_TEST_ASAN
    void Sample() { FPeak = std::max(FPeak, qint64(__sanitizer_get_current_allocated_bytes())); }
    QTimer FSample;
    qint64 FPeak = 0;
#endif
};

TEST_F(UpdateCheck, LargeInstallerNeverSitsInMemoryAndTheStandKeepsPolling)
{
    // The server's gen/SIZE/ path is given 256 MB, 268435456 bytes, as SIZE.
    const qint64 size = qint64(256) << 20;
    // The server's small replies wait behind the large one on a busy machine, which slows the large one too.
    THttpGet::TimeoutMs = 10000;
    THttpGet::RateWindowMs = 10000;
    WriteBytes(files.filePath("notes.txt"), NotesWithNewer());
    SetUrls(Base + "notes.txt", Base + QString("gen/%1/setup.bin").arg(size));

    PolledStand stand(QStringLiteral("127.0.18.3"));
    ASSERT_TRUE(stand.Start());
    auto &calls = stand.calls;

    // Created after the stand has started, so the stand's own memory is part of the before value.
    MemoryPeak memory;
    const qint64 before = memory.Peak();
    QString listed, box;
    AcceptTheList(&listed, [&](QWidget *w) {
        box = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        w->close();
    });
    // from and to are read on the stand's clock, so they compare directly with the poll times.
    const qint64 from = calls.clock.elapsed();
    CheckForUpdate(&main);
    ASSERT_TRUE(WaitFor([&] { return !box.isEmpty() && !FormUpgradeLoad; }, 120000));
    const qint64 to = calls.clock.elapsed();
    const qint64 peak = memory.Peak();
    // One more poll after the end, so every gap of the download is closed.
    const size_t polls = calls.at.size();
    WaitFor([&] { return calls.at.size() > polls; }, 5000);
    stand.thread.Stop();

    EXPECT_TRUE(box.startsWith("Файл обновления загружен и проверен:")) << box.toStdString();
    EXPECT_EQ(QFileInfo(DataFolder + "Update/setup.bin").size(), size);
    // The growth of the peak must stay under a quarter of the file, which is 64 MB for 256 MB.
    EXPECT_LT(peak - before, size / 4) << "peak " << peak << " before " << before;
    qint64 longest = 0;
    // Counts only gaps that overlap the download: the later poll comes after from, and the earlier
    // poll comes before to.
    for (size_t i = 1; i < calls.at.size(); ++i)
        if (calls.at[i] > from && calls.at[i - 1] < to)
            longest = std::max(longest, calls.at[i] - calls.at[i - 1]);
    // Polls every second; a stall of the GUI thread for the download's length would show here.
    EXPECT_LT(longest, 3000) << "download took " << to - from << " ms";
}

}   // namespace
