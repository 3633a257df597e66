#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "comm/StandCalls.h"
#include "data/Mstruct.h"

// What the test logic needs of the stand's polling thread besides its polls. A rewind is taken up by the
// thread before it next fetches points, and the counter is read inside the thread's synchronous calls,
// while the thread waits.
class TStandPort {
public:
    virtual ~TStandPort() = default;
    virtual void RewindPoints() = 0;     // next stored point to fetch := 0
    virtual int NextPoint() const = 0;   // next stored point to fetch
    virtual MB_TASK_LIST &Tasks() = 0;
};

// What the test logic needs of the frame that shows it and of the main window.
class TRefHost {
public:
    virtual ~TRefHost() = default;
    virtual QString OperatorName() const = 0;
    virtual ENVIRONMENT_DATA Ambient() const = 0;
    virtual int ShowProcentMode() const = 0;
    // Display values of the logic changed: labels, panel, LED, progress, buttons, type label.
    virtual void Changed() = 0;
    // Only the LED changed (a blink): a host may show just that.
    virtual void LedChanged() { Changed(); }
    // The chart (and an open chart window) shows the record anew; repainted at once, no event processing.
    virtual void ChartReload() = 0;
    virtual void ChartStartPressure(int pa) = 0;
    virtual void ChartAddPoint(const CURDATA_POINT &p) = 0;
    virtual void ChartNowLine(bool show, double days) = 0;
    // An error box at once (operator commands) ...
    virtual void ShowError(const QString &text) = 0;
    // ... or once the current synchronous call has returned, so the polling thread never waits on a box.
    virtual void PostError(const QString &text) = 0;
    virtual bool AskYesNo(const QString &text, const QString &caption) = 0;
};

// The test state machine of one stand, without widgets: fed by the polling thread's calls and the operator's
// commands, it keeps the stand's current record, queues the controller jobs and archives finished tests.
class TRefLogic {
public:
    enum TPanel { NoPanel, StartPanel, TestPanel, EndPanel };

    TRefLogic(TRefHost &host, const TTestProfile_LIST &types);

    // A new port starts with an empty job queue, nothing of ours queued there, and no poll taken.
    void SetPort(TStandPort *port) { FPort = port, FDownloadQueued = false, FPoll = {}; }
    TStandPort *Port() const { return FPort; }

    // Calls of the polling thread.
    void OnPoll(const TStandPoll &poll);
    void OnPoint(int index, int seconds, int rawPressure, int rawTemperature, int bits);
    void OnTestEnd();
    void ShowWriteResult(bool ok, const MB_TASK &task);

    // Operator commands.
    void StartClick();
    void StopClick();
    void OkClick();
    void TypeChosen();   // the type choice changed: the record takes the type and starts afresh

    // After the state and the record (when there was one) were read from the stand list: the test the
    // record holds, and the end state whose points were still being fetched (0: none).
    void Restored(bool hasRecord, uint32_t pendingEnd);
    uint32_t PendingEnd() const { return FFinalPending ? FEndState : 0; }

    void SetState(uint32_t n);
    void SetOnline(bool on);
    // The shared blink's count of ticks: a blinking LED shows green at odd ones.
    void Blink(uint32_t ticks);
    bool LedBlinks() const;
    void BeginNewTest();
    void UpdateProgress();
    bool SaveToArchive();

    void SetSerNum(const QString &s);
    const QString &SerNum() const { return FSerNum; }
    void SetTypeName(const QString &s) { FTypeName = s; }
    const QString &TypeName() const { return FTypeName; }
    const TTestProfile *SelectedProfile() const;

    uint32_t State() const { return FState; }
    bool Online() const { return FOnline; }
    bool FinalPending() const { return FFinalPending; }
    // A test runs, or it ended and its record is not archived yet.
    bool Testing() const { return TestState::IsRunning(FState) || FFinalPending; }
    // Testing, or the test ended and its "OK" was not given or not yet taken by the controller: a new frame on
    // this stand would meet the end and file the test again.
    bool HoldsTest() const { return Testing() || TestState::IsEnd(FState) || FAckedState != 0; }
    bool StartEnabled() const;
    bool OkEnabled() const { return !FFinalPending; }

    // A final download that makes no progress for this long, while the stand is online, is given up.
    static constexpr int GiveUpSeconds = 60;

    REF_TEST Test;
    uint8_t Number = 1;

    // Display values.
    QString InfoText = QStringLiteral("Недоступен");
    QString TextP = QStringLiteral("---"), TextT = QStringLiteral("---"), TextTenv = QStringLiteral("---"),
            TextH = QStringLiteral("---"), TextTime = QStringLiteral("---");
    QString ProcentText;
    QString Notice;   // a record archived without all its points, until "OK"
    int Progress = 0;
    TPanel Panel = StartPanel;
    int Led = 0;   // image of the LED list: 0 gray, 1 green, 2 red, 3 yellow, 5 refresh

private:
    void TakePoll(const TStandPoll &poll);
    void Changed();   // the host draws the display values anew; during a poll, once at its end
    void UpdateLed();
    int LedNow() const;   // the LED the state and the blink call for
    void UpdateNotice();
    int ControllerStart() const;
    bool SameTest() const;
    bool StartFromController(double now, int elapsed, double &start) const;
    void TakeEndValues();
    void CompleteRecord(bool incomplete);
    void FreshRecord();
    bool Erroneous() const;
    // The archived file holds this very test (same stand, serial, start and length).
    bool IsSameTest(const QString &archived) const;

    TRefHost &FHost;
    const TTestProfile_LIST &FTypes;
    TStandPort *FPort = nullptr;
    TStandPoll FPoll;   // the last poll judged: the start pressure and the end's values are read from it
    bool FOnline = false;
    uint32_t FState = 0;
    uint32_t FBlink = 0;
    QString FSerNum = QStringLiteral("--------");
    QString FTypeName;
    bool FFinalPending = false;        // the test ended; its record waits for every stored point
    bool FDownloadQueued = false;      // a final download is queued or running
    int FStoredAtEnd = 0;              // points the controller reported holding at the end
    int FFetchedBefore = 0;            // points fetched by the end of the previous attempt
    double FStuckSince = -1;           // first attempt without progress since the stand is online; -1 none
    QString FMissing;                  // points an archived record lacks
    bool FMissingOfPrevious = false;   // ... of the record before the current one
    int FTestStart = -1;               // the controller's start (second of the day) of the record's test; -1 unknown
    uint32_t FEndState = 0;            // end state the running record reached
    uint32_t FAckedState = 0;          // end state acknowledged with "OK", until the controller leaves it
    bool FStopHold = false;            // "Стоп" given; the controller may still report 2 or 3 for a while
    bool FStopped = false;             // the record's test was stopped by the operator
    bool FInPoll = false, FChangedInPoll = false;
    // What each read-out's text was made of; nothing once it was set otherwise.
    struct {
        std::optional<int64_t> T, P, Tenv, H, Time;
    } FTextOf;
};
