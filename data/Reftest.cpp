/*
 * Reads and writes one test record through the settings reader, in the sections "TEST", "PROFILE"
 * and "CURDATA", either in a file of its own or under a prefix in a shared file. SaveParts and
 * LoadParts set CurrentSection before each part, so SaveInfo, LoadInfo, the profile and the curve
 * each work on whichever section is current. The three read paths differ in cost: LoadFromFile
 * parses everything, LoadHeadFromFile parses only the bytes before the curve and falls back to the
 * whole file, and LoadHeadKeysFromFile scans those bytes for five keys without making settings
 * entries. The state texts map TestState numbers to the words shown.
 */
#include "data/Reftest.h"

#include "data/Clock.h"
#include "data/Codepage.h"
#include "data/Fastini.h"
#include "data/Numtext.h"
#include "data/Recordhead.h"
#include "data/Rewrite.h"

#include <QFile>
#include <cstring>

namespace {

// The record file's sections stand alone; in a shared file they follow the owner's section name.
QString PartName(const QString* prefix, const char* part)
{
    // For prefix "ST1" and part "TEST" this gives "ST1_TEST"; with no prefix it gives just "TEST".
    return prefix ? *prefix + QLatin1Char('_') + QLatin1String(part) : QString::fromLatin1(part);
}

// A name as the settings reader matches it: ASCII letters in either case.
bool SameName(QByteArrayView text, const char* name)
{
    // Only the text is lowered, so name must already be lower case: SameName("Test", "test") is
    // true but SameName("test", "Test") is false.
    const size_t length = strlen(name);
    if (size_t(text.size()) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[qsizetype(i)];
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != name[i])
            return false;
    }
    return true;
}

}   // namespace

// Clear stamps the current clock in days; loaders call ClearAt(0) instead when they overwrite both
// times anyway.
void REF_TEST::Clear() { ClearAt(DateTimeToDays(Clock::Now())); }

void REF_TEST::ClearAt(double now)
{
    Profile.Clear();
    Curve.Clear();
    SerNum.clear();
    Operator.clear();
    StartTime = now;
    EndTime = now;
    State = TestState::Preparation;
    Time = 0;
    Ambient = ENVIRONMENT_DATA();
    Incomplete = false;
}

void REF_TEST::SaveInfo(TFastIniFile& ini) const
{
    ini.WriteString(QStringLiteral("SerNum"), SerNum);
    ini.WriteString(QStringLiteral("Operator"), Operator);
    ini.WriteFloat(QStringLiteral("StartTime"), StartTime);
    ini.WriteFloat(QStringLiteral("EndTime"), EndTime);
    ini.WriteInteger(QStringLiteral("Time"), Time);
    ini.WriteInteger(QStringLiteral("State"), State);
    ini.WriteInteger(QStringLiteral("Adr"), Adr);
    ini.WriteString(QStringLiteral("Ip"), Ip);
    ini.WriteFloat(QStringLiteral("Temperature"), Ambient.T);
    ini.WriteFloat(QStringLiteral("Pressure"), Ambient.P);
    ini.WriteFloat(QStringLiteral("Humidity"), Ambient.H);
    ini.WriteInteger(QStringLiteral("StartPressure"), StartPressure);
    if (Incomplete)   // only then, so that a complete record keeps its layout
        ini.WriteBool(QStringLiteral("Incomplete"), true);
}

void REF_TEST::LoadInfo(const TFastIniFile& ini)
{
    SerNum = ini.ReadString(QStringLiteral("SerNum"), QString());
    Operator = ini.ReadString(QStringLiteral("Operator"), QString());
    StartTime = ini.ReadFloat(QStringLiteral("StartTime"), 0);
    EndTime = ini.ReadFloat(QStringLiteral("EndTime"), 0);
    Time = ini.ReadInteger(QStringLiteral("Time"), 0);
    // A record without "State" reads as Undetermined, not as the Preparation that Clear sets.
    State = ini.ReadInteger(QStringLiteral("State"), TestState::Undetermined);
    Adr = ini.ReadInteger(QStringLiteral("Adr"), 0);
    Ip = ini.ReadString(QStringLiteral("Ip"), QStringLiteral("192.168.1.100"));
    Ambient.T = ini.ReadFloat(QStringLiteral("Temperature"), ENVIRONMENT_DATA::NoTemperature);
    Ambient.P = ini.ReadFloat(QStringLiteral("Pressure"), ENVIRONMENT_DATA::NoPressure);
    Ambient.H = ini.ReadFloat(QStringLiteral("Humidity"), ENVIRONMENT_DATA::NoHumidity);
    StartPressure = ini.ReadInteger(QStringLiteral("StartPressure"), 0);
    // A missing key reads as false, which matches SaveInfo leaving the key out for a complete
    // record.
    Incomplete = ini.ReadBool(QStringLiteral("Incomplete"), false);
}

