#pragma once
// The curve chart of one test: pressure, test temperature, ambient temperature and humidity against
// the time since the start, the two threshold lines, a now line and a cursor read-out. Used inside
// every stand frame, in the chart window and in the archive browser; it shows a record its host owns.

#include "ui/chart/ChartRules.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class REF_TEST;
struct CURDATA_POINT;
class CURDATA_POINTS_LIST;
class TChartPlot;
class TColorLine;
class TFrameGraphInfo;

// A series colour of the program-wide chart colours, by its "COLOR" key: "PP", "PLH", "T", "Tenv", "H", "Penv".
QColor ChartColor(const QString& key);

class TFrameChart : public QWidget {
    Q_OBJECT
public:
    explicit TFrameChart(QWidget* owner = nullptr);

    void LoadTest(REF_TEST* test, const QString& name);
    void ReloadPoints(const CURDATA_POINTS_LIST& points);
    // One live point, appended to its curves without redrawing the rest.
    void AddPoint(const CURDATA_POINT& point);
    void DrawLimits(const REF_TEST& test);
    void SetStartPressure(int startPressure);   // Pa
    void ShowNowLine(double days);
    void HideNowLine();

    void ApplyColors();   // the series colours the main window holds
    void LoadGradient();
    void SetGradientStartColor(const QColor& color);
    void UpdateSeriesVisibility();
    void CheckAllSeries(bool on);
    void EnableSeries(int index, bool on);   // 0 P, 1 T, 2 Te, 3 H
    void ApplyUseTH();
    void ShowPointMarks(bool on);
    void ShowCursorInfo();               // at the mouse cursor
    void ShowCursorInfoAt(QPoint pos);   // pos in Chart1's coordinates
    void HideCursorInfo();

    // The save step of "Сохранить изображение в файл..." for filter 1 BMP, 2 PNG, 3 PDF; false, writing
    // nothing, for any other filter, and false with an error box when the file cannot be written.
    bool SavePicture(const QString& fileName, int filterIndex);

    // Hosts bind "Показать в отдельном окне..." (the item stays hidden without a handler) and may take
    // over "Таблица...".
    void BindShowGraph(std::function<void()> handler);
    void BindTable(std::function<void()> handler);

    REF_TEST* Test() const { return FTest; }
    const QString& Name() const { return FName; }

    // Set by the chart window: only there do clicks on a curve act.
    bool WindowFlag = false;

    TChartPlot* Chart1;
    TFrameGraphInfo* FrameGraphInfo;
    QLabel* PanelStart;
    QFrame* PanelInfo;
    QLabel* LabelHdr;
    QLabel* Label1;
    QLabel* Label2;
    TColorLine* NowLine;
    TColorLine* CursorLine;
    std::array<QToolButton*, ChoosableCurves> Buttons;   // ButtonP, ButtonT, ButtonTenv, ButtonHum
    QMenu* PopupMenuChart;
    std::array<QAction*, ChoosableCurves> pmShowItems;   // pmP, pmT, pmTenv, pmHum
    std::array<QAction*, ChoosableCurves> pmOnlyItems;   // pmPOnly ... pmHumOnly
    QAction* pmAll;
    QAction* pmShowGraph;
    QAction* pmPoints;
    QAction* pmInfo;
    QAction* pmTable;
    QAction* pmSaveToFile;
    QAction* pmCopyToClipboard;
    QAction* pmPrint;
    QAction* pmGradient;

signals:
    // The fill switch was toggled and stored: the main window makes every chart reload it.
    void GradientChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar(class QBoxLayout* layout);
    void SetLimitLines(const TLimitLines& lines);
    void Chart1Zoom();
    void Chart1ClickSeries(int series, int index, Qt::MouseButton button, QPoint pos);
    void Chart1MouseMove(Qt::KeyboardModifiers modifiers, QPoint pos);
    void OnlySeries(int index);
    void ButtonPClick(int index);
    void ButtonPMouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void pmSaveToFileClick();
    void pmCopyToClipboardClick();
    void pmPrintClick();
    void pmGradientClick();
    void pmTableClick();

    QPoint FClickPoint;
    REF_TEST* FTest = nullptr;
    QString FName;
    double FNowPosition = 0;
    QColor FGradientStart = Qt::white;
    std::function<void()> FShowGraph;
    std::function<void()> FTable;
};
