// The archive window's record view: the record chosen in the tree, the search's hit list or a statistics row.
#include "archive/UFArchive.h"

#include "archive/ArchiveSearchPage.h"
#include "archive/UExpDirThread.h"
#include "data/Archive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "data/SettingKeys.h"
#include "ui/chart/UFChart.h"
#include "ui/chart/UFTable.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/ReportOpener.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/TimeText.h"
#include "ui/common/WaitCursor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Values of a fixed format show whole; free texts (names) end in "…" rather than widen the window.
enum class ValueText { Formatted, Free };

// Adds one caption and value line to layout and returns the value label, which reads "---" until a
// record fills it; the value takes all of the line's stretch, so it fills the width the caption
// leaves, and its object name is the one given.
QLabel* AddValue(QVBoxLayout* layout, QWidget* panel, const QString& caption, const char* name,
                 ValueText kind = ValueText::Formatted)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(new QLabel(caption, panel));
    const QString none = QStringLiteral("---");
    QLabel* value = kind == ValueText::Free ? new TElidedLabel(none, panel) : new QLabel(none, panel);
    value->setObjectName(QLatin1String(name));
    row->addWidget(value, 1);
    layout->addLayout(row);
    return value;
}

// Makes a framed panel with no parent yet and hands back its vertical layout through layout, so
// that the caller fills it with AddValue; the panel gets its parent when it is added to the
// splitter.
QFrame* InfoPanel(const char* name, QVBoxLayout*& layout)
{
    auto* panel = new QFrame;
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    layout = new QVBoxLayout(panel);
    // Narrow margins: the four panels side by side keep the window within a 1024 px screen, with room for a
    // short type name in the first.
    layout->setContentsMargins(3, 4, 3, 4);
    return panel;
}

}   // namespace

TArchiveSearchPage* TFormArchive::CreateSearchPage()
{
    // The scope is built by a callback, so each search reads the roots and the two menu checks as
    // they are when it runs, not as they were when the page was made.
    auto* page = new TArchiveSearchPage(this, [this] {
        return TArchiveSearchPage::TScope{ArchiveRoots(), mShowTypes->isChecked(), mShowAdr->isChecked()};
    });
    connect(page, &TArchiveSearchPage::ListCleared, this, [this] { PanelInfo->hide(); });
    // The search and the tree loader share the loading panel, so a search that stops hides it only
    // while no tree load is running.
    connect(page, &TArchiveSearchPage::Busy, this, [this](bool running) {
        if (running)
            ShowLoadingPanel();
        else if (!FTreeLoader)
            HideLoadingPanel();
    });
    connect(page, &TArchiveSearchPage::RecordAsked, this, &TFormArchive::ShowRecord);
    return page;
}

