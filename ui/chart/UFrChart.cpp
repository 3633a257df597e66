/*
 * Draws a test's curves over time with threshold lines, and lets the user choose curves, read
 * values, and save, copy or print the picture. LoadTest stores a pointer to the test, sets the
 * limit lines and rebuilds the measured curves, and AddPoint extends them point by point. The
 * checks of the Показать submenu hold curve visibility. Tool buttons, the only/all actions and
 * EnableSeries change those checks and then call UpdateSeriesVisibility, which passes them on to
 * the chart, the buttons and the axis title. Overlays on the chart are placed in chart pixels
 * through the plot's axis conversions.
 */
#include "ui/chart/UFrChart.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Mstruct.h"
#include "data/SettingKeys.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFInfo.h"
#include "ui/chart/UFTable.h"
#include "ui/chart/UFrGraphInfo.h"
#include "ui/common/ColorLine.h"
#include "ui/common/Colors.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/skins/Alphacolors.h"

#include "ui/dialogs/FileDialog.h"
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace {
// Indexed by curve number: the selectable curves come first and the two pressure thresholds last.
// The tables below cover only the selectable curves and must keep the same order.
const char* const CurveTitles[CurveCount] = {"P", "T", "TE", "H", "PLow", "PHigh"};
const char* const ButtonNames[ChoosableCurves] = {"ButtonP", "ButtonT", "ButtonTenv", "ButtonHum"};
const char* const ButtonTexts[ChoosableCurves] = {"P", "T", "Te", "H"};
const char* const ButtonHints[ChoosableCurves] = {"Рабочее давление, кПа", "Температура, °C",
                                                  "Температура в\nпомещении, °C", "Влажность в помещении, %"};
const char* const ShowNames[ChoosableCurves] = {"pmP", "pmT", "pmTenv", "pmHum"};
const char* const OnlyNames[ChoosableCurves] = {"pmPOnly", "pmTOnly", "pmTenvOnly", "pmHumOnly"};
const char* const ReadoutHeaders[ChoosableCurves] = {"P,кПа", "T,°C", "Te,°C", "H,%"};

QString U(const char* text) { return QString::fromUtf8(text); }

// The chart on a page (PDF, printer), as large as fits with its proportions kept.
bool RenderFitted(QPaintDevice& device, QWidget* chart)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = painter.viewport();
    const double scale = std::min(page.width() / double(chart->width()), page.height() / double(chart->height()));
    painter.scale(scale, scale);
    chart->render(&painter);
    return painter.end();
}
}

// Looks the key up in a table of pointers to members of ChartColors, so each call reads the
// current field value; an unknown key yields black.
QColor ChartColor(const QString& key)
{
    static const struct {
        const char* key;
        int TChartColors::*field;
    } fields[] = {{"PP", &TChartColors::PP},     {"PLH", &TChartColors::PLH}, {"T", &TChartColors::T},
                  {"Tenv", &TChartColors::Tenv}, {"H", &TChartColors::H},     {"Penv", &TChartColors::Penv}};
    for (const auto& f : fields) {
        if (key == QLatin1String(f.key))
            return ColorFromTColor(ChartColors.*f.field);
    }
    return Qt::black;
}

