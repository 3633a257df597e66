#pragma once
// Lists kept as one line per element under the keys "0", "1", ... of an ini section (curve points,
// ambient samples). T provides ToString() and FromString(QStringView); a list may pass extra arguments
// shared by all the lines of one save or load (T's ToString(run...) and FromString(line, run...)).

#include "Fastini.h"
#include "Numtext.h"
#include "Ownedlist.h"

#include <algorithm>
#include <charconv>

// The element under key n of the ini file's CurrentSection.
template <class T, class... Run>
void SaveLine(const T& item, TFastIniFile& ini, int n, Run&... run)
{
    ini.WriteString(IntToText(n), item.ToString(run...));
}

template <class T>
bool LoadLine(T& item, const TFastIniFile& ini, int n)
{
    const TIniSection* section = ini.FindSection(ini.CurrentSection);
    const TIniParam* entry = section ? section->FindParam(IntToText(n)) : nullptr;
    if (entry)
        item.FromString(entry->ValueView());
    return entry != nullptr;
}

// True when the entry's key is exactly the decimal text of n; compared in place, as it runs per line.
inline bool IsKeyOf(const TIniParam& entry, int n)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const QStringView key = entry.KeyView();
    if (key.size() != end - digits)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i] != QLatin1Char(digits[i]))
            return false;
    return true;
}

template <class T, int Max>
class TIndexedLines : public TOwnedList<T, Max> {
public:
    T* Add() { return this->Append(); }

    template <class... Run>
    void Save(TFastIniFile& ini, Run&... run) const
    {
        for (int n = 0; n < this->Count(); ++n)
            SaveLine(*this->items_[size_t(n)], ini, n, run...);
    }

protected:
    // Clears, then reads keys 0, 1, ... until one is missing or the list is full; false without key "0".
    template <class... Run>
    bool LoadLines(const TFastIniFile& ini, Run&... run)
    {
        this->Clear();
        const TIniSection* section = ini.FindSection(ini.CurrentSection);
        if (!section)
            return false;
        this->ReserveBlock(std::min(section->Count(), Max));
        // The keys normally stand in order: while entry n is key n it is also the first of its
        // name, and once the entries run out every one was a smaller key, so the lookup (and the
        // key index it builds over the whole section) is not needed at all.
        bool inOrder = true;
        for (int n = 0; n < Max; ++n) {
            const TIniParam* entry = inOrder ? section->GetParam(n) : nullptr;
            if (inOrder && !entry)
                return n > 0;
            if (!entry || !IsKeyOf(*entry, n)) {
                inOrder = false;
                entry = section->FindParam(IntToText(n));
            }
            if (!entry)
                return n > 0;
            Add()->FromString(entry->ValueView(), run...);
        }
        return true;
    }
};
