/*
 * Drives TFrameChart shown at 900 by 500 pixels. The tests cover loading records into series, the
 * P threshold lines, the UseTH switch for the ambient curves, which curves buttons and menus show,
 * the now line, curve clicks and cursor read-outs, the stored gradient switch, saving and copying
 * pictures, drag zoom, and drawing under extreme values or dark skins. Most checks read series
 * points or grab pixels, so the frame must be shown and laid out first.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/ui/support/ChartRecords.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFInfo.h"
#include "ui/chart/UFrChart.h"
#include "ui/chart/UFrGraphInfo.h"
#include "ui/chart/UFrInfoParam.h"
#include "ui/common/ColorLine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace {
// The data folder is declared before the chart, so it is built first and outlives it.
struct ChartFixture : ::testing::Test {
    TempDataFolder folder;
    REF_TEST test;
    TFrameChart chart;

    ChartFixture()
    {
        chart.resize(900, 500);
        chart.show();
        QCoreApplication::processEvents();
    }
    // Points of one series, indexed by CurveP, CurveT, CurveTenv, CurveHum or a threshold curve.
    const QList<QPointF>& Points(int series) const { return chart.Chart1->Series(series).points; }
    // Ticks of the four Show items in the order P, T, Te, H, as the click rules show: Ctrl on
    // CurveHum leaves only index 3.
    std::array<bool, 4> Checked() const
    {
        return {chart.pmShowItems[0]->isChecked(), chart.pmShowItems[1]->isChecked(), chart.pmShowItems[2]->isChecked(),
                chart.pmShowItems[3]->isChecked()};
    }
};

using Ticks = std::array<bool, 4>;
}

TEST_F(ChartFixture, ThresholdLinesComeFromTheTypeThenFromTheStartPressure)
{
    FillRecord(test, {});
    chart.LoadTest(&test, QString());
    // X values are in days, so the lines run from 0 to 30 minutes, that is 30/1440.
    EXPECT_EQ(Points(CurvePLow), QList<QPointF>({{0, 21.95}, {30 / 1440.0, 21.95}}));
    EXPECT_EQ(Points(CurvePHigh), QList<QPointF>({{0, 22}, {30 / 1440.0, 22}}));

    // Each line follows the start pressure divided by 1000: 22100 gives 22.1 for the high line and
    // 22.1 - 0.05 = 22.05 for the low one.
    chart.SetStartPressure(22100);
    EXPECT_EQ(Points(CurvePLow), QList<QPointF>({{0, 22.05}, {30 / 1440.0, 22.05}}));
    EXPECT_EQ(Points(CurvePHigh), QList<QPointF>({{0, 22.1}, {30 / 1440.0, 22.1}}));

    // A record that carries its start pressure draws the lines from it at once.
    test.StartPressure = 30;
    // By the same rule, 30 gives 0.03 - 0.05 = -0.02 for the low line.
    chart.LoadTest(&test, QString());
    EXPECT_DOUBLE_EQ(Points(CurvePLow)[0].y(), -0.02);
}

TEST_F(ChartFixture, PointsWithStatusBitsOrMissingAmbientValuesStayOffTheirCurves)
{
    // P keeps only the points at 0 and 20 s, so statuses 2 and 4 keep a point off P while status 1
    // does not. Each of the other three curves loses exactly one of the four points.
    FillRecord(test, {{0, 0, 22.1, 21.0, 23.0, 40.0},
                      {10, 2, 22.0, 21.1, -100, 41.0},
                      {20, 1, 21.9, 21.2, 23.2, -1},
                      {30, 4, 21.8, 21.3, 23.3, 43.0}});
    chart.LoadTest(&test, QString());
    // 20 seconds as a fraction of a day, 20/86400.
    EXPECT_EQ(Points(CurveP), QList<QPointF>({{0, 22.1}, {20 / 86400.0, 21.9}}));
    EXPECT_EQ(Points(CurveT).size(), 3);
    EXPECT_EQ(Points(CurveTenv).size(), 3);
    EXPECT_EQ(Points(CurveHum).size(), 3);

    // A live point joins its curves without the others being reloaded.
    CURDATA_POINT live;
    live.M = 40;
    live.E = 0;
    live.P = 21.7;
    live.V = -100;
    // The live point's P extends P to three points, while its V of -100 leaves the Te curve at
    // three.
    chart.AddPoint(live);
    EXPECT_EQ(Points(CurveP).size(), 3);
    EXPECT_EQ(Points(CurveP).last(), QPointF(40 / 86400.0, 21.7));
    EXPECT_EQ(Points(CurveTenv).size(), 3);
}

TEST_F(ChartFixture, AmbientCurvesFollowTheUseTHSetting)
{
    chart.ApplyUseTH();   // "UseTH" missing: off
    for (int i : {CurveTenv, CurveHum}) {
        EXPECT_FALSE(chart.pmShowItems[i]->isVisible());
        EXPECT_FALSE(chart.pmOnlyItems[i]->isVisible());
        EXPECT_TRUE(chart.Buttons[i]->isHidden());
        EXPECT_FALSE(chart.Chart1->Series(i).active);
    }
    // "Show all" and its button shortcuts cannot bring back curves the setting turned off.
    chart.pmAll->trigger();
    // Shift-click, which the click rules test shows as "show all", still leaves H off.
    QTest::mouseClick(chart.Buttons[CurveP], Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(chart.Chart1->Series(CurveHum).active);
    EXPECT_FALSE(chart.pmShowItems[CurveHum]->isChecked());
    EXPECT_TRUE(chart.Chart1->Series(CurveT).active);
    // Only P is left shown before UseTH goes on, so the checks below prove the ambient curves come
    // back unticked and inactive.
    chart.pmOnlyItems[CurveP]->trigger();

    IniFile->WriteBool(QStringLiteral("SETUP"), QStringLiteral("UseTH"), true);
    chart.ApplyUseTH();
    for (int i : {CurveTenv, CurveHum}) {
        EXPECT_TRUE(chart.pmShowItems[i]->isVisible());
        EXPECT_FALSE(chart.Buttons[i]->isHidden());
        EXPECT_FALSE(chart.pmShowItems[i]->isChecked());
        EXPECT_FALSE(chart.Buttons[i]->isChecked());
        EXPECT_FALSE(chart.Chart1->Series(i).active);
    }
}

TEST_F(ChartFixture, ButtonAndMenuClickRules)
{
    IniFile->WriteBool(QStringLiteral("SETUP"), QStringLiteral("UseTH"), true);
    chart.ApplyUseTH();
    EXPECT_EQ(Checked(), Ticks({true, true, false, false}));

    // A plain click toggles only that curve: T goes off and its series is deactivated.
    QTest::mouseClick(chart.Buttons[CurveT], Qt::LeftButton);
    EXPECT_EQ(Checked(), Ticks({true, false, false, false}));
    EXPECT_FALSE(chart.Chart1->Series(CurveT).active);

    // Ctrl-click shows only the clicked curve. P's button and its threshold series go off with P.
    QTest::mouseClick(chart.Buttons[CurveHum], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Checked(), Ticks({false, false, false, true}));
    EXPECT_FALSE(chart.Chart1->Series(CurvePLow).active);   // threshold lines go with P
    EXPECT_FALSE(chart.Buttons[CurveP]->isChecked());

    QTest::mouseClick(chart.Buttons[CurveT], Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Checked(), Ticks({true, true, true, true}));

    // A right press and release shows only that curve and keeps its button checked. A middle press
    // and release, below, shows all four.
    QTest::mousePress(chart.Buttons[CurveTenv], Qt::RightButton);
    QTest::mouseRelease(chart.Buttons[CurveTenv], Qt::RightButton);
    EXPECT_EQ(Checked(), Ticks({false, false, true, false}));
    EXPECT_TRUE(chart.Buttons[CurveTenv]->isChecked());

    QTest::mousePress(chart.Buttons[CurveP], Qt::MiddleButton);
    QTest::mouseRelease(chart.Buttons[CurveP], Qt::MiddleButton);
    EXPECT_EQ(Checked(), Ticks({true, true, true, true}));

    // The Only and Show menu items follow the same rules. Ticking P again also checks its button.
    chart.pmOnlyItems[CurveT]->trigger();
    EXPECT_EQ(Checked(), Ticks({false, true, false, false}));
    chart.pmShowItems[CurveP]->trigger();
    EXPECT_EQ(Checked(), Ticks({true, true, false, false}));
    EXPECT_TRUE(chart.Buttons[CurveP]->isChecked());
}

// With one pressure point ShowNowLine leaves the line where it was. After a second point it stands
// at the time's rounded pixel, from y 4 to 24 pixels above the plot's bottom.
TEST_F(ChartFixture, NowLineWaitsForTwoPressurePoints)
{
    FillRecord(test, {{0, 0, 22.1, 21.0, 23.0, 40.0}});
    chart.LoadTest(&test, QString());
    chart.ShowNowLine(0);
    const QRect untouched = chart.NowLine->geometry();
    chart.ShowNowLine(5 / 86400.0);
    EXPECT_EQ(chart.NowLine->geometry(), untouched);

    CURDATA_POINT p;
    p.M = 10;
    p.E = 0;
    p.P = 22;
    chart.AddPoint(p);
    chart.ShowNowLine(5 / 86400.0);
    const int x = int(std::lround(chart.Chart1->XToPixel(5 / 86400.0)));
    EXPECT_EQ(chart.NowLine->Start(), QPoint(x, 4));
    EXPECT_EQ(chart.NowLine->End(), QPoint(x, chart.Chart1->height() - 24));
    EXPECT_TRUE(chart.NowLine->isVisible());
    chart.HideNowLine();
    EXPECT_FALSE(chart.NowLine->isVisible());
}

TEST_F(ChartFixture, ClicksOnACurveActOnlyInTheChartWindow)
{
    FillRecord(test,
               {{0, 0, 22.05, 21.0, -100, -1}, {600, 0, 22.05, 21.0, -100, -1}, {1200, 0, 22.05, 21.0, -100, -1}});
    chart.LoadTest(&test, QString());
    // Only P is shown, so a click at the middle point can hit only the flat P curve at 22.05.
    chart.CheckAllSeries(false);
    chart.pmShowItems[CurveP]->setChecked(true);
    chart.UpdateSeriesVisibility();
    const QPoint onCurve(int(chart.Chart1->XToPixel(600 / 86400.0)), int(chart.Chart1->YMap().ToPixel(22.05)));

    // A middle click on the curve does nothing while WindowFlag is false.
    QTest::mousePress(chart.Chart1, Qt::MiddleButton, {}, onCurve);
    QTest::mouseRelease(chart.Chart1, Qt::MiddleButton, {}, onCurve);
    EXPECT_FALSE(chart.PanelInfo->isVisible());

    // With WindowFlag set, the same click opens the panel with the curve name and the point's 600
    // s, shown as 00:10:00. The cursor line is drawn to the click.
    chart.WindowFlag = true;
    QTest::mousePress(chart.Chart1, Qt::MiddleButton, {}, onCurve);
    QTest::mouseRelease(chart.Chart1, Qt::MiddleButton, {}, onCurve);
    ASSERT_TRUE(chart.PanelInfo->isVisible());
    EXPECT_EQ(chart.LabelHdr->text(), QStringLiteral("P"));
    EXPECT_EQ(chart.Label1->text(), QStringLiteral("00:10:00"));
    EXPECT_TRUE(chart.CursorLine->isVisible());
    EXPECT_EQ(chart.CursorLine->End(), onCurve);

    // Moving 16 pixels right keeps the panel, and 17 hides it and the cursor line, so the distance
    // limit lies between the two.
    QTest::mouseMove(chart.Chart1, onCurve + QPoint(16, 0));
    EXPECT_TRUE(chart.PanelInfo->isVisible());
    QTest::mouseMove(chart.Chart1, onCurve + QPoint(17, 0));
    EXPECT_FALSE(chart.PanelInfo->isVisible());
    EXPECT_FALSE(chart.CursorLine->isVisible());

    // A left click on the curve turns on that series' point marks.
    QTest::mouseClick(chart.Chart1, Qt::LeftButton, {}, onCurve);
    EXPECT_TRUE(chart.Chart1->Series(CurveP).marksVisible);
}

TEST_F(ChartFixture, CursorReadOutShowsTheNearestPoint)
{
    chart.ShowCursorInfoAt(QPoint(300, 200));   // nothing to read
    EXPECT_FALSE(chart.FrameGraphInfo->isVisible());

    FillRecord(test,
               {{0, 0, 22.1, 21.0, 23.0, 40.0}, {60, 1, 22.0, 21.5, 23.5, 41.0}, {120, 0, 21.9, 22.0, 24.0, 42.0}});
    chart.LoadTest(&test, QString());
    // The mouse is at 50 s, between points at 0 and 60 s. The nearer point, at 60 s, is read: its
    // time 00:01:00, P of 22.0 and H of 41.0, with T blank because of its status 1.
    const int x = int(chart.Chart1->XToPixel(50 / 86400.0));
    chart.ShowCursorInfoAt(QPoint(x, 10));
    ASSERT_TRUE(chart.FrameGraphInfo->isVisible());
    EXPECT_EQ(chart.FrameGraphInfo->LabelTime->text(), QStringLiteral("00:01:00"));
    // Values carry one decimal, written with the system locale's decimal point.
    EXPECT_EQ(chart.FrameGraphInfo->FrameInfoParam[0]->LabelVal->text(),
              QStringLiteral("22") + QLocale::system().decimalPoint() + QStringLiteral("0"));
    EXPECT_TRUE(chart.FrameGraphInfo->FrameInfoParam[1]->LabelVal->text().isEmpty());   // T invalid there
    EXPECT_EQ(chart.FrameGraphInfo->FrameInfoParam[3]->LabelVal->text(),
              QStringLiteral("41") + QLocale::system().decimalPoint() + QStringLiteral("0"));
    // 74 plus 47 for each of the four values, less one: 261 pixels.
    EXPECT_EQ(chart.FrameGraphInfo->width(), 74 + 4 * 47 - 1);
    EXPECT_EQ(chart.FrameGraphInfo->y(), chart.FrameGraphInfo->height() + 4);   // mouse near the top
    EXPECT_EQ(chart.CursorLine->Start().x(), int(std::lround(chart.Chart1->XToPixel(60 / 86400.0))));

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.Chart1, &release);
    EXPECT_FALSE(chart.FrameGraphInfo->isVisible());
    EXPECT_FALSE(chart.CursorLine->isVisible());
}

// Turning the gradient off stores "0" under CHART/Gradient and emits GradientChanged once. A frame
// created afterwards reads the setting and starts with the gradient off.
TEST_F(ChartFixture, GradientSwitchIsStoredAndAnnounced)
{
    EXPECT_TRUE(chart.pmGradient->isChecked());   // default on
    QSignalSpy announced(&chart, &TFrameChart::GradientChanged);
    chart.pmGradient->trigger();
    EXPECT_FALSE(chart.Chart1->GradientVisible());
    EXPECT_EQ(IniFile->ReadString(QStringLiteral("CHART"), QStringLiteral("Gradient"), QString()), QStringLiteral("0"));
    EXPECT_EQ(announced.size(), 1);

    TFrameChart other;
    EXPECT_FALSE(other.pmGradient->isChecked());
    EXPECT_FALSE(other.Chart1->GradientVisible());
}

// The format follows the name's own extension when it is one of the offered ones, else the chosen filter.
TEST_F(ChartFixture, SavedPicturesAreWrittenInTheFormatTheirNameSays)
{
    // By the rows below, filters 1, 2 and 3 mean BMP, PNG and PDF. A name ending in .png, .pdf or
    // .bmp keeps its format whatever the filter. A bare name, or one ending in .jpg, gets the
    // filter's extension appended.
    FillCurve(test, 50, 10);
    chart.LoadTest(&test, QString());
    const struct {
        const char* typed;
        int filter;
        const char* written;
        QByteArray signature;
    } rows[] = {
        {"typed.png", 1, "typed.png", "\x89PNG"},     {"typed.pdf", 1, "typed.pdf", "%PDF"},
        {"typed.bmp", 3, "typed.bmp", "BM"},          {"bare", 1, "bare.bmp", "BM"},
        {"bare", 2, "bare.png", "\x89PNG"},           {"bare", 3, "bare.pdf", "%PDF"},
        {"typed.jpg", 2, "typed.jpg.png", "\x89PNG"},
    };
    for (const auto& r : rows) {
        EXPECT_TRUE(chart.SavePicture(folder.Path(QLatin1String(r.typed)), r.filter)) << r.typed;
        QFile f(folder.Path(QLatin1String(r.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.typed << " " << r.filter;
        EXPECT_TRUE(f.read(8).startsWith(r.signature)) << r.typed << " " << r.filter;
    }
    // A .png name saved with the bitmap filter must not also leave a .bmp beside it.
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("typed.png.bmp"))));
    EXPECT_EQ(QImage(folder.Path(QStringLiteral("bare.bmp")), "BMP").size(), chart.Chart1->size());

    // As the operator saves: the dialog's filter left at its first, bitmaps.
    const QString typed = folder.Path(QStringLiteral("dialog.png"));
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->selectedNameFilter().startsWith(QStringLiteral("Bitmaps")));
        dialog->setDirectory(QFileInfo(typed).path());
        // Typed as the operator would: selectFile leaves the name out while the line has the focus, and the
        // dialog's accept then only opens the folder and stays.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(typed).fileName());
        // The filter is still Bitmaps, so the PNG checked below comes from the typed name alone.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    chart.pmSaveToFile->trigger();
    QFile saved(typed);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.read(8).startsWith("\x89PNG"));

    chart.pmCopyToClipboard->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), chart.Chart1->size());

    // Filter 4 is none of the three offered, so the call fails and writes nothing.
    EXPECT_FALSE(chart.SavePicture(folder.Path(QStringLiteral("other")), 4));
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("other"))));

    // An unwritable place is reported, not passed over.
    bool boxShown = false;
    OnNextModal([&](QWidget* box) {
        boxShown = true;
        box->close();
    });
    EXPECT_FALSE(chart.SavePicture(folder.Path(QStringLiteral("missing/dir/chart.png")), 2));
    EXPECT_TRUE(boxShown);
}

TEST_F(ChartFixture, CommandsThatNeedARecordWaitForOne)
{
    chart.pmInfo->trigger();   // no record yet: no information window opens
    EXPECT_EQ(FormInfo, nullptr);
    EXPECT_FALSE(chart.pmShowGraph->isVisible());
    chart.pmTable->trigger();   // no record yet: no table opens (a modal table would block here)
    bool bound = false;
    // Binding makes the Show graph item visible, and triggering it then calls the given function.
    chart.BindShowGraph([&] { bound = true; });
    EXPECT_TRUE(chart.pmShowGraph->isVisible());
    chart.pmShowGraph->trigger();
    EXPECT_TRUE(bound);
}

// Also the picture that scripts/chart_picture.sh leaves for people to look at (CHART_PICTURE_OUT).
TEST_F(ChartFixture, PictureShowsCurvesThresholdsAndAxes)
{
    IniFile->WriteBool(QStringLiteral("SETUP"), QStringLiteral("UseTH"), true);
    chart.ApplyUseTH();
    FillCurve(test, 170, 10);
    chart.LoadTest(&test, QString());
    chart.resize(1009, 562);
    QCoreApplication::processEvents();
    chart.CheckAllSeries(false);
    chart.pmShowItems[CurveP]->setChecked(true);
    chart.pmShowItems[CurveT]->setChecked(true);
    chart.UpdateSeriesVisibility();
    // The now line goes at the last point's time, its M in seconds converted to days.
    chart.ShowNowLine(test.Curve.Get(test.Curve.Count() - 1)->M / 86400.0);

    const QString out = qEnvironmentVariable("CHART_PICTURE_OUT", folder.Path(QStringLiteral("chart.png")));
    ASSERT_TRUE(chart.grab().save(out, "PNG"));
    const QImage img(out);
    const auto count = [&img](const QColor& c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += QColor(img.pixel(x, y)) == c;
        return n;
    };
    EXPECT_GT(count(ChartColor(QStringLiteral("PLH"))), 200);   // both dashed threshold lines
    EXPECT_GT(count(ChartColor(QStringLiteral("T"))), 300);
    EXPECT_EQ(chart.Chart1->Series(CurveP).points.size(), 170);
}

TEST_F(ChartFixture, PressuresAtTheLimitsOfADoubleLeaveTheAxesAndTheOtherCurvesDrawn)
{
    const double top = std::numeric_limits<double>::max();
    // P jumps between +DBL_MAX, -DBL_MAX, 22 and -1.7e308. The value axis must still draw its
    // labels, the T curve and the threshold lines, and every tick label must fit in nine
    // characters.
    FillRecord(test, {{0, 0, top, 21.3, 0, 0},
                      {600, 0, -top, 21.4, 0, 0},
                      {1200, 0, 22, 21.5, 0, 0},
                      {1800, 0, -1.7e308, 21.6, 0, 0}});
    chart.LoadTest(&test, QString());
    chart.CheckAllSeries(false);
    chart.pmShowItems[CurveP]->setChecked(true);
    chart.pmShowItems[CurveT]->setChecked(true);
    chart.UpdateSeriesVisibility();
    const QImage img = chart.Chart1->grab().toImage();
    const QRect plot = chart.Chart1->PlotRect();
    const auto count = [&img](const QRect& area, const QColor& c) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += QColor(img.pixel(x, y)) == c;
        return n;
    };
    // The temperature curve and the dashed threshold lines over it, flat along the middle.
    EXPECT_GT(count(plot, ChartColor(QStringLiteral("T"))), 200);
    EXPECT_GT(count(plot, ChartColor(QStringLiteral("PLH"))), 200);
    // The strip left of the plot, stopping 6 pixels short of it, must hold black label pixels.
    EXPECT_GT(count(QRect(0, plot.top(), plot.left() - 6, plot.height()), Qt::black), 50);   // value labels
    for (const TAxisTick& t : ValueAxisTicks(chart.Chart1->YMap().min, chart.Chart1->YMap().max, 5))
        EXPECT_LE(t.text.size(), 9) << t.text.toStdString();
}

TEST_F(ChartFixture, DragDownRightZoomsDragBackOrANewRecordUndoes)
{
    // Dragging from upper left to lower right zooms X to the dragged pixels, and dragging back the
    // other way unzooms. Loading a record also unzooms, and X returns to the threshold lines' 30
    // minutes.
    FillCurve(test, 180, 10);
    chart.LoadTest(&test, QString());
    const QRect plot = chart.Chart1->PlotRect();
    // Press, two moves and release, so the plot receives a drag path rather than a single jump.
    const auto drag = [this](QPoint from, QPoint to) {
        QTest::mousePress(chart.Chart1, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart.Chart1, (from + to) / 2);
        QTest::mouseMove(chart.Chart1, to);
        QTest::mouseRelease(chart.Chart1, Qt::LeftButton, {}, to);
    };
    // The X values are read before zooming, because PixelToX changes with the zoom.
    const double x0 = chart.Chart1->PixelToX(plot.left() + 100), x1 = chart.Chart1->PixelToX(plot.left() + 300);
    drag(plot.topLeft() + QPoint(100, 20), plot.topLeft() + QPoint(300, 200));
    ASSERT_TRUE(chart.Chart1->Zoomed());
    EXPECT_NEAR(chart.Chart1->XMap().min, x0, 1e-9);
    EXPECT_NEAR(chart.Chart1->XMap().max, x1, 1e-9);

    drag(plot.topLeft() + QPoint(300, 200), plot.topLeft() + QPoint(100, 20));
    EXPECT_FALSE(chart.Chart1->Zoomed());

    drag(plot.topLeft() + QPoint(100, 20), plot.topLeft() + QPoint(300, 200));
    chart.LoadTest(&test, QString());
    EXPECT_FALSE(chart.Chart1->Zoomed());
    EXPECT_DOUBLE_EQ(chart.Chart1->XMap().max, 30 / 1440.0);   // the threshold lines' end
}

// On a dark skin the chart's ground stays light enough for the black pressure curve at its top.
TEST_F(ChartFixture, PressureCurveVisibleOnADarkSkin)
{
    FillCurve(test, 170, 10);
    chart.LoadTest(&test, QString());
    // Two dark skins and one light one. In each, the top-left pixel must be at least
    // MinGradientLightness minus 2, and differ by more than 100 in lightness from the PP colour.
    for (const QColor skin : {QColor(0x3a, 0x3d, 0x41), QColor(0x10, 0x20, 0x40), QColor(0xdc, 0xeb, 0xf7)}) {
        chart.SetGradientStartColor(skin);
        const QImage img = chart.Chart1->grab().toImage();
        const QColor top(img.pixel(2, 2));
        EXPECT_GE(top.lightness(), TChartPlot::MinGradientLightness - 2) << skin.name().toStdString();
        EXPECT_GT(std::abs(top.lightness() - ChartColor(QStringLiteral("PP")).lightness()), 100)
            << skin.name().toStdString();
    }
}
