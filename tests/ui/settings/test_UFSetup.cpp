/*
 * Drives the settings window, through the main window's menu and on its own, and checks what OK,
 * Cancel, backups and restores leave in the settings file and in program state. SettingsFlow gives
 * each test its own data folder through an environment variable and seeds two archive folders;
 * RunSettings opens the window through the menu action, lets a callback edit the form from inside
 * the modal hook, clicks OK and flushes the settings to disk. SettingsWindow builds the form
 * directly over a temporary data folder for page-level checks. Each modal hook must be registered
 * before the action that opens the dialog it answers.
 */
#include "comm/Serial.h"
#include "comm/Tcp.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Testprofile.h"
#include "data/Users.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/Workstation.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/settings/ColorSelect.h"
#include "ui/settings/SetupArchivePage.h"
#include "ui/settings/SetupBackupPage.h"
#include "ui/settings/SetupLinkPage.h"
#include "ui/settings/SetupOperatorsPage.h"
#include "ui/settings/SetupSensorPage.h"
#include "ui/settings/SetupSkinsPage.h"
#include "ui/settings/SetupTestPage.h"
#include "ui/settings/UFSetup.h"
#include "ui/skins/SkinManager.h"
#include "ui/stand/UFrRef.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString SetupSection = QStringLiteral("SETUP");

// A file that cannot be opened reads as "<missing>", so it never compares equal to an existing
// empty file.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The text of one section of a settings file, from its header to the next one.
QByteArray SectionText(const QString &path, const QByteArray &section)
{
    // Example: for "[A]\nx=1\n[B]" and section A, start is 0 and end is the newline before "[B]",
    // giving "[A]\nx=1"; a missing header gives an empty array, and a last section runs to the end
    // of the file.
    const QByteArray all = ReadAll(path);
    const qsizetype start = all.indexOf("[" + section + "]");
    if (start < 0)
        return {};
    const qsizetype end = all.indexOf("\n[", start);
    return all.mid(start, end < 0 ? -1 : end - start);
}

// Answers the message box that the action opens, keeping its text.
QString MessageOf(const std::function<void()> &action)
{
    QString text;
    // The hook is queued before the action runs, so it sees the first modal the action opens.
    OnNextModal([&](QWidget *w) {
        if (auto *box = qobject_cast<TMessageForm *>(w))
            text = box->Panel1->text();
        // Any modal is rejected, and one that is not a TMessageForm leaves the text empty.
        static_cast<QDialog *>(w)->reject();
    });
    action();
    // Callers treat an empty result as "no message was shown", which is how refusals are detected.
    return text;
}

// Must be called before the action that asks, since it only queues a click on the next modal's OK
// button.
void AnswerYes() { ClickInNextModal(QStringLiteral("sBitBtnOk")); }

// The main window over a data folder of its own; the settings command runs the window the action drives.
class SettingsFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder is redirected before the program state is reset and before any window is
        // made.
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
        // Seeds Path0 with Use0=0 and Path1 with no Use key, so tests can see which Use keys OK
        // writes or removes.
        TFastIniFile ini(Path(QStringLiteral("Tamberolin.ini")));
        ini.WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), QStringLiteral("/srv/Archive1"));
        ini.WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Use0"), QStringLiteral("0"));
        ini.WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path1"), QStringLiteral("/srv/Archive2"));
        ini.UpdateFile();
    }
    void TearDown() override
    {
        UpdateStarted = true;
        main.reset();
        SetLocalNetInterface(QStringLiteral("0.0.0.0"));
        Clock::Reset();
    }
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    void RunSettings(const std::function<void(TFormSetup &)> &edit)
    {
        // Made lazily, so a test may build the main window first, add stands or spies to it, and
        // still call RunSettings.
        if (!main)
            main = std::make_unique<TFormTamberolin>();
        // The hook edits the modal form and clicks OK; the checks after trigger rely on the window
        // having closed by then.
        OnNextModal([&](QWidget *w) {
            auto *form = qobject_cast<TFormSetup *>(w);
            ASSERT_NE(form, nullptr);
            edit(*form);
            form->ButtonOk->click();
        });
        main->findChild<QAction *>(QStringLiteral("mSetupProg"))->trigger();
        // Flushes the in-memory settings so SectionText and ReadAll see what OK stored.
        IniFile->UpdateFile();
    }

    QTemporaryDir dir;
    // Owned per test and destroyed in TearDown.
    std::unique_ptr<TFormTamberolin> main;
};

