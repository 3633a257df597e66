#include "ui/dialogs/WorkProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressDialog>

namespace {

// Neither Esc nor the title bar closes it: the window it blocks would take commands again mid-work.
class TWorkProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

}   // namespace

// The window is modal, so nothing else starts meanwhile; it shows only when the work is long.
TWorkProgress::TWorkProgress(QWidget *owner, const char *name, const QString &text)
    : FDialog(new TWorkProgressDialog(owner))
{
    FDialog->setObjectName(QLatin1String(name));
    FDialog->setWindowTitle(owner ? owner->windowTitle() : QString());
    FDialog->setLabelText(text);
    FDialog->setMinimumWidth(420);       // room for the owner's title
    FDialog->setCancelButton(nullptr);   // half a ZIP file, half an import or half a report is worth nothing
    FDialog->setWindowModality(Qt::WindowModal);
    FDialog->setMinimumDuration(300);
    FDialog->setRange(0, 1000);
    FDialog->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FServed.start();
}

TWorkProgress::~TWorkProgress()
{
    QApplication::restoreOverrideCursor();
    delete FDialog;
}

void TWorkProgress::Step(qint64 done, qint64 total)
{
    if (FServed.elapsed() < 50)
        return;
    FServed.restart();
    FDialog->setValue(total > 0 ? int(done * 1000 / total) : 0);   // shows the window after its delay
    QCoreApplication::processEvents();
}
