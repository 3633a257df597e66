#pragma once
// The ambient history window: today's samples or one day's file as three curves over the time of day,
// a date tree over the daily files, a cursor read-out against the normal ranges, a point pop-up, and
// ZIP export and import of the daily files.

#include "data/Envdata.h"
#include "ui/common/AmbientStatus.h"

#include <QMainWindow>
#include <QPoint>
#include <array>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TChartPlot;
class TColorLine;
class TFrameEnvInfo;
class TStatusPanels;

// Where the read-out frame goes: centred on the cursor line, kept inside the chart, and moved below the
// mouse when the mouse is closer to the chart's top than the frame is high.
QPoint EnvInfoPosition(int lineX, QSize frame, int chartWidth, int mouseY);
// The point pop-up's top-left for a click at p: right of and above the point where it fits.
QPoint EnvPopupPosition(QPoint p, QSize popup, int windowWidth);

class TFormEnv : public QMainWindow {
    Q_OBJECT
public:
    enum { ST, SH, SP };   // series: temperature, humidity, pressure

    explicit TFormEnv(QWidget *owner);
    ~TFormEnv() override;

    void ShowPoints(const ENVIRONMENT_POINTS_LIST &list);   // copies the valid samples
    void ShowPoints(ENVIRONMENT_POINTS_LIST &&list);        // takes them over
    void SetSeriesChecked(bool t, bool h, bool p);
    void ApplySeriesColors();
    void ApplyGradient();

    void SyncSeries();
    void CheckAllSeries(bool flag);
    static QString SeriesHeader(int series);
    void ShowMarks(bool flag);
    int FindPointAt(int series, double x) const;
    void ShowCursor();
    void ShowCursorAt(QPoint pos);   // pos in Chart1's coordinates
    void HideCursor();
    void LoadTree(const QString &folder, QTreeWidgetItem *parent, bool recursive, int depth);
    void ExpandToday();
    QTreeWidgetItem *ExpandChild(QTreeWidgetItem *node, const QString &text);
    void RebuildTree();

    void ButtonTClick(int series);
    void pmGradientClick();
    void pmPointsClick();
    void pmTreeClick();
    void pmTodayClick();
    void pmNormaClick();
    void TreeViewClick();
    void Chart1ClickSeries(int series, int index, Qt::MouseButton button, QPoint pos);
    void mOpenDirClick();
    void mExportZIPClick();
    void mImportZIPClick();
    void ExportZip(const QString &fileName);
    void ImportZip(const QString &fileName);

    int FileCount() const { return FFileCount; }
    const ENVIRONMENT_POINTS_LIST &Points() const { return FPoints; }

    TChartPlot *Chart1;
    QFrame *PanelInfo;
    QLabel *LabelHdr, *Label1, *Label2;
    TFrameEnvInfo *FrameEnvInfo;
    TColorLine *Line;
    std::array<QToolButton *, 3> Buttons;   // ButtonT, ButtonH, ButtonP
    QWidget *PanelTree;
    QTreeWidget *TreeView;
    QLabel *PanelTreeStat;
    TStatusPanels *StatusBar1;
    QMenu *PopupMenu1;
    std::array<QAction *, 3> pmSeries;   // pmT, pmH, pmP
    QAction *pmAll, *pmGradient, *pmPoints, *pmTree, *pmToday, *pmNorma;
    QAction *mOpenDir, *mExportZIP, *mImportZIP, *mClose;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void CreateMenus();
    void CreateTree();
    QString EnvFolder() const;
    void ShowCurves();   // of FPoints

    ENVIRONMENT_POINTS_LIST FPoints;
    int FFileCount = 0;
    QPoint FClickPos;
};

extern TFormEnv *FormEnv;

// Opens a new ambient window over today's samples with the given series ticked.
void OpenFormEnv(QWidget *owner, TAmbientFlags series);
