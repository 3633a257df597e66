#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "data/Envdata.h"
#include "data/Unread.h"
#include "ui/stand/BlinkClock.h"

class QVBoxLayout;
class QWidget;
class TFrameRef;
class TStandCalls;
class TTestProfile_LIST;

// What the stand frames ask of the main window that holds them.
class TStandOwner {
public:
    virtual ~TStandOwner() = default;
    virtual QWidget *OwnerWindow() = 0;      // owner of boxes and chart windows
    virtual TStandCalls *StandCalls() = 0;   // receiver of the polling threads' calls
    virtual const TTestProfile_LIST &TestTypes() const = 0;
    virtual QString OperatorName() const = 0;
    virtual ENVIRONMENT_DATA Ambient() const = 0;
    virtual int ShowProcentMode() const = 0;
    virtual bool HasRights() const = 0;
    virtual bool LayoutLoading() const = 0;
    // A splitter of one frame moved: store the width and give every frame's panel that width.
    virtual void SetSerNumWidth(int width) = 0;
    virtual void SetProcentWidth(int width) = 0;
    virtual class TFrameRef_LIST &Stands() = 0;
    // The operator changed a stand's serial, type or link: the stand list file is written at once, so that
    // a test started next is taken up after a crash with what it was started with.
    virtual void StandChanged() = 0;
};

// The stand frames of the main window in stand-number order, each followed by its splitter, and the stand
// list file "Stends.ini".
class TFrameRef_LIST {
public:
    // box: the scroll box's content widget, whose layout stacks the frames.
    TFrameRef_LIST(QWidget *box, TStandOwner &owner);
    ~TFrameRef_LIST();

    int Count() const { return int(FFrames.size()); }
    TFrameRef *Get(int index) const;
    int IndexOf(const TFrameRef *frame) const;
    int IndexOfNumber(uint8_t number) const;
    TFrameRef *FindNumber(uint8_t number) const;
    // A frame carries the number, or a stand that the last Load kept unread does: a new stand under it would
    // make the next load skip the kept one as a second stand of that number, and a write drop it.
    bool NumberInUse(uint8_t number) const;
    // The lowest of 1..255 not in use; 256 when all are taken.
    int FirstFreeNumber() const;

    TFrameRef *AddNumber(int number);
    void Delete(int index);
    void DeleteNumber(int number);
    void Clear();

    void SortByNumber();
    void Arrange();

    bool Save(const QString &fileName) const;
    bool Load(const QString &fileName);
    // Stands that the last Load found in the file but did not read (after a gap in the section numbers, or
    // under a header that a damaged file lost): Save writes them after the list. Empty when all was read,
    // else the message that tells the operator.
    QString UnreadNotice() const { return FUnread.Notice(); }

    // The stands of frames that hold a test (HoldsTest()), each as "number (serial)".
    QStringList TestingStands() const;

    // The blink's tick: the LEDs in view (all, while an assistive technology listens) take it; the clock stops
    // when none of them blinks.
    void BlinkTick();
    // A frame whose LED blinks is shown: the blink runs.
    void BlinkWanted() { FBlink.Start(); }
    bool Blinking() const { return FBlink.Running(); }
    // A frame in view shows a poll.
    void PollShown() { FBlink.PollShown(); }
    void RefreshTypes();
    void ApplyUseTH();
    void StopThreads();
    void ApplyColors();
    void ApplyRights();
    void ApplyGradientColor();
    void LoadGradient();

private:
    QWidget *FBox;
    QVBoxLayout *FLayout;
    TStandOwner &FOwner;
    QList<TFrameRef *> FFrames;
    int FNameCounter = 0;
    uint32_t FBlinkTicks = 0;
    TBlinkClock FBlink{[this] { BlinkTick(); }};
    QSet<TFrameRef *> FInView;   // frames the view shows, in part at least
    TUnreadItems FUnread;
};
