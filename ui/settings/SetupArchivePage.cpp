/*
 * Builds the archive page: a button that opens the main archive folder, a checkable list of extra
 * archive folders with a context menu to add, delete and open them, and two check boxes and a
 * minimum-length edit bound through FBinder. The folder list is not bound. Fill loads it and Store
 * rewrites its whole section, but only when ArchListChanged shows that the operator touched it
 * since the last fill.
 */
#include "ui/settings/SetupArchivePage.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFOkDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Separators and redundant parts are normalised, so "C:\Data\Archive\" and "C:/Data/Archive" give
// the same key; the comparison stays case-sensitive.
QString FolderKey(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

}   // namespace

TSetupArchivePage::TSetupArchivePage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    ButtonOpenArchFolder = new QPushButton(QStringLiteral("Открыть основную папку архива"), this);
    ButtonOpenArchFolder->setAutoDefault(false);
    lay->addWidget(ButtonOpenArchFolder, 0, Qt::AlignLeft);
    connect(ButtonOpenArchFolder, &QPushButton::clicked, this,
            [this] { OpenWithAssociatedProgram(this, DataFolder + QStringLiteral("Archive")); });
    lay->addWidget(new QLabel(QStringLiteral("Дополнительные папки архивов"), this));
    CheckListBoxArch = new QListWidget(this);
    CheckListBoxArch->setObjectName(QStringLiteral("CheckListBoxArch"));
    CheckListBoxArch->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(CheckListBoxArch);
    // Loading blocks signals, so only the operator's ticking sets the flag here; adding and
    // deleting set it themselves.
    connect(CheckListBoxArch, &QListWidget::itemChanged, this, [this] { ArchListChanged = true; });
    // The menu is built anew on each request, so its entries match the current item at that
    // moment.
    connect(CheckListBoxArch, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Добавить...")), &QAction::triggered, this, [this] {
            QFileDialog dialog(this, QStringLiteral("Дополнительная папка архива"), QDir::homePath());
            dialog.setObjectName(QStringLiteral("FolderDialogArch"));
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            // In directory mode the first selected file is the chosen folder.
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                AddArchiveFolder(dialog.selectedFiles().constFirst());
        });
        QAction *del = menu.addAction(QStringLiteral("Удалить..."));
        connect(del, &QAction::triggered, this, &TSetupArchivePage::pmArchiveDelClick);
        menu.addSeparator();
        QAction *open = menu.addAction(QStringLiteral("Открыть папку..."));
        connect(open, &QAction::triggered, this, [this] {
            if (QListWidgetItem *item = CheckListBoxArch->currentItem())
                OpenWithAssociatedProgram(this, item->text());
        });
        del->setEnabled(CheckListBoxArch->currentItem() != nullptr);
        open->setEnabled(CheckListBoxArch->currentItem() != nullptr);
        menu.exec(CheckListBoxArch->viewport()->mapToGlobal(pos));
    });
    CheckBoxShowArchiveOnStart = new QCheckBox(QStringLiteral("Показывать окно \"Архив\" при запуске программы"), this);
    CheckBoxNoErrorInArchive = new QCheckBox(QStringLiteral("Не помещать в архив ошибочные проверки"), this);
    lay->addWidget(CheckBoxShowArchiveOnStart);
    lay->addWidget(CheckBoxNoErrorInArchive);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Не помещать в архив проверки длительностью менее"), this));
    EditMinTestLen = new QLineEdit(this);
    EditMinTestLen->setMaximumWidth(70);
    row->addWidget(EditMinTestLen);
    row->addWidget(new QLabel(QStringLiteral("сек"), this));
    row->addStretch();
    lay->addLayout(row);

    FBinder.Bind(CheckBoxShowArchiveOnStart, Settings::ShowArchiveOnStart);
    // This key is an int, not a bool, so it gets its own pair. Any nonzero value checks the box. A
    // stored 2 is filled as 2, reads back as 1, and since 1 is the untouched value, "OK" writes 2
    // again.
    FBinder.Bind<int>(
        Settings::NoErrorInArchive, [this](int on) { CheckBoxNoErrorInArchive->setChecked(on != 0); },
        [this] { return CheckBoxNoErrorInArchive->isChecked() ? 1 : 0; });
    FBinder.Bind(EditMinTestLen, Settings::MinTestLen);
}

