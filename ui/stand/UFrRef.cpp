#include "ui/stand/UFrRef.h"

#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "comm/UMainThread.h"
#include "data/Archive.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/chart/UFChart.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/PlainFill.h"
#include "ui/common/ReportOpener.h"
#include "ui/dialogs/UFInpText.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/skins/Alphacolors.h"
#include "ui/stand/Reflist.h"
#include "ui/stand/SplitBar.h"

namespace {

constexpr int kMaxSerial = 64;

void SetShapeColor(QFrame *shape, const QColor &c)
{
    QPalette pal = shape->palette();
    pal.setColor(QPalette::Window, c);
    shape->setPalette(pal);
}

// Set only on a change of what was last set here: setEnabled asks the parents each time, and every poll
// renders.
void SetEnabled(QWidget *w, bool on, std::optional<bool> &shown)
{
    if (shown == on)
        return;
    shown = on;
    w->setEnabled(on);
}

void SetText(QLabel *label, const QString &text, std::optional<QString> &shown)
{
    if (shown == text)
        return;
    shown = text;
    label->setText(text);
}

}   // namespace

TFrameRef::TFrameRef(QWidget *owner, int number, TStandOwner &stands)
    : QFrame(owner), Logic(*this, stands.TestTypes()), FStands(stands), FAssistive(QAccessible::isActive())
{
    QAccessible::installActivationObserver(this);
    Logic.Number = uint8_t(number);
    SetIp(QStringLiteral("192.168.1.100"));
    SetTimeOut(500);
    SetDebug(false);
    setFrameShape(QFrame::StyledPanel);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    BuildTop();
    v->addWidget(PanelTop);
    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    BuildMain(PanelMain);
    v->addWidget(PanelMain, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int w : {220, 150, 150}) {
        auto *l = new QLabel(StatusBar1);
        // Fixed both ways: the poll count changes every second, and a label of fixed size changes
        // no layout when its text does.
        l->setText(QStringLiteral("Опросов: 0"));
        l->setFixedSize(w, l->sizeHint().height());
        l->clear();
        StatusBar1->addWidget(l);
        StatusPanels << l;
    }
    LabelNotice = new QLabel(StatusBar1);
    LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    StatusBar1->addWidget(LabelNotice, 1);
    v->addWidget(StatusBar1);
    BuildMenu();
    setFixedHeight(NormalHeight);

    LabelNumber->setText(QString::number(Logic.Number));
    RefreshTypes();
    ApplyGradientColor();
    ApplyColors();
    ApplyUseTH();
    ShowStartPanel();
    UpdateTypeLabel();   // Render fits it on a new name only
    Render();
}

TFrameRef::~TFrameRef()
{
    QAccessible::removeActivationObserver(this);
    StopThread();
    delete ChartWindow.data();
}

void TFrameRef::SetNumber(int number)
{
    Logic.Number = uint8_t(number);
    LabelNumber->setText(QString::number(Logic.Number));
}

bool TFrameRef::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == PanelProcent) {
        if (e->type() == QEvent::Resize)
            FitProcentLabel();
        return QFrame::eventFilter(watched, e);
    }
    if (watched == LabelType) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange)
            UpdateTypeLabel();
        return QFrame::eventFilter(watched, e);
    }
    if (e->type() != QEvent::MouseButtonPress)
        return QFrame::eventFilter(watched, e);
    if (watched == PanelSerNum) {
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            PanelSerNumClick();
        return true;
    }
    PanelTopMouseDown();
    return true;
}

// ---- display

bool TFrameRef::event(QEvent *e)
{
    // Checked once every widget has taken its style and its place: a style sheet may give a panel a
    // background of its own, and a frame made compact shows its panels over each other.
    const QEvent::Type t = e->type();
    if ((t == QEvent::Polish || t == QEvent::StyleChange || t == QEvent::PaletteChange || t == QEvent::Resize ||
         t == QEvent::LayoutRequest) &&
        !FFillQueued) {
        FFillQueued = true;
        QMetaObject::invokeMethod(this, &TFrameRef::FillPolledLabels, Qt::QueuedConnection);
    }
    return QFrame::event(e);
}

