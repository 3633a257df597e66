// The main window's menu and the windows its items open.
#include "ui/app/UFMain.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/app/UFAbout.h"
#include "ui/common/ReportOpener.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/profiles/UFProfilesForm.h"
#include "ui/skins/SkinManager.h"
#include "ui/skins/UFSkinSel.h"
#include "ui/update/UFUpgrade.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>
#include <QUrl>

namespace {

// The address of the training videos.
QString LessonsUrl() { return Settings::LessonsUrl.Read(IniFile).trimmed(); }

}   // namespace

// Read when the menus are built: while it is null, the Archive item is created disabled, so its
// lambda is not reached.
void (*ArchiveOpener)(QWidget *owner, bool onTop) = nullptr;

void TFormTamberolin::CreateMenus()
{
    // The helper sets an object name and an enabled state. The default is disabled, so an item
    // built without true starts greyed until something enables it.
    auto item = [](QMenu *menu, const char *name, const QString &caption, bool enabled = false) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("mFile"));
    connect(item(file, "mLogin", QStringLiteral("Оператор..."), true), &QAction::triggered, this,
            &TFormTamberolin::mLoginClick);
    file->addSeparator();
    connect(item(file, "mArchive", QStringLiteral("Архив..."), ArchiveOpener != nullptr), &QAction::triggered, this,
            [this] { ArchiveOpener(this, false); });
    // Like Archive, the Label item is enabled only when LabelOpener is set at build time, and
    // mBarCodeClick relies on that.
    connect(item(file, "mBarCode", QStringLiteral("Этикетка..."), LabelOpener != nullptr), &QAction::triggered, this,
            &TFormTamberolin::mBarCodeClick);
    connect(item(file, "mSkinSelect", QStringLiteral("Оформление..."), true), &QAction::triggered, this,
            &TFormTamberolin::mSkinSelectClick);
    file->addSeparator();
    // Exit goes through close(), so the window's close handling runs just as for the title-bar
    // button.
    connect(item(file, "mExit", QStringLiteral("&Выход"), true), &QAction::triggered, this, &QWidget::close);

    mSettings = menuBar()->addMenu(QStringLiteral("&Настройки"));
    mSettings->setObjectName(QStringLiteral("mSettings"));
    connect(item(mSettings, "mSetupProg", QStringLiteral("Настройки программы..."), true), &QAction::triggered, this,
            &TFormTamberolin::mSetupProgClick);
    connect(item(mSettings, "mProfiles", QStringLiteral("Типы проверок ..."), true), &QAction::triggered, this,
            &TFormTamberolin::mProfilesClick);
    mSettings->addSeparator();
    QMenu *stands = mSettings->addMenu(QStringLiteral("Стенды"));
    connect(item(stands, "mAddStend", QStringLiteral("Добавить"), true), &QAction::triggered, this,
            &TFormTamberolin::mAddStendClick);
    connect(item(stands, "mDelStend", QStringLiteral("Удалить"), true), &QAction::triggered, this,
            &TFormTamberolin::mDelStendClick);
    QAction *reorder = item(stands, "mReorderStend", QStringLiteral("Упорядочить"), true);
    // Hidden in the menu; the Ctrl+F3 shortcut below still reaches the same slot.
    reorder->setVisible(false);
    connect(reorder, &QAction::triggered, this, &TFormTamberolin::mReorderStendClick);
    // FormKeyDown: the window sees Ctrl+F3 whichever of its controls has the focus.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3), this), &QShortcut::activated, this,
            &TFormTamberolin::mReorderStendClick);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Справка"));
    help->setObjectName(QStringLiteral("mHelpMenu"));
    connect(item(help, "mHelp", QStringLiteral("&Помощь"), true), &QAction::triggered, this,
            &TFormTamberolin::mHelpClick);
    // Lessons and update start disabled; the aboutToShow handler below sets both each time the
    // Help menu opens.
    QAction *lessons = item(help, "mLessons", QStringLiteral("Обучение..."));
    connect(lessons, &QAction::triggered, this, &TFormTamberolin::mLessonsClick);
    QAction *update = item(help, "mCheckUpdate", QStringLiteral("Проверить обновление ..."));
    connect(update, &QAction::triggered, this, [this] { CheckForUpdate(this); });
    // The training page and the update server are wherever the settings say; without an address there is
    // nothing to open, and one update check runs at a time.
    connect(help, &QMenu::aboutToShow, this, [lessons, update] {
        lessons->setEnabled(!LessonsUrl().isEmpty());
        update->setEnabled(UpdateCheckAvailable());
    });
    help->addSeparator();
    connect(item(help, "mAbout", QStringLiteral("О программе"), true), &QAction::triggered, this,
            &TFormTamberolin::mAboutClick);
}

void TFormTamberolin::mSkinSelectClick()
{
    TFormSkinSelect dlg(this, sSkinManager1);
    // 1 is QDialog::Accepted; any other result leaves the skin unchanged.
    if (dlg.exec() != 1)
        return;
    sSkinManager1->SetSkinName(dlg.SkinName());
    // The stored name is read back from the skin manager, so the settings hold the skin the
    // manager actually took.
    Settings::SkinName.Write(*IniFile, sSkinManager1->SkinName());
    // The signed-in operator's record also takes the skin, so ApplyOperator applies it again at
    // that operator's next sign-in.
    if (USER *user = Users.FindByName(Session.Operator))
        user->Skin = sSkinManager1->SkinName();
}

void TFormTamberolin::mAboutClick()
{
    TFormAbout about(this);
    about.exec();
}

void TFormTamberolin::mBarCodeClick()
{
    const TTestProfile *first = TestProfiles.Get(0);
    // The proposed type is the first profile's name, or DefaultProfileName when there are no
    // profiles.
    QString type = first ? first->GetName() : DefaultProfileName;
    if (!InputText(this, QStringLiteral("Тип"), QStringLiteral("Введите тип установки"), type))
        return;
    // The type is stored before the serial number is asked for, so cancelling the second prompt
    // still keeps it.
    Settings::BarType.Write(*IniFile, type);
    QString serNum = Settings::BarSerNum.ReadOr(*IniFile, QString());   // the key's default is the designer's sample
    if (!InputText(this, QStringLiteral("Серийный номер"), QStringLiteral("Введите серийный номер установки"), serNum))
        return;
    Settings::BarSerNum.Write(*IniFile, serNum);
    // Reached only from the Label item, which is enabled only when LabelOpener was set.
    LabelOpener(this, serNum, type, false);
}

void TFormTamberolin::mProfilesClick()
{
    // The profiles window is created once and then reused, so TypesChanged is connected only once
    // and each change refreshes the stands' type lists a single time.
    if (!FormProfiles) {
        FormProfiles = new TFormProfiles(this, TestProfiles);
        connect(FormProfiles, &TFormProfiles::TypesChanged, this, &TFormTamberolin::RefreshTestTypes);
    }
    FormProfiles->show();
    FormProfiles->raise();
    FormProfiles->activateWindow();
}

void TFormTamberolin::mHelpClick()
{
    // The manual is a PDF in the Doc folder beside the executable.
    OpenOrExplain(this, QCoreApplication::applicationDirPath() + QStringLiteral("/Doc/ТБ стенд герм.pdf"));
}

void TFormTamberolin::mLessonsClick()
{
    // fromUserInput adds a scheme to a bare host name. Only http and https are opened, so a file
    // path or any other scheme in the settings does nothing.
    const QUrl url = QUrl::fromUserInput(LessonsUrl());
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}
