#pragma once
// The ambient sensor's 13 holding registers and the decoding of temperature, pressure and humidity.

#include <QString>
#include <cstdint>

struct DORVAND_DATA {
    static constexpr int Count = 13;
    static constexpr double HPaToMmHg = 0.75006375541921;

    uint16_t regs[Count] = {};

    bool TemperatureIsError() const;
    double GetTemperature() const;
    QString TemperatureErrorText() const;

    bool PressureIsError() const;
    double GetPressureHPa() const;
    double GetPressureMmHg() const;
    QString PressureErrorText() const;

    bool HumidityIsError() const;
    double GetHumidity() const;
    QString HumidityErrorText() const;
};
