// The main window's operator part: sign-in, rights and the applying of an operator.
#include "UFMain.h"

#include "Fastini.h"
#include "Func.h"
#include "SettingKeys.h"
#include "SkinManager.h"
#include "StatusPanels.h"
#include "UFEnter.h"
#include "UFMainStands.h"
#include "UFMessage.h"

#include <QMenu>

bool TFormTamberolin::HasRights() const { return Session.HasRights(Users); }

void TFormTamberolin::ShowRights()
{
    mSettings->setEnabled(HasRights());
    Stands->List.ApplyRights();
}

bool TFormTamberolin::SignIn()
{
    const bool signedIn = SignInLoop(this, Users, *IniFile, Session);
    ShowRights();
    return signedIn;
}

void TFormTamberolin::ApplyOperator()
{
    if (const USER *user = Users.FindByName(Session.Operator); user && !user->Skin.isEmpty()) {
        sSkinManager1->SetSkinName(user->Skin);
        Settings::SkinName.Write(*IniFile, sSkinManager1->SkinName());
    }
    // Follows the rights rule, so an empty, removed or unverified name never opens the settings or a
    // stand's controller menu.
    ShowRights();
    StatusBar1->SetPanelText(1, QStringLiteral("Оператор: ") + Session.Operator);
}

void TFormTamberolin::mLoginClick()
{
    if (Users.Count() == 0) {
        ShowMessageError(this,
                         QStringLiteral("Не введены операторы!\n Выберите в меню \"Настройки программыОператоры\"..."),
                         QStringLiteral("Ошибка"));
        return;
    }
    SignIn();
    ApplyOperator();
}
