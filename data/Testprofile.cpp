#include "data/Testprofile.h"

#include "data/Codepage.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Rewrite.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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
    while (begin < name.size() && name[begin].unicode() <= 32)
        ++begin;
    // Trimmed after the cut as well, so that the cut never leaves a blank for the next load to drop.
    qsizetype end = std::min(name.size(), begin + MaxNameLength);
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
    if (!ini.ValueExists(QStringLiteral("Name")))
        return false;
    SetName(ini.ReadString(QStringLiteral("Name"), QString()));
    Time = ini.ReadInteger(QStringLiteral("Time"), Time);
    Pressure = ini.ReadInteger(QStringLiteral("Pressure"), Pressure);
    PressureDrop = ini.ReadInteger(QStringLiteral("PressureDrop"), PressureDrop);
    StabTime = ini.ReadInteger(QStringLiteral("StabTime"), StabTime);
    TemperatureCorrection = ini.ReadBool(QStringLiteral("TemperatureCorrection"), TemperatureCorrection);
    return true;
}

int TTestProfile::Clamped(int TTestProfile::*field, int value)
{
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

QString TTestProfile_LIST::GetFirstName() const { return items_.empty() ? DefaultProfileName : items_.front()->Name; }

void TTestProfile_LIST::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a->Name, b->Name) < 0; });
}

static QString ProfilesFile(const QString& fileName)
{
    return fileName.isEmpty() ? DataFolder + QStringLiteral("Profiles.ini") : fileName;
}

namespace {

bool IsNameKey(const QString& key) { return key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0; }

bool IsNumber(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}   // namespace

bool TTestProfile_LIST::Save(const QString& fileName) const
{
    TFastIniFile ini(ProfilesFile(fileName), true);
    for (int n = 0; n < Count(); ++n) {
        ini.CurrentSection = IntToText(n);
        items_[n]->Save(ini);
    }
    int n = Count();
    for (const TEntries& entries : FUnread) {
        TIniSection* section = ini.AddSection(IntToText(n++));
        for (const auto& [key, value] : entries)
            section->AddParam(key, value);
    }
    return RewriteIniFile(ini);
}

void TTestProfile_LIST::Load(const QString& fileName)
{
    Clear();
    FUnread.clear();
    FUnreadFile = ProfilesFile(fileName);
    TFastIniFile ini(FUnreadFile);
    int loaded = 0;
    for (;; ++loaded) {
        const QString section = IntToText(loaded);
        if (!ini.SectionExists(section))
            break;
        ini.CurrentSection = section;
        Add()->LoadType(ini);
    }
    Sort();

    // The file once more as the reader takes it, in groups of entries: each section header starts
    // one, and so does a second "Name" in a section or an entry before any header (a header that a
    // damaged file lost). The first section of each number read is taken; what else names a type,
    // by its number or by a name, is kept.
    QFile file(FUnreadFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    struct TGroup {
        QString section;   // null for a group without its header
        bool named = false;
        TEntries entries;
    };
    std::vector<TGroup> groups;
    ForEachIniLine(
        file.readAll(),
        [&](QByteArrayView name) {
            groups.push_back({FromCp1251(name), false, {}});
        },
        [&](QByteArrayView keyBytes, QByteArrayView value) {
            const QString key = FromCp1251(keyBytes);
            const bool name = IsNameKey(key);
            if (groups.empty() || (name && groups.back().named))
                groups.push_back({});
            groups.back().named |= name;
            groups.back().entries.append({key, FromCp1251(value)});
        });
    std::vector<bool> taken(size_t(loaded), false);
    for (const TGroup& group : groups) {
        if (IsNumber(group.section)) {
            bool ok = false;
            const int n = group.section.toInt(&ok);
            if (ok && n < loaded && IntToText(n) == group.section && !taken[size_t(n)]) {
                taken[size_t(n)] = true;
                continue;
            }
        } else if (!group.named) {
            continue;   // not a type
        }
        FUnread.push_back(group.entries);
    }
}

QString TTestProfile_LIST::UnreadNotice() const
{
    if (FUnread.empty())
        return {};
    QString names;   // five to a line, so that a long list keeps the box narrow
    for (size_t i = 0; i < FUnread.size(); ++i) {
        const TEntries& entries = FUnread[i];
        const auto name =
            std::find_if(entries.begin(), entries.end(), [](const auto& e) { return IsNameKey(e.first); });
        if (i > 0)
            names += i % 5 == 0 ? QStringLiteral(",\n") : QStringLiteral(", ");
        names += QStringLiteral("«%1»").arg(name == entries.end() ? QString() : TTestProfile::CleanName(name->second));
    }
    return QStringLiteral("Файл «%1» прочитан не полностью.\nПосле пропуска в нумерации разделов или повреждённого "
                          "места\nне загружены типы испытаний:\n%2.\nОни не удалены: программа сохранит их в файле,\n"
                          "и они будут загружены при следующем запуске.")
        .arg(QFileInfo(FUnreadFile).fileName(), names);
}
