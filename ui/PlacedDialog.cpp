/*
 * A QDialog that restores its saved placement on first show and saves it each time done() closes
 * it.
 */
#include "PlacedDialog.h"

#include "FuncUi.h"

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
