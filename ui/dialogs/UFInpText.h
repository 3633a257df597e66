#pragma once
#include "ui/dialogs/PlacedDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line text input.
class TFormInpText : public TPlacedDialog {
    Q_OBJECT
public:
    explicit TFormInpText(QWidget *owner);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *sBitBtn;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

extern TFormInpText *FormInpText;

// On confirmation replaces text with the line exactly as typed and answers true; otherwise text stays as it was.
// A non-zero passwordChar masks what is typed.
bool InputText(QWidget *owner, const QString &caption, const QString &prompt, QString &text,
               QChar passwordChar = QChar());
