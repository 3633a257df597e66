/*
 * Tests BackupSettings and RestoreSettings on a live main window whose data folder is a temporary
 * directory. A backup zips the configuration files that exist. A restore takes an archive from a
 * file dialog, checks its settings entries and the stand states, and asks for confirmation. It
 * then replaces the files, reloads the settings at once and reports what it took and what it
 * skipped. A refusal comes as a message, after which no file changes and the stand frames are
 * kept. Dialogs are answered by polling timers set up before each call, because the calls block in
 * modal loops.
 */
#include "comm/Tcp.h"
#include "data/Clock.h"
#include "data/Codepage.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Testprofile.h"
#include "data/Users.h"
#include "tests/support/KelsimProcess.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/Workstation.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/settings/SettingsBackup.h"
#include "ui/stand/UFrRef.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

const QString SetupSection = QStringLiteral("SETUP");

// A missing file reads as "<missing>", so it never equals expected content, not even empty
// content.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Parent folders are created first. ASSERT_TRUE here returns only from this helper, not from the
// test.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lists the raw entry names in archive order; a file libzip cannot open gives "<not a zip>".
// zip_discard closes the archive without writing anything back.
QList<QByteArray> EntryNames(const QString &zipFile)
{
    QList<QByteArray> names;
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    if (!z)
        return {"<not a zip>"};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    zip_discard(z);
    return names;
}

// Runs action once on the first visible top-level window of type T that is not the skipped one.
template <class T>
void OnWindow(std::function<void(T *)> action, QWidget *skipped = nullptr)
{
    const QPointer<QWidget> skip(skipped);   // a later dialog may take the address of a gone one
    // Parented to qApp and polled every 10 ms inside whichever modal loop is running. It is
    // stopped and scheduled for deletion before action runs, so an action that opens its own modal
    // loop cannot trigger it again.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<T *>(top); w && w != skip && w->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(w);
                return;
            }
    });
    timer->start(10);
}

// Picks file in the next file dialog, then runs then on the dialog that follows it.
template <class Next = QDialog>
void ChooseFile(const QString &file, QString *proposed = nullptr, std::function<void(Next *)> then = {})
{
    // The proposed name is read before the name field is overwritten. The follow-up watcher starts
    // before the file dialog closes and skips that dialog, so it takes the next visible window of
    // type Next.
    OnWindow<QFileDialog>([=](QFileDialog *dialog) {
        if (proposed)
            *proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog->setDirectory(QFileInfo(file).path());
        // Typed as the operator would: selectFile may leave the selection empty while the folder loads.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
        if (then)
            OnWindow<Next>(then, dialog);
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);   // no own checks or questions
    });
}

class SettingsBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before ResetProgramState, so the program reads and writes its files in this test's
        // temporary directory.
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
    }
    // A fixed clock set by one test must not carry over into the next.
    void TearDown() override { Clock::Reset(); }
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
};

// Only configuration files are zipped, in the fixed order Tamberolin.ini, Profiles.ini,
// Stends.ini, Barcode.fr3, and the record under Archive is left out. The proposed file name
// carries the fixed date as day_month_year.
TEST_F(SettingsBackup, BackupHoldsTheExistingConfigurationFilesInTheirOrder)
{
    TFormTamberolin w;
    WriteAll(Path(QStringLiteral("Barcode.fr3")), "label");
    WriteAll(Path(QStringLiteral("Stends.ini")), "[STEND1]\r\n");
    WriteAll(Path(QStringLiteral("Archive/2024/05/31/1 10-15.ini")), "[TEST]\r\n");
    ASSERT_TRUE(TestProfiles.Save(Path(QStringLiteral("Profiles.ini"))));
    IniFile->UpdateFile();
    Clock::SetFixed(QDateTime(QDate(2026, 5, 3), QTime(12, 0)));
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    WriteAll(zipFile, QByteArray(2048, 'x'));   // replaced, not appended to
    QString proposed;
    ChooseFile(zipFile, &proposed);
    BackupSettings(&w);
    EXPECT_EQ(proposed, QStringLiteral("Tamberolin_backup 03_05_2026.zip"));
    EXPECT_EQ(EntryNames(zipFile), (QList<QByteArray>{"Tamberolin.ini", "Profiles.ini", "Stends.ini", "Barcode.fr3"}));
    UpdateStarted = true;
    w.close();
}

