#pragma once
// A main window stand-in for stand frame tests: a box that stacks the frames, the shared test types and
// the values a frame asks for. The polling threads' calls go nowhere.
#include <QWidget>
#include <memory>

#include "data/Testprofile.h"
#include "ui/stand/Reflist.h"

class FakeStandOwner : public TStandOwner {
public:
    FakeStandOwner();
    ~FakeStandOwner() override;

    QWidget Window;
    QWidget *Box;
    TTestProfile_LIST Types;
    std::unique_ptr<TFrameRef_LIST> List;
    TFrameRef_LIST *Calls = nullptr;   // the list the frames ask for, when not List (a test's own)
    ENVIRONMENT_DATA Env;
    bool Rights = true;
    int SerNumWidth = 0, ProcentWidth = 0;
    int Changes = 0;

    QWidget *OwnerWindow() override { return &Window; }
    TStandCalls *StandCalls() override { return nullptr; }
    const TTestProfile_LIST &TestTypes() const override { return Types; }
    QString OperatorName() const override { return QStringLiteral("Сидоров"); }
    ENVIRONMENT_DATA Ambient() const override { return Env; }
    int ShowProcentMode() const override { return 1; }
    bool HasRights() const override { return Rights; }
    bool LayoutLoading() const override { return false; }
    void SetSerNumWidth(int width) override { SerNumWidth = width; }
    void SetProcentWidth(int width) override { ProcentWidth = width; }
    TFrameRef_LIST &Stands() override { return Calls ? *Calls : *List; }
    void StandChanged() override { ++Changes; }
};