// Builds the record view that ShowRecord fills: a top line with the serial number and the result,
// a splitter of four value panels, the chart taking all height left over, and the label and report
// buttons at the right. Every label is stored in a member here, and ShowRecord expects all of them
// to exist.
QFrame* TFormArchive::CreateRecordView()
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanelInfo"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    // Elided as the free values are, so a long serial number or result text cannot widen the
    // window.
    auto bold = [panel](const char* name) {
        auto* label = new TElidedLabel(QStringLiteral("--------"), panel);
        label->setObjectName(QLatin1String(name));
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    top->addWidget(new QLabel(QStringLiteral("Серийный номер:"), panel));
    LabelSerNum = bold("LabelSerNum");
    top->addWidget(LabelSerNum);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("Результат:"), panel));
    LabelResult = bold("LabelResult");
    top->addWidget(LabelResult, 1);
    layout->addLayout(top);

    PanelSplitter = new QSplitter(Qt::Horizontal, panel);
    PanelSplitter->setHandleWidth(3);
    // Each InfoPanel call points box at the new panel's layout, so each AddValue goes into the
    // panel made just before it.
    QVBoxLayout* box = nullptr;
    PanelType = InfoPanel("PanelType", box);
    LabelType = AddValue(box, PanelType, QStringLiteral("Тип установки:"), "LabelType", ValueText::Free);
    LabelAdr = AddValue(box, PanelType, QStringLiteral("Номер стенда:"), "LabelAdr");
    LabelOperator = AddValue(box, PanelType, QStringLiteral("Оператор:"), "LabelOperator", ValueText::Free);
    PanelNum = InfoPanel("PanelNum", box);
    LabelStartTime = AddValue(box, PanelNum, QStringLiteral("Начало:"), "LabelStartTime");
    LabelEndTime = AddValue(box, PanelNum, QStringLiteral("Окончание:"), "LabelEndTime");
    LabelTime = AddValue(box, PanelNum, QStringLiteral("Длительность:"), "LabelTime");
    PanelEnv = InfoPanel("PanelEnv", box);
    LabelTemperature = AddValue(box, PanelEnv, QStringLiteral("T:"), "LabelTemperature");
    LabelHumidity = AddValue(box, PanelEnv, QStringLiteral("H:"), "LabelHumidity");
    LabelPressure = AddValue(box, PanelEnv, QStringLiteral("P:"), "LabelPressure");
    QFrame* demands = InfoPanel("PanelDemands", box);
    box->addWidget(new QLabel(QStringLiteral("Требования проверки:"), demands));
    LabelPrab = AddValue(box, demands, QStringLiteral("Раб. давл., мин:"), "LabelPrab");
    LabelPrab->setToolTip(QStringLiteral("Минимальное рабочее давление при проверке"));
    LabelPdrop = AddValue(box, demands, QStringLiteral("Падение давл., макс:"), "LabelPdrop");
    LabelPdrop->setToolTip(QStringLiteral("Максимально допустимое падение давления"));
    for (QFrame* p : {PanelType, PanelNum, PanelEnv, demands})
        PanelSplitter->addWidget(p);
    layout->addWidget(PanelSplitter);

    FrameChart = new TFrameChart(panel);
    FrameChart->setObjectName(QStringLiteral("FrameChart"));
    FrameChart->BindShowGraph([this] { FrameChart1pmShowGraphClick(); });
    layout->addWidget(FrameChart, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Labels and reports come with their own windows, set by the program.
    BitBtnBarCode = new QPushButton(QStringLiteral("  Этикетка"), panel);
    BitBtnBarCode->setObjectName(QStringLiteral("BitBtnBarCode"));
    // Enabled once, from whether an opener is set at this point; the click handlers check the
    // opener again before calling it.
    BitBtnBarCode->setEnabled(LabelOpener != nullptr);
    connect(BitBtnBarCode, &QPushButton::clicked, this, &TFormArchive::BitBtnBarCodeClick);
    BitBtnReport = new QPushButton(QStringLiteral("    Отчёт"), panel);
    BitBtnReport->setObjectName(QStringLiteral("BitBtnReport"));
    BitBtnReport->setEnabled(ReportOpener != nullptr);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFormArchive::BitBtnReportClick);
    buttons->addWidget(BitBtnBarCode);
    buttons->addWidget(BitBtnReport);
    layout->addLayout(buttons);
    return panel;
}

void TFormArchive::BitBtnBarCodeClick()
{
    if (LabelOpener)
        LabelOpener(this, ShownRecord.SerNum, ShownRecord.Profile.GetName(), false);
}

void TFormArchive::BitBtnReportClick()
{
    if (ReportOpener)
        ReportOpener(this, &ShownRecord);
}