TFrameChart::TFrameChart(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrameChart"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);

    Chart1 = new TChartPlot(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    for (int i = 0; i < CurveCount; ++i)
        Chart1->AddSeries(U(CurveTitles[i]), i >= CurvePLow ? Qt::DashLine : Qt::SolidLine);
    Chart1->SetAxisTitles(U("Время, мин:с"), QString());
    // The filter passes the chart's Shift and Control keys and its mouse moves to this frame, for
    // the readout and the click panel.
    Chart1->installEventFilter(this);
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Chart1, 1);
    connect(Chart1, &TChartPlot::ViewChanged, this, &TFrameChart::Chart1Zoom);
    connect(Chart1, &TChartPlot::SeriesClicked, this, &TFrameChart::Chart1ClickSeries);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuChart->popup(Chart1->mapToGlobal(pos)); });

    // A child of the chart, so its coordinates are chart pixels, the same units XToPixel returns.
    FrameGraphInfo = new TFrameGraphInfo(Chart1);
    FrameGraphInfo->setObjectName(QStringLiteral("FrameGraphInfo"));
    FrameGraphInfo->setAttribute(Qt::WA_TransparentForMouseEvents);   // moves over it are moves over the chart
    FrameGraphInfo->hide();

    PanelStart = new QLabel(U("Выполняется загрузка графика..."), Chart1);
    PanelStart->setObjectName(QStringLiteral("PanelStart"));
    PanelStart->setAlignment(Qt::AlignCenter);
    PanelStart->setFrameShape(QFrame::Box);
    PanelStart->setAutoFillBackground(true);
    PanelStart->setGeometry(20, 20, 280, 32);
    PanelStart->hide();

    PanelInfo = new QFrame(Chart1);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFrameShape(QFrame::Box);
    PanelInfo->setAutoFillBackground(true);
    PanelInfo->setPalette(QPalette(QColor(0xFF, 0xFF, 0xE1)));
    auto* info = new QHBoxLayout(PanelInfo);
    info->setContentsMargins(6, 3, 6, 3);
    QFont bold = font();
    bold.setBold(true);
    LabelHdr = new QLabel(PanelInfo);
    Label1 = new QLabel(QStringLiteral("---"), PanelInfo);
    Label2 = new QLabel(QStringLiteral("---"), PanelInfo);
    for (QLabel* l : {LabelHdr, Label1, Label2}) {
        l->setFont(bold);
        info->addWidget(l);
    }
    LabelHdr->setObjectName(QStringLiteral("LabelHdr"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    PanelInfo->resize(150, 24);
    PanelInfo->hide();

    // The tool bar and the menu must exist before ApplyColors, LoadGradient and
    // UpdateSeriesVisibility below, which read the buttons, the gradient action and the show
    // checks.
    BuildToolBar(layout);
    BuildMenu();

    FGradientStart = SkinMainColor();
    ApplyColors();
    NowLine = new TColorLine(Chart1);
    NowLine->setObjectName(QStringLiteral("NowLine"));
    NowLine->SetColor(Qt::red);
    NowLine->SetPenStyle(Qt::DotLine);
    NowLine->hide();
    CursorLine = new TColorLine(Chart1);
    CursorLine->setObjectName(QStringLiteral("CursorLine"));
    CursorLine->SetColor(Qt::red);
    CursorLine->hide();
    LoadGradient();
    UpdateSeriesVisibility();
}

void TFrameChart::BuildToolBar(QBoxLayout* layout)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    for (int i = 0; i < ChoosableCurves; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(ButtonNames[i]));
        b->setText(U(ButtonTexts[i]));
        b->setToolTip(U(ButtonHints[i]));
        b->setCheckable(true);
        // P and T start shown, matching the initial checks of the menu items.
        b->setChecked(i < 2);
        b->setFixedSize(28, 24);
        // Presses reach the event filter first, which handles right, middle and Shift presses; the
        // ordinary toggle arrives through clicked.
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, i] { ButtonPClick(i); });
        column->addWidget(b);
        Buttons[i] = b;
    }
    column->addStretch(1);
    layout->addWidget(bar);
}

