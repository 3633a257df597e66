#pragma once
// The lists of the data model own their elements, free them on removal, and answer an index out
// of range with nullptr.

#include <QString>
#include <QStringList>
#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T, int Max = INT_MAX>
class TOwnedList {
    // Removal destroys an element; one taken from a block leaves its memory to the block.
    struct TRemove {
        bool inBlock = false;
        void operator()(T* item) const
        {
            if (inBlock)
                item->~T();
            else
                delete item;
        }
    };
    struct alignas(T) TSlot {
        unsigned char bytes[sizeof(T)];
    };

public:
    static constexpr int MaxCount = Max;

    TOwnedList() = default;
    TOwnedList(TOwnedList&& other) noexcept { *this = std::move(other); }
    TOwnedList& operator=(TOwnedList&& other) noexcept
    {
        if (&other != this) {
            Clear();
            items_ = std::move(other.items_);
            blocks_ = std::move(other.blocks_);
            next_ = std::exchange(other.next_, nullptr);
            spare_ = std::exchange(other.spare_, 0);
            other.Clear();
        }
        return *this;
    }
    ~TOwnedList() { Clear(); }

    int Count() const { return int(items_.size()); }
    T* Get(int index) const { return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr; }
    void Delete(int index)
    {
        if (index >= 0 && index < Count())
            items_.erase(items_.begin() + index);
    }
    void Clear()
    {
        items_.clear();   // before the blocks their elements live in
        blocks_.clear();
        next_ = nullptr;
        spare_ = 0;
    }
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
        if (spare_ > 0) {
            items_.push_back(std::unique_ptr<T, TRemove>(new (next_++) T(), TRemove{true}));
            --spare_;
        } else {
            items_.push_back(std::unique_ptr<T, TRemove>(new T(), TRemove{}));
        }
        return items_.back().get();
    }
    // Room for the next n Appends in one allocation: a list read whole from a file (up to 50,000
    // points) would otherwise make and later free each element on its own.
    void ReserveBlock(int n)
    {
        items_.reserve(items_.size() + size_t(n));
        if (n < 2)
            return;
        blocks_.push_back(std::unique_ptr<TSlot[]>(new TSlot[size_t(n)]));
        next_ = blocks_.back().get();
        spare_ = n;
    }

    std::vector<std::unique_ptr<T, TRemove>> items_;

private:
    std::vector<std::unique_ptr<TSlot[]>> blocks_;
    TSlot* next_ = nullptr;   // the first unused slot of the last block, spare_ of them left
    int spare_ = 0;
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