TEST_F(SettingsFlow, SensorRestartsOnlyWhenItsLinkChanged)
{
    // A run without edits gives the baseline: the ARCH_PATH text and the sensor start count.
    RunSettings([](TFormSetup &) {});
    const QByteArray arch = SectionText(Path(QStringLiteral("Tamberolin.ini")), "ARCH_PATH");
    const int starts = main->SensorStarts;

    // A colour edit stores colours and updates ChartColors, but leaves the sensor count,
    // LocalNetInterface and ARCH_PATH as they were.
    RunSettings([](TFormSetup &f) { f.PageTest->ButtonColor2->click(); });
    EXPECT_EQ(main->SensorStarts, starts);
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("COLOR"), QStringLiteral("PP"), -1), 255);
    EXPECT_EQ(ChartColors.PLH, 33023);
    EXPECT_FALSE(IniFile->ValueExists(SetupSection, QStringLiteral("LocalNetInterface")));
    EXPECT_EQ(SectionText(Path(QStringLiteral("Tamberolin.ini")), "ARCH_PATH"), arch);
    // Guards that the earlier comparison was not between two empty texts.
    ASSERT_FALSE(arch.isEmpty());

    // Only a change to the sensor's link restarts it, once.
    RunSettings([](TFormSetup &f) { f.PageSensor->EditTcpAdr->setText(QStringLiteral("127.0.0.9")); });
    EXPECT_EQ(main->SensorStarts, starts + 1);
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("TcpAdr"), {}), QStringLiteral("127.0.0.9"));
}

// Open charts recolour only when a colour changed; frames show the ambient curves when "UseTH" changed.
TEST_F(SettingsFlow, ColoursAndAmbientCurvesApplyWhenChanged)
{
    main = std::make_unique<TFormTamberolin>();
    // Stand 7 is added before settings run, so its frame must react to a UseTH change while it is
    // open.
    const TFrameRef *frame = main->Stands->List.AddNumber(7);
    ASSERT_TRUE(frame->LabelTHdr->isHidden());
    // Counts recolour signals; OK without a change must emit none.
    QSignalSpy recoloured(&Workstation(), &TWorkstation::ChartColorsChanged);
    RunSettings([](TFormSetup &) {});
    EXPECT_EQ(recoloured.count(), 0);
    // One run changing both a colour and UseTH is expected to give exactly one recolour signal and
    // to show the frame's label.
    RunSettings([](TFormSetup &f) {
        f.PageTest->ColorSelectT->SetColorValue(123);
        f.PageTest->CheckBoxUseTH->setChecked(true);
    });
    EXPECT_EQ(recoloured.count(), 1);
    EXPECT_EQ(ChartColors.T, 123);
    EXPECT_FALSE(frame->LabelTHdr->isHidden());
}

// The controller search switches the address in use without storing it: the window shows that address,
// and only an address changed here is stored and taken.
TEST_F(SettingsFlow, InterfaceInUseIsShownAndStoredOnlyWhenChanged)
{
    main = std::make_unique<TFormTamberolin>();
    // Stands in for the controller search switching the address in use without writing the
    // settings.
    SetLocalNetInterface(QStringLiteral("127.0.0.3"));
    RunSettings(
        [](TFormSetup &f) { EXPECT_EQ(f.PageLink->LocalNetInterfaceCB->currentText(), QStringLiteral("127.0.0.3")); });
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("127.0.0.3"));
    // Showing the address in force and pressing OK unchanged stores nothing.
    EXPECT_FALSE(IniFile->ValueExists(SetupSection, QStringLiteral("LocalNetInterface")));
    RunSettings([](TFormSetup &f) { f.PageLink->LocalNetInterfaceCB->setEditText(QStringLiteral("0.0.0.0")); });
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("LocalNetInterface"), {}), QStringLiteral("0.0.0.0"));
}

