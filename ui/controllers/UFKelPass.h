#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for a controller's access password before a write. The last text typed is offered again; it is
// kept in memory for the run only, never written to a file.
class TFormKelPass : public QDialog {
    Q_OBJECT
public:
    explicit TFormKelPass(QWidget *owner);
    void done(int result) override;

    QLineEdit *Edit1;
    QCheckBox *CheckBoxShow;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

private:
    void CheckBoxShowClick();
};
