/*
 * Builds and drives one stand's panel. The panel has a top strip (LED, number, info text,
 * progress, serial number), three interchangeable start, test and end panels, a chart, a grid of
 * current readings, and a context menu of controller actions. The TRefLogic member Logic holds the
 * stand's state and texts, and Render copies them into the widgets. StartThread creates the Modbus
 * thread and StopThread destroys it; in between, the frame is the logic's port, and its Input and
 * Holding methods read that thread's registers. Panel widths are shared with the other stands
 * through TStandOwner, and each stand's settings go to and come from its ini section.
 */
#include "UFrRef.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Alphacolors.h"
#include "Fastini.h"
#include "Func.h"
#include "Reflist.h"
#include "SplitBar.h"
#include "UFInpText.h"
#include "UFKelSetup.h"
#include "UFMessage.h"
#include "UFOkDialog.h"
#include "UFChart.h"
#include "UFrChart.h"
#include "UMainThread.h"

namespace {

// Section of the global IniFile that holds the panel widths and the UseTH switch.
const QString kSetup = QStringLiteral("SETUP");
// Serial-number text shown before any serial is set.
const QString kNoSerial = QStringLiteral("--------");
// Maximum length of an entered serial number, applied after trimming.
constexpr int kMaxSerial = 64;

// The LED images: gray, green, red, yellow LEDs, then round buttons (blue, refresh, red, gray, green,
// yellow).
QList<QPixmap> MakeLeds()
{
    // The order here is the order of LED indices: 0 gray, 1 green, 2 red, 3 yellow, 4 blue, 5
    // refresh, 6 red, 7 gray, 8 green, 9 yellow. Render looks them up with QList::value, so an
    // index outside 0–9 shows an empty pixmap.
    const QColor colors[] = {Qt::gray, QColor(0, 200, 0), QColor(220, 0, 0), QColor(240, 200, 0), QColor(40, 90, 220),
                             QColor(40, 90, 220), QColor(220, 0, 0), Qt::gray, QColor(0, 200, 0), QColor(240, 200, 0)};
    QList<QPixmap> out;
    for (int i = 0; i < 10; ++i) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(colors[i]);
        p.drawEllipse(3, 3, 26, 26);
        if (i == 5) {  // refresh: a white arc with a head
            p.setPen(QPen(Qt::white, 3));
            p.setBrush(Qt::NoBrush);
            // Qt arc angles are in sixteenths of a degree: the arc starts at 30° and spans 280°,
            // which leaves an 80° gap for the head.
            p.drawArc(9, 9, 14, 14, 30 * 16, 280 * 16);
            p.drawLine(22, 9, 23, 14);
        }
        out << pm;
    }
    return out;
}

QLabel *MakeLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QFrame *MakeShape(QWidget *parent, const char *name)
{
    // A 27×4 colour bar used as a legend swatch. Auto-fill is what makes the palette's Window
    // colour set by SetShapeColor actually paint.
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedSize(27, 4);
    f->setAutoFillBackground(true);
    return f;
}

void SetShapeColor(QFrame *shape, const QColor &c)
{
    QPalette pal = shape->palette();
    pal.setColor(QPalette::Window, c);
    shape->setPalette(pal);
}

// Blanks and control characters off both ends.
QString TrimControls(const QString &s)
{
    qsizetype b = 0, e = s.size();
    // Any code unit up to 32 counts as blank, which covers space and every C0 control character;
    // blanks inside the text are kept. Example: "\t AB12\r\n" becomes "AB12".
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

}  // namespace

