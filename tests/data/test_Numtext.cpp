/*
 * Checks the number and text conversions. Doubles written for files always use a dot. The display
 * forms use the system locale's separator. Parsing ignores the locale. Most tests are tables of
 * input and expected result, and each row names itself in the failure message. The last test
 * switches the C library to the user's locale and writes through TFastIniFile, so the dot-only
 * rule is checked under a locale that may use a comma.
 */
#include "data/Fastini.h"
#include "data/Numtext.h"
#include "tests/data/support/FileBytes.h"

#include <QLocale>
#include <QTemporaryDir>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// FloatToText keeps at most three decimals and at least one, and rounds a half away from zero. So
// 999.9995 carries into "1000.0", and a negative value that rounds to zero prints as "0.0".
TEST(Numtext, FloatToTextRoundsHalvesAwayFromZero)
{
    const struct {
        double v;
        const char* text;
    } rows[] = {
        {22, "22.0"},         {0.5, "0.5"},
        {1.23456, "1.235"},   {-100, "-100.0"},
        {0, "0.0"},           {1.0005, "1.001"},   // 1.000499999... in binary: the 15 significant digits decide
        {-1.0005, "-1.001"},  {0.0005, "0.001"},
        {0.00049, "0.0"},     {-0.0004, "0.0"},   // no "-0.0"
        {999.9995, "1000.0"}, {12345678.9, "12345678.9"},
        {1e-300, "0.0"},      {101.325, "101.325"},
        {-0.125, "-0.125"},   {1e17, "100000000000000000.0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FloatToText(row.v), row.text) << row.v;

    EXPECT_EQ(FloatToText(std::nan("")), "NAN");
}

// A magnitude whose digits would not fit in what StrToFloatDot reads (a damaged file's) is written with an
// exponent and reads back as the same text; below that, fixed notation as always.
TEST(Numtext, FloatToTextOfAHugeValueReadsBackTheSame)
{
    // 1e120 still comes out in fixed notation. From 1e130 on, the text is the exponent form with
    // 15 significant digits: a 1 and fourteen zeros in the 1e130 row.
    const double max = std::numeric_limits<double>::max();
    const struct {
        double v;
        const char* text;
    } rows[] = {
        {1e120, nullptr},
        {-1e120, nullptr},
        {1e130, "1.00000000000000e+130"},
        {-2.5e200, "-2.50000000000000e+200"},
        {max, "1.79769313486232e+308"},
        {-max, "-1.79769313486232e+308"},
    };
    for (const auto& row : rows) {
        const QString text = FloatToText(row.v);
        // A null text marks a row where only the shape is checked: a trailing ".0" and no 'e'.
        if (row.text) {
            EXPECT_EQ(text, row.text) << row.v;
        } else {
            EXPECT_TRUE(text.endsWith(QStringLiteral(".0")) && !text.contains(u'e')) << text.toStdString();
        }
        // The ",P=1.0" tail makes the text look like a curve entry. StrToFloatDot must stop at
        // that comma, because a comma after a dot is not a decimal point, and the reprinted value
        // must equal the text.
        EXPECT_EQ(FloatToText(StrToFloatDot(text + QStringLiteral(",P=1.0"))), text) << row.v;
    }
}

// RoundHalfAway writes exactly the asked number of decimals, with no width limit. For
// 123456789012345.67 with one decimal, only 15 significant digits are kept, giving
// "123456789012346.0". -5e-324 with no decimals gives "0" without a sign.
TEST(Numtext, RoundHalfAwayAtItsEdges)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        int decimals;
        const char* text;
    } rows[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.15, 1, "0.2"},
        {9.96, 1, "10.0"},
        {0.5, 0, "1"},
        {0.49, 0, "0"},
        {-0.5, 0, "-1"},
        {-0.49, 0, "0"},
        {0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.005, 2, "-0.01"},
        {99.995, 2, "100.00"},
        {-99.995, 2, "-100.00"},
        {21.375, 2, "21.38"},
        {100.0005, 3, "100.001"},
        {0.0005, 3, "0.001"},
        {0.0004999, 3, "0.000"},
        {5e-324, 3, "0.000"},
        {-5e-324, 0, "0"},
        {4294967.295, 3, "4294967.295"},
        {-21474836.48, 2, "-21474836.48"},
        {123456789012345.67, 1, "123456789012346.0"},
        {1e20, 0, "100000000000000000000"},
        {std::nan(""), 2, "NAN"},
        {inf, 3, "INF"},
        {-inf, 0, "-INF"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RoundHalfAway(row.v, row.decimals), row.text) << row.v << " " << row.decimals;
    // The largest double, about 1.797e308, has 309 integer digits: the 15 significant ones
    // "179769313486232", then 294 zeros, then one decimal.
    const QString largest = RoundHalfAway(std::numeric_limits<double>::max(), 1);
    EXPECT_EQ(largest, QStringLiteral("179769313486232") + QString(294, u'0') + QStringLiteral(".0"));
    EXPECT_EQ(RoundHalfAway(-1e300, 0), QStringLiteral("-1") + QString(300, u'0'));
    // The display form differs only in the user's separator.
    const QString dp = QLocale::system().decimalPoint();
    // DisplayFixed rounds as RoundHalfAway does (21.375 to 21.38) and only swaps in the system
    // separator. With zero decimals no separator appears.
    EXPECT_EQ(DisplayFixed(-21.375, 2), QStringLiteral("-21") + dp + QStringLiteral("38"));
    EXPECT_EQ(DisplayFixed(7, 0), QStringLiteral("7"));
    EXPECT_EQ(FloatToText1(40), QStringLiteral("40") + dp + QStringLiteral("0"));
}

