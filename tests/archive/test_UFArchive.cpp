#include "archive/ArchiveStatPage.h"
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/common/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class ArchiveWindow : public ::testing::Test {
protected:
    void SetUp() override { Clock::SetFixed(QDateTime(QDate(2025, 6, 7), QTime(12, 0))); }
    void TearDown() override
    {
        // Loaders let go by a closed window still end and free themselves.
        EXPECT_TRUE(CloseArchiveWindow());
        Clock::Reset();
    }

    TFormArchive *OpenLoaded()
    {
        OpenFormArchive(nullptr, false);
        EXPECT_TRUE(WaitUntil([] { return FormArchive && !FormArchive->TreeLoader(); }));
        return FormArchive;
    }

    static QStringList TopTexts(const TFormArchive *w)
    {
        QStringList texts;
        for (int i = 0; i < w->TreeView->topLevelItemCount(); ++i)
            texts << w->TreeView->topLevelItem(i)->text(0);
        return texts;
    }

    static QTreeWidgetItem *Find(const TFormArchive *w, const QString &text)
    {
        const auto found = w->TreeView->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    ArchiveFolder folder;
};

TEST_F(ArchiveWindow, EmptyArchiveCountsNothing)
{
    TFormArchive *w = OpenLoaded();
    EXPECT_EQ(w->TreeView->topLevelItemCount(), 0);
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 0"));
    EXPECT_TRUE(w->PanelMsg->isHidden());
    EXPECT_TRUE(w->TreeView->isEnabled());
}

TEST(ArchiveRoots, UsedExtraFoldersInKeyOrder)
{
    ArchiveFolder folder;
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), QString());
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path1"), QStringLiteral("/mnt/one"));
    IniFile->WriteBool(QStringLiteral("ARCH_PATH"), QStringLiteral("Use1"), false);
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path2"), QStringLiteral("/mnt/two"));
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path4"), QStringLiteral("/mnt/after_gap"));
    EXPECT_EQ(TFormArchive::ArchiveRoots(), (QStringList{folder.Root(), QStringLiteral("/mnt/two")}));
}

TEST_F(ArchiveWindow, TreeOfYearsMonthsDaysWithTodayExpanded)
{
    folder.Write(QStringLiteral("A123 10-15.ini"), {});
    TestRecord failed;
    failed.SerNum = QStringLiteral("B7");
    failed.State = 4;
    failed.Start = QDateTime(QDate(2025, 6, 7), QTime(9, 0));
    folder.Write(QStringLiteral("B7 09-30.ini"), failed);
    TestRecord other = failed;
    other.Start = QDateTime(QDate(2025, 6, 6), QTime(9, 0));
    folder.Write(QStringLiteral("C1 09-30.ini"), other);
    ArchiveFolder::WriteBytes(folder.Root() + QStringLiteral("/2025/06/07/UPPER.INI"), "not a record\r\n");
    ArchiveFolder::WriteBytes(folder.Root() + QStringLiteral("/2025/06/07/notes.txt"), "not a record");
    QFile::link(folder.Root() + QStringLiteral("/2025"), folder.Root() + QStringLiteral("/2025/06/07/loop"));
    const QString old = folder.Path(QStringLiteral("Old"));
    TestRecord today = failed;
    folder.Write(QStringLiteral("D1 09-30.ini"), today, old);
    folder.Write(QStringLiteral("E1 09-30.ini"), TestRecord{.Start = QDateTime(QDate(2021, 1, 2), QTime(8, 0))}, old);
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), old);

    TFormArchive *w = OpenLoaded();
    EXPECT_EQ(TopTexts(w), (QStringList{QStringLiteral("2024"), QStringLiteral("2025"),
                                        QStringLiteral("2021 (") + old + QLatin1Char(')'),
                                        QStringLiteral("2025 (") + old + QLatin1Char(')')}));
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 6"));

    QTreeWidgetItem *record = Find(w, QStringLiteral("A123 10-15 [Стандарт] s3"));
    ASSERT_TRUE(record);
    EXPECT_EQ(TFormArchive::NodePath(record), folder.Root() + QStringLiteral("/2024/03/15/A123 10-15.ini"));
    EXPECT_EQ(TFormArchive::NodeImage(record), 7);
    EXPECT_EQ(TFormArchive::NodeImage(Find(w, QStringLiteral("B7 09-30 [Стандарт] s3"))), 6);
    // A file that is no record of ours: plain name, red mark, still counted.
    EXPECT_EQ(TFormArchive::NodeImage(Find(w, QStringLiteral("UPPER"))), 6);
    EXPECT_FALSE(Find(w, QStringLiteral("notes")));
    EXPECT_FALSE(Find(w, QStringLiteral("loop")));
    EXPECT_EQ(TFormArchive::NodeImage(record->parent()), 3);
    EXPECT_EQ(TFormArchive::NodeImage(record->parent()->parent()), 2);
    EXPECT_EQ(TFormArchive::NodeImage(record->parent()->parent()->parent()), 1);

    QTreeWidgetItem *year = w->TreeView->topLevelItem(1);
    QTreeWidgetItem *month = year->child(0);
    EXPECT_TRUE(year->isExpanded());
    EXPECT_TRUE(month->isExpanded());
    EXPECT_EQ(month->child(0)->text(0), QStringLiteral("06"));
    EXPECT_FALSE(month->child(0)->isExpanded());
    EXPECT_TRUE(month->child(1)->isExpanded());
    EXPECT_FALSE(w->TreeView->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(w->TreeView->topLevelItem(3)->isExpanded());   // today under an extra root
}

