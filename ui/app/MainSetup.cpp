// The settings command: the settings window run over the program's state, and the program's answer to the
// keys its "OK" changed.
#include "ui/app/UFMain.h"

#include "comm/Tcp.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/app/UFMainStands.h"
#include "ui/settings/UFSetup.h"

void TFormTamberolin::mSetupProgClick()
{
    // A backup made in the window holds the state of this moment.
    IniFile->UpdateFile();
    TestProfiles.Save();
    Stands->Save();

    TFormSetup form(this, sSkinManager1);
    if (form.exec() != 1)
        return;
    const TChangedKeys changed = form.Store(*IniFile);
    IniFile->UpdateFile();

    if (changed.Contains(Settings::LocalNetInterface))
        // The polling and sensor threads read the shared address under its lock.
        SetLocalNetInterface(Settings::LocalNetInterface.Read(*IniFile));
    DorvanDebug = Settings::DorvanDebug.Read(*IniFile);   // the sensor takes it from its next start
    if (changed.ContainsAny(Settings::ComPort, Settings::ComDevice, Settings::TcpAdr, Settings::TcpPort,
                            Settings::UseTcp, Settings::DorvanAdr))
        StartSensor();
    ShowSensorStatus(QString());
    ShowSensorMessage(QString());
    if (changed.ContainsAny(Settings::ColorPP, Settings::ColorPLH, Settings::ColorT, Settings::ColorTenv,
                            Settings::ColorH, Settings::ColorPenv)) {
        ChartColors.Load(*IniFile);
        ApplySettings();
    }
    ShowProcent = Settings::ShowProcent.Read(*IniFile);
    if (changed.Contains(Settings::UseTH))
        Stands->List.ApplyUseTH();
}
