/*
 * Shows stored ambient samples (temperature, humidity, pressure) as three curves in a chart
 * window, with a date tree over the daily files, a cursor read-out and a point pop-up. ShowPoints
 * keeps only valid samples in FPoints, and ShowCurves splits them into one point list per series,
 * dropping out-of-range values. The pmSeries menu checks decide which series are shown: buttons
 * and the popup menu change those checks, and SyncSeries then pushes them to the chart and the
 * buttons. The chart's event filter drives the Shift/Ctrl cursor read-out and hides the click
 * pop-up once the mouse moves away. The tree is read lazily from the Env folder's .ini files, and
 * clicking a day loads that file.
 */
#include "archive/UFEnv.h"

#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "data/SettingKeys.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/ChartRules.h"
#include "ui/chart/UFrChart.h"
#include "ui/chart/UFrEnvInfo.h"
#include "ui/chart/UFrGraphInfo.h"
#include "ui/common/ColorLine.h"
#include "ui/common/FuncUi.h"
#include "ui/common/Placement.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/Workstation.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/dialogs/UFEnvSet.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/dialogs/ZipDialog.h"
#include "ui/skins/Alphacolors.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <utility>

// Set at the end of the constructor; the destructor clears it only while it still points to that
// window, so closing an older window leaves a newer window's pointer in place.
TFormEnv *FormEnv = nullptr;

namespace {

// Day-file items keep their full path under this role; folder items have none, and TreeViewClick
// uses the empty path to ignore them.
constexpr int PathRole = Qt::UserRole;

}   // namespace

// Example with a frame 200 wide and 80 high on an 800-wide chart: lineX 50 gives max(0, -50) = 0;
// lineX 790 gives 690, and 690 + 200 > 800 so left becomes 600. With mouseY 30 < 80 the frame goes
// to y 84, otherwise to y 0.
QPoint EnvInfoPosition(int lineX, QSize frame, int chartWidth, int mouseY)
{
    int left = std::max(0, lineX - frame.width() / 2);
    if (left + frame.width() > chartWidth)
        left = chartWidth - frame.width();
    return {left, mouseY < frame.height() ? frame.height() + 4 : 0};
}

// Example with p (100, 50), a 120x60 pop-up and width 800: 100 + 24 + 120 = 244 fits, so left is
// 124; 50 - 24 - 60 = -34 is above the top, so top is 74. Only the right edge and the top edge are
// checked.
QPoint EnvPopupPosition(QPoint p, QSize popup, int windowWidth)
{
    const int left = p.x() + 24 + popup.width() <= windowWidth ? p.x() + 24 : p.x() - 24 - popup.width();
    const int top = p.y() - 24 - popup.height() < 0 ? p.y() + 24 : p.y() - 24 - popup.height();
    return {left, top};
}

