/*
 * Hashes and compares names with the same folding, and sizes TIniIndex's slot table. Because Hash
 * and Same fold alike, any two names that Same calls equal get equal hashes and share one probe
 * chain.
 */
#include "data/Iniindex.h"

namespace {

char16_t Fold(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + (u'a' - u'A');
    return c == u'\r' || c == u'\n' || c == 0 ? u' ' : c;
}

}   // namespace

uint32_t TIniIndex::Hash(QStringView name)
{
    uint32_t h = 2166136261u;   // FNV-1a over the folded characters ...
    for (QChar c : name)
        h = (h ^ Fold(c.unicode())) * 16777619u;
    h ^= h >> 16;   // ... then mixed so that the low bits, which pick the slot, vary
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

bool TIniIndex::Same(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Fold(a[i].unicode()) != Fold(b[i].unicode()))
            return false;
    return true;
}

void TIniIndex::Clear()
{
    slots_.clear();
    count_ = 0;
}

void TIniIndex::Reserve(size_t count)
{
    // For 20 names, 40 slots are needed, so the size doubles from 16 to 64; a smaller request
    // never shrinks the table.
    size_t size = 16;
    while (size < count * 2)
        size *= 2;
    if (size > slots_.size())
        Resize(size);
}

void TIniIndex::Resize(size_t size)
{
    // Slots move over with their stored hashes, so no name is hashed again; the size must stay a
    // power of two for Mask to work.
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.entry < 0)
            continue;
        size_t i = slot.hash & Mask();
        while (slots_[i].entry >= 0)
            i = (i + 1) & Mask();
        slots_[i] = slot;
    }
}
