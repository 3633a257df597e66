#pragma once
// Lists kept as one line per element under the keys "0", "1", ... of an ini section (curve points,
// ambient samples). T provides ToString() and FromString(QStringView); a list may pass extra arguments
// shared by all the lines of one save or load (T's ToString(run...) and FromString(line, run...)).

#include "data/Fastini.h"
#include "data/Numtext.h"
#include "data/Ownedlist.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <vector>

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
inline bool IsKeyOf(QStringView key, int n)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (key.size() != end - digits)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i] != QLatin1Char(digits[i]))
            return false;
    return true;
}

inline QStringView KeyOf(const TIniParam& entry) { return entry.KeyView(); }
inline QStringView ValueOf(const TIniParam& entry) { return entry.ValueView(); }
inline QStringView KeyOf(const TIniLine& line) { return line.key; }
inline QStringView ValueOf(const TIniLine& line) { return line.value; }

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
        return ReadLines(
            section->Count(), [&](int i) { return section->GetParam(i); },
            [&](int n) { return section->FindParam(IntToText(n)); }, run...);
    }

    // The same over lines handed over as read (the first line of a key wins).
    template <class... Run>
    bool LoadLines(const std::vector<TIniLine>& lines, Run&... run)
    {
        this->Clear();
        QHash<QStringView, int> first;   // built only when the keys stand out of order
        return ReadLines(
            int(lines.size()), [&](int i) { return &lines[size_t(i)]; },
            [&](int n) -> const TIniLine* {
                if (first.isEmpty())
                    for (int i = int(lines.size()) - 1; i >= 0; --i)
                        first.insert(lines[size_t(i)].key, i);
                const auto i = first.constFind(IntToText(n));
                return i == first.cend() ? nullptr : &lines[size_t(*i)];
            },
            run...);
    }

private:
    // at(i) gives entry i of `count`, find(n) the first entry of key n.
    template <class At, class Find, class... Run>
    bool ReadLines(int count, At at, Find find, Run&... run)
    {
        this->ReserveBlock(std::min(count, Max));
        // The keys normally stand in order: while entry n is key n it is also the first of its
        // name, and once the entries run out every one was a smaller key, so the lookup (and the
        // key index it builds) is not needed at all.
        bool inOrder = true;
        for (int n = 0; n < Max; ++n) {
            if (inOrder && n >= count)
                return n > 0;
            auto entry = inOrder ? at(n) : nullptr;
            if (!entry || !IsKeyOf(KeyOf(*entry), n)) {
                inOrder = false;
                entry = find(n);
            }
            if (!entry)
                return n > 0;
            Add()->FromString(ValueOf(*entry), run...);
        }
        return true;
    }
};