QList<QWidget *> TFrameRef::PolledLabels() const
{
    QList<QWidget *> out{ImageLed, LabelInfo, LabelProcent, ProgressBar1, LabelP, LabelT, LabelTenv, LabelH, LabelTime};
    for (QLabel *l : StatusPanels)
        out << l;
    return out;
}

void TFrameRef::FillPolledLabels()
{
    FFillQueued = false;
    for (QWidget *w : PolledLabels())
        FillOwnBackground(w);
}

void TFrameRef::ShowStartPanel()
{
    PanelTest->hide();
    PanelEnd->hide();
    PanelStart->show();
    PanelStart->raise();
    ApplyRights();
    FShownPanel = TRefLogic::StartPanel;
}

void TFrameRef::ApplyRights()
{
    PanelStart->setContextMenuPolicy(FStands.HasRights() ? Qt::CustomContextMenu : Qt::PreventContextMenu);
}

void TFrameRef::Render()
{
    if (Logic.Panel != FShownPanel) {
        if (Logic.Panel == TRefLogic::StartPanel) {
            ShowStartPanel();
        } else if (Logic.Panel != TRefLogic::NoPanel) {
            QFrame *shown = Logic.Panel == TRefLogic::TestPanel ? PanelTest : PanelEnd;
            for (QFrame *p : {PanelStart, PanelTest, PanelEnd})
                p->setVisible(p == shown);
            shown->raise();
            FShownPanel = Logic.Panel;
        }
    }
    // Every poll of every stand renders, and most polls change none of these: comparing with what was
    // set costs less than touching each frame's widgets (cache misses in 64 frames' worth of them).
    SetText(LabelInfo, Logic.InfoText, FShown.Info);
    SetText(LabelNotice, Logic.Notice, FShown.Notice);
    SetText(PanelSerNum, Logic.SerNum(), FShown.SerNum);
    SetEnabled(BitBtnStart, Logic.StartEnabled(), FShown.Start);
    SetEnabled(BitBtnOk, Logic.OkEnabled(), FShown.Ok);
    if (Logic.Test.Profile.GetName() != FTypeFitted.Name)   // refitted by itself on a new width or font
        UpdateTypeLabel();
    RenderReadouts();
}

bool TFrameRef::ShowsReadouts() const { return !FShownPart.isEmpty() || FAssistive; }

// The frame at the bottom of the view often shows its top and not its status bar, whose poll count would
// cost a repaint pass of its own each second.
bool TFrameRef::ShowsStatus() const
{
    return (!FShownPart.isEmpty() && FShownPart.intersects(StatusBar1->geometry())) || FAssistive;
}

// What changes at each poll or blink, and the chart's now-line. A frame out of the stand list's view sets it
// as it comes into view, the status bar's texts as the status bar does: nothing of it shows meanwhile, and
// with many stands the labels' new texts cost more than the polls.
// An assistive technology may read them at any time: while one listens, they are set at once.
void TFrameRef::RenderReadouts()
{
    FReadoutsStale = !ShowsReadouts();
    if (FReadoutsStale)
        return;
    // Every poll renders: a pixmap set anew relays the frame out even when it is the same.
    if (Logic.Led != FShownLed) {
        ImageLed->setPixmap(FLeds.value(Logic.Led));   // none for an index outside the images
        FShownLed = Logic.Led;
    }
    if (Logic.LedBlinks())
        FStands.Stands().BlinkWanted();
    LabelP->setText(Logic.TextP);
    LabelT->setText(Logic.TextT);
    LabelTenv->setText(Logic.TextTenv);
    LabelH->setText(Logic.TextH);
    LabelTime->setText(Logic.TextTime);
    LabelProcent->setText(Logic.ProcentText);
    ProgressBar1->setValue(std::clamp(Logic.Progress, 0, 100));
    if (ShowsStatus()) {
        if (FPollCount >= 0)
            FStatusTexts[2] = PollCountText(std::exchange(FPollCount, -1));
        for (int i = 0; i < StatusPanels.size(); ++i)
            StatusPanels[i]->setText(FStatusTexts[i]);
    } else {
        FReadoutsStale = true;
    }
    PlaceNowLine();
}

