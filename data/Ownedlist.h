#pragma once
// The lists of the data model own their elements, free them on removal, and answer an index out
// of range with nullptr.

#include <QString>
#include <QStringList>
#include <climits>
#include <memory>
#include <vector>

template <class T, int Max = INT_MAX>
class TOwnedList {
public:
    static constexpr int MaxCount = Max;

    int Count() const { return int(items_.size()); }
    T* Get(int index) const { return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr; }
    void Delete(int index)
    {
        if (index >= 0 && index < Count())
            items_.erase(items_.begin() + index);
    }
    void Clear() { items_.clear(); }
    int IndexOf(const T* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[size_t(i)].get() == item)
                return i;
        return -1;
    }

protected:
    // A new element at the end; nullptr when the list is full.
    T* Append()
    {
        if (Count() >= Max)
            return nullptr;
        items_.push_back(std::make_unique<T>());
        return items_.back().get();
    }

    std::vector<std::unique_ptr<T>> items_;
};

// A list whose elements carry a `Name` that the user picks them by.
template <class T>
class TNamedList : public TOwnedList<T> {
public:
    // The first element of exactly that name (letter case counts), or nullptr.
    T* FindByName(const QString& name) const
    {
        for (const auto& item : this->items_)
            if (item->Name == name)
                return item.get();
        return nullptr;
    }
    // Clears names and adds every name in list order; returns the count.
    int GetNames(QStringList& names) const
    {
        names.clear();
        for (const auto& item : this->items_)
            names.append(item->Name);
        return int(names.size());
    }
};
