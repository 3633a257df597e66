/*
 * Checks how DORVAND_DATA turns raw words into values: register 3 holds temperature, register 4
 * pressure and register 6 humidity. Each value has its own fault words, which give an error flag,
 * a zero value and a fixed text. One test covers ordinary and edge values. A parameterised table
 * covers each fault word, with the case chosen by register.
 */
#include "comm/Dorvand.h"

#include <gtest/gtest.h>

namespace {

// Only registers 3, 4 and 6 are set; the other registers keep whatever DORVAND_DATA's construction
// gives them.
DORVAND_DATA Block(uint16_t temperature, uint16_t pressure, uint16_t humidity)
{
    DORVAND_DATA d;
    d.regs[3] = temperature;
    d.regs[4] = pressure;
    d.regs[6] = humidity;
    return d;
}

}   // namespace

TEST(DorvandValues, DecodesUnsignedWords)
{
    // 0x0190 = 400, and 400 / 16 = 25.0. 10133 / 10 = 1013.3 hPa. 8192 × 100 / 16384 = 50.0 %.
    const DORVAND_DATA d = Block(0x0190, 10133, 8192);
    EXPECT_DOUBLE_EQ(d.GetTemperature(), 25.0);
    EXPECT_NEAR(d.GetPressureHPa(), 1013.3, 1e-9);
    EXPECT_NEAR(d.GetPressureMmHg(), 760.0396, 5e-5);
    EXPECT_DOUBLE_EQ(d.GetHumidity(), 50.0);
    EXPECT_FALSE(d.TemperatureIsError() || d.PressureIsError() || d.HumidityIsError());
    EXPECT_TRUE(d.TemperatureErrorText().isEmpty());
    EXPECT_TRUE(d.PressureErrorText().isEmpty());
    EXPECT_TRUE(d.HumidityErrorText().isEmpty());

    // Words next to the fault words are values: no negative temperature, humidity above 100 %.
    const DORVAND_DATA edge = Block(0x8001, 0xFFF7, 0xFFF9);
    // 0x8001 = 32769 is read unsigned: 32769 / 16 = 2048.0625, not a negative value.
    EXPECT_DOUBLE_EQ(edge.GetTemperature(), 2048.0625);
    EXPECT_FALSE(edge.PressureIsError());
    // 0xFFF9 = 65529, and 65529 × 100 / 16384 ≈ 399.96. This is a value for humidity, where the
    // fault words stop at 0xFFFA. For pressure 0xFFF7 lies just below the lowest fault word,
    // 0xFFF8.
    EXPECT_NEAR(edge.GetHumidity(), 399.96, 0.005);
    EXPECT_FALSE(edge.HumidityIsError());
}

struct FaultRow {
    const char *name;
    int reg;
    uint16_t word;
    const char *text;
};

void PrintTo(const FaultRow &row, std::ostream *os) { *os << row.name; }

class DorvandFaults : public testing::TestWithParam<FaultRow> {};

// Starts from a valid block and overwrites one register, so only the value under test carries a
// fault.
TEST_P(DorvandFaults, FaultWordGivesTextAndZero)
{
    const FaultRow &row = GetParam();
    DORVAND_DATA d = Block(0x0190, 10133, 8192);
    d.regs[row.reg] = row.word;
    const QString expected = QString::fromUtf8(row.text);
    switch (row.reg) {
    case 3:
        EXPECT_TRUE(d.TemperatureIsError());
        EXPECT_EQ(d.GetTemperature(), 0.0);
        EXPECT_EQ(d.TemperatureErrorText(), expected);
        break;
    case 4:
        EXPECT_TRUE(d.PressureIsError());
        EXPECT_EQ(d.GetPressureHPa(), 0.0);
        EXPECT_EQ(d.GetPressureMmHg(), 0.0);
        EXPECT_EQ(d.PressureErrorText(), expected);
        break;
    // Register 6 is the only other register in the table, so the default branch checks humidity.
    default:
        EXPECT_TRUE(d.HumidityIsError());
        EXPECT_EQ(d.GetHumidity(), 0.0);
        EXPECT_EQ(d.HumidityErrorText(), expected);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, DorvandFaults,
    testing::Values(FaultRow{"t8000", 3, 0x8000, "Ещё не прочитан"}, FaultRow{"t9000", 3, 0x9000, "Датчик закорочен"},
                    FaultRow{"tA000", 3, 0xA000, "Нет датчика"}, FaultRow{"tB000", 3, 0xB000, "Ошибка CRC"},
                    FaultRow{"tC000", 3, 0xC000, "Ошибка 85 градусов"}, FaultRow{"pFFFF", 4, 0xFFFF, "Ещё не прочитан"},
                    FaultRow{"pFFFE", 4, 0xFFFE, "Датчик отключён"},
                    FaultRow{"pFFFD", 4, 0xFFFD, "Нет микросхемы датчика"},
                    FaultRow{"pFFFC", 4, 0xFFFC, "Датчик закорочен на ноль"},
                    FaultRow{"pFFFB", 4, 0xFFFB, "Ошибка в интерфейсе с микросхемой"},
                    FaultRow{"pFFFA", 4, 0xFFFA, "Ошибка в работе микросхемы"},
                    FaultRow{"pFFF9", 4, 0xFFF9, "Нет готовности преобразования"},
                    FaultRow{"pFFF8", 4, 0xFFF8, "Обновите ПО"}, FaultRow{"hFFFF", 6, 0xFFFF, "Ещё не прочитан"},
                    FaultRow{"hFFFE", 6, 0xFFFE, "Датчик отключён"},
                    FaultRow{"hFFFD", 6, 0xFFFD, "Нет микросхемы датчика"},
                    FaultRow{"hFFFC", 6, 0xFFFC, "Датчик закорочен на ноль"},
                    FaultRow{"hFFFB", 6, 0xFFFB, "Нет готовности преобразования"},
                    FaultRow{"hFFFA", 6, 0xFFFA, "Нет подтверждения ACK"}),
    [](const testing::TestParamInfo<FaultRow> &info) { return std::string(info.param.name); });