TEST_F(SettingsFlow, InterfaceAndArchiveFoldersAreStoredAsShown)
{
    RunSettings([](TFormSetup &f) { f.PageLink->LocalNetInterfaceCB->setEditText(QStringLiteral("127.0.0.7")); });
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("127.0.0.7"));
    RunSettings([](TFormSetup &f) {
        // An empty interface is stored and taken as 0.0.0.0.
        f.PageLink->LocalNetInterfaceCB->setEditText(QString());
        // Checking Path0 removes its Use0=0 line and unchecking Path1 writes Use1=0, as the
        // expected section text shows.
        f.PageArchive->CheckListBoxArch->item(0)->setCheckState(Qt::Checked);
        f.PageArchive->CheckListBoxArch->item(1)->setCheckState(Qt::Unchecked);
        // Adding a folder asks a question, so the answer is queued first.
        AnswerYes();
        f.PageArchive->AddArchiveFolder(QStringLiteral("/mnt/Archive3"));
    });
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("LocalNetInterface"), {}), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(SectionText(Path(QStringLiteral("Tamberolin.ini")), "ARCH_PATH").replace("\r", ""),
              "[ARCH_PATH]\nPath0=/srv/Archive1\nPath1=/srv/Archive2\nUse1=0\nPath2=/mnt/Archive3\n");
}

// "Панель цветов графиков" shows its key; neither OK nor a click stores it.
TEST_F(SettingsFlow, ChartColourPanelBoxShowsItsKeyAndStoresNothing)
{
    RunSettings([](TFormSetup &f) { EXPECT_FALSE(f.PageTest->CheckBoxPanelColors->isChecked()); });
    EXPECT_FALSE(IniFile->ValueExists(SetupSection, QStringLiteral("PanelColors")));
    // Written to the in-memory settings only; the next window reads it from there.
    IniFile->WriteString(SetupSection, QStringLiteral("PanelColors"), QStringLiteral("1"));
    RunSettings([](TFormSetup &f) {
        EXPECT_TRUE(f.PageTest->CheckBoxPanelColors->isChecked());
        // The click must not change the stored "1".
        f.PageTest->CheckBoxPanelColors->click();
    });
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("PanelColors"), {}), QStringLiteral("1"));
}

TEST_F(SettingsFlow, RefusedValuesKeepTheWindowOpen)
{
    // Each case makes one refused edit and presses OK.
    struct Case {
        const char *what;
        std::function<void(TFormSetup &)> edit;
    };
    const Case cases[] = {
        {"interface", [](TFormSetup &f) { f.PageLink->LocalNetInterfaceCB->setEditText(QStringLiteral("eth0")); }},
        {"port 0", [](TFormSetup &f) { f.PageSensor->EditTcpPort->setText(QStringLiteral("0")); }},
        {"port 65536", [](TFormSetup &f) { f.PageSensor->EditTcpPort->setText(QStringLiteral("65536")); }},
        {"port text", [](TFormSetup &f) { f.PageSensor->EditTcpPort->setText(QStringLiteral("40o1")); }},
        {"length -1", [](TFormSetup &f) { f.PageArchive->EditMinTestLen->setText(QStringLiteral("-1")); }},
        {"length 1.5", [](TFormSetup &f) { f.PageArchive->EditMinTestLen->setText(QStringLiteral("1.5")); }},
    };
    // Gives the directly built forms a data folder of their own.
    TempDataFolder data;
    for (const Case &c : cases) {
        // A fresh form per case, so one refused value cannot hide another.
        TFormSetup form(nullptr, nullptr);
        form.show();
        c.edit(form);
        // A shown message and a window still visible together mean OK was refused.
        EXPECT_FALSE(MessageOf([&] { form.ButtonOk->click(); }).isEmpty()) << c.what;
        EXPECT_TRUE(form.isVisible()) << c.what;
    }
}

