#pragma once
#include "ui/dialogs/PlacedDialog.h"

class QLabel;
class QPushButton;

// The program's one message box: the text across the window, one button along the whole bottom edge.
class TMessageForm : public TPlacedDialog {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget *owner);

    QLabel *Panel1;
    QPushButton *sBitBtn;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

extern TMessageForm *MessageForm;

void ShowMessageForm(QWidget *owner, const QString &text, const QString &caption, bool error);
void ShowMessageInfo(QWidget *owner, const QString &text, const QString &caption);
void ShowMessageError(QWidget *owner, const QString &text, const QString &caption);