// FloatToFixed always gives six decimals and no exponent, so 1e20 prints all 21 integer digits.
TEST(Numtext, FixedAndIntegerTexts)
{
    EXPECT_EQ(FloatToFixed(0.5), "0.500000");
    EXPECT_EQ(FloatToFixed(22), "22.000000");
    EXPECT_EQ(FloatToFixed(-100), "-100.000000");
    EXPECT_EQ(FloatToFixed(46368.75), "46368.750000");
    EXPECT_EQ(FloatToFixed(1e20), "100000000000000000000.000000");
    EXPECT_EQ(IntToText(-42), "-42");
}

// IsDigits needs at least one character and only ASCII digits. Length is not checked, so a
// 20-digit string passes.
TEST(Numtext, DigitsOnly)
{
    for (const char* yes : {"0", "07", "12345678901234567890"})
        EXPECT_TRUE(IsDigits(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"", "+7", "-7", "7 ", " 7", "7a", "1.5"})
        EXPECT_FALSE(IsDigits(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(IsDigits(QStringLiteral("٣")));   // a digit of another script
}

// StrToIntSat clamps to INT_MIN or INT_MAX, while StrToIntDef0 keeps the low 32 bits: 3000000000
// minus 2^32 is -1294967296, and 4294967298 minus 2^32 is 2. Both skip leading blanks and a '+',
// stop at the first non-digit, and give 0 for a lone "-".
TEST(Numtext, TypedNumbersSaturateWhereStoredOnesWrap)
{
    const struct {
        const char* text;
        int typed;
        int stored;
    } rows[] = {
        {"3000000000", INT_MAX, -1294967296},
        {"4294967298", INT_MAX, 2},
        {"-3000000000", INT_MIN, 1294967296},
        {"99999999999999999999", INT_MAX, 1661992959},
        {"2147483647", INT_MAX, INT_MAX},
        {"-2147483648", INT_MIN, INT_MIN},
        {" +65 кПа", 65, 65},
        {"-", 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StrToIntSat(QString::fromUtf8(row.text)), row.typed) << row.text;
        EXPECT_EQ(StrToIntDef0(QString::fromUtf8(row.text)), row.stored) << row.text;
    }
}

// StrToFloatDot takes a comma as the decimal point only when no dot came first: "12,5" is 12.5 and
// ",5" is 0.5. TextToFloat takes only the dot, so "12,5" is 12. An exponent without digits is left
// unread, and words give 0.
TEST(Numtext, ParsingIgnoresTheLocale)
{
    const struct {
        const char* text;
        int integer;
        double dot;
        double c;
    } rows[] = {
        // text, StrToIntDef0, StrToFloatDot, TextToFloat
        {"12,5", 12, 12.5, 12.0}, {"", 0, 0.0, 0.0},          {"3.", 3, 3.0, 3.0},
        {"1.5,2", 1, 1.5, 1.5},   // a dot before the comma: the comma stays
        {"-7x", -7, -7.0, -7.0},  {" \t+12", 12, 12.0, 12.0}, {".5", 0, 0.5, 0.5},
        {",5", 0, 0.5, 0.0},      {"1e3", 1, 1000.0, 1000.0}, {"1e", 1, 1.0, 1.0},   // an exponent needs digits
        {"abc", 0, 0.0, 0.0},     {"inf", 0, 0.0, 0.0},       {"-", 0, 0.0, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(StrToIntDef0(QString::fromLatin1(row.text)), row.integer);
        EXPECT_DOUBLE_EQ(StrToFloatDot(QString::fromLatin1(row.text)), row.dot);
        EXPECT_DOUBLE_EQ(StrToFloatDot(row.text), row.dot);
        EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(row.text)), row.c);
    }
    // Out of range: the nearest finite value, whatever the digits look like.
    const double max = std::numeric_limits<double>::max();
    const struct {
        std::string text;
        double value;
    } outside[] = {
        {"1" + std::string(400, '0') + "e-1", max},
        {"-1" + std::string(400, '0'), -max},
        {"0." + std::string(400, '0') + "1", 0.0},
        {"-0." + std::string(400, '0') + "1e+5", -0.0},
        {"1e999999999999999999999", max},
        {"1e-999999999999999999999", 0.0},
        {"0.000001e309", 1e303},
    };
    for (const auto& row : outside) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TextToFloat(QString::fromStdString(row.text)), row.value);
        // EXPECT_EQ counts -0.0 and 0.0 as equal, so the sign bit is compared on its own.
        EXPECT_EQ(std::signbit(TextToFloat(QString::fromStdString(row.text))), std::signbit(row.value));
    }
    // The exact short-number path agrees with a full conversion.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // An integer in [-1e9, 1e9), scaled down by 2^k with k from 0 to 39, has a short binary
        // fraction. Each printed text is compared with std::from_chars, which rounds correctly.
        // ASSERT_EQ stops at the first of up to 60000 mismatches.
        const double v = std::ldexp(double(random() % 2000000000) - 1e9, -int(random() % 40));
        for (int decimals : {3, 6, 15}) {
            const std::string text = QString::number(v, 'f', decimals).toStdString();
            double expected = 0;
            std::from_chars(text.data(), text.data() + text.size(), expected);
            ASSERT_EQ(TextToFloat(QString::fromStdString(text)), expected) << text;
        }
    }

    // Only the first 127 characters count.
    EXPECT_DOUBLE_EQ(StrToFloatDot(QString(126, u'0') + QStringLiteral("1,5")), 1.0);

    QString text = QStringLiteral("1.5,2,3");
    EXPECT_EQ(CommaToDot(text), "1.5.2,3");   // unlike StrToFloatDot, always the first comma
}

