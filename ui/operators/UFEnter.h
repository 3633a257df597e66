#pragma once
// The sign-in dialog: a defined operator's name and password. The right password closes it at once.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TFastIniFile;
class TOperatorSession;
class USER_LIST;

class TFormEnter : public QDialog {
    Q_OBJECT
public:
    TFormEnter(QWidget *owner, const USER_LIST &users);

    QComboBox *ComboBoxOperator;
    QLineEdit *EditPassword;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

public slots:
    void ComboBoxOperatorClick();
    void EditPasswordChange();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FocusPassword();
    const USER_LIST &FUsers;
};

// The dialog while a sign-in runs, else nullptr.
extern TFormEnter *FormEnter;

// Asks for a name and password until they are right or the dialog is cancelled (false). Only a verified name
// becomes the session's operator; a cancel keeps the operator and rights as they were.
bool SignInLoop(QWidget *owner, const USER_LIST &users, const TFastIniFile &settings, TOperatorSession &session);
