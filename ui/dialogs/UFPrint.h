#pragma once
#include <QDialog>
#include <QFont>

class QLineEdit;
class QPrinter;
class QPushButton;

// The printer that every print-out shares, so that the chosen printer, paper and orientation carry over.
QPrinter *Printer();

// Print options of the grid print-out: the page header text and the print font.
class TFormPrint : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrint(QWidget *owner);
    ~TFormPrint() override;

    QLineEdit *Edit1;
    QPushButton *ButtonFont;
    QPushButton *ButtonSetup;
    QPushButton *BitBtnPrint;
    QPushButton *BitBtn1;
    QFont PrintFont;

    void ButtonFontClick();
    void ButtonSetupClick();
};

extern TFormPrint *FormPrint;
