#pragma once
// First-match lookup of section names and keys. ASCII letters fold (other letters compare as they
// are), and CR, LF and NUL count as the blanks that a stored text has in their place. An
// open-addressing table of (hash, entry) pairs: a probe compares texts only when the hashes match,
// and growing never hashes a text again.

#include <QStringView>
#include <cstdint>
#include <vector>

class TIniIndex {
public:
    static uint32_t Hash(QStringView name);
    static bool Same(QStringView a, QStringView b);

    // The first entry added under a name equal to `name`, or -1; nameOf(entry) gives an entry's name.
    template <class NameOf>
    int Find(QStringView name, NameOf nameOf) const
    {
        if (slots_.empty())
            return -1;
        const uint32_t hash = Hash(name);
        for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            const Slot& slot = slots_[i];
            if (slot.entry < 0)
                return -1;
            if (slot.hash == hash && Same(nameOf(slot.entry), name))
                return slot.entry;
        }
    }

    // Indexes the entry under its name unless an earlier entry holds an equal name.
    template <class NameOf>
    void Add(QStringView name, int entry, NameOf nameOf)
    {
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        const uint32_t hash = Hash(name);
        size_t i = hash & Mask();
        for (; slots_[i].entry >= 0; i = (i + 1) & Mask())
            if (slots_[i].hash == hash && Same(nameOf(slots_[i].entry), name))
                return;
        slots_[i] = {hash, entry};
        ++count_;
    }

    void Clear();
    void Reserve(size_t count);   // room for count names without growing

private:
    struct Slot {
        uint32_t hash = 0;
        int entry = -1;
    };
    size_t Mask() const { return slots_.size() - 1; }
    void Grow() { Resize(slots_.empty() ? 16 : slots_.size() * 2); }
    void Resize(size_t size);

    std::vector<Slot> slots_;   // a power of two, at most half full
    size_t count_ = 0;
};