// Closes the next message box, keeping its text; a window of another kind that comes first is left alone.
void CloseNextMessage(QString *text = nullptr)
{
    OnNextModal([text](QWidget *w) {
        auto *box = qobject_cast<TMessageForm *>(w);
        // A modal of another kind is left open and the hook is queued again for the one after it.
        if (!box)
            return CloseNextMessage(text);
        if (text)
            *text = box->Panel1->text();
        box->reject();
    });
}

// Picks the file in the next file dialog as the operator types it; then answers "Да" to the question after
// it and closes the report of the restore.
void ChooseFileInNextDialog(const QString &file, bool answerYes = false)
{
    OnNextModal([file, answerYes](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        // Types the name into the dialog's own file-name field, as an operator would, instead of
        // setting the selection.
        dialog->setDirectory(QFileInfo(file).path());
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        // Later hooks are queued only after the file dialog is handled, matching the order: file
        // dialog, question, report.
        if (answerYes)
            OnNextModal([](QWidget *question) {
                // The report closer is queued before the click, because the click leads to the
                // restore report.
                CloseNextMessage();
                question->findChild<QAbstractButton *>(QStringLiteral("sBitBtnOk"))->click();
            });
    });
}

// "OK" stores what the window shows, and after a restore it shows the restored settings: nothing typed
// before the restore is written over them.
TEST_F(SettingsFlow, OkAfterARestoreKeepsTheRestoredSettings)
{
    // The backup is built from a separate folder holding three restored values.
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    {
        QTemporaryDir source;
        TFastIniFile ini(source.path() + QStringLiteral("/Tamberolin.ini"), true);
        ini.WriteString(SetupSection, QStringLiteral("TcpAdr"), QStringLiteral("127.0.0.5"));
        ini.WriteString(QStringLiteral("COLOR"), QStringLiteral("PP"), QStringLiteral("255"));
        ini.WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), QStringLiteral("/mnt/Restored"));
        ASSERT_TRUE(ini.UpdateFile());
        QString error;
        ASSERT_TRUE(ZipCreateFiles(zipFile, source.path(), {QStringLiteral("Tamberolin.ini")}, &error));
    }
    RunSettings([&](TFormSetup &f) {
        // These edits are made before the restore; none of them may reach the file.
        f.PageSensor->EditTcpAdr->setText(QStringLiteral("127.0.0.9"));
        f.PageTest->ColorSelectPP->SetColorValue(111);
        AnswerYes();
        f.PageArchive->AddArchiveFolder(QStringLiteral("/mnt/MyArchive"));
        // Queued before the import click that opens the file dialog.
        ChooseFileInNextDialog(zipFile, true);
        f.PageBackup->ButtonImport->click();
    });
    const QString settings = Path(QStringLiteral("Tamberolin.ini"));
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("TcpAdr"), {}), QStringLiteral("127.0.0.5"));
    // The second line of the COLOR section, right after its header, must be the restored value.
    EXPECT_EQ(SectionText(settings, "COLOR").replace("\r", "").split('\n').value(1), QByteArray("PP=255"));
    EXPECT_EQ(SectionText(settings, "ARCH_PATH").replace("\r", "").trimmed(),
              QByteArray("[ARCH_PATH]\nPath0=/mnt/Restored"));
}