// A folder's entries in case-blind name order, folders among the records, each under its own
// parent: hidden files count, a link to a folder elsewhere is walked, one back up is not.
TEST_F(ArchiveWindow, NodesInCaseBlindOrderUnderTheirFolders)
{
    const QString day = folder.Root() + QStringLiteral("/2024/03/15/");
    const QByteArray bytes = "[TEST]\r\nState=5\r\n";
    for (const char *name : {"b.ini", "A.ini", "Zeta/x.ini", "c.INI", ".hidden.ini", "Zeta/Inner/y.ini"})
        ArchiveFolder::WriteBytes(day + QLatin1String(name), bytes);
    ArchiveFolder::WriteBytes(folder.Path(QStringLiteral("elsewhere/far.ini")), bytes);
    QFile::link(folder.Path(QStringLiteral("elsewhere")), day + QStringLiteral("linked"));
    QFile::link(folder.Root() + QStringLiteral("/2024/03"), day + QStringLiteral("Zeta/up"));

    TFormArchive *w = OpenLoaded();
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *node, int depth) {
        lines << QString(depth, QLatin1Char(' ')) + node->text(0) + QLatin1Char(' ') +
                     QString::number(TFormArchive::NodeImage(node));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(w->TreeView->topLevelItem(0), 0);
    EXPECT_EQ(lines, (QStringList{"2024 1", " 03 2", "  15 3", "   .hidden 7", "   A 7", "   b 7", "   c 7",
                                  "   linked 4", "    far 7", "   Zeta 4", "    Inner 5", "     y 7", "    x 7"}));
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 7"));
    EXPECT_EQ(TFormArchive::NodePath(Find(w, QStringLiteral("y"))), day + QStringLiteral("Zeta/Inner/y.ini"));
}

