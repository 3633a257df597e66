/*
 * Defines the program-wide lists, switches and chart colours, and one workstation object created
 * on first use. It answers rights checks through whichever session the main window registers.
 */
#include "ui/common/Workstation.h"

#include "data/Fastini.h"
#include "data/OperatorSession.h"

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
bool EndingUnasked = false;

void TChartColors::Load(const TFastIniFile &ini)
{
    PP = Settings::ColorPP.Read(ini);
    PLH = Settings::ColorPLH.Read(ini);
    T = Settings::ColorT.Read(ini);
    Tenv = Settings::ColorTenv.Read(ini);
    H = Settings::ColorH.Read(ini);
    Penv = Settings::ColorPenv.Read(ini);
}

// With no session registered, a default-constructed session is asked, so the rights are those of
// nobody signed in.
bool TWorkstation::HasRights() const { return (FSession ? *FSession : TOperatorSession()).HasRights(Users); }

TWorkstation &Workstation()
{
    // Created on the first call, with thread-safe initialisation, and kept until the program
    // exits.
    static TWorkstation instance;
    return instance;
}