// The temperature curve's check is saved only while a record is shown, so it carries over to the
// next record. Showing nothing first means a folder node, which has no path, leaves the view
// empty. A record then always opens with pressure shown, environment temperature and humidity
// hidden, and temperature as saved.
void TFormArchive::TreeViewClick()
{
    if (!PanelInfo->isHidden())
        Settings::ArchiveShowT.Write(*IniFile, FrameChart->pmShowItems[CurveT]->isChecked());
    ShowRecord(QString());
    const QString path = NodePath(TreeView->currentItem());
    if (path.isEmpty())
        return;
    ShowRecord(path);
    FrameChart->pmShowItems[CurveP]->setChecked(true);
    FrameChart->pmShowItems[CurveT]->setChecked(Settings::ArchiveShowT.Read(*IniFile));
    FrameChart->pmShowItems[CurveTenv]->setChecked(false);
    FrameChart->pmShowItems[CurveHum]->setChecked(false);
    FrameChart->UpdateSeriesVisibility();
}

// An empty path or a path that is not a regular file resets the view: no status path, an empty
// record, the panel hidden. Callers use ShowRecord(QString()) on purpose for that reset.
void TFormArchive::ShowRecord(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        StatusBar1->SetPanelText(1, QString());
        ShownRecord.Clear();
        ShownPath.clear();
        PanelInfo->hide();
        return;
    }
    TWaitCursor wait;
    ShownPath = path;
    StatusBar1->SetPanelText(1, path);
    // The loaded record is kept in ShownRecord, and the chart, the table, the chart window and the
    // label and report openers all read it from there.
    ShownRecord.LoadFromFile(path);
    PanelInfo->show();
    FPanelWidths.clear();   // the panels' own widths from now on
    const REF_TEST& r = ShownRecord;
    LabelSerNum->setText(r.SerNum);
    LabelResult->setText(r.StateText());
    LabelResult->setToolTip(QString());
    LabelStartTime->setText(RecordTimeText(r.StartTime));
    LabelEndTime->setText(RecordTimeText(r.EndTime));
    LabelAdr->setText(QString::number(r.Adr));
    LabelOperator->setText(r.Operator);
    // r.Time is split as seconds into hours, minutes and seconds; for example 3725 gives 01:02:05.
    // Hours do not wrap, so 100000 gives 27:46:40.
    LabelTime->setText(QString::asprintf("%02d:%02d:%02d", r.Time / 3600, r.Time / 60 % 60, r.Time % 60));
    LabelType->setText(r.Profile.Name);
    // The chart is loaded between the label updates; it gets the record by address and its path,
    // and the record stays valid only until the next ShowRecord call.
    FrameChart->LoadTest(&ShownRecord, path);
    LabelTemperature->setText(r.TemperatureText());
    LabelPressure->setText(r.PressureText());
    LabelHumidity->setText(r.HumidityText());
    LabelPrab->setText(FloatToText1(r.Profile.Pressure) + QStringLiteral(" кПа"));
    LabelPdrop->setText(QString::number(r.Profile.PressureDrop) + QStringLiteral(" Па"));
}

// Each click opens another window, not modal and parented to this one. It shows the current record
// with point marks, and its title gets the serial number added.
void TFormArchive::FrameChart1pmShowGraphClick()
{
    auto* window = new TFormChart(this);
    window->setWindowTitle(window->windowTitle() + QStringLiteral(" S/N:") + ShownRecord.SerNum);
    window->show();
    window->FrameChart->LoadTest(&ShownRecord, ShownPath);
    window->FrameChart->ShowPointMarks(true);
    window->raise();
    window->activateWindow();
}

void TFormArchive::pmTableClick()
{
    // The table is modal and lives on the stack, so it is freed when exec returns.
    TFormTable table(this);
    table.ShowTest(&ShownRecord, ShownPath);
    table.exec();
}

// Opens the record asked for by a statistics row: the record view first, then the search list
// narrowed to that record, then the tab at index 1.
void TFormArchive::ShowStatRecord(const QString& path, const QString& serNum)
{
    ShowRecord(path);
    Search->ShowOnly(path, serNum);
    PageControl1->setCurrentIndex(1);
}
