/*
 * Runs the workstation's main window. The constructor builds the scroll box of stand frames, the
 * ambient and general status bars and the skin manager, and registers with the Workstation.
 * FormCreate then opens the global settings file, loads profiles, users and stands, and starts the
 * ambient sensor thread. The first show restores placement and signs the operator in. The sensor
 * thread's calls fill the ambient bar, the limit LEDs and the on-disk history. A close asks the
 * exit question, closes the other windows, and then saves every file while the settings file is
 * still open, reporting each file that could not be written.
 */
#include "ui/app/UFMain.h"

#include "comm/DorvanDThd.h"
#include "comm/Serlog.h"
#include "comm/Tcp.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/BoxesOnTop.h"
#include "ui/common/FuncUi.h"
#include "ui/common/LED.h"
#include "ui/common/Placement.h"
#include "ui/common/StatusPanels.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/operators/UFEnter.h"
#include "ui/profiles/UFProfilesForm.h"
#include "ui/skins/SkinManager.h"
#include "ui/skins/UFSkinSel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

void (*AmbientOpener)(QWidget *owner, TAmbientFlags series) = nullptr;

// Set by the constructor; the destructor clears it and detaches the Workstation only while it
// still points at this window.
TFormTamberolin *FormTamberolin = nullptr;

TFormTamberolin::TFormTamberolin(QWidget *owner) : QMainWindow(owner)
{
    FormTamberolin = this;
    setObjectName(QStringLiteral("FormTamberolin"));
    setWindowTitle(QStringLiteral("Проверка герметичности"));
    resize(900, 514);
    KeepBoxesAboveTopWindows(this);

    Session.Operator.clear();
    DataFolder = GetDataFolder(QStringLiteral("Tamberolin"));

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    // Each arrow or wheel step scrolls 52 pixels.
    ScrollBox1->verticalScrollBar()->setSingleStep(52);
    auto *stands = new QWidget;
    stands->setObjectName(QStringLiteral("StandBox"));
    new QVBoxLayout(stands);
    ScrollBox1->setWidget(stands);
    Stands = std::make_unique<TMainStands>(*this, stands);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ScrollBox1, 1);
    CreateStatusBars();
    layout->addWidget(StatusBarDorvan);
    layout->addWidget(StatusBar1);
    setCentralWidget(central);

    sSkinManager1 = new TsSkinManager(this);
    sSkinManager1->SetSkinDirectory(DataFolder + QStringLiteral("Skins"));
    connect(sSkinManager1, &TsSkinManager::AfterChange, this, &TFormTamberolin::sSkinManager1AfterChange);

    TWorkstation &station = Workstation();
    station.SetSession(&Session);
    // Gives an empty list once Stands has been reset in FormClose, so the Workstation can still
    // ask while the window shuts down.
    station.SetTestingStands([this] { return Stands ? Stands->List.TestingStands() : QStringList(); });
    connect(&station, &TWorkstation::ChartGradientChanged, this, [this] {
        if (Stands)
            Stands->List.LoadGradient();
    });
    connect(&station, &TWorkstation::SettingsReplaced, this, &TFormTamberolin::ReloadSettings);

    CreateMenus();
    // FormCreate comes last because it writes to StatusBar1 and configures sSkinManager1, which
    // must already exist.
    FormCreate();
}

TFormTamberolin::~TFormTamberolin()
{
    CloseSync();
    // Does nothing when FormClose has already stopped the sensor, since FSensor is then empty.
    StopSensor();
    if (FormTamberolin == this) {
        FormTamberolin = nullptr;
        Workstation().SetSession(nullptr);
        Workstation().SetTestingStands({});
    }
}

