#include "data/Envdata.h"

#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/File.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "data/Rewrite.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

QString TwoDigits(int v)
{
    if (v < 0 || v > 99)
        return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    QString text(2, Qt::Uninitialized);
    PutDigits<2>(text.data(), v);
    return text;
}

// "dd/mm/yyyy" with fixed separators, whatever the user's settings.
QString NumericDate(QDate d)
{
    if (d.year() < 0 || d.year() > 9999)
        return QStringLiteral("%1/%2/%3")
            .arg(TwoDigits(d.day()), TwoDigits(d.month()), QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')));
    QString text(10, Qt::Uninitialized);
    QChar* c = PutDigits<2>(text.data(), d.day());
    *c++ = u'/';
    c = PutDigits<2>(c, d.month());
    *c++ = u'/';
    PutDigits<4>(c, d.year());
    return text;
}

QString DayText(QDate d) { return d == Clock::Now().date() ? QStringLiteral("Сегодня") : NumericDate(d); }

QString HourMinuteText(QTime t) { return TwoDigits(t.hour()) + QLatin1Char(':') + TwoDigits(t.minute()); }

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

// The layout every sample is written in: "DA=dd/mm/yyyy,TM=hh:nn:ss:zzzz,T=..,P=..,H=..". The readers
// below take the text as UTF-16 (a line handed over) or as the bytes of a day file.
constexpr qsizetype FixedLength = 31;   // the date and time with the comma after them

// Whether text at c begins with the literal s; unrolled, as it runs for every sample.
template <class Char, size_t N>
bool StartsWith(const Char* c, const char16_t (&s)[N])
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (char16_t(c[i]) != s[i])
            return false;
    return true;
}

template <class Char>
bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

// The n-digit number at c, or -1 when a character there is no digit.
template <int N, class Char>
int Digits(const Char* c)
{
    int value = 0;
    for (int i = 0; i < N; ++i) {
        if (!IsDigit(c[i]))
            return -1;
        value = value * 10 + (c[i] - '0');
    }
    return value;
}

// The date and time fields of a text that begins in that layout: day, month, year, hour, minute,
// second, millisecond, as the tag search would read them there. False for any other text.
template <class Char>
bool FixedDateTime(const Char* c, qsizetype size, std::array<int, 7>& fields)
{
    if (size < FixedLength)
        return false;
    fields = {Digits<2>(c + 3),  Digits<2>(c + 6),  Digits<4>(c + 9), Digits<2>(c + 17),
              Digits<2>(c + 20), Digits<2>(c + 23), Digits<4>(c + 26)};
    return StartsWith(c, u"DA=") && c[5] == '/' && c[8] == '/' && StartsWith(c + 13, u",TM=") && c[19] == ':' &&
           c[22] == ':' && c[25] == ':' && c[30] == ',' &&
           std::all_of(fields.begin(), fields.end(), [](int field) { return field >= 0; });
}

// A value as the samples are written: an optional minus, digits, a dot and digits, no more digits
// than a double holds exactly; read as StrToFloatDot reads it. Past it, or nullptr for any other text.
template <class Char>
const Char* WrittenValue(const Char* c, const Char* end, double& value)
{
    const bool negative = c < end && *c == '-';
    c += negative;
    const Char* start = c;
    uint64_t mantissa = 0;
    for (; c < end && IsDigit(*c); ++c)
        mantissa = mantissa * 10 + uint64_t(*c - '0');
    if (c == start || c == end || *c != '.')
        return nullptr;
    const Char* point = c++;
    for (; c < end && IsDigit(*c); ++c)
        mantissa = mantissa * 10 + uint64_t(*c - '0');
    const int decimals = int(c - point - 1);
    if (decimals < 1 || c - start - 1 > MaxExactDigits)
        return nullptr;
    value = negative ? -ExactDecimal(mantissa, decimals) : ExactDecimal(mantissa, decimals);
    return c;
}

