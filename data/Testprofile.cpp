/*
 * Keeps test types, each with a name, pressure, pressure drop, time, stabilisation time and a
 * temperature-correction flag. The limits of the four numbers sit in one table of member pointers.
 * Load reads the current section, and LoadType also clamps the numbers into their limits. The list
 * writes each type into a section named by its index "0", "1" and so on, reads sections from "0"
 * until one is missing, and sorts them by name. It passes the file and the count to FUnread on
 * both load and save.
 */
#include "data/Testprofile.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Rewrite.h"

#include <QCollator>
#include <algorithm>

// Each row holds a field and its minimum and maximum. Clamped, ClampValues and InRange all walk
// this table, so one row limits a field in all three.
const TTestProfile::TRange TTestProfile::Ranges[4] = {
    {&TTestProfile::Pressure, 1, 65},
    {&TTestProfile::PressureDrop, 10, 999},
    {&TTestProfile::Time, 1, 60},
    {&TTestProfile::StabTime, 5, 999},
};

void TTestProfile::Clear()
{
    Name.clear();
    Pressure = 22;
    PressureDrop = 50;
    Time = 30;
    StabTime = 20;
    TemperatureCorrection = true;
}

QString TTestProfile::CleanName(const QString& name)
{
    qsizetype begin = 0;
    // Characters with codes up to 32 are cut from the front, and the MaxNameLength cut counts from
    // the first character kept.
    while (begin < name.size() && name[begin].unicode() <= 32)
        ++begin;
    // Trimmed after the cut as well, so that the cut never leaves a blank for the next load to drop.
    qsizetype end = std::min(name.size(), begin + MaxNameLength);
    // For "  ab  cd" and a limit of 4, the lead trim leaves "ab  cd", the cut gives "ab  ", and
    // this loop returns "ab".
    while (end > begin && name[end - 1].unicode() <= 32)
        --end;
    return name.mid(begin, end - begin);
}

void TTestProfile::Assign(const TTestProfile& other)
{
    SetName(other.Name);
    Pressure = other.Pressure;
    PressureDrop = other.PressureDrop;
    Time = other.Time;
    StabTime = other.StabTime;
    TemperatureCorrection = other.TemperatureCorrection;
}

void TTestProfile::Save(TFastIniFile& ini) const
{
    ini.WriteString(QStringLiteral("Name"), Name);
    ini.WriteInteger(QStringLiteral("Time"), Time);
    ini.WriteInteger(QStringLiteral("Pressure"), Pressure);
    ini.WriteInteger(QStringLiteral("PressureDrop"), PressureDrop);
    ini.WriteInteger(QStringLiteral("StabTime"), StabTime);
    ini.WriteBool(QStringLiteral("TemperatureCorrection"), TemperatureCorrection);
}

bool TTestProfile::Load(const TFastIniFile& ini)
{
    // A section without "Name" counts as no type: every field stays as it was and the result is
    // false.
    if (!ini.ValueExists(QStringLiteral("Name")))
        return false;
    SetName(ini.ReadString(QStringLiteral("Name"), QString()));
    // Each default is the current value, so a missing key keeps what Clear or an earlier load set.
    Time = ini.ReadInteger(QStringLiteral("Time"), Time);
    Pressure = ini.ReadInteger(QStringLiteral("Pressure"), Pressure);
    PressureDrop = ini.ReadInteger(QStringLiteral("PressureDrop"), PressureDrop);
    StabTime = ini.ReadInteger(QStringLiteral("StabTime"), StabTime);
    TemperatureCorrection = ini.ReadBool(QStringLiteral("TemperatureCorrection"), TemperatureCorrection);
    return true;
}

int TTestProfile::Clamped(int TTestProfile::*field, int value)
{
    // A field with no row is returned unchanged. Clamped(&TTestProfile::Pressure, 70) gives 65.
    for (const TRange& r : Ranges)
        if (r.Field == field)
            return std::clamp(value, r.Min, r.Max);
    return value;
}

void TTestProfile::ClampValues()
{
    for (const TRange& r : Ranges)
        this->*r.Field = std::clamp(this->*r.Field, r.Min, r.Max);
}

bool TTestProfile::InRange() const
{
    return std::all_of(std::begin(Ranges), std::end(Ranges),
                       [this](const TRange& r) { return this->*r.Field >= r.Min && this->*r.Field <= r.Max; });
}

bool TTestProfile::LoadType(const TFastIniFile& ini)
{
    if (!Load(ini))
        return false;
    ClampValues();
    return true;
}

TTestProfile* TTestProfile_LIST::AddDefault()
{
    TTestProfile* profile = Add();
    profile->SetName(DefaultProfileName);
    return profile;
}

// An empty list falls back to the default name.
QString TTestProfile_LIST::GetFirstName() const { return items_.empty() ? DefaultProfileName : items_.front()->Name; }

void TTestProfile_LIST::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps file order for names that are equal when case is ignored.
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a->Name, b->Name) < 0; });
}

TTestProfile_LIST::TTestProfile_LIST()
    : FUnread({QStringLiteral("Name"), {}, QStringLiteral("типы испытаний"), [](const TUnreadItems::TEntries& type) {
                   return TTestProfile::CleanName(TUnreadItems::Value(type, QStringLiteral("Name")));
               }})
{
}

static QString ProfilesFile(const QString& fileName)
{
    return fileName.isEmpty() ? DataFolder + QStringLiteral("Profiles.ini") : fileName;
}

bool TTestProfile_LIST::Save(const QString& fileName) const
{
    TFastIniFile ini(ProfilesFile(fileName), true);
    for (int n = 0; n < Count(); ++n) {
        // Sections are named "0", "1" and so on in list order, which after Load is the sorted
        // order.
        ini.CurrentSection = IntToText(n);
        items_[n]->Save(ini);
    }
    // FUnread adds its entries after the Count() numbered sections.
    FUnread.AppendTo(ini, Count());
    return RewriteIniFile(ini);
}

void TTestProfile_LIST::Load(const QString& fileName)
{
    Clear();
    const QString file = ProfilesFile(fileName);
    TFastIniFile ini(file);
    int loaded = 0;
    for (;; ++loaded) {
        const QString section = IntToText(loaded);
        // The first missing number ends the read: with sections "0", "1" and "3" present, only two
        // are loaded.
        if (!ini.SectionExists(section))
            break;
        ini.CurrentSection = section;
        // A section without "Name" still adds an entry, and that entry's fields are not loaded
        // from the file.
        Add()->LoadType(ini);
    }
    Sort();
    // loaded is the number of sections read, counted before sorting; it is passed to FUnread
    // together with the file.
    FUnread.Collect(file, loaded);
}