TEST_F(SettingsFlow, BackupFromTheWindowRestoresIntoAnEmptyDataFolder)
{
    main = std::make_unique<TFormTamberolin>();
    TestProfiles.Add()->SetName(QStringLiteral("Быстрый"));
    main->Stands->List.AddNumber(7)->SetIp(QStringLiteral("127.0.0.1"));
    // The process id keeps parallel runs from sharing one zip; it is removed before and after.
    const QString zipFile =
        QDir::tempPath() + QStringLiteral("/settings-window-backup-%1.zip").arg(QCoreApplication::applicationPid());
    QFile::remove(zipFile);
    OnNextModal([&](QWidget *w) {
        auto *form = qobject_cast<TFormSetup *>(w);
        ASSERT_NE(form, nullptr);
        ChooseFileInNextDialog(zipFile);
        form->PageBackup->ButtonExport->click();
        // Closes without OK, so only the export reaches the disk.
        form->sButton2->click();
    });
    main->findChild<QAction *>(QStringLiteral("mSetupProg"))->trigger();
    // Same steps as TearDown, before switching to a second data folder.
    UpdateStarted = true;
    main.reset();

    QTemporaryDir second;
    qputenv("TAMBEROLIN_DATA_DIR", second.path().toUtf8());
    ResetProgramState();
    main = std::make_unique<TFormTamberolin>();
    // The second folder starts with no stands.
    ASSERT_EQ(main->Stands->List.Count(), 0);
    IniFile->UpdateFile();
    OnNextModal([&](QWidget *w) {
        auto *form = qobject_cast<TFormSetup *>(w);
        ASSERT_NE(form, nullptr);
        ChooseFileInNextDialog(zipFile, true);
        form->PageBackup->ButtonImport->click();
        // Checked inside the window, right after the restore.
        EXPECT_EQ(form->PageArchive->CheckListBoxArch->count(), 2);   // filled anew from the restored settings
        form->sButton2->click();
    });
    main->findChild<QAction *>(QStringLiteral("mSetupProg"))->trigger();
    // The three settings files must be byte-for-byte the same in both folders.
    for (const char *name : {"Tamberolin.ini", "Profiles.ini", "Stends.ini"})
        EXPECT_EQ(ReadAll(second.path() + QLatin1Char('/') + QLatin1String(name)), ReadAll(Path(QLatin1String(name))))
            << name;
    // The restore also reloads the stands and profiles in memory.
    EXPECT_EQ(main->Stands->List.Count(), 1);
    EXPECT_NE(TestProfiles.FindByName(QStringLiteral("Быстрый")), nullptr);
    QFile::remove(zipFile);
}

// "OK" without a change keeps every stored value, also one that a control cannot show: a port the system
// does not list now, an address outside the box's range, a choice that no button stands for.
TEST_F(SettingsFlow, OkWithoutAChangeKeepsValuesTheWindowCannotShow)
{
    QList<ComPortEntry> ports;
    EnumComPorts(ports);
    // Finds the first COM number from 3 up that the system does not list; with 3 and 4 listed,
    // absent becomes 5.
    int absent = 3;
    while (std::any_of(ports.cbegin(), ports.cend(), [&](const ComPortEntry &p) { return p.number == absent; }))
        ++absent;
    const std::pair<QString, QString> stored[] = {{QStringLiteral("ComPort"), QString::number(absent)},
                                                  {QStringLiteral("DorvanAdr"), QStringLiteral("300")},
                                                  {QStringLiteral("ShowProcent"), QStringLiteral("7")},
                                                  {QStringLiteral("ChartQ"), QStringLiteral("-1")},
                                                  {QStringLiteral("NoErrorInArchive"), QStringLiteral("2")}};
    {
        TFastIniFile ini(Path(QStringLiteral("Tamberolin.ini")));
        for (const auto &[key, value] : stored)
            ini.WriteString(SetupSection, key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }
    main = std::make_unique<TFormTamberolin>();
    const int starts = main->SensorStarts;
    QString port, address;
    RunSettings([&](TFormSetup &f) {
        const QListWidgetItem *line = f.PageSensor->ListBoxCom->currentItem();
        port = line ? line->text() : QString();
        address = f.PageSensor->EditDorvanAdr->text();
        // The stored 7 matches no button, so none is checked.
        EXPECT_EQ(f.PageTest->RadioGroupShowProcent->checkedId(), -1);
    });
    EXPECT_EQ(port, QStringLiteral("COM%1  (нет в системе)").arg(absent));
    EXPECT_EQ(address, QStringLiteral("300 (вне пределов)"));
    const QByteArray file = ReadAll(Path(QStringLiteral("Tamberolin.ini")));
    for (const auto &[key, value] : stored)
        EXPECT_TRUE(file.contains(QStringLiteral("\r\n%1=%2\r\n").arg(key, value).toLatin1())) << key.toStdString();
    // OK without a change does not restart the sensor.
    EXPECT_EQ(main->SensorStarts, starts);

    // What the operator chooses is stored.
    RunSettings([](TFormSetup &f) {
        // Stepping the box is an operator change; the asserts record that a step from the
        // out-of-range 300 gives 0.
        f.PageSensor->EditDorvanAdr->stepBy(1);
        f.PageTest->RadioGroupShowProcent->button(2)->click();
    });
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("DorvanAdr"), {}), QStringLiteral("0"));
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("ShowProcent"), {}), QStringLiteral("2"));
    // The changed value restarts the sensor once.
    EXPECT_EQ(main->SensorStarts, starts + 1);
}

