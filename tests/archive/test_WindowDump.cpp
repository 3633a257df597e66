// What every window shows, as text: TAM_WINDOW_DUMP=<file> writes it, to compare two builds of the program
// (a change that should leave the windows alone leaves the file alone). Without it, two dumps of the same
// windows must be equal, so that the dump holds nothing that changes from run to run.
#include "archive/ArchiveSearchPage.h"
#include "archive/UFArchive.h"
#include "archive/UFEnv.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "data/Users.h"
#include "report/UFBarCode.h"
#include "report/UFReport.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/WindowDump.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/ReportOpener.h"
#include "ui/common/Workstation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Three passes, so events posted while earlier ones are handled are handled too.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The window once per page of each of its page controls (inner ones on the page that holds them).
void DumpPages(QWidget *window, const QString &title, QSet<QTabWidget *> &done, QString &out)
{
    // Takes the first visible tab widget not yet visited and makes each of its pages current in
    // turn. It recurses for each page with the page title appended, so inner tab widgets are found
    // on the page that shows them. Only calls that find no such widget dump the window. With pages
    // A and B, this gives "=== t / A" and "=== t / B". The original page is restored afterwards.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (done.contains(tabs) || !tabs->isVisibleTo(window))
            continue;
        done.insert(tabs);
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Settle();
            DumpPages(window, title + QStringLiteral(" / ") + tabs->tabText(i).trimmed(), done, out);
        }
        tabs->setCurrentIndex(shown);
        Settle();
        return;
    }
    out += QStringLiteral("=== %1\n").arg(title) + DumpWindow(window, DataFolder.chopped(1));
}

void Dump(QWidget *window, const QString &title, QString &out)
{
    // A fresh set for each window, so every window's page controls are walked.
    QSet<QTabWidget *> done;
    Settle();
    DumpPages(window, title, done, out);
}

// The modal window that the trigger opens, dumped and then closed with Esc.
void DumpModal(const QString &title, QString &out, const std::function<void()> &trigger)
{
    // Records whether the trigger opened a modal; if none opened, the expectation below fails.
    bool met = false;
    OnNextModal([&](QWidget *w) {
        met = true;
        Dump(w, title, out);
        // Esc closes the modal so the trigger's call can return.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    trigger();
    EXPECT_TRUE(met) << title.toStdString();
}

// The window that the trigger opens beside the others.
QWidget *Opened(const std::function<void()> &trigger)
{
    // Windows already open are excluded; the new window is the last visible top-level one that is
    // not a menu. If none appears while WaitFor waits, the result is null.
    const QWidgetList before = QApplication::topLevelWidgets();
    trigger();
    QWidget *opened = nullptr;
    WaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !qobject_cast<QMenu *>(w))
                opened = w;
        return opened != nullptr;
    });
    return opened;
}