// The backup is zipped in its own order and includes an extra notes.txt. Cancel at the question
// changes nothing. OK restores Tamberolin.ini, Profiles.ini and Barcode.fr3 in that order, skips
// notes.txt, and reloads operators, types and the network interface without a restart. Report.fr3,
// which the backup does not hold, is left alone.
TEST_F(SettingsBackup, RestorePutsTheFilesBackReloadsAtOnceAndTellsWhatItDid)
{
    TFormTamberolin w;
    WriteAll(Path(QStringLiteral("Report.fr3")), "own report");
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    {
        QTemporaryDir source;
        TFastIniFile ini(source.path() + QStringLiteral("/Tamberolin.ini"), true);
        ini.WriteString(SetupSection, QStringLiteral("LocalNetInterface"), QStringLiteral("127.0.3.10"));
        USER_LIST operators;
        operators.Add()->Name = QStringLiteral("Петров");
        operators.Save(ini);
        ASSERT_TRUE(ini.UpdateFile());
        TTestProfile_LIST types;
        types.Add()->SetName(QStringLiteral("Быстрый"));
        ASSERT_TRUE(types.Save(source.path() + QStringLiteral("/Profiles.ini")));
        WriteAll(source.path() + QStringLiteral("/Barcode.fr3"), "restored label");
        WriteAll(source.path() + QStringLiteral("/notes.txt"), "not restored");
        QString error;
        ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(),
                                   {QStringLiteral("Barcode.fr3"), QStringLiteral("Tamberolin.ini"),
                                    QStringLiteral("Profiles.ini"), QStringLiteral("notes.txt")},
                                   &error))
            << error.toStdString();
    }
    const QByteArray before = ReadAll(Path(QStringLiteral("Tamberolin.ini")));

    ChooseFile<TFOkDialog>(zipFile, nullptr, [](TFOkDialog *box) { box->sBitBtnCancel->click(); });
    EXPECT_FALSE(RestoreSettings(&w));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Tamberolin.ini"))), before);
    // The cancelled restore wrote nothing: Barcode.fr3 from the archive does not exist yet.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Barcode.fr3"))));

    QString question, report;
    // The report is watched for before OK is clicked, since OK leads straight to it.
    ChooseFile<TFOkDialog>(zipFile, nullptr, [&](TFOkDialog *box) {
        question = box->sPanel1->text();
        OnWindow<TMessageForm>([&](TMessageForm *done) {
            report = done->Panel1->text();
            done->close();
        });
        box->sBitBtnOk->click();
    });
    EXPECT_TRUE(RestoreSettings(&w));
    EXPECT_EQ(question, QStringLiteral("Действительно импортировать\nрезервную копию ?..."));
    EXPECT_EQ(report, QStringLiteral("Восстановлены файлы:\nTamberolin.ini\nProfiles.ini\nBarcode.fr3\n\n"
                                     "Пропущены:\nnotes.txt - не файл настроек"));
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("127.0.3.10"));
    EXPECT_EQ(TestProfiles.GetFirstName(), QStringLiteral("Быстрый"));
    ASSERT_EQ(Users.Count(), 1);
    EXPECT_EQ(Users.Get(0)->Name, QStringLiteral("Петров"));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Barcode.fr3"))), "restored label");
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Report.fr3"))), "own report");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("notes.txt"))));
    SetLocalNetInterface(QStringLiteral("0.0.0.0"));
    UpdateStarted = true;
    w.close();
}

