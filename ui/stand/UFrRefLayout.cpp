// The stand frame's controls: top bar, command panels, chart, read-outs, status bar and controller menu.
#include "ui/stand/UFrRef.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/chart/UFrChart.h"
#include "ui/common/ReportOpener.h"
#include "ui/stand/Reflist.h"
#include "ui/stand/SplitBar.h"

namespace {

// Text the serial-number panel shows when it is built.
const QString kNoSerial = QStringLiteral("--------");

// The parent owns the label. An unnamed label keeps Qt's empty object name.
QLabel *MakeLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A 27×4 legend bar. With autoFillBackground the widget paints its palette's background, so a
// colour set in the palette shows as the bar.
QFrame *MakeShape(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedSize(27, 4);
    f->setAutoFillBackground(true);
    return f;
}

}   // namespace

// The LED images, one set shared by every frame: gray, green, red, yellow LEDs, then round buttons (blue,
// refresh, red, gray, green, yellow).
QPixmap TFrameRef::LedImage(int index)
{
    // Entry i is LED i. Entries 4 and 5 share one blue; only the arrow drawn for index 5 tells
    // them apart.
    static const QColor colors[] = {Qt::gray,
                                    QColor(0, 200, 0),
                                    QColor(220, 0, 0),
                                    QColor(240, 200, 0),
                                    QColor(40, 90, 220),
                                    QColor(40, 90, 220),
                                    QColor(220, 0, 0),
                                    Qt::gray,
                                    QColor(0, 200, 0),
                                    QColor(240, 200, 0)};
    // Keeps the table's length tied to LedCount, so the range check below also bounds the table.
    static_assert(std::size(colors) == LedCount);
    // An index out of range gets a null pixmap rather than reading past the table.
    if (index < 0 || index >= LedCount)
        return QPixmap();
    // The cache is global and may evict entries; on a miss the image is simply drawn again and
    // reinserted.
    const QString key = QStringLiteral("TFrameRef.Led") + QString::number(index);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    // A 26-pixel disc inset 3 pixels on a transparent 32×32 square, the size of ImageLed.
    pm = QPixmap(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(colors[index]);
    p.drawEllipse(3, 3, 26, 26);
    if (index == 5) {   // refresh: a white arc with a head
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 30° and spans 280°, leaving an
        // 80° gap that the short line closes as the arrow head.
        p.drawArc(9, 9, 14, 14, 30 * 16, 280 * 16);
        p.drawLine(22, 9, 23, 14);
    }
    // The painter must be finished before the pixmap is cached and returned.
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

void TFrameRef::BuildTop()
{
    // FLeds is filled in index order, so FLeds[i] is LedImage(i).
    for (int i = 0; i < LedCount; ++i)
        FLeds << LedImage(i);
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
    // Fixed both ways (its height is the top bar's): the percentage changes at each poll, and a new
    // text then relays out this panel alone, not the frame and its neighbours.
    PanelProcent->setFixedSize(178, 41);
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
    // FitProcentLabel runs once here for the panel's first size; later sizes reach it through the
    // event filter.
    PanelProcent->installEventFilter(this);   // its label follows its width
    FitProcentLabel();

    PanelSerNum = MakeLabel(kNoSerial, PanelTop, "PanelSerNum");
    PanelSerNum->setFixedWidth(185);
    PanelSerNum->setAlignment(Qt::AlignCenter);
    PanelSerNum->setFont(f19);
    PanelSerNum->setFrameShape(QFrame::Panel);
    PanelSerNum->setToolTip(QStringLiteral("Серийный номер проверяемой установки"));
    PanelSerNum->installEventFilter(this);

    // Splitter1 resizes the serial panel and Splitter2 the percentage panel.
    Splitter1 = new TSplitBar(Qt::Vertical, PanelTop);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->SetTarget(PanelSerNum);
    Splitter2 = new TSplitBar(Qt::Vertical, PanelTop);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->SetTarget(PanelProcent);
    // A splitter dragged on one stand sets that panel's width on every stand.
    auto spread = [this](TSplitBar *bar, bool &running, void (TStandOwner::*setWidth)(int)) {
        connect(bar, &TSplitBar::Moved, this, [this, &running, setWidth](int w) {
            // Width changes that arrive while the layout is being loaded are not spread. The
            // running flag drops any Moved emitted on this bar while the owner's setter is still
            // working, so the spread cannot recurse.
            if (FStands.LayoutLoading() || running)
                return;
            running = true;
            (FStands.*setWidth)(w);
            running = false;
        });
    };
    spread(Splitter1, FInSplitter1, &TStandOwner::SetSerNumWidth);
    spread(Splitter2, FInSplitter2, &TStandOwner::SetProcentWidth);

    // The LED, number and info labels take the left side, and the info label gets the spare width.
    // The percentage and serial panels and the splitters are placed by ReAlignPanels, which needs
    // them all created first.
    h->addWidget(ImageLed);
    h->addWidget(LabelNumber);
    h->addWidget(LabelInfo, 1);
    ReAlignPanels();
    // Events of the bar and these children all pass through this frame's eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(PanelTop), static_cast<QWidget *>(LabelNumber),
                       static_cast<QWidget *>(ImageLed), static_cast<QWidget *>(LabelInfo),
                       static_cast<QWidget *>(LabelProcent), static_cast<QWidget *>(ProgressBar1)})
        w->installEventFilter(this);
}