void TFrameRef::OnPoll(const TStandPoll &poll)
{
    Logic.OnPoll(poll);
    if (ShowsReadouts())
        FStands.Stands().PollShown();   // the blink's ticks keep in step with its pass
}

void TFrameRef::accessibilityActiveChanged(bool active)
{
    FAssistive = active;
    if (FReadoutsStale)
        RenderReadouts();
}

void TFrameRef::SetShownPart(const QRect &part)
{
    FShownPart = part;
    if (FReadoutsStale)
        RenderReadouts();
}

void TFrameRef::UpdateTypeLabel()
{
    QString text = Logic.Test.Profile.GetName();
    const int w = LabelType->width();
    // Measuring the text costs more than the rest of a render; it is done again only when its inputs change.
    if (text == FTypeFitted.Name && w == FTypeFitted.Width && LabelType->font() == FTypeFitted.Font)
        return;
    FTypeFitted = {text, w, LabelType->font()};
    const QFontMetrics fm(LabelType->font());
    if (fm.horizontalAdvance(text) > w && text.size() > 3) {
        text = text.left(text.size() - 3) + QStringLiteral("...");
        while (fm.horizontalAdvance(text) > w) {
            text.chop(1);
            if (text.size() < 3)
                break;
            text = text.left(text.size() - 3) + QStringLiteral("...");
        }
    }
    LabelType->setText(text);
}

void TFrameRef::SetStatusText(int panel, const QString &text)
{
    if (panel < 0 || panel >= int(std::size(FStatusTexts)))
        return;
    FStatusTexts[panel] = text;
    if (panel == 2)
        FPollCount = -1;
    if (ShowsStatus())
        StatusPanels[panel]->setText(text);
    else
        FReadoutsStale = true;
}

// Most status bars are out of view with many stands: the count is made into a text only where it shows.
void TFrameRef::SetPollCount(int count)
{
    if (ShowsStatus()) {
        SetStatusText(2, PollCountText(count));
    } else {
        FPollCount = count;
        FReadoutsStale = true;
    }
}

// ---- thread

void TFrameRef::StartThread()
{
    StopThread();
    FThread = std::make_unique<TThreadMB>(this, FStands.StandCalls());
    Logic.SetPort(this);
    FThread->Resume();
}

void TFrameRef::StopThread()
{
    if (!FThread)
        return;
    FThread->Stop();   // serves this thread's calls while it waits, so the port stays valid meanwhile
    FThread.reset();
    Logic.SetPort(nullptr);
}

void TFrameRef::RewindPoints() { FThread->RewindPoints(); }
int TFrameRef::NextPoint() const { return FThread->NextPoint(); }
MB_TASK_LIST &TFrameRef::Tasks() { return FThread->Tasks(); }

// ---- host services of the logic

QString TFrameRef::OperatorName() const { return FStands.OperatorName(); }
ENVIRONMENT_DATA TFrameRef::Ambient() const { return FStands.Ambient(); }
int TFrameRef::ShowProcentMode() const { return FStands.ShowProcentMode(); }

void TFrameRef::ChartReload()
{
    ShowChart();
    FrameChart->repaint();   // no event processing here: this may run inside a thread's call
}

QList<TFrameChart *> TFrameRef::Charts() const
{
    QList<TFrameChart *> out{FrameChart};
    if (ChartWindow)
        out << ChartWindow->FrameChart;
    return out;
}

void TFrameRef::ShowChart()
{
    for (TFrameChart *c : Charts())
        c->LoadTest(&Logic.Test, QString());
}

// An open chart window keeps its lines until it shows the record again.
void TFrameRef::ChartStartPressure(int pa) { FrameChart->SetStartPressure(pa); }

void TFrameRef::ChartAddPoint(const CURDATA_POINT &p)
{
    for (TFrameChart *c : Charts())
        c->AddPoint(p);
}

void TFrameRef::FrameChartpmShowGraphClick()
{
    if (!ChartWindow) {
        ChartWindow = new TFormChart(FStands.OwnerWindow());
        ChartWindow->FrameChart->LoadTest(&Logic.Test, QString());
        ChartWindow->SetStandFrame(this);
        ChartWindow->setWindowTitle(ChartWindow->windowTitle() + QStringLiteral(" S/N: ") + Logic.SerNum());
    }
    ChartWindow->show();
    ChartWindow->FrameChart->ShowPointMarks(true);
    if (ChartWindow->isMinimized())
        ChartWindow->showNormal();
    ChartWindow->raise();
    ChartWindow->activateWindow();
}

