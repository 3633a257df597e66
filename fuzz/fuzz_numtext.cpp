// Number and date texts against references: decimal texts against the C library's strtod (the
// nearest finite value outside the range of doubles), integers against 64-bit arithmetic wrapped to
// 32 bits, curve point and ambient sample lines read in one pass against the general reader, day
// counts against the calendar.
#include "data/Clock.h"
#include "data/Curdata.h"
#include "data/Envdata.h"
#include "data/Numtext.h"
#include "fuzz/FuzzSupport.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

namespace {

// strtod knows "inf", "nan" and hexadecimal numbers; these texts are drawn from what both read.
std::string DecimalText(const uint8_t *data, size_t size)
{
    static const char alphabet[] = "0123456789.eE+- \t";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const char c = char(data[i]);
        text += c && std::strchr(alphabet, c) ? c : alphabet[data[i] % (sizeof alphabet - 1)];
    }
    return text;
}

void CheckDecimal(const std::string &text)
{
    const double reference = std::strtod(text.c_str(), nullptr);
    // Above the range the largest double; below it strtod already gives the nearest (0 or subnormal).
    const double expected =
        std::isinf(reference) ? std::copysign(std::numeric_limits<double>::max(), reference) : reference;
    const double value = TextToFloat(QString::fromLatin1(text));
    FUZZ_CHECK(std::memcmp(&value, &expected, sizeof value) == 0);
}

void CheckInteger(const std::string &text)
{
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos)
        i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + uint64_t(text[i] - '0');
    const auto expected = int32_t(uint32_t(negative ? 0 - value : value));
    FUZZ_CHECK(StrToIntDef0(QString::fromLatin1(text)) == expected);
}

// A curve point line in its written form is read in one pass, any other order by the general reader:
// the text in each place of both orders (the other places written as the program writes them) reads
// the same bits.
void CheckPointLine(const std::string &text)
{
    const QString x = QString::fromLatin1(text);
    const char *written[6] = {"22.1", "-21.35", "23.4", "41.0", "120", "0"};
    for (int k = 0; k < 6; ++k) {
        QString v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = i == k ? x : QString::fromLatin1(written[i]);
        QString line, turned;
        for (int i = 0; i < 6; ++i) {
            const QString field = QString::fromLatin1("PTVHME" + i, 1) + QLatin1Char('=') + v[i];
            line += (i ? QStringLiteral(",") : QString()) + field;
            turned = field + (i ? QStringLiteral(",") : QString()) + turned;
        }
        CURDATA_POINT a, b;
        a.FromString(line);
        b.FromString(turned);
        FUZZ_CHECK(std::memcmp(&a.P, &b.P, sizeof a.P) == 0 && std::memcmp(&a.T, &b.T, sizeof a.T) == 0);
        FUZZ_CHECK(std::memcmp(&a.V, &b.V, sizeof a.V) == 0 && std::memcmp(&a.H, &b.H, sizeof a.H) == 0);
        FUZZ_CHECK(a.M == b.M && a.E == b.E);
    }
}

// An ambient sample line in its written form has its values read in place, any other line by the tag
// search (a leading blank sends it there): the text in each value's place reads the same bits both ways.
void CheckAmbientLine(const std::string &text)
{
    const QString x = QString::fromLatin1(text);
    const QString written[3] = {QStringLiteral("21.5"), QStringLiteral("745.2"), QStringLiteral("38.0")};
    for (int k = 0; k < 3; ++k) {
        QString line = QStringLiteral("DA=05/03/2026,TM=10:20:30:0004");
        for (int i = 0; i < 3; ++i)
            line += QStringLiteral(",%1=").arg(QLatin1Char("TPH"[i])) + (i == k ? x : written[i]);
        ENVIRONMENT_POINT inPlace, byTags;
        inPlace.FromString(line);
        byTags.FromString(u' ' + line);
        FUZZ_CHECK(std::memcmp(&inPlace.Time, &byTags.Time, sizeof inPlace.Time) == 0);
        FUZZ_CHECK(std::memcmp(&inPlace.T, &byTags.T, sizeof inPlace.T) == 0);
        FUZZ_CHECK(std::memcmp(&inPlace.P, &byTags.P, sizeof inPlace.P) == 0);
        FUZZ_CHECK(std::memcmp(&inPlace.H, &byTags.H, sizeof inPlace.H) == 0);
    }
}

void CheckDays(const uint8_t *data, size_t size)
{
    if (size < sizeof(double))
        return;
    double days;
    std::memcpy(&days, data, sizeof days);
    const QDateTime t = DaysToDateTime(days);
    // Within the years 1 to 9999 every day count is a date; outside none is.
    const bool inside = std::isfinite(days) && days > -693594.0 && days < 2958465.99999;
    if (std::isfinite(days) && days > -693593.0 && days < 2958465.0)
        FUZZ_CHECK(t.isValid());
    if (!inside)
        FUZZ_CHECK(!t.isValid());
    // Between -1 and 0 the sign is lost (both sides are 30 December 1899), as stored files have it.
    if (t.isValid() && (days >= 0 || days <= -1)) {
        FUZZ_CHECK(t.date().year() >= 1 && t.date().year() <= 9999);
        FUZZ_CHECK(std::fabs(DateTimeToDays(t) - days) <= 0.6 / 86400000 + 1e-9 * std::fabs(days));
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool cLocale = [] {
        setenv("TZ", "UTC", 1);   // no local time gaps
        tzset();
        return std::setlocale(LC_ALL, "C") != nullptr;
    }();
    FUZZ_CHECK(cLocale);
    const std::string text = DecimalText(data, size);
    CheckDecimal(text);
    CheckInteger(text);
    CheckPointLine(text);
    CheckAmbientLine(text);
    CheckDays(data, size);
    return 0;
}
