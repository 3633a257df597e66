/*
 * A window listing a test record's fields as caption–value pairs, with an export of the same
 * fields to an .xlsx sheet. ShowTestInfo creates a new window on each call, stores it in the
 * global FormInfo and fills it through ShowTest. ShowTest copies the shown fields, so the window
 * no longer reads the caller's record. The destructor clears FormInfo only while it still points
 * at this window, since a later call may have replaced it. The export asks for a file, writes
 * ExportRows through SaveTextSheet and offers to open the result.
 */
#include "ui/chart/UFInfo.h"

#include "ui/common/FuncUi.h"
#include "ui/common/Placement.h"
#include "ui/common/TimeText.h"
#include "ui/common/XlsxExport.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"

#include "ui/dialogs/FileDialog.h"
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFormInfo *FormInfo = nullptr;

namespace {

// 1 January 2000 and 1 January 2016 as days since 30 December 1899.
constexpr double Year2000 = 36526;
constexpr double Year2016 = 42370;

// A time not after the threshold day, such as 0, shows as empty text rather than as a date near
// the epoch.
QString TimeTextAfter(double days, double after) { return days > after ? RecordTimeText(days) : QString(); }

// The type's duration is kept in minutes; it is shown as minutes, which the unit after it names.
QString DurationText(const REF_TEST &t) { return QString::number(t.Profile.Time); }

// The state number first, then its wording in brackets.
QString ResultText(const REF_TEST &t) { return QStringLiteral("%1 (%2)").arg(t.State).arg(t.StateText()); }

}   // namespace

