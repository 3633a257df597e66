/*
 * Builds the page from two template boxes, the result-text fields, the chart quality choice and
 * the report-choice switch. The template buttons act at once. Edit opens a designer through a
 * hook, and restore deletes the template file from the data folder after a yes. The text fields,
 * the quality group and the switch go through the binder with the window's other keys.
 */
#include "ui/settings/SetupReportPage.h"

#include "data/Func.h"
#include "ui/common/ReportOpener.h"
#include "ui/dialogs/UFOkDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSetupReportPage::TSetupReportPage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    // Each call makes a group box with two buttons and writes the new buttons back through the
    // reference parameters, so the members exist before they are enabled and connected below.
    auto templateBox = [&](const QString &title, QPushButton *&edit, const QString &editText, QPushButton *&restore,
                           const QString &restoreText) {
        auto *box = new QGroupBox(title, this);
        auto *row = new QHBoxLayout(box);
        edit = new QPushButton(editText, box);
        restore = new QPushButton(restoreText, box);
        for (QPushButton *b : {edit, restore}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        lay->addWidget(box);
    };
    templateBox(QStringLiteral("Шаблон отчёта"), ButtonEditReport, QStringLiteral("Редактировать шаблон отчёта"),
                ButtonRestore, QStringLiteral("Восстановить шаблон отчёта"));
    templateBox(QStringLiteral("Шаблон этикетки штрих-кода"), ButtonEditBar,
                QStringLiteral("Редактировать шаблон штрих-кода"), ButtonBarRestore,
                QStringLiteral("Восстановить шаблон штрих-кода"));
    // The report windows sit in a library above this one; without their hooks the buttons stay disabled.
    ButtonEditReport->setEnabled(ReportOpener != nullptr);
    ButtonEditBar->setEnabled(LabelOpener != nullptr);
    // This runs only from an enabled button, and the button is enabled only when ReportOpener is
    // set.
    connect(ButtonEditReport, &QPushButton::clicked, this, [this] { ReportOpener(this, nullptr); });
    connect(ButtonEditBar, &QPushButton::clicked, this, [this] { OpenLabelDesigner(this); });
    connect(ButtonRestore, &QPushButton::clicked, this, [this] {
        RestoreTemplate(QStringLiteral("Действительно восстановить отчёт\nк исходному состоянию ?..."),
                        QStringLiteral("Report.fr3"));
    });
    connect(ButtonBarRestore, &QPushButton::clicked, this, [this] {
        RestoreTemplate(QStringLiteral("Действительно восстановить этикетку\nштрих-кода к исходному состоянию ?..."),
                        QStringLiteral("Barcode.fr3"));
    });

    auto *custom = new QGroupBox(QStringLiteral("_MemoResultCustom"), this);
    auto *form = new QFormLayout(custom);
    EditCustomOk = new QLineEdit(custom);
    EditCustomError = new QLineEdit(custom);
    form->addRow(QStringLiteral("OK:"), EditCustomOk);
    form->addRow(QStringLiteral("ERROR:"), EditCustomError);
    lay->addWidget(custom);
    RadioGroupChartQ = AddRadioGroup(QStringLiteral("Качество графиков"),
                                     {QStringLiteral("Для просмотра"), QStringLiteral("Для печати")}, lay);
    CheckBoxSelReport = new QCheckBox(QStringLiteral("Диалог выбора отчёта"), this);
    lay->addWidget(CheckBoxSelReport);
    lay->addStretch();

    FBinder.Bind(RadioGroupChartQ, Settings::ChartQ);
    FBinder.Bind(CheckBoxSelReport, Settings::SelReport);
    FBinder.Bind(EditCustomOk, Settings::CustomOk);
    FBinder.Bind(EditCustomError, Settings::CustomError);
}

void TSetupReportPage::RestoreTemplate(const QString &question, const QString &file)
{
    // A No keeps the file. A Yes removes it; if the file is already missing, QFile::remove returns
    // false, and that result is not checked.
    if (AskYesNo(this, question, SetupAttention))
        QFile::remove(DataFolder + file);
}
