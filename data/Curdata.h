#pragma once
// One measured point of a test curve and the curve itself. A point is stored as one ini value:
// "P=..,T=..,V=..,H=..,M=..,E=.." (reals "0.0##" with a dot).

#include "data/Indexedlines.h"

#include <QString>
#include <QStringView>

// Status bits of a point and of the controller's fault register.
inline constexpr unsigned TemperatureInvalidBit = 0x1;
inline constexpr unsigned PressureInvalidBits = 0x6;

struct CURDATA_POINT {
    static constexpr double NoEnvTemperature = -100;
    static constexpr double NoHumidity = -1;

    int M = 0;                     // seconds since the test start
    unsigned E = 7;                // status bits: nothing valid until the controller says so
    double P = 0;                  // kPa
    double T = 0;                  // test temperature, °C
    double V = NoEnvTemperature;   // ambient temperature, °C
    double H = NoHumidity;         // ambient humidity, %

    // A point as the polling thread hands it over: pressure in Pa, temperature in 0.01 °C.
    void SetFromRaw(int seconds, quint32 rawPressure, qint32 rawTemperature, unsigned faultBits);
    // Rounded to 0.1 (halves to even); out of range or not a number means none.
    void SetEnvTemperature(double x);   // -55 ... 125
    void SetHumidity(double x);         // 0 ... 100
    bool HasEnvTemperature() const { return V != NoEnvTemperature; }
    bool HasHumidity() const { return H != NoHumidity; }

    unsigned GetHours() const { return unsigned(M) / 3600; }
    unsigned GetMinutes() const { return unsigned(M) / 60 % 60; }
    unsigned GetSeconds() const { return unsigned(M) % 60; }

    QString PressureText() const;         // file form; empty when the pressure is invalid
    QString TemperatureText() const;      // file form; empty when the temperature is invalid
    QString EnvTemperatureText() const;   // display, "0.0#"
    QString HumidityText() const;         // display, "0.0"

    void Assign(const CURDATA_POINT& other);
    QString ToString() const;
    // Tags that are missing leave their field as it is.
    void FromString(QStringView line);
    void Save(TFastIniFile& ini, int n) const { SaveLine(*this, ini, n); }   // key n of CurrentSection
    bool Load(const TFastIniFile& ini, int n) { return LoadLine(*this, ini, n); }
};

class CURDATA_POINTS_LIST : public TIndexedLines<CURDATA_POINT, 50000> {
public:
    CURDATA_POINT* FindByTime(int seconds) const;
    // Ascending time (taken as unsigned); equal times keep their order.
    void SortByTime();
    // Appends copies of the other list's points whose time is not held yet, then sorts.
    void Merge(const CURDATA_POINTS_LIST& other);
    void Assign(const CURDATA_POINTS_LIST& other);
    // Over points whose pressure is valid; 0 for an empty list.
    double MaxPressure() const;
    double MinPressure() const;

    // Keys "0", "1", ... of CurrentSection; false when there is no key "0".
    bool Load(const TFastIniFile& ini) { return LoadLines(ini); }
    bool Load(const std::vector<TIniLine>& lines) { return LoadLines(lines); }
};