// Address, timeout and debug get their defaults before any widget exists. The colour, type and TH
// calls run only after BuildTop and BuildMain, because they use the labels, shapes and chart those
// create. Render runs last, so the first paint already shows the logic's texts. No Modbus thread
// is started here.
TFrameRef::TFrameRef(QWidget *owner, int number, TStandOwner &stands)
    : QFrame(owner), Logic(*this, stands.TestTypes()), FStands(stands), FLeds(MakeLeds())
{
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
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("PanelMain"));
    BuildMain(main);
    v->addWidget(main, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Three status sections, 220, 150 and 150 px wide. SetStatusText addresses them by index 0–2.
    for (int w : {220, 150, 150}) {
        auto *l = new QLabel(StatusBar1);
        l->setFixedWidth(w);
        StatusBar1->addWidget(l);
        StatusPanels << l;
    }
    v->addWidget(StatusBar1);
    BuildMenu();
    setFixedHeight(NormalHeight);

    LabelNumber->setText(QString::number(Logic.Number));
    RefreshTypes();
    ApplyGradientColor();
    ApplyColors();
    ApplyUseTH();
    ShowStartPanel();
    Render();
}

// The thread is stopped first, so it no longer calls into this frame. The chart window's parent is
// the owner window, not this frame, so it is deleted here; deleting a null pointer does nothing.
TFrameRef::~TFrameRef()
{
    StopThread();
    delete ChartWindow.data();
}

void TFrameRef::BuildTop()
{
    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(41);
    auto *h = new QHBoxLayout(PanelTop);
    h->setContentsMargins(4, 0, 0, 0);
    ImageLed = MakeLabel(QString(), PanelTop, "ImageLed");
    ImageLed->setFixedSize(32, 32);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(24);
    LabelNumber = MakeLabel(QString(), PanelTop, "LabelNumber");
    LabelNumber->setFont(big);
    LabelNumber->setAlignment(Qt::AlignCenter);
    LabelNumber->setMinimumWidth(40);
    LabelNumber->setToolTip(QStringLiteral("Номер стенда"));
    LabelInfo = MakeLabel(QString(), PanelTop, "LabelInfo");
    LabelInfo->setFont(big);

    PanelProcent = new QFrame(PanelTop);
    PanelProcent->setObjectName(QStringLiteral("PanelProcent"));
    PanelProcent->setFixedWidth(178);
    auto *pv = new QVBoxLayout(PanelProcent);
    pv->setContentsMargins(2, 2, 2, 2);
    pv->setSpacing(1);
    LabelProcent = MakeLabel(QString(), PanelProcent, "LabelProcent");
    LabelProcent->setAlignment(Qt::AlignCenter);
    QFont f19 = LabelProcent->font();
    f19.setPixelSize(19);
    LabelProcent->setFont(f19);
    ProgressBar1 = new QProgressBar(PanelProcent);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(14);
    pv->addWidget(LabelProcent);
    pv->addWidget(ProgressBar1);

    PanelSerNum = MakeLabel(kNoSerial, PanelTop, "PanelSerNum");
    PanelSerNum->setFixedWidth(185);
    PanelSerNum->setAlignment(Qt::AlignCenter);
    PanelSerNum->setFont(f19);
    PanelSerNum->setFrameShape(QFrame::Panel);
    PanelSerNum->setToolTip(QStringLiteral("Серийный номер проверяемой установки"));
    // A mouse press on the serial-number panel opens the serial entry, through eventFilter.
    PanelSerNum->installEventFilter(this);

    Splitter1 = new TSplitBar(Qt::Vertical, PanelTop);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->SetTarget(PanelSerNum);
    Splitter2 = new TSplitBar(Qt::Vertical, PanelTop);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->SetTarget(PanelProcent);
    // A splitter dragged on one stand sets that panel's width on every stand.
    auto spread = [this](TSplitBar *bar, bool &running, void (TStandOwner::*setWidth)(int)) {
        connect(bar, &TSplitBar::Moved, this, [this, &running, setWidth](int w) {
            if (FStands.LayoutLoading() || running)
                return;
            running = true;
            (FStands.*setWidth)(w);
            running = false;
        });
    };
    spread(Splitter1, FInSplitter1, &TStandOwner::SetSerNumWidth);
    spread(Splitter2, FInSplitter2, &TStandOwner::SetProcentWidth);

    h->addWidget(ImageLed);
    h->addWidget(LabelNumber);
    h->addWidget(LabelInfo, 1);
    // Appends the serial, progress and splitter widgets after LabelInfo, which has stretch 1, so
    // they end up packed against the right edge.
    ReAlignPanels();
    // A mouse press on any of these widgets is consumed by eventFilter and goes to
    // PanelTopMouseDown.
    for (QWidget *w : {static_cast<QWidget *>(PanelTop), static_cast<QWidget *>(LabelNumber),
                       static_cast<QWidget *>(ImageLed), static_cast<QWidget *>(LabelInfo),
                       static_cast<QWidget *>(LabelProcent), static_cast<QWidget *>(ProgressBar1)})
        w->installEventFilter(this);
}

