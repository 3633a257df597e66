#pragma once
// The rules of the test chart that need no widget: which curve a point goes on, where the threshold
// lines lie, the time texts of the read-outs and the picture file name.

#include <QString>
#include <Qt>
#include <array>
#include <optional>

struct CURDATA_POINT;
class TTestProfile;

// The chart's series in drawing order; the first four are the curves of the tool buttons.
enum TChartCurve { CurveP, CurveT, CurveTenv, CurveHum, CurvePLow, CurvePHigh, CurveCount };
inline constexpr int ChoosableCurves = 4;

// Threshold lines in kPa from time 0 to `end` (days).
struct TLimitLines {
    double low;
    double high;
    double end;
};
TLimitLines LimitsFromType(const TTestProfile& type);
// From the start pressure in Pa; a start pressure below the allowed drop gives a negative lower line.
TLimitLines LimitsFromStartPressure(int startPressure, const TTestProfile& type);

// The chart's x of a point: its seconds since the start in days.
double PointDays(const CURDATA_POINT& point);
// The point's value on each of P, T, Te, H, or none where its status bits or a missing ambient
// value leave it off that curve.
std::array<std::optional<double>, ChoosableCurves> CurveValues(const CURDATA_POINT& point);

// "%02d:%02d:%02d" of the time of day of a date-time value in days (for a time since the start, the
// time since the start, up to a day).
QString TimeOfDayText(double days);

// The picture dialog's filters, and the file a save writes with its format (1 BMP, 2 PNG, 3 PDF, as the
// filters): a name ending in an offered extension is written in that format, whatever the chosen filter;
// another name gets the filter's extension. An empty name and format 0 for a filter out of range.
struct TPictureFile {
    QString Name;
    int Format = 0;
};
QString PictureFilters();
TPictureFile PictureFile(const QString& name, int filterIndex);

// What a click on a series button does, by the modifier keys held at the click: with Shift every series
// shows, with Ctrl only the clicked one, otherwise the clicked series follows its button. The test chart
// and the ambient history share it.
enum class TSeriesClick { ShowAll, ShowOnly, FollowButton };
TSeriesClick SeriesClickFor(Qt::KeyboardModifiers modifiers);

// Left axis title naming the active curves with their units.
QString ValueAxisTitle(const std::array<bool, ChoosableCurves>& active);