// Operator edits act at once and reach the disk at once: a backup made next holds them, and a power cut
// before the exit does not leave sign-in at start switched on without them.
TEST_F(SettingsFlow, OperatorEditsAreWrittenAtOnce)
{
    const QString zipFile = Path(QStringLiteral("backup.zip"));
    // Reads operators from a file on disk, not from memory, and marks administrators with "
    // (admin)".
    const auto storedOperators = [](const QString &settingsFile) {
        TFastIniFile ini(settingsFile);
        USER_LIST operators;
        operators.Load(ini);
        QStringList names;
        for (int i = 0; i < operators.Count(); ++i)
            names << operators.Get(i)->Name + (operators.Get(i)->Admin ? QStringLiteral(" (admin)") : QString());
        return names;
    };
    RunSettings([&](TFormSetup &f) {
        TSetupOperatorsPage &page = *f.PageOperators;
        page.CheckBoxAuthOnStart->setChecked(true);
        page.EditUser->setText(QStringLiteral("Иванов"));
        page.CheckBoxAdmin->setChecked(true);
        page.ButtonAdd->click();
        page.EditUser->setText(QStringLiteral("Петров"));
        page.CheckBoxAdmin->setChecked(false);
        page.ButtonAdd->click();
        // The backup is made before OK, so operators found in it were written when added.
        ChooseFileInNextDialog(zipFile);
        f.PageBackup->ButtonExport->click();
    });
    QTemporaryDir unpacked;
    QString error;
    ASSERT_TRUE(ZipExtract(zipFile, unpacked.path(), QStringLiteral("Tamberolin.ini"), &error)) << error.toStdString();
    const QStringList both{QStringLiteral("Иванов (admin)"), QStringLiteral("Петров")};
    EXPECT_EQ(storedOperators(unpacked.path() + QStringLiteral("/Tamberolin.ini")), both);

    // A deletion is stored as it is made, and "Отмена" does not undo it.
    OnNextModal([](QWidget *w) {
        auto *form = qobject_cast<TFormSetup *>(w);
        ASSERT_NE(form, nullptr);
        // Row 1 is Петров, who sorts after Иванов.
        form->PageOperators->ListBoxUsers->setCurrentRow(1);
        form->PageOperators->sButton5->click();
        // Cancel, yet the deletion stays.
        form->sButton2->click();
    });
    main->findChild<QAction *>(QStringLiteral("mSetupProg"))->trigger();
    EXPECT_EQ(storedOperators(Path(QStringLiteral("Tamberolin.ini"))), QStringList{QStringLiteral("Иванов (admin)")});
    // Read from disk in a fresh object, so the first run's OK stored sign-in at start.
    EXPECT_EQ(TFastIniFile(Path(QStringLiteral("Tamberolin.ini")))
                  .ReadString(SetupSection, QStringLiteral("AuthOnStart"), {}),
              QStringLiteral("1"));
}

