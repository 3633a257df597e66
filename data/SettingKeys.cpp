/*
 * Defines TSetting's members out of line and instantiates them for the four setting types. Get and
 * Put choose at compile time the read or write of the settings reader that matches the type. They
 * always pass the section and key explicitly, so the ini's CurrentSection plays no part. Numbered
 * keys get n substituted for "%1" through QString::arg.
 */
#include "data/SettingKeys.h"

#include "data/Fastini.h"

namespace {

// Sections, keys and default literals are taken as UTF-8, so non-ASCII defaults such as the print
// header keep their letters.
QString Text(const char* s) { return QString::fromUtf8(s); }

template <typename T>
typename TSetting<T>::Value Get(const TFastIniFile& ini, const QString& section, const QString& key,
                                const typename TSetting<T>::Value& def)
{
    if constexpr (std::is_same_v<T, bool>)
        return ini.ReadBool(section, key, def);
    else if constexpr (std::is_same_v<T, int>)
        return ini.ReadInteger(section, key, def);
    else if constexpr (std::is_same_v<T, double>)
        return ini.ReadFloat(section, key, def);
    else
        return ini.ReadString(section, key, def);
}

template <typename T>
void Put(TFastIniFile& ini, const QString& section, const QString& key, const typename TSetting<T>::Value& value)
{
    if constexpr (std::is_same_v<T, bool>)
        ini.WriteBool(section, key, value);
    else if constexpr (std::is_same_v<T, int>)
        ini.WriteInteger(section, key, value);
    else if constexpr (std::is_same_v<T, double>)
        ini.WriteFloat(section, key, value);
    else
        ini.WriteString(section, key, value);
}

}   // namespace

template <typename T>
typename TSetting<T>::Value TSetting<T>::DefaultValue() const
{
    // For a text setting the literal default becomes a QString; any other type returns Default as
    // stored.
    if constexpr (std::is_same_v<T, const char*>)
        return Text(Default);
    else
        return Default;
}

template <typename T>
typename TSetting<T>::Value TSetting<T>::Read(const TFastIniFile& ini) const
{
    return ReadOr(ini, DefaultValue());
}

template <typename T>
typename TSetting<T>::Value TSetting<T>::ReadOr(const TFastIniFile& ini, const Value& def) const
{
    return Get<T>(ini, Text(Section), Text(Key), def);
}

template <typename T>
void TSetting<T>::Write(TFastIniFile& ini, const Value& value) const
{
    Put<T>(ini, Text(Section), Text(Key), value);
}

template <typename T>
void TSetting<T>::WriteAt(TFastIniFile& ini, int n, const Value& value) const
{
    // For example, Key "Path%1" with n 3 writes the key "Path3".
    Put<T>(ini, Text(Section), Text(Key).arg(n), value);
}

template <typename T>
bool TSetting<T>::ExistsAt(const TFastIniFile& ini, int n) const
{
    return ini.ValueExists(Text(Section), Text(Key).arg(n));
}

template <typename T>
typename TSetting<T>::Value TSetting<T>::ReadAt(const TFastIniFile& ini, int n) const
{
    return Get<T>(ini, Text(Section), Text(Key).arg(n), DefaultValue());
}

// The header only declares these members, so these four instantiations are the only TSetting types
// a caller can link against.
template struct TSetting<bool>;
template struct TSetting<int>;
template struct TSetting<double>;
template struct TSetting<const char*>;
