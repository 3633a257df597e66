#include "data/Envdata.h"

#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Rewrite.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

constexpr double OneMinute = 1.0 / 1440;
const QString HistorySection = QStringLiteral("ENV");

double FirstValidTime()
{
    static const double days = DateTimeToDays(QDateTime(QDate(2016, 1, 1), QTime(0, 0)));
    return days;
}

QString DefaultHistoryFile() { return DataFolder + QStringLiteral("EnvData.ini"); }

QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// "dd/mm/yyyy" with fixed separators, whatever the user's settings.
QString NumericDate(QDate d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(TwoDigits(d.day()), TwoDigits(d.month()), QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')));
}

// The integer at offset of text, read as StrToIntDef0 reads it; 0 past the end.
int IntAt(QStringView text, qsizetype offset) { return offset < text.size() ? StrToIntDef0(text.mid(offset)) : 0; }

// Where the value of each tag "DA=", "TM=", "T=", "P=", "H=" begins at its first occurrence in the
// line, -1 for a missing tag; one pass instead of a search per tag.
std::array<qsizetype, 5> TagValues(QStringView line)
{
    std::array<qsizetype, 5> at;
    at.fill(-1);
    const auto set = [&at](int k, qsizetype value) {
        if (at[size_t(k)] < 0)
            at[size_t(k)] = value;
    };
    for (qsizetype eq = 1; eq < line.size(); ++eq) {
        if (line[eq] != u'=')
            continue;
        switch (line[eq - 1].unicode()) {
        case u'A':
            if (eq >= 2 && line[eq - 2] == u'D')
                set(0, eq + 1);
            break;
        case u'M':
            if (eq >= 2 && line[eq - 2] == u'T')
                set(1, eq + 1);
            break;
        case u'T': set(2, eq + 1); break;
        case u'P': set(3, eq + 1); break;
        case u'H': set(4, eq + 1); break;
        default: break;
        }
    }
    return at;
}

// The layout every sample is written in; '#' stands for a digit.
constexpr char16_t FixedLayout[] = u"DA=##/##/####,TM=##:##:##:####,";
constexpr qsizetype FixedLength = qsizetype(std::size(FixedLayout)) - 1;

// The date and time fields of a line that begins in that layout: day, month, year, hour, minute,
// second, millisecond, as the tag search would read them there. False for any other line.
bool FixedDateTime(QStringView line, std::array<int, 7>& fields)
{
    if (line.size() < FixedLength)
        return false;
    size_t k = 0;
    int value = 0;
    for (qsizetype i = 0; i < FixedLength; ++i) {
        const char16_t c = line[i].unicode();
        if (FixedLayout[i] == u'#') {
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        } else if (c != FixedLayout[i]) {
            return false;
        } else if (i > 0 && FixedLayout[i - 1] == u'#') {
            fields[k++] = std::exchange(value, 0);
        }
    }
    return true;
}

}   // namespace

QString ENVIRONMENT_DATA::TemperatureText() const
{
    return T > NoTemperature ? FloatToText1(T) + QStringLiteral(" °C") : QString();
}

QString ENVIRONMENT_DATA::PressureText() const
{
    return P >= 0 && P <= 820 ? RoundHalfAway(P, 0) + QStringLiteral(" мм рт.ст.") : QString();
}

QString ENVIRONMENT_DATA::HumidityText() const
{
    return H >= 0 && H <= 100 ? FloatToText1(H) + QStringLiteral(" %") : QString();
}

bool ENVIRONMENT_POINT::IsValid() const { return Time > FirstValidTime(); }

QString ENVIRONMENT_POINT::ToString() const
{
    TLocalTimeRun run;
    return ToString(run);
}

QString ENVIRONMENT_POINT::ToString(TLocalTimeRun& run) const
{
    QDate d;
    QTime t;
    run.ToDateAndTime(Time, d, t);
    return QStringLiteral("DA=") + NumericDate(d) +
           QStringLiteral(",TM=%1:%2:%3:%4,T=")
               .arg(TwoDigits(t.hour()), TwoDigits(t.minute()), TwoDigits(t.second()),
                    QStringLiteral("%1").arg(t.msec(), 4, 10, QLatin1Char('0'))) +
           FloatToText(T) + QStringLiteral(",P=") + FloatToText(P) + QStringLiteral(",H=") + FloatToText(H);
}

void ENVIRONMENT_POINT::FromString(QStringView line)
{
    TLocalTimeRun run;
    FromString(line, run);
}

