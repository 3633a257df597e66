/*
 * Checks environment samples, lines "DA=dd/MM/yyyy,TM=hh:mm:ss:zzzz,T=,P=,H=", where T -100 and P
 * and H -1 mean missing. Lines in the written layout are read in place and others by searching the
 * tags, and both must give the same result. It checks display texts, including "Сегодня" for the
 * current day. For sample lists it checks one sample a minute, rolling the current file
 * EnvData.ini into Env/yyyy/MM/dd.ini when a new day starts, and loading and saving files.
 * DataFolderScope, ZoneScope and Clock::SetFixed make file locations, the local zone and "now"
 * fixed.
 */
#include "data/Clock.h"
#include "data/Envdata.h"
#include "data/Fastini.h"
#include "tests/data/support/DataFolderScope.h"
#include "tests/data/support/FileBytes.h"
#include "tests/data/support/ZoneScope.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <bit>
#include <gtest/gtest.h>

namespace {

QString Local(QString text)   // a display text with the user's decimal separator
{
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// A moment in December 2026 on the given day.
QDateTime At(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second, ms));
}

ENVIRONMENT_DATA Reading(double t, double p, double h)
{
    ENVIRONMENT_DATA data;
    data.T = t;
    data.P = p;
    data.H = h;
    return data;
}

TEST(ENVIRONMENT_POINT, SampleLineRoundTrips)
{
    ENVIRONMENT_POINT sample;
    static_cast<ENVIRONMENT_DATA&>(sample) = Reading(21.5, 745.2, 38);
    sample.Time = DateTimeToDays(At(11, 13, 5, 7, 123));
    const QString line = sample.ToString();
    // Milliseconds are written with four digits and values with at least one decimal, so 38
    // becomes "38.0".
    EXPECT_EQ(line, "DA=11/12/2026,TM=13:05:07:0123,T=21.5,P=745.2,H=38.0");

    ENVIRONMENT_POINT back;
    back.FromString(line);
    EXPECT_DOUBLE_EQ(back.Time, sample.Time);
    EXPECT_EQ(back.ToString(), line);
}

// A date that cannot exist, an hour of 25 or 1500 milliseconds leaves the sample without a time,
// but the value tags are still read. Without TM the time is midnight, and "T=21,5" reads as 21.5.
// A letter ends the minute digits at 2, five millisecond digits give 45, and for repeated tags the
// first one is used.
TEST(ENVIRONMENT_POINT, FromStringTreatsImpossibleDatesAsNoTime)
{
    const struct {
        const char* name;
        QString line;
        QDateTime time;   // invalid: the sample has no time
        double t, p, h;
    } cases[] = {
        {"without_TM_is_midnight", "DA=05/03/2026,T=1,P=2,H=3", QDateTime(QDate(2026, 3, 5), QTime(0, 0)), 1, 2, 3},
        {"comma_values", "DA=05/03/2026,TM=10:20:30:0004,T=21,5,P=745,25,H=40",
         QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 4)), 21.5, 745.25, 40},
        {"31_February", "DA=31/02/2026,TM=10:00:00:0000,T=1", QDateTime(), 1, -1, -1},
        {"year_20216", "DA=11/12/20216,TM=23:58:00:0250,T=1", QDateTime(), 1, -1, -1},
        {"hour_25", "DA=05/03/2026,TM=25:00:00:0000", QDateTime(), -100, -1, -1},
        {"millisecond_1500", "DA=05/03/2026,TM=10:00:00:1500", QDateTime(), -100, -1, -1},
        {"no_date", "TM=10:00:00:0000,T=5", QDateTime(), 5, -1, -1},
        {"truncated_date", "DA=05/0", QDateTime(), -100, -1, -1},
        {"garbage", "garbage", QDateTime(), -100, -1, -1},
        // Near the written layout: read by the tags, the first of each winning.
        {"letter_in_minutes", "DA=05/03/2026,TM=10:2x:30:0004,T=1", QDateTime(QDate(2026, 3, 5), QTime(10, 2, 30, 4)),
         1, -1, -1},
        {"five_digit_milliseconds", "DA=05/03/2026,TM=10:20:30:00045,T=1",
         QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 45)), 1, -1, -1},
        {"no_comma_after_time", "DA=05/03/2026,TM=10:20:30:0004", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 4)),
         -100, -1, -1},
        {"leading_space", " DA=05/03/2026,TM=10:20:30:0004,T=1", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 4)), 1,
         -1, -1},
        {"second_date_and_time", "DA=05/03/2026,TM=10:20:30:0004,DA=06/03/2026,TM=11:00:00:0000,T=2,T=3,P=4,H=5",
         QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 4)), 2, 4, 5},
        {"written_layout_impossible_day", "DA=30/02/2026,TM=10:20:30:0004,T=1", QDateTime(), 1, -1, -1},
    };
    for (const auto& c : cases) {
        ENVIRONMENT_POINT sample;
        sample.FromString(c.line);
        EXPECT_EQ(sample.IsValid(), c.time.isValid()) << c.name;
        // A sample without a time stores 0 as its day count.
        EXPECT_DOUBLE_EQ(sample.Time, c.time.isValid() ? DateTimeToDays(c.time) : 0) << c.name;
        EXPECT_DOUBLE_EQ(sample.T, c.t) << c.name;
        EXPECT_DOUBLE_EQ(sample.P, c.p) << c.name;
        EXPECT_DOUBLE_EQ(sample.H, c.h) << c.name;
    }
}