void TFrameChart::BuildMenu()
{
    PopupMenuChart = new QMenu(this);
    PopupMenuChart->setObjectName(QStringLiteral("PopupMenuChart"));
    QMenu* show = PopupMenuChart->addMenu(U("Показать"));
    show->menuAction()->setObjectName(QStringLiteral("pmShow"));
    QMenu* only = PopupMenuChart->addMenu(U("Показать только"));
    only->menuAction()->setObjectName(QStringLiteral("N2"));
    for (int i = 0; i < ChoosableCurves; ++i) {
        pmShowItems[i] = show->addAction(U(ButtonTexts[i]));
        pmShowItems[i]->setObjectName(QLatin1String(ShowNames[i]));
        pmShowItems[i]->setCheckable(true);
        pmShowItems[i]->setChecked(i < 2);
        connect(pmShowItems[i], &QAction::triggered, this, &TFrameChart::UpdateSeriesVisibility);
        pmOnlyItems[i] = only->addAction(U(ButtonTexts[i]));
        pmOnlyItems[i]->setObjectName(QLatin1String(OnlyNames[i]));
        connect(pmOnlyItems[i], &QAction::triggered, this, [this, i] { OnlySeries(i); });
    }
    pmAll = PopupMenuChart->addAction(U("Показать всё"));
    pmAll->setObjectName(QStringLiteral("pmAll"));
    connect(pmAll, &QAction::triggered, this, [this] {
        CheckAllSeries(true);
        UpdateSeriesVisibility();
    });
    PopupMenuChart->addSeparator();
    pmShowGraph = PopupMenuChart->addAction(U("Показать в отдельном окне..."));
    pmShowGraph->setObjectName(QStringLiteral("pmShowGraph"));
    // Stays hidden until BindShowGraph supplies a handler.
    pmShowGraph->setVisible(false);
    connect(pmShowGraph, &QAction::triggered, this, [this] {
        if (FShowGraph)
            FShowGraph();
    });
    PopupMenuChart->addSeparator();
    pmPoints = PopupMenuChart->addAction(U("Показать точки"));
    pmPoints->setObjectName(QStringLiteral("pmPoints"));
    pmPoints->setCheckable(true);
    // Toggles based on P's current state and applies the result to every series, so mixed states
    // become uniform.
    connect(pmPoints, &QAction::triggered, this, [this] { ShowPointMarks(!Chart1->Series(CurveP).pointsVisible); });
    PopupMenuChart->addSeparator();
    QMenu* add = PopupMenuChart->addMenu(U("Дополнительно"));
    add->menuAction()->setObjectName(QStringLiteral("pmAdd"));
    pmInfo = add->addAction(U("Информация..."));
    pmInfo->setObjectName(QStringLiteral("pmInfo"));
    connect(pmInfo, &QAction::triggered, this, [this] { ShowTestInfo(this, FTest); });
    pmTable = add->addAction(U("Таблица..."));
    pmTable->setObjectName(QStringLiteral("pmTable"));
    // A bound handler replaces the built-in modal table.
    connect(pmTable, &QAction::triggered, this, [this] { FTable ? FTable() : pmTableClick(); });
    add->addSeparator();
    pmSaveToFile = add->addAction(U("Сохранить изображение в файл..."));
    pmSaveToFile->setObjectName(QStringLiteral("pmSaveToFile"));
    connect(pmSaveToFile, &QAction::triggered, this, &TFrameChart::pmSaveToFileClick);
    pmCopyToClipboard = add->addAction(U("Копировать изображение в буфер обмена"));
    pmCopyToClipboard->setObjectName(QStringLiteral("pmCopyToClipboard"));
    connect(pmCopyToClipboard, &QAction::triggered, this, &TFrameChart::pmCopyToClipboardClick);
    pmPrint = add->addAction(U("Печать"));
    pmPrint->setObjectName(QStringLiteral("pmPrint"));
    connect(pmPrint, &QAction::triggered, this, &TFrameChart::pmPrintClick);
    add->addSeparator();
    pmGradient = add->addAction(U("Заливка"));
    pmGradient->setObjectName(QStringLiteral("pmGradient"));
    pmGradient->setCheckable(true);
    connect(pmGradient, &QAction::triggered, this, &TFrameChart::pmGradientClick);
}

void TFrameChart::BindShowGraph(std::function<void()> handler)
{
    FShowGraph = std::move(handler);
    // Passing an empty handler hides the item again.
    pmShowGraph->setVisible(bool(FShowGraph));
}

void TFrameChart::BindTable(std::function<void()> handler) { FTable = std::move(handler); }

void TFrameChart::LoadTest(REF_TEST* test, const QString& name)
{
    // Keeps only the pointer, so the record must stay valid as long as this frame draws from it.
    FTest = test;
    FName = name;
    // Re-centred on each load so it follows the chart's current size.
    PanelStart->move((Chart1->width() - PanelStart->width()) / 2, (Chart1->height() - PanelStart->height()) / 2);
    PanelStart->show();
    PanelStart->raise();
    // Not painted at once: a repaint would flush the chart's pending update too, so that a click
    // paints the whole chart twice, the old curves and then the new.
    if (test) {
        DrawLimits(*test);
        ReloadPoints(test->Curve);
    }
    // Runs with or without a test, so a null test resets only the zoom and leaves the previous
    // curves and limits in place.
    Chart1->UndoZoom();
    PanelStart->hide();
}

