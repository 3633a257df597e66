/*
 * Runs the update check, from the fetched release notes to the download window. CheckForUpdate
 * starts one THttpGet for the notes and records it in RunningCheck, so UpdateCheckAvailable
 * refuses a second check until that answer is handled. The answer arrives on a queued connection
 * and shows one of three things: an error box, a "no update" box, or the modal TFormUpgrade list
 * built from the notes. Accepting that list passes its Newest version to a new TFormUpgradeLoad,
 * which then runs the download by itself. FormUpgrade points at a list only while one exists.
 */
#include "ui/update/UFUpgrade.h"

#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/update/HttpGet.h"
#include "ui/update/UFUpgradeLoad.h"
#include "ui/update/UpdateNotes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by each list's constructor and cleared by its destructor, so it is null between checks.
TFormUpgrade *FormUpgrade = nullptr;

namespace {

// A QPointer, so it also turns null once the request is deleted; while it is set,
// UpdateCheckAvailable answers false.
QPointer<THttpGet> RunningCheck;

// Far more than years of release notes: a larger text is refused before it is parsed.
constexpr qint64 NotesMaxBytes = 256 << 10;

// Image 0 marks a version, 1..10 the kinds of change, each drawn as its mark on a coloured tile.
QIcon ChangeIcon(int index)
{
    // Both tables hold 11 entries, one per index 0..10; ChangeImageIndex only yields 1..10 and the
    // version nodes use 0.
    static const char *marks[] = {"V", "+", "*", "-", "?", "!", ".", "#", "$", "%", "^"};
    static const QColor colours[] = {QColor(0, 90, 170),   QColor(0, 140, 60),    QColor(200, 130, 0),
                                     QColor(190, 30, 30),  QColor(110, 110, 110), QColor(220, 60, 0),
                                     QColor(90, 90, 160),  QColor(120, 60, 150),  QColor(0, 120, 120),
                                     QColor(150, 100, 40), QColor(60, 120, 200)};
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[index]);
    // The tile fills the 16-pixel square with corners of radius 3, and the white mark is centred
    // on it in 12-pixel bold.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, QLatin1String(marks[index]));
    return QIcon(pix);
}

void NotesArrived(QWidget *owner, const THttpResult &result)
{
    if (!result.Usable()) {
        ShowMessageError(owner, QStringLiteral("Не удалось получить историю версий...\n") + result.Reason(),
                         QStringLiteral("Ошибка"));
        return;
    }
    // The list lives only in the block below, so it is destroyed, and FormUpgrade cleared, before
    // the download window opens; Newest is copied out first.
    TFileVersion newest;
    {
        TFormUpgrade list(owner);
        // No version newer than the installed one means nothing to offer, so the list is never
        // shown.
        if (list.ParseReleaseNotes(ReleaseNotesLines(result.Body)) == 0) {
            ShowMessageInfo(owner, QStringLiteral("Обновление не требуется..."), QStringLiteral("Сообщение"));
            return;
        }
        // Only "Обновить" accepts the dialog; closing it any other way ends the check here.
        if (list.exec() != QDialog::Accepted)
            return;
        newest = list.Newest;
    }
    // Nothing here owns the download window: it deletes itself on close, and its constructor sets
    // FormUpgradeLoad, which keeps further checks off until then.
    auto *load = new TFormUpgradeLoad(owner);
    load->SetVersionText(FullVersionText(newest));
    load->show();
    load->DownloadAndRun();
}

}   // namespace

QUrl UpdateNotesUrl() { return QUrl(Settings::UpdateNotesUrl.Read(IniFile).trimmed()); }
QUrl UpdateFileUrl() { return QUrl(Settings::UpdateFileUrl.Read(IniFile).trimmed()); }

bool UpdateCheckAvailable()
{
    // Both addresses must be http or https, since the check leads straight to the download; a
    // check in flight or an open download window blocks a new one.
    return IsHttpUrl(UpdateNotesUrl()) && IsHttpUrl(UpdateFileUrl()) && !RunningCheck && !FormUpgradeLoad;
}