// Lines in the written layout have their values read in place; whatever the values' text, they read as
// the tag search reads the same line (a leading blank sends the line there).
TEST(ENVIRONMENT_POINT, WrittenLayoutReadsAsTheTagSearch)
{
    // Values near the written layout: long digit runs, exponents, commas, signs, trailing text,
    // repeated or missing tags, and a trailing blank.
    const char* values[] = {
        "T=21.5,P=745.2,H=38.0",
        "T=-0.0,P=0.001,H=-5.25",
        "T=00021.50,P=747.20,H=100.0",
        "T=12345678901.2345,P=1.0,H=1.0",           // 15 digits
        "T=1234567890123456789012.5,P=1.0,H=1.0",   // 23
        "T=1e5,P=1.5,H=2.5",
        "T=23.,P=1.5,H=2.5",
        "T=.5,P=1.5,H=2.5",
        "T=21,5,P=1.5,H=2.5",
        "T=nan,P=1.5,H=2.5",
        "T=-,P=1.5,H=2.5",
        "T=,P=1.5,H=2.5",
        "T=+7.5,P=1.5,H=2.5",
        "T=7.5x,P=1.5,H=2.5",
        "T=1.5,P=2.5",
        "T=1.5,P=2.5,H=3.5,T=9.5",
        "T=1.5,P=2.5,H=3.5 ",
        "P=2.5,T=1.5,H=3.5",
        "T=1.5,T=2.5,P=3.5,H=4.5",
        "T=1.5,P=2.5,H=3.5.5",
    };
    // Times past the day's end and days past the month's: no time, however they are read.
    const char* dateTimes[] = {
        "DA=05/03/2026,TM=23:59:59:0999", "DA=05/03/2026,TM=24:00:00:0000", "DA=05/03/2026,TM=12:60:00:0000",
        "DA=05/03/2026,TM=12:00:60:0000", "DA=05/03/2026,TM=12:00:00:1000", "DA=31/02/2026,TM=12:00:00:0000",
    };
    const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
    // The leading blank stops the in-place reading, so byTags shows what the tag search makes of
    // the same text.
    const auto check = [&bits](const QString& line) {
        ENVIRONMENT_POINT inPlace, byTags;
        inPlace.FromString(line);
        byTags.FromString(u' ' + line);
        EXPECT_EQ(bits(inPlace.Time), bits(byTags.Time)) << qPrintable(line);
        EXPECT_EQ(bits(inPlace.T), bits(byTags.T)) << qPrintable(line);
        EXPECT_EQ(bits(inPlace.P), bits(byTags.P)) << qPrintable(line);
        EXPECT_EQ(bits(inPlace.H), bits(byTags.H)) << qPrintable(line);
    };
    for (const char* v : values)
        check(QStringLiteral("DA=05/03/2026,TM=10:20:30:0004,") + QLatin1String(v));
    for (const char* d : dateTimes)
        check(QLatin1String(d) + QStringLiteral(",T=21.5,P=745.2,H=38.0"));
}