// It moves at each poll: out of view, like the read-outs, it takes its last place as the frame comes into view.
void TFrameRef::ChartNowLine(bool show, double days)
{
    FNowLine = {show, days, true};
    if (ShowsReadouts())
        PlaceNowLine();
    else
        FReadoutsStale = true;
}

void TFrameRef::PlaceNowLine()
{
    if (!FNowLine.Pending)
        return;
    FNowLine.Pending = false;
    if (FNowLine.Show)
        FrameChart->ShowNowLine(FNowLine.Days);
    else
        FrameChart->HideNowLine();
}

void TFrameRef::ShowError(const QString &text)
{
    ShowMessageError(FStands.OwnerWindow(), text, QStringLiteral("Ошибка"));
}

void TFrameRef::PostError(const QString &text)
{
    QTimer::singleShot(0, this, [this, text] { ShowError(text); });
}

bool TFrameRef::AskYesNo(const QString &text, const QString &caption)
{
    return ::AskYesNo(FStands.OwnerWindow(), text, caption);
}

// ---- type choice, serial number, views

void TFrameRef::RefreshTypes()
{
    const QString remembered = ComboBoxTypes->currentText();
    QStringList names;
    FStands.TestTypes().GetNames(names);
    ComboBoxTypes->clear();
    ComboBoxTypes->addItems(names);
    SelectType(remembered);
}

