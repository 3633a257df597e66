#pragma once
#include "ui/dialogs/PlacedDialog.h"

class QLabel;
class QPushButton;
class QWidget;

// The yes/no question: "Да" takes the left half of the bottom edge, "Нет" the rest.
class TFOkDialog : public TPlacedDialog {
    Q_OBJECT
public:
    explicit TFOkDialog(QWidget *owner);

    QLabel *sPanel1;
    QWidget *BottomPanel;
    QPushButton *sBitBtnOk;
    QPushButton *sBitBtnCancel;

    void reject() override;   // Esc and the close box press "Нет"

protected:
    void resizeEvent(QResizeEvent *e) override;
};

extern TFOkDialog *FOkDialog;

// True only for "Да"; "Нет", Esc and the window's close box all answer false.
bool AskYesNo(QWidget *owner, const QString &text, const QString &caption);
