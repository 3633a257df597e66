/*
 * Renders a test's curves to a bitmap without ever showing a window. Callers set the size, then
 * load the test, which colors and fills all four series and resets the zoom. They then choose the
 * visible series by index and take ChartPicture. Series indices follow the Series enum, in the
 * order the constructor adds them.
 */
#include "report/UFReportGraph.h"

#include "data/Mstruct.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/Colors.h"

namespace {
constexpr int GradientStart = 14155735;
}

TFormReportGraph::TFormReportGraph(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FormReportGraph"));
    // Lets the widget be rendered while it never appears on screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    Chart1 = new TChartPlot(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    // Together with SetChartSize's clamp to 1, the chart never has zero size, so ChartPicture
    // never makes an empty image.
    Chart1->setMinimumSize(1, 1);
    Chart1->resize(800, 600);
    Chart1->SetGradient(true, ColorFromTColor(GradientStart));
    for (const char* title : {"P", "T", "Tenv", "Hum"})
        Chart1->SetWidth(Chart1->AddSeries(QLatin1String(title)), 2);
}

void TFormReportGraph::SetChartSize(int height, int width) { Chart1->resize(std::max(1, width), std::max(1, height)); }

void TFormReportGraph::ApplyColors()
{
    const char* const keys[] = {"PP", "T", "Tenv", "H"};
    for (int i = 0; i < 4; ++i)
        Chart1->SetColor(i, ChartColor(QLatin1String(keys[i])));
}

void TFormReportGraph::LoadTest(const REF_TEST* test)
{
    ApplyColors();
    FTest = test;
    if (test)
        ShowPoints(test->Curve);
    Chart1->UndoZoom();
}

void TFormReportGraph::ShowPoints(const CURDATA_POINTS_LIST& curve)
{
    for (int i = 0; i < 4; ++i)
        Chart1->Clear(i);
    AddPoints(curve);
}

void TFormReportGraph::AddPoints(const CURDATA_POINTS_LIST& curve)
{
    QList<QPointF> series[4];
    for (int i = 0; i < curve.Count(); ++i) {
        const CURDATA_POINT* p = curve.Get(i);
        // A null point ends the curve; later points are not read.
        if (!p)
            break;
        // M is in seconds and x is in days: M = 3600 gives x ≈ 0.0417.
        const double x = p->M / 86400.0;
        if (!(p->E & PressureInvalidBits))
            series[SeriesP].append({x, p->P});
        if (!(p->E & TemperatureInvalidBit))
            series[SeriesT].append({x, p->T});
        if (p->HasEnvTemperature())
            series[SeriesTenv].append({x, p->V});
        if (p->HasHumidity())
            series[SeriesHum].append({x, p->H});
    }
    for (int s = 0; s < 4; ++s) {
        // New points are appended to what each series already holds; ShowPoints clears the series
        // first.
        QList<QPointF> points = Chart1->Series(s).points;
        points.append(series[s]);
        Chart1->Replace(s, std::move(points));
    }
}

void TFormReportGraph::ShowSeries(int index, bool on) { Chart1->SetActive(index, on); }

QImage TFormReportGraph::ChartPicture() const
{
    // RGB32 with a white fill, so the bitmap has no transparent areas.
    QImage image(Chart1->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    Chart1->render(&image);
    return image;
}
