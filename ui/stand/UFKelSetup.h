#pragma once
#include <QDialog>
#include <QStringList>

#include "comm/Ipadr.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The stand link dialog: controller address, exchange time-out and traffic log switch of one stand, with
// the local subnet to search in. It checks nothing itself; the callers read and judge its fields.
class TFormKelSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormKelSetup(QWidget *owner);

    QComboBox *ComboBox1;
    QPushButton *ButtonFind;
    QLineEdit *EditAdr;
    QLineEdit *EditTimeout;
    QCheckBox *CheckBoxDebug;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // Opens the controller search on the chosen subnet; a controller picked there fills EditAdr.
    void ButtonFindClick();

    // Local interface address behind each item of ComboBox1.
    const QStringList &Interfaces() const { return FInterfaces; }

    // An item of ComboBox1: the address's numbers where the mask has bits, "x" elsewhere (192.168.1.x).
    static QString SubnetText(const IPADR &adr, const IPADR &mask);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FormCreate();

    QWidget *FPanelButtons;
    QStringList FInterfaces;
};