// A backup that fails a check or holds nothing to restore changes no file and leaves the stands alone.
TEST_F(SettingsBackup, ABackupThatCannotBeRestoredWholeChangesNothing)
{
    // The damaged archive's first entry, Tamberolin.ini, is intact, yet it is not written either:
    // every entry is checked before any file is replaced, and the stand frame pointer must stay
    // the same.
    TFormTamberolin w;
    TFrameRef *stand = w.Stands->List.AddNumber(4);
    IniFile->UpdateFile();
    const QByteArray settings = ReadAll(Path(QStringLiteral("Tamberolin.ini")));
    WriteAll(Path(QStringLiteral("Profiles.ini")), "old types");

    QTemporaryDir source;
    WriteAll(source.path() + QStringLiteral("/Tamberolin.ini"), "[SETUP]\r\nLocalNetInterface=127.0.3.11\r\n");
    WriteAll(source.path() + QStringLiteral("/Profiles.ini"), QByteArray(4000, 'p'));
    WriteAll(source.path() + QStringLiteral("/notes.txt"), "note");
    const QString damaged = Path(QStringLiteral("damaged.zip")), useless = Path(QStringLiteral("useless.zip"));
    QString error;
    ASSERT_TRUE(ZipCreateFiles(damaged, source.path(),
                               {QStringLiteral("Tamberolin.ini"), QStringLiteral("Profiles.ini")}, &error));
    {   // a byte in the middle of the second entry's data
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The search starts at 4 to skip the first local header signature at offset 0, so it finds
        // the second entry's header.
        const qsizetype second = bytes.indexOf("PK\x03\x04", 4);
        ASSERT_GT(second, 0);
        // 30 is the fixed size of a ZIP local file header and 12 the length of "Profiles.ini", so
        // the offset lands 3 bytes into that entry's stored data; XOR 0x55 alters that byte so
        // reading the entry fails a check.
        bytes[second + 30 + 12 + 3] = char(bytes[second + 30 + 12 + 3] ^ 0x55);
        f.seek(0);
        f.write(bytes);
    }
    ASSERT_TRUE(ZipCreateFiles(useless, source.path(), {QStringLiteral("notes.txt")}, &error));

    const struct {
        QString zipFile;
        QString text;
    } rows[] = {
        {damaged, QStringLiteral("Profiles.ini: ")},
        {useless, QStringLiteral("Zip архив \"") + useless + QStringLiteral("\" не содержит файлов настроек.\n")},
    };
    // Each archive gets its own file dialog answer and its own refusal box.
    for (const auto &row : rows) {
        QString text;
        ChooseFile<TMessageForm>(row.zipFile, nullptr, [&](TMessageForm *box) {   // no question before it
            text = box->Panel1->text();
            box->close();
        });
        EXPECT_FALSE(RestoreSettings(&w));
        EXPECT_TRUE(text.startsWith(row.text)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Настройки не изменены."))) << text.toStdString();
        EXPECT_EQ(ReadAll(Path(QStringLiteral("Tamberolin.ini"))), settings);
        EXPECT_EQ(ReadAll(Path(QStringLiteral("Profiles.ini"))), "old types");
        EXPECT_EQ(w.Stands->List.Get(0), stand);   // not rebuilt
    }
    // No temporary copy is left in the data folder after either refusal.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),   // nothing left behind
              (QStringList{"Profiles.ini", "Stends.ini", "Tamberolin.ini", "damaged.zip", "useless.zip"}));
    UpdateStarted = true;
    w.close();
}

// Its frame would be rebuilt from the restored stand list: the test would never reach the archive.
TEST_F(SettingsBackup, RestoreIsRefusedWhileAStandTests)
{
    // With state 3 set on stand 3, the refusal comes before the file dialog and names the stand
    // with its serial.
    TFormTamberolin w;
    TFrameRef *testing = w.Stands->List.AddNumber(3);
    testing->SetSerNum(QStringLiteral("A-17"));
    testing->SetState(3);
    w.Stands->List.AddNumber(5);
    IniFile->UpdateFile();
    w.Stands->Save();
    const QByteArray settings = ReadAll(Path(QStringLiteral("Tamberolin.ini")));
    const QByteArray stands = ReadAll(Path(QStringLiteral("Stends.ini")));
    const QString refusal = QStringLiteral("Проверки не завершены на стендах: 3 (A-17).\nВосстановить настройки "
                                           "можно, когда проверки\nзакончатся, будут записаны в архив\nи "
                                           "подтверждены кнопкой \"OK\".");
    QString text;
    OnWindow<TMessageForm>([&](TMessageForm *box) {   // before any file is chosen
        text = box->Panel1->text();
        box->close();
    });
    EXPECT_FALSE(RestoreSettings(&w));
    EXPECT_EQ(text, refusal);

    // A test that the controller starts while the question is open is found before a file is replaced.
    testing->SetState(1);
    QTemporaryDir source;
    WriteAll(source.path() + QStringLiteral("/Stends.ini"), "[0]\r\nNumber=9\r\n");
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    QString error;
    ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(), {QStringLiteral("Stends.ini")}, &error));
    text.clear();
    // State 2 is set while the question is open, so the check is repeated after OK. The refusal
    // box is found by skipping the question box, and neither Stends.ini nor the frames change.
    ChooseFile<TFOkDialog>(zipFile, nullptr, [&](TFOkDialog *box) {
        testing->SetState(2);
        OnWindow<TMessageForm>(
            [&](TMessageForm *refused) {
                text = refused->Panel1->text();
                refused->close();
            },
            box);
        box->sBitBtnOk->click();
    });
    EXPECT_FALSE(RestoreSettings(&w));
    EXPECT_EQ(text, refusal);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Stends.ini"))), stands);
    ASSERT_EQ(w.Stands->List.Count(), 2);
    EXPECT_EQ(w.Stands->List.Get(0), testing);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Tamberolin.ini"))), settings);

    // Once the test is over and acknowledged the restore goes ahead; a key stored at once in the window
    // survives the reload of a settings file that the backup does not hold.
    testing->SetState(1);
    // Written through IniFile without UpdateFile. The archive holds only Stends.ini, so the reload
    // after the restore must keep this key.
    IniFile->WriteString(QStringLiteral("SETUP"), QStringLiteral("TenvMax"), QStringLiteral("31"));
    ChooseFile<TFOkDialog>(zipFile, nullptr, [&](TFOkDialog *box) {
        OnWindow<TMessageForm>([&](TMessageForm *report) { report->close(); }, box);
        box->sBitBtnOk->click();
    });
    EXPECT_TRUE(RestoreSettings(&w));
    ASSERT_EQ(w.Stands->List.Count(), 1);
    // The frames were rebuilt from the restored Stends.ini: one stand, number 9.
    EXPECT_EQ(w.Stands->List.Get(0)->Number(), 9);
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("SETUP"), QStringLiteral("TenvMax"), {}), QStringLiteral("31"));
    UpdateStarted = true;
    w.close();
}