void TFrameRef::BuildMain(QWidget *main)
{
    auto *h = new QHBoxLayout(main);
    h->setContentsMargins(2, 2, 2, 2);

    // Every command button gets at least 80×60.
    auto makeButton = [](const QString &text, QWidget *parent, const char *name) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(80, 60);
        return b;
    };
    // All three command panels share one fixed width of 200.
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
    // With this policy Qt emits no customContextMenuRequested. The handler below only fires once
    // the policy is switched to Qt::CustomContextMenu.
    PanelStart->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(PanelStart, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FStands.HasRights())   // rights may have gone since the menu was attached
            PopupMenuFindT->exec(PanelStart->mapToGlobal(pos));
    });

    PanelTest = makePanel("PanelTest");
    auto *tv = new QVBoxLayout(PanelTest);
    BitBtnStop = makeButton(QStringLiteral("Стоп"), PanelTest, "BitBtnStop");
    LabelType = MakeLabel(QStringLiteral("Тип"), PanelTest, "LabelType");
    LabelType->setAlignment(Qt::AlignCenter);
    LabelType->installEventFilter(this);   // its text is fitted to its width and font
    tv->addWidget(BitBtnStop);
    tv->addWidget(LabelType);
    tv->addStretch(1);

    PanelEnd = makePanel("PanelEnd");
    auto *ev = new QVBoxLayout(PanelEnd);
    BitBtnBarCode = makeButton(QStringLiteral("Этикетка"), PanelEnd, "BitBtnBarCode");
    BitBtnReport = makeButton(QStringLiteral("Отчёт"), PanelEnd, "BitBtnReport");
    BitBtnOk = makeButton(QStringLiteral("OK"), PanelEnd, "BitBtnOk");
    // The label and report windows are there when the program set them.
    BitBtnBarCode->setEnabled(LabelOpener != nullptr);
    // Both openers are checked once, when the panel is built.
    BitBtnReport->setEnabled(ReportOpener != nullptr);
    auto *row = new QHBoxLayout;
    row->addWidget(BitBtnBarCode);
    row->addWidget(BitBtnReport);
    ev->addLayout(row);
    ev->addWidget(BitBtnOk);
    ev->addStretch(1);
    // Only PanelStart is visible at first.
    PanelTest->hide();
    PanelEnd->hide();

    connect(BitBtnStart, &QPushButton::clicked, this, &TFrameRef::BitBtnStartClick);
    connect(BitBtnStop, &QPushButton::clicked, this, &TFrameRef::BitBtnStopClick);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFrameRef::BitBtnOkClick);
    connect(BitBtnReport, &QPushButton::clicked, this, &TFrameRef::BitBtnReportClick);
    connect(BitBtnBarCode, &QPushButton::clicked, this, &TFrameRef::BitBtnBarCodeClick);
    // activated is emitted only for a choice made by the user, not when the code sets the index.
    connect(ComboBoxTypes, &QComboBox::activated, this, &TFrameRef::ComboBoxTypesChange);

    auto *graph = new QWidget(main);
    graph->setObjectName(QStringLiteral("PanelGraph"));
    auto *gl = new QVBoxLayout(graph);
    gl->setContentsMargins(0, 0, 0, 0);
    FrameChart = new TFrameChart(graph);
    FrameChart->setObjectName(QStringLiteral("FrameChart"));
    // The chart's show-graph command is handled by this frame.
    FrameChart->BindShowGraph([this] { FrameChartpmShowGraphClick(); });
    gl->addWidget(FrameChart);

    auto *cur = new QFrame(main);
    cur->setObjectName(QStringLiteral("PanelCurData"));
    auto *grid = new QGridLayout(cur);
    grid->setContentsMargins(2, 2, 2, 2);
    // Each row puts a caption in column 0 and a value label in column 1. It also stores the new
    // value label in the member that target points at, so LabelP and the rest are set by this
    // loop.
    const struct {
        const char *caption, *name, *hint;
        QLabel **target;
    } readouts[] = {{"P:", "LabelP", "Рабочее давление", &LabelP},
                    {"T:", "LabelT", "Температура", &LabelT},
                    {"Te:", "LabelTenv", "Температура окружающей среды", &LabelTenv},
                    {"H:", "LabelH", "Влажность окружающей среды", &LabelH},
                    {"Время:", "LabelTime", "Текущая длительность проверки", &LabelTime}};
    int r = 0;
    int captionWidth = 0;
    for (const auto &ro : readouts) {
        QLabel *caption = MakeLabel(QString::fromUtf8(ro.caption), cur);
        // The widest caption is needed below to size the value column.
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
        grid->addWidget(caption, r, 0);
        *ro.target = MakeLabel(QStringLiteral("---"), cur, ro.name);
        (*ro.target)->setToolTip(QString::fromUtf8(ro.hint));
        grid->addWidget(*ro.target, r++, 1);
    }
    ShapeP = MakeShape(cur, "ShapeP");
    ShapeT = MakeShape(cur, "ShapeT");
    ShapeTenv = MakeShape(cur, "ShapeTenv");
    ShapeH = MakeShape(cur, "ShapeH");
    LabelTHdr = MakeLabel(QStringLiteral("Te"), cur, "LabelTHdr");
    LabelHHdr = MakeLabel(QStringLiteral("H"), cur, "LabelHHdr");
    // Legend rows follow the read-outs. The Te and H headers are kept in members; the P and T ones
    // are not.
    const std::pair<QLabel *, QFrame *> legend[] = {{MakeLabel(QStringLiteral("P"), cur), ShapeP},
                                                    {MakeLabel(QStringLiteral("T"), cur), ShapeT},
                                                    {LabelTHdr, ShapeTenv},
                                                    {LabelHHdr, ShapeH}};
    for (const auto &[label, shape] : legend) {
        grid->addWidget(label, r, 0);
        grid->addWidget(shape, r++, 1);
    }
    // The stretch row after the last one keeps all rows packed at the top.
    grid->setRowStretch(r, 1);
    // As wide as the longest caption and the longest read-out in this font, so that no unit is cut; the width
    // stays put while the values change.
    const QFontMetrics fm(LabelP->font());
    const QMargins m = grid->contentsMargins();
    // A negative spacing means the layout takes the style's spacing, so the same value is asked of
    // the style here.
    const int spacing = grid->horizontalSpacing() >= 0
                            ? grid->horizontalSpacing()
                            : cur->style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Horizontal);
    // Margins 2+2, the spacing, the widest caption text, the widest value text and 2 spare pixels.
    // The panel is never narrower than 120.
    const int width = std::max(120, m.left() + m.right() + spacing + fm.horizontalAdvance(QStringLiteral("Время:")) +
                                        fm.horizontalAdvance(QStringLiteral("-999.999 кПа")) + 2);
    cur->setFixedWidth(width);
    // The read-outs change at each poll: fixed both ways, they relay nothing out and stay in their column.
    const int valueWidth = width - m.left() - m.right() - spacing - captionWidth;
    for (const auto &ro : readouts)
        (*ro.target)->setFixedSize(valueWidth, (*ro.target)->sizeHint().height());

    h->addWidget(PanelStart);
    h->addWidget(PanelTest);
    h->addWidget(PanelEnd);
    // Only the chart stretches; the read-out panel keeps its fixed width.
    h->addWidget(graph, 1);
    h->addWidget(cur);
}

void TFrameRef::BuildMenu()
{
    PopupMenuFindT = new QMenu(this);
    PopupMenuFindT->setObjectName(QStringLiteral("PopupMenuFindT"));
    // Names the action, connects its trigger to the slot and returns it for the member that keeps
    // it.
    auto add = [this](const char *name, const QString &text, void (TFrameRef::*slot)()) {
        QAction *a = PopupMenuFindT->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    pmStendSetup = add("pmStendSetup", QStringLiteral("Настройка стенда ..."), &TFrameRef::pmStendSetupClick);
    pmChangeNumber =
        add("pmChangeNumber", QStringLiteral("Изменить номер стенда ..."), &TFrameRef::pmChangeNumberClick);
    PopupMenuFindT->addSeparator();
    pmVersion = add("pmVersion", QStringLiteral("Версия программы контроллера ..."), &TFrameRef::pmVersionClick);
    pmBrowser = add("pmBrowser", QStringLiteral("Открыть в браузере ..."), &TFrameRef::pmBrowserClick);
    pmUpdatePo = add("pmUpdatePo", QStringLiteral("Обновление ПО контроллера ... "), &TFrameRef::pmUpdatePoClick);
}
