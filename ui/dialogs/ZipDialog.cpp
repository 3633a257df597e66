#include "ZipDialog.h"

#include "Clock.h"
#include "FileDialog.h"
#include "UFMessage.h"
#include "Zip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

QString RunZipDialog(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                     const QString &proposed)
{
    return ChooseFile(owner, name, title, mode, QStringLiteral("ZIP файлы (*.zip)"), QStringLiteral("zip"), proposed);
}

const QString ErrorCaption = QStringLiteral("Ошибка");

// Neither Esc nor the title bar closes it: the window it blocks would take commands again mid-work.
class TZipProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

// The progress window is modal, so nothing else starts meanwhile; it shows only when the work is long.
class TZipProgress {
public:
    TZipProgress(QWidget *owner, const QString &text);
    ~TZipProgress();
    TZipProgress(const TZipProgress &) = delete;
    TZipProgress &operator=(const TZipProgress &) = delete;

    void Step(qint64 done, qint64 total);
    ZipProgress Callback()
    {
        return [this](qint64 done, qint64 total) { Step(done, total); };
    }

private:
    QProgressDialog *FDialog;
    QElapsedTimer FServed;
};

TZipProgress::TZipProgress(QWidget *owner, const QString &text) : FDialog(new TZipProgressDialog(owner))
{
    FDialog->setObjectName(QStringLiteral("ZipProgress"));
    FDialog->setWindowTitle(owner ? owner->windowTitle() : QString());
    FDialog->setLabelText(text);
    FDialog->setMinimumWidth(420);   // room for the owner's title
    FDialog->setCancelButton(nullptr);   // a half-written ZIP file or half an import is worth nothing
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setMinimumDuration(300);
    FDialog->setRange(0, 1000);
    FDialog->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FServed.start();
}

TZipProgress::~TZipProgress()
{
    QApplication::restoreOverrideCursor();
    delete FDialog;
}

void TZipProgress::Step(qint64 done, qint64 total)
{
    if (FServed.elapsed() < 50)
        return;
    FServed.restart();
    FDialog->setValue(total > 0 ? int(done * 1000 / total) : 0);   // shows the window after its delay
    QCoreApplication::processEvents();
}

} // namespace

QString ChooseZipToSave(QWidget *owner, const QString &title, const QString &prefix)
{
    const QString proposed = prefix + Clock::Now().date().toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".zip");
    return RunZipDialog(owner, "SaveDialogZip", title, QFileDialog::AcceptSave, proposed);
}

QString ChooseZipToOpen(QWidget *owner, const QString &title, const QString &proposed)
{
    return RunZipDialog(owner, "OpenDialogZip", title, QFileDialog::AcceptOpen, proposed);
}

void ExportZipFiles(QWidget *owner, const QString &zipFile, const QString &folder)
{
    QString error;
    bool written;
    {
        TZipProgress progress(owner, QStringLiteral("Запись ZIP файла..."));
        written = ZipCreate(zipFile, folder, {QStringLiteral("*.ini")}, &error, progress.Callback());
    }
    if (!written)
        ShowMessageError(owner, error, ErrorCaption);
}

void ImportZipFiles(QWidget *owner, const QString &zipFile, const QString &folder)
{
    QString error;
    QStringList tooLarge;
    bool read;
    {
        TZipProgress progress(owner, QStringLiteral("Чтение ZIP файла..."));
        read = ZipExtract(zipFile, folder, QStringLiteral("*.ini"), &error, nullptr, &tooLarge, progress.Callback());
    }
    if (!tooLarge.isEmpty())
        error += QStringLiteral("%1Пропущены файлы больше %2 МБ:\n%3")
                     .arg(error.isEmpty() ? QString() : QStringLiteral("\n\n"))
                     .arg(ZipMaxEntrySize / (1024 * 1024))
                     .arg(tooLarge.join(QLatin1Char('\n')));
    if (!read || !tooLarge.isEmpty())
        ShowMessageError(owner, error, ErrorCaption);
}
