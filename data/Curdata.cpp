#include "Curdata.h"

#include "Fastini.h"
#include "Numtext.h"

#include <QLocale>
#include <algorithm>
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

// The text right after the first occurrence of tag, or a null view when the tag is absent.
QStringView AfterTag(QStringView line, QStringView tag)
{
    const qsizetype at = line.indexOf(tag);
    return at < 0 ? QStringView() : line.mid(at + tag.size());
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
    if (QStringView v = AfterTag(line, u"P="); !v.isNull())
        P = StrToFloatDot(v);
    if (QStringView v = AfterTag(line, u"T="); !v.isNull())
        T = StrToFloatDot(v);
    if (QStringView v = AfterTag(line, u"V="); !v.isNull())
        SetEnvTemperature(StrToFloatDot(v));
    if (QStringView v = AfterTag(line, u"H="); !v.isNull())
        SetHumidity(StrToFloatDot(v));
    if (QStringView v = AfterTag(line, u"M="); !v.isNull())
        M = StrToIntDef0(v);
    if (QStringView v = AfterTag(line, u"E="); !v.isNull())
        E = unsigned(StrToIntDef0(v));
}

void CURDATA_POINT::Save(TFastIniFile& ini, int n) const
{
    ini.WriteString(IntToText(n), ToString());
}

bool CURDATA_POINT::Load(const TFastIniFile& ini, int n)
{
    const QString key = IntToText(n);
    if (!ini.ValueExists(key))
        return false;
    FromString(ini.ReadString(key, QString()));
    return true;
}

CURDATA_POINT* CURDATA_POINTS_LIST::Get(int index) const
{
    return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

CURDATA_POINT* CURDATA_POINTS_LIST::Add()
{
    if (Count() >= MaxCount)
        return nullptr;
    items_.push_back(std::make_unique<CURDATA_POINT>());
    return items_.back().get();
}

void CURDATA_POINTS_LIST::Delete(int index)
{
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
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

void CURDATA_POINTS_LIST::Save(TFastIniFile& ini) const
{
    for (int n = 0; n < Count(); ++n)
        items_[n]->Save(ini, n);
}

bool CURDATA_POINTS_LIST::Load(const TFastIniFile& ini)
{
    Clear();
    const TIniSection* section = ini.FindSection(ini.CurrentSection);
    if (!section || !section->FindParam(QStringLiteral("0")))
        return false;
    for (int n = 0; n < MaxCount; ++n) {
        const TIniParam* entry = section->FindParam(IntToText(n));
        if (!entry)
            break;
        Add()->FromString(entry->Value());
    }
    return true;
}