// A stand whose controller still holds a finished test would be rebuilt from the restored stand list, and
// the new frame would take the end it meets for a test of the restored serial and file it a second time.
TEST_F(SettingsBackup, RestoreIsRefusedWhileAStandHoldsAFinishedTestNotAcknowledged)
{
    KelsimProcess sim({"--addr", "127.0.22.40", "--speed", "20", "--stab-seconds", "2", "--test-seconds", "60"});
    ASSERT_TRUE(sim.Ready());
    WriteAll(Path(QStringLiteral("Stends.ini")), "[0]\r\nNumber=1\r\nIp=127.0.22.40\r\nSerNum=S-ONE\r\n");
    TFormTamberolin w;
    ASSERT_EQ(w.Stands->List.Count(), 1);
    TFrameRef *stand = w.Stands->List.Get(0);
    // Lists the file names of all records under Archive, subfolders included.
    const auto records = [&] {
        QStringList names;
        for (QDirIterator it(Path(QStringLiteral("Archive")), {QStringLiteral("*.ini")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            names << it.nextFileInfo().fileName();
        return names;
    };
    ASSERT_TRUE(WaitFor([&] { return stand->Logic.Online(); }, 60000));
    sim.Command(QStringLiteral("start"));
    // Waits until the test has ended and its record is filed, which gives exactly one record,
    // starting with the serial S-ONE.
    ASSERT_TRUE(WaitFor([&] { return stand->Logic.State() == 5 && !stand->Logic.FinalPending(); }, 60000));
    ASSERT_EQ(records().size(), 1);
    ASSERT_TRUE(records().first().startsWith(QStringLiteral("S-ONE "))) << records().first().toStdString();
    const QByteArray settings = ReadAll(Path(QStringLiteral("Tamberolin.ini")));

    QTemporaryDir source;
    WriteAll(source.path() + QStringLiteral("/Stends.ini"), "[0]\r\nNumber=1\r\nIp=127.0.22.40\r\nSerNum=S-TWO\r\n");
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    QString error;
    ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(), {QStringLiteral("Stends.ini")}, &error));
    QString text;
    // One callback answers whichever modal comes first. A message means the refusal. A file dialog
    // means the restore was not refused, so OnModals answers the question and report that follow
    // and the test does not hang.
    OnNextModal([&](QWidget *modal) {   // refused before any file is chosen; else the restore goes through
        if (auto *box = qobject_cast<TMessageForm *>(modal)) {
            text = box->Panel1->text();
            box->close();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QFileInfo(zipFile).path());
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(zipFile).fileName());
        OnModals({[](QWidget *question) { static_cast<TFOkDialog *>(question)->sBitBtnOk->click(); },
                  [](QWidget *report) { report->close(); }});
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    RestoreSettings(&w);
    EXPECT_EQ(text, QStringLiteral("Проверки не завершены на стендах: 1 (S-ONE).\nВосстановить настройки можно, "
                                   "когда проверки\nзакончатся, будут записаны в архив\nи подтверждены кнопкой "
                                   "\"OK\"."));
    // Gives a rebuilt frame up to 3 s to file a second record. The wait's result is ignored; the
    // record count is checked below.
    WaitFor([&] { return records().size() > 1; }, 3000);   // a rebuilt frame meets the end at its first poll
    ASSERT_EQ(w.Stands->List.Count(), 1);
    EXPECT_EQ(w.Stands->List.Get(0), stand);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Tamberolin.ini"))), settings);
    EXPECT_EQ(records().size(), 1) << records().join(u',').toStdString();

    // Acknowledged, the stand holds nothing that a restore could file again.
    stand->BitBtnOk->click();
    // Waits until no stand counts as testing after the acknowledgement. The restore is then
    // allowed, and the frame takes the serial S-TWO.
    ASSERT_TRUE(WaitFor([&] { return Workstation().TestingStands().isEmpty(); }, 60000));
    ChooseFile<TFOkDialog>(zipFile, nullptr, [&](TFOkDialog *box) {
        OnWindow<TMessageForm>([&](TMessageForm *report) { report->close(); }, box);
        box->sBitBtnOk->click();
    });
    EXPECT_TRUE(RestoreSettings(&w));
    ASSERT_EQ(w.Stands->List.Count(), 1);
    EXPECT_EQ(w.Stands->List.Get(0)->Logic.SerNum(), QStringLiteral("S-TWO"));
    UpdateStarted = true;
    w.close();
}

// Only the files a backup holds, by their bare names: a foreign archive's other entries are left out and
// named, and no other file of the data folder changes.
TEST_F(SettingsBackup, RestoreTakesOnlyTheBackupsOwnFilesFromAForeignArchive)
{
    TFormTamberolin w;
    WriteAll(Path(QStringLiteral("Archive/2026/12/14/KEEP 01-00.ini")), "[TEST]\r\nSerNum=KEEP\r\n");
    WriteAll(Path(QStringLiteral("Report.fr3")), "own report");
    WriteAll(Path(QStringLiteral("Barcode.fr3")), "own label");
    QTemporaryDir source;
    // Only the root Barcode.fr3 qualifies: the record path, the Tamberolin.ini in a subfolder, the
    // lower-case profiles.ini and readme.txt are all skipped, so names are matched exactly and
    // only at the archive root.
    const QStringList entries{QStringLiteral("Archive/2026/12/14/KEEP 01-00.ini"),
                              QStringLiteral("backup/Tamberolin.ini"), QStringLiteral("profiles.ini"),
                              QStringLiteral("Barcode.fr3"), QStringLiteral("readme.txt")};
    for (const QString &entry : entries)
        WriteAll(source.path() + QLatin1Char('/') + entry, "foreign " + entry.toUtf8());
    // The archive lives outside the data folder, so it does not appear in the digests.
    const QString zipFile = source.path() + QStringLiteral("/foreign.zip");
    QString error;
    ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(), entries, &error)) << error.toStdString();
    // The question's placement is stored with the settings: asked once before, it stores the same again.
    ChooseFile<TFOkDialog>(zipFile, nullptr, [](TFOkDialog *box) { box->sBitBtnCancel->click(); });
    EXPECT_FALSE(RestoreSettings(&w));
    // Saving the settings and stands now makes their files match what the restore writes again, so
    // the digest comparison isolates Barcode.fr3.
    IniFile->UpdateFile();
    w.Stands->Save();
    // First 16 hex characters of the SHA-256 of the bytes.
    const auto digest = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
    };
    // Every file of the data folder as "name digest", in name order.
    const auto digests = [&] {
        QStringList files;
        for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            files << QDir(dir.path()).relativeFilePath(path) + u' ' + QLatin1String(digest(ReadAll(path)));
        }
        files.sort();
        return files;
    };
    QStringList expected = digests();
    // The expected folder is the current one with only Barcode.fr3 carrying the foreign content.
    std::ranges::replace_if(
        expected, [](const QString &file) { return file.startsWith(QStringLiteral("Barcode.fr3 ")); },
        QStringLiteral("Barcode.fr3 ") + QLatin1String(digest("foreign Barcode.fr3")));

    QString report;
    ChooseFile<TFOkDialog>(zipFile, nullptr, [&](TFOkDialog *box) {
        OnWindow<TMessageForm>(
            [&](TMessageForm *done) {
                report = done->Panel1->text();
                done->close();
            },
            box);
        box->sBitBtnOk->click();
    });
    EXPECT_TRUE(RestoreSettings(&w));
    EXPECT_EQ(report, QStringLiteral("Восстановлены файлы:\nBarcode.fr3\n\nПропущены:\n"
                                     "Archive/2026/12/14/KEEP 01-00.ini - не файл настроек\n"
                                     "backup/Tamberolin.ini - не в корне архива\nprofiles.ini - не файл настроек\n"
                                     "readme.txt - не файл настроек"));
    // Joined into one string so a mismatch prints the whole listing.
    EXPECT_EQ(digests().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    UpdateStarted = true;
    w.close();
}

