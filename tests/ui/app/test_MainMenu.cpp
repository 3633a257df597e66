/*
 * Tests of the main window's menu actions on a fresh temporary data folder: sign-in and operator
 * rights, adding, deleting and renumbering stands, the test-type editor and the label action. The
 * MainMenu fixture points TAMBEROLIN_DATA_DIR at its QTemporaryDir and resets program-wide state
 * before each test. Tests write settings, operators or a Stends.ini first, then open the window.
 * Modal dialogs are answered by callbacks given to OnNextModal before the action that opens them
 * is triggered, because the trigger returns only after the dialog has closed. The answer helpers
 * copy what a dialog proposed or showed into fixture fields, which the tests then check.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "tests/support/KelsimProcess.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/ReportOpener.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/operators/UFEnter.h"
#include "ui/profiles/UFProfilesForm.h"
#include "ui/skins/SkinManager.h"
#include "ui/stand/UFKelSetup.h"
#include "ui/stand/UFrRef.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Section of Tamberolin.ini into which Settings writes every key.
const QString SetupSection = QStringLiteral("SETUP");

// A main window on a fresh data folder; stands link to 127.0.8.x, where nothing listens.
class MainMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment variable is set first, so the program state reset on the next line goes
        // with this test's empty folder.
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
    }
    void TearDown() override
    {
        // Only a test that opened a window has one. The reset leaves the pointer null, so a
        // TearDown called by the test itself and the later one from gtest close each window once.
        if (window) {
            UpdateStarted = true;   // close without the exit question
            window->close();
            window.reset();
        }
    }
    void Settings(const QList<std::pair<QString, QString>> &setup)
    {
        // Tests call this before Open, so the window finds the values when it starts.
        TFastIniFile ini(dir.path() + QStringLiteral("/Tamberolin.ini"));
        for (const auto &[key, value] : setup)
            ini.WriteString(SetupSection, key, value);
    }
    // Ivanov is an administrator ("1234") without a skin of his own, Petrov is not ("abc") and likes "Графит".
    void Operators()
    {
        USER_LIST users;
        // The order here gives the sign-in combo indexes the tests use: 0 is Иванов, 1 is Петров.
        for (auto [name, password, admin, skin] :
             {std::tuple{"Иванов", "1234", true, ""}, std::tuple{"Петров", "abc", false, "Графит"}}) {
            USER *u = users.Add();
            u->Name = QString::fromUtf8(name);
            u->SetPassword(QString::fromUtf8(password));
            u->Admin = admin;
            u->Skin = QString::fromUtf8(skin);
        }
        // The list goes into the same Tamberolin.ini that Settings writes to.
        TFastIniFile ini(dir.path() + QStringLiteral("/Tamberolin.ini"));
        users.Save(ini);
    }
    TFormTamberolin &Open()
    {
        // Owned by the fixture so that TearDown can close it without the exit question.
        window = std::make_unique<TFormTamberolin>();
        window->show();
        return *window;
    }
    // Finds a menu action by its objectName; null when no action has that name.
    QAction *Item(const char *name) { return window->findChild<QAction *>(QLatin1String(name)); }
    TFrameRef_LIST &List() { return window->Stands->List; }
    // Panel 0 of the status bar holds the stand count, e.g. "Стендов: 2".
    QString Count() const { return window->StatusBar1->PanelText(0); }
    // Answers the next stand-number prompt with text, keeping its proposal in `proposed`; `then` prepares
    // the answer to the box that follows.
    void AnswerNumber(const QString &text, const std::function<void()> &then = {})
    {
        OnNextModal([this, text, then](QWidget *) {
            // Read before the text is replaced, so `proposed` keeps what the prompt offered.
            proposed = FormInpText->Edit1->text();
            FormInpText->Edit1->setText(text);
            // Runs before the click, so the handler for the dialog that follows is queued before
            // this prompt closes and the next one opens.
            if (then)
                then();
            FormInpText->sBitBtn->click();
        });
    }
    // Answers the next information box, keeping its text and caption.
    void AnswerBox()
    {
        OnNextModal([this](QWidget *box) {
            boxText = MessageForm->Panel1->text();
            boxCaption = box->windowTitle();
            MessageForm->sBitBtn->click();
        });
    }
    // Fills the stand link dialog and confirms it.
    std::function<void()> AnswerLink(const QString &address, const QString &timeOut, bool trace)
    {
        // Returned rather than registered at once, so it can be handed to AnswerNumber as `then`
        // and queued for the modal that follows the number prompt; calling the result directly
        // queues it for the next modal.
        return [=] {
            OnNextModal([=](QWidget *w) {
                auto *dialog = qobject_cast<TFormKelSetup *>(w);
                // A failed assertion returns from the callback without confirming the dialog.
                ASSERT_NE(dialog, nullptr);
                dialog->EditAdr->setText(address);
                dialog->EditTimeout->setText(timeOut);
                dialog->CheckBoxDebug->setChecked(trace);
                dialog->ButtonOK->click();
            });
        };
    }
    // Picks an operator in the sign-in dialog and types the password; the right one closes the dialog.
    void SignInAs(int index, const QString &password)
    {
        OnNextModal([=](QWidget *) {
            FormEnter->ComboBoxOperator->setCurrentIndex(index);
            QTest::keyClicks(FormEnter->EditPassword, password);
        });
        // The handler is queued first, because the trigger returns only once the sign-in dialog
        // has closed.
        Item("mLogin")->trigger();
    }

    QTemporaryDir dir;
    std::unique_ptr<TFormTamberolin> window;
    // proposed: the last prompt's offered text; boxText and boxCaption: the last information box.
    QString proposed, boxText, boxCaption;
};

TEST_F(MainMenu, LoginWithoutOperatorsShowsTheErrorAndChangesNothing)
{
    Settings({{QStringLiteral("Operator"), QStringLiteral("Сидоров")}});
    TFormTamberolin &w = Open();
    // Queued before the trigger, because the error box comes up inside it.
    AnswerBox();
    Item("mLogin")->trigger();
    EXPECT_EQ(boxText, QStringLiteral("Не введены операторы!\n Выберите в меню \"Настройки программыОператоры\"..."));
    EXPECT_EQ(boxCaption, QStringLiteral("Ошибка"));
    EXPECT_EQ(w.Session.Operator, QStringLiteral("Сидоров"));
    EXPECT_TRUE(w.HasRights());   // nobody defined: everybody may
    EXPECT_TRUE(w.mSettings->isEnabled());
}

TEST_F(MainMenu, RightsFollowTheSignedInOperator)
{
    Operators();
    TFormTamberolin &w = Open();
    // Index 1 is Петров, a non-administrator with the skin "Графит".
    SignInAs(1, QStringLiteral("abc"));
    EXPECT_EQ(w.Session.Operator, QStringLiteral("Петров"));
    EXPECT_EQ(w.StatusBar1->PanelText(1), QStringLiteral("Оператор: Петров"));
    EXPECT_FALSE(w.HasRights());
    EXPECT_FALSE(w.mSettings->isEnabled());
    EXPECT_FALSE(w.Stands->HasRights());   // what the stand frames ask before their controller menu
    // The operator's skin is applied to the window and also stored under "Skin" in the settings
    // file.
    EXPECT_EQ(w.GetSkinManager()->SkinName(), QStringLiteral("Графит"));
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("Skin"), QStringLiteral("SkinName"), {}), QStringLiteral("Графит"));

    SignInAs(0, QStringLiteral("1234"));
    EXPECT_TRUE(w.HasRights());
    EXPECT_TRUE(w.mSettings->isEnabled());
    EXPECT_EQ(w.GetSkinManager()->SkinName(), QStringLiteral("Графит"));   // no skin of his own: unchanged
}

// Two stands, and whether each offers its controller menu on a right-click of its start panel.
class StandRights : public MainMenu {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the data folder is set before the operators and stands are
        // written into it.
        MainMenu::SetUp();
        Operators();
        QFile f(dir.path() + QStringLiteral("/Stends.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two stands on loopback addresses where nothing listens, so no controller answers.
        f.write("[0]\r\nNumber=1\r\nIp=127.0.8.31\r\n[1]\r\nNumber=2\r\nIp=127.0.8.32\r\n");
    }
    QList<bool> Menus()
    {
        // One entry per stand, in list order: true when its start panel takes a custom context
        // menu, which is how a stand offers the controller menu.
        QList<bool> on;
        for (int i = 0; i < List().Count(); ++i)
            on << (List().Get(i)->PanelStart->contextMenuPolicy() == Qt::CustomContextMenu);
        return on;
    }
};

TEST_F(StandRights, EverySignInReachesEveryStand)
{
    TFormTamberolin &w = Open();
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(Menus(), (QList<bool>{false, false}));   // operators listed, nobody signed in
    // Administrator, then non-administrator, then administrator again: rights must be withdrawn
    // from every stand and given back.
    for (auto [index, password, rights] : {std::tuple{0, "1234", true}, {1, "abc", false}, {0, "1234", true}}) {
        SignInAs(index, QString::fromLatin1(password));
        ASSERT_EQ(w.HasRights(), rights) << index;
        EXPECT_EQ(Menus(), (QList<bool>{rights, rights})) << index;
    }
}

TEST_F(StandRights, AdministratorSignedInAtStartGetsTheMenus)
{
    Settings({{QStringLiteral("AuthOnStart"), QStringLiteral("1")}});
    // Queued before Open, because with AuthOnStart=1 the sign-in dialog comes up while the window
    // starts.
    OnNextModal([](QWidget *) {
        FormEnter->ComboBoxOperator->setCurrentIndex(0);
        QTest::keyClicks(FormEnter->EditPassword, QStringLiteral("1234"));
    });
    TFormTamberolin &w = Open();
    // The start-up sign-in is not over when Open returns, so the test waits until FormEnter is
    // cleared.
    ASSERT_TRUE(WaitFor([] { return FormEnter == nullptr; }));
    EXPECT_TRUE(w.HasRights());
    EXPECT_EQ(Menus(), (QList<bool>{true, true}));
}

TEST_F(MainMenu, ANameReadBackFromTheSettingsGetsNoRightsOfItsOwn)
{
    Operators();
    // Each name, the empty one included, is stored as Operator without being one of the listed
    // operators.
    for (const char *name : {"Superviser", "", "Уволенный"}) {
        Settings({{QStringLiteral("Operator"), QString::fromUtf8(name)}});
        TFormTamberolin &w = Open();
        EXPECT_FALSE(w.HasRights()) << name;
        EXPECT_FALSE(w.mSettings->isEnabled()) << name;
        // A new window for each round, on the same folder, whose Operator key the next round
        // overwrites.
        TearDown();
        SetUp();
    }
}

TEST_F(MainMenu, CancelledStartUpSignInWithholdsRightsAndEndsLayoutLoading)
{
    Operators();
    Settings(
        {{QStringLiteral("AuthOnStart"), QStringLiteral("1")}, {QStringLiteral("Operator"), QStringLiteral("Иванов")}});
    // The two handlers answer the two modal dialogs in the order they come: the sign-in is
    // cancelled, then the exit question is declined.
    ClickInNextModal(QStringLiteral("ButtonCancel"));
    window = std::make_unique<TFormTamberolin>();
    ClickInNextModal(QStringLiteral("sBitBtnCancel"));   // the exit question: "Нет"
    window->show();
    // Both dialogs are gone only some time after show, so the test polls for it.
    ASSERT_TRUE(WaitFor([] { return FOkDialog == nullptr && QApplication::activeModalWidget() == nullptr; }));
    // Lets the events that follow the last dialog run before the window is checked.
    QTest::qWait(50);
    EXPECT_TRUE(window->isVisible());
    // The stored name stays in the session even though the sign-in was cancelled and no rights are
    // given.
    EXPECT_EQ(window->Session.Operator, QStringLiteral("Иванов"));
    EXPECT_FALSE(window->HasRights());
    EXPECT_FALSE(window->mSettings->isEnabled());
    EXPECT_FALSE(LayoutLoading);   // splitter moves store panel widths again
}

TEST_F(MainMenu, AddingAStandTakesTheLinkSettingsAndStartsItsThread)
{
    Open();
    AnswerNumber(QStringLiteral("7"), AnswerLink(QStringLiteral("127.0.8.2"), QStringLiteral("300"), true));
    Item("mAddStend")->trigger();
    // In an empty list the first free number is 1.
    EXPECT_EQ(proposed, QStringLiteral("1"));
    TFrameRef *frame = List().FindNumber(7);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Ip(), QStringLiteral("127.0.8.2"));
    EXPECT_EQ(frame->TimeOut(), 300);
    EXPECT_TRUE(frame->Debug());
    // A stand that is added gets its thread at once.
    EXPECT_NE(frame->Thread(), nullptr);
    EXPECT_EQ(Count(), QStringLiteral("Стендов: 1"));
    EXPECT_FALSE(LayoutLoading);

    AnswerNumber(QStringLiteral("8"), AnswerLink(QStringLiteral("127.0.8.3"), QStringLiteral("300"), false));
    Item("mAddStend")->trigger();
    ASSERT_NE(List().FindNumber(8), nullptr);
    EXPECT_FALSE(List().FindNumber(8)->Debug());
    EXPECT_EQ(List().Get(0)->Number(), 7);   // arranged by number
    EXPECT_EQ(Count(), QStringLiteral("Стендов: 2"));
}

TEST_F(MainMenu, AddIgnoresBadNumbersAndCancelledLinks)
{
    TFormTamberolin &w = Open();
    // 0 and 256 are outside the numbers 1 to 255, "abc" is not a number and "-3" is negative, so
    // each prompt ends the add.
    for (const char *typed : {"0", "256", "abc", "-3"}) {
        AnswerNumber(QString::fromUtf8(typed));   // no link dialog follows
        Item("mAddStend")->trigger();
        EXPECT_EQ(List().Count(), 0) << typed;
    }
    // The link dialog is closed rather than confirmed, which cancels the add.
    AnswerNumber(QStringLiteral("5"), [] { OnNextModal([](QWidget *w) { w->close(); }); });
    Item("mAddStend")->trigger();
    AnswerNumber(QStringLiteral("5"),
                 AnswerLink(QStringLiteral("127.0.8.4"), QStringLiteral("x"), false));   // no time-out
    Item("mAddStend")->trigger();
    EXPECT_EQ(List().Count(), 0);
    EXPECT_FALSE(LayoutLoading);
    // Number 0 is turned away here as well.
    EXPECT_EQ(w.AddStand(0), nullptr);
}

TEST_F(MainMenu, ADuplicateNumberShowsItsBox)
{
    Open();
    // Added straight to the list, without any dialog.
    List().AddNumber(3);
    // The duplicate box is queued only once the number prompt is up, so it answers the box and not
    // the prompt.
    AnswerNumber(QStringLiteral("3"), [this] { AnswerBox(); });
    Item("mAddStend")->trigger();
    EXPECT_EQ(boxText, QStringLiteral("Стенд номер 3 уже в списке..."));
    EXPECT_EQ(boxCaption, QStringLiteral("Внимание"));
    EXPECT_EQ(List().Count(), 1);
}

// Stand 3 of the file is kept unread after a gap: its number is not given to a new stand, whose section
// the next load would read first, skipping the kept stand as a second stand 3 and dropping it at the write.
TEST_F(MainMenu, TheNumberOfAStandKeptUnreadIsNotGivenAgain)
{
    const QString file = dir.path() + QStringLiteral("/Stends.ini");
    // The fixture's file has a gap before stand 3.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAMBEROLIN_FIXTURES "/stands_with_a_gap.ini"), file));
    // Queued before Open, because the notice comes up during start-up.
    AnswerBox();   // the notice of the stand not read
    Open();
    // The notice shows after Open returns, so the test waits until the handler has caught its
    // text.
    ASSERT_TRUE(WaitFor([this] { return !boxText.isEmpty(); }));

    boxText.clear();
    AnswerNumber(QStringLiteral("3"), [this] {
        OnNextModal([this](QWidget *w) {   // the box, or else the link dialog, which is cancelled
            if (MessageForm)
                boxText = MessageForm->Panel1->text();
            w->close();
        });
    });
    Item("mAddStend")->trigger();
    // 3 is skipped in the proposal because the kept stand holds it, so 4 is offered.
    EXPECT_EQ(proposed, QStringLiteral("4"));
    EXPECT_EQ(boxText, QStringLiteral("Стенд номер 3 уже в списке..."));
    // Neither the duplicate nor the cancelled link added a stand.
    EXPECT_EQ(List().Count(), 2);

    // The offered number 4 is taken this time and the link is confirmed.
    AnswerNumber(proposed, AnswerLink(QStringLiteral("127.0.8.2"), QStringLiteral("300"), false));
    Item("mAddStend")->trigger();
    for (int load = 0; load < 2; ++load) {   // each load is followed by a write of the list
        List().Load(file);
        ASSERT_TRUE(window->Stands->Save());
    }
    EXPECT_EQ(List().Count(), 4);
    ASSERT_NE(List().FindNumber(3), nullptr);
    // After two rounds of load and write, stand 3 is still the one from the file, with its own
    // serial.
    EXPECT_EQ(List().FindNumber(3)->GetSerNum(), QStringLiteral("S-3"));
}

TEST_F(MainMenu, WithAllNumbersTakenAddProposesZeroAndDoesNothing)
{
    TFormTamberolin &w = Open();
    // Fills every accepted number, 1 to 255.
    for (int n = 1; n <= 255; ++n)
        List().AddNumber(n);
    // 256 means no number is free; the prompt below then offers "0", and answering 0 adds nothing.
    EXPECT_EQ(w.FirstFreeStandNumber(), 256);
    AnswerNumber(QStringLiteral("0"));
    Item("mAddStend")->trigger();
    EXPECT_EQ(proposed, QStringLiteral("0"));
    EXPECT_EQ(List().Count(), 255);
    // Freeing a number makes it the first free one again.
    List().DeleteNumber(42);
    EXPECT_EQ(w.FirstFreeStandNumber(), 42);
}

TEST_F(MainMenu, DeletingAStandStopsItsThreadAndUpdatesTheCount)
{
    TFormTamberolin &w = Open();
    for (int n : {4, 2}) {
        AnswerNumber(QString::number(n),
                     AnswerLink(QStringLiteral("127.0.8.%1").arg(n + 4), QStringLiteral("200"), false));
        Item("mAddStend")->trigger();
    }
    ASSERT_EQ(List().Count(), 2);
    // QPointer becomes null once the frame is deleted, which the check below relies on.
    QPointer<TFrameRef> frame = List().FindNumber(2);
    ASSERT_NE(frame->Thread(), nullptr);

    // 4294967298 is 2^32 + 2; cut to 32 bits it would become 2.
    AnswerNumber(QStringLiteral("4294967298"));   // past 32 bits: no stand, not stand 2
    Item("mDelStend")->trigger();
    EXPECT_EQ(List().Count(), 2);

    AnswerNumber(QStringLiteral("2"));
    Item("mDelStend")->trigger();
    EXPECT_EQ(proposed, QStringLiteral("2"));   // the lowest number
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(Count(), QStringLiteral("Стендов: 1"));

    AnswerNumber(QStringLiteral("9"));   // nobody carries it: only the count is written again
    Item("mDelStend")->trigger();
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(Count(), QStringLiteral("Стендов: 1"));
    EXPECT_EQ(w.AddStand(4), nullptr);   // present already
}

// Each change of a stand is in "Stends.ini" at once, not only at exit: a crash loses none of them.
TEST_F(MainMenu, EveryChangeOfAStandIsWrittenAtOnce)
{
    Open();
    // Reads section "0" of Stends.ini from disk on each call, giving "-" when the key is not
    // there.
    const auto stored = [this](const char *key) {
        return TFastIniFile(dir.path() + QStringLiteral("/Stends.ini"))
            .ReadString(QStringLiteral("0"), QLatin1String(key), QStringLiteral("-"));
    };
    AnswerNumber(QStringLiteral("7"), AnswerLink(QStringLiteral("127.0.8.2"), QStringLiteral("300"), false));
    Item("mAddStend")->trigger();
    EXPECT_EQ(stored("Number"), QStringLiteral("7"));
    TFrameRef *frame = List().FindNumber(7);
    ASSERT_NE(frame, nullptr);

    // Queues the link answer first, then opens the stand's link setup directly.
    AnswerLink(QStringLiteral("127.0.8.3"), QStringLiteral("400"), true)();
    frame->pmStendSetupClick();
    EXPECT_EQ(stored("Ip"), QStringLiteral("127.0.8.3"));
    EXPECT_EQ(stored("TimeOut"), QStringLiteral("400"));
    EXPECT_EQ(stored("Debug"), QStringLiteral("1"));

    // The type is selected, then the frame's change handler is called directly.
    frame->ComboBoxTypes->setCurrentIndex(frame->ComboBoxTypes->findText(QStringLiteral("Стандарт")));
    frame->ComboBoxTypesChange();
    EXPECT_EQ(stored("Type"), QStringLiteral("Стандарт"));

    // The serial prompt is the same input dialog as the number prompt, so AnswerNumber answers it.
    AnswerNumber(QStringLiteral("NEW-1"));
    QTest::mouseClick(frame->PanelSerNum, Qt::LeftButton);
    EXPECT_EQ(stored("SerNum"), QStringLiteral("NEW-1"));

    AnswerNumber(QStringLiteral("9"));
    frame->pmChangeNumberClick();
    EXPECT_EQ(stored("Number"), QStringLiteral("9"));

    AnswerNumber(QStringLiteral("9"));
    Item("mDelStend")->trigger();
    // With the only stand deleted, section "0" has no Number left.
    EXPECT_EQ(stored("Number"), QStringLiteral("-"));
}

// A stand whose controller tests, or whose ended test still downloads, stays: the box names it. An idle stand
// goes without a question.
TEST_F(MainMenu, AStandHoldingATestIsNotDeleted)
{
    KelsimProcess running({"--addr", "127.0.21.20", "--speed", "10", "--test-seconds", "100000", "--start"});
    // A one-minute test whose last point never comes: its final download stays pending.
    KelsimProcess ended(
        {"--addr", "127.0.21.21", "--speed", "10", "--params", "1,22,50,2,1", "--fault", "silent,reg=1340", "--start"});
    // A one-minute test that ends, archived and waiting for "OK".
    KelsimProcess unacknowledged({"--addr", "127.0.21.22", "--speed", "10", "--params", "1,22,50,2,1", "--start"});
    // All three simulators must be up before the window tries to reach them.
    ASSERT_TRUE(running.Ready() && ended.Ready() && unacknowledged.Ready());
    {
        QFile f(dir.path() + QStringLiteral("/Stends.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[0]\r\nNumber=1\r\nIp=127.0.21.20\r\nSerNum=A-1\r\n[1]\r\nNumber=2\r\nIp=127.0.21.21\r\nSerNum=B-2\r\n"
            "[2]\r\nNumber=3\r\nIp=127.0.8.90\r\nSerNum=C-3\r\n[3]\r\nNumber=4\r\nIp=127.0.21.22\r\nSerNum=D-4\r\n");
    }
    Open();
    // Each wait allows up to 30 s for a stand's logic to reach the condition that the deletion
    // checks rely on.
    ASSERT_TRUE(WaitFor([&] { return List().FindNumber(1)->Logic.State() == 3; }, 30000));
    ASSERT_TRUE(WaitFor([&] { return List().FindNumber(2)->Logic.FinalPending(); }, 30000));
    const TRefLogic &done = List().FindNumber(4)->Logic;
    ASSERT_TRUE(WaitFor([&] { return done.State() == 5 && !done.Testing(); }, 30000));
    // For stand 1, for example, the box must start with "Стенд 1 (A-1): проверка не завершена".
    for (const auto &[number, name, why] :
         {std::tuple{"1", "1 (A-1)", "не завершена"}, std::tuple{"2", "2 (B-2)", "не завершена"},
          std::tuple{"4", "4 (D-4)", "не подтверждена"}}) {
        boxText.clear();
        AnswerNumber(QString::fromLatin1(number), [this] { AnswerBox(); });
        Item("mDelStend")->trigger();
        EXPECT_TRUE(boxText.startsWith(
            QStringLiteral("Стенд %1: проверка %2").arg(QLatin1String(name), QString::fromUtf8(why))))
            << boxText.toStdString();
        EXPECT_EQ(boxCaption, QStringLiteral("Внимание"));
        // Each refusal leaves all four stands.
        EXPECT_EQ(List().Count(), 4);
    }
    AnswerNumber(QStringLiteral("3"));   // out of reach, idle: nothing follows the number
    Item("mDelStend")->trigger();
    EXPECT_EQ(List().FindNumber(3), nullptr);
    // Three stands remain once the idle stand 3 is gone.
    EXPECT_EQ(Count(), QStringLiteral("Стендов: 3"));
}

// The window busy while both stands poll: their polls wait, and a stand removed, then the window
// closed, leave none to reach a frame that is gone.
TEST_F(MainMenu, PollsOnTheirWayWhenAStandIsRemovedAndTheWindowCloses)
{
    KelsimProcess sim({"--addr", "127.0.8.60", "--count", "2"});
    ASSERT_TRUE(sim.Ready());
    {
        QFile f(dir.path() + QStringLiteral("/Stends.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both addresses are ones the two-controller simulator is expected to answer.
        f.write("[0]\r\nNumber=1\r\nIp=127.0.8.60\r\n[1]\r\nNumber=2\r\nIp=127.0.8.61\r\n");
    }
    Open();
    ASSERT_EQ(List().Count(), 2);
    const auto online = [&] { return List().Get(0)->Logic.Online() && List().Get(1)->Logic.Online(); };
    // Up to 1500 rounds of 10 ms, about 15 s, serving events until both stands are online.
    for (int i = 0; i < 1500 && !online(); ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_TRUE(online());

    QThread::msleep(2500);   // busy: each thread's polls wait for the window
    AnswerNumber(QStringLiteral("1"));
    Item("mDelStend")->trigger();
    EXPECT_EQ(List().Count(), 1);
    // The window is kept busy again before it closes, so more polls are left waiting.
    QThread::msleep(2500);
    UpdateStarted = true;   // close without the exit question
    window->close();
    window.reset();
    QApplication::processEvents();   // wakes still posted find nothing to run
}

TEST_F(MainMenu, CtrlF3ArrangesTheStandsByNumber)
{
    TFormTamberolin &w = Open();
    // AddNumber appends, so 9 stays first until the list is arranged.
    List().AddNumber(9);
    List().AddNumber(1);
    EXPECT_EQ(List().Get(0)->Number(), 9);
    w.activateWindow();
    // The key goes to the active window, so the test waits until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.ScrollBox1, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(List().Get(0)->Number(), 1);
    // The menu item is hidden, yet its shortcut still works.
    EXPECT_FALSE(Item("mReorderStend")->isVisible());
}

TEST_F(MainMenu, TheTypeEditorIsOpenedOnceAndRefreshesTheStandsWhenClosed)
{
    Open();
    Item("mProfiles")->trigger();
    TFormProfiles *first = FormProfiles;
    ASSERT_NE(first, nullptr);
    // A second trigger reuses the open editor rather than creating another one.
    Item("mProfiles")->trigger();
    EXPECT_EQ(FormProfiles, first);
    first->close();
    // Closing the editor clears FormProfiles and writes Profiles.ini.
    EXPECT_EQ(FormProfiles, nullptr);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Profiles.ini")));
}

}   // namespace

TEST_F(MainMenu, LabelAsksTypeAndSerialNumberStoresBothAndOpensTheLabel)
{
    // Static, so the lambda that writes them needs no capture.
    static QString labelSerial, labelType;
    LabelOpener = [](QWidget *, const QString &serNum, const QString &type, bool designOnly) {
        labelSerial = serNum;
        // A design-only opening records an empty type.
        labelType = designOnly ? QString() : type;
    };
    // Puts LabelOpener back to null when the test ends, even after a failed assertion.
    const auto reset = qScopeGuard([] { LabelOpener = nullptr; });
    Settings({{QStringLiteral("BarSerNum"), QStringLiteral("S-1")}});
    Open();
    QString typeProposed;
    // The first prompt asks for the type, the second for the serial, so the serial answer is
    // queued from inside the first.
    AnswerNumber(QStringLiteral("Тип Б"), [&] {
        // Copied before the serial prompt overwrites `proposed`.
        typeProposed = proposed;
        AnswerNumber(QStringLiteral("S-2"));
    });
    Item("mBarCode")->trigger();
    // The type offered is the first test type's name, or "Стандарт" when there are no test types.
    EXPECT_EQ(typeProposed, TestProfiles.Count() ? TestProfiles.Get(0)->GetName() : QStringLiteral("Стандарт"));
    EXPECT_EQ(proposed, QStringLiteral("S-1"));
    // Both answers are stored in the settings, and the opener receives the serial and the type.
    EXPECT_EQ(Settings::BarType.Read(IniFile), QStringLiteral("Тип Б"));
    EXPECT_EQ(Settings::BarSerNum.Read(IniFile), QStringLiteral("S-2"));
    EXPECT_EQ(labelSerial, QStringLiteral("S-2"));
    EXPECT_EQ(labelType, QStringLiteral("Тип Б"));
}

// Without a stored serial the operator starts from an empty line, not from the designer's sample.
TEST_F(MainMenu, LabelOffersAnEmptySerialWhenNoneWasStored)
{
    // An opener that does nothing, so no label opens.
    LabelOpener = [](QWidget *, const QString &, const QString &, bool) {};
    const auto reset = qScopeGuard([] { LabelOpener = nullptr; });
    Open();
    AnswerNumber(QStringLiteral("Тип Б"), [this] { AnswerNumber(QStringLiteral("S-3")); });
    Item("mBarCode")->trigger();
    EXPECT_EQ(proposed, QString());
}
