#include "UFUpgradeLoad.h"

#include "Func.h"
#include "FuncRun.h"
#include "HttpGet.h"
#include "Safewrite.h"
#include "UFMessage.h"
#include "UFUpgrade.h"
#include "Workstation.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

TFormUpgradeLoad *FormUpgradeLoad = nullptr;

namespace {

const QString StartFailed = QStringLiteral("Ошибка при запуске обновления...");

// The hexadecimal digest that leads the checksum file, as sha256sum writes it; empty when there is none.
QByteArray ChecksumOf(const QByteArray &text)
{
    const QByteArray digest = text.trimmed().split(' ').value(0).split('\t').value(0).toLower();
    if (digest.size() != 64)
        return {};
    for (char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    return digest;
}

} // namespace

TFormUpgradeLoad::TFormUpgradeLoad(QWidget *owner) : QDialog(owner)
{
    FormUpgradeLoad = this;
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
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("setup")
                                                                                       : name;
}

void TFormUpgradeLoad::SetVersionText(const QString &text)
{
    versionText_ = text;
    LabelInfo->setText(LabelInfo->text() + text);
}

void TFormUpgradeLoad::DownloadAndRun()
{
    get_ = new THttpGet(UpdateFileUrl(), this);
    connect(get_, &THttpGet::Progress, this, [this](qint64 received, qint64 total) {
        if (total > 0 && total_ == 0)
            IdHTTP1WorkBegin(total);
        IdHTTP1Work(received);
    });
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
    ProgressBar1->setValue(int(qBound(qint64(0), received * 1000 / total_, qint64(1000))));
    LabelProgress->setText(QString::number(received * 100 / total_) + QStringLiteral(" %"));
}

QString TFormUpgradeLoad::InstallerPath()
{
    return DataFolder + QStringLiteral("Update/") + InstallerFileName();
}

void TFormUpgradeLoad::InstallerArrived(const THttpResult &result)
{
    get_->deleteLater();
    get_ = nullptr;
    // An older file of the name goes whatever comes: what stays in "Update" has passed its check.
    QFile::remove(InstallerPath());
    if (!result.Usable()) {
        QString text = QStringLiteral("Не удалось загрузить файл обновления") + InstallerFileName() +
                       QStringLiteral("...");
        if (!result.StatusText.isEmpty())
            text += QLatin1Char('\n') + result.StatusText;
        Fail(text);
        return;
    }
    if (result.ContentType.startsWith(QLatin1String("text/html"), Qt::CaseInsensitive)) {
        Fail(StartFailed + QStringLiteral("\nСервер прислал страницу HTML вместо файла обновления."));
        return;
    }
    installer_ = result.Body;
    QUrl sumUrl = UpdateFileUrl();
    sumUrl.setPath(sumUrl.path() + QStringLiteral(".sha256"));
    get_ = new THttpGet(sumUrl, this);
    connect(get_, &THttpGet::Finished, this, &TFormUpgradeLoad::ChecksumArrived, Qt::QueuedConnection);
}

void TFormUpgradeLoad::ChecksumArrived(const THttpResult &result)
{
    get_->deleteLater();
    get_ = nullptr;
    const QByteArray expected = result.Usable() ? ChecksumOf(result.Body) : QByteArray();
    if (expected.isEmpty()) {
        Fail(StartFailed + QStringLiteral("\nНет контрольной суммы файла обновления (") + InstallerFileName() +
             QStringLiteral(".sha256)."));
        return;
    }
    if (QCryptographicHash::hash(installer_, QCryptographicHash::Sha256).toHex() != expected) {
        Fail(StartFailed + QStringLiteral("\nКонтрольная сумма файла обновления не совпадает."));
        return;
    }
    int error = 0;
    const QString file = InstallerPath();
    QDir().mkdir(QFileInfo(file).path());
    if (!WriteFileChecked(file, installer_, &error)) {
        Fail(StartFailed + QLatin1Char('\n') + SystemErrorText(error));
        return;
    }
    installer_.clear();
    if (!OpenWithAssociatedProgram(this, file)) {
        Fail(StartFailed);
        return;
    }
    UpdateStarted = true;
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
        get_->disconnect(this);
        delete get_;
    }
    if (FormUpgradeLoad == this)
        FormUpgradeLoad = nullptr;
    e->accept();
}
