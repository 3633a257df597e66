#pragma once
// Number texts. Texts for files never follow the user's locale (always a dot); only the display
// texts (FloatToText1, DisplayFixed) use QLocale::system() and never go into files.

#include <QString>
#include <QStringView>
#include <cstdint>

// Decimal text of v with `decimals` places, halves rounded away from zero on the value's
// 15 significant digits (as the display patterns "0.0##", "0.0" and "0" round); always a dot.
QString RoundHalfAway(double v, int decimals);

QString FloatToText(double v);                  // "0.0##": 22 -> "22.0", 1.23456 -> "1.235"
QString FloatToText1(double v);                 // "0.0" with the user's decimal separator (display only)
QString DisplayFixed(double v, int decimals);   // RoundHalfAway with the user's decimal separator (display only)
QString FloatToFixed(double v);                 // "%f": 22 -> "22.000000", never an exponent
QString IntToText(int v);
// True for a text of decimal digits only, at least one ("07" yes; "", "+7", "7 " no).
bool IsDigits(QStringView text);

// Writes v (0 <= v < 10^N) as N digits with leading zeros at out; past them. For texts made at every
// poll or sample, where formatting through arg() costs more than the rest of the text.
template <int N>
QChar* PutDigits(QChar* out, int v)
{
    for (int i = N - 1; i >= 0; --i, v /= 10)
        out[i] = QChar(u'0' + v % 10);
    return out + N;
}

// Leading white space, optional sign, decimal digits up to the first other character, in a
// 32-bit integer; 0 when there are none ("-7x" -> -7, "abc" -> 0).
int StrToIntDef0(QStringView text);
// The same reading for what an operator types: a number past the 32-bit range stays at its end
// ("3000000000" -> 2147483647) instead of wrapping as stored files are read.
int StrToIntSat(QStringView text);
// A locale-independent C decimal conversion: leading white space, "." as decimal point, optional
// exponent, stops at the first character that does not fit; 0.0 when nothing converts ("1,5" -> 1.0).
// A value beyond the largest double reads as the largest finite one, a value too small for any as 0.
double TextToFloat(QStringView text);
// At most the first 127 characters; the first comma becomes a dot unless a dot comes before it;
// then TextToFloat ("12,5" -> 12.5, "1.5,2" -> 1.5).
double StrToFloatDot(QStringView text);
double StrToFloatDot(const char* text);

// mantissa / 10^decimals for up to 15 significant digits and 22 decimals: both are exact doubles
// there, so the one division rounds correctly (the fast case of the readings above).
inline constexpr int MaxExactDigits = 15;
inline constexpr int MaxExactDecimals = 22;
inline double ExactDecimal(uint64_t mantissa, int decimals)
{
    static constexpr double pow10[MaxExactDecimals + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return double(mantissa) / pow10[decimals];
}
QString& CommaToDot(QString& text);   // the first comma becomes a dot, in place
