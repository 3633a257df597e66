#pragma once
// The off-screen chart from which a report's picture views get their bitmaps: the test's four
// curves on the program's chart painter, at the size the picture asks for. Never shown.

#include <QImage>
#include <QWidget>

class REF_TEST;
class CURDATA_POINTS_LIST;
class TChartPlot;

class TFormReportGraph : public QWidget {
    Q_OBJECT
public:
    enum Series { SeriesP, SeriesT, SeriesTenv, SeriesHum };

    explicit TFormReportGraph(QWidget* owner = nullptr);

    void SetChartSize(int height, int width);
    void LoadTest(const REF_TEST* test);
    void ShowPoints(const CURDATA_POINTS_LIST& curve);
    void AddPoints(const CURDATA_POINTS_LIST& curve);
    void ApplyColors();
    void ShowSeries(int index, bool on);
    // The chart's bitmap at the chart's size; handed over directly, never through the clipboard.
    QImage ChartPicture() const;

    TChartPlot* Chart1;

private:
    const REF_TEST* FTest = nullptr;
};
