/*
 * Turns a chart view's series data into points and draws them with TChartPlot, which is rendered
 * as a widget onto the report painter at the chart's rectangle. Series i is paired with data item
 * i, and the overall time range of all series is tracked so that a fixed vertical range can be
 * zoomed to over it.
 */
#include "report/ReportChartView.h"

#include "data/Numtext.h"
#include "ui/chart/ChartPlot.h"

#include <QPainter>

QList<QPointF> ReportSeriesPoints(const TReportSeriesData& data)
{
    const QStringList xs = data.XSource.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList ys = data.YSource.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<QPointF> points;
    // Values pair by position, and extra values on the longer side are dropped;
    // "08:00:00;08:01:00;" with "1.5;2" gives two points.
    for (qsizetype i = 0; i < std::min(xs.size(), ys.size()); ++i) {
        const QStringList hms = xs[i].trimmed().split(QLatin1Char(':'));
        // Exactly three parts are needed, so "8:00" fails; 08:01:30 folds as (8*60+1)*60+30 =
        // 28890 seconds, about 0.3344 days.
        bool ok = hms.size() == 3, okY = false;
        int seconds = 0;
        for (const QString& part : hms) {
            bool partOk = false;
            seconds = seconds * 60 + part.toInt(&partOk);
            ok = ok && partOk;
        }
        const double y = ys[i].trimmed().toDouble(&okY);
        if (ok && okY)
            points.append(QPointF(seconds / 86400.0, y));
    }
    return points;
}

void DrawReportChart(QPainter& painter, const TReportChart& chart)
{
    TChartPlot plot;
    plot.resize(chart.Rect.size().toSize());
    plot.SetGradient(false, Qt::white);
    double xMin = 0, xMax = 0;
    bool any = false;
    for (qsizetype i = 0; i < chart.Series.size(); ++i) {
        const TReportChartSeries& s = chart.Series[i];
        const int n = plot.AddSeries(s.Title, s.Style);
        plot.SetColor(n, s.Color);
        plot.SetWidth(n, s.Width);
        if (i < chart.Data.size()) {
            const QList<QPointF> points = ReportSeriesPoints(chart.Data[i]);
            if (!points.isEmpty()) {
                // The first and last points stand for the series' earliest and latest times.
                xMin = any ? std::min(xMin, points.first().x()) : points.first().x();
                xMax = any ? std::max(xMax, points.last().x()) : points.last().x();
                any = true;
            }
            plot.Replace(n, points);
        }
    }
    // Both horizontal axes show the same times, so one time axis serves the series of either.
    if (!chart.LeftAuto && chart.LeftMax > chart.LeftMin)
        plot.ZoomTo(xMin, any && xMax > xMin ? xMax : xMin + 60 / 86400.0, chart.LeftMin, chart.LeftMax);
    painter.save();
    painter.translate(chart.Rect.topLeft());
    plot.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}
