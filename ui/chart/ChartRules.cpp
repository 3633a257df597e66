/*
 * Stateless helpers the test chart calls while building and labelling its series. They cover the
 * threshold lines from a profile or a start pressure, a point's x in days, and its per-curve
 * values filtered by status bits. They also give clock texts, the picture file name and format,
 * the left axis title and the meaning of a modified click. None keeps state, so they can be called
 * in any order.
 */
#include "ui/chart/ChartRules.h"

#include "data/Curdata.h"
#include "data/Testprofile.h"

#include <QStringList>
#include <cmath>

namespace {
const char* const PictureExtensions[] = {".bmp", ".png", ".pdf"};
}

TLimitLines LimitsFromType(const TTestProfile& type)
{
    // Pressure is taken as kPa already while the drop is divided down from Pa, and the profile
    // time goes from minutes to days: Pressure 100, PressureDrop 5000 and Time 720 give {95, 100,
    // 0.5}.
    return {type.Pressure - type.PressureDrop / 1000.0, double(type.Pressure), type.Time / 1440.0};
}

TLimitLines LimitsFromStartPressure(int startPressure, const TTestProfile& type)
{
    // Widened to 64 bits before the subtraction so that no int overflow can occur: a start of
    // 101325 Pa with a drop of 5000 gives lines at 96.325 and 101.325 kPa.
    const qint64 low = qint64(startPressure) - type.PressureDrop;
    return {low / 1000.0, startPressure / 1000.0, type.Time / 1440.0};
}

// Seconds since the start over 86400: M = 43200 lies at x = 0.5.
double PointDays(const CURDATA_POINT& point) { return point.M / 86400.0; }

std::array<std::optional<double>, ChoosableCurves> CurveValues(const CURDATA_POINT& point)
{
    std::array<std::optional<double>, ChoosableCurves> v;
    // Any one of the pressure-invalid bits leaves the optional empty, so the curve gets a gap
    // instead of a wrong value.
    if ((point.E & PressureInvalidBits) == 0)
        v[CurveP] = point.P;
    if ((point.E & TemperatureInvalidBit) == 0)
        v[CurveT] = point.T;
    if (point.HasEnvTemperature())
        v[CurveTenv] = point.V;
    if (point.HasHumidity())
        v[CurveHum] = point.H;
    return v;
}

QString TimeOfDayText(double days)
{
    if (!std::isfinite(days))
        days = 0;
    // The time of day of a date-time is its fraction, taken positive as stored files have it.
    const long long ms = std::llround(std::fabs(std::fmod(days, 1.0)) * 86400000.0) % 86400000;
    const long long s = ms / 1000;
    // 0.75 days gives 64800 s, which prints as "18:00:00".
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

QString PictureFilters() { return QStringLiteral("Bitmaps (*.bmp);;PNG (*.png);;PDF (*.pdf)"); }

TPictureFile PictureFile(const QString& name, int filterIndex)
{
    // The filter index is 1-based, matching the order of PictureFilters and PictureExtensions.
    if (filterIndex < 1 || filterIndex > 3 || name.isEmpty())
        return {};
    // The name's own extension wins over the filter: "a.PNG" with filter 1 gives {"a.PNG", 2},
    // while "a" with filter 1 gives {"a.bmp", 1}.
    for (int format = 1; format <= 3; ++format)
        if (name.endsWith(QLatin1String(PictureExtensions[format - 1]), Qt::CaseInsensitive))
            return {name, format};
    return {name + QLatin1String(PictureExtensions[filterIndex - 1]), filterIndex};
}

QString ValueAxisTitle(const std::array<bool, ChoosableCurves>& active)
{
    // Indexed like TChartCurve, so active[i] names the curve CurveP, CurveT, CurveTenv or
    // CurveHum.
    static const char* const titles[ChoosableCurves] = {"P, кПа", "T, °C", "Te, °C", "H, %"};
    QStringList parts;
    for (int i = 0; i < ChoosableCurves; ++i) {
        if (active[i])
            parts << QString::fromUtf8(titles[i]);
    }
    return parts.join(QStringLiteral("    "));
}

TSeriesClick SeriesClickFor(Qt::KeyboardModifiers modifiers)
{
    // Shift is tested first, so Shift+Ctrl shows every series.
    if (modifiers & Qt::ShiftModifier)
        return TSeriesClick::ShowAll;
    if (modifiers & Qt::ControlModifier)
        return TSeriesClick::ShowOnly;
    return TSeriesClick::FollowButton;
}