void TSetupArchivePage::Fill(const TFastIniFile &ini)
{
    // Every fill, including the one after a restore, resets ArchListChanged and drops unsaved list
    // edits.
    LoadArchiveFolders(ini);
    TSettingsPage::Fill(ini);
}

void TSetupArchivePage::LoadArchiveFolders(const TFastIniFile &ini)
{
    // Without the blocker, each setCheckState would raise itemChanged and mark the list as edited.
    const QSignalBlocker block(CheckListBoxArch);
    CheckListBoxArch->clear();
    // Entries are read by index up to the first missing one. Empty paths are skipped, so list
    // positions may differ from file indices.
    for (int n = 0; Settings::ArchPath.ExistsAt(ini, n); ++n) {
        const QString path = Settings::ArchPath.ReadAt(ini, n);
        if (path.isEmpty())
            continue;
        auto *item = new QListWidgetItem(path, CheckListBoxArch);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Settings::ArchPathUsed.ReadAt(ini, n) ? Qt::Checked : Qt::Unchecked);
    }
    ArchListChanged = false;
}

void TSetupArchivePage::Store(TFastIniFile &ini, TChangedKeys &changed)
{
    TSettingsPage::Store(ini, changed);
    if (!ArchListChanged)
        return;
    // The section is erased and refilled from index 0. Deleting the middle of three folders leaves
    // entries 0 and 1. A checked folder gets no used entry; only unchecked ones write false.
    ini.EraseSection(QLatin1String(Settings::ArchPath.Section));
    for (int i = 0; i < CheckListBoxArch->count(); ++i) {
        const QListWidgetItem *item = CheckListBoxArch->item(i);
        Settings::ArchPath.WriteAt(ini, i, item->text());
        if (item->checkState() != Qt::Checked)
            Settings::ArchPathUsed.WriteAt(ini, i, false);
    }
    // The whole list is reported as this one key, however many entries changed.
    changed.Add(Settings::ArchPath);
}

QString TSetupArchivePage::Refusal(QWidget *&focus) const
{
    focus = EditMinTestLen;
    int value = 0;
    // "abc" fails WholeNumber and "-1" fails the bound; the focus goes to the edit in either case.
    if (!WholeNumber(EditMinTestLen->text(), value) || value < 0)
        return QStringLiteral("Наименьшая длительность проверки должна быть целым числом секунд, не меньше 0");
    return {};
}

void TSetupArchivePage::AddArchiveFolder(const QString &path)
{
    // A path that does not contain "Archive" (case-sensitive) needs an extra question before the
    // usual confirmation.
    if (!path.contains(QStringLiteral("Archive")) &&
        !AskYesNo(this, QStringLiteral("Папка: ") + path + QStringLiteral("\nНе является архивом... Добавить ?..."),
                  SetupAttention))
        return;
    if (!AskYesNo(this, QStringLiteral("Действительно добавить папку:\n") + path + QStringLiteral(" ?..."),
                  SetupAttention))
        return;
    // A folder already listed under the same key is dropped silently, after both questions.
    for (int i = 0; i < CheckListBoxArch->count(); ++i)
        if (FolderKey(CheckListBoxArch->item(i)->text()) == FolderKey(path))
            return;
    auto *item = new QListWidgetItem(path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    {
        const QSignalBlocker block(CheckListBoxArch);
        CheckListBoxArch->addItem(item);
    }
    // The flag is set here because the blocker keeps the list quiet while the item is added.
    ArchListChanged = true;
}

void TSetupArchivePage::pmArchiveDelClick()
{
    QListWidgetItem *item = CheckListBoxArch->currentItem();
    if (!item ||
        !AskYesNo(this,
                  QStringLiteral("Действительно удалить папку из списка:\n") + item->text() + QStringLiteral(" ?..."),
                  SetupAttention))
        return;
    // Deleting the item also takes it out of the list widget.
    delete item;
    ArchListChanged = true;
}