void TFrameChart::ReloadPoints(const CURDATA_POINTS_LIST& points)
{
    // One list per selectable curve. A point that lacks a value for a curve is left out of that
    // curve only, so curves can differ in length. The thresholds are not touched here.
    std::array<QList<QPointF>, ChoosableCurves> curves;
    for (auto& c : curves)
        c.reserve(points.Count());
    for (int i = 0; i < points.Count(); ++i) {
        const CURDATA_POINT& p = *points.Get(i);
        const auto values = CurveValues(p);
        const double x = PointDays(p);
        for (int k = 0; k < ChoosableCurves; ++k) {
            if (values[k])
                curves[k].append(QPointF(x, *values[k]));
        }
    }
    for (int k = 0; k < ChoosableCurves; ++k)
        Chart1->Replace(k, std::move(curves[k]));
}

void TFrameChart::AddPoint(const CURDATA_POINT& point)
{
    // Uses the same mapping as ReloadPoints, for a single point appended to the end of each curve
    // that has a value.
    const auto values = CurveValues(point);
    for (int k = 0; k < ChoosableCurves; ++k) {
        if (values[k])
            Chart1->Append(k, QPointF(PointDays(point), *values[k]));
    }
}

void TFrameChart::SetLimitLines(const TLimitLines& lines)
{
    // Horizontal lines from time 0 to lines.end, at the low and the high limit.
    Chart1->Replace(CurvePLow, {QPointF(0, lines.low), QPointF(lines.end, lines.low)});
    Chart1->Replace(CurvePHigh, {QPointF(0, lines.high), QPointF(lines.end, lines.high)});
}

void TFrameChart::DrawLimits(const REF_TEST& test)
{
    // A nonzero start pressure in the loaded test takes precedence over the limits set by the
    // profile.
    if (FTest && FTest->StartPressure != 0) {
        SetStartPressure(FTest->StartPressure);
        return;
    }
    SetLimitLines(LimitsFromType(test.Profile));
    UpdateSeriesVisibility();
}

void TFrameChart::SetStartPressure(int startPressure)
{
    // Does nothing before a test is loaded, since the profile comes from the test.
    if (FTest)
        SetLimitLines(LimitsFromStartPressure(startPressure, FTest->Profile));
}

void TFrameChart::ShowNowLine(double days)
{
    FNowPosition = days;
    NowLine->show();
    // Places the line at once, using the same routine that moves it on every view change.
    Chart1Zoom();
}

void TFrameChart::HideNowLine() { NowLine->hide(); }

void TFrameChart::Chart1Zoom()
{
    // Moves the line only while it is shown and P has at least two points. The line runs from 4
    // pixels below the top to 24 pixels above the bottom.
    if (!NowLine || NowLine->isHidden() || Chart1->Series(CurveP).points.size() <= 1)
        return;
    const int x = int(std::lround(Chart1->XToPixel(FNowPosition)));
    NowLine->Set(x, 4, x, Chart1->height() - 24);
}

void TFrameChart::ApplyColors()
{
    // Both threshold lines share the PLH colour.
    static const char* const keys[CurveCount] = {"PP", "T", "Tenv", "H", "PLH", "PLH"};
    for (int i = 0; i < CurveCount; ++i)
        Chart1->SetColor(i, ChartColor(QLatin1String(keys[i])));
    // The tool buttons double as the legend: each in its curve's colour.
    for (int i = 0; i < ChoosableCurves; ++i)
        Buttons[i]->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-weight: bold; }").arg(Chart1->Series(i).color.name()));
}

void TFrameChart::LoadGradient()
{
    // The stored setting drives both the menu check and the chart, so later toggles start from the
    // saved state.
    const bool on = Settings::Gradient.Read(IniFile);
    pmGradient->setChecked(on);
    Chart1->SetGradient(on, FGradientStart);
}