TFormEnv::TFormEnv(QWidget *owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormEnv"));
    KeepPlacement(this);
    // Closing deletes the window, so the destructor runs and FormEnv is cleared.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Параметры окружающей среды"));
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) &
                   ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(813, 543);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    // Must run before the tree panel is added to the row, because PanelTree is created here.
    CreateTree();
    row->addWidget(PanelTree);
    Chart1 = new TChartPlot(central);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetTimeTicks(DateTimeAxisTicks, QStringLiteral("00:00:00"));
    Chart1->setMouseTracking(true);
    Chart1->setFocusPolicy(Qt::StrongFocus);
    // Key and mouse events on the chart go through eventFilter, which drives the cursor read-out
    // and hides the pop-up.
    Chart1->installEventFilter(this);
    row->addWidget(Chart1, 1);
    setCentralWidget(central);
    // Series are added in the order T, H, P so that their indices match ST, SH and SP, which are
    // used everywhere as series numbers.
    const char *titles[] = {"T", "H", "P"};
    for (const char *t : titles)
        Chart1->AddSeries(QLatin1String(t));

    // Parented to the chart, so it is moved in chart coordinates, which is what EnvPopupPosition
    // and the click position use.
    PanelInfo = new QFrame(Chart1);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFrameShape(QFrame::Box);
    PanelInfo->setAutoFillBackground(true);
    PanelInfo->setPalette(QPalette(QColor(0xFF, 0xFF, 0xE1)));
    auto *info = new QVBoxLayout(PanelInfo);
    LabelHdr = new QLabel(PanelInfo);
    LabelHdr->setObjectName(QStringLiteral("LabelHdr"));
    Label1 = new QLabel(PanelInfo);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(PanelInfo);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel *l : {LabelHdr, Label1, Label2})
        info->addWidget(l);
    PanelInfo->hide();

    FrameEnvInfo = new TFrameEnvInfo(Chart1);
    FrameEnvInfo->setObjectName(QStringLiteral("FrameEnvInfo"));
    // Mouse events pass through the read-out frame to the chart, so moves over the frame still
    // reach eventFilter.
    FrameEnvInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrameEnvInfo->hide();

    // The pop-up's leader line and the cursor line both use this one widget, and whichever is
    // shown last sets its ends.
    Line = new TColorLine(Chart1);
    Line->setObjectName(QStringLiteral("Line"));
    Line->SetPenStyle(Qt::SolidLine);
    Line->SetColor(Qt::red);
    Line->hide();

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    addToolBar(Qt::RightToolBarArea, toolBar);
    const char *buttonNames[] = {"ButtonT", "ButtonH", "ButtonP"};
    const char *buttonTexts[] = {" T ", "H", "P"};
    for (int i = 0; i < 3; ++i) {
        Buttons[i] = new QToolButton(toolBar);
        Buttons[i]->setObjectName(QLatin1String(buttonNames[i]));
        Buttons[i]->setText(QLatin1String(buttonTexts[i]));
        Buttons[i]->setCheckable(true);
        toolBar->addWidget(Buttons[i]);
        connect(Buttons[i], &QToolButton::clicked, this, [this, i] { ButtonTClick(i); });
    }

    // Four panels: date, first time, last time and point count, filled in ShowCurves.
    StatusBar1 = new TStatusPanels({220, 150, 150, 50}, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(StatusBar1, 1);

    // Must come after Chart1 exists, since the chart's context menu is hooked up here. It must
    // also come before ApplyGradient and ShowMarks, which set pmGradient and pmPoints.
    CreateMenus();
    connect(Chart1, &TChartPlot::SeriesClicked, this, &TFormEnv::Chart1ClickSeries);

    ApplyGradient();
    ApplySeriesColors();
    // Without workstation rights, the folder and ZIP actions are hidden.
    const bool rights = Workstation().HasRights();
    for (QAction *a : {mOpenDir, mExportZIP, mImportZIP})
        a->setVisible(rights);
    // A gradient or color change made in any window reaches this one through these signals, and
    // pmGradientClick emits the first of them itself.
    connect(&Workstation(), &TWorkstation::ChartGradientChanged, this, &TFormEnv::ApplyGradient);
    connect(&Workstation(), &TWorkstation::ChartColorsChanged, this, &TFormEnv::ApplySeriesColors);
    FormEnv = this;
}

TFormEnv::~TFormEnv()
{
    if (FormEnv == this)
        FormEnv = nullptr;
}

// The tree stays hidden until pmTree is checked. Its context menu carries the expand-all and
// collapse-all actions.
void TFormEnv::CreateTree()
{
    PanelTree = new QWidget(this);
    PanelTree->setObjectName(QStringLiteral("PanelTree"));
    PanelTree->setFixedWidth(113);
    auto *column = new QVBoxLayout(PanelTree);
    column->setContentsMargins(0, 0, 0, 0);
    TreeView = new QTreeWidget(PanelTree);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expand = new QAction(QStringLiteral("Развернуть всё"), TreeView);
    auto *collapse = new QAction(QStringLiteral("Свернуть всё"), TreeView);
    TreeView->addAction(expand);
    TreeView->addAction(collapse);
    connect(expand, &QAction::triggered, TreeView, &QTreeWidget::expandAll);
    connect(collapse, &QAction::triggered, TreeView, &QTreeWidget::collapseAll);
    connect(TreeView, &QTreeWidget::itemClicked, this, &TFormEnv::TreeViewClick);
    PanelTreeStat = new QLabel(PanelTree);
    PanelTreeStat->setObjectName(QStringLiteral("PanelTreeStat"));
    column->addWidget(TreeView, 1);
    column->addWidget(PanelTreeStat);
    PanelTree->hide();
}

