#pragma once
// The main window's side of the stands: the stand list in the scroll box, the targets of the polling
// threads' calls (each first checks that its frame is still listed), and what the frames ask of the window.

#include "comm/StandCalls.h"
#include "data/SettingKeys.h"
#include "ui/stand/Reflist.h"

class TFormTamberolin;

class TMainStands : public TStandCalls, public TStandOwner {
public:
    TMainStands(TFormTamberolin &window, QWidget *box);
    ~TMainStands();

    TFrameRef_LIST List;

    // Start-up: the stands of "Stends.ini", each showing its record, its type label fitted, its thread started.
    void Load();
    // "Stends.ini" written: at shutdown while the threads still run, and after each change of the stands.
    bool Save();
    void StopThreads() { List.StopThreads(); }
    // When the window is shown: stored panel widths, re-stacked top bars, stands in number order.
    void LayOut();

    void StandStatusText(TStandFrame *frame, int panel, const QString &text) override;
    void StandPolled(TStandFrame *frame, const TStandPoll &poll, int count) override;
    void StandPoint(TStandFrame *frame, int index, int seconds, uint32_t pressure, int32_t temperature,
                    uint8_t faultBits) override;
    void StandWriteResult(TStandFrame *frame, bool ok, const MB_TASK &task) override;
    void StandTestEnd(TStandFrame *frame) override;

    QWidget *OwnerWindow() override;
    TStandCalls *StandCalls() override { return this; }
    const TTestProfile_LIST &TestTypes() const override;
    QString OperatorName() const override;
    ENVIRONMENT_DATA Ambient() const override;
    int ShowProcentMode() const override;
    bool HasRights() const override;
    bool LayoutLoading() const override;
    void SetSerNumWidth(int width) override;
    void SetProcentWidth(int width) override;
    TFrameRef_LIST &Stands() override { return List; }
    void StandChanged() override { Save(); }

private:
    // The frame of a call, none when it has left the list meanwhile.
    TFrameRef *Listed(TStandFrame *frame) const;
    QString FileName() const;
    // A panel width stored in the settings and given to every frame.
    void SpreadWidth(const TIntSetting &key, int width, void (TFrameRef::*setWidth)(int));

    TFormTamberolin &FWindow;
};
