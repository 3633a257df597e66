/*
 * Lets the operator preview skins live: each click on the list switches the manager's skin at
 * once, and any close other than OK switches back to the skin noted when the list was filled.
 * While a switch runs, the manager's BeforeChange shows a centred notice and disables the list.
 * The notice goes when SkinApplied is called or, failing that, when the one-second timer finds it
 * older than ten seconds. The global FormSkinSelect points at the newest dialog until that dialog
 * is destroyed.
 */
#include "ui/skins/UFSkinSel.h"

#include "data/Ticks.h"
#include "ui/skins/SkinManager.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFormSkinSelect *FormSkinSelect = nullptr;

const QString TFormSkinSelect::FallbackSkinDir = QStringLiteral("/usr/share/tamberolin/skins");

TFormSkinSelect::TFormSkinSelect(QWidget *owner, TsSkinManager *manager)
    : TPlacedDialog(owner, QStringLiteral("FormSkinSelect")), FManager(manager ? manager : TsSkinManager::Instance())
{
    FormSkinSelect = this;
    setWindowTitle(QStringLiteral("Выбор цветового оформления программы"));
    resize(560, 380);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Выбор темы оформления программы"), this);
    ListBoxSkins = new QListWidget(this);
    ListBoxSkins->setObjectName(QStringLiteral("ListBoxSkins"));
    ListBoxSkins->setFlow(QListView::TopToBottom);   // three columns, filled top to bottom
    ListBoxSkins->setWrapping(true);
    ListBoxSkins->setResizeMode(QListView::Adjust);
    PanelMsg = new QLabel(QStringLiteral("Тема применяется..."), this);
    PanelMsg->setObjectName(QStringLiteral("PanelMsg"));
    PanelMsg->setAlignment(Qt::AlignCenter);
    PanelMsg->setFrameShape(QFrame::Panel);
    PanelMsg->setAutoFillBackground(true);
    PanelMsg->hide();
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonOk = new QPushButton(QStringLiteral("ОК"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonOk);
    layout->addWidget(heading);
    layout->addWidget(ListBoxSkins, 1);
    layout->addLayout(buttons);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    connect(ListBoxSkins, &QListWidget::itemClicked, this, &TFormSkinSelect::ListBoxSkinsClick);
    connect(ListBoxSkins, &QListWidget::itemDoubleClicked, this, &TFormSkinSelect::ButtonOkClick);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormSkinSelect::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(Timer1, &QTimer::timeout, this, &TFormSkinSelect::Timer1Timer);
    FormCreate();
    Timer1->start();
}

TFormSkinSelect::~TFormSkinSelect()
{
    // The hook is dropped at once, so a skin change during destruction no longer reaches Notice.
    disconnect(FNoticeHook);
    // Cleared only if no newer dialog has taken the pointer since.
    if (FormSkinSelect == this)
        FormSkinSelect = nullptr;
}

void TFormSkinSelect::FormCreate()
{
    QString dir = FManager->SkinDirectory();
    // A skin folder that does not exist is replaced by the fallback one, and the manager is given
    // it too, so that it finds the skin files there.
    if (!QDir(dir).exists()) {
        // In that case FReady stays false and no notice hook is made, so clicks do nothing and
        // skin changes show no notice.
        if (!QDir(FallbackSkinDir).exists())
            return;   // no skins anywhere: an empty list that ignores clicks
        dir = FallbackSkinDir;
        FManager->SetSkinDirectory(dir);
    }
    // The skin before any preview, which done brings back on a cancel.
    FSkinName = FManager->SkinName();
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.asz")}, QDir::Files);
    for (const QString &f : files) {
        auto *item = new QListWidgetItem(TsSkinManager::SkinListName(f), ListBoxSkins);
        // The active skin is selected by its list name; when no file carries that name, nothing is
        // selected.
        if (item->text() == FSkinName)
            ListBoxSkins->setCurrentItem(item);
    }
    ListBoxSkins->sortItems();
    FReady = true;
    // Connected last, once the list is ready; the handle lets done and the destructor drop it.
    FNoticeHook = connect(FManager, &TsSkinManager::BeforeChange, this, &TFormSkinSelect::Notice);
}

void TFormSkinSelect::showEvent(QShowEvent *e)
{
    TPlacedDialog::showEvent(e);
    // Cells are one third of the viewport wide and one text line plus 4 pixels high: a 540-pixel
    // viewport gives 180-pixel cells, hence three columns. This is worked out again at each show.
    const int h = QFontMetrics(font()).boundingRect(QStringLiteral("Yy")).height();
    ListBoxSkins->setGridSize(QSize(ListBoxSkins->viewport()->width() / 3, h + 4));
}

void TFormSkinSelect::ListBoxSkinsClick()
{
    // Ignored before the list is filled, while a switch is still being shown, and with nothing
    // selected.
    if (!FReady || PanelMsg->isVisible() || !ListBoxSkins->currentItem())
        return;
    FManager->SetSkinName(ListBoxSkins->currentItem()->text());
    // Records that a preview happened, so done knows to switch back.
    FChanged = true;
}

void TFormSkinSelect::Notice()
{
    const QString entry = ListBoxSkins->currentItem() ? ListBoxSkins->currentItem()->text() : QString();
    PanelMsg->setText(QStringLiteral("Тема ") + entry + QStringLiteral(" применяется..."));
    // The panel is widened to fit the skin name plus 32 pixels and is never narrowed: an entry 200
    // pixels wide needs 232.
    const int needed = PanelMsg->fontMetrics().horizontalAdvance(entry) + 32;
    if (PanelMsg->width() < needed)
        PanelMsg->resize(needed, PanelMsg->height());
    PanelMsg->move((width() - PanelMsg->width()) / 2, (height() - PanelMsg->height()) / 2);
    PanelMsg->show();
    PanelMsg->raise();
    ListBoxSkins->setEnabled(false);
    // Lets the notice paint before the skin load starts, without taking clicks meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FNoticeTime = TickCount();
}

void TFormSkinSelect::SkinApplied()
{
    ListBoxSkins->setEnabled(true);
    PanelMsg->hide();
}

void TFormSkinSelect::Timer1Timer()
{
    // If SkinApplied never comes, the notice clears itself on the first timer tick more than ten
    // seconds after it appeared.
    if (PanelMsg->isVisible() && TickCount() - FNoticeTime > 10000)
        SkinApplied();
}

void TFormSkinSelect::ButtonOkClick()
{
    // The selected entry becomes the kept skin. With none selected, the skin noted at fill time
    // stays.
    if (ListBoxSkins->currentItem())
        FSkinName = ListBoxSkins->currentItem()->text();
    done(1);
}

void TFormSkinSelect::done(int result)
{
    // Any close but OK brings back the skin of before the preview, also the title-bar close box,
    // so that no skin the operator never chose is stored at shutdown.
    disconnect(FNoticeHook);
    // The hook is dropped first, so switching back shows no notice. FChanged is cleared before the
    // switch, so a second done does not switch again.
    if (result != 1 && FChanged) {
        FChanged = false;
        FManager->SetSkinName(FSkinName);
    }
    TPlacedDialog::done(result);
}
