/*
 * Connects the stand list to the main window. It loads and saves Stends.ini in the data folder,
 * starts each frame's thread and lays the frames out. Every polling-thread call is passed to its
 * frame only after Listed finds the frame still in the list. It answers the frames' questions from
 * the main window and the program globals, and stores panel widths and spreads them to all frames.
 */
#include "ui/app/UFMainStands.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/app/UFMain.h"
#include "ui/stand/UFrRef.h"

namespace {
}

TMainStands::TMainStands(TFormTamberolin &window, QWidget *box) : List(box, *this), FWindow(window) {}

TMainStands::~TMainStands()
{
    List.Clear();   // stops the threads while their calls can still be served
    CloseSync();
}

QString TMainStands::FileName() const { return DataFolder + QStringLiteral("Stends.ini"); }

void TMainStands::Load()
{
    List.Load(FileName());
    // Walks by index until Get returns null past the last frame.
    for (int i = 0; TFrameRef *f = List.Get(i); ++i) {
        f->ShowChart();
        f->UpdateTypeLabel();
        f->StartThread();
    }
    // Runs once every thread has started.
    List.ApplyUseTH();
}

// StandChanged ignores the result; only the shutdown path reports a failure.
bool TMainStands::Save() { return List.Save(FileName()); }

void TMainStands::LayOut()
{
    for (int i = 0; TFrameRef *f = List.Get(i); ++i) {
        f->LoadPanelWidths();
        f->ReAlignPanels();
    }
    List.Arrange();
}

TFrameRef *TMainStands::Listed(TStandFrame *frame) const
{
    for (int i = 0; TFrameRef *f = List.Get(i); ++i)
        if (static_cast<TStandFrame *>(f) == frame)
            return f;
    return nullptr;
}

void TMainStands::StandStatusText(TStandFrame *frame, int panel, const QString &text)
{
    if (TFrameRef *f = Listed(frame))
        f->SetStatusText(panel, text);
}

void TMainStands::StandPolled(TStandFrame *frame, const TStandPoll &poll, int count)
{
    if (TFrameRef *f = Listed(frame)) {
        f->SetPollCount(count);
        f->OnPoll(poll);
    }
}

void TMainStands::StandPoint(TStandFrame *frame, int index, int seconds, uint32_t pressure, int32_t temperature,
                             uint8_t faultBits)
{
    if (TFrameRef *f = Listed(frame))
        f->OnPoint(index, seconds, pressure, temperature, faultBits);
}

void TMainStands::StandWriteResult(TStandFrame *frame, bool ok, const MB_TASK &task)
{
    if (TFrameRef *f = Listed(frame))
        f->ShowWriteResult(ok, task);
}

void TMainStands::StandTestEnd(TStandFrame *frame)
{
    if (TFrameRef *f = Listed(frame))
        f->OnTestEnd();
}

QWidget *TMainStands::OwnerWindow() { return &FWindow; }
const TTestProfile_LIST &TMainStands::TestTypes() const { return TestProfiles; }
QString TMainStands::OperatorName() const { return FWindow.OperatorName(); }
ENVIRONMENT_DATA TMainStands::Ambient() const { return FWindow.Ambient(); }
int TMainStands::ShowProcentMode() const { return ShowProcent; }
bool TMainStands::HasRights() const { return FWindow.HasRights(); }
bool TMainStands::LayoutLoading() const { return ::LayoutLoading; }

void TMainStands::SpreadWidth(const TIntSetting &key, int width, void (TFrameRef::*setWidth)(int))
{
    // During shutdown a width change is neither stored nor spread.
    if (ProgramClosing)
        return;
    key.Write(*IniFile, width);
    // Every frame gets the width, including the one that changed it.
    for (int i = 0; TFrameRef *f = List.Get(i); ++i)
        (f->*setWidth)(width);
}

void TMainStands::SetSerNumWidth(int width) { SpreadWidth(Settings::PanelSN, width, &TFrameRef::SetSerNumWidth); }

void TMainStands::SetProcentWidth(int width)
{
    SpreadWidth(Settings::PanelProcent, width, &TFrameRef::SetProcentWidth);
}
