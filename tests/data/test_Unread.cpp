#include "data/Fastini.h"
#include "data/Unread.h"
#include "tests/data/support/DataFolderScope.h"
#include "tests/data/support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

// Items with further sections, as a list of stands keeps them: item k in "k", its record in "k_A" and "k_B".
TUnreadItems Items()
{
    return TUnreadItems({QStringLiteral("Number"),
                         {QStringLiteral("_A"), QStringLiteral("_B")},
                         QStringLiteral("стенды"),
                         [](const TUnreadItems::TEntries& item) { return TUnreadItems::Value(item, "Number"); }});
}

// An item not read is written after the list's own, numbered on, with its further sections; what the load
// read, and a further section without its item, are not.
TEST(TUnreadItems, ItemsNotReadAreWrittenOnWithTheirSectionsAndNamed)
{
    const struct {
        const char* name;
        QByteArray file;
        int read;
        QByteArray written;   // after the list's two items
        QString named;
    } rows[] = {
        {"gap",
         "[0]\r\nNumber=1\r\n[0_A]\r\nX=0\r\n[1]\r\nNumber=2\r\n[3]\r\nNumber=4\r\n[3_A]\r\nX=3\r\n[3_B]\r\nY=3\r\n", 2,
         "[2]\r\nNumber=4\r\n[2_A]\r\nX=3\r\n[2_B]\r\nY=3\r\n", "«4»"},
        {"two after the gap, in file order",
         "[0]\r\nNumber=1\r\n[5]\r\nNumber=6\r\n[2]\r\nNumber=3\r\n[2_B]\r\nY=2\r\n", 1,
         "[2]\r\nNumber=6\r\n[3]\r\nNumber=3\r\n[3_B]\r\nY=2\r\n", "«6», «3»"},
        {"a further section without its item", "[0]\r\nNumber=1\r\n[3_A]\r\nX=3\r\n", 1, "", ""},
        {"header lost in a further section",
         "[0]\r\nNumber=1\r\n[0_A]\r\nX=0\r\n" + QByteArray(8, '\0') + "\r\nNumber=2\r\nIp=2\r\n", 1,
         "[2]\r\nNumber=2\r\nIp=2\r\n", "«2»"},
        {"second of a number read", "[0]\r\nNumber=1\r\n[0]\r\nNumber=9\r\n[0_A]\r\nX=0\r\n", 1, "[2]\r\nNumber=9\r\n",
         "«9»"},
        {"whole", "[0]\r\nNumber=1\r\n[0_A]\r\nX=0\r\n[0_B]\r\nY=0\r\n[Other]\r\nZ=1\r\n", 1, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DataFolderScope folder;
        const QString file = folder.Path("List.ini");
        WriteBytes(file, row.file);
        TUnreadItems items = Items();
        items.Collect(file, row.read);
        TFastIniFile ini(file, true);
        items.AppendTo(ini, 2);
        EXPECT_EQ(ini.Serialize(), row.written);
        const QString notice = items.Notice();
        EXPECT_EQ(notice.isEmpty(), row.named.isEmpty());
        if (!row.named.isEmpty()) {
            EXPECT_TRUE(notice.startsWith("Файл «List.ini»") && notice.contains("стенды:\n" + row.named + "."))
                << notice.toStdString();
        }
        ini.DiscardChanges();
    }
}

}   // namespace
