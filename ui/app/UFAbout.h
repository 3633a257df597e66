/*
 * Declares the about dialog, its version label, clickable logo and close button, and the global
 * pointer to the open dialog.
 */
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The about box.
class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *owner);
    ~TFormAbout() override;

    QLabel *LabelVer;
    QLabel *sImage1;
    QPushButton *ButtonClose;

    void sImage1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TFormAbout *FormAbout;
