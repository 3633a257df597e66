// The settings command: the settings window run over the program's state, and what its "OK" stores.
#include "UFMain.h"

#include "Fastini.h"
#include "Func.h"
#include "Numtext.h"
#include "SettingKeys.h"
#include "Tcp.h"
#include "UFMainStands.h"
#include "UFSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

// Writes the key when the value differs from the stored one; true when it did.
template <class Key, class Value>
bool WriteChanged(const Key &key, const Value &value)
{
    if (key.Read(*IniFile) == value)
        return false;
    key.Write(*IniFile, value);
    return true;
}

} // namespace

void TFormTamberolin::mSetupProgClick()
{
    // A backup made in the window holds the state of this moment.
    IniFile->UpdateFile();
    TestProfiles.Save();
    Stands->Save();

    TFormSetup form(this, sSkinManager1);
    if (form.exec() != 1)
        return;

    const QString iface = form.LocalNetInterfaceCB->currentText().trimmed();
    if (iface != LocalNetInterface()) {
        // The polling and sensor threads read the shared address under its lock.
        SetLocalNetInterface(iface.isEmpty() ? QStringLiteral("0.0.0.0") : iface);
        Settings::LocalNetInterface.Write(*IniFile, LocalNetInterface());
        IniFile->UpdateFile();
    }

    bool linkChanged = WriteChanged(Settings::ComPort, form.SelectedComPort());
    linkChanged |= WriteChanged(Settings::ComDevice, form.SelectedComDevice());
    linkChanged |= WriteChanged(Settings::TcpAdr, form.EditTcpAdr->text());
    linkChanged |= WriteChanged(Settings::TcpPort, StrToIntDef0(form.EditTcpPort->text()));
    linkChanged |= WriteChanged(Settings::UseTcp, form.IsTcpSelected());
    linkChanged |= WriteChanged(Settings::DorvanAdr, form.EditDorvanAdr->value());
    DorvanDebug = form.CheckBoxDorvanDebug->isChecked();
    Settings::DorvanDebug.Write(*IniFile, DorvanDebug);
    if (linkChanged)
        StartSensor();
    ShowSensorStatus(QString());
    ShowSensorMessage(QString());

    ChartColors.PP = form.ColorSelectPP->ColorValue();
    ChartColors.PLH = form.ColorSelectPLowHigh->ColorValue();
    ChartColors.T = form.ColorSelectT->ColorValue();
    ChartColors.Tenv = form.ColorSelectTenv->ColorValue();
    ChartColors.H = form.ColorSelectH->ColorValue();
    ChartColors.Penv = form.ColorSelectPenv->ColorValue();
    Settings::ColorPP.Write(*IniFile, ChartColors.PP);
    Settings::ColorPLH.Write(*IniFile, ChartColors.PLH);
    Settings::ColorT.Write(*IniFile, ChartColors.T);
    Settings::ColorTenv.Write(*IniFile, ChartColors.Tenv);
    Settings::ColorH.Write(*IniFile, ChartColors.H);
    Settings::ColorPenv.Write(*IniFile, ChartColors.Penv);
    IniFile->UpdateFile();
    ApplySettings();

    ShowProcent = qMax(0, form.RadioGroupShowProcent->checkedId());
    Settings::ShowProcent.Write(*IniFile, ShowProcent);
    Settings::ChartQ.Write(*IniFile, qMax(0, form.RadioGroupChartQ->checkedId()));
    Settings::UseTH.Write(*IniFile, form.CheckBoxUseTH->isChecked());
    Stands->List.ApplyUseTH();
    Settings::ShowArchiveOnStart.Write(*IniFile, form.CheckBoxShowArchiveOnStart->isChecked());
    Settings::NoErrorInArchive.Write(*IniFile, form.CheckBoxNoErrorInArchive->isChecked() ? 1 : 0);
    Settings::MinTestLen.Write(*IniFile, StrToIntDef0(form.EditMinTestLen->text()));
    Settings::SelReport.Write(*IniFile, form.CheckBoxSelReport->isChecked());
    Settings::AuthOnStart.Write(*IniFile, form.CheckBoxAuthOnStart->isChecked());
    Settings::CustomOk.Write(*IniFile, form.EditCustomOk->text());
    Settings::CustomError.Write(*IniFile, form.EditCustomError->text());

    if (form.ArchListChanged) {
        IniFile->EraseSection(QLatin1String(Settings::ArchPath.Section));
        for (int i = 0; i < form.CheckListBoxArch->count(); ++i) {
            const QListWidgetItem *item = form.CheckListBoxArch->item(i);
            Settings::ArchPath.WriteAt(*IniFile, i, item->text());
            if (item->checkState() != Qt::Checked)
                Settings::ArchPathUsed.WriteAt(*IniFile, i, false);
        }
    }
}
