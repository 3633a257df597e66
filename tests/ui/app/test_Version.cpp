/*
 * Checks how program versions are read and shown: parsing four-number version strings, the splash
 * caption built from them, reading the version stored in an executable, and what the about and
 * splash forms put on screen. The last test writes contact settings between two builds of the
 * about form, so each form picks up settings when it is built.
 */
#include "ui/app/UFAbout.h"
#include "ui/app/UFSplash.h"
#include "ui/common/FileVersion.h"

#include "data/Func.h"
#include "data/SettingKeys.h"
#include "tests/support/TempDataFolder.h"
#include "tests/ui/support/QtPrint.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

TEST(Version, CaptionsShowThreeOfTheFourNumbers)
{
    TFileVersion v;
    ASSERT_TRUE(ParseFileVersion(QStringLiteral("2.5.13.7"), v));
    EXPECT_EQ(v.Build, 7);
    EXPECT_EQ(SplashCaption(VersionText(v)), QStringLiteral("v2.5.13"));
    EXPECT_EQ(SplashCaption(QString()), QStringLiteral(" ПО   \"Tamberolin\""));
    for (const char *bad : {"", "1.2.3", "1.2.3.4.5", "1.2.x.4", "1.2.3.65536", "1.-2.3.4"})
        EXPECT_FALSE(ParseFileVersion(QLatin1String(bad), v)) << bad;
}

TEST(Version, ProgramVersionComesFromTheProjectVersion)
{
    quint16 a = 0, b = 0, c = 0, d = 0;
    // The test program's own file must carry the build's TAMBEROLIN_VERSION as its four numbers;
    // an empty path or another program fails.
    ASSERT_TRUE(GetFileVersion(QCoreApplication::applicationFilePath(), a, b, c, d));
    EXPECT_EQ(QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d), QStringLiteral(TAMBEROLIN_VERSION));
    EXPECT_FALSE(GetFileVersion(QString(), a, b, c, d));
    EXPECT_FALSE(GetFileVersion(QStringLiteral("/bin/sh"), a, b, c, d));

    // Constructing the about form makes it the global FormAbout; its version label and the splash
    // title both use ProgramVersionText.
    TFormAbout about(nullptr);
    EXPECT_EQ(FormAbout, &about);
    EXPECT_EQ(about.LabelVer->text(), QStringLiteral("Версия ПО: ") + ProgramVersionText());
    TFormSplash splash;
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("v") + ProgramVersionText());
    EXPECT_EQ(splash.size(), QSize(628, 446));
}

TEST(Version, AboutBoxShowsOnlyTheContactsThatAreSet)
{
    TempDataFolder data;
    // Each call builds a new form and joins the text of all its labels, so the second call sees
    // the contacts written after the first.
    auto texts = [] {
        TFormAbout about(nullptr);
        QStringList all;
        for (const QLabel *label : about.findChildren<QLabel *>())
            all << label->text();
        return all.join(QLatin1Char('\n'));
    };
    // With neither contact set there is no phone or support line; each written value then gets its
    // own labelled line.
    const QString none = texts();
    EXPECT_FALSE(none.contains(QStringLiteral("Телефон"))) << none.toStdString();
    EXPECT_FALSE(none.contains(QStringLiteral("Поддержка"))) << none.toStdString();

    Settings::MakerPhone.Write(*IniFile, QStringLiteral("+7 812 555-01-02"));
    Settings::MakerMail.Write(*IniFile, QStringLiteral("help@stand.example"));
    const QString both = texts();
    EXPECT_TRUE(both.contains(QStringLiteral("Телефон: +7 812 555-01-02"))) << both.toStdString();
    EXPECT_TRUE(both.contains(QStringLiteral("Поддержка: help@stand.example"))) << both.toStdString();
}