template <class T>
T *Child(QWidget *w, const char *name)
{
    T *child = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A fixed time keeps dates and "today" the same in every dump.
const QDateTime Now(QDate(2025, 6, 7), QTime(12, 0));

// Every window on a small data folder: two operators, the report's dialog asked for, three records today, two stands without a link.
QString DumpAllWindows()
{
    ArchiveFolder folder;
    Clock::SetFixed(Now);
    // Two users, the report dialog setting, three records for today and two stands. The ini is
    // flushed before the main window reads it.
    USER_LIST users;
    for (const char *name : {"Иванов", "Петров"}) {
        USER *u = users.Add();
        u->Name = QString::fromUtf8(name);
    }
    users.Save(*IniFile);
    Settings::SelReport.Write(*IniFile, true);   // the report's dialog before its preview
    for (auto [serial, state, hour] : {std::tuple{"A1", 5, 9}, std::tuple{"A2", 4, 10}, std::tuple{"B3", 5, 11}}) {
        TestRecord r;
        r.SerNum = QString::fromLatin1(serial);
        r.State = state;
        r.Start = QDateTime(Now.date(), QTime(hour, 0));
        folder.Write(r.SerNum + QStringLiteral(".ini"), r);
    }
    IniFile->UpdateFile();

    QString out;
    TFormTamberolin main;
    main.show();
    main.Stands->List.AddNumber(1);
    main.Stands->List.AddNumber(2);
    main.Stands->List.Arrange();
    Dump(&main, QStringLiteral("main"), out);

    const auto item = [&](const char *name) { return Child<QAction>(&main, name); };
    // The binding is copied into the lambda as action, since a structured binding is not captured
    // by name.
    for (auto [title, action] : {std::pair{"sign-in", "mLogin"}, std::pair{"settings", "mSetupProg"},
                                 std::pair{"about", "mAbout"}, std::pair{"skins", "mSkinSelect"}})
        DumpModal(QString::fromLatin1(title), out, [&, action = action] { item(action)->trigger(); });

    if (QWidget *types = Opened([&] { item("mProfiles")->trigger(); })) {
        Dump(types, QStringLiteral("test types"), out);
        types->close();
    }
    // A click at x = 380 of the status bar opens the ambient history.
    if (QWidget *ambient = Opened(
            [&] { QTest::mouseClick(Child<QWidget>(&main, "StatusBarDorvan"), Qt::LeftButton, {}, QPoint(380, 5)); })) {
        Dump(ambient, QStringLiteral("ambient history"), out);
        ambient->close();
    }

    if (QWidget *archive = Opened([&] { item("mArchive")->trigger(); })) {
        // Waits until the archive tree has loaded, so A2 can be found in it.
        EXPECT_TRUE(WaitFor([] { return FormArchive && !FormArchive->TreeLoader(); }));
        auto *tree = Child<QTreeWidget>(archive, "TreeView");
        const auto found = tree->findItems(QStringLiteral("A2"), Qt::MatchStartsWith | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty());
        if (!found.isEmpty()) {
            tree->scrollToItem(found.first());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        }
        Child<QLineEdit>(archive, "EditSerNum")->setText(QStringLiteral("A"));
        // The search runs on a thread; the dump waits until it has finished.
        Child<QAbstractButton>(archive, "ButtonFind")->click();
        EXPECT_TRUE(WaitFor([] { return !FormArchive->Search->SearchThread(); }));
        Child<QAbstractButton>(archive, "BitBtnDateReport")->click();
        const QAbstractItemModel *grid = Child<QAbstractItemView>(archive, "StringGrid1")->model();
        // The report grid is complete once it has more than two rows and column 3 of its last row
        // has text.
        EXPECT_TRUE(WaitFor([grid] {   // the period row comes last
            return grid->rowCount() > 2 && !grid->index(grid->rowCount() - 1, 3).data().toString().isEmpty();
        }));
        Dump(archive, QStringLiteral("archive"), out);

        bool previewed = false;
        // The report dialog is dumped, then its preview is dumped as a nested modal before the
        // dialog is left.
        OnNextModal([&](QWidget *w) {
            Dump(w, QStringLiteral("report"), out);
            DumpModal(QStringLiteral("report preview"), out,
                      [&] { Child<QAbstractButton>(w, "ButtonReport")->click(); });
            previewed = true;
        });
        Child<QAbstractButton>(archive, "BitBtnReport")->click();
        EXPECT_TRUE(previewed);
        EXPECT_TRUE(CloseArchiveWindow());
    }

    UpdateStarted = true;   // no exit question
    main.close();
    UpdateStarted = false;
    Clock::Reset();
    return out;
}

}   // namespace

TEST(WindowDump, SameWindowsGiveTheSameDump)
{
    // The openers are set so the menu items, status bar and report buttons open their windows.
    ArchiveOpener = OpenFormArchive;
    AmbientOpener = OpenFormEnv;
    ReportOpener = OpenFormReport;
    LabelOpener = OpenFormBarcode;
    const QString first = DumpAllWindows();
    if (const QString file = qEnvironmentVariable("TAM_WINDOW_DUMP"); !file.isEmpty()) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(first.toUtf8());
        return;
    }
    const QString second = DumpAllWindows();
    // Compared as std::string so a failure prints both dumps.
    EXPECT_EQ(first.toStdString(), second.toStdString());
}