// Temperature shows one decimal above -100, and pressure shows as a whole number from 0 to 820, so
// 745.5 becomes "746". Humidity shows one decimal from 0 to 100, so 38.25 becomes "38.3". Outside
// these ranges the text is empty.
TEST(ENVIRONMENT_DATA, DisplayTextsShowOnlyPossibleValues)
{
    const struct {
        double t, p, h;
        const char *tText, *pText, *hText;   // numbers only; empty: no text
    } cases[] = {
        {21.45, 745.5, 38.25, "21.5", "746", "38.3"},
        {-99.9, 0, 0, "-99.9", "0", "0.0"},
        {-100, 820, 100, "", "820", "100.0"},
        {-150, 820.1, 100.1, "", "", ""},
        {20, -1, -1, "20.0", "", ""},
    };
    const auto expect = [](const char* number, const QString& unit) {
        return *number ? Local(number) + unit : QString();
    };
    for (const auto& c : cases) {
        const ENVIRONMENT_DATA data = Reading(c.t, c.p, c.h);
        EXPECT_EQ(data.TemperatureText(), expect(c.tText, " °C")) << c.t;
        EXPECT_EQ(data.PressureText(), expect(c.pText, " мм рт.ст.")) << c.p;
        EXPECT_EQ(data.HumidityText(), expect(c.hText, " %")) << c.h;
    }
}

TEST(ENVIRONMENT_POINT, DateAndTimeTexts)
{
    // Texts are relative to the fixed "now": a sample on the same day shows "Сегодня", an earlier
    // one shows its date, and a sample without a time shows nothing.
    Clock::SetFixed(At(11, 9, 0));
    ENVIRONMENT_POINT sample;
    EXPECT_EQ(sample.DateText(), "");
    EXPECT_EQ(sample.TimeText(), "");
    sample.Time = DateTimeToDays(At(11, 0, 5));
    EXPECT_EQ(sample.DateText(), "Сегодня");
    EXPECT_EQ(sample.TimeText(), "00:05");
    sample.Time = DateTimeToDays(At(10, 23, 59));
    EXPECT_EQ(sample.DateText(), "10/12/2026");
    EXPECT_EQ(sample.TimeText(), "23:59");
    Clock::Reset();
}

// Every quarter hour of the clock change days (the skipped hour read as the clock shows it) and of the
// last day a date shows: the texts within one run as each one by one.
TEST(ENVIRONMENT_POINT, TextsWithinARunAsOneByOne)
{
    // Now is fixed on the autumn change day, so that day's texts also take the "Сегодня" branch.
    // 9999-12-31 is the last day a date can show.
    const ZoneScope zone("Europe/Berlin");
    Clock::SetFixed(QDateTime(QDate(2026, 10, 25), QTime(12, 0)));
    TLocalTimeRun run;
    for (const QDate day : {QDate(2026, 3, 29), QDate(2026, 10, 25), QDate(9999, 12, 31)}) {
        const double midnight = DateTimeToDays(QDateTime(day, QTime(0, 0)));
        for (int m = 0; m < 1440; m += 15) {
            ENVIRONMENT_POINT sample;
            sample.Time = midnight + m / 1440.0;
            ASSERT_EQ(sample.DateText(run), sample.DateText()) << sample.Time;
            ASSERT_EQ(sample.TimeText(run), sample.TimeText()) << sample.Time;
        }
    }
    Clock::Reset();
}

// Sensor answers at the given seconds after 2026-12-11 10:00; returns the samples taken.
int AnswersAt(ENVIRONMENT_POINTS_LIST& list, std::initializer_list<int> seconds)
{
    for (int s : seconds) {
        Clock::SetFixed(At(11, 10, 0).addSecs(s));
        EXPECT_TRUE(list.AddSample(Reading(20, 740, 40)));
    }
    return list.Count();
}

TEST(ENVIRONMENT_POINTS_LIST, TakesAtMostOneSampleAMinute)
{
    DataFolderScope folder;
    ENVIRONMENT_POINTS_LIST list;
    // The answer 30 seconds after the first falls in the same minute and adds nothing.
    EXPECT_EQ(AnswersAt(list, {0, 30}), 1);

    list.Clear();
    // One answer a second for ten minutes keeps only one sample a minute, the first at 10:00 and
    // the last at 10:09.
    for (int s = 0; s < 600; ++s) {
        Clock::SetFixed(At(11, 10, 0).addSecs(s));
        list.AddSample(Reading(20, 740, 40));
    }
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.FirstTimeText(), "10:00");
    EXPECT_EQ(list.LastTimeText(), "10:09");

    // The clock set back an hour: nothing until it passes the last sample by a minute.
    list.Clear();
    // The first answer at 11:00:00 is kept. The ones at 10:00, 10:30 and 10:59:59 come before it
    // or within a minute after it and are dropped.
    EXPECT_EQ(AnswersAt(list, {3600, 0, 1800, 3659}), 1);
    // 11:01:01 is 61 seconds after the kept sample, so it is taken.
    EXPECT_EQ(AnswersAt(list, {3661}), 2);
    EXPECT_DOUBLE_EQ(list.Get(1)->Time, DateTimeToDays(At(11, 11, 1, 1)));
    EXPECT_DOUBLE_EQ(list.Get(1)->T, 20);
}

