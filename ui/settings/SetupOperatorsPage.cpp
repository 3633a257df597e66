/*
 * Edits the operator list in memory and writes it to the settings file after each change, while
 * sign-in at start goes through the binder with the other keys. Selecting a row copies that
 * operator into the fields. Add, Change and Delete take the edited values, pass the resulting
 * operator and administrator counts through RefusedLockout, then store and refill the list.
 * Refusal is the window's last guard: it does not accept sign-in at start with no administrator.
 */
#include "ui/settings/SetupOperatorsPage.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFMessage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only a listed administrator may open the settings once operators exist, whether sign-in at start is on
// or not: a list without one locks everybody out.
bool LocksOut(int operators, int admins) { return operators > 0 && admins == 0; }

}   // namespace

TSetupOperatorsPage::TSetupOperatorsPage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    CheckBoxAuthOnStart = new QCheckBox(QStringLiteral("Выполнять авторизацию при запуске программы"), this);
    lay->addWidget(CheckBoxAuthOnStart);
    auto *row = new QHBoxLayout;
    ListBoxUsers = new QListWidget(this);
    ListBoxUsers->setObjectName(QStringLiteral("ListBoxUsers"));
    row->addWidget(ListBoxUsers, 1);
    auto *right = new QFormLayout;
    EditUser = new QLineEdit(this);
    EditUser->setMaxLength(63);
    EditPassword = new QLineEdit(this);
    EditPassword->setEchoMode(QLineEdit::Password);
    // The hint matches the rule Change keeps: an empty field leaves the stored password as it is.
    EditPassword->setPlaceholderText(QStringLiteral("не изменять"));
    right->addRow(QStringLiteral("Имя"), EditUser);
    right->addRow(QStringLiteral("Пароль"), EditPassword);
    CheckBoxShowPass = new QCheckBox(QStringLiteral("Показать"), this);
    right->addRow(QString(), CheckBoxShowPass);
    CheckBoxAdmin = new QCheckBox(QStringLiteral("  Администратор"), this);
    right->addRow(QString(), CheckBoxAdmin);
    LabelSkinName = new QLabel(QStringLiteral("Оформление:"), this);
    right->addRow(LabelSkinName);
    auto *buttons = new QHBoxLayout;
    sButton3 = new QPushButton(QStringLiteral("Изменить"), this);
    ButtonAdd = new QPushButton(QStringLiteral("Добавить"), this);
    sButton5 = new QPushButton(QStringLiteral("Удалить"), this);
    for (QPushButton *b : {sButton3, ButtonAdd, sButton5}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addRow(buttons);
    row->addLayout(right, 1);
    lay->addLayout(row);
    // Both signals refill the fields: a click on the row that is already current fires no row
    // change, yet it still drops what was typed for that row.
    connect(ListBoxUsers, &QListWidget::itemClicked, this, &TSetupOperatorsPage::ListBoxUsersClick);
    connect(ListBoxUsers, &QListWidget::currentRowChanged, this, &TSetupOperatorsPage::ListBoxUsersClick);
    connect(ButtonAdd, &QPushButton::clicked, this, &TSetupOperatorsPage::ButtonAddClick);
    connect(sButton3, &QPushButton::clicked, this, &TSetupOperatorsPage::sButton3Click);
    connect(sButton5, &QPushButton::clicked, this, &TSetupOperatorsPage::sButton5Click);
    // Only what is being typed can be shown: stored passwords are hashes and never reach the page.
    connect(CheckBoxShowPass, &QCheckBox::toggled, this,
            [this](bool on) { EditPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    FBinder.Bind(CheckBoxAuthOnStart, Settings::AuthOnStart);
}

void TSetupOperatorsPage::Fill(const TFastIniFile &ini)
{
    TSettingsPage::Fill(ini);
    // The bound keys are shown first, then the list is rebuilt with no row selected, so the fields
    // start empty.
    FillUsers(-1);
}

bool TSetupOperatorsPage::SignInLocksOut(bool authOnStart, const USER_LIST &users)
{
    return authOnStart && users.AdminCount() == 0;
}

QString TSetupOperatorsPage::Refusal(QWidget *&focus) const
{
    focus = CheckBoxAuthOnStart;
    if (SignInLocksOut(CheckBoxAuthOnStart->isChecked(), Users))
        return QStringLiteral("Для входа в настройки программы следует создать пользователя-администратора !");
    return {};
}

void TSetupOperatorsPage::FillUsers(int selected)
{
    // The blocker stops clear and addItem from firing currentRowChanged into ListBoxUsersClick at
    // every step; the fields are refilled once at the end instead.
    const QSignalBlocker block(ListBoxUsers);
    ListBoxUsers->clear();
    for (int i = 0; i < Users.Count(); ++i)
        ListBoxUsers->addItem(Users.Get(i)->Name);
    // A row of -1 selects nothing, as after deleting the top row.
    ListBoxUsers->setCurrentRow(selected);
    if (selected < 0)
        ListBoxUsers->clearSelection();
    ListBoxUsersClick();
}

void TSetupOperatorsPage::ListBoxUsersClick()
{
    // When Get gives no user, every field is emptied and the skin label shows only its caption.
    const USER *user = Users.Get(ListBoxUsers->currentRow());
    EditUser->setText(user ? user->Name : QString());
    EditPassword->clear();
    CheckBoxAdmin->setChecked(user && user->Admin);
    LabelSkinName->setText(QStringLiteral("Оформление: ") + (user ? user->Skin : QString()));
}

void TSetupOperatorsPage::ButtonAddClick()
{
    const QString name = EditUser->text().trimmed();
    EditUser->setText(name);
    // A blank name, or one already listed, is dropped without a message. The new operator counts
    // as an administrator when the box is checked: on an empty list, a first operator who is not
    // an administrator gives LocksOut(1, 0) and is refused, so the first operator must be an
    // administrator.
    if (name.isEmpty() || Users.FindByName(name) ||
        RefusedLockout(Users.Count() + 1, Users.AdminCount() + CheckBoxAdmin->isChecked()))
        return;
    USER *user = Users.Add();
    if (!user)
        return;
    user->Name = name;
    user->SetPassword(EditPassword->text());
    user->Admin = CheckBoxAdmin->isChecked();
    // Sorting moves the new operator, so it is found again by pointer to select its new row.
    Users.SortByName();
    StoreUsers();
    FillUsers(Users.IndexOf(user));
}

// An edit is in force at once, so it goes to disk at once: a backup made next holds it, and a crash
// before the exit cannot leave sign-in at start switched on over an older list.
void TSetupOperatorsPage::StoreUsers()
{
    Users.Save(*IniFile);
    IniFile->UpdateFile();
}

bool TSetupOperatorsPage::RefusedLockout(int operators, int admins)
{
    // A list loaded without an administrator may still be edited; no edit takes the last one away.
    if (!LocksOut(operators, admins) || LocksOut(Users.Count(), Users.AdminCount()))
        return false;
    ShowMessageError(this,
                     QStringLiteral("Нужен хотя бы один администратор:\nбез него войти в настройки программы "
                                    "будет нельзя"),
                     SetupErrorCaption);
    return true;
}

void TSetupOperatorsPage::sButton3Click()
{
    const int row = ListBoxUsers->currentRow();
    USER *user = Users.Get(row);
    if (!user)
        return;
    const QString name = EditUser->text();
    if (name.trimmed().isEmpty())
        return;
    const USER *other = Users.FindByName(name);
    if (other && other != user) {
        ShowMessageError(this, QStringLiteral("Оператор с именем \"") + name + QStringLiteral("\" уже есть"),
                         SetupErrorCaption);
        return;
    }
    // The operator's old flag is taken off and the box's state is put on: unchecking the only
    // administrator gives 1 - 1 + 0 = 0 and is refused.
    if (RefusedLockout(Users.Count(), Users.AdminCount() - user->Admin + CheckBoxAdmin->isChecked()))
        return;
    user->Name = name;
    // An empty field keeps the password: the stored one is never shown, so it cannot be "typed again".
    if (!EditPassword->text().isEmpty())
        user->SetPassword(EditPassword->text());
    user->Admin = CheckBoxAdmin->isChecked();
    StoreUsers();
    FillUsers(row);
}

void TSetupOperatorsPage::sButton5Click()
{
    const int row = ListBoxUsers->currentRow();
    const USER *user = Users.Get(row);
    if (!user || RefusedLockout(Users.Count() - 1, Users.AdminCount() - user->Admin))
        return;
    Users.Delete(row);
    StoreUsers();
    // The row above is selected next; deleting row 0 leaves no row selected.
    FillUsers(row - 1);
}