void TFrameRef::BuildMain(QWidget *main)
{
    auto *h = new QHBoxLayout(main);
    h->setContentsMargins(2, 2, 2, 2);

    auto makeButton = [](const QString &text, QWidget *parent, const char *name) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(80, 60);
        return b;
    };
    auto makePanel = [main](const char *name) {
        auto *p = new QFrame(main);
        p->setObjectName(QString::fromLatin1(name));
        p->setFixedWidth(200);
        return p;
    };

    PanelStart = makePanel("PanelStart");
    auto *sv = new QVBoxLayout(PanelStart);
    BitBtnStart = makeButton(QStringLiteral("Старт"), PanelStart, "BitBtnStart");
    BitBtnStart->setEnabled(false);
    auto *group = new QGroupBox(QStringLiteral("Тип проверки"), PanelStart);
    auto *gv = new QVBoxLayout(group);
    ComboBoxTypes = new QComboBox(group);
    ComboBoxTypes->setObjectName(QStringLiteral("ComboBoxTypes"));
    gv->addWidget(ComboBoxTypes);
    sv->addWidget(BitBtnStart);
    sv->addWidget(group);
    sv->addStretch(1);
    // Starts with no context menu. ShowStartPanel switches to the custom menu when the operator
    // has rights, and the connect below then opens the controller menu at the click position.
    PanelStart->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(PanelStart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuFindT->exec(PanelStart->mapToGlobal(pos)); });

    PanelTest = makePanel("PanelTest");
    auto *tv = new QVBoxLayout(PanelTest);
    BitBtnStop = makeButton(QStringLiteral("Стоп"), PanelTest, "BitBtnStop");
    LabelType = MakeLabel(QStringLiteral("Тип"), PanelTest, "LabelType");
    LabelType->setAlignment(Qt::AlignCenter);
    tv->addWidget(BitBtnStop);
    tv->addWidget(LabelType);
    tv->addStretch(1);

    PanelEnd = makePanel("PanelEnd");
    auto *ev = new QVBoxLayout(PanelEnd);
    BitBtnBarCode = makeButton(QStringLiteral("Этикетка"), PanelEnd, "BitBtnBarCode");
    BitBtnReport = makeButton(QStringLiteral("Отчёт"), PanelEnd, "BitBtnReport");
    BitBtnOk = makeButton(QStringLiteral("OK"), PanelEnd, "BitBtnOk");
    // The label and report windows are not part of this build yet.
    BitBtnBarCode->setEnabled(false);
    BitBtnReport->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->addWidget(BitBtnBarCode);
    row->addWidget(BitBtnReport);
    ev->addLayout(row);
    ev->addWidget(BitBtnOk);
    ev->addStretch(1);
    // The start, test and end panels share one place in the layout, and only the start panel is
    // visible at first.
    PanelTest->hide();
    PanelEnd->hide();

    connect(BitBtnStart, &QPushButton::clicked, this, &TFrameRef::BitBtnStartClick);
    connect(BitBtnStop, &QPushButton::clicked, this, &TFrameRef::BitBtnStopClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFrameRef::BitBtnOkClick);
    // QComboBox::activated fires only when the user picks an item, not on setCurrentIndex, so
    // SelectType never triggers ComboBoxTypesChange.
    connect(ComboBoxTypes, &QComboBox::activated, this, &TFrameRef::ComboBoxTypesChange);

    auto *graph = new QWidget(main);
    graph->setObjectName(QStringLiteral("PanelGraph"));
    auto *gl = new QVBoxLayout(graph);
    gl->setContentsMargins(0, 0, 0, 0);
    FrameChart = new TFrameChart(graph);
    FrameChart->setObjectName(QStringLiteral("FrameChart"));
    FrameChart->BindShowGraph([this] { FrameChartpmShowGraphClick(); });
    gl->addWidget(FrameChart);

    auto *cur = new QFrame(main);
    cur->setObjectName(QStringLiteral("PanelCurData"));
    cur->setFixedWidth(120);
    auto *grid = new QGridLayout(cur);
    grid->setContentsMargins(2, 2, 2, 2);
    // Each row makes a caption label and a value label, and stores the value label in the member
    // that target points to. The five rows take grid rows 0–4, the four legend rows take 5–8, and
    // row 9 is the stretch.
    const struct {
        const char *caption, *name, *hint;
        QLabel **target;
    } readouts[] = {{"P:", "LabelP", "Рабочее давление", &LabelP},
                    {"T:", "LabelT", "Температура", &LabelT},
                    {"Te:", "LabelTenv", "Температура окружающей среды", &LabelTenv},
                    {"H:", "LabelH", "Влажность окружающей среды", &LabelH},
                    {"Время:", "LabelTime", "Текущая длительность проверки", &LabelTime}};
    int r = 0;
    for (const auto &ro : readouts) {
        grid->addWidget(MakeLabel(QString::fromUtf8(ro.caption), cur), r, 0);
        *ro.target = MakeLabel(QStringLiteral("---"), cur, ro.name);
        (*ro.target)->setToolTip(QString::fromUtf8(ro.hint));
        grid->addWidget(*ro.target, r++, 1);
    }
    ShapeP = MakeShape(cur, "ShapeP");
    ShapeT = MakeShape(cur, "ShapeT");
    ShapeTenv = MakeShape(cur, "ShapeTenv");
    ShapeH = MakeShape(cur, "ShapeH");
    // These two labels, with ShapeTenv and ShapeH, are kept as members so ApplyUseTH can hide the
    // ambient-temperature and humidity legend.
    LabelTHdr = MakeLabel(QStringLiteral("Te"), cur, "LabelTHdr");
    LabelHHdr = MakeLabel(QStringLiteral("H"), cur, "LabelHHdr");
    const std::pair<QLabel *, QFrame *> legend[] = {{MakeLabel(QStringLiteral("P"), cur), ShapeP},
                                                    {MakeLabel(QStringLiteral("T"), cur), ShapeT},
                                                    {LabelTHdr, ShapeTenv},
                                                    {LabelHHdr, ShapeH}};
    for (const auto &[label, shape] : legend) {
        grid->addWidget(label, r, 0);
        grid->addWidget(shape, r++, 1);
    }
    grid->setRowStretch(r, 1);

    h->addWidget(PanelStart);
    h->addWidget(PanelTest);
    h->addWidget(PanelEnd);
    h->addWidget(graph, 1);
    h->addWidget(cur);
}