// The fixture holds two samples, the last at 23:59:30 on the 11th. On the next answer from a later
// day, those bytes move unchanged to the 11th's day file, EnvData.ini is removed, and the list
// starts again with the new sample. Three days later the file is still named for the 11th, the day
// of the last sample.
TEST(ENVIRONMENT_POINTS_LIST, FirstAnswerOfANewDayRollsTheListIntoItsDayFile)
{
    const struct {
        const char* name;
        QDateTime now;
    } cases[] = {
        {"after_midnight", At(12, 0, 0, 40)},
        {"three_days_later", At(14, 8, 30)},
    };
    for (const auto& c : cases) {
        DataFolderScope folder;
        const QByteArray history = ReadBytes(FixturePath("env_history_two_samples.ini"));
        WriteBytes(folder.Path("EnvData.ini"), history);
        ENVIRONMENT_POINTS_LIST list;
        ASSERT_EQ(list.LoadFromFile(), 2) << c.name;
        EXPECT_DOUBLE_EQ(list.LastSampleTime(), DateTimeToDays(At(11, 23, 59, 30))) << c.name;

        Clock::SetFixed(c.now);
        EXPECT_TRUE(list.AddSample(Reading(19.5, 750, 45))) << c.name;
        EXPECT_EQ(ReadBytes(folder.Path("Env/2026/12/11.ini")), history) << c.name;
        EXPECT_FALSE(QFile::exists(folder.Path("EnvData.ini"))) << c.name;
        ASSERT_EQ(list.Count(), 1) << c.name;
        EXPECT_DOUBLE_EQ(list.Get(0)->Time, DateTimeToDays(c.now)) << c.name;
        EXPECT_EQ(list.LastDateText(), "Сегодня") << c.name;
    }
}

// With no samples in the history, neither a day file nor the Env folder is created.
TEST(ENVIRONMENT_POINTS_LIST, FirstAnswerWithEmptyHistoryWritesNoDayFile)
{
    DataFolderScope folder;
    WriteBytes(folder.Path("EnvData.ini"), "[ENV]\r\n");
    ENVIRONMENT_POINTS_LIST list;
    EXPECT_EQ(list.LoadFromFile(), 0);
    EXPECT_EQ(AnswersAt(list, {0}), 1);
    EXPECT_FALSE(QFile::exists(folder.Path("EnvData.ini")));
    EXPECT_FALSE(QDir(folder.Path("Env")).exists());
}

TEST(ENVIRONMENT_POINTS_LIST, UnwritableDayFileKeepsThePreviousDay)
{
    DataFolderScope folder;
    const QByteArray history = ReadBytes(FixturePath("env_history_two_samples.ini"));
    WriteBytes(folder.Path("EnvData.ini"), history);
    ENVIRONMENT_POINTS_LIST list;
    ASSERT_EQ(list.LoadFromFile(), 2);
    // A folder in place of the day file makes that write fail.
    ASSERT_TRUE(QDir().mkpath(folder.Path("Env/2026/12/11.ini/blocked")));   // a folder where the file goes

    // Each answer, including one a minute later, returns false and changes nothing: not the list,
    // not the last sample time, and not EnvData.ini.
    for (int s : {0, 1, 61}) {
        Clock::SetFixed(At(12, 0, 1).addSecs(s));
        EXPECT_FALSE(list.AddSample(Reading(19.5, 750, 45))) << s;
        EXPECT_EQ(list.Count(), 2) << s;
        EXPECT_DOUBLE_EQ(list.LastSampleTime(), DateTimeToDays(At(11, 23, 59, 30))) << s;
        EXPECT_EQ(ReadBytes(folder.Path("EnvData.ini")), history) << s;
    }

    ASSERT_TRUE(QDir(folder.Path("Env/2026/12/11.ini")).removeRecursively());
    // Once the obstacle is gone, the next answer rolls the day as usual.
    EXPECT_TRUE(list.AddSample(Reading(19.5, 750, 45)));   // the next answer tries again
    EXPECT_EQ(ReadBytes(folder.Path("Env/2026/12/11.ini")), history);
    EXPECT_EQ(list.Count(), 1);
}

