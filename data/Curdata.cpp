#include "Curdata.h"

#include "Fastini.h"
#include "Numtext.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace {

// Nearest multiple of 0.1, exact halves to the even multiple.
double RoundToTenth(double x)
{
    return std::nearbyint(x * 10) / 10;
}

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

} // namespace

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

void CURDATA_POINT::SetHumidity(double x)
{
    H = x >= 0 && x <= 100 ? RoundToTenth(x) : NoHumidity;
}

QString CURDATA_POINT::PressureText() const
{
    return E & PressureInvalidBits ? QString() : FloatToText(P);
}

QString CURDATA_POINT::TemperatureText() const
{
    return E & TemperatureInvalidBit ? QString() : FloatToText(T);
}

QString CURDATA_POINT::EnvTemperatureText() const
{
    return HasEnvTemperature() ? DisplayUpToTwoDecimals(V) : QString();
}

QString CURDATA_POINT::HumidityText() const
{
    return HasHumidity() ? FloatToText1(H) : QString();
}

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
    return QStringLiteral("P=") + FloatToText(P) + QStringLiteral(",T=") + FloatToText(T)
        + QStringLiteral(",V=") + FloatToText(V) + QStringLiteral(",H=") + FloatToText(H)
        + QStringLiteral(",M=") + IntToText(M) + QStringLiteral(",E=") + QString::number(E);
}

void CURDATA_POINT::FromString(QStringView line)
{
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