void TFrameChart::SetGradientStartColor(const QColor& color)
{
    // Keeps the current on/off state from the menu check; only the start colour changes.
    FGradientStart = color;
    Chart1->SetGradient(pmGradient->isChecked(), FGradientStart);
}

void TFrameChart::UpdateSeriesVisibility()
{
    // P's check also drives both threshold lines, so the limits appear only together with
    // pressure.
    const bool p = pmShowItems[CurveP]->isChecked();
    Chart1->SetActive(CurveP, p);
    Chart1->SetActive(CurvePLow, p);
    Chart1->SetActive(CurvePHigh, p);
    Buttons[CurveP]->setChecked(p);
    Chart1->SetActive(CurveT, pmShowItems[CurveT]->isChecked());
    Buttons[CurveT]->setChecked(pmShowItems[CurveT]->isChecked());
    std::array<bool, ChoosableCurves> active{};
    for (int i = 0; i < ChoosableCurves; ++i) {
        active[i] = pmShowItems[i]->isChecked();
        // Tenv and humidity update their buttons only while enabled, because EnableSeries hides
        // and unchecks the disabled ones.
        if (i >= CurveTenv) {
            Chart1->SetActive(i, active[i]);
            if (Buttons[i]->isEnabled())
                Buttons[i]->setChecked(active[i]);
        }
    }
    // The value-axis title is built from all four checks, P and T included.
    Chart1->SetAxisTitles(U("Время, мин:с"), ValueAxisTitle(active));
}

void TFrameChart::CheckAllSeries(bool on)
{
    // A curve disabled by the settings stays off: "show all" means all that may be shown.
    for (int i = 0; i < ChoosableCurves; ++i)
        pmShowItems[i]->setChecked(on && Buttons[i]->isEnabled());
}

void TFrameChart::EnableSeries(int index, bool on)
{
    // Out-of-range indices are ignored.
    if (index < 0 || index >= ChoosableCurves)
        return;
    pmShowItems[index]->setVisible(on);
    pmOnlyItems[index]->setVisible(on);
    // A disabled curve is also unchecked, so UpdateSeriesVisibility below removes it from the
    // chart.
    if (!on) {
        pmShowItems[index]->setChecked(false);
        Buttons[index]->setChecked(false);
    }
    Buttons[index]->setEnabled(on);
    Buttons[index]->setVisible(on);
    UpdateSeriesVisibility();
}

void TFrameChart::ApplyUseTH()
{
    // One setting turns room temperature and humidity on or off together.
    const bool on = Settings::UseTH.Read(IniFile);
    EnableSeries(CurveTenv, on);
    EnableSeries(CurveHum, on);
}

void TFrameChart::ShowPointMarks(bool on)
{
    // Applies to every curve, thresholds included.
    for (int i = 0; i < CurveCount; ++i)
        Chart1->SetPointsVisible(i, on);
    pmPoints->setChecked(on);
}

void TFrameChart::ShowCursorInfo() { ShowCursorInfoAt(Chart1->mapFromGlobal(QCursor::pos())); }

void TFrameChart::ShowCursorInfoAt(QPoint pos)
{
    // Shows nothing while every selectable curve is empty.
    int source = -1;
    for (int i = 0; i < ChoosableCurves && source < 0; ++i) {
        if (!Chart1->Series(i).points.isEmpty())
            source = i;
    }
    if (source < 0)
        return;
    double t = Chart1->PixelToX(pos.x());
    int index = -1;
    // The snap time comes from the first curve, in curve order, where FindNearestPoint finds a
    // point near t. All rows are then read at that same time.
    for (source = 0; source < ChoosableCurves; ++source) {
        if (FindNearestPoint(Chart1->Series(source).points, t, index))
            break;
    }
    if (source == ChoosableCurves)
        return;
    t = Chart1->Series(source).points[index].x();
    const int px = int(std::lround(Chart1->XToPixel(t)));
    CursorLine->Set(px, 0, px, Chart1->height() - 16);
    CursorLine->show();

    FrameGraphInfo->SetTime(t);
    for (int i = 0; i < ChoosableCurves; ++i)
        FrameGraphInfo->SetRow(i, U(ReadoutHeaders[i]), Chart1->Series(i).color, t, &Chart1->Series(i).points);
    FrameGraphInfo->SetRowCount(ChoosableCurves);
    const int w = FrameGraphInfo->width(), h = FrameGraphInfo->height();
    // Centred on the cursor line but kept inside the chart: with a 600-pixel chart and a 200-pixel
    // readout, px 550 gives min(450, 400) = 400, and px 50 gives max(0, -50) = 0.
    const int left = std::max(0, std::min(px - w / 2, Chart1->width() - w));
    // Placed at the top unless the pointer lies within its height there, in which case it moves
    // just below that height.
    FrameGraphInfo->move(left, pos.y() < h ? h + 4 : 0);
    FrameGraphInfo->show();
    FrameGraphInfo->raise();
}

