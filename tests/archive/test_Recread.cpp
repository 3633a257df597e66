#include "archive/Recread.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

QString Fixture(const char *name) { return QStringLiteral(TAMBEROLIN_FIXTURES "/") + QLatin1String(name); }

struct ReadCase {
    const char *file;
    const char *name;
    const char *adr;
    double start;
    bool good;
};

class RecordReaders : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RecordReaders, ReadTheFirstMatchingLineOnly)
{
    const ReadCase &c = GetParam();
    const TRecordSummary summary = ReadRecordSummary(Fixture(c.file));
    EXPECT_EQ(summary.Name, QString::fromUtf8(c.name));
    EXPECT_EQ(summary.Adr, QString::fromUtf8(c.adr));
    EXPECT_DOUBLE_EQ(summary.Start, c.start);
    EXPECT_EQ(summary.Good, c.good);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RecordReaders,
    ::testing::Values(
        // Windows-1251 type name; a comma as the decimal point; "Name=" inside the curve is never reached.
        ReadCase{"state_5_passed.ini", "Стандарт", "3", 45366.5, true},
        ReadCase{"state_4_failed.ini", "Стандарт", "3", 45366.5, false},
        ReadCase{"user_result_1_before_adr_state_4.ini", "Стандарт", "3", 45366.5, true},
        ReadCase{"user_result_0_before_adr_state_5.ini", "Стандарт", "3", 45366.5, false},
        // Reading for the verdict stops at "Adr=": a later "UserResult=" does not count.
        ReadCase{"user_result_after_adr.ini", "Стандарт", "3", 45366.5, false},
        // No "Adr=" at all: the last state seen up to the end decides.
        ReadCase{"no_name_no_adr.ini", "", "", 45366.25, true},
        // Keys are matched with their case.
        ReadCase{"keys_lower_case.ini", "", "", 0, false},
        // Over-long lines continue as lines of their own: 255 bytes for most readers, 127 for the start.
        ReadCase{"key_in_long_line_continuation.ini", "Tail", "", 2.5, false},
        // Bare line feeds end lines too; nothing after the curve section's line is looked at.
        ReadCase{"lf_only_name_after_curve.ini", "", "7", 45366.5, true},
        ReadCase{"does_not_exist.ini", "", "", 0, false}),
    [](const auto &info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

}   // namespace
