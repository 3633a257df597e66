#pragma once
// Program-wide state: the lists and settings that live from the start to the end of the program, and the
// notices that windows follow without knowing the main window.

#include "data/Envdata.h"
#include "data/SettingKeys.h"
#include "data/Testprofile.h"
#include "data/Users.h"
#include "ui/common/AmbientStatus.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TFastIniFile;
class TOperatorSession;

// Colours of the chart series.
struct TChartColors {
    int PP = Settings::ColorPP.Default, PLH = Settings::ColorPLH.Default, T = Settings::ColorT.Default;
    int Tenv = Settings::ColorTenv.Default, H = Settings::ColorH.Default, Penv = Settings::ColorPenv.Default;
    void Load(const TFastIniFile &ini);
};

extern TTestProfile_LIST TestProfiles;      // "Profiles.ini"
extern ENVIRONMENT_POINTS_LIST EnvPoints;   // today's ambient history, "EnvData.ini"
extern USER_LIST Users;                     // the operators, section "UserList"
extern TChartColors ChartColors;
extern TAmbientRanges AmbientRanges;
extern int ShowProcent;
extern bool DorvanDebug;      // the sensor trace switch
extern bool ProgramClosing;   // shutdown has begun; never cleared
extern bool LayoutLoading;    // stands are being created or added
extern bool UpdateStarted;    // an installer runs: close without asking
extern bool EndingUnasked;    // the system ends the program: windows close without a question or refusal

class TWorkstation : public QObject {
    Q_OBJECT
public:
    // Rights of the operator signed in at the main window; without it, those of nobody signed in
    // (all rights only while no operator is defined).
    bool HasRights() const;
    // The main window's session is the one asked while the main window lives.
    void SetSession(const TOperatorSession *session) { FSession = session; }
    // The stands that run a test, hold a record not archived yet or a finished test not acknowledged with
    // "OK", as "number (serial)"; asked of the main window while it lives.
    QStringList TestingStands() const { return FTestingStands ? FTestingStands() : QStringList(); }
    void SetTestingStands(std::function<QStringList()> query) { FTestingStands = std::move(query); }

signals:
    // The chart colours changed: open charts recolour their series.
    void ChartColorsChanged();
    // The chart fill switch changed in one window: every chart reloads it.
    void ChartGradientChanged();
    // The skin changed: windows that paint with its colours repaint.
    void SkinChanged();
    // The settings file was replaced (a backup restored): the main window rereads it.
    void SettingsReplaced();

private:
    const TOperatorSession *FSession = nullptr;
    std::function<QStringList()> FTestingStands;
};

TWorkstation &Workstation();