class SettingsWindow : public ::testing::Test {
protected:
    // The TempDataFolder member is constructed before this reset runs.
    void SetUp() override { ResetProgramState(); }
    TempDataFolder data;
};

TEST_F(SettingsWindow, OperatorEdits)
{
    TFormSetup form(nullptr, nullptr);
    TSetupOperatorsPage &page = *form.PageOperators;
    // The name is trimmed when added, and the second Add with the same name adds nothing.
    page.EditUser->setText(QStringLiteral("  Иванов  "));
    page.EditPassword->setText(QStringLiteral("секрет"));
    page.CheckBoxAdmin->setChecked(true);
    page.ButtonAdd->click();
    page.ButtonAdd->click();
    ASSERT_EQ(Users.Count(), 1);
    EXPECT_EQ(Users.Get(0)->Name, QStringLiteral("Иванов"));
    EXPECT_TRUE(page.EditPassword->text().isEmpty());   // the stored password is never shown

    page.EditUser->setText(QStringLiteral("Андреев"));
    page.CheckBoxAdmin->setChecked(false);
    page.ButtonAdd->click();
    ASSERT_EQ(Users.Count(), 2);
    // The new operator is selected, in the row that sorting gives it.
    EXPECT_EQ(page.ListBoxUsers->currentRow(), 0);   // sorted in front of Иванов

    // A rename onto another operator's name is refused; an empty password keeps the old one.
    page.ListBoxUsers->setCurrentRow(1);
    page.EditUser->setText(QStringLiteral("Андреев"));
    // The refusal shows a message and leaves the old name.
    EXPECT_FALSE(MessageOf([&] { page.sButton3->click(); }).isEmpty());
    EXPECT_EQ(Users.Get(1)->Name, QStringLiteral("Иванов"));
    page.EditUser->setText(QStringLiteral("Иванов И."));
    page.CheckBoxAdmin->setChecked(true);
    page.sButton3->click();
    EXPECT_EQ(Users.Get(1)->Name, QStringLiteral("Иванов И."));
    // An empty password field keeps the stored password.
    EXPECT_TRUE(Users.Get(1)->CheckPassword(QStringLiteral("секрет")));

    page.ListBoxUsers->setCurrentRow(0);
    page.sButton5->click();
    EXPECT_EQ(Users.Count(), 1);
    // After the deletion no row is selected.
    EXPECT_EQ(page.ListBoxUsers->currentRow(), -1);
}

// Once operators exist only a listed administrator opens the settings, with sign-in at start or without:
// no edit takes the last administrator away.
TEST_F(SettingsWindow, NoEditLocksEverybodyOutOfTheSettings)
{
    enum TAction { Add, Change, Delete };
    const struct {
        const char *what;
        QList<bool> admins;   // the operators before, by their flag
        TAction action;
        int row;
        bool adminFlag;   // the check box when adding or changing
        bool refused;
    } rows[] = {
        {"delete the last administrator", {true, false}, Delete, 0, false, true},
        {"take the flag from the last administrator", {true, false}, Change, 0, false, true},
        {"take the flag from the only operator", {true}, Change, 0, false, true},
        {"a first operator without the flag", {}, Add, -1, false, true},
        {"delete the only operator: the list is empty", {true}, Delete, 0, false, false},
        {"take the flag from one of two administrators", {true, true}, Change, 1, false, false},
        {"delete an operator", {true, false}, Delete, 1, false, false},
        {"a first administrator", {}, Add, -1, true, false},
        {"a list loaded without administrator stays editable", {false}, Add, -1, false, false},
    };
    for (const auto &r : rows) {
        // Each row runs with sign-in at start off and on; the rule must hold both ways.
        for (const bool authOnStart : {false, true}) {
            Users.Clear();
            for (int i = 0; i < r.admins.size(); ++i) {
                USER *user = Users.Add();
                user->Name = QStringLiteral("Оператор %1").arg(i);
                user->Admin = r.admins[i];
            }
            IniFile->WriteBool(SetupSection, QStringLiteral("AuthOnStart"), authOnStart);
            TFormSetup form(nullptr, nullptr);
            TSetupOperatorsPage &page = *form.PageOperators;
            // Selecting a row fills the name field, which Change and Delete keep as it is.
            page.ListBoxUsers->setCurrentRow(r.row);
            page.EditUser->setText(r.action == Add ? QStringLiteral("Новый") : page.EditUser->text());
            page.CheckBoxAdmin->setChecked(r.adminFlag);
            const int count = Users.Count(), admins = Users.AdminCount();
            QPushButton *button = r.action == Add ? page.ButtonAdd : r.action == Change ? page.sButton3 : page.sButton5;
            if (r.refused)
                EXPECT_FALSE(MessageOf([&] { button->click(); }).isEmpty()) << r.what << " " << authOnStart;
            else
                button->click();   // a box would never be answered
            // An edit counts as made when either the operator count or the administrator count
            // moved.
            const bool unchanged = Users.Count() == count && Users.AdminCount() == admins;
            EXPECT_EQ(unchanged, r.refused) << r.what << " " << authOnStart;
        }
    }
}

