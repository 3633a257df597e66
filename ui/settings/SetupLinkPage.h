#pragma once
// The settings page " Подключение ": the local interface from which the stand links go out.

#include "ui/settings/SettingsPage.h"

class QComboBox;

class TSetupLinkPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupLinkPage(QWidget *owner = nullptr);
    QString Refusal(QWidget *&focus) const override;

    QComboBox *LocalNetInterfaceCB;

private:
    void FillInterfaces(const QString &current);
};