// Folders closed to the test for its life, as they are to an operator without the right to read them: the
// tests run as root, whose right to read everything is dropped from this thread and the loaders it starts.
class TClosedFolders {
public:
    explicit TClosedFolders(QStringList folders) : FFolders(std::move(folders))
    {
        for (const QString &f : FFolders)
            QFile::setPermissions(f, QFile::Permissions());
        FData[0].effective = 0;
        syscall(SYS_capget, &FHeader, FData);
        FSaved[0] = FData[0];
        FSaved[1] = FData[1];
        FData[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &FHeader, FData);
    }
    ~TClosedFolders()
    {
        syscall(SYS_capset, &FHeader, FSaved);
        for (const QString &f : FFolders)
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QStringList FFolders;
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FData[2]{}, FSaved[2]{};
};

TEST_F(ArchiveWindow, AFolderThatCannotBeReadIsMarkedAndNamed)
{
    folder.Write(QStringLiteral("A123 10-15.ini"), {});
    TestRecord april;
    april.Start = QDateTime(QDate(2024, 4, 2), QTime(9, 0));
    folder.Write(QStringLiteral("B7 09-00.ini"), april);
    const QString closedMonth = folder.Root() + QStringLiteral("/2024/04");
    const QString closedRoot = folder.Path(QStringLiteral("Extra"));
    folder.Write(QStringLiteral("C1 08-00.ini"), {}, closedRoot);
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), closedRoot);
    TFormArchive *w = nullptr;
    {
        TClosedFolders closed({closedMonth, closedRoot});
        w = OpenLoaded();
        EXPECT_NE(Find(w, QStringLiteral("04 (нет доступа)")), nullptr);
        EXPECT_NE(Find(w, QStringLiteral("03")), nullptr);
        EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 1"));
        EXPECT_EQ(w->StatusBar1->PanelText(1),
                  QStringLiteral("Нет доступа к папке ") + closedMonth + QStringLiteral(" и ещё к 1"));
    }
    w->ReloadTree();   // readable again, as after an import
    EXPECT_TRUE(WaitUntil([w] { return !w->TreeLoader(); }));
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 3"));
    EXPECT_EQ(w->StatusBar1->PanelText(1), QString());
}

// A new station's archive, or an added folder not made yet, holds no records and is no matter of access.
TEST_F(ArchiveWindow, AFolderNotMadeYetSaysNothingOfAccess)
{
    ASSERT_FALSE(QFileInfo::exists(folder.Root()));
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), folder.Path(QStringLiteral("Later")));
    TFormArchive *w = OpenLoaded();
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 0"));
    EXPECT_EQ(w->StatusBar1->PanelText(1), QString());
    folder.Write(QStringLiteral("A123 10-15.ini"), {});
    w->ReloadTree();
    EXPECT_TRUE(WaitUntil([w] { return !w->TreeLoader(); }));
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 1"));
    EXPECT_EQ(w->StatusBar1->PanelText(1), QString());
}

TEST_F(ArchiveWindow, ARootListedTwiceIsLoadedTwiceEachCopyWhole)
{
    folder.Write(QStringLiteral("A123 10-15.ini"), {});
    IniFile->WriteString(QStringLiteral("ARCH_PATH"), QStringLiteral("Path0"), folder.Root());
    TFormArchive *w = OpenLoaded();
    EXPECT_EQ(TopTexts(w), (QStringList{QStringLiteral("2024"), QStringLiteral("2024")}));
    EXPECT_EQ(w->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 2"));
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem *day = w->TreeView->topLevelItem(i)->child(0)->child(0);
        ASSERT_EQ(day->childCount(), 1);
        EXPECT_EQ(day->child(0)->text(0), QStringLiteral("A123 10-15 [Стандарт] s3"));
    }
}

TEST_F(ArchiveWindow, LabelOptionsRebuildTheTreeAndAreStored)
{
    folder.Write(QStringLiteral("A123 10-15.ini"), {});
    ArchiveFolder::WriteBytes(folder.Root() + QStringLiteral("/2024/03/15/NoType.ini"), "[TEST]\r\nAdr=3\r\n");
    TFormArchive *w = OpenLoaded();
    EXPECT_TRUE(Find(w, QStringLiteral("NoType s3")));
    w->mShowTypes->trigger();
    ASSERT_TRUE(WaitUntil([w] { return !w->TreeLoader(); }));
    EXPECT_TRUE(Find(w, QStringLiteral("A123 10-15 s3")));
    EXPECT_FALSE(IniFile->ReadBool(QStringLiteral("Archive"), QStringLiteral("ShowTypes"), true));
    w->mShowAdr->trigger();
    ASSERT_TRUE(WaitUntil([w] { return !w->TreeLoader(); }));
    EXPECT_TRUE(Find(w, QStringLiteral("A123 10-15")));
    EXPECT_FALSE(IniFile->ReadBool(QStringLiteral("Archive"), QStringLiteral("ShowAdr"), true));
}