TFormInfo::TFormInfo(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormInfo"));
    KeepPlacement(this);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Adds the caption in column 0 and a value label in column 1 on the current row, then moves
    // down, so the fields stack in call order.
    auto line = [&](const QString &caption, const char *name) {
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        // Lets the user select and copy a value.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    LabelType = line(QStringLiteral("Тип:"), "LabelType");
    LabelLen = line(QStringLiteral("Продолжительность:"), "LabelLen");
    LabelSerNum = line(QStringLiteral("Серийный номер:"), "LabelSerNum");
    LabelCurDataCount = line(QStringLiteral("Точек на графике:"), "LabelCurDataCount");
    LabelOperator = line(QStringLiteral("Оператор:"), "LabelOperator");
    LabelStartTime = line(QStringLiteral("Начало теста:"), "LabelStartTime");
    LabelEndTime = line(QStringLiteral("Окончание теста:"), "LabelEndTime");
    LabelState = line(QStringLiteral("Результат:"), "LabelState");
    LabelTemperature = line(QStringLiteral("Температура:"), "LabelTemperature");
    LabelHumidity = line(QStringLiteral("Влажность:"), "LabelHumidity");
    LabelPressure = line(QStringLiteral("Давление:"), "LabelPressure");
    LabelAdr = line(QStringLiteral("Номер стенда:"), "LabelAdr");
    LabelUserResult = line(QStringLiteral("Результат оператора:"), "LabelUserResult");

    auto *buttons = new QHBoxLayout;
    BitBtnExport = new QPushButton(QStringLiteral("Экспорт"), this);
    BitBtnExport->setObjectName(QStringLiteral("BitBtnExport"));
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    buttons->addWidget(BitBtnExport);
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    // The button row goes under the last field and spans both columns.
    grid->addLayout(buttons, row, 0, 1, 2);
    // Closing also deletes the window, because of WA_DeleteOnClose.
    connect(ButtonOk, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnExport, &QPushButton::clicked, this, &TFormInfo::BitBtnExportClick);
}

TFormInfo::~TFormInfo()
{
    // Another window may already have taken the global pointer; clearing it only when it is still
    // ours keeps the newer window reachable.
    if (FormInfo == this)
        FormInfo = nullptr;
}

void TFormInfo::ShowTest(const REF_TEST &test)
{
    // The curve itself is not copied, only its point count, so the window holds no points and
    // outlives the caller's record.
    Test.Profile = test.Profile;
    Test.SerNum = test.SerNum;
    Test.Operator = test.Operator;
    Test.StartTime = test.StartTime;
    Test.EndTime = test.EndTime;
    Test.Time = test.Time;
    Test.State = test.State;
    Test.Adr = test.Adr;
    Test.Ip = test.Ip;
    Test.Ambient = test.Ambient;
    Test.StartPressure = test.StartPressure;
    PointCount = test.Curve.Count();

    setWindowTitle(QStringLiteral("Информация S/N: ") + Test.SerNum);
    LabelType->setText(Test.Profile.GetName());
    LabelLen->setText(DurationText(Test) + QStringLiteral(" мин"));
    LabelSerNum->setText(Test.SerNum);
    LabelCurDataCount->setText(QString::number(PointCount));
    LabelOperator->setText(Test.Operator);
    // Both times are blanked when not after 1 January 2000.
    LabelStartTime->setText(TimeTextAfter(Test.StartTime, Year2000));
    LabelEndTime->setText(TimeTextAfter(Test.EndTime, Year2000));
    LabelState->setText(ResultText(Test));
    LabelTemperature->setText(Test.TemperatureText());
    LabelHumidity->setText(Test.HumidityText());
    LabelPressure->setText(Test.PressureText());
    LabelAdr->setText(QString::number(Test.Adr));
    LabelUserResult->setText(Test.ShortVerdictText());
}

QList<QStringList> TFormInfo::ExportRows() const
{
    // Each row is a caption and a value, and the first row is a title with an empty second cell.
    return {
        {QStringLiteral("Информация о стенде ") + QString::number(Test.Adr), QString()},
        {QStringLiteral("Серийный номер"), Test.SerNum},
        {QStringLiteral("Оператор"), Test.Operator},
        {QStringLiteral("Номер стенда"), QString::number(Test.Adr)},
        {QStringLiteral("Тип"), Test.Profile.GetName()},
        {QStringLiteral("Начало теста"), TimeTextAfter(Test.StartTime, Year2016)},
        {QStringLiteral("Окончание  теста"), TimeTextAfter(Test.EndTime, Year2000)},
        {QStringLiteral("Продолжительность,мин"), DurationText(Test)},
        {QStringLiteral("Точек на графике"), QString::number(PointCount)},
        {QStringLiteral("Результат"), ResultText(Test)},
        {QStringLiteral("Результат оператора"), Test.ShortVerdictText()},
        {QStringLiteral("Температура"), Test.TemperatureText()},
        {QStringLiteral("Влажность"), Test.HumidityText()},
        {QStringLiteral("Атм.давление"), Test.PressureText()},
    };
}

bool TFormInfo::SaveExport(const QString &fileName, QString *error) const
{
    // Fails with a message in error, which BitBtnExportClick shows.
    return SaveTextSheet(fileName, XlsxSheetName(QStringLiteral("Sheet1")), ExportRows(), 0, error);
}

void TFormInfo::BitBtnExportClick()
{
    // An empty name means the dialog was cancelled; an existing file is overwritten without
    // asking.
    const QString fileName =
        ChooseFile(this, "SaveDialog1", QString(), QFileDialog::AcceptSave, QStringLiteral("XLS files (*.xlsx)"),
                   QStringLiteral("xlsx"), QString(), QFileDialog::DontConfirmOverwrite);
    if (fileName.isEmpty())
        return;
    QString error;
    // On failure the error is shown and the open question is never asked.
    if (!SaveExport(fileName, &error)) {
        ShowMessageError(this, error, QStringLiteral("Ошибка"));
        return;
    }
    // Opens the saved file in its associated program only after a yes.
    if (AskYesNo(this,
                 QStringLiteral("Информация сохранена в виде файла Microsoft Excel...\n") + fileName +
                     QStringLiteral("\nОткрыть сохранённый файл ?"),
                 QStringLiteral("Внимание")))
        OpenWithAssociatedProgram(this, fileName);
}

void TFormInfo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ShowTestInfo(QWidget *owner, const REF_TEST *test)
{
    if (!test)
        return;
    // Parented to the owner's top-level window, so the info window stays a separate window but
    // goes with it; earlier info windows stay open.
    auto *form = new TFormInfo(owner ? owner->window() : nullptr);
    FormInfo = form;
    form->ShowTest(*test);
    form->show();
}
