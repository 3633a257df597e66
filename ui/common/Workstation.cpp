#include "Workstation.h"

#include "Fastini.h"
#include "Signin.h"

TTestProfile_LIST TestProfiles;
ENVIRONMENT_POINTS_LIST EnvPoints;
USER_LIST Users;
TChartColors ChartColors;
TAmbientRanges AmbientRanges;
int ShowProcent = 1;
bool DorvanDebug = false;
bool ProgramClosing = false;
bool LayoutLoading = false;
bool UpdateStarted = false;

void TChartColors::Load(const TFastIniFile &ini)
{
    const QString s = QStringLiteral("COLOR");
    PP = ini.ReadInteger(s, QStringLiteral("PP"), 0);
    PLH = ini.ReadInteger(s, QStringLiteral("PLH"), 6076672);
    T = ini.ReadInteger(s, QStringLiteral("T"), 255);
    Tenv = ini.ReadInteger(s, QStringLiteral("Tenv"), 5878528);
    H = ini.ReadInteger(s, QStringLiteral("H"), 16711680);
    Penv = ini.ReadInteger(s, QStringLiteral("Penv"), 16711935);
}

bool TWorkstation::HasRights() const { return (FSession ? *FSession : TOperatorSession()).HasRights(Users); }

TWorkstation &Workstation()
{
    static TWorkstation instance;
    return instance;
}
