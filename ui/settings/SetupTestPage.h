#pragma once
// The settings page " Проверка ": chart colours, the progress text of a running test and the ambient curves.

#include "ui/settings/SettingsPage.h"

class QCheckBox;
class QPushButton;
class TColorSelect;

class TSetupTestPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupTestPage(QWidget *owner = nullptr);

    TColorSelect *ColorSelectPP, *ColorSelectT, *ColorSelectTenv, *ColorSelectH, *ColorSelectPenv, *ColorSelectPLowHigh;
    QPushButton *ButtonColor1, *ButtonColor2;
    QCheckBox *CheckBoxPanelColors;
    QButtonGroup *RadioGroupShowProcent;
    QCheckBox *CheckBoxUseTH;

private:
    void SetColors(const int (&values)[6]);
};