TEST(Numtext, FilesCarryDotsAndDisplayTheLocaleSeparator)
{
    // The test script runs this again under ru_RU.UTF-8: the C library's locale is the user's here.
    std::setlocale(LC_ALL, "");
    const QChar separator = QLocale::system().decimalPoint().at(0);
    // Only under a Russian locale is the separator known to be a comma. Under any other locale it
    // is taken as found.
    if (qEnvironmentVariable("LC_ALL").startsWith(QStringLiteral("ru_RU"))) {
        EXPECT_EQ(separator, u',');
    }

    EXPECT_EQ(FloatToText(1.25), "1.25");
    // FloatToText1 rounds to one decimal, half away from zero: 1.25 to 1.3, and -0.04 to 0.0 with
    // no minus.
    EXPECT_EQ(FloatToText1(1.25), u'1' + QString(separator) + u'3');
    EXPECT_EQ(FloatToText1(-0.04), u'0' + QString(separator) + u'0');
    EXPECT_DOUBLE_EQ(StrToFloatDot("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(TextToFloat(u"1.25"), 1.25);

    QTemporaryDir dir;
    const QString path = dir.filePath("numbers.ini");
    {
        // The inner block ends ini's life before the bytes are compared, so the file must be
        // complete by then.
        TFastIniFile ini(path, true);
        ini.WriteFloat("S", "f", 1.25);
        ini.WriteString("S", "p", FloatToText(-0.5));
    }
    // WriteFloat gives six decimals like FloatToFixed, and WriteString keeps "-0.5". Both keep the
    // dot and CRLF line ends under the user's locale.
    EXPECT_EQ(ReadBytes(path), QByteArray("[S]\r\nf=1.250000\r\np=-0.5\r\n"));
    TFastIniFile back(path);
    EXPECT_DOUBLE_EQ(back.ReadFloat("S", "f", 0), 1.25);
}

}   // namespace