void TFrameRef::BuildMenu()
{
    PopupMenuFindT = new QMenu(this);
    PopupMenuFindT->setObjectName(QStringLiteral("PopupMenuFindT"));
    // Adds a named action to the controller menu, connects it to slot, and returns it.
    auto add = [this](const char *name, const QString &text, void (TFrameRef::*slot)()) {
        QAction *a = PopupMenuFindT->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    pmStendSetup = add("pmStendSetup", QStringLiteral("Настройка стенда ..."), &TFrameRef::pmStendSetupClick);
    pmChangeNumber = add("pmChangeNumber", QStringLiteral("Изменить номер стенда ..."), &TFrameRef::pmChangeNumberClick);
    PopupMenuFindT->addSeparator();
    pmVersion = add("pmVersion", QStringLiteral("Версия программы контроллера ..."), &TFrameRef::pmVersionClick);
    pmBrowser = add("pmBrowser", QStringLiteral("Открыть в браузере ..."), &TFrameRef::pmBrowserClick);
    pmUpdatePo = add("pmUpdatePo", QStringLiteral("Обновление ПО контроллера ... "), &TFrameRef::pmUpdatePoClick);
}

// The number is cut to 8 bits, so 300 becomes 44. The label shows the stored value, not the
// argument.
void TFrameRef::SetNumber(int number)
{
    Logic.Number = uint8_t(number);
    LabelNumber->setText(QString::number(Logic.Number));
}

// Any mouse-button press on a watched widget is consumed and never reaches that widget: on the
// serial panel it opens the serial entry, and on every other watched widget it calls
// PanelTopMouseDown. All other events pass on to QFrame.
bool TFrameRef::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::MouseButtonPress)
        return QFrame::eventFilter(watched, e);
    if (watched == PanelSerNum) {
        PanelSerNumClick();
        return true;
    }
    PanelTopMouseDown();
    return true;
}

