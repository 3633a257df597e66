#include "PlacedDialog.h"

#include "FuncUi.h"

#include <QLabel>

TPlacedDialog::TPlacedDialog(QWidget *owner, const QString &name) : QDialog(owner)
{
    setObjectName(name);
}

void TPlacedDialog::done(int result)
{
    SaveFormPlacement(this);
    QDialog::done(result);
}

void TPlacedDialog::showEvent(QShowEvent *e)
{
    if (!FRestored) {
        FRestored = true;
        RestoreFormPlacement(this);
    }
    QDialog::showEvent(e);
}

QLabel *TPlacedDialog::AddTextPanel(const QString &name, int pixelSize)
{
    auto *panel = new QLabel(this);
    panel->setObjectName(name);
    // Names, serial numbers and file names go into these texts: never read them as markup.
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignCenter);
    panel->setWordWrap(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    panel->setFont(f);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}
