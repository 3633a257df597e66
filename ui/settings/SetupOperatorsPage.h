#pragma once
// The settings page " Операторы ": sign-in at start and the operator list. Operator edits act on the live
// list and are written to the settings file at once; "Отмена" of the window does not undo them.

#include "ui/settings/SettingsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class USER_LIST;

class TSetupOperatorsPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupOperatorsPage(QWidget *owner = nullptr);
    void Fill(const TFastIniFile &ini) override;
    QString Refusal(QWidget *&focus) const override;
    // Sign-in at start with no administrator listed (no operator at all counts too): the window refuses "OK"
    // until one is added, and no listed operator may open the settings to add one.
    static bool SignInLocksOut(bool authOnStart, const USER_LIST &users);

    void ListBoxUsersClick();
    void ButtonAddClick();
    void sButton3Click();   // "Изменить"
    void sButton5Click();   // "Удалить"

    QCheckBox *CheckBoxAuthOnStart;
    QListWidget *ListBoxUsers;
    QLineEdit *EditUser, *EditPassword;
    QCheckBox *CheckBoxShowPass, *CheckBoxAdmin;
    QLabel *LabelSkinName;
    QPushButton *sButton3, *ButtonAdd, *sButton5;

private:
    void FillUsers(int selected);
    void StoreUsers();
    // True, with a message shown, when an operator list of that many operators and administrators would
    // leave nobody who may open the settings.
    bool RefusedLockout(int operators, int admins);
};