// ---- display

void TFrameRef::ShowStartPanel()
{
    PanelTest->hide();
    PanelEnd->hide();
    PanelStart->show();
    PanelStart->raise();
    // The controller menu only for operators with rights.
    PanelStart->setContextMenuPolicy(FStands.HasRights() ? Qt::CustomContextMenu : Qt::PreventContextMenu);
    // Recorded so Render does not switch panels again until Logic.Panel changes.
    FShownPanel = TRefLogic::StartPanel;
}

// Swaps panels only when Logic.Panel differs from the one shown. NoPanel leaves the current panel
// in place. All texts, the LED, the progress and the button states are copied on every call.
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
    LabelInfo->setText(Logic.InfoText);
    ImageLed->setPixmap(FLeds.value(Logic.Led));
    ImageLed->setProperty("ImageIndex", Logic.Led);
    LabelP->setText(Logic.TextP);
    LabelT->setText(Logic.TextT);
    LabelTenv->setText(Logic.TextTenv);
    LabelH->setText(Logic.TextH);
    LabelTime->setText(Logic.TextTime);
    LabelProcent->setText(Logic.ProcentText);
    // The progress value is clamped to the bar's range of 0–100.
    ProgressBar1->setValue(std::clamp(Logic.Progress, 0, 100));
    BitBtnStart->setEnabled(Logic.StartEnabled());
    BitBtnOk->setEnabled(Logic.OkEnabled());
    PanelSerNum->setText(Logic.SerNum());
    UpdateTypeLabel();
}

// Fits the profile name into LabelType's current width. For each pass, chop removes one dot, and
// left(size − 3) then drops two dots and one letter, so each pass keeps one letter fewer. Example:
// "ABCDEFGHIJKLMNO" becomes "ABCDEFGHIJKL...", then "ABCDEFGHIJK...", and so on until it fits.
// Names of three characters or fewer are never shortened.
void TFrameRef::UpdateTypeLabel()
{
    QString text = Logic.Test.Profile.GetName();
    const QFontMetrics fm(LabelType->font());
    const int w = LabelType->width();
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
    // QList::value returns nullptr for an index outside 0–2, so a bad panel number does nothing.
    if (QLabel *l = StatusPanels.value(panel))
        l->setText(text);
}

// ---- thread

void TFrameRef::StartThread()
{
    // Calling this while a thread runs replaces that thread. The logic gets this frame as its port
    // before the new thread is resumed.
    StopThread();
    FThread = std::make_unique<TThreadMB>(this, FStands.StandCalls());
    Logic.SetPort(this);
    FThread->Resume();
}

void TFrameRef::StopThread()
{
    if (!FThread)
        return;
    FThread->Stop();  // serves this thread's calls while it waits, so the port stays valid meanwhile
    FThread.reset();
    // The port is cleared only after the thread is gone.
    Logic.SetPort(nullptr);
}