void TFormEnv::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](QMenu *menu, const char *name, const QString &text, bool checkable = false) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        return a;
    };
    const char *names[] = {"pmT", "pmH", "pmP"};
    const QString texts[] = {QStringLiteral("T - Температура"), QStringLiteral("H - Влажность"),
                             QStringLiteral("P - Атмосферное давление")};
    // All three series start checked, and each toggle goes straight to SyncSeries.
    for (int i = 0; i < 3; ++i) {
        pmSeries[i] = add(PopupMenu1, names[i], texts[i], true);
        pmSeries[i]->setChecked(true);
        connect(pmSeries[i], &QAction::triggered, this, &TFormEnv::SyncSeries);
    }
    PopupMenu1->addSeparator();
    pmAll = add(PopupMenu1, "pmAll", QStringLiteral("Показать все"));
    connect(pmAll, &QAction::triggered, this, [this] {
        CheckAllSeries(true);
        SyncSeries();
    });
    PopupMenu1->addSeparator();
    pmGradient = add(PopupMenu1, "pmGradient", QStringLiteral("Заливка"), true);
    connect(pmGradient, &QAction::triggered, this, &TFormEnv::pmGradientClick);
    pmPoints = add(PopupMenu1, "pmPoints", QStringLiteral("Показать точки"), true);
    connect(pmPoints, &QAction::triggered, this, &TFormEnv::pmPointsClick);
    PopupMenu1->addSeparator();
    pmTree = add(PopupMenu1, "pmTree", QStringLiteral("Выбор даты"), true);
    connect(pmTree, &QAction::triggered, this, &TFormEnv::pmTreeClick);
    pmToday = add(PopupMenu1, "pmToday", QStringLiteral("Сегодня"));
    connect(pmToday, &QAction::triggered, this, &TFormEnv::pmTodayClick);
    PopupMenu1->addSeparator();
    pmNorma = add(PopupMenu1, "pmNorma", QStringLiteral("Нормальные условия..."));
    connect(pmNorma, &QAction::triggered, this, &TFormEnv::pmNormaClick);
    // The chart's right-click opens PopupMenu1 at the click, mapped to screen coordinates.
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](QPoint p) { PopupMenu1->popup(Chart1->mapToGlobal(p)); });

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    mOpenDir = add(file, "mOpenDir", QStringLiteral("Открыть каталог..."));
    connect(mOpenDir, &QAction::triggered, this, &TFormEnv::mOpenDirClick);
    file->addSeparator();
    mExportZIP = add(file, "mExportZIP", QStringLiteral("Экспорт в ZIP файл..."));
    connect(mExportZIP, &QAction::triggered, this, &TFormEnv::mExportZIPClick);
    mImportZIP = add(file, "mImportZIP", QStringLiteral("Импорт из ZIP файла..."));
    connect(mImportZIP, &QAction::triggered, this, &TFormEnv::mImportZIPClick);
    file->addSeparator();
    mClose = add(file, "mClose", QStringLiteral("&Выход"));
    connect(mClose, &QAction::triggered, this, &QWidget::close);
}

// No separator is added between DataFolder and Env here, while the ZIP export appends its own
// trailing slash.
QString TFormEnv::EnvFolder() const { return DataFolder + QStringLiteral("Env"); }

void TFormEnv::ShowPoints(const ENVIRONMENT_POINTS_LIST &list)
{
    // The caller's list stays untouched; only its valid samples are copied in.
    FPoints.AssignValid(list);
    ShowCurves();
}

void TFormEnv::ShowPoints(ENVIRONMENT_POINTS_LIST &&list)
{
    // Invalid samples are removed from the moved-in list itself before it replaces FPoints.
    list.RemoveInvalid();
    FPoints = std::move(list);
    ShowCurves();
}

