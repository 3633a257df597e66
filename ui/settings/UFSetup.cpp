/*
 * Assembles the settings dialog from eight pages in tabs and drives them as a group. FormCreate
 * fills every page from the global ini, Store gathers each page's values and changed keys, and
 * FormCloseQuery asks each page for a refusal before OK may close. Pages() gives the single order
 * that all three loops use. A restore on the backup page runs FormCreate again, so the pages show
 * the restored values.
 */
#include "ui/settings/UFSetup.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/settings/SetupArchivePage.h"
#include "ui/settings/SetupBackupPage.h"
#include "ui/settings/SetupLinkPage.h"
#include "ui/settings/SetupOperatorsPage.h"
#include "ui/settings/SetupReportPage.h"
#include "ui/settings/SetupSensorPage.h"
#include "ui/settings/SetupSkinsPage.h"
#include "ui/settings/SetupTestPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormSetup::TFormSetup(QWidget *owner, TsSkinManager *skins) : TPlacedDialog(owner, QStringLiteral("FormSetup"))
{
    setWindowTitle(QStringLiteral("Настройки программы"));
    auto *main = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);   // the window is as wide as all page captions
    // Each page is created without a parent, and addTab reparents it to the tab widget, which then
    // owns it.
    PageControl1->addTab(PageOperators = new TSetupOperatorsPage, QStringLiteral(" Операторы "));
    PageControl1->addTab(PageLink = new TSetupLinkPage, QStringLiteral(" Подключение "));
    PageControl1->addTab(PageSensor = new TSetupSensorPage, QStringLiteral(" Датчик Дорван-СТ "));
    PageControl1->addTab(PageTest = new TSetupTestPage, QStringLiteral(" Проверка "));
    PageControl1->addTab(PageReport = new TSetupReportPage, QStringLiteral(" Отчёт "));
    PageControl1->addTab(PageArchive = new TSetupArchivePage, QStringLiteral(" Архив "));
    PageControl1->addTab(PageBackup = new TSetupBackupPage, QStringLiteral(" Резервирование "));
    PageControl1->addTab(PageSkins = new TSetupSkinsPage(skins), QStringLiteral(" Оформление "));
    main->addWidget(PageControl1);
    connect(PageBackup, &TSetupBackupPage::Restored, this, &TFormSetup::FormCreate);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    sButton2 = new QPushButton(QStringLiteral("Отмена"), this);
    sButton2->setObjectName(QStringLiteral("sButton2"));
    bottom->addWidget(ButtonOk);
    bottom->addWidget(sButton2);
    main->addLayout(bottom);
    // Result 1 is OK and 2 is cancel; done checks only result 1 against the pages' refusals.
    connect(ButtonOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(sButton2, &QPushButton::clicked, this, [this] { done(2); });
    FormCreate();
}

QList<TSettingsPage *> TFormSetup::Pages() const
{
    return {PageOperators, PageLink, PageSensor, PageTest, PageReport, PageArchive, PageBackup, PageSkins};
}

void TFormSetup::FormCreate()
{
    // Back to the first tab, on opening and again after a restore.
    PageControl1->setCurrentIndex(0);
    for (TSettingsPage *page : Pages())
        page->Fill(*IniFile);
}

TChangedKeys TFormSetup::Store(TFastIniFile &ini) const
{
    TChangedKeys changed;
    // All pages add into one changed-keys set, in Pages() order.
    for (TSettingsPage *page : Pages())
        page->Store(ini, changed);
    return changed;
}

bool TFormSetup::FormCloseQuery()
{
    // The first page in Pages() order that refuses wins: its tab is brought forward and the widget
    // it named is focused before the message, and later pages are not asked. A page that refuses
    // must therefore name a widget to focus.
    for (TSettingsPage *page : Pages()) {
        QWidget *focus = nullptr;
        const QString refusal = page->Refusal(focus);
        if (refusal.isEmpty())
            continue;
        PageControl1->setCurrentWidget(page);
        focus->setFocus();
        ShowMessageError(this, refusal, SetupErrorCaption);
        return false;
    }
    return true;
}

void TFormSetup::done(int result)
{
    // Cancel and any result other than 1 close without asking the pages; only OK can be held back
    // by a refusal.
    if (result == 1 && !FormCloseQuery())
        return;
    TPlacedDialog::done(result);
}
