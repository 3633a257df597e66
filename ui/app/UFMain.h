#pragma once
// The workstation's main window: loader and saver of the program-wide lists, owner of the sensor thread,
// receiver of its calls, and home of the two status bars.

#include "comm/SensorCalls.h"
#include "data/OperatorSession.h"
#include "ui/common/Workstation.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QScrollArea;
class SERIAL_LOG;
class TFrameRef;
class TLED;
class TMainStands;
class TStatusPanels;
class ThreadDorvanD;
class TsSkinManager;
class QTimer;

class TFormTamberolin : public QMainWindow, public TSensorCalls {
    Q_OBJECT
public:
    explicit TFormTamberolin(QWidget *owner = nullptr);
    ~TFormTamberolin() override;

    void StartSensor();
    void StopSensor();
    void ReloadSettings();
    void GetAmbient(double &temperature, double &pressure, double &humidity) const;
    ENVIRONMENT_DATA Ambient() const { return FAmbient; }
    TsSkinManager *GetSkinManager() const { return sSkinManager1; }
    QString OperatorName() const { return Session.Operator; }
    QString HelpFile() const { return FHelpFile; }
    ThreadDorvanD *SensorThread() const { return FSensor.get(); }
    // The poll period the sensor thread is started with; tests shorten it.
    int SensorCycleMs = 1000;
    // How often the sensor thread was started; a settings change restarts it only when its link changed.
    int SensorStarts = 0;

    // Colour updates pushed to the stand frames and the open windows.
    void ApplySettings();
    void CheckAmbientLimits();
    // Every stand frame refills its test-type list.
    void RefreshTestTypes();
    // Ends the program as "Выход" does, without the exit question (a system shutdown's signal): open boxes
    // and menus are dismissed, and the window closes once no handler is under way below the event loop.
    void CloseUnasked();

    // Operators and stands (MainOperator.cpp, MainStandMenu.cpp).
    bool SignIn();          // false when cancelled
    void ApplyOperator();   // rights, skin and name of the current operator
    bool HasRights() const;
    int FirstFreeStandNumber() const;   // 256 when all of 1..255 are taken
    TFrameRef *AddStand(int number);    // asks the link settings; nullptr when none was added
    void DeleteStand(int number);

    // Calls of the sensor thread.
    void ShowSensorStatus(const QString &text) override;
    void ShowSensorMessage(const QString &text) override;
    void SensorData(uint8_t address, const DORVAND_DATA &data, int answersTotal) override;
    void SensorAddressFound(uint8_t address) override;

    TOperatorSession Session;
    std::unique_ptr<TMainStands> Stands;   // the stand frames and their threads' calls

    QScrollArea *ScrollBox1;
    TStatusPanels *StatusBarDorvan;
    TStatusPanels *StatusBar1;
    TLED *LED_T;
    TLED *LED_H;
    TLED *LED_P;
    TsSkinManager *sSkinManager1;

    QMenu *mSettings;   // "&Настройки", enabled by rights

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCreate();
    void FormShow();
    // Tells the operator once after each load of the test types and the stands when some were left unread.
    void ShowUnread();
    bool FormCloseQuery();
    // Closes every other open window; false when one stays open.
    bool CloseOtherWindows();
    void FormClose();
    void CloseUnaskedStep();
    // Takes the reading into today's ambient history and keeps the history's file up to date.
    void KeepAmbientSample();
    void CreateStatusBars();
    void CreateMenus();
    void ApplySkinSettings();
    void sSkinManager1AfterChange();
    void mSkinSelectClick();
    void mSetupProgClick();
    void mAboutClick();
    void mLoginClick();
    void mBarCodeClick();
    void mProfilesClick();
    void mAddStendClick();
    void mDelStendClick();
    void mReorderStendClick();
    void mHelpClick();
    void mLessonsClick();
    void ShowStandCount();
    // The settings menu and every stand's controller menu follow the rights rule.
    void ShowRights();

    ENVIRONMENT_DATA FAmbient;
    std::unique_ptr<ThreadDorvanD> FSensor;
    std::unique_ptr<SERIAL_LOG> FSensorLog;
    QString FHelpFile;
    bool FShown = false;
    QTimer *FEndTimer = nullptr;   // retries CloseUnasked until the window has closed
    bool FAmbientKept = true;      // the last write of the ambient history succeeded
};

extern TFormTamberolin *FormTamberolin;

// Opens the archive window (onTop: above the others, as at start); set by the program before the
// main window is made. "Архив..." stays disabled without it.
extern void (*ArchiveOpener)(QWidget *owner, bool onTop);

// Opens an ambient history window showing the given series; set by the program before the main window
// is made. A click on the ambient status bar does nothing without it.
extern void (*AmbientOpener)(QWidget *owner, TAmbientFlags series);
