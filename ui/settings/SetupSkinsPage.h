#pragma once
// The settings page " Оформление ": the skin and its switches, stored and applied at once on a click.

#include "ui/settings/SettingsPage.h"

class QCheckBox;
class QPushButton;
class TsSkinManager;

class TSetupSkinsPage : public TSettingsPage {
    Q_OBJECT
public:
    TSetupSkinsPage(TsSkinManager *skins, QWidget *owner = nullptr);

    QPushButton *ButtonSkinSelect;
    QCheckBox *CheckBoxSkinsActive, *CheckBoxAeroBluring, *CheckBoxAllowAnimation, *CheckBoxAllowGlowing,
        *CheckBoxAllowOuterEffects, *CheckBoxScale;

private:
    TsSkinManager *FSkins;
};
