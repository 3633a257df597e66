// The label designer opened as the settings window opens it: the label last asked for, else the samples.
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "tests/support/TempDataFolder.h"
#include "ui/common/ReportOpener.h"
#include "ui/common/Workstation.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

// Each call of OpenLabelDesigner here is recorded, and the three results show which source it
// takes the label from at that moment.
TEST(OpenLabelDesigner, TakesTheLastLabelElseTheSamples)
{
    TempDataFolder data;
    // This is a static so that the lambda below can record calls without capturing anything.
    static QStringList opened;
    // This replaces the real opener, and each call is recorded as "serial|type|design" or
    // "serial|type|print".
    LabelOpener = [](QWidget *, const QString &serNum, const QString &type, bool designOnly) {
        opened << serNum + u'|' + type + (designOnly ? QStringLiteral("|design") : QStringLiteral("|print"));
    };
    // The guard puts LabelOpener and TestProfiles back on every way out of the test.
    const auto reset = qScopeGuard([] {
        LabelOpener = nullptr;
        TestProfiles.Clear();
    });
    TestProfiles.Clear();
    // With no profiles and no stored label, the sample serial 123456789 and the type Стандарт are
    // opened.
    OpenLabelDesigner(nullptr);
    TestProfiles.Add()->Name = QStringLiteral("Тип А");
    OpenLabelDesigner(nullptr);
    // The stored type and serial take precedence over the first profile.
    Settings::BarType.Write(*IniFile, QStringLiteral("Тип Б"));
    Settings::BarSerNum.Write(*IniFile, QStringLiteral("S-9"));
    OpenLabelDesigner(nullptr);
    EXPECT_EQ(opened, QStringList({QStringLiteral("123456789|Стандарт|design"),
                                   QStringLiteral("123456789|Тип А|design"), QStringLiteral("S-9|Тип Б|design")}));
}
