#pragma once
// The settings page " Отчёт ": the report and label templates (edited and reset at once), the result texts,
// the chart picture quality and the template choice.

#include "ui/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TSetupReportPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupReportPage(QWidget *owner = nullptr);

    QPushButton *ButtonEditReport, *ButtonRestore, *ButtonEditBar, *ButtonBarRestore;
    QLineEdit *EditCustomOk, *EditCustomError;
    QButtonGroup *RadioGroupChartQ;
    QCheckBox *CheckBoxSelReport;

private:
    void RestoreTemplate(const QString &question, const QString &file);
};
