/*
 * Downloads the installer, checks it and starts it. DownloadAndRun streams the file into a
 * temporary "*.part" file in Update. InstallerArrived then fetches the address plus ".sha256", and
 * ChecksumArrived compares the two digests and renames the piece to its final name; for an https
 * address it also opens the file and closes the main window. Each answer comes on a queued
 * connection, and get_ holds the one request in flight. Every failure goes through Fail, and every
 * close, by failure, button or frame, goes through closeEvent.
 */
#include "ui/update/UFUpgradeLoad.h"

#include "data/Func.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/update/HttpGet.h"
#include "ui/update/UFUpgrade.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cerrno>

TFormUpgradeLoad *FormUpgradeLoad = nullptr;
// 1 << 30 bytes is 1 GiB.
qint64 TFormUpgradeLoad::MaxInstallerBytes = qint64(1) << 30;

namespace {

const QString StartFailed = QStringLiteral("Ошибка при запуске обновления...");
// 64 << 10 is 65536 bytes, far more than one digest line needs.
constexpr qint64 ChecksumMaxBytes = 64 << 10;

// The hexadecimal digest that leads the checksum file, as sha256sum writes it; empty when there is none.
QByteArray ChecksumOf(const QByteArray &text)
{
    // Takes the first word up to a blank or tab and lower-cases it: "<64 hex digits>  setup.exe"
    // gives the 64 digits, as does a file holding the digest alone, in either case of letters.
    const QByteArray digest = text.trimmed().split(' ').value(0).split('\t').value(0).toLower();
    // Anything but exactly 64 hexadecimal characters, the length of a SHA-256 written in hex,
    // counts as no checksum.
    if (digest.size() != 64)
        return {};
    for (char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    return digest;
}

}   // namespace

// Looks only at the configured address; a redirect down to http is refused by THttpGet itself.
bool InstallerMayStart(const QUrl &url) { return url.scheme() == QLatin1String("https"); }

TFormUpgradeLoad::TFormUpgradeLoad(QWidget *owner) : QDialog(owner)
{
    FormUpgradeLoad = this;
    // The window frees itself once closed, so nothing else owns it; closeEvent clears
    // FormUpgradeLoad before that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FormUpgradeLoad"));
    setWindowTitle(QStringLiteral("Загрузка обновления..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);
    LabelInfo = new QLabel(QStringLiteral("Выполняется загрузка обновления программы Tamberolin  v"), this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelProgress = new QLabel(QStringLiteral("---"), this);
    LabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    LabelProgress->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ButtonBreak = new QPushButton(QStringLiteral("Прервать"), this);
    ButtonBreak->setObjectName(QStringLiteral("ButtonBreak"));
    layout->addWidget(LabelInfo);
    layout->addWidget(LabelProgress);
    layout->addWidget(ProgressBar1);
    layout->addWidget(ButtonBreak, 0, Qt::AlignHCenter);
    connect(ButtonBreak, &QPushButton::clicked, this, &TFormUpgradeLoad::ButtonBreakClick);
    // Wide enough for the label once a version is appended: its starting text plus about 16
    // average characters.
    setMinimumWidth(fontMetrics().horizontalAdvance(LabelInfo->text()) + fontMetrics().averageCharWidth() * 16);
    adjustSize();
    if (const QScreen *s = (owner ? owner->screen() : QGuiApplication::primaryScreen()))
        move(s->availableGeometry().center() - rect().center());
}

TFormUpgradeLoad::~TFormUpgradeLoad()
{
    if (FormUpgradeLoad == this)
        FormUpgradeLoad = nullptr;
}

QString TFormUpgradeLoad::InstallerFileName()
{
    const QString name = QFileInfo(UpdateFileUrl().path()).fileName();
    // For "/files/setup.exe" the name is "setup.exe"; a path ending in "/" gives an empty name,
    // and "." or ".." would name a folder, so each of these becomes "setup" and the name is always
    // a file inside Update.
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("setup") : name;
}

void TFormUpgradeLoad::SetVersionText(const QString &text)
{
    versionText_ = text;
    // The version follows the "v" the label's text ends with.
    LabelInfo->setText(LabelInfo->text() + text);
}

void TFormUpgradeLoad::DownloadAndRun()
{
    // An older file of the name goes whatever comes: what stays in "Update" has passed its check. So do the
    // pieces of downloads that never ended.
    const QString folder = QFileInfo(InstallerPath()).path();
    // Only the last folder level is created; an existing folder is left as it is.
    QDir().mkdir(folder);
    QFile::remove(InstallerPath());
    for (const QString &part : QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + part);
    // QTemporaryFile replaces the six X with a unique part, so the name ends in ".part" and the
    // sweep above catches it next time; while autoRemove holds, deleting the object removes the
    // file.
    FPart = new QTemporaryFile(folder + QLatin1Char('/') + InstallerFileName() + QStringLiteral(".XXXXXX.part"), this);
    if (!FPart->open()) {
        Fail(QStringLiteral("Не удалось загрузить файл обновления") + InstallerFileName() + QStringLiteral("...\n") +
             SystemErrorText(errno));
        return;
    }
    // The body goes straight into the piece, capped at MaxInstallerBytes.
    get_ = new THttpGet(UpdateFileUrl(), MaxInstallerBytes, FPart, this);
    connect(get_, &THttpGet::Progress, this, [this](qint64 received, qint64 total) {
        // The total is taken once, from the first progress that knows it; while it is still
        // unknown, IdHTTP1Work shows nothing.
        if (total > 0 && total_ == 0)
            IdHTTP1WorkBegin(total);
        IdHTTP1Work(received);
    });
    // Queued, so InstallerArrived can release the request after its own signal has returned.
    connect(get_, &THttpGet::Finished, this, &TFormUpgradeLoad::InstallerArrived, Qt::QueuedConnection);
}

void TFormUpgradeLoad::IdHTTP1WorkBegin(qint64 total)
{
    total_ = total;
    ProgressBar1->setValue(0);
    LabelProgress->setText(QStringLiteral("0 %"));
}

void TFormUpgradeLoad::IdHTTP1Work(qint64 received)
{
    // The bar counts in thousandths, since a 64-bit size does not fit its range.
    if (total_ <= 0)
        return;
    // For 512 MiB of 1 GiB, 536870912 * 1000 / 1073741824 gives 500 on the bar and 50 % on the
    // label; qBound holds the bar at 1000 if more arrives than was announced.
    ProgressBar1->setValue(int(qBound(qint64(0), received * 1000 / total_, qint64(1000))));
    LabelProgress->setText(QString::number(received * 100 / total_) + QStringLiteral(" %"));
}

QString TFormUpgradeLoad::InstallerPath() { return DataFolder + QStringLiteral("Update/") + InstallerFileName(); }

void TFormUpgradeLoad::InstallerArrived(const THttpResult &result)
{
    // The finished request is freed later, and get_ is cleared so closeEvent has nothing to end.
    get_->deleteLater();
    get_ = nullptr;
    if (!result.Usable()) {
        Fail(QStringLiteral("Не удалось загрузить файл обновления") + InstallerFileName() + QStringLiteral("...\n") +
             result.Reason());
        return;
    }
    // An error page sent with a status below 400 would pass Usable; "text/html" in any case, also
    // with a charset after it, stops it here.
    if (result.ContentType.startsWith(QLatin1String("text/html"), Qt::CaseInsensitive)) {
        Fail(StartFailed + QStringLiteral("\nСервер прислал страницу HTML вместо файла обновления."));
        return;
    }
    // Kept for ChecksumArrived, which needs it after this result is gone.
    FDigest = result.Sha256;
    QUrl sumUrl = UpdateFileUrl();
    // Only the path grows, so "/files/setup.exe" becomes "/files/setup.exe.sha256" and any query
    // stays as it was.
    sumUrl.setPath(sumUrl.path() + QStringLiteral(".sha256"));
    get_ = new THttpGet(sumUrl, ChecksumMaxBytes, nullptr, this);
    connect(get_, &THttpGet::Finished, this, &TFormUpgradeLoad::ChecksumArrived, Qt::QueuedConnection);
}

void TFormUpgradeLoad::ChecksumArrived(const THttpResult &result)
{
    get_->deleteLater();
    get_ = nullptr;
    // An unusable answer and a body without a digest both end in the same failure.
    const QByteArray expected = result.Usable() ? ChecksumOf(result.Body) : QByteArray();
    if (expected.isEmpty()) {
        QString text = StartFailed + QStringLiteral("\nНет контрольной суммы файла обновления (") +
                       InstallerFileName() + QStringLiteral(".sha256).");
        // The transfer's reason is added only when the fetch itself went wrong, not when the file
        // merely held no digest.
        if (!result.Reason().isEmpty())
            text += QLatin1Char('\n') + result.Reason();
        Fail(text);
        return;
    }
    // THttpResult gives lower-case hex and ChecksumOf lower-cases, so letter case alone never
    // makes them differ.
    if (FDigest != expected) {
        Fail(StartFailed + QStringLiteral("\nКонтрольная сумма файла обновления не совпадает."));
        return;
    }
    const QString file = InstallerPath();
    // An earlier file of that name would stop the rename.
    QFile::remove(file);
    // From here the file outlives the object, so the renamed installer stays in Update.
    FPart->setAutoRemove(false);
    // Readable by every user of the data folder, as any file written there; the piece was the owner's only.
    FPart->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Flushed first so every written byte is in the file when it takes its final name.
    if (!FPart->flush() || !FPart->rename(file)) {
        // errno is read before remove can change it.
        const QString why = SystemErrorText(errno);
        FPart->remove();
        Fail(StartFailed + QLatin1Char('\n') + why);
        return;
    }
    FPart->close();
    // The checked file stays in Update but is not opened.
    if (!InstallerMayStart(UpdateFileUrl())) {
        ShowMessageInfo(this,
                        QStringLiteral("Файл обновления загружен и проверен:\n") + QDir::toNativeSeparators(file) +
                            QStringLiteral("\nОн получен по незащищённому соединению (http), поэтому не запущен."),
                        QStringLiteral("Сообщение"));
        close();
        return;
    }
    if (!OpenWithAssociatedProgram(this, file)) {
        Fail(StartFailed);
        return;
    }
    // Set only once the installer has been handed to its program.
    UpdateStarted = true;
    // The owner's top-level window, closed after this one.
    QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    close();
    if (main)
        main->close();
}

void TFormUpgradeLoad::Fail(const QString &text)
{
    ShowMessageError(this, text, QStringLiteral("Ошибка"));
    ButtonBreak->setText(QStringLiteral("Закрыть"));
    close();
}

void TFormUpgradeLoad::ButtonBreakClick() { close(); }

void TFormUpgradeLoad::closeEvent(QCloseEvent *e)
{
    // The transfer ends before the window goes, so no answer arrives at a freed window.
    if (get_) {
        // Disconnected first, so no signal from the request reaches this window while it goes.
        get_->disconnect(this);
        delete get_;
    }
    // What did not pass its check goes with the window.
    delete FPart;
    FPart = nullptr;
    // Cleared here and not only in the destructor, so UpdateCheckAvailable allows a new check as
    // soon as the window closes.
    if (FormUpgradeLoad == this)
        FormUpgradeLoad = nullptr;
    e->accept();
}