TEST(ENVIRONMENT_POINTS_LIST, FilesLoadUpToTheFirstGapAndEmptyListRemovesItsFile)
{
    DataFolderScope folder;
    ENVIRONMENT_POINTS_LIST list;
    // A missing file loads nothing and is not created.
    EXPECT_EQ(list.LoadFromFile(folder.Path("missing.ini")), 0);
    EXPECT_FALSE(QFile::exists(folder.Path("missing.ini")));

    WriteBytes(folder.Path("nozero.ini"), "[ENV]\r\n1=DA=05/03/2026\r\n");
    EXPECT_EQ(list.LoadFromFile(folder.Path("nozero.ini")), 0);

    // The fixture's four samples include one without a time. LastSampleTime follows the last
    // sample read, which has none, so it is 0.
    ASSERT_EQ(list.LoadFromFile(FixturePath("env_odd_lines.ini")), 4);
    EXPECT_FALSE(list.Get(0)->IsValid());
    EXPECT_TRUE(list.Get(1)->IsValid());
    EXPECT_DOUBLE_EQ(list.Get(1)->T, 21.5);
    EXPECT_EQ(list.LastSampleTime(), 0);   // the last sample read has no time

    ENVIRONMENT_POINTS_LIST valid;
    // AssignValid copies only the samples that have a time.
    valid.AssignValid(list);
    ASSERT_EQ(valid.Count(), 1);
    EXPECT_DOUBLE_EQ(valid.Get(0)->T, 21.5);
    EXPECT_EQ(valid.LastSampleTime(), 0);

    const QString file = folder.Path("EnvData.ini");
    ASSERT_TRUE(valid.SaveToFile());
    // The missing pressure is written as -1.0 and the key numbering restarts at 0.
    EXPECT_EQ(ReadBytes(file), "[ENV]\r\n0=DA=05/03/2026,TM=00:00:00:0000,T=21.5,P=-1.0,H=40.0\r\n");
    valid.Clear();
    // Saving an empty list deletes the file instead of writing an empty section.
    ASSERT_TRUE(valid.SaveToFile());
    EXPECT_FALSE(QFile::exists(file));
}

// The samples are read straight from the file's lines: whatever their layout, they read as the
// settings reader's entries of the first sample section do.
TEST(ENVIRONMENT_POINTS_LIST, DayFileReadsAsTheSettingsEntriesOfItsSection)
{
    // In each sample the %1 is filled with n, giving minute 0n and temperature 2n.5.
    const char* line = "DA=05/03/2026,TM=10:0%1:00:0000,T=2%1.5,P=745.0,H=40.0";
    const auto sample = [line](int key, int n) {
        return QStringLiteral("%1=").arg(key) + QString::fromLatin1(line).arg(n);
    };
    const QString written = "[ENV]\r\n" + sample(0, 1) + "\r\n" + sample(1, 2) + "\r\n" + sample(2, 3) + "\r\n";
    // Exactly MaxCount samples. The next file adds one more, which the list cannot hold.
    QString full = "[ENV]\r\n";   // as many samples as a list holds
    for (int key = 0; key < ENVIRONMENT_POINTS_LIST::MaxCount; ++key)
        full += sample(key, 1) + "\r\n";
    // Sections in other letter cases, other sections first, duplicate and padded keys, gaps,
    // LF-only endings, no final line break, a NUL, blank lines and a second ENV section.
    const QString files[] = {
        "[ENV]\r\n" + sample(0, 1) + "\r\n" + sample(1, 2) + "\r\n[env]\r\n" + sample(2, 3) + "\r\n",
        "[Env]\r\n" + sample(1, 2) + "\r\n" + sample(0, 1) + "\r\n" + sample(1, 3) + "\r\n" + sample(3, 4) + "\r\n",
        sample(0, 9) + "\r\n[OTHER]\r\n" + sample(0, 8) + "\r\n[ENV]\r\n" + sample(0, 1) + "\r\n2=junk\r\n1=\r\n",
        // As the sampler writes it, and near that: each read straight from the bytes or not at all.
        written,
        "[ENV]\r\n",
        QString(written).replace("\r\n1=", "\r\n01="),
        QString(written).replace("\r\n2=", "\r\n3="),
        QString(written).replace("\r\n2=", "\r\n1="),
        QString(written).replace("\r\n", "\n"),
        QString(written).chopped(2),
        QString(written).replace("H=40.0\r\n1=", "H=40.0 \r\n1="),
        QString(written).replace("H=40.0\r\n1=", QStringLiteral("H=4") + QChar(0) + "0.0\r\n1="),
        QString(written).replace("\r\n1=", "\r\n\r\n1="),
        QString(written).replace("\r\n1=", "\r\n 1="),
        QString(written) + "[ENV]\r\n3=" + sample(3, 4).mid(2) + "\r\n",
        full,
        full + sample(ENVIRONMENT_POINTS_LIST::MaxCount, 1) + "\r\n",
    };
    DataFolderScope folder;
    const QString path = folder.Path("day.ini");
    for (const QString& text : files) {
        WriteBytes(path, text.toLatin1());
        ENVIRONMENT_POINTS_LIST read, entries;
        read.LoadFromFile(path);
        TFastIniFile ini(path);
        // The settings reader is pointed at the same section name that LoadFromFile reads.
        ini.CurrentSection = QStringLiteral("ENV");
        entries.Load(ini);
        EXPECT_EQ(read.Count(), entries.Count()) << text.toStdString();
        EXPECT_EQ(read.LastSampleTime(), entries.LastSampleTime()) << text.toStdString();
        // Saving both lists and comparing bytes checks every sample's values, not just the count.
        ASSERT_TRUE(read.SaveToFile(folder.Path("read.ini")));
        ASSERT_TRUE(entries.SaveToFile(folder.Path("entries.ini")));
        EXPECT_EQ(ReadBytes(folder.Path("read.ini")), ReadBytes(folder.Path("entries.ini"))) << text.toStdString();
    }
}

