#pragma once
#include <QAccessible>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <optional>

#include "comm/StandCalls.h"
#include "ui/stand/RefLogic.h"

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QStatusBar;
class TFastIniFile;
class TFormChart;
class TFrameChart;
class TSplitBar;
class TStandOwner;
class TThreadMB;

// One stand: its state, read-outs, commands and live chart, the owner of its polling thread and of the
// stand's current test record (kept by the test logic).
class TFrameRef : public QFrame,
                  public TStandFrame,
                  private TRefHost,
                  private TStandPort,
                  private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    static constexpr int NormalHeight = 270;

    TFrameRef(QWidget *owner, int number, TStandOwner &stands);
    ~TFrameRef() override;

    TRefLogic Logic;
    REF_TEST &Test() { return Logic.Test; }

    uint8_t Number() const { return Logic.Number; }
    void SetNumber(int number);

    // The polling thread.
    void StartThread();
    void StopThread();
    TThreadMB *Thread() const { return FThread.get(); }

    // Calls of the polling thread, handed on by the main window.
    void OnPoll(const TStandPoll &poll);
    void OnPoint(int index, int seconds, uint32_t pressure, int32_t temperature, uint8_t bits)
    {
        Logic.OnPoint(index, seconds, int(pressure), temperature, bits);
    }
    void OnTestEnd() { Logic.OnTestEnd(); }
    void ShowWriteResult(bool ok, const MB_TASK &task) { Logic.ShowWriteResult(ok, task); }
    void SetStatusText(int panel, const QString &text);
    // The polls so far, on panel 2.
    void SetPollCount(int count);
    // The stand list tells which part of the frame its view shows (frame coordinates; empty: none).
    void SetShownPart(const QRect &part);

    void Blink(uint32_t ticks) { Logic.Blink(ticks); }
    // The image of an LED of the logic's list; a null pixmap for an index outside it.
    static QPixmap LedImage(int index);
    static constexpr int LedCount = 10;
    void SetState(uint32_t n) { Logic.SetState(n); }
    void SetOnline(bool on) { Logic.SetOnline(on); }
    void UpdateTypeLabel();
    void UpdateProgress() { Logic.UpdateProgress(); }

    void RefreshTypes();
    void SelectType(const QString &name);
    const TTestProfile *SelectedProfile() const { return Logic.SelectedProfile(); }
    QString GetTypeName() const;
    QString GetSerNum() const { return Logic.SerNum(); }
    // The stand as boxes name it: "number (serial)".
    QString StandName() const { return QStringLiteral("%1 (%2)").arg(Number()).arg(GetSerNum()); }
    void SetSerNum(const QString &text) { Logic.SetSerNum(text); }
    bool IsCompact() const;
    void SetCompact(bool on);
    void LoadPanelWidths();
    void ReAlignPanels();
    void SetSerNumWidth(int width);
    void SetProcentWidth(int width);
    void ApplyColors();
    void ApplyGradientColor();
    void LoadGradient();
    void ApplyUseTH();
    // The controller menu only for operators with rights; every sign-in applies it anew.
    void ApplyRights();
    void ShowChart();   // the frame chart shows the record anew

    void SaveToIni(TFastIniFile &ini) const;
    void LoadFromIni(TFastIniFile &ini);

    // Controls that behaviour depends on; objectNames as their fields.
    QFrame *PanelTop;
    QWidget *PanelMain;
    QLabel *ImageLed, *LabelNumber, *LabelInfo;
    QFrame *PanelProcent;
    QLabel *LabelProcent;
    QProgressBar *ProgressBar1;
    TSplitBar *Splitter1, *Splitter2;
    QLabel *PanelSerNum;
    QFrame *PanelStart, *PanelTest, *PanelEnd;
    QPushButton *BitBtnStart, *BitBtnStop, *BitBtnOk, *BitBtnBarCode, *BitBtnReport;
    QComboBox *ComboBoxTypes;
    QLabel *LabelType;
    TFrameChart *FrameChart;
    QLabel *LabelP, *LabelT, *LabelTenv, *LabelH, *LabelTime;
    QLabel *LabelTHdr, *LabelHHdr;
    QFrame *ShapeP, *ShapeT, *ShapeTenv, *ShapeH;
    QStatusBar *StatusBar1;
    QList<QLabel *> StatusPanels;
    QLabel *LabelNotice;   // after the panels: what the operator must know of the stand's records
    QMenu *PopupMenuFindT;
    QAction *pmStendSetup, *pmChangeNumber, *pmVersion, *pmBrowser, *pmUpdatePo;

    // The stand's chart window; none until opened, closed together with the stand.
    QPointer<TFormChart> ChartWindow;
    void FrameChartpmShowGraphClick();

    // The splitter shown below the frame in the stand list.
    TSplitBar *Splitter = nullptr;

    void BitBtnStartClick() { Logic.StartClick(); }
    void BitBtnStopClick() { Logic.StopClick(); }
    void BitBtnOkClick() { Logic.OkClick(); }
    void BitBtnBarCodeClick();
    void BitBtnReportClick();
    void ComboBoxTypesChange();
    void PanelSerNumClick();
    void PanelTopMouseDown() { SetCompact(!IsCompact()); }
    void pmStendSetupClick();
    void pmChangeNumberClick();
    void pmVersionClick();
    void pmBrowserClick();
    void pmUpdatePoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void BuildTop();
    void BuildMain(QWidget *main);
    void BuildMenu();
    void Render();
    void RenderReadouts();
    bool ShowsReadouts() const;
    bool ShowsStatus() const;
    void PlaceNowLine();   // the frame chart's now-line as last asked, if not done yet
    void ShowStartPanel();
    void FitProcentLabel();
    // What polls and blinks change fills its own background: a new value repaints the widget alone.
    QList<QWidget *> PolledLabels() const;
    void FillPolledLabels();
    // The frame chart and, when open, the chart window's chart.
    QList<TFrameChart *> Charts() const;

    // TRefHost
    QString OperatorName() const override;
    ENVIRONMENT_DATA Ambient() const override;
    int ShowProcentMode() const override;
    void Changed() override { Render(); }
    void LedChanged() override { RenderReadouts(); }
    void ChartReload() override;
    void ChartStartPressure(int pa) override;
    void ChartAddPoint(const CURDATA_POINT &p) override;
    void ChartNowLine(bool show, double days) override;
    void ShowError(const QString &text) override;
    void PostError(const QString &text) override;
    bool AskYesNo(const QString &text, const QString &caption) override;

    // An assistive technology began or stopped listening.
    void accessibilityActiveChanged(bool active) override;

    // TStandPort: the polling thread's point counter and job queue
    void RewindPoints() override;
    int NextPoint() const override;
    MB_TASK_LIST &Tasks() override;

    TStandOwner &FStands;
    std::unique_ptr<TThreadMB> FThread;
    TRefLogic::TPanel FShownPanel = TRefLogic::NoPanel;
    QList<QPixmap> FLeds;   // the shared LED images, at hand without a look-up at each blink
    int FShownLed = -1;
    QString FStatusTexts[3];
    int FPollCount = -1;   // a poll count whose text waits for the status bar to show; -1 none
    struct {
        std::optional<QString> Info, Notice, SerNum;
        std::optional<bool> Start, Ok;
    } FShown;                                                   // what Render last set; nothing before its first
    QRect FShownPart{0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};   // all, until the stand list tells
    // An assistive technology listens (kept from Qt's notices: asking costs calls into the platform at each
    // poll of each stand); it may read any label at any time, so everything is set at once.
    bool FAssistive;
    bool FReadoutsStale = false;   // the read-outs wait for the frame to come into view
    struct {
        bool Show = false;
        double Days = 0;
        bool Pending = false;
    } FNowLine;
    struct {
        QString Name;
        int Width = -1;
        QFont Font;
    } FTypeFitted;   // what the type label's text was last fitted to
    bool FInSplitter1 = false, FInSplitter2 = false;
    bool FFillQueued = false;
};
