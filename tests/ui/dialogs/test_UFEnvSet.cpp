/*
 * Tests the ambient-range dialog that edits temperature, humidity and pressure limits into the
 * global AmbientRanges and the ini SETUP section. The fixture resets AmbientRanges on both
 * construction and destruction so no test sees another's values. Key reads a SETUP value with -999
 * standing for a key never written.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/app/UFMain.h"
#include "ui/common/AmbientStatus.h"
#include "ui/dialogs/UFEnvSet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct EnvSetup : ::testing::Test {
    TempDataFolder folder;
    EnvSetup() { AmbientRanges = TAmbientRanges{}; }
    ~EnvSetup() override { AmbientRanges = TAmbientRanges{}; }

    double Key(const char *key) const { return IniFile->ReadFloat(QStringLiteral("SETUP"), QLatin1String(key), -999); }
};

}   // namespace

TEST_F(EnvSetup, StandardThenOkStoresTheStandardLimitsWhateverTheDecimalSeparator)
{
    AmbientRanges = {1, 2, 3, 4, 5, 6};
    OnNextModal([](QWidget *) {
        // Separators are stripped so "20,0" and "20.0" both match, whatever the locale.
        EXPECT_EQ(FormEnvSetup->EditTMax->text().remove(u',').remove(u'.'), QStringLiteral("20"));
        FormEnvSetup->SpeedButtonDef->click();
        QTest::keyClick(FormEnvSetup, Qt::Key_Return);
    });
    ASSERT_TRUE(EditAmbientRanges(nullptr));
    EXPECT_EQ(FormEnvSetup, nullptr);
    const TAmbientRanges r = AmbientRanges;
    // The standard button fills in 15–25, 0–60 and 630–800; OK stores them in memory and in the
    // ini file.
    EXPECT_EQ((std::array{r.TenvMin, r.TenvMax, r.HMin, r.HMax, r.PMin, r.PMax}),
              (std::array<double, 6>{15, 25, 0, 60, 630, 800}));
    EXPECT_EQ(Key("TenvMin"), 15);
    EXPECT_EQ(Key("PMax"), 800);
}

TEST_F(EnvSetup, TypedTextsAreStoredUncheckedAndEscChangesNothing)
{
    IniFile->WriteFloat(QStringLiteral("SETUP"), QStringLiteral("HMax"), 55);
    OnNextModal([](QWidget *) { QTest::keyClick(FormEnvSetup, Qt::Key_Escape); });
    // Esc answers false and writes nothing: HMax keeps 55 and TenvMin stays unwritten.
    EXPECT_FALSE(EditAmbientRanges(nullptr));
    EXPECT_EQ(Key("HMax"), 55);
    EXPECT_EQ(Key("TenvMin"), -999);

    OnNextModal([](QWidget *) {
        FormEnvSetup->EditTMin->setText(QStringLiteral("30,5"));   // above its maximum: kept as typed
        FormEnvSetup->EditHMax->setText(QStringLiteral("abc"));
        FormEnvSetup->ButtonOK->click();
    });
    ASSERT_TRUE(EditAmbientRanges(nullptr));
    // "30,5" is read with a comma as 30.5 and unparsable "abc" becomes 0, with no range check
    // against the maximum.
    EXPECT_EQ(AmbientRanges.TenvMin, 30.5);
    EXPECT_EQ(AmbientRanges.HMax, 0);
    EXPECT_EQ(Key("TenvMin"), 30.5);
    EXPECT_EQ(Key("HMax"), 0);
}
