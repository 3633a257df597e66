/*
 * Decodes the sensor's raw registers: register 3 is temperature, 4 pressure and 6 humidity. Each
 * value getter returns 0.0 when its register holds a fault code, so callers tell a fault from a
 * real zero with the IsError methods, and get the fault's text from the matching ErrorText method.
 */
#include "comm/Dorvand.h"

namespace {

enum { RegTemperature = 3, RegPressure = 4, RegHumidity = 6 };

// Pressure and humidity fault words count down from 0xFFFF; the first four texts are shared.
const char *const PressureTexts[] = {
    "Ещё не прочитан",
    "Датчик отключён",
    "Нет микросхемы датчика",
    "Датчик закорочен на ноль",
    "Ошибка в интерфейсе с микросхемой",
    "Ошибка в работе микросхемы",
    "Нет готовности преобразования",
    "Обновите ПО",
};
const char *const HumidityTexts[] = {
    "Ещё не прочитан",
    "Датчик отключён",
    "Нет микросхемы датчика",
    "Датчик закорочен на ноль",
    "Нет готовности преобразования",
    "Нет подтверждения ACK",
};

constexpr uint16_t PressureFirstError = 0xFFF8;
constexpr uint16_t HumidityFirstError = 0xFFFA;

}   // namespace

bool DORVAND_DATA::TemperatureIsError() const
{
    switch (regs[RegTemperature]) {
    case 0x8000:
    case 0x9000:
    case 0xA000:
    case 0xB000:
    case 0xC000: return true;
    default: return false;
    }
}

// One unit is 1/16 degree: a register of 400 gives 25.0.
double DORVAND_DATA::GetTemperature() const { return TemperatureIsError() ? 0.0 : regs[RegTemperature] * 0.0625; }

QString DORVAND_DATA::TemperatureErrorText() const
{
    switch (regs[RegTemperature]) {
    case 0x8000: return QStringLiteral("Ещё не прочитан");
    case 0x9000: return QStringLiteral("Датчик закорочен");
    case 0xA000: return QStringLiteral("Нет датчика");
    case 0xB000: return QStringLiteral("Ошибка CRC");
    case 0xC000: return QStringLiteral("Ошибка 85 градусов");
    default: return QString();
    }
}

bool DORVAND_DATA::PressureIsError() const { return regs[RegPressure] >= PressureFirstError; }

// A tenth of a hectopascal per unit: 10132 gives 1013.2 hPa, about 760 mmHg.
double DORVAND_DATA::GetPressureHPa() const { return PressureIsError() ? 0.0 : regs[RegPressure] * 0.1; }

double DORVAND_DATA::GetPressureMmHg() const { return GetPressureHPa() * HPaToMmHg; }

QString DORVAND_DATA::PressureErrorText() const
{
    // The fault code counts down into the table: 0xFFFF picks the first text, 0xFFF8 the eighth
    // and last.
    return PressureIsError() ? QString::fromUtf8(PressureTexts[0xFFFF - regs[RegPressure]]) : QString();
}

bool DORVAND_DATA::HumidityIsError() const { return regs[RegHumidity] >= HumidityFirstError; }

// Full scale is 16384: a register of 8192 gives 50%.
double DORVAND_DATA::GetHumidity() const { return HumidityIsError() ? 0.0 : regs[RegHumidity] * 100.0 / 16384.0; }

QString DORVAND_DATA::HumidityErrorText() const
{
    // The same countdown over six texts, 0xFFFF down to 0xFFFA.
    return HumidityIsError() ? QString::fromUtf8(HumidityTexts[0xFFFF - regs[RegHumidity]]) : QString();
}