void ENVIRONMENT_POINT::FromString(QStringView line, TLocalTimeRun& run)
{
    *this = ENVIRONMENT_POINT();
    // A line in the written layout has its date and time read in place; its first "DA=" and "TM="
    // are those fields, so the tags are searched for only after them.
    std::array<int, 7> fixed;
    const qsizetype skip = FixedDateTime(line, fixed) ? FixedLength : 0;
    auto at = TagValues(line.mid(skip));
    for (qsizetype& value : at)
        value = value < 0 ? value : value + skip;
    QDate date;
    int year = 0;
    QTime timeOfDay(0, 0);
    if (skip) {
        year = fixed[2];
        date = QDate(year, fixed[1], fixed[0]);
        timeOfDay = QTime(fixed[3], fixed[4], fixed[5], fixed[6]);
    } else {
        if (at[0] >= 0) {
            const QStringView v = line.mid(at[0], 31);
            year = IntAt(v, 6);
            date = QDate(year, IntAt(v, 3), IntAt(v, 0));
        }
        if (at[1] >= 0) {
            const QStringView v = line.mid(at[1], 31);
            timeOfDay = QTime(IntAt(v, 0), IntAt(v, 3), IntAt(v, 6), IntAt(v, 9));
        }
    }
    // A year no date text can show is no time either, so the point is written back as it was read.
    if (date.isValid() && timeOfDay.isValid() && year >= 1 && year <= 9999)
        Time = run.ToDays(date, timeOfDay);
    if (at[2] >= 0)
        T = StrToFloatDot(line.mid(at[2]));
    if (at[3] >= 0)
        P = StrToFloatDot(line.mid(at[3]));
    if (at[4] >= 0)
        H = StrToFloatDot(line.mid(at[4]));
}

QString ENVIRONMENT_POINT::DateText() const
{
    if (!IsValid())
        return QString();
    const QDate d = DaysToDateTime(Time).date();
    return d == Clock::Now().date() ? QStringLiteral("Сегодня") : NumericDate(d);
}

QString ENVIRONMENT_POINT::TimeText() const
{
    if (!IsValid())
        return QString();
    const QTime t = DaysToDateTime(Time).time();
    return TwoDigits(t.hour()) + QLatin1Char(':') + TwoDigits(t.minute());
}

void ENVIRONMENT_POINTS_LIST::Clear()
{
    TIndexedLines::Clear();
    lastSampleTime_ = 0;
}

bool ENVIRONMENT_POINTS_LIST::AddSample(const ENVIRONMENT_DATA& values)
{
    const double now = DateTimeToDays(Clock::Now());
    if (now - lastSampleTime_ < OneMinute)
        return true;
    if (std::trunc(lastSampleTime_) != std::trunc(now)) {
        // The finished day goes to its own file first; until that succeeds nothing is dropped.
        if (lastSampleTime_ > FirstValidTime() && !SaveToFile(DayFileName(lastSampleTime_)))
            return false;
        Clear();
        QFile::remove(DefaultHistoryFile());
    }
    lastSampleTime_ = now;
    if (ENVIRONMENT_POINT* sample = Add()) {
        static_cast<ENVIRONMENT_DATA&>(*sample) = values;
        sample->Time = now;
    }
    return true;
}

void ENVIRONMENT_POINTS_LIST::AssignValid(const ENVIRONMENT_POINTS_LIST& other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto& sample : other.items_) {
        if (!sample->IsValid())
            continue;
        ENVIRONMENT_POINT* copy = Add();
        if (!copy)
            break;
        copy->Assign(*sample);
    }
}

void ENVIRONMENT_POINTS_LIST::RemoveInvalid()
{
    std::erase_if(items_, [](const auto& sample) { return !sample->IsValid(); });
}

bool ENVIRONMENT_POINTS_LIST::Load(const TFastIniFile& ini)
{
    Clear();
    TLocalTimeRun run;
    return Loaded(LoadLines(ini, run));
}

bool ENVIRONMENT_POINTS_LIST::Load(const std::vector<TIniLine>& lines)
{
    Clear();
    TLocalTimeRun run;
    return Loaded(LoadLines(lines, run));
}

bool ENVIRONMENT_POINTS_LIST::Loaded(bool read)
{
    if (read)
        lastSampleTime_ = items_.back()->Time;
    return read;
}

bool ENVIRONMENT_POINTS_LIST::SaveToFile(const QString& fileName) const
{
    TFastIniFile ini(fileName.isEmpty() ? DefaultHistoryFile() : fileName, true);
    ini.CurrentSection = HistorySection;
    TLocalTimeRun run;
    Save(ini, run);
    return RewriteIniFile(ini);
}

int ENVIRONMENT_POINTS_LIST::LoadFromFile(const QString& fileName)
{
    Clear();
    const QString name = fileName.isEmpty() ? DefaultHistoryFile() : fileName;
    if (!QFile::exists(name))
        return 0;
    std::vector<TIniLine> lines;   // the samples parsed as they stand, with no settings entry made for each
    TFastIniFile ini(name, HistorySection, lines);
    Load(lines);
    return Count();
}

QString ENVIRONMENT_POINTS_LIST::DayFileName(double dateTime)
{
    const QDate d = DaysToDateTime(dateTime).date();
    const QString month = DataFolder + QStringLiteral("Env/%1/%2").arg(d.year()).arg(TwoDigits(d.month()));
    QDir().mkpath(month);
    return month + QLatin1Char('/') + TwoDigits(d.day()) + QStringLiteral(".ini");
}

QString ENVIRONMENT_POINTS_LIST::FirstTimeText() const
{
    return items_.empty() ? QString() : items_.front()->TimeText();
}

QString ENVIRONMENT_POINTS_LIST::LastTimeText() const { return items_.empty() ? QString() : items_.back()->TimeText(); }

QString ENVIRONMENT_POINTS_LIST::LastDateText() const { return items_.empty() ? QString() : items_.back()->DateText(); }
