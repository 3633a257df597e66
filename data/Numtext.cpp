#include "data/Numtext.h"

#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr qsizetype StrToFloatDotChars = 127;   // what StrToFloatDot reads of a text

bool IsCSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool IsDigit(QStringView text, qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; }

// Skips leading white space and an optional sign, leaving i on the first digit; true for "-".
bool SkipToDigits(QStringView text, qsizetype& i)
{
    i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    return i < text.size() && (text[i] == u'+' || text[i] == u'-') && text[i++] == u'-';
}

// For a decimal text whose value no double holds: whether it lies above the largest one (else
// below the smallest). The order of the first significant digit plus the exponent tells.
bool AboveRange(std::string_view number)
{
    long long order = 0;
    bool point = false, significant = false;
    size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.')
            point = true;
        else if (number[i] >= '0' && number[i] <= '9') {
            significant = significant || number[i] != '0';
            if (significant && !point)
                ++order;
            else if (!significant && point)
                --order;
        }
    }
    long long exponent = 0;
    bool negativeExponent = false;
    if (i < number.size()) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negativeExponent = number[i++] == '-';
        for (; i < number.size() && exponent < 1'000'000'000; ++i)
            exponent = exponent * 10 + (number[i] - '0');
    }
    return order + (negativeExponent ? -exponent : exponent) > 0;
}

// The C decimal conversion; the character at `point`, when not -1, counts as the decimal point.
double ParseDecimal(QStringView text, qsizetype point)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    const qsizetype start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Digits are gathered for the exact fast path as they are scanned.
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool anyDigit = false;
    for (; IsDigit(text, i); ++i, anyDigit = true)
        if (mantissa || text[i] != u'0')
            mantissa = mantissa * 10 + (text[i].unicode() - u'0'), ++digits;
    if (i < text.size() && (text[i] == u'.' || i == point)) {
        for (++i; IsDigit(text, i); ++i, anyDigit = true) {
            if (mantissa || text[i] != u'0')
                mantissa = mantissa * 10 + (text[i].unicode() - u'0'), ++digits;
            ++decimals;
        }
    }
    if (!anyDigit)
        return 0.0;
    bool exponent = false;   // counts only when digits follow it
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (IsDigit(text, j)) {
            while (IsDigit(text, j))
                ++j;
            i = j;
            exponent = true;
        }
    }

    // Everything beyond the exact case goes through from_chars.
    if (!exponent && digits <= MaxExactDigits && decimals <= MaxExactDecimals) {
        const double value = ExactDecimal(mantissa, decimals);
        return negative ? -value : value;
    }

    QVarLengthArray<char, 64> number;   // from_chars wants plain chars and no "+" sign
    for (qsizetype k = start; k < i; ++k) {
        if (k == start && text[k] == u'+')
            continue;
        number.append(k == point ? '.' : char(text[k].unicode()));
    }
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        const double nearest = AboveRange(std::string_view(number.data(), size_t(number.size())))
                                   ? std::numeric_limits<double>::max()
                                   : 0.0;
        return negative ? -nearest : nearest;
    }
    return value;
}

// v with 15 significant digits, as the display patterns take them ("d.dddddddddddddde+x"); the end of the text.
char* Scientific15(double v, char (&sci)[32])
{
    return std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14).ptr;
}

}   // namespace

QString RoundHalfAway(double v, int decimals)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // 15 significant digits first, as the display patterns take them; then round that decimal text.
    // Read-outs are formatted for every stand at every poll: plain buffers, no allocation but the result's.
    char sci[32];
    const char* sciEnd = Scientific15(std::fabs(v), sci);
    const char* e = std::find(static_cast<const char*>(sci), sciEnd, 'e');
    char digits[17];   // a carry may add a leading digit
    int count = 0;
    digits[count++] = sci[0];
    for (const char* c = sci + 2; c < e; ++c)
        digits[count++] = *c;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), sciEnd, exponent);
    int pointPos = exponent + 1;   // digits before the decimal point

    const int keep = pointPos + decimals;
    if (keep < 0) {
        digits[0] = '0';
        count = pointPos = 1;
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                std::copy_backward(digits, digits + count, digits + count + 1);
                digits[0] = '1';
                ++count;
                ++pointPos;
            }
        }
    }
    const auto digitAt = [&](int i) { return i >= 0 && i < count ? digits[i] : '0'; };

    int first = 0;   // leading zeros of the integer part are left out
    while (first < pointPos && digitAt(first) == '0')
        ++first;
    bool nonZero = first < pointPos;
    for (int i = 0; i < decimals && !nonZero; ++i)
        nonZero = digitAt(pointPos + i) != '0';
    QVarLengthArray<char, 64> out;
    if (v < 0 && nonZero)
        out.append('-');
    if (first >= pointPos)
        out.append('0');
    for (int i = first; i < pointPos; ++i)
        out.append(digitAt(i));
    if (decimals > 0) {
        out.append('.');
        for (int i = 0; i < decimals; ++i)
            out.append(digitAt(pointPos + i));
    }
    return QString::fromLatin1(out.data(), out.size());
}

QString FloatToText(double v)
{
    QString text = RoundHalfAway(v, 3);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return text;   // NAN, INF
    qsizetype end = text.size();
    while (end > dot + 2 && text[end - 1] == u'0')
        --end;
    // StrToFloatDot reads a value's first 127 characters. A magnitude whose digits do not fit in them (only a
    // damaged file holds one) is written with an exponent, its 15 significant digits, so it reads back alike.
    if (end > StrToFloatDotChars) {
        char sci[32];
        return QString::fromLatin1(sci, Scientific15(v, sci) - sci);
    }
    text.truncate(end);
    return text;
}

QString FloatToText1(double v) { return DisplayFixed(v, 1); }

QString DisplayFixed(double v, int decimals)
{
    QString text = RoundHalfAway(v, decimals);
    return text.replace(u'.', QLocale::system().decimalPoint());
}

QString FloatToFixed(double v)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString IntToText(int v) { return QString::number(v); }

bool IsDigits(QStringView text)
{
    qsizetype i = 0;
    while (IsDigit(text, i))
        ++i;
    return i > 0 && i == text.size();
}

int StrToIntDef0(QStringView text)
{
    qsizetype i;
    const bool negative = SkipToDigits(text, i);
    uint32_t value = 0;   // wraps like the 32-bit accumulator stored files were read with
    for (; IsDigit(text, i); ++i)
        value = value * 10 + uint32_t(text[i].unicode() - u'0');
    return int(negative ? 0u - value : value);
}

int StrToIntSat(QStringView text)
{
    qsizetype i;
    const bool negative = SkipToDigits(text, i);
    const int64_t limit = negative ? -int64_t(INT_MIN) : INT_MAX;
    int64_t value = 0;
    for (; IsDigit(text, i); ++i)
        value = std::min(limit, value * 10 + (text[i].unicode() - u'0'));
    return int(negative ? -value : value);
}

double TextToFloat(QStringView text) { return ParseDecimal(text, -1); }

double StrToFloatDot(QStringView text)
{
    const QStringView head = text.left(StrToFloatDotChars);
    // Whichever of comma and dot comes first decides; the scan stops there.
    qsizetype point = -1;
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == u'.')
            break;
        if (head[i] == u',') {
            point = i;
            break;
        }
    }
    return ParseDecimal(head, point);
}

double StrToFloatDot(const char* text) { return StrToFloatDot(QString::fromLatin1(text ? text : "")); }

QString& CommaToDot(QString& text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    return text;
}
