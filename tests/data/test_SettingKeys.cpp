/*
 * Checks the Settings key table against an INI file. A key that is in the file reads the file's
 * value, and a key that is missing reads its own default. With no file open (nullptr), every key
 * reads its default. Numbered keys such as the archive paths end at the first missing index.
 * Written keys keep their values after the file is saved and reopened.
 */
#include "data/Fastini.h"
#include "data/SettingKeys.h"
#include "tests/data/support/DataFolderScope.h"
#include "tests/data/support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

// A settings file as the program has always written it: the table must find these sections and keys.
TEST(SettingKeys, ReadTheKeysOfAnExistingFileAndTheirDefaultsWhenMissing)
{
    DataFolderScope folder;
    const QString file = folder.Path("Tamberolin.ini");
    // The file has CRLF line ends and four sections. ARCH_PATH holds Path0, Use0 and Path1, but no
    // Use1 and no Path2, so both the end of the numbered list and a missing flag can be tested.
    WriteBytes(file, "[SETUP]\r\nusetcp=1\r\nTcpPort=5020\r\nPMax=812.5\r\nTcpAdr=10.0.0.7\r\n"
                     "[COLOR]\r\nPP=123\r\n[CHART]\r\nGradient=0\r\n"
                     "[ARCH_PATH]\r\nPath0=/mnt/a\r\nUse0=0\r\nPath1=/mnt/b\r\n");
    // The file is opened only for reading here. Every key below is looked up through the table,
    // not by a section and key name written in the test.
    const TFastIniFile ini(file);
    EXPECT_TRUE(Settings::UseTcp.Read(ini));
    EXPECT_EQ(Settings::TcpPort.Read(ini), 5020);
    EXPECT_DOUBLE_EQ(Settings::PMax.Read(ini), 812.5);
    EXPECT_EQ(Settings::TcpAdr.Read(ini), "10.0.0.7");
    EXPECT_EQ(Settings::ColorPP.Read(ini), 123);
    EXPECT_FALSE(Settings::Gradient.Read(ini));

    // None of these keys is in the file, so each gives the default built into its table entry,
    // e.g. ComPort gives 1 and PMin gives 630.
    EXPECT_EQ(Settings::ComPort.Read(ini), 1);
    EXPECT_DOUBLE_EQ(Settings::PMin.Read(ini), 630);
    EXPECT_EQ(Settings::LocalNetInterface.Read(ini), "0.0.0.0");
    EXPECT_EQ(Settings::ColorPLH.Read(ini), 6076672);
    // The value passed to ReadOr replaces the key's default only when the key is missing. PanelSN
    // is absent and gives 77, while TcpPort on the next line keeps the file's 5020.
    EXPECT_EQ(Settings::PanelSN.ReadOr(ini, 77), 77);   // a default given by the reader
    EXPECT_EQ(Settings::TcpPort.ReadOr(ini, 77), 5020);

    // no settings file open: every reader gets the key's default
    EXPECT_TRUE(Settings::Gradient.Read(nullptr));
    EXPECT_EQ(Settings::TcpAdr.Read(nullptr), "192.168.1.200");

    // a numbered list ends at the first missing number
    EXPECT_TRUE(Settings::ArchPath.ExistsAt(ini, 1));
    // Path2 is absent, so index 2 ends the list even if higher numbers follow in the file.
    EXPECT_FALSE(Settings::ArchPath.ExistsAt(ini, 2));
    EXPECT_EQ(Settings::ArchPath.ReadAt(ini, 1), "/mnt/b");
    EXPECT_FALSE(Settings::ArchPathUsed.ReadAt(ini, 0));
    // Use1 is not in the file, so index 1 falls back to the key's default, which is true.
    EXPECT_TRUE(Settings::ArchPathUsed.ReadAt(ini, 1));
}

TEST(SettingKeys, WrittenValuesReadBackAfterTheFileIsReopened)
{
    DataFolderScope folder;
    const QString file = folder.Path("Tamberolin.ini");
    {
        TFastIniFile ini(file);
        Settings::UseTH.Write(ini, true);
        Settings::DorvanAdr.Write(ini, 247);
        Settings::HMax.Write(ini, 71.25);
        Settings::Operator.Write(ini, QStringLiteral("Иванов"));
        // UpdateFile puts the changes on disk. The inner block then ends, so the second
        // TFastIniFile reads only what the file holds.
        ASSERT_TRUE(ini.UpdateFile());
    }
    const TFastIniFile ini(file);
    // This read uses the plain INI interface with the section and key names written out. It shows
    // that UseTH is stored under SETUP regardless of how the table names it.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("SETUP"), QStringLiteral("UseTH"), false));
    EXPECT_TRUE(Settings::UseTH.Read(ini));
    EXPECT_EQ(Settings::DorvanAdr.Read(ini), 247);
    EXPECT_DOUBLE_EQ(Settings::HMax.Read(ini), 71.25);
    EXPECT_EQ(Settings::Operator.Read(ini), QStringLiteral("Иванов"));
}

}   // namespace