// Day files as the sampler writes them on the days the clock changes: no sample in the skipped hour,
// the repeated hour sampled twice. Every sample reads as its own date and time, and the file is
// written back unchanged.
TEST(ENVIRONMENT_POINTS_LIST, DayFilesAcrossClockChangesReadAndWriteEverySample)
{
    const ZoneScope zone("Europe/Berlin");
    DataFolderScope folder;
    for (const QDate day : {QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
        SCOPED_TRACE(day.toString().toStdString());
        QList<QTime> times;
        for (QDateTime t(day, QTime(0, 0)); t.date() == day; t = t.addSecs(60))
            times.append(t.time());
        // In Berlin the spring change day has 23 hours (1380 minutes) and the autumn one 25
        // (1500). Stepping by real seconds skips the missing hour and passes the repeated hour
        // twice.
        ASSERT_EQ(times.size(), day.month() == 3 ? 1380 : 1500);
        QByteArray bytes = "[ENV]\r\n";
        for (qsizetype n = 0; n < times.size(); ++n)
            bytes += QStringLiteral("%1=DA=%2,TM=%3:0000,T=%4.5,P=745.0,H=40.0\r\n")
                         .arg(n)
                         .arg(day.toString(QStringLiteral("dd/MM/yyyy")), times[n].toString(QStringLiteral("hh:mm:ss")))
                         .arg(n % 30)
                         .toLatin1();
        const QString file = folder.Path("day.ini");
        WriteBytes(file, bytes);

        ENVIRONMENT_POINTS_LIST list;
        ASSERT_EQ(list.LoadFromFile(file), times.size());
        for (qsizetype n = 0; n < times.size(); ++n) {
            // Exact equality: each sample, both passes of the repeated hour included, must give
            // the day count of its own date and time.
            ASSERT_EQ(list.Get(int(n))->Time, DateTimeToDays(QDateTime(day, times[n]))) << n;
            ASSERT_DOUBLE_EQ(list.Get(int(n))->T, n % 30 + 0.5) << n;
        }
        EXPECT_EQ(list.FirstTimeText(), list.Get(0)->TimeText());
        EXPECT_EQ(list.LastTimeText(), list.Get(list.Count() - 1)->TimeText());
        EXPECT_EQ(list.LastDateText(), list.Get(list.Count() - 1)->DateText());
        // Writing the loaded list back must reproduce the file byte for byte.
        ASSERT_TRUE(list.SaveToFile(file));
        EXPECT_EQ(ReadBytes(file), bytes);
    }
}

}   // namespace