TEST_F(SettingsWindow, SignInAtStartNeedsAnAdministrator)
{
    // One operator who is not an administrator.
    Users.Add()->Name = QStringLiteral("Оператор");
    TFormSetup form(nullptr, nullptr);
    form.show();
    form.PageOperators->CheckBoxAuthOnStart->setChecked(true);
    EXPECT_EQ(MessageOf([&] { form.ButtonOk->click(); }),
              QStringLiteral("Для входа в настройки программы следует создать пользователя-администратора !"));
    EXPECT_TRUE(form.isVisible());
    form.sButton2->click();
    EXPECT_FALSE(form.isVisible());
    // Cancel closes the window with result 2.
    EXPECT_EQ(form.result(), 2);
}

TEST_F(SettingsWindow, ArchiveFolderAddComparesWithTheList)
{
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), QStringLiteral("/srv/Archive1"));
    TFormSetup form(nullptr, nullptr);
    form.show();
    AnswerYes();
    // The trailing slash still matches the listed folder, so nothing is added and the list is not
    // marked changed.
    form.PageArchive->AddArchiveFolder(QStringLiteral("/srv/Archive1/"));
    EXPECT_EQ(form.PageArchive->CheckListBoxArch->count(), 1);
    EXPECT_FALSE(form.PageArchive->ArchListChanged);
    form.PageArchive->CheckListBoxArch->setCurrentRow(0);
    AnswerYes();
    form.PageArchive->pmArchiveDelClick();
    ASSERT_EQ(form.PageArchive->CheckListBoxArch->count(), 0);
    AnswerYes();
    // Once deleted, the folder can be added again, but only once.
    form.PageArchive->AddArchiveFolder(QStringLiteral("/srv/Archive1"));
    EXPECT_EQ(form.PageArchive->CheckListBoxArch->count(), 1);
    AnswerYes();
    form.PageArchive->AddArchiveFolder(QStringLiteral("/srv/Archive1"));
    EXPECT_EQ(form.PageArchive->CheckListBoxArch->count(), 1);
}

TEST_F(SettingsWindow, SkinSwitchesActOnAClickOnly)
{
    TsSkinManager skins;
    TFormSetup form(nullptr, &skins);
    // Building the form does not store AutoScale.
    EXPECT_FALSE(IniFile->ValueExists(SetupSection, QStringLiteral("AutoScale")));   // filling stores nothing
    ASSERT_TRUE(form.PageSkins->CheckBoxScale->isChecked());
    form.PageSkins->CheckBoxScale->click();
    // The click stores "0" and updates the skin manager at once.
    EXPECT_EQ(IniFile->ReadString(SetupSection, QStringLiteral("AutoScale"), {}), QStringLiteral("0"));
    EXPECT_FALSE(skins.AutoScale);
}

}   // namespace
