// The main window's menu. Items whose windows are not built yet are present but disabled.
#include "UFMain.h"

#include "Fastini.h"
#include "Func.h"
#include "SkinManager.h"
#include "UFAbout.h"
#include "UFSkinSel.h"

#include <QMenuBar>

// Builds the File, Settings and Help menus. The item helper creates actions disabled unless
// enabled is true. Only the skin choice, exit and about items are enabled and connected; the rest
// are placed without handlers.
void TFormTamberolin::CreateMenus()
{
    // Adds an action with the given caption and object name to menu, sets whether it is enabled,
    // and returns it so the caller can connect it.
    auto item = [](QMenu *menu, const char *name, const QString &caption, bool enabled = false) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("mFile"));
    item(file, "mLogin", QStringLiteral("Оператор..."));
    file->addSeparator();
    item(file, "mArchive", QStringLiteral("Архив..."));
    item(file, "mBarCode", QStringLiteral("Этикетка..."));
    connect(item(file, "mSkinSelect", QStringLiteral("Оформление..."), true), &QAction::triggered, this,
            &TFormTamberolin::mSkinSelectClick);
    file->addSeparator();
    connect(item(file, "mExit", QStringLiteral("&Выход"), true), &QAction::triggered, this, &QWidget::close);

    // Of the three menus, only the Settings menu is kept in a member; the File and Help menus are
    // held only by the menu bar.
    mSettings = menuBar()->addMenu(QStringLiteral("&Настройки"));
    mSettings->setObjectName(QStringLiteral("mSettings"));
    item(mSettings, "mSetupProg", QStringLiteral("Настройки программы..."));
    item(mSettings, "mProfiles", QStringLiteral("Типы проверок ..."));
    mSettings->addSeparator();
    QMenu *stands = mSettings->addMenu(QStringLiteral("Стенды"));
    item(stands, "mAddStend", QStringLiteral("Добавить"));
    item(stands, "mDelStend", QStringLiteral("Удалить"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Справка"));
    help->setObjectName(QStringLiteral("mHelpMenu"));
    item(help, "mHelp", QStringLiteral("&Помощь"));
    item(help, "mLessons", QStringLiteral("Обучение..."));
    item(help, "mCheckUpdate", QStringLiteral("Проверить обновление ..."));
    help->addSeparator();
    connect(item(help, "mAbout", QStringLiteral("О программе"), true), &QAction::triggered, this,
            &TFormTamberolin::mAboutClick);
}

// Opens the skin picker and applies the choice only when the dialog returns 1, which is
// QDialog::Accepted. The chosen name is then written to the ini file under Skin/SkinName.
void TFormTamberolin::mSkinSelectClick()
{
    TFormSkinSelect dlg(this, sSkinManager1);
    if (dlg.exec() != 1)
        return;
    sSkinManager1->SetSkinName(dlg.SkinName());
    IniFile->WriteString(QStringLiteral("Skin"), QStringLiteral("SkinName"), sSkinManager1->SkinName());
    // The skin is also stored on the user record whose name equals the session operator. When no
    // user matches, only the ini value changes.
    if (USER *user = Users.FindByName(Session.Operator))
        user->Skin = sSkinManager1->SkinName();
}

// The About dialog runs modally and is destroyed when this method returns.
void TFormTamberolin::mAboutClick()
{
    TFormAbout about(this);
    about.exec();
}