void TFormTamberolin::CreateStatusBars()
{
    // Six panels: 0 is the caption, 1 to 3 are temperature, humidity and pressure, 4 is the sensor
    // status and 5 the sensor message.
    StatusBarDorvan = new TStatusPanels({220, 150, 150, 160, 200, 50}, this);
    StatusBarDorvan->setObjectName(QStringLiteral("StatusBarDorvan"));
    // A lit LED beside a value marks it out of its limits.
    auto makeLed = [this](const char *name, int panel) {
        auto *led = new TLED(StatusBarDorvan);
        led->setObjectName(QLatin1String(name));
        led->resize(10, 10);
        led->SetOffColor(Qt::red);
        // Hidden until CheckAmbientLimits finds its value out of range; the state shows by
        // visibility, not by colour.
        led->hide();
        StatusBarDorvan->SetIndicator(panel, led);
        return led;
    };
    LED_T = makeLed("LED_T", 1);
    LED_H = makeLed("LED_H", 2);
    LED_P = makeLed("LED_P", 3);
    connect(StatusBarDorvan, &TStatusPanels::MouseDown, this, [this](int x) {
        // The click's x position is turned into the series to show by AmbientSeriesAt.
        if (AmbientOpener)
            AmbientOpener(this, AmbientSeriesAt(x));
    });

    StatusBar1 = new TStatusPanels({220, 150}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
}

void TFormTamberolin::FormCreate()
{
    // Stays true through loading and until FormShow ends, so frames asking LayoutLoading() during
    // loading can tell.
    LayoutLoading = true;
    // Opened first, because every later step reads IniFile.
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
    ApplySkinSettings();
    ChartColors.Load(*IniFile);
    AmbientRanges.Load(*IniFile);
    ShowProcent = Settings::ShowProcent.Read(*IniFile);
    SetLocalNetInterface(Settings::LocalNetInterface.Read(*IniFile));
    TestProfiles.Load();
    // A missing or empty profile file still leaves one default type for the stands to choose.
    if (TestProfiles.Count() == 0)
        TestProfiles.AddDefault();
    // ReadOr keeps the current value when the key is absent; StartSensor reads the key again.
    DorvanDebug = Settings::DorvanDebug.ReadOr(*IniFile, DorvanDebug);
    EnvPoints.LoadFromFile();
    StartSensor();
    Users.Load(*IniFile);
    Stands->Load();
    StatusBar1->SetPanelText(0, QStringLiteral("Стендов: ") + QString::number(Stands->List.Count()));
    ApplySettings();

    const QString localHelp = QStringLiteral("Tamberolin.chm");
    // The help file in the current directory wins; otherwise it is looked for beside the
    // executable.
    FHelpFile = QFileInfo::exists(localHelp) ? localHelp
                                             : QCoreApplication::applicationDirPath() + QLatin1Char('/') + localHelp;
}

void TFormTamberolin::ApplySkinSettings()
{
    TsSkinManager *m = sSkinManager1;
    m->SetActive(Settings::SkinsActive.Read(*IniFile));
    m->AeroBluring = Settings::AeroBluring.Read(*IniFile);
    m->AllowAnimation = Settings::AllowAnimation.Read(*IniFile);
    m->AllowGlowing = Settings::AllowGlowing.Read(*IniFile);
    m->AllowOuterEffects = Settings::AllowOuterEffects.Read(*IniFile);
    m->AutoScale = Settings::AutoScale.Read(*IniFile);
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Skins");
    // A Skins folder beside the program wins over the stored directory; when that key is also
    // absent, the DataFolder path set in the constructor stays.
    m->SetSkinDirectory(QDir(besideProgram).exists() ? besideProgram
                                                     : Settings::SkinDir.ReadOr(*IniFile, m->SkinDirectory()));
    m->SetSkinName(Settings::SkinName.ReadOr(*IniFile, m->SkinName()));
}

void TFormTamberolin::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Only the first show runs FormShow; later shows, such as after a hide, do not.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TFormTamberolin::FormShow()
{
    RestoreFormPlacement(this);
    KeepFrameOnScreen(this);   // stored on a larger screen
    Stands->LayOut();
    // Once the window is on screen, so that the box has it behind it.
    QMetaObject::invokeMethod(this, &TFormTamberolin::ShowUnread, Qt::QueuedConnection);
    Session.Operator = Settings::Operator.Read(*IniFile);
    StatusBar1->SetPanelText(1, QStringLiteral("Оператор: ") + Session.Operator);
    // Sign-in is asked only when AuthOnStart is set and at least one user exists.
    if (Settings::AuthOnStart.Read(*IniFile) && Users.Count() > 0 && !SignIn()) {
        // Declining the exit question keeps the program running, without rights until someone signs in.
        Session.WithholdRights();
        ShowRights();
        LayoutLoading = false;
        // Queued, so the close, with its exit question, runs after showEvent has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    ApplyOperator();
    LayoutLoading = false;
    // With no ArchiveOpener set, no archive opens at start whatever the setting says.
    if (ArchiveOpener && Settings::ShowArchiveOnStart.Read(*IniFile))
        ArchiveOpener(this, true);
}

void TFormTamberolin::closeEvent(QCloseEvent *e)
{
    // FormClose sets ProgramClosing, so a later close request skips the question and does not save
    // twice.
    if (ProgramClosing) {   // a second close request while shutting down
        e->accept();
        return;
    }
    // The question comes before the other windows close; if either step refuses, nothing has been
    // saved yet.
    if (!FormCloseQuery() || !CloseOtherWindows()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

bool TFormTamberolin::CloseOtherWindows()
{
    // They store their settings on close, so they close while the settings file is still open.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->close())
            return false;
    return true;
}

bool TFormTamberolin::FormCloseQuery()
{
    return UpdateStarted || EndingUnasked ||
           AskYesNo(this, QStringLiteral("Действительно завершить программу ?"), QStringLiteral("Внимание"));
}

void TFormTamberolin::CloseUnasked()
{
    EndingUnasked = true;
    // The timer is made once; a repeated CloseUnasked only runs a step. Once FormClose has set
    // ProgramClosing, each 50 ms tick returns at once.
    if (!FEndTimer) {
        FEndTimer = new QTimer(this);
        connect(FEndTimer, &QTimer::timeout, this, &TFormTamberolin::CloseUnaskedStep);
        FEndTimer->start(50);
    }
    // The first step runs at once rather than after 50 ms.
    CloseUnaskedStep();
}

void TFormTamberolin::CloseUnaskedStep()
{
    // A box dismissed returns to the handler that opened it; the close waits until that handler is done.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        // One box per tick, so each box's handler can finish before the next step.
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // A nested loop, or a long work that serves events on its way (it shows the wait cursor), lies below.
    if (ProgramClosing || QThread::currentThread()->loopLevel() > 1 || QApplication::overrideCursor())
        return;
    close();
}

void TFormTamberolin::FormClose()
{
    // The override cursor also makes any CloseUnaskedStep that runs during the save return without
    // closing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgramClosing = true;
    StopSensor();
    const bool standsSaved = Stands->Save();   // while the polling threads still run
    // The threads are stopped before Stands is destroyed.
    Stands->StopThreads();
    SaveFormPlacement(this);
    Settings::SkinName.Write(*IniFile, sSkinManager1->SkinName());
    Settings::SkinDir.Write(*IniFile, sSkinManager1->SkinDirectory());
    Users.Save(*IniFile);
    Settings::Operator.Write(*IniFile, Session.Operator);
    // Collects the files that failed: if the profiles and the settings file fail, the box reads
    // "Не удалось сохранить: Profiles.ini, Tamberolin.ini".
    QStringList unsaved;
    if (!TestProfiles.Save())
        unsaved << QStringLiteral("Profiles.ini");
    if (!standsSaved)
        unsaved << QStringLiteral("Stends.ini");
    // The stand list goes before the settings file closes; after this, the lambdas and slots that
    // test Stands skip their work.
    Stands.reset();
    if (!EnvPoints.SaveToFile())
        unsaved << QStringLiteral("EnvData.ini");
    if (!IniFile->UpdateFile())
        unsaved << QStringLiteral("Tamberolin.ini");
    CloseGlobalIni();
    QApplication::restoreOverrideCursor();
    if (!unsaved.isEmpty())
        ShowMessageError(nullptr, QStringLiteral("Не удалось сохранить: ") + unsaved.join(QStringLiteral(", ")),
                         QStringLiteral("Ошибка"));
}

void TFormTamberolin::StartSensor()
{
    // Stopping first means a restart from ReloadSettings never leaves two threads or two logs.
    StopSensor();
    if (DorvanDebug)
        FSensorLog = std::make_unique<SERIAL_LOG>(DataFolder + QStringLiteral("Dorvan.log"));
    const int comPort = Settings::ComPort.Read(*IniFile);
    const QString tcpAdr = Settings::TcpAdr.Read(*IniFile);
    const int tcpPort = Settings::TcpPort.Read(*IniFile);
    const bool useTcp = Settings::UseTcp.Read(*IniFile);
    DorvanDebug = Settings::DorvanDebug.Read(*IniFile);
    // The stored address is narrowed to one byte.
    const auto address = uint8_t(Settings::DorvanAdr.Read(*IniFile));
    const QString comDevice = Settings::ComDevice.Read(*IniFile);
    // TCP is used only when UseTcp is on, the address is not blank and the port is not 0.
    // Otherwise the thread gets port 0 and an empty address alongside the COM settings.
    const bool tcp = useTcp && !tcpAdr.isEmpty() && tcpPort != 0;
    FSensor = std::make_unique<ThreadDorvanD>(this, tcp ? uint16_t(tcpPort) : 0, tcp ? tcpAdr : QString(), 1000,
                                              address, comPort, comDevice);
    if (FSensorLog) {
        FSensor->SetLog(FSensorLog.get());
        FSensorLog->SetActive(true);
    }
    FSensor->SetDebug(DorvanDebug);
    FSensor->SetCyclePeriod(SensorCycleMs);
    FSensor->SetTries(3);
    FSensor->Resume();
    // Counts every start, including each restart from ReloadSettings.
    ++SensorStarts;
}

void TFormTamberolin::StopSensor()
{
    if (FSensor) {
        FSensor->Stop();   // serves the thread's pending calls while it waits
        FSensor.reset();
    }
    // The log goes after the thread that writes to it.
    FSensorLog.reset();
}

void TFormTamberolin::ReloadSettings()
{
    // Runs after the settings files have been replaced; each part is loaded again from the new
    // files.
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
    SetLocalNetInterface(Settings::LocalNetInterface.Read(*IniFile));
    TestProfiles.Load();
    if (FormProfiles)
        FormProfiles->TypesReloaded();
    StartSensor();
    Users.Load(*IniFile);
    // Whatever the program keeps in memory and writes back at exit or on "OK" of the settings window is
    // taken from the restored files too, so that nothing restored is overwritten by the state before.
    ApplySkinSettings();
    ChartColors.Load(*IniFile);
    AmbientRanges.Load(*IniFile);
    ShowProcent = Settings::ShowProcent.Read(*IniFile);
    LayoutLoading = true;
    Stands->List.Clear();   // stops each stand's thread before its frame goes
    Stands->Load();
    // LayoutLoading covers only the stand load; LayOut then runs as on first show.
    LayoutLoading = false;
    Stands->LayOut();
    ShowStandCount();
    ApplySettings();
    // Called directly here, while at start it is queued until the window is shown.
    ShowUnread();
}

void TFormTamberolin::ShowUnread()
{
    if (const QString notice = TestProfiles.UnreadNotice(); !notice.isEmpty())
        ShowMessageError(this, notice, QStringLiteral("Типы испытаний"));
    if (const QString notice = Stands->List.UnreadNotice(); !notice.isEmpty())
        ShowMessageError(this, notice, QStringLiteral("Стенды"));
}

void TFormTamberolin::GetAmbient(double &temperature, double &pressure, double &humidity) const
{
    // Values from the last SensorData call, or FAmbient's initial state before any reading.
    temperature = FAmbient.T;
    pressure = FAmbient.P;
    humidity = FAmbient.H;
}

void TFormTamberolin::ShowSensorStatus(const QString &text) { StatusBarDorvan->SetPanelText(4, text); }

void TFormTamberolin::ShowSensorMessage(const QString &text) { StatusBarDorvan->SetPanelText(5, text); }

void TFormTamberolin::SensorData(uint8_t address, const DORVAND_DATA &data, int answersTotal)
{
    StatusBarDorvan->SetPanelText(0, QStringLiteral("Параметры окружающей среды"));
    if (DorvanDebug)
        StatusBarDorvan->SetPanelText(5, QStringLiteral("Датчик A=%1 Опрос: %2").arg(address).arg(answersTotal));
    const TAmbientReading reading = DecodeAmbientReading(data);
    StatusBarDorvan->SetPanelText(1, reading.Temperature);
    StatusBarDorvan->SetPanelText(2, reading.Humidity);
    StatusBarDorvan->SetPanelText(3, reading.Pressure);
    // Stored first, because KeepAmbientSample and CheckAmbientLimits both read FAmbient.
    FAmbient = reading.Values;
    KeepAmbientSample();
    CheckAmbientLimits();
}

void TFormTamberolin::KeepAmbientSample()
{
    const double last = EnvPoints.LastSampleTime();
    bool kept = EnvPoints.AddSample(FAmbient);
    // An AddSample that returns true without moving LastSampleTime is treated as no new sample, so
    // no write is done.
    if (kept && EnvPoints.LastSampleTime() == last)
        return;   // within the minute of the last sample: nothing new to keep
    // Each new sample goes to disk at once, so a crash or a power cut loses none of the day's history.
    if (kept)
        kept = EnvPoints.SaveToFile();
    if (!kept && FAmbientKept) {   // told once, not at every reading, until a write succeeds again
        const QString text =
            QStringLiteral("Не удалось сохранить историю параметров окружающей среды в папке данных:\n") +
            QDir::toNativeSeparators(DataFolder);
        // The sensor thread waits for this call: the box shows once the call has returned.
        QMetaObject::invokeMethod(
            this, [this, text] { ShowMessageError(this, text, QStringLiteral("Ошибка")); }, Qt::QueuedConnection);
    }
    // A success sets this back to true, so a failure, failure, success, failure sequence shows two
    // boxes.
    FAmbientKept = kept;
}

// The address the thread found is written to the settings, so the next StartSensor uses it.
void TFormTamberolin::SensorAddressFound(uint8_t address) { Settings::DorvanAdr.Write(*IniFile, address); }

void TFormTamberolin::CheckAmbientLimits()
{
    const TAmbientFlags out = AmbientOutOfRange(FAmbient, AmbientRanges);
    // Each LED follows its own flag, so any mix of the three can show.
    LED_T->setVisible(out.T);
    LED_H->setVisible(out.H);
    LED_P->setVisible(out.P);
}

void TFormTamberolin::ApplySettings()
{
    Stands->List.ApplyColors();
    // Open windows listening to the Workstation repaint with the new colours.
    emit Workstation().ChartColorsChanged();
    // Every open ambient window takes the series colours here once it exists.
}

void TFormTamberolin::sSkinManager1AfterChange()
{
    // Stands is tested because it is empty after FormClose.
    if (Stands)
        Stands->List.ApplyGradientColor();
    if (FormProfiles)
        FormProfiles->ApplySkinColors();
    if (FormSkinSelect)
        FormSkinSelect->SkinApplied();
    emit Workstation().SkinChanged();
}