// Input, Holding, RewindPoints and Tasks use FThread without checking it, so they need a running
// thread. The two Valid methods also return false when there is none.
bool TFrameRef::InputValid() const { return FThread && FThread->InputValid(); }
uint16_t TFrameRef::Input(int reg) const { return FThread->Input()[reg]; }
bool TFrameRef::HoldingValid() const { return FThread && FThread->HoldingValid(); }
uint16_t TFrameRef::Holding(int reg) const { return FThread->Holding()[reg]; }
void TFrameRef::RewindPoints() { FThread->SetNextPoint(0); }
MB_TASK_LIST &TFrameRef::Tasks() { return FThread->Tasks(); }

// ---- host services of the logic

QString TFrameRef::OperatorName() const { return FStands.OperatorName(); }
ENVIRONMENT_DATA TFrameRef::Ambient() const { return FStands.Ambient(); }
int TFrameRef::ShowProcentMode() const { return FStands.ShowProcentMode(); }

void TFrameRef::ChartReload()
{
    ShowChart();
    FrameChart->repaint();  // no event processing here: this may run inside a thread's call
}

// Always contains the embedded chart, plus the chart window's chart while that window exists.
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

// Creates the chart window once and reuses it on later calls. The S/N in its title is set at
// creation, and PanelSerNumClick updates it afterwards.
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

// Only the embedded chart gets the now line.
void TFrameRef::ChartNowLine(bool show, double days)
{
    if (show)
        FrameChart->ShowNowLine(days);
    else
        FrameChart->HideNowLine();
}

void TFrameRef::ShowError(const QString &text)
{
    ShowMessageError(FStands.OwnerWindow(), text, QStringLiteral("Ошибка"));
}

void TFrameRef::PostError(const QString &text)
{
    // The zero-delay timer opens the error dialog later from the event loop, not inside the
    // current call. With this frame as the context object, the call is dropped if the frame is
    // destroyed first.
    QTimer::singleShot(0, this, [this, text] { ShowError(text); });
}

bool TFrameRef::AskYesNo(const QString &text, const QString &caption)
{
    return ::AskYesNo(FStands.OwnerWindow(), text, caption);
}

// ---- type choice, serial number, views

void TFrameRef::RefreshTypes()
{
    // The current selection is kept by name across the reload. If that name is gone, nothing is
    // selected and the logic gets an empty type name.
    const QString remembered = ComboBoxTypes->currentText();
    QStringList names;
    FStands.TestTypes().GetNames(names);
    ComboBoxTypes->clear();
    ComboBoxTypes->addItems(names);
    SelectType(remembered);
}

