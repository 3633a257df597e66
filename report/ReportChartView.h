#pragma once
// Chart views of a report, drawn from their series data with the program's chart painter.
#include "report/ReportModel.h"

#include <QList>
#include <QPointF>

class QPainter;

// The points of one series data item: X times of day "hh:mm:ss" as days, Y decimal values with a
// dot; a pair that does not parse is left out.
QList<QPointF> ReportSeriesPoints(const TReportSeriesData& data);
void DrawReportChart(QPainter& painter, const TReportChart& chart);