void TFormEnv::ShowCurves()
{
    // Filled through pointers and cut to length after: appending point by point costs more than the
    // rest of the hand-over.
    const int count = FPoints.Count();
    // Each list is sized for every sample, so the pointer writes below can never run past the end;
    // each series keeps only its own in-range values.
    QList<QPointF> t(count), h(count), p(count);
    QPointF *tEnd = t.data(), *hEnd = h.data(), *pEnd = p.data();
    for (int i = 0; i < count; ++i) {
        const ENVIRONMENT_POINT *s = FPoints.Get(i);
        // A sample counts per series. For example, T valid, H = -1 and P = 750 adds one point to t
        // and one to p but none to h. H must lie in 0..100 and P in 0..820.
        if (s->T > ENVIRONMENT_DATA::NoTemperature)
            *tEnd++ = {s->Time, s->T};
        if (s->H >= 0 && s->H <= 100)
            *hEnd++ = {s->Time, s->H};
        if (s->P >= 0 && s->P <= 820)
            *pEnd++ = {s->Time, s->P};
    }
    // Each list is cut to the number of points actually written, which is the pointer's distance
    // from the start.
    t.resize(tEnd - t.data());
    h.resize(hEnd - h.data());
    p.resize(pEnd - p.data());
    Chart1->Replace(ST, std::move(t));
    Chart1->Replace(SH, std::move(h));
    Chart1->Replace(SP, std::move(p));
    // Re-applies the current checks to the chart after its series were replaced.
    SyncSeries();
    ShowMarks(Settings::EnvShowPoints.Read(IniFile));
    StatusBar1->SetPanelText(0, QStringLiteral("Дата: ") + FPoints.LastDateText());
    StatusBar1->SetPanelText(1, QStringLiteral("Время от: ") + FPoints.FirstTimeText());
    StatusBar1->SetPanelText(2, QStringLiteral("Время до: ") + FPoints.LastTimeText());
    StatusBar1->SetPanelText(3, QStringLiteral("Точек: ") + QString::number(FPoints.Count()));
    // Resets any zoom so that the new data is shown whole.
    Chart1->UndoZoom();
}

// The menu checks are the source; a disabled button keeps its own checked state.
void TFormEnv::SyncSeries()
{
    for (int i = 0; i < 3; ++i) {
        Chart1->SetActive(i, pmSeries[i]->isChecked());
        if (Buttons[i]->isEnabled())
            Buttons[i]->setChecked(pmSeries[i]->isChecked());
    }
}

void TFormEnv::CheckAllSeries(bool flag)
{
    // Hidden actions keep their check.
    for (QAction *a : pmSeries)
        if (a->isVisible())
            a->setChecked(flag);
}

void TFormEnv::SetSeriesChecked(bool t, bool h, bool p)
{
    pmSeries[ST]->setChecked(t);
    pmSeries[SH]->setChecked(h);
    pmSeries[SP]->setChecked(p);
    SyncSeries();
}

// The keyboard modifiers choose the case. ShowAll ticks every visible series, ShowOnly leaves just
// this one ticked, and FollowButton copies the button's new state to its menu check. SyncSeries
// then brings the chart and the buttons in line.
void TFormEnv::ButtonTClick(int series)
{
    switch (SeriesClickFor(QApplication::keyboardModifiers())) {
    case TSeriesClick::ShowAll: CheckAllSeries(true); break;
    case TSeriesClick::ShowOnly:
        CheckAllSeries(false);
        pmSeries[series]->setChecked(true);
        break;
    case TSeriesClick::FollowButton: pmSeries[series]->setChecked(Buttons[series]->isChecked()); break;
    }
    SyncSeries();
}

QString TFormEnv::SeriesHeader(int series)
{
    switch (series) {
    case ST: return QStringLiteral("T [°C]");
    case SH: return QStringLiteral("H [%]");
    case SP: return QStringLiteral("P [мм]");
    // Any index other than ST, SH and SP gives an empty header.
    default: return QString();
    }
}

void TFormEnv::ShowMarks(bool flag)
{
    // Points are switched for all three series together, and the menu check is kept in step.
    for (int i = 0; i < 3; ++i)
        Chart1->SetPointsVisible(i, flag);
    pmPoints->setChecked(flag);
}

void TFormEnv::ApplyGradient()
{
    // Reads the stored setting instead of the menu check, so that a change made in another window
    // is picked up here too.
    const bool on = Settings::Gradient.Read(IniFile);
    pmGradient->setChecked(on);
    Chart1->SetGradient(on, SkinMainColor());
}

void TFormEnv::ApplySeriesColors()
{
    // Each read-out header label gets its curve's color, so the label and the curve match.
    const QColor colors[] = {ChartColor(QStringLiteral("Tenv")), ChartColor(QStringLiteral("H")),
                             ChartColor(QStringLiteral("Penv"))};
    QLabel *headers[] = {FrameEnvInfo->HeaderT, FrameEnvInfo->HeaderH, FrameEnvInfo->HeaderP};
    for (int i = 0; i < 3; ++i) {
        Chart1->SetColor(i, colors[i]);
        QPalette pal = headers[i]->palette();
        pal.setColor(QPalette::WindowText, colors[i]);
        headers[i]->setPalette(pal);
    }
}