void TFrameChart::HideCursorInfo()
{
    CursorLine->hide();
    FrameGraphInfo->hide();
}

bool TFrameChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Chart1) {
        // Pressing Shift shows the readout at once, without waiting for a mouse move; releasing
        // Shift or Control hides it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) {
            ShowCursorInfo();
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Shift || key == Qt::Key_Control)
                HideCursorInfo();
        } else if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            Chart1MouseMove(e->modifiers(), e->position().toPoint());
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < ChoosableCurves; ++i) {
            if (watched == Buttons[i]) {
                auto* e = static_cast<QMouseEvent*>(event);
                ButtonPMouseDown(i, e->button(), e->modifiers());
            }
        }
    }
    // The event is always passed on, so after ButtonPMouseDown a left press still toggles the
    // button and emits clicked.
    return QWidget::eventFilter(watched, event);
}

void TFrameChart::Chart1MouseMove(Qt::KeyboardModifiers modifiers, QPoint pos)
{
    // The click panel closes once the pointer moves more than 16 pixels from the clicked point
    // along either axis.
    if (PanelInfo->isVisible() &&
        (std::abs(pos.x() - FClickPoint.x()) > 16 || std::abs(pos.y() - FClickPoint.y()) > 16)) {
        CursorLine->hide();
        PanelInfo->hide();
    }
    // While Shift is held, the readout follows the pointer.
    if (modifiers & Qt::ShiftModifier)
        ShowCursorInfoAt(pos);
    else if (FrameGraphInfo->isVisible())
        HideCursorInfo();
}

void TFrameChart::Chart1ClickSeries(int series, int index, Qt::MouseButton button, QPoint pos)
{
    // Does nothing while WindowFlag is false.
    if (!WindowFlag)
        return;
    // Any button other than the middle one toggles the value marks of the clicked series.
    if (button != Qt::MiddleButton) {
        Chart1->SetMarksVisible(series, !Chart1->Series(series).marksVisible);
        return;
    }
    const QPointF point = Chart1->Series(series).points[index];
    Label1->setText(TimeOfDayText(point.x()));
    Label2->setText(QLocale::system().toString(point.y(), 'f', 1));
    LabelHdr->setText(series < ChoosableCurves ? U(ButtonTexts[series]) : QString());   // none for the thresholds
    PanelInfo->adjustSize();
    const int w = PanelInfo->width(), h = PanelInfo->height();
    // The panel sits 24 pixels diagonally from the point: to the right if it fits within this
    // frame's width, and above if there is room. A click at (100, 50) with a 150×24 panel in an
    // 800-wide frame puts the corner at (124, 26) and the panel at (124, 2).
    const bool right = pos.x() + 24 + w < width();
    const bool above = pos.y() - 24 - h >= 0;
    const int cornerX = right ? pos.x() + 24 : pos.x() - 24;
    const int cornerY = above ? pos.y() - 24 : pos.y() + 24;
    PanelInfo->move(right ? cornerX : cornerX - w, above ? cornerY - h : cornerY);
    // CursorLine is reused here as a leader from the panel corner to the clicked point.
    CursorLine->Set(cornerX, cornerY, pos.x(), pos.y());
    CursorLine->show();
    PanelInfo->show();
    CursorLine->raise();
    PanelInfo->raise();
    // Saved as the reference point for the 16-pixel close distance in Chart1MouseMove.
    FClickPoint = pos;
}