void REF_TEST::SaveParts(TFastIniFile& ini, const QString* prefix) const
{
    // Writing TEST, then PROFILE, then CURDATA puts the description ahead of the points. This
    // order is what lets ReadRecordHead stop at "[CURDATA]" and still hold both head sections.
    ini.CurrentSection = PartName(prefix, "TEST");
    SaveInfo(ini);
    ini.CurrentSection = PartName(prefix, "PROFILE");
    Profile.Save(ini);
    ini.CurrentSection = PartName(prefix, "CURDATA");
    Curve.Save(ini);
}

void REF_TEST::LoadHeadParts(TFastIniFile& ini, const QString* prefix)
{
    ini.CurrentSection = PartName(prefix, "TEST");
    LoadInfo(ini);
    ini.CurrentSection = PartName(prefix, "PROFILE");
    Profile.Load(ini);
}

void REF_TEST::LoadParts(TFastIniFile& ini, const QString* prefix)
{
    LoadHeadParts(ini, prefix);
    ini.CurrentSection = PartName(prefix, "CURDATA");
    Curve.Load(ini);
}

bool REF_TEST::SaveToFile(const QString& path) const
{
    // The ini starts empty, so the file is written with these three sections only, and
    // RewriteIniFile reports whether that write succeeded.
    TFastIniFile ini(path, true);
    SaveParts(ini, nullptr);
    return RewriteIniFile(ini);
}

bool REF_TEST::LoadFromFile(const QString& path)
{
    // Clearing comes first, so a missing file leaves a fresh record behind the false result.
    Clear();
    if (!QFile::exists(path))
        return false;
    // The curve's lines are parsed as they stand in the file, with no settings entry made for each.
    std::vector<TIniLine> curve;
    // The "CURDATA" lines are handed to curve instead of the ini, and Curve.Load then takes them
    // from that vector.
    TFastIniFile ini(path, QStringLiteral("CURDATA"), curve);
    LoadHeadParts(ini, nullptr);
    Curve.Load(curve);
    return true;
}

bool REF_TEST::LoadHeadFromFile(const QString& path)
{
    bool read = false;
    const QByteArray bytes = ReadRecordHead(path, &read);
    // An unreadable file clears the record and returns false. A readable one, even an empty one,
    // goes on to LoadHeadFromBytes.
    if (!read) {
        Clear();
        return false;
    }
    LoadHeadFromBytes(path, bytes);
    return true;
}

void REF_TEST::LoadHeadFromBytes(const QString& path, const QByteArray& bytes)
{
    // Both times are read below, present or not: asking the clock (a time-zone lookup) would be lost work.
    ClearAt(0);
    TFastIniFile head(path, bytes);
    // Both sections must lie in the head. If "[CURDATA]" came before either of them, that section
    // lies past the cut, so the whole file is parsed instead.
    if (head.SectionExists(QStringLiteral("TEST")) && head.SectionExists(QStringLiteral("PROFILE"))) {
        LoadHeadParts(head, nullptr);
        return;
    }
    // Not written in our order (the description may follow the curve): the whole file, as a full load reads it.
    TFastIniFile whole(path);
    LoadHeadParts(whole, nullptr);
}

