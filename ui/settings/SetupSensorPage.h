#pragma once
// The settings page " Датчик Дорван-СТ ": how the ambient sensor is reached (serial line or TCP server), its
// address and trace switch, and the normal ambient ranges (stored at once by their own dialog).

#include "ui/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TSetupSensorPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupSensorPage(QWidget *owner = nullptr);
    QString Refusal(QWidget *&focus) const override;

    QTabWidget *PageControl2;
    QListWidget *ListBoxCom;
    QLineEdit *EditComDevice;
    QLineEdit *EditTcpAdr, *EditTcpPort;
    QSpinBox *EditDorvanAdr;
    QCheckBox *CheckBoxDorvanDebug;
    QPushButton *ButtonNU;

private:
    void FillPorts(int comPort);
    int SelectedComPort() const;   // the stored one for an adapter's line or none

    int FStoredComPort = 0;
};
