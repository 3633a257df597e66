#pragma once
#include <QString>

// "0.0##" with the user's decimal separator (22 -> "22,0" in a comma locale): read-out texts, never files.
QString FormatParamValue(double value);