void TFrameChart::OnlySeries(int index)
{
    CheckAllSeries(false);
    pmShowItems[index]->setChecked(true);
    UpdateSeriesVisibility();
}

void TFrameChart::ButtonPClick(int index)
{
    // The keyboard state at click time picks the action. FollowButton copies the button's new
    // toggled state into the menu check.
    switch (SeriesClickFor(QApplication::keyboardModifiers())) {
    case TSeriesClick::ShowAll: CheckAllSeries(true); break;
    case TSeriesClick::ShowOnly:
        CheckAllSeries(false);
        pmShowItems[index]->setChecked(true);
        break;
    case TSeriesClick::FollowButton: pmShowItems[index]->setChecked(Buttons[index]->isChecked()); break;
    }
    UpdateSeriesVisibility();
}

void TFrameChart::ButtonPMouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // A right press shows only this curve; a middle or Shift press shows every enabled curve.
    if (button == Qt::RightButton) {
        OnlySeries(index);
    } else if (button == Qt::MiddleButton || (modifiers & Qt::ShiftModifier)) {
        CheckAllSeries(true);
        UpdateSeriesVisibility();
    }
}

bool TFrameChart::SavePicture(const QString& fileName, int filterIndex)
{
    // PictureFile supplies the final name and a format number; an empty name aborts without a
    // message.
    const TPictureFile file = PictureFile(fileName, filterIndex);
    if (file.Name.isEmpty())
        return false;
    bool ok;
    // Format 3 renders to an A4 landscape PDF. Other formats save a screen grab, as BMP for format
    // 1 and as PNG otherwise.
    if (file.Format == 3) {
        QPdfWriter pdf(file.Name);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        ok = RenderFitted(pdf, Chart1);
    } else {
        ok = Chart1->grab().toImage().save(file.Name, file.Format == 1 ? "BMP" : "PNG");
    }
    if (!ok)
        ShowMessageError(this, U("Не удалось сохранить изображение в файл\n") + file.Name, U("Ошибка"));
    return ok;
}

void TFrameChart::pmSaveToFileClick()
{
    // SavePicture takes 1-based filter indices: the second filter in the list gives 2.
    const QStringList filters = PictureFilters().split(QStringLiteral(";;"));
    QString selected = filters.first();
    const QString name = ChooseFile(this, "SavePictureDialog", U("Сохранить изображение"), QFileDialog::AcceptSave,
                                    PictureFilters(), QString(), QString(), {}, &selected);
    if (name.isEmpty())
        return;
    // Repainting first makes the grab show the chart's current state.
    Chart1->repaint();
    SavePicture(name, int(filters.indexOf(selected)) + 1);
}

// Copies the on-screen look, gradient included.
void TFrameChart::pmCopyToClipboardClick() { QApplication::clipboard()->setImage(Chart1->grab().toImage()); }

void TFrameChart::pmPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paper takes the curves without the fill.
    const bool gradient = Chart1->GradientVisible();
    // The previous gradient state is restored whether or not printing succeeds.
    Chart1->SetGradient(false, FGradientStart);
    const bool ok = RenderFitted(printer, Chart1);
    Chart1->SetGradient(gradient, FGradientStart);
    if (!ok)
        ShowMessageError(this, U("Не удалось напечатать график"), U("Ошибка"));
}

void TFrameChart::pmGradientClick()
{
    const bool on = pmGradient->isChecked();
    Chart1->SetGradient(on, FGradientStart);
    // The choice is stored only when a settings file is open; the signal is emitted either way.
    if (IniFile)
        Settings::Gradient.Write(*IniFile, on);
    emit GradientChanged();
}

void TFrameChart::pmTableClick()
{
    // Used only when no table handler is bound; does nothing without a test.
    if (!FTest)
        return;
    // Modal and on the stack: the dialog and its pointer to the test end when exec returns.
    TFormTable table(this);
    table.ShowTest(FTest, FName);
    table.exec();
}
