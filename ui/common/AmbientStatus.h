#pragma once
// What one sensor reading shows on the ambient status bar, which out-of-range indicators light, and
// which series a click on the bar asks for. No widgets, so each rule is testable on its own.

#include "comm/Dorvand.h"
#include "data/Envdata.h"
#include "data/SettingKeys.h"

#include <QString>

class TFastIniFile;

// The normal ranges of the ambient values.
struct TAmbientRanges {
    double TenvMin = Settings::TenvMin.Default, TenvMax = Settings::TenvMax.Default;
    double HMin = Settings::HMin.Default, HMax = Settings::HMax.Default;
    double PMin = Settings::PMin.Default, PMax = Settings::PMax.Default;

    void Load(const TFastIniFile &ini);
};

// The three value panels' texts and the values a reading gives; a fault word gives its fault text
// and the missing value for that quantity only.
struct TAmbientReading {
    QString Temperature, Humidity, Pressure;
    ENVIRONMENT_DATA Values;
};
TAmbientReading DecodeAmbientReading(const DORVAND_DATA &data);

struct TAmbientFlags {
    bool T = false, H = false, P = false;
    bool operator==(const TAmbientFlags &) const = default;
};

// Indicators shown: a missing temperature or humidity hides its indicator, a missing pressure lights it.
TAmbientFlags AmbientOutOfRange(const ENVIRONMENT_DATA &values, const TAmbientRanges &ranges);

// The series an ambient window shows after a click at x on the ambient status bar.
TAmbientFlags AmbientSeriesAt(int x);
