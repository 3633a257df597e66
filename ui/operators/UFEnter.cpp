/*
 * Runs the sign-in dialog and the loop that repeats it until a sign-in succeeds or is cancelled.
 * While the password is typed, the dialog checks it against the chosen user in the list it was
 * given and accepts itself on a match. OK accepts whatever was typed, so SignInLoop checks again
 * through TOperatorSession::Check and hands the session only a result other than Refused. Each
 * round builds a fresh dialog, publishes it in FormEnter during exec() and preselects the last
 * name tried. The user list is held by reference, so it must outlive the dialog.
 */
#include "ui/operators/UFEnter.h"

#include "data/OperatorSession.h"
#include "data/Users.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormEnter *FormEnter = nullptr;

TFormEnter::TFormEnter(QWidget *owner, const USER_LIST &users)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FUsers(users)
{
    setObjectName(QStringLiteral("FormEnter"));
    setWindowTitle(QStringLiteral("Вход"));
    auto *form = new QFormLayout;
    ComboBoxOperator = new QComboBox(this);
    ComboBoxOperator->setObjectName(QStringLiteral("ComboBoxOperator"));
    ComboBoxOperator->setEditable(false);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Оператор"), ComboBoxOperator);
    form->addRow(QStringLiteral("Пароль"), EditPassword);
    auto *buttons = new QDialogButtonBox(this);
    ButtonOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ComboBoxOperator, &QComboBox::activated, this, &TFormEnter::ComboBoxOperatorClick);
    connect(EditPassword, &QLineEdit::textChanged, this, &TFormEnter::EditPasswordChange);
}

void TFormEnter::FocusPassword()
{
    // Focus moves to the password only once an operator is chosen; with nothing selected the focus
    // stays where it is.
    if (!ComboBoxOperator->currentText().isEmpty())
        EditPassword->setFocus();
}

void TFormEnter::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FocusPassword();
}

void TFormEnter::ComboBoxOperatorClick()
{
    FocusPassword();
    EditPasswordChange();
}

void TFormEnter::EditPasswordChange()
{
    const USER *user = FUsers.FindByName(ComboBoxOperator->currentText());
    // Accepting here closes the dialog on the keystroke that completes a correct password; a wrong
    // or partial password leaves it open.
    if (user && user->CheckPassword(EditPassword->text()))
        accept();
}

bool SignInLoop(QWidget *owner, const USER_LIST &users, const TFastIniFile &settings, TOperatorSession &session)
{
    QString tried = session.Operator;
    for (;;) {
        TFormEnter dialog(owner, users);
        FormEnter = &dialog;
        QStringList names;
        users.GetNames(names);
        dialog.ComboBoxOperator->addItems(names);
        // A name no longer in the list, or an empty one, gives index -1 and leaves the combo with
        // no selection.
        const int index = users.FindByName(tried) ? names.indexOf(tried) : -1;
        dialog.ComboBoxOperator->setCurrentIndex(index);
        const bool ok = dialog.exec() == QDialog::Accepted;
        FormEnter = nullptr;
        if (!ok)
            return false;
        tried = dialog.ComboBoxOperator->currentText();
        // OK accepts with any password, so the result is checked here. A Refused result goes round
        // the loop again and reopens the dialog on the same name.
        const auto result = TOperatorSession::Check(users, settings, tried, dialog.EditPassword->text());
        if (result != TOperatorSession::TSignInResult::Refused) {
            session.Accept(result, tried);
            return true;
        }
    }
}
