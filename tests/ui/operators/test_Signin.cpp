/*
 * Checks operator sign-in: Check sorts a name and password against a USER_LIST and the supervisor
 * word kept in IniFile, Accept records the outcome in a TOperatorSession, and HasRights answers
 * from the session and the list. HasRights goes by the Operator name, except that the name
 * Superviser counts only after an accepted supervisor sign-in, and WithholdRights suspends rights
 * until the next Accept. SignInLoop drives the FormEnter dialog. Each dialog test registers its
 * answers with OnNextModal before calling it, then checks the result, the session and that
 * FormEnter is cleared.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/OperatorSession.h"
#include "data/Users.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/operators/UFEnter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TResult = TOperatorSession::TSignInResult;

// Fills the entry returned by Add; the password goes through SetPassword rather than being
// assigned to a field.
void AddUser(USER_LIST &users, const QString &name, const QString &password, bool admin)
{
    USER *u = users.Add();
    u->Name = name;
    u->SetPassword(password);
    u->Admin = admin;
}

// Ivanov (administrator, "1234"), Petrov (no rights, "abc") and an operator named after the supervisor word.
class Operators : public ::testing::Test {
protected:
    Operators()
    {
        // The order of these calls fixes the combo box indexes the dialog tests use: 0 is Иванов,
        // 1 is Петров and 2 is kolbix.
        AddUser(users, QStringLiteral("Иванов"), QStringLiteral("1234"), true);
        AddUser(users, QStringLiteral("Петров"), QStringLiteral("abc"), false);
        AddUser(users, QStringLiteral("kolbix"), QStringLiteral("другой"), false);
    }
    TempDataFolder data;
    USER_LIST users;
    TOperatorSession session;
};

// Each row builds a fresh session, so only the Operator name and the list decide. An empty list
// grants rights to any name, even an empty one, while a non-empty list grants them only to a
// listed administrator.
TEST_F(Operators, RightsRule)
{
    USER_LIST none;
    struct Row {
        const char *name;
        bool signedIn;
        const USER_LIST *list;
        bool rights;
    } rows[] = {
        {"Иванов", false, &users, true},
        {"Петров", false, &users, false},
        {"", false, &none, true},   // nobody defined: everybody may
        {"Кто-то", false, &none, true},
        {"", false, &users, false},             // no name while operators exist
        {"Уволен", false, &users, false},       // a name removed from the list
        {"Superviser", false, &users, false},   // read back from the settings, not signed in
    };
    for (const Row &r : rows) {
        TOperatorSession s;
        s.Operator = QString::fromUtf8(r.name);
        EXPECT_EQ(s.HasRights(*r.list), r.rights) << r.name;
    }
}

// ini is a const reference to the same IniFile, so SetSupervisorWord below changes what Check
// sees. The supervisor word counts only when typed as both name and password: as Иванов's password
// it is refused, and the user named kolbix still signs in as an operator with its own password.
TEST_F(Operators, CheckTakesTheSupervisorWordOnlyAsNameAndPassword)
{
    const TFastIniFile &ini = *IniFile;
    struct Row {
        const char *name, *password;
        TResult result;
    } rows[] = {
        {"Иванов", "1234", TResult::Operator},   {"Иванов", "123", TResult::Refused},
        {"Иванов", "kolbix", TResult::Refused},  {"kolbix", "kolbix", TResult::Supervisor},
        {"kolbix", "другой", TResult::Operator}, {"Нет такого", "", TResult::Refused},
    };
    for (const Row &r : rows)
        EXPECT_EQ(TOperatorSession::Check(users, ini, QString::fromUtf8(r.name), QString::fromUtf8(r.password)),
                  r.result)
            << r.name << " / " << r.password;

    // After the word changes, the old word is refused and the new one works even though it is also
    // a user's name, and the stored SETUP value must not hold it in plain text.
    SetSupervisorWord(*IniFile, QStringLiteral("Иванов"));
    EXPECT_EQ(TOperatorSession::Check(users, ini, QStringLiteral("kolbix"), QStringLiteral("kolbix")),
              TResult::Refused);
    EXPECT_EQ(TOperatorSession::Check(users, ini, QStringLiteral("Иванов"), QStringLiteral("Иванов")),
              TResult::Supervisor);
    EXPECT_FALSE(IniFile->ReadString(QStringLiteral("SETUP"), QStringLiteral("SupervisorWord"), QString())
                     .contains(QStringLiteral("Иванов")));
}

// After Петров has signed in, setting the name back by hand does not bring the supervisor rights
// back.
TEST_F(Operators, SupervisorRightsLastUntilSomeoneElseSignsIn)
{
    session.Accept(TResult::Supervisor, QStringLiteral("kolbix"));
    EXPECT_EQ(session.Operator, QStringLiteral("Superviser"));
    EXPECT_TRUE(session.HasRights(users));
    session.Accept(TResult::Operator, QStringLiteral("Петров"));
    session.Operator = QStringLiteral("Superviser");
    EXPECT_FALSE(session.HasRights(users));
}

// WithholdRights wins even over an empty list, which otherwise grants rights to anybody, and the
// next Accept restores them.
TEST_F(Operators, WithheldRightsReturnWithTheNextSignIn)
{
    USER_LIST none;
    session.Operator = QStringLiteral("Иванов");
    session.WithholdRights();
    EXPECT_FALSE(session.HasRights(users));
    EXPECT_FALSE(session.HasRights(none));
    session.Accept(TResult::Operator, QStringLiteral("Иванов"));
    EXPECT_TRUE(session.HasRights(users));
}

// The dialog opens with the current operator preselected. Choosing index 0 and typing the right
// password is enough for SignInLoop to return true, with no button pressed.
TEST_F(Operators, TheRightPasswordClosesTheDialogAtOnce)
{
    session.Operator = QStringLiteral("Петров");
    bool preselected = false;
    OnNextModal([&](QWidget *) {
        preselected = FormEnter->ComboBoxOperator->currentText() == QStringLiteral("Петров");
        FormEnter->ComboBoxOperator->setCurrentIndex(0);
        QTest::keyClicks(FormEnter->EditPassword, QStringLiteral("1234"));   // no "OK" pressed
    });
    EXPECT_TRUE(SignInLoop(nullptr, users, *IniFile, session));
    EXPECT_TRUE(preselected);
    EXPECT_EQ(session.Operator, QStringLiteral("Иванов"));
    EXPECT_EQ(FormEnter, nullptr);
}

// The retry callback is registered inside the first one, so it answers the dialog shown again
// after the wrong password. Cancelling there makes SignInLoop return false and leaves the previous
// operator and rights as they were.
TEST_F(Operators, WrongPasswordThenCancelKeepsThePreviousOperator)
{
    session.Operator = QStringLiteral("Иванов");
    QString preselectedOnRetry;
    OnNextModal([&](QWidget *) {
        FormEnter->ComboBoxOperator->setCurrentIndex(1);
        QTest::keyClicks(FormEnter->EditPassword, QStringLiteral("wrong"));
        OnNextModal([&](QWidget *) {
            preselectedOnRetry = FormEnter->ComboBoxOperator->currentText();
            FormEnter->ButtonCancel->click();
        });
        FormEnter->ButtonOk->click();
    });
    EXPECT_FALSE(SignInLoop(nullptr, users, *IniFile, session));
    EXPECT_EQ(preselectedOnRetry, QStringLiteral("Петров"));   // the name just tried
    EXPECT_EQ(session.Operator, QStringLiteral("Иванов"));
    EXPECT_TRUE(session.HasRights(users));
}

// With the supervisor word as password, the user at index 2 signs in as supervisor, not as that
// user.
TEST_F(Operators, SupervisorWordSignsInThroughTheOperatorOfThatName)
{
    OnNextModal([&](QWidget *) {
        FormEnter->ComboBoxOperator->setCurrentIndex(2);
        QTest::keyClicks(FormEnter->EditPassword, QStringLiteral("kolbix"));
        FormEnter->ButtonOk->click();
    });
    EXPECT_TRUE(SignInLoop(nullptr, users, *IniFile, session));
    EXPECT_EQ(session.Operator, QStringLiteral("Superviser"));
    EXPECT_TRUE(session.HasRights(users));
}

}   // namespace
