#include "Numtext.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsCSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool IsDigit(QStringView text, qsizetype i)
{
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

} // namespace

QString RoundHalfAway(double v, int decimals)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // 15 significant digits first, as the display patterns take them; then round that decimal text.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
    int pointPos = std::stoi(sci.substr(ePos + 1)) + 1;   // digits before the decimal point

    const int keep = pointPos + decimals;
    if (keep < 0) {
        digits = "0";
        pointPos = 1;
    } else if (keep < int(digits.size())) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    }

    std::string intPart, fracPart;
    for (int i = 0; i < pointPos; ++i)
        intPart += i < int(digits.size()) ? digits[i] : '0';
    for (int i = 0; i < decimals; ++i) {
        const int d = pointPos + i;
        fracPart += d >= 0 && d < int(digits.size()) ? digits[d] : '0';
    }
    const auto nonZero = [](const std::string& s) { return s.find_first_not_of('0') != std::string::npos; };
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    const bool negative = v < 0 && (nonZero(intPart) || nonZero(fracPart));
    if (intPart.empty())
        intPart = "0";
    std::string out = (negative ? "-" : "") + intPart;
    if (decimals > 0)
        out += "." + fracPart;
    return QString::fromLatin1(out);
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
    text.truncate(end);
    return text;
}

QString FloatToText1(double v)
{
    QString text = RoundHalfAway(v, 1);
    return text.replace(u'.', QLocale::system().decimalPoint());
}

QString FloatToFixed(double v)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString IntToText(int v) { return QString::number(v); }

int StrToIntDef0(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    uint32_t value = 0;   // wraps like the 32-bit accumulator stored files were read with
    for (; IsDigit(text, i); ++i)
        value = value * 10 + uint32_t(text[i].unicode() - u'0');
    return int(negative ? 0u - value : value);
}

double TextToFloat(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    for (; IsDigit(text, i); ++i, anyDigit = true)
        number += char(text[i].unicode());
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; IsDigit(text, i); ++i, anyDigit = true)
            number += char(text[i].unicode());
    }
    if (!anyDigit)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        if (IsDigit(text, j)) {
            for (; IsDigit(text, j); ++j)
                exponent += char(text[j].unicode());
            number += exponent;
        }
    }
    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        const bool tiny = number.find("e-") != std::string::npos;
        const bool negative = number[0] == '-';
        return tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

double StrToFloatDot(QStringView text)
{
    QString head = text.left(127).toString();
    const qsizetype comma = head.indexOf(u',');
    const qsizetype dot = head.indexOf(u'.');
    if (comma >= 0 && (dot < 0 || dot > comma))
        head[comma] = u'.';
    return TextToFloat(head);
}

double StrToFloatDot(const char* text)
{
    return StrToFloatDot(QString::fromLatin1(text ? text : ""));
}

QString& CommaToDot(QString& text)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    return text;
}