TEST_F(ArchiveWindow, SettingsReadAtShowAndStoredAtClose)
{
    const QString section = QStringLiteral("Archive");
    IniFile->WriteInteger(section, QStringLiteral("Period"), 0);
    IniFile->WriteInteger(section, QStringLiteral("API"), 1);
    IniFile->WriteBool(section, QStringLiteral("ShowAdr"), false);
    TFormArchive *w = OpenLoaded();
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_FALSE(w->mShowAdr->isChecked());
    EXPECT_TRUE(w->mShowTypes->isChecked());
    EXPECT_EQ(w->Stats->MonthCalendarStart->selectedDate(), QDate(2025, 6, 6));   // below 1 counts as 1 day
    w->PageControl1->setCurrentIndex(0);
    w->close();
    EXPECT_EQ(IniFile->ReadInteger(section, QStringLiteral("Period"), -1), 1);
    EXPECT_EQ(IniFile->ReadInteger(section, QStringLiteral("API"), -1), 0);
    EXPECT_TRUE(IniFile->ValueExists(QStringLiteral("FormArchive"), QStringLiteral("StringGrid1_col6")));
    EXPECT_TRUE(IniFile->ValueExists(section, QStringLiteral("PanelTypeWidth")));
}

TEST_F(ArchiveWindow, ClosingWhileStatisticsRunMinimisesInstead)
{
    TFormArchive *w = OpenLoaded();
    w->Stats->PanelStart->show();   // statistics running
    QString box;
    OnNextModal([&box](QWidget *modal) {
        box = modal->windowTitle();
        modal->close();
    });
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(box, QStringLiteral("Внимание"));
    EXPECT_EQ(FormArchive, w);
    EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
    w->Stats->PanelStart->hide();
}

// Enough records that a load is still running when the window goes.
void WriteManyRecords(ArchiveFolder &folder, int count)
{
    const QByteArray bytes = "[TEST]\r\nSerNum=X\r\nStartTime=45366\r\nState=5\r\nAdr=1\r\n[PROFILE]\r\nName=T\r\n";
    for (int i = 0; i < count; ++i)
        ArchiveFolder::WriteBytes(
            folder.Root() + QString::asprintf("/2024/%02d/%02d/S%04d 10-00.ini", i % 12 + 1, i % 28 + 1, i), bytes);
}

TEST_F(ArchiveWindow, ClosingMidLoadLeavesTheNextWindowAlone)
{
    WriteManyRecords(folder, 3000);
    OpenFormArchive(nullptr, false);
    TFormArchive *first = FormArchive;
    ASSERT_TRUE(WaitUntil([first] { return first->TreeView->topLevelItemCount() > 0; }));
    ASSERT_TRUE(first->TreeLoader());
    // A second load is refused while one runs, though the option is written at once.
    TExpDirThread *loader = first->TreeLoader();
    first->mShowAdr->trigger();
    EXPECT_EQ(first->TreeLoader(), loader);
    EXPECT_FALSE(IniFile->ReadBool(QStringLiteral("Archive"), QStringLiteral("ShowAdr"), true));
    first->close();
    EXPECT_EQ(FormArchive, nullptr);

    TFormArchive *second = OpenLoaded();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->StatusBar1->PanelText(0), QStringLiteral("Записей в архиве: 3000"));
    EXPECT_EQ(TopTexts(second), QStringList{QStringLiteral("2024")});
    int records = 0;
    for (QTreeWidgetItemIterator it(second->TreeView); *it; ++it)
        records += !TFormArchive::NodePath(*it).isEmpty();
    EXPECT_EQ(records, 3000);
}

TEST_F(ArchiveWindow, DestroyedByItsOwnerMidLoad)
{
    WriteManyRecords(folder, 1000);
    auto *owner = new QWidget;
    OpenFormArchive(owner, false);
    TFormArchive *w = FormArchive;
    ASSERT_TRUE(WaitUntil([w] { return w->TreeView->topLevelItemCount() > 0; }));
    delete owner;
    EXPECT_EQ(FormArchive, nullptr);
}

}   // namespace