void TFrameRef::SelectType(const QString &name)
{
    // findText returns -1 when there is no exact, case-sensitive match, and index -1 clears the
    // selection.
    ComboBoxTypes->setCurrentIndex(ComboBoxTypes->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    Logic.SetTypeName(ComboBoxTypes->currentText());
    Render();
}

QString TFrameRef::GetTypeName() const { return ComboBoxTypes->currentText(); }

// Runs only for a choice the user made, so only that path calls TypeChosen.
void TFrameRef::ComboBoxTypesChange()
{
    Logic.SetTypeName(ComboBoxTypes->currentText());
    Logic.TypeChosen();
}

void TFrameRef::PanelSerNumClick()
{
    QString text = Logic.SerNum();
    if (!InputText(FStands.OwnerWindow(), QStringLiteral("Серийный номер"),
                   QStringLiteral("Введите серийный номер установки"), text))
        return;
    // The entry is trimmed and cut to 64 characters. Empty or unchanged text leaves everything as
    // it was.
    text = TrimControls(text).left(kMaxSerial);
    if (text.isEmpty() || text == Logic.SerNum())
        return;
    SetSerNum(text);
    if (ChartWindow)
        ChartWindow->setWindowTitle(QStringLiteral("График тестирования S/N:") + text);
}

// The frame counts as compact when its height equals the top panel's fixed 41 px.
bool TFrameRef::IsCompact() const { return height() == PanelTop->height(); }

void TFrameRef::SetCompact(bool on)
{
    setFixedHeight(on ? PanelTop->height() : NormalHeight);
    StatusBar1->setVisible(!on);
}

void TFrameRef::LoadPanelWidths()
{
    // The ini values default to the current widths, so a missing key keeps the present layout.
    SetSerNumWidth(IniFile->ReadInteger(kSetup, QStringLiteral("PanelSN"), PanelSerNum->width()));
    SetProcentWidth(IniFile->ReadInteger(kSetup, QStringLiteral("PanelProcent"), PanelProcent->width()));
    // A frame that is not compact gets its normal height and status bar applied again.
    if (!IsCompact())
        SetCompact(false);
}

// Widths are kept at least 1 px, so 0 or a negative number from the ini file gives 1.
void TFrameRef::SetSerNumWidth(int width) { PanelSerNum->setFixedWidth(std::max(1, width)); }
void TFrameRef::SetProcentWidth(int width) { PanelProcent->setFixedWidth(std::max(1, width)); }

// From the right edge: serial number, its splitter, progress, its splitter.
void TFrameRef::ReAlignPanels()
{
    // Removing and re-adding each widget moves it to the end of the layout. The order used here
    // makes the serial panel the rightmost widget, with its splitter just before it.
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
    // Chart series 2 and 3 are switched on or off together with the Te and H legend rows,
    // following the UseTH setting.
    const bool on = IniFile->ReadBool(kSetup, QStringLiteral("UseTH"), false);
    for (TFrameChart *c : Charts()) {
        c->EnableSeries(2, on);
        c->EnableSeries(3, on);
    }
    for (QWidget *w : {static_cast<QWidget *>(LabelTHdr), static_cast<QWidget *>(ShapeTenv),
                       static_cast<QWidget *>(LabelHHdr), static_cast<QWidget *>(ShapeH)})
        w->setVisible(on);
}

// ---- controller menu

void TFrameRef::pmStendSetupClick()
{
    TFormKelSetup dlg(this);
    dlg.EditAdr->setText(Ip());
    dlg.EditTimeout->setText(QString::number(TimeOut()));
    dlg.CheckBoxDebug->setChecked(Debug());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A timeout below 1 is reported and the old value stays, but the debug flag and the address
    // below are still applied.
    const int timeOut = StrToIntDef0(dlg.EditTimeout->text());
    if (timeOut < 1)
        ShowError(QStringLiteral("Неверный таймаут: ") + dlg.EditTimeout->text());
    else
        SetTimeOut(timeOut);
    SetDebug(dlg.CheckBoxDebug->isChecked());
    const QString adr = dlg.EditAdr->text();
    // An empty or unchanged address keeps the running thread. A new address restarts it, even when
    // no thread was running before.
    if (!adr.isEmpty() && adr != Ip()) {
        StopThread();  // the address changes only while no thread reads it
        SetIp(adr);
        StartThread();
    }
}

void TFrameRef::pmChangeNumberClick()
{
    // The suggested value is the first free stand number, cut to 8 bits.
    QString text = QString::number(FStands.Stands().FirstFreeNumber() & 0xff);
    if (!InputText(FStands.OwnerWindow(), QStringLiteral("Изменение номера"),
                   QStringLiteral("Введите новый номер стенда"), text))
        return;
    const int n = StrToIntDef0(text);
    // Only 1–255 is accepted. Anything else, or a number another stand already uses, leaves the
    // stand number as it was.
    if (n <= 0 || n > 255)
        return;
    if (FStands.Stands().FindNumber(uint8_t(n))) {
        ShowMessageInfo(FStands.OwnerWindow(),
                        QStringLiteral("Стенд номер ") + QString::number(n) + QStringLiteral(" уже имеется в списке..."),
                        QStringLiteral("Внимание"));
        return;
    }
    SetNumber(n);
    // The stand list is rearranged after the number changes.
    FStands.Stands().Arrange();
}

void TFrameRef::pmVersionClick()
{
    uint16_t v;
    // Without a thread, or when the read fails, nothing is shown.
    if (!FThread || !FThread->FirmwareVersion(v))
        return;
    // The high byte is the major version and the low byte the minor: 0x0203 shows as "2.3".
    ShowMessageInfo(FStands.OwnerWindow(),
                    QStringLiteral("Версия программы: %1.%2").arg(v >> 8).arg(v & 0xff),
                    QStringLiteral("Внимание"));
}

// Opens the controller's address over plain HTTP in the default browser.
void TFrameRef::pmBrowserClick() { QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + Ip())); }