void TFormEnv::pmGradientClick()
{
    const bool on = pmGradient->isChecked();
    Chart1->SetGradient(on, SkinMainColor());
    // The setting is written only when an ini file is open. The signal is emitted either way, and
    // every window connected to it, this one included, then runs ApplyGradient.
    if (IniFile)
        Settings::Gradient.Write(*IniFile, on);
    emit Workstation().ChartGradientChanged();
}

void TFormEnv::pmPointsClick()
{
    // Toggles from the temperature series' state. ShowMarks always sets all three together, so
    // that series stands for all of them.
    ShowMarks(!Chart1->Series(ST).pointsVisible);
    if (IniFile)
        Settings::EnvShowPoints.Write(*IniFile, pmPoints->isChecked());
}

// Exact comparison of x values: points from one sample share its Time, so a time taken from one
// series finds the same sample in another. Returns -1 when that series dropped the sample.
int TFormEnv::FindPointAt(int series, double x) const
{
    const auto &points = Chart1->Series(series).points;
    for (int i = 0; i < points.size(); ++i)
        if (points[i].x() == x)
            return i;
    return -1;
}

// Used on Shift/Ctrl key presses, which carry no mouse position, so the current screen cursor
// position is mapped into the chart.
void TFormEnv::ShowCursor() { ShowCursorAt(Chart1->mapFromGlobal(QCursor::pos())); }

void TFormEnv::ShowCursorAt(QPoint pos)
{
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any = any || !Chart1->Series(i).points.isEmpty();
    // With no points in any series there is nothing to read out.
    if (!any)
        return;
    const double x = Chart1->PixelToX(pos.x());
    int series = -1, index = -1;
    // The first series, in T, H, P order, where FindNearestPoint succeeds gives the time, and the
    // other series are then looked up at exactly that time.
    for (int i = 0; i < 3 && series < 0; ++i)
        if (FindNearestPoint(Chart1->Series(i).points, x, index))
            series = i;
    if (series < 0 || index < 0)
        return;
    const double time = Chart1->Series(series).points[index].x();
    const int lineX = int(std::lround(Chart1->XToPixel(time)));
    // The line runs from the chart's top to 16 pixels above its bottom.
    Line->Set(lineX, 0, lineX, Chart1->height() - 16);
    Line->show();
    Line->raise();

    FrameEnvInfo->ShowDateTime(time);
    const TAmbientRanges &r = AmbientRanges;
    const double mins[] = {r.TenvMin, r.HMin, r.PMin}, maxs[] = {r.TenvMax, r.HMax, r.PMax};
    QLabel *cells[] = {FrameEnvInfo->LabelT, FrameEnvInfo->LabelH, FrameEnvInfo->LabelP};
    for (int i = 0; i < 3; ++i) {
        const int at = FindPointAt(i, time);
        // A series with no point at this time, for example humidity out of range, shows an empty
        // cell.
        if (at < 0) {
            cells[i]->clear();
            continue;
        }
        const double v = Chart1->Series(i).points[at].y();
        cells[i]->setText(FloatToText1(v));
        QPalette pal = cells[i]->palette();
        // Values outside the normal ranges in AmbientRanges are shown in red.
        pal.setColor(QPalette::WindowText, v < mins[i] || v > maxs[i] ? QColor(Qt::red) : QColor(Qt::black));
        cells[i]->setPalette(pal);
    }
    FrameEnvInfo->move(EnvInfoPosition(lineX, FrameEnvInfo->size(), Chart1->width(), pos.y()));
    FrameEnvInfo->show();
    FrameEnvInfo->raise();
}

void TFormEnv::HideCursor()
{
    Line->hide();
    FrameEnvInfo->hide();
}

