#include "data/Curdata.h"

#include "data/Fastini.h"
#include "data/Numtext.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace {

// Nearest multiple of 0.1, exact halves to the even multiple.
double RoundToTenth(double x) { return std::nearbyint(x * 10) / 10; }

// The display pattern "0.0#" with the user's decimal separator.
QString DisplayUpToTwoDecimals(double v)
{
    QString text = RoundHalfAway(v, 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Where the value of each tag "P=", "T=", "V=", "H=", "M=", "E=" begins at its first occurrence in
// the line, -1 for a missing tag; one pass instead of a search per tag.
std::array<qsizetype, 6> TagValues(QStringView line)
{
    std::array<qsizetype, 6> at;
    at.fill(-1);
    const char16_t* text = line.utf16();
    for (qsizetype eq = 1; eq < line.size(); ++eq) {
        if (text[eq] != u'=')
            continue;
        int k;
        switch (text[eq - 1]) {
        case u'P': k = 0; break;
        case u'T': k = 1; break;
        case u'V': k = 2; break;
        case u'H': k = 3; break;
        case u'M': k = 4; break;
        case u'E': k = 5; break;
        default: continue;
        }
        if (at[k] < 0)
            at[k] = eq + 1;
    }
    return at;
}

// A point line read in the form ToString writes it: each number ("-", digits, ".", digits, at most
// 15 significant ones) ends at the comma before the next tag or at the end of the line and gets the
// value the general reading gives it. Anything else (blanks, "+", exponents, decimal commas, long
// numbers, other tags or order) answers false and is left to the general reading.
class TWrittenLine {
public:
    explicit TWrittenLine(QStringView line) : at_(line.utf16()), end_(at_ + line.size()) {}

    bool Tag(char16_t tag)
    {
        if (end_ - at_ < 2 || at_[0] != tag || at_[1] != u'=')
            return false;
        at_ += 2;
        return true;
    }
    bool Real(double& value)
    {
        // Far inside the 127 characters the general reading looks at.
        const char16_t* const stop = std::min(end_, at_ + 65);
        const bool negative = at_ < stop && *at_ == u'-';
        at_ += negative;
        uint64_t mantissa = 0;
        int digits = 0;
        const char16_t* const whole = at_;
        if (!Digits(stop, mantissa, digits))
            return false;
        bool anyDigit = at_ != whole;
        int decimals = 0;
        if (at_ < stop && *at_ == u'.') {
            const char16_t* const fraction = ++at_;
            if (!Digits(stop, mantissa, digits))
                return false;
            decimals = int(at_ - fraction);
            anyDigit = anyDigit || decimals > 0;
        }
        if (!anyDigit || decimals > MaxExactDecimals || !Separator())
            return false;
        value = ExactDecimal(mantissa, decimals);
        if (negative)
            value = -value;
        return true;
    }
    // Wrapped to 32 bits as StrToIntDef0 reads it.
    bool Integer(int& value)
    {
        const bool negative = at_ < end_ && *at_ == u'-';
        at_ += negative;
        uint32_t magnitude = 0;
        const char16_t* first = at_;
        for (; at_ < end_ && *at_ >= u'0' && *at_ <= u'9'; ++at_)
            magnitude = magnitude * 10 + uint32_t(*at_ - u'0');
        if (at_ == first || !Separator())
            return false;
        value = int(negative ? 0u - magnitude : magnitude);
        return true;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    // Digits up to the first other character, into the mantissa; false past the exact case's
    // significant digits, counted as the general reading counts them (leading zeros are not).
    bool Digits(const char16_t* stop, uint64_t& mantissa, int& digits)
    {
        for (; at_ < stop && *at_ >= u'0' && *at_ <= u'9'; ++at_) {
            mantissa = mantissa * 10 + (*at_ - u'0');
            digits += mantissa != 0;
            if (digits > MaxExactDigits)
                return false;
        }
        return true;
    }
    // After a number: the comma of the next tag, or the end of the line.
    bool Separator()
    {
        if (at_ == end_)
            return true;
        if (*at_ != u',' || end_ - at_ < 2 || at_[1] < u'A' || at_[1] > u'Z')
            return false;
        ++at_;
        return true;
    }

    const char16_t* at_;
    const char16_t* end_;
};

}   // namespace

void CURDATA_POINT::SetFromRaw(int seconds, quint32 rawPressure, qint32 rawTemperature, unsigned faultBits)
{
    P = rawPressure * 0.001;
    T = rawTemperature * 0.01;
    E = faultBits & 0xFF;
    M = seconds;
}

void CURDATA_POINT::SetEnvTemperature(double x)
{
    V = x >= -55 && x <= 125 ? RoundToTenth(x) : NoEnvTemperature;   // NaN fails both tests
}

void CURDATA_POINT::SetHumidity(double x) { H = x >= 0 && x <= 100 ? RoundToTenth(x) : NoHumidity; }

QString CURDATA_POINT::PressureText() const { return E & PressureInvalidBits ? QString() : FloatToText(P); }

QString CURDATA_POINT::TemperatureText() const { return E & TemperatureInvalidBit ? QString() : FloatToText(T); }

QString CURDATA_POINT::EnvTemperatureText() const
{
    return HasEnvTemperature() ? DisplayUpToTwoDecimals(V) : QString();
}

QString CURDATA_POINT::HumidityText() const { return HasHumidity() ? FloatToText1(H) : QString(); }

void CURDATA_POINT::Assign(const CURDATA_POINT& other)
{
    M = other.M;
    P = other.P;
    T = other.T;
    E = other.E;
    SetEnvTemperature(other.V);
    SetHumidity(other.H);
}

QString CURDATA_POINT::ToString() const
{
    return QStringLiteral("P=") + FloatToText(P) + QStringLiteral(",T=") + FloatToText(T) + QStringLiteral(",V=") +
           FloatToText(V) + QStringLiteral(",H=") + FloatToText(H) + QStringLiteral(",M=") + IntToText(M) +
           QStringLiteral(",E=") + QString::number(E);
}

void CURDATA_POINT::FromString(QStringView line)
{
    // A record holds up to 50,000 lines as ToString wrote them; they are read in one pass.
    TWrittenLine in(line);
    double p, t, v, h;
    int m, e;
    if (in.Tag(u'P') && in.Real(p) && in.Tag(u'T') && in.Real(t) && in.Tag(u'V') && in.Real(v) && in.Tag(u'H') &&
        in.Real(h) && in.Tag(u'M') && in.Integer(m) && in.Tag(u'E') && in.Integer(e) && in.AtEnd()) {
        P = p;
        T = t;
        SetEnvTemperature(v);
        SetHumidity(h);
        M = m;
        E = unsigned(e);
        return;
    }
    const auto at = TagValues(line);
    if (at[0] >= 0)
        P = StrToFloatDot(line.mid(at[0]));
    if (at[1] >= 0)
        T = StrToFloatDot(line.mid(at[1]));
    if (at[2] >= 0)
        SetEnvTemperature(StrToFloatDot(line.mid(at[2])));
    if (at[3] >= 0)
        SetHumidity(StrToFloatDot(line.mid(at[3])));
    if (at[4] >= 0)
        M = StrToIntDef0(line.mid(at[4]));
    if (at[5] >= 0)
        E = unsigned(StrToIntDef0(line.mid(at[5])));
}

CURDATA_POINT* CURDATA_POINTS_LIST::FindByTime(int seconds) const
{
    for (const auto& point : items_)
        if (point->M == seconds)
            return point.get();
    return nullptr;
}

void CURDATA_POINTS_LIST::SortByTime()
{
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return unsigned(a->M) < unsigned(b->M); });
}

void CURDATA_POINTS_LIST::Merge(const CURDATA_POINTS_LIST& other)
{
    std::unordered_set<int> held;
    for (const auto& point : items_)
        held.insert(point->M);
    for (const auto& point : other.items_) {
        if (!held.insert(point->M).second)
            continue;
        CURDATA_POINT* copy = Add();
        if (!copy)
            break;
        copy->Assign(*point);
    }
    SortByTime();
}

void CURDATA_POINTS_LIST::Assign(const CURDATA_POINTS_LIST& other)
{
    if (&other == this)
        return;
    Clear();
    Merge(other);
}

double CURDATA_POINTS_LIST::MaxPressure() const
{
    if (items_.empty())
        return 0;
    double result = -100000;
    for (const auto& point : items_)
        if (!(point->E & PressureInvalidBits))
            result = std::max(result, point->P);
    return result;
}

double CURDATA_POINTS_LIST::MinPressure() const
{
    if (items_.empty())
        return 0;
    double result = 100000;
    for (const auto& point : items_)
        if (!(point->E & PressureInvalidBits))
            result = std::min(result, point->P);
    return result;
}
