/*
 * Checks the Windows-1251 and DOS 866 code page conversions: every byte round-trips, known
 * Cyrillic texts encode to exact bytes, and characters a page lacks become "?".
 */
#include "data/Codepage.h"

#include <gtest/gtest.h>

namespace {

QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

TEST(Codepage, EveryByteRoundTrips)
{
    // All 256 byte values must survive decoding and re-encoding, including any the code page
    // leaves undefined.
    EXPECT_EQ(ToCp1251(FromCp1251(AllBytes())), AllBytes());
    EXPECT_EQ(ToCp866(FromCp866(AllBytes())), AllBytes());
}

TEST(Codepage, CyrillicTextsAndMissingCharacters)
{
    const QString text = QStringLiteral("Ёлкин №5 «тест» €");
    // The literal is split so that the digit 5 is not read as part of the preceding hex escape.
    EXPECT_EQ(ToCp1251(text), QByteArray("\xA8\xEB\xEA\xE8\xED \xB9"
                                         "5 \xAB\xF2\xE5\xF1\xF2\xBB \x88"));
    EXPECT_EQ(FromCp1251(ToCp1251(text)), text);
    EXPECT_EQ(ToCp866(QStringLiteral("Отчёт №1")), QByteArray("\x8E\xE2\xE7\xF1\xE2 \xFC"
                                                              "1"));

    // Characters the code page lacks become one "?" each, also outside the BMP.
    EXPECT_EQ(ToCp1251(QStringLiteral("a日b😀c")), "a?b?c");
    EXPECT_EQ(ToCp866(QStringLiteral("€")), "?");
}

}   // namespace