void TFormEnv::Chart1ClickSeries(int series, int index, Qt::MouseButton button, QPoint pos)
{
    // Ignores series or point indices outside the chart's data.
    if (series < 0 || series > 2 || index < 0 || index >= Chart1->Series(series).points.size())
        return;
    // Any button other than the middle one toggles that series' value marks.
    if (button != Qt::MiddleButton) {
        Chart1->SetMarksVisible(series, !Chart1->Series(series).marksVisible);
        return;
    }
    const QPointF point = Chart1->Series(series).points[index];
    const QTime t = DaysToDateTime(point.x()).time();
    Label1->setText(QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()));
    Label2->setText(QLocale::system().toString(point.y(), 'f', 1));
    LabelHdr->setText(SeriesHeader(series));
    // The panel is sized to its new texts before that size is used to place it.
    PanelInfo->adjustSize();
    const QPoint at = EnvPopupPosition(pos, PanelInfo->size(), Chart1->width());
    PanelInfo->move(at);
    // The leader line starts at the pop-up's corner nearest the point, 24 pixels off on each axis
    // as in EnvPopupPosition. For the example (100, 50) placed at (124, 74), the corner is (124,
    // 74).
    const int cornerX = at.x() > pos.x() ? pos.x() + 24 : pos.x() - 24;
    const int cornerY = at.y() > pos.y() ? pos.y() + 24 : pos.y() - 24;
    Line->Set(cornerX, cornerY, pos.x(), pos.y());
    Line->show();
    Line->raise();
    PanelInfo->show();
    PanelInfo->raise();
    // Kept so that eventFilter can hide the pop-up once the mouse moves away from this point.
    FClickPos = pos;
}

bool TFormEnv::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Chart1) {
        const auto cursorKey = [](QEvent *ev) {
            const int k = static_cast<QKeyEvent *>(ev)->key();
            return k == Qt::Key_Shift || k == Qt::Key_Control;
        };
        // Shift or Control pressed shows the cursor read-out, and releasing it hides the read-out.
        switch (e->type()) {
        case QEvent::KeyPress:
            if (cursorKey(e))
                ShowCursor();
            break;
        case QEvent::KeyRelease:
            if (cursorKey(e))
                HideCursor();
            break;
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(e);
            const QPoint pos = me->position().toPoint();
            // Moving more than 16 pixels from the click on either axis hides the pop-up and its
            // leader line.
            if (PanelInfo->isVisible() &&
                (std::abs(pos.x() - FClickPos.x()) > 16 || std::abs(pos.y() - FClickPos.y()) > 16)) {
                PanelInfo->hide();
                Line->hide();
            }
            // With Shift or Control held, the read-out follows the mouse; otherwise a visible
            // read-out is hidden.
            if (me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
                ShowCursorAt(pos);
            else if (FrameEnvInfo->isVisible())
                HideCursor();
            break;
        }
        default: break;
        }
    }
    // Always passes on to the base class, so the chart still gets every event.
    return QMainWindow::eventFilter(watched, e);
}

// Entries come sorted by name. Folders become folder nodes and are read recursively. Files ending
// in .ini, in any letter case, become day leaves named without the suffix, carry their path and
// add to FFileCount. Any other file is skipped.
void TFormEnv::LoadTree(const QString &folder, QTreeWidgetItem *parent, bool recursive, int depth)
{
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon dayIcon = style()->standardIcon(QStyle::SP_FileIcon);
    auto node = [&](const QString &text) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
        item->setText(0, text);
        return item;
    };
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        if (e.isDir()) {
            QTreeWidgetItem *item = node(e.fileName());
            item->setIcon(0, folderIcon);
            if (recursive && !e.isSymLink())   // a link could lead back up and never end
                LoadTree(e.filePath(), item, recursive, depth + 1);
        } else if (e.suffix().toLower() == QStringLiteral("ini")) {
            ++FFileCount;
            QTreeWidgetItem *item = node(e.completeBaseName());
            item->setIcon(0, dayIcon);
            item->setData(0, PathRole, e.filePath());
        }
    }
}

// Expands and returns the first child whose text matches exactly, or null when none does.
QTreeWidgetItem *TFormEnv::ExpandChild(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text) {
            node->child(i)->setExpanded(true);
            return node->child(i);
        }
    return nullptr;
}