// Settings that switch sign-in at start on without an administrator would lock everybody out of the
// settings window: such a backup is refused before anything is replaced.
TEST_F(SettingsBackup, RestoreRefusesSettingsWithSignInAndNoAdministrator)
{
    TFormTamberolin w;
    WriteAll(Path(QStringLiteral("Profiles.ini")), "old types");
    IniFile->UpdateFile();
    const QByteArray settings = ReadAll(Path(QStringLiteral("Tamberolin.ini")));
    // Both rows switch on AuthOnStart, one with a single operator without admin rights and one
    // with no user list at all. The operator lines go through ToCp1251 before being appended.
    const struct {
        const char *what;
        QByteArray operators;
    } rows[] = {
        {"an operator without rights", "[UserList]\r\nName0=Петров\r\nPass0=\r\nSkin0=\r\nAdmin0=0\r\n"},
        {"no operator at all", ""},
    };
    for (const auto &r : rows) {
        QTemporaryDir source;
        WriteAll(source.path() + QStringLiteral("/Tamberolin.ini"),
                 "[SETUP]\r\nAuthOnStart=1\r\n" + ToCp1251(QString::fromUtf8(r.operators)));
        WriteAll(source.path() + QStringLiteral("/Profiles.ini"), "new types");
        const QString zipFile = source.path() + QStringLiteral("/locked.zip");
        QString error;
        ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(),
                                   {QStringLiteral("Tamberolin.ini"), QStringLiteral("Profiles.ini")}, &error));
        QString text;
        // reject closes whatever dialog follows. text stays empty unless that dialog is the
        // message, so a question shown in its place fails the check.
        ChooseFile<QDialog>(zipFile, nullptr, [&](QDialog *next) {   // no question before it
            if (auto *box = qobject_cast<TMessageForm *>(next))
                text = box->Panel1->text();
            next->reject();
        });
        EXPECT_FALSE(RestoreSettings(&w)) << r.what;
        EXPECT_EQ(text, QStringLiteral("В резервной копии включена авторизация при запуске программы,\nно нет ни "
                                       "одного пользователя-администратора:\nвойти в настройки программы было бы "
                                       "нельзя.\n\nНастройки не изменены."))
            << r.what;
        EXPECT_EQ(ReadAll(Path(QStringLiteral("Tamberolin.ini"))), settings) << r.what;
        EXPECT_EQ(ReadAll(Path(QStringLiteral("Profiles.ini"))), "old types") << r.what;
    }
    UpdateStarted = true;
    w.close();
}

TEST_F(SettingsBackup, RestoreRefusesAnArchiveWithoutFiles)
{
    TFormTamberolin w;
    const QString zipFile = Path(QStringLiteral("empty.zip"));
    // 22 bytes: an end-of-central-directory record saying the archive has no entries. It gets its
    // own message, not the one for an archive without settings files.
    WriteAll(zipFile, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    QString text;
    ChooseFile<TMessageForm>(zipFile, nullptr, [&](TMessageForm *box) {
        text = box->Panel1->text();
        box->close();
    });
    EXPECT_FALSE(RestoreSettings(&w));
    EXPECT_EQ(text, QStringLiteral("Zip архив \"") + zipFile + QStringLiteral("\" не содержит файлы..."));
    UpdateStarted = true;
    w.close();
}

}   // namespace
