// The archive window's search by serial number and its record view.
#include "archive/UFArchive.h"

#include "archive/SearchThread.h"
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
#include "ui/common/TextRows.h"
#include "ui/common/TimeText.h"
#include "ui/common/UniformRows.h"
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

QLabel* AddValue(QVBoxLayout* layout, QWidget* panel, const QString& caption, const char* name,
                 ValueText kind = ValueText::Formatted)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, panel));
    const QString none = QStringLiteral("---");
    QLabel* value = kind == ValueText::Free ? new TElidedLabel(none, panel) : new QLabel(none, panel);
    value->setObjectName(QLatin1String(name));
    row->addWidget(value, 1);
    layout->addLayout(row);
    return value;
}

QFrame* InfoPanel(const char* name, QVBoxLayout*& layout)
{
    auto* panel = new QFrame;
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    layout = new QVBoxLayout(panel);
    // Narrow margins: the four panels side by side keep the window within a 1024 px screen.
    layout->setContentsMargins(5, 4, 5, 4);
    return panel;
}

} // namespace

QWidget* TFormArchive::CreateSearchPage()
{
    TabSheetSerNum = new QWidget;
    TabSheetSerNum->setObjectName(QStringLiteral("TabSheetSerNum"));
    auto* layout = new QVBoxLayout(TabSheetSerNum);
    layout->addWidget(new QLabel(QStringLiteral("Поиск по серийному номеру"), TabSheetSerNum));
    EditSerNum = new QLineEdit(TabSheetSerNum);
    EditSerNum->setObjectName(QStringLiteral("EditSerNum"));
    layout->addWidget(EditSerNum);
    layout->addWidget(new QLabel(QStringLiteral("Тип"), TabSheetSerNum));
    auto* row = new QHBoxLayout;
    ComboBoxTypes = new QComboBox(TabSheetSerNum);
    ComboBoxTypes->setObjectName(QStringLiteral("ComboBoxTypes"));
    ComboBoxTypes->setEditable(true);
    row->addWidget(ComboBoxTypes, 1);
    ButtonFind = new QToolButton(TabSheetSerNum);
    ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
    ButtonFind->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    row->addWidget(ButtonFind);
    layout->addLayout(row);
    ListBox1 = new QListView(TabSheetSerNum);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    HitTexts = new TTextRows(ListBox1);
    ListBox1->setModel(HitTexts);
    HitRows = new TUniformRows(ListBox1);
    layout->addWidget(ListBox1, 1);
    connect(ButtonFind, &QToolButton::clicked, this, &TFormArchive::ButtonFindClick);
    connect(EditSerNum, &QLineEdit::returnPressed, this, &TFormArchive::ButtonFindClick);
    connect(ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
    // Arrow keys in the list choose a record as a click does; a refill of the list does not.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (ListBox1->hasFocus())
            ListBox1Click();
    });
    return TabSheetSerNum;
}

QFrame* TFormArchive::CreateRecordView()
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanelInfo"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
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

void TFormArchive::ButtonFindClick()
{
    StopSearch();
    PanelInfo->hide();
    HitTexts->Clear();
    HitRows->Clear();
    FreeAway(std::exchange(HitPaths, {}));
    // Blanks and control characters at either end: what Trim() removes, everything up to a blank.
    QString text = EditSerNum->text();
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    text = text.mid(first, last - first);
    EditSerNum->setText(text);
    if (text.isEmpty())
        return;
    ShowLoadingPanel();
    FSearch = new TSearchThread(SyncHub(), *this);
    // A serial's file name has the characters a file name cannot hold replaced; the text gets the same.
    FSearch->Text = OwnCopy(ArchiveNameChars(text));
    FSearch->Filter = OwnCopy(ComboBoxTypes->currentText());
    FSearch->ShowTypes = mShowTypes->isChecked();
    FSearch->ShowStand = mShowAdr->isChecked();
    for (const QString& root : ArchiveRoots())
        FSearch->Roots.append(OwnCopy(root));
    FSearch->Resume();
}

void TFormArchive::StopSearch()
{
    if (!FSearch)
        return;
    FSearch->Terminate();   // it frees itself; its calls no longer reach this window
    FSearch = nullptr;
    if (!FTreeLoader)
        HideLoadingPanel();
}

void TFormArchive::AddSearchHits(const TSearchThread* search, QStringList lines, QStringList paths)
{
    if (search != FSearch)
        return;
    HitPaths += std::move(paths);
    HitRows->Include(lines);
    HitTexts->Append(std::move(lines));
}

void TFormArchive::SearchDone(const TSearchThread* search)
{
    if (search != FSearch)
        return;
    FSearch = nullptr;
    if (!FTreeLoader)
        HideLoadingPanel();
}

void TFormArchive::SearchThreadGone(const TSearchThread* search)
{
    if (FSearch == search)
        FSearch = nullptr;
}

void TFormArchive::ListBox1Click()
{
    const int row = ListBox1->currentIndex().row();
    ShowRecord(row >= 0 ? HitPaths.value(row) : QString());
}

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
    ShownRecord.LoadFromFile(path);
    PanelInfo->show();
    const REF_TEST& r = ShownRecord;
    LabelSerNum->setText(r.SerNum);
    LabelResult->setText(r.StateText());
    LabelResult->setToolTip(QString());
    LabelStartTime->setText(RecordTimeText(r.StartTime));
    LabelEndTime->setText(RecordTimeText(r.EndTime));
    LabelAdr->setText(QString::number(r.Adr));
    LabelOperator->setText(r.Operator);
    LabelTime->setText(QString::asprintf("%02d:%02d:%02d", r.Time / 3600, r.Time / 60 % 60, r.Time % 60));
    LabelType->setText(r.Profile.Name);
    FrameChart->LoadTest(&ShownRecord, path);
    LabelTemperature->setText(r.TemperatureText());
    LabelPressure->setText(r.PressureText());
    LabelHumidity->setText(r.HumidityText());
    LabelPrab->setText(FloatToText1(r.Profile.Pressure) + QStringLiteral(" кПа"));
    LabelPdrop->setText(QString::number(r.Profile.PressureDrop) + QStringLiteral(" Па"));
}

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
    TFormTable table(this);
    table.ShowTest(&ShownRecord, ShownPath);
    table.exec();
}

void TFormArchive::ShowStatRecord(const QString& path, const QString& serNum)
{
    StopSearch();   // the list is the chosen row's alone
    ShowRecord(path);
    EditSerNum->setText(serNum);
    HitTexts->Clear();
    HitRows->Clear();
    const QStringList line{RecordBaseName(QFileInfo(path).fileName())};
    HitRows->Include(line);
    HitTexts->Append(line);
    FreeAway(std::exchange(HitPaths, {path}));
    PageControl1->setCurrentIndex(1);
}