void TFrameRef::SelectType(const QString &name)
{
    ComboBoxTypes->setCurrentIndex(ComboBoxTypes->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    Logic.SetTypeName(ComboBoxTypes->currentText());
    Render();
}

QString TFrameRef::GetTypeName() const { return ComboBoxTypes->currentText(); }

void TFrameRef::ComboBoxTypesChange()
{
    Logic.SetTypeName(ComboBoxTypes->currentText());
    Logic.TypeChosen();
    FStands.StandChanged();
}

void TFrameRef::PanelSerNumClick()
{
    QString text = Logic.SerNum();
    if (!InputText(FStands.OwnerWindow(), QStringLiteral("Серийный номер"),
                   QStringLiteral("Введите серийный номер установки"), text))
        return;
    text = TrimSerNum(text).left(kMaxSerial);
    if (text.isEmpty() || text == Logic.SerNum())
        return;
    if (const QString refusal = SerNumRefusal(text); !refusal.isEmpty()) {
        ShowMessageError(FStands.OwnerWindow(), refusal, QStringLiteral("Ошибка"));
        return;
    }
    SetSerNum(text);
    if (ChartWindow)
        ChartWindow->setWindowTitle(QStringLiteral("График тестирования S/N:") + text);
    FStands.StandChanged();
}

bool TFrameRef::IsCompact() const { return height() == PanelTop->height(); }

void TFrameRef::SetCompact(bool on)
{
    setFixedHeight(on ? PanelTop->height() : NormalHeight);
    // Squeezed to no height, the client area would still draw its panels over the top bar.
    PanelMain->setVisible(!on);
    StatusBar1->setVisible(!on);
}

void TFrameRef::LoadPanelWidths()
{
    SetSerNumWidth(Settings::PanelSN.ReadOr(*IniFile, PanelSerNum->width()));
    SetProcentWidth(Settings::PanelProcent.ReadOr(*IniFile, PanelProcent->width()));
    if (!IsCompact())
        SetCompact(false);
}

void TFrameRef::SetSerNumWidth(int width) { PanelSerNum->setFixedWidth(std::max(1, width)); }
void TFrameRef::SetProcentWidth(int width) { PanelProcent->setFixedWidth(std::max(1, width)); }

// The percentage (or time) changes at each poll: sized both ways, its text relays out not even its panel.
void TFrameRef::FitProcentLabel()
{
    const QLayout *l = PanelProcent->layout();
    const QRect r = PanelProcent->contentsRect().marginsRemoved(l->contentsMargins());
    LabelProcent->setFixedSize(r.width(), std::max(0, r.height() - l->spacing() - ProgressBar1->height()));
}

// From the right edge: serial number, its splitter, progress, its splitter.
void TFrameRef::ReAlignPanels()
{
    auto *h = static_cast<QHBoxLayout *>(PanelTop->layout());
    for (QWidget *w : {static_cast<QWidget *>(Splitter2), static_cast<QWidget *>(PanelProcent),
                       static_cast<QWidget *>(Splitter1), static_cast<QWidget *>(PanelSerNum)}) {
        h->removeWidget(w);
        h->addWidget(w);
    }
}

void TFrameRef::ApplyColors()
{
    for (TFrameChart *c : Charts())
        c->ApplyColors();
    SetShapeColor(ShapeP, ChartColor(QStringLiteral("PP")));
    SetShapeColor(ShapeT, ChartColor(QStringLiteral("T")));
    SetShapeColor(ShapeTenv, ChartColor(QStringLiteral("Tenv")));
    SetShapeColor(ShapeH, ChartColor(QStringLiteral("H")));
}

void TFrameRef::ApplyGradientColor()
{
    for (TFrameChart *c : Charts())
        c->SetGradientStartColor(SkinMainColor());
}

void TFrameRef::LoadGradient()
{
    for (TFrameChart *c : Charts())
        c->LoadGradient();
}

void TFrameRef::ApplyUseTH()
{
    const bool on = Settings::UseTH.Read(*IniFile);
    for (TFrameChart *c : Charts()) {
        c->EnableSeries(2, on);
        c->EnableSeries(3, on);
    }
    for (QWidget *w : {static_cast<QWidget *>(LabelTHdr), static_cast<QWidget *>(ShapeTenv),
                       static_cast<QWidget *>(LabelHHdr), static_cast<QWidget *>(ShapeH)})
        w->setVisible(on);
}

// ---- stand list file

void TFrameRef::SaveToIni(TFastIniFile &ini) const
{
    ini.WriteString(QStringLiteral("SerNum"), Logic.SerNum());
    ini.WriteString(QStringLiteral("Type"), GetTypeName());
    ini.WriteInteger(QStringLiteral("Number"), Logic.Number);
    ini.WriteString(QStringLiteral("Ip"), Ip());
    ini.WriteInteger(QStringLiteral("TimeOut"), TimeOut());
    ini.WriteInteger(QStringLiteral("TestState"), int(Logic.State()));
    ini.WriteBool(QStringLiteral("Compact"), IsCompact());
    ini.WriteBool(QStringLiteral("Debug"), Debug());
    ini.WriteInteger(QStringLiteral("PendingEnd"), int(Logic.PendingEnd()));
    Logic.Test.SaveToSection(ini);
}

void TFrameRef::LoadFromIni(TFastIniFile &ini)
{
    SetSerNum(ini.ReadString(QStringLiteral("SerNum"), Logic.SerNum()));
    SelectType(ini.ReadString(QStringLiteral("Type"), QString()));
    SetNumber(ini.ReadInteger(QStringLiteral("Number"), 0) & 0xff);
    SetIp(ini.ReadString(QStringLiteral("Ip"), QStringLiteral("192.168.1.100")));
    SetTimeOut(ini.ReadInteger(QStringLiteral("TimeOut"), 500));
    SetDebug(ini.ReadBool(QStringLiteral("Debug"), false));
    SetState(uint32_t(ini.ReadInteger(QStringLiteral("TestState"), TestState::Preparation)));
    SetCompact(ini.ReadBool(QStringLiteral("Compact"), false));
    const uint32_t pendingEnd = uint32_t(ini.ReadInteger(QStringLiteral("PendingEnd"), 0));
    const bool hasRecord = ini.SectionExists(ini.CurrentSection + QStringLiteral("_TEST"));
    Logic.Test.LoadFromSection(ini);
    Logic.Restored(hasRecord, pendingEnd);
    SetOnline(false);
}

void TFrameRef::BitBtnBarCodeClick()
{
    if (LabelOpener)
        LabelOpener(this, PanelSerNum->text(), ComboBoxTypes->currentText(), false);
}

void TFrameRef::BitBtnReportClick()
{
    if (ReportOpener)
        ReportOpener(this, &Test());
}