void TFrameRef::pmUpdatePoClick()
{
    const QChar q = QLatin1Char('"');
    const QStringList lines = {
        QStringLiteral("Обновление программы выполняется с клавиатуры контроллера КЕЛ-500:"),
        QStringLiteral("1. Обеспечить контроллеру доступ в сеть Internet"),
        QStringLiteral("2. Нажать кнопку ВПРАВО для входа в системное меню"),
        QStringLiteral("3. Выбрать в меню пункт ") + q + QStringLiteral("3.Настройки КЕЛ-500") + q,
        QStringLiteral("4. Выбрать в меню пункт ") + q + QStringLiteral("6.Параметры программы") + q,
        QStringLiteral("5. Выбрать в меню пункт ") + q + QStringLiteral("5.Обновление программы") + q,
        QStringLiteral("6. Если обнаружена новая версия нажать кнопку ВПРАВО"),
        QStringLiteral("Далее будет выполнено автоматическое обновление ..."),
    };
    ShowMessageInfo(FStands.OwnerWindow(), lines.join(QLatin1Char('\n')), QStringLiteral("Внимание"));
}

// ---- stand list file

void TFrameRef::SaveToIni(TFastIniFile &ini) const
{
    // Writes the serial, type, number, address, timeout, test state, compact flag and debug flag,
    // then the test record's own keys, all into the current section of ini.
    ini.WriteString(QStringLiteral("SerNum"), Logic.SerNum());
    ini.WriteString(QStringLiteral("Type"), GetTypeName());
    ini.WriteInteger(QStringLiteral("Number"), Logic.Number);
    ini.WriteString(QStringLiteral("Ip"), Ip());
    ini.WriteInteger(QStringLiteral("TimeOut"), TimeOut());
    ini.WriteInteger(QStringLiteral("TestState"), int(Logic.State()));
    ini.WriteBool(QStringLiteral("Compact"), IsCompact());
    ini.WriteBool(QStringLiteral("Debug"), Debug());
    Logic.Test.SaveToSection(ini);
}

void TFrameRef::LoadFromIni(TFastIniFile &ini)
{
    // A missing SerNum key keeps the current serial. The number is cut to 8 bits, and a missing
    // TestState key gives state 1.
    SetSerNum(ini.ReadString(QStringLiteral("SerNum"), Logic.SerNum()));
    SelectType(ini.ReadString(QStringLiteral("Type"), QString()));
    SetNumber(ini.ReadInteger(QStringLiteral("Number"), 0) & 0xff);
    SetIp(ini.ReadString(QStringLiteral("Ip"), QStringLiteral("192.168.1.100")));
    SetTimeOut(ini.ReadInteger(QStringLiteral("TimeOut"), 500));
    SetDebug(ini.ReadBool(QStringLiteral("Debug"), false));
    SetState(uint32_t(ini.ReadInteger(QStringLiteral("TestState"), 1)));
    SetCompact(ini.ReadBool(QStringLiteral("Compact"), false));
    Logic.Test.LoadFromSection(ini);
    // The stand is always marked offline after loading, whatever was saved.
    SetOnline(false);
}