bool REF_TEST::LoadHeadKeysFromFile(const QString& path)
{
    bool read = false;
    const QByteArray bytes = ReadRecordHead(path, &read);
    if (!read) {
        Clear();
        return false;
    }
    // The lines as the settings reader takes them; in the first "TEST" and the first "PROFILE" section
    // the first entry of each key wins.
    enum { Other, Test, Profile_ } section = Other;
    bool seenTest = false, seenProfile = false;
    // Indices 0 to 3 are the "TEST" keys and index 4 is the "PROFILE" key; the value callback
    // picks its range of indices by section.
    const char* keys[5] = {"sernum", "operator", "endtime", "state", "name"};
    QByteArrayView values[5];
    bool found[5] = {};
    ForEachIniLine(
        bytes,
        [&](QByteArrayView name) {
            section = Other;
            if (!seenTest && SameName(name, "test"))
                section = Test, seenTest = true;
            else if (!seenProfile && SameName(name, "profile"))
                section = Profile_, seenProfile = true;
        },
        [&](QByteArrayView key, QByteArrayView value) {
            if (section == Other)
                return;
            // In the TEST section k runs from 0 to 3, and in the PROFILE section k is only 4. A
            // "Name" key inside "TEST" is therefore ignored.
            for (int k = section == Test ? 0 : 4; k < (section == Test ? 4 : 5); ++k)
                if (!found[k] && SameName(key, keys[k])) {
                    found[k] = true;
                    values[k] = value;
                }
        });
    // When either section was never seen, for example with "[CURDATA]" before "[PROFILE]", the
    // bytes already read go to LoadHeadFromBytes. That method tries them first and then parses the
    // whole file.
    if (!seenTest || !seenProfile) {
        LoadHeadFromBytes(path, bytes);   // not in our order: read as a full load does, the head not read again
        return true;
    }
    // StartTime stays 0, as the header promises; EndTime is overwritten below.
    ClearAt(0);
    // The views point into bytes, which outlives this lambda; each value is decoded only when it
    // is used.
    const auto text = [&](int k) { return found[k] ? FromCp1251(values[k]) : QString(); };
    SerNum = text(0);
    Operator = text(1);
    // A missing key gives the same 0 and Undetermined that LoadInfo's defaults give.
    EndTime = found[2] ? TextToFloat(text(2)) : 0;
    State = found[3] ? StrToIntDef0(text(3)) : TestState::Undetermined;
    // Without a "Name" the profile keeps the cleared values that ClearAt gave it.
    if (found[4])
        Profile.SetName(text(4));
    return true;
}

void REF_TEST::SaveToSection(TFastIniFile& ini) const
{
    // The caller's CurrentSection is the prefix. It is copied because SaveParts changes
    // CurrentSection, and it is restored afterwards so the caller finds the ini as it left it.
    const QString prefix = ini.CurrentSection;
    SaveParts(ini, &prefix);
    ini.CurrentSection = prefix;
}

bool REF_TEST::LoadFromSection(TFastIniFile& ini)
{
    // Clear stamps the current time here, but LoadInfo then overwrites both times from the
    // section.
    Clear();
    const QString prefix = ini.CurrentSection;
    LoadParts(ini, &prefix);
    ini.CurrentSection = prefix;
    return true;
}

QString REF_TEST::StateToText(int state)
{
    // Any number not listed here, including Ended, gives an empty text.
    switch (state) {
    case TestState::Undetermined: return QStringLiteral("Состояние неизвестно...");
    case TestState::Preparation: return QStringLiteral("Подготовка проверки");
    case TestState::Starting: return QStringLiteral("Запуск проверки");
    case TestState::Testing: return QStringLiteral("Проверка...Норма");
    case TestState::Faulty: return QStringLiteral("Установка НЕИСПРАВНА...");
    case TestState::Sound: return QStringLiteral("Установка исправна...");
    default: return QString();
    }
}

QString REF_TEST::VerdictText(int state)
{
    // Every state other than Sound, including unfinished ones, reads as unfit.
    return state == TestState::Sound ? QStringLiteral("Установка пригодна к эксплуатации")
                                     : QStringLiteral("Установка непригодна к эксплуатации");
}

QString REF_TEST::ShortVerdictText() const
{
    return State == TestState::Sound ? QStringLiteral("Исправна") : QStringLiteral("Неисправна");
}
