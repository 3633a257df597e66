/*
 * Defines the two window hooks, both null until the program assigns them, and opens the label
 * designer through the label hook with a serial number and type name read from the settings file.
 */
#include "ui/common/ReportOpener.h"

#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/common/Workstation.h"

void (*ReportOpener)(QWidget* owner, REF_TEST* test) = nullptr;
void (*LabelOpener)(QWidget* owner, const QString& serNum, const QString& typeName, bool designOnly) = nullptr;

void OpenLabelDesigner(QWidget* owner)
{
    if (!LabelOpener)
        return;
    const TTestProfile* first = TestProfiles.Get(0);
    const QString firstType = first ? first->GetName() : DefaultProfileName, sample = QStringLiteral("123456789");
    // Without a settings file, or with the key unset, the type falls back to the first profile's
    // name, else DefaultProfileName when no profile exists.
    const QString type = IniFile ? Settings::BarType.ReadOr(*IniFile, firstType) : firstType;
    const QString serNum = IniFile ? Settings::BarSerNum.ReadOr(*IniFile, sample) : sample;
    LabelOpener(owner, serNum, type, true);
}