// A sample in the written layout at c, read as FromString's tag search reads it when the line ends
// there: past its last value, or nullptr (`point` left to that search) for any other text before end.
template <class Char>
const Char* ReadWritten(const Char* c, const Char* end, ENVIRONMENT_POINT& point, TLocalTimeRun& run)
{
    std::array<int, 7> f;
    if (!FixedDateTime(c, end - c, f))
        return nullptr;
    c += FixedLength;
    double read[3];
    if (end - c < 2 || !StartsWith(c, u"T=") || !(c = WrittenValue(c + 2, end, read[0])))
        return nullptr;
    if (end - c < 3 || !StartsWith(c, u",P=") || !(c = WrittenValue(c + 3, end, read[1])))
        return nullptr;
    if (end - c < 3 || !StartsWith(c, u",H=") || !(c = WrittenValue(c + 3, end, read[2])))
        return nullptr;
    const QDate date = run.Date(f[2], f[1], f[0]);
    // QTime(h, m, s, ms) without its second look at the fields and its calls, paid at each sample.
    const bool timeValid = QTime::isValid(f[3], f[4], f[5], f[6]);
    const QTime timeOfDay = QTime::fromMSecsSinceStartOfDay(((f[3] * 60 + f[4]) * 60 + f[5]) * 1000 + f[6]);
    // A year no date text can show is no time either, so the point is written back as it was read.
    point.Time = date.isValid() && timeValid && f[2] >= 1 ? run.ToDays(date, timeOfDay) : 0;
    point.T = read[0];
    point.P = read[1];
    point.H = read[2];
    return c;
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
    const char16_t* end = line.utf16() + line.size();
    if (ReadWritten(line.utf16(), end, *this, run) == end)
        return;
    *this = ENVIRONMENT_POINT();
    // A line that begins in the written layout has its date and time read in place; its first "DA="
    // and "TM=" are those fields, so the tags are searched for only after them.
    std::array<int, 7> fixed;
    const qsizetype skip = FixedDateTime(line.utf16(), line.size(), fixed) ? FixedLength : 0;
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

QString ENVIRONMENT_POINT::DateText() const { return IsValid() ? DayText(DaysToDateTime(Time).date()) : QString(); }

QString ENVIRONMENT_POINT::TimeText() const
{
    return IsValid() ? HourMinuteText(DaysToDateTime(Time).time()) : QString();
}

QString ENVIRONMENT_POINT::DateText(TLocalTimeRun& run) const
{
    if (!IsValid())
        return QString();
    QDate d;
    QTime t;
    run.ToDateAndTime(Time, d, t);
    return DayText(d);
}

QString ENVIRONMENT_POINT::TimeText(TLocalTimeRun& run) const
{
    if (!IsValid())
        return QString();
    QDate d;
    QTime t;
    run.ToDateAndTime(Time, d, t);
    return HourMinuteText(t);
}

void ENVIRONMENT_POINTS_LIST::Clear()
{
    TIndexedLines::Clear();
    lastSampleTime_ = 0;
    run_ = TLocalTimeRun();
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
    // IsValid() with its bound asked once instead of at each sample.
    const double first = FirstValidTime();
    std::erase_if(items_, [first](const auto& sample) { return !(sample->Time > first); });
}

bool ENVIRONMENT_POINTS_LIST::Load(const TFastIniFile& ini)
{
    Clear();
    return Loaded(LoadLines(ini, run_));
}

bool ENVIRONMENT_POINTS_LIST::Load(const std::vector<TIniLine>& lines)
{
    Clear();
    return Loaded(LoadLines(lines, run_));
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
    QByteArray bytes;   // none for a file that is missing
    ReadWholeFile(name, OPEN_EXISTING, bytes);
    if (!LoadWritten(bytes)) {
        std::vector<TIniLine> lines;   // the samples parsed as they stand, with no settings entry made for each
        const TFastIniFile ini(name, bytes, HistorySection, lines);
        Load(lines);
    }
    return Count();
}

bool ENVIRONMENT_POINTS_LIST::LoadWritten(const QByteArray& bytes)
{
    // "[ENV]" alone, then keys 0, 1, ... in order, each line a sample in the written layout.
    static constexpr char header[] = "[ENV]\r\n";
    if (!bytes.startsWith(header))
        return false;
    const char* c = bytes.constData() + qsizetype(sizeof header) - 1;
    const char* end = bytes.constData() + bytes.size();
    // Room for as many samples as lines of the shortest written form fit, instead of a pass to count
    // the lines: "0=", the date and time, "T=0.0,P=0.0,H=0.0" and CRLF.
    constexpr qsizetype shortestLine = 2 + FixedLength + 17 + 2;
    ReserveBlock(int(std::min<qsizetype>(MaxCount, (end - c) / shortestLine + 1)));
    for (int n = 0; c < end; ++n) {
        if (n == MaxCount) {   // more samples than a list holds
            Clear();
            return false;
        }
        // The key as IsKeyOf takes it: the decimal text of n, without leading zeros.
        unsigned key = 0;
        const auto [keyEnd, error] = std::from_chars(c, end, key);
        const bool keyOfN = error == std::errc() && keyEnd < end && *keyEnd == '=' && key == unsigned(n) &&
                            (keyEnd == c + 1 || *c != '0');
        // No '\r' can be part of a sample, so its line ends where the sample does, or the file is no list.
        const char* lineEnd = keyOfN ? ReadWritten(keyEnd + 1, end, *Add(), run_) : nullptr;
        if (!lineEnd || end - lineEnd < 2 || lineEnd[0] != '\r' || lineEnd[1] != '\n') {
            Clear();
            return false;
        }
        c = lineEnd + 2;
    }
    return Loaded(Count() > 0);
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
    return items_.empty() ? QString() : items_.front()->TimeText(run_);
}

QString ENVIRONMENT_POINTS_LIST::LastTimeText() const
{
    return items_.empty() ? QString() : items_.back()->TimeText(run_);
}

QString ENVIRONMENT_POINTS_LIST::LastDateText() const
{
    return items_.empty() ? QString() : items_.back()->DateText(run_);
}