void TFormEnv::ExpandToday()
{
    const QDate today = Clock::Now().date();
    // Without a recursive match flag, findItems searches only top-level items, which are the year
    // folders.
    const auto years = TreeView->findItems(QString::number(today.year()), Qt::MatchExactly);
    if (years.isEmpty())
        return;
    years.first()->setExpanded(true);
    // Months are matched as two-digit names, so March is looked up as 03. Everything under that
    // month is then expanded.
    if (QTreeWidgetItem *month = ExpandChild(years.first(), QString::asprintf("%02d", today.month())))
        TreeView->expandRecursively(TreeView->indexFromItem(month));
}

void TFormEnv::RebuildTree()
{
    // Reset first, because LoadTree only adds to the count.
    FFileCount = 0;
    TreeView->clear();
    LoadTree(EnvFolder(), nullptr, true, 1);
    ExpandToday();
    PanelTreeStat->setText(QStringLiteral("Записей: ") + QString::number(FFileCount));
}

void TFormEnv::pmTreeClick()
{
    PanelTree->setVisible(pmTree->isChecked());
    // The tree is built on first show. An Env folder with no .ini files leaves the count at 0, so
    // the tree is then rebuilt on every show.
    if (pmTree->isChecked() && FFileCount == 0)
        RebuildTree();
}

void TFormEnv::TreeViewClick()
{
    QTreeWidgetItem *item = TreeView->currentItem();
    if (!item)
        return;
    // Folder items carry no path and so are ignored.
    const QString path = item->data(0, PathRole).toString();
    ENVIRONMENT_POINTS_LIST day;
    // The file is looked for again only when it gave no samples.
    if (path.isEmpty() || (day.LoadFromFile(path) == 0 && !QFileInfo::exists(path)))
        return;
    ShowPoints(std::move(day));
}

void TFormEnv::pmTodayClick()
{
    // Hides the tree and clears its selection, so that no day looks chosen while today's samples
    // are shown.
    if (PanelTree->isVisible() || pmTree->isChecked()) {
        pmTree->setChecked(false);
        PanelTree->hide();
        TreeView->clearSelection();
        TreeView->setCurrentItem(nullptr);
    }
    // EnvPoints is passed as an lvalue, so the copying overload keeps the shared list unchanged.
    ShowPoints(EnvPoints);
}

void TFormEnv::pmNormaClick() { EditAmbientRanges(this); }

void TFormEnv::mOpenDirClick() { OpenOrExplain(this, EnvFolder()); }

void TFormEnv::mExportZIPClick()
{
    const QString fileName = ChooseZipToSave(this, QStringLiteral("Экспорт архива"), QStringLiteral("Env_data "));
    if (!fileName.isEmpty())
        ExportZip(fileName);
}

// A slash is appended to the folder path here.
void TFormEnv::ExportZip(const QString &fileName) { ExportZipFiles(this, fileName, EnvFolder() + u'/'); }

void TFormEnv::mImportZIPClick()
{
    const QString fileName = ChooseZipToOpen(this, QStringLiteral("Импорт архива"), QStringLiteral("Archive.zip"));
    if (!fileName.isEmpty())
        ImportZip(fileName);
}

void TFormEnv::ImportZip(const QString &fileName)
{
    QString error;
    const int count = ZipFileCount(fileName, &error);
    // A negative count means the archive could not be read, and the error text comes from
    // ZipFileCount.
    if (count < 0) {
        ShowMessageError(this, error, QStringLiteral("Ошибка"));
        return;
    }
    if (count == 0) {
        ShowMessageError(this, QStringLiteral("Zip архив \"") + fileName + QStringLiteral("\" не содержит файлы..."),
                         QStringLiteral("Ошибка"));
        return;
    }
    if (!AskYesNo(this,
                  QStringLiteral("Действительно импортировать данные ?...\nКоличество файлов: ") +
                      QString::number(count) + QStringLiteral(" ..."),
                  QStringLiteral("Внимание")))
        return;
    // The tree is rebuilt after the import, so that the new files appear and the record count is
    // refreshed.
    ImportZipFiles(this, fileName, EnvFolder());
    RebuildTree();
}

void TFormEnv::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Closing also deletes the window, because of WA_DeleteOnClose.
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Every call makes a new window. The series are ticked before the points are shown, so that
// ShowCurves's SyncSeries already applies them.
void OpenFormEnv(QWidget *owner, TAmbientFlags series)
{
    auto *form = new TFormEnv(owner);
    form->SetSeriesChecked(series.T, series.H, series.P);
    form->ShowPoints(EnvPoints);
    form->show();
}