void CheckForUpdate(QWidget *owner)
{
    if (!UpdateCheckAvailable())
        return;
    // The request belongs to owner and the connection uses owner as its context, so the answer is
    // dropped if owner goes first.
    auto *get = new THttpGet(UpdateNotesUrl(), NotesMaxBytes, nullptr, owner);
    RunningCheck = get;
    // Queued, so the boxes and the list's modal run start after the network reply has finished its signal.
    QObject::connect(
        get, &THttpGet::Finished, owner,
        [get, owner](const THttpResult &result) {
            // Cleared, and the request handed to deleteLater, before NotesArrived runs, because
            // its modal list can stay open a long while.
            RunningCheck = nullptr;
            get->deleteLater();
            NotesArrived(owner, result);
        },
        Qt::QueuedConnection);
}

TFormUpgrade::TFormUpgrade(QWidget *owner) : QDialog(owner)
{
    FormUpgrade = this;
    setObjectName(QStringLiteral("FormUpgrade"));
    setWindowTitle(QStringLiteral("Обновление программы"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Установлена версия"), this));
    LabelVersion = new QLabel(QStringLiteral("--------"), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    QFont bold = LabelVersion->font();
    bold.setBold(true);
    LabelVersion->setFont(bold);
    top->addWidget(LabelVersion);
    top->addStretch();
    BitBtnUpgrade = new QPushButton(QStringLiteral("Обновить"), this);
    BitBtnUpgrade->setObjectName(QStringLiteral("BitBtnUpgrade"));
    BitBtnUpgrade->setDefault(true);
    top->addWidget(BitBtnUpgrade);
    layout->addLayout(top);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    layout->addWidget(TreeView1);
    // Sized for about 80 characters by 24 lines of the dialog's font, then centred on the owner's
    // screen, or on the primary one without an owner.
    resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 24);
    if (const QScreen *screen = (owner ? owner->screen() : QGuiApplication::primaryScreen()))
        move(screen->availableGeometry().center() - rect().center());
    connect(BitBtnUpgrade, &QPushButton::clicked, this, &TFormUpgrade::BitBtnUpgradeClick);

    // When the version cannot be read, the label keeps its dashes.
    if (GetFileVersion(QCoreApplication::applicationFilePath(), Installed.Major, Installed.Minor, Installed.Release,
                       Installed.Build))
        LabelVersion->setText(FullVersionText(Installed));
}

TFormUpgrade::~TFormUpgrade()
{
    if (FormUpgrade == this)
        FormUpgrade = nullptr;
}

int TFormUpgrade::ParseReleaseNotes(const QStringList &lines)
{
    TreeView1->clear();
    // The qualified name reaches the free parser, which this member's own name hides; it returns
    // only the versions newer than Installed, newest first.
    const QList<TReleaseVersion> versions = ::ParseReleaseNotes(lines, Installed);
    // Drawn once and shared by every node.
    QIcon icons[11];
    for (int i = 0; i < 11; ++i)
        icons[i] = ChangeIcon(i);
    for (const TReleaseVersion &v : versions) {
        auto *node = new QTreeWidgetItem(TreeView1, {QStringLiteral("Версия: ") + FullVersionText(v.Version) +
                                                     QStringLiteral("  Дата: ") + v.Remark});
        node->setIcon(0, icons[0]);
        // Each change hangs under its version with the icon its kind mark chose.
        for (const TReleaseChange &c : v.Changes)
            (new QTreeWidgetItem(node, {c.Text}))->setIcon(0, icons[c.ImageIndex]);
    }
    if (!versions.isEmpty())
        Newest = versions.first().Version;
    TreeView1->expandAll();
    // Selects the newest version's node when the tree has any.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    return int(versions.size());
}

// Accepting ends the modal run with QDialog::Accepted, which NotesArrived takes as the go-ahead
// for the download.
void TFormUpgrade::BitBtnUpgradeClick() { accept(); }
