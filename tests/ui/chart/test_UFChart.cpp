/*
 * Checks the chart window's lifetime. Escape in its plot closes and frees it and leaves a "Left"
 * placement value in the "FormChart" section. A stand widget deleted while the window is open is
 * dropped from it, so closing later does not reach it. Both tests flush deferred deletes by hand
 * so the QPointer can show the window is gone.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/TempDataFolder.h"
#include "tests/ui/support/ChartRecords.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFChart.h"
#include "ui/chart/UFrChart.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Runs the pending DeferredDelete events of every object at once, so a window queued for deletion
// is destroyed before its QPointer is read.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
}

TEST(FormChart, EscapeClosesFreesAndStoresThePlacement)
{
    TempDataFolder folder;
    IniFile->WriteBool(QStringLiteral("SETUP"), QStringLiteral("UseTH"), true);
    QPointer<TFormChart> window = new TFormChart;
    EXPECT_TRUE(window->FrameChart->WindowFlag);
    EXPECT_TRUE(window->FrameChart->Buttons[CurveHum]->isEnabled());   // the setting applied at creation
    window->show();
    QTest::keyClick(window->FrameChart->Chart1, Qt::Key_Escape);
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(IniFile->ValueExists(QStringLiteral("FormChart"), QStringLiteral("Left")));
}

TEST(FormChart, StandDeletedBeforeTheWindowClosesIsNotTouched)
{
    TempDataFolder folder;
    REF_TEST test;
    FillCurve(test, 10, 10);
    auto* stand = new QWidget;
    QPointer<TFormChart> window = new TFormChart;
    window->SetStandFrame(stand);
    window->FrameChart->LoadTest(&test, QString());
    window->show();
    delete stand;
    EXPECT_EQ(window->StandFrame(), nullptr);
    window->close();
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
}
