/*
 * Reads the six ambient bounds from the settings file. It turns one sensor reading into panel
 * texts and values, and compares those values with the bounds. It also maps a click position on
 * the status bar to the series to show. Each quantity is decoded on its own, so a fault in one
 * leaves the other two intact.
 */
#include "ui/common/AmbientStatus.h"

#include "data/Fastini.h"
#include "data/Numtext.h"
#include "data/SettingKeys.h"

void TAmbientRanges::Load(const TFastIniFile &ini)
{
    TenvMin = Settings::TenvMin.Read(ini);
    TenvMax = Settings::TenvMax.Read(ini);
    HMin = Settings::HMin.Read(ini);
    HMax = Settings::HMax.Read(ini);
    PMin = Settings::PMin.Read(ini);
    PMax = Settings::PMax.Read(ini);
}

TAmbientReading DecodeAmbientReading(const DORVAND_DATA &data)
{
    TAmbientReading r;
    // On a fault the value is not written, so it keeps the ENVIRONMENT_DATA default.
    if (data.TemperatureIsError()) {
        r.Temperature = data.TemperatureErrorText();
    } else {
        r.Values.T = data.GetTemperature();
        r.Temperature = QStringLiteral("Температура: ") + FloatToText1(r.Values.T) + QStringLiteral(" °C");
    }
    if (data.HumidityIsError()) {
        r.Humidity = data.HumidityErrorText();
    } else {
        r.Values.H = data.GetHumidity();
        r.Humidity = QStringLiteral("Влажность: ") + FloatToText1(r.Values.H) + QStringLiteral(" %");
    }
    if (data.PressureIsError()) {
        r.Pressure = data.PressureErrorText();
    } else {
        r.Values.P = data.GetPressureMmHg();
        // Pressure goes through RoundHalfAway with 0 digits, while temperature and humidity go
        // through FloatToText1.
        r.Pressure = QStringLiteral("Давление: ") + RoundHalfAway(r.Values.P, 0) + QStringLiteral(" мм рт.ст.");
    }
    return r;
}

TAmbientFlags AmbientOutOfRange(const ENVIRONMENT_DATA &v, const TAmbientRanges &r)
{
    TAmbientFlags f;
    // Bounds are inclusive: with a range of 30..60, H = 60 is not flagged and H = 65 is. H = 101
    // is never flagged, because values outside 0..100 are skipped. P = 0 never lights.
    f.T = v.T > ENVIRONMENT_DATA::NoTemperature && (v.T < r.TenvMin || v.T > r.TenvMax);
    f.H = v.H >= 0 && v.H <= 100 && (v.H < r.HMin || v.H > r.HMax);
    f.P = v.P != 0 && (v.P < r.PMin || v.P > r.PMax);
    return f;
}

TAmbientFlags AmbientSeriesAt(int x)
{
    // Three bands, each 150 pixels wide: 220..369 gives temperature, 370..519 humidity and
    // 520..669 pressure. Any other x, such as 100 or 700, gives all three.
    if (x >= 220 && x < 370)
        return {true, false, false};
    if (x >= 370 && x < 520)
        return {false, true, false};
    if (x >= 520 && x < 670)
        return {false, false, true};
    return {true, true, true};
}
