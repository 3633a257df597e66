#pragma once
#include "ui/dialogs/PlacedDialog.h"

class QLineEdit;
class QPushButton;
struct TAmbientRanges;

// The editor of the six normal ambient limits. Result 1 on "OK" or Enter, 2 on Esc.
class TFormEnvSetup : public TPlacedDialog {
    Q_OBJECT
public:
    explicit TFormEnvSetup(QWidget *owner);

    void FormCreate(const TAmbientRanges &ranges);   // the edits show these limits
    void SpeedButtonDefClick();

    QLineEdit *EditTMin, *EditTMax, *EditHMin, *EditHMax, *EditPMin, *EditPMax;
    QPushButton *SpeedButtonDef;
    QPushButton *ButtonOK;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

extern TFormEnvSetup *FormEnvSetup;

// Runs the dialog over the program's limits; on "OK" each edit, read with StrToFloatDot and not checked
// further, becomes its limit and its "SETUP" key at once. True when confirmed.
bool EditAmbientRanges(QWidget *owner);
