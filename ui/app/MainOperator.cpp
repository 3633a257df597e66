// The main window's operator part: sign-in, rights and the applying of an operator.
#include "ui/app/UFMain.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/StatusPanels.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/operators/UFEnter.h"
#include "ui/skins/SkinManager.h"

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
