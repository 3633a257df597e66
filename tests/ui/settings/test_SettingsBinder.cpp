#include "data/Fastini.h"
#include "ui/settings/SettingsBinder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr TBoolSetting Flag{"SETUP", "Flag", false};
constexpr TIntSetting Number{"SETUP", "Number", 30};
constexpr TTextSetting Text{"SETUP", "Text", "x"};

// What one "OK" stores and reports for a key of each write rule, with the control untouched or edited.
TEST(SettingsBinder, StoresAndReportsByTheWriteRule)
{
    const struct {
        const char *what;
        TSettingsBinder::TWrite write;
        bool edit;
        const char *stored;   // the key in the file after "OK"; nullptr: absent
        bool changed;
    } rows[] = {
        {"always, untouched: the default is written", TSettingsBinder::Always, false, "30", false},
        {"always, edited", TSettingsBinder::Always, true, "45", true},
        {"when changed, untouched: stays absent", TSettingsBinder::WhenChanged, false, nullptr, false},
        {"when changed, edited", TSettingsBinder::WhenChanged, true, "45", true},
        {"show only, edited: never stored", TSettingsBinder::ShowOnly, true, nullptr, false},
    };
    QTemporaryDir dir;
    for (const auto &r : rows) {
        TFastIniFile ini(dir.filePath(QStringLiteral("a.ini")), true);
        QLineEdit edit;
        TSettingsBinder binder;
        binder.Bind(&edit, Number, r.write);
        binder.Fill(ini);
        EXPECT_EQ(edit.text(), QStringLiteral("30")) << r.what;
        if (r.edit)
            edit.setText(QStringLiteral("45"));
        TChangedKeys changed;
        binder.Store(ini, changed);
        EXPECT_EQ(ini.ValueExists(QStringLiteral("SETUP"), QStringLiteral("Number")), r.stored != nullptr) << r.what;
        if (r.stored) {
            EXPECT_EQ(ini.ReadString(QStringLiteral("SETUP"), QStringLiteral("Number"), {}), QLatin1String(r.stored))
                << r.what;
        }
        EXPECT_EQ(changed.Contains(Number), r.changed) << r.what;
        EXPECT_EQ(changed.IsEmpty(), !r.changed) << r.what;
    }
}

// A change is measured against what the control showed: a refill (after a restore) moves that mark, and a
// control that shows the value in force reports a change only when the operator made one.
TEST(SettingsBinder, ChangeIsMeasuredAgainstWhatWasShown)
{
    QTemporaryDir dir;
    TFastIniFile ini(dir.filePath(QStringLiteral("a.ini")), true);
    QCheckBox box;
    QLineEdit edit;
    QString inForce = QStringLiteral("in use");
    TSettingsBinder binder;
    binder.Bind(&box, Flag);
    binder.Bind<const char *>(
        Text, [&](const QString &text) { edit.setText(text); }, [&] { return edit.text(); },
        TSettingsBinder::WhenChanged, [&] { return inForce; });
    binder.Fill(ini);
    EXPECT_EQ(edit.text(), inForce);
    box.setChecked(true);
    ini.WriteBool(QStringLiteral("SETUP"), QStringLiteral("Flag"), true);   // a restore brings the same value
    binder.Fill(ini);
    TChangedKeys changed;
    binder.Store(ini, changed);
    EXPECT_FALSE(changed.ContainsAny(Flag, Text));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("SETUP"), QStringLiteral("Text")));

    edit.setText(QStringLiteral("x"));   // the file's default, but not what was shown
    binder.Store(ini, changed);
    EXPECT_TRUE(changed.Contains(Text));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SETUP"), QStringLiteral("Text"), {}), QStringLiteral("x"));
}

}   // namespace
