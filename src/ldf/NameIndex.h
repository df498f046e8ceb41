#pragma once
// A hash index over the names of one list of shared objects, so that the
// model's name lookups stay constant-time while the parser fills the lists.
//
// The index follows the list rather than owning it: it indexes entries
// appended since the last lookup, starts over when the list was replaced or
// shrank, and verifies every hit against the list, so a renamed or moved
// entry is never returned for a name it no longer carries. The first entry
// with a name wins, as a front-to-back search would find it; the entries it
// hides are remembered, so that names given twice are told without a lookup
// of their own.
//
// It is a flat open-addressing table of (hash, position) slots, so that a
// lookup touches one slot run and the entry itself, and keeps no copy of
// the names.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ldf {

class NameIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Position of the first entry of `list` named `name`, or npos.
    template <class List>
    size_t find(const List& list, std::string_view name)
    {
        sync(list);
        size_t pos = lookup(list, name);
        if (pos == stale) {
            reset(&list);
            sync(list);
            pos = lookup(list, name);
        }
        return pos == stale ? npos : pos;
    }

    // The positions of the entries of `list` whose name an earlier entry
    // carries, in list order.
    template <class List>
    const std::vector<size_t>& hidden(const List& list)
    {
        sync(list);
        return hidden_;
    }

private:
    static constexpr size_t stale = npos - 1;
    struct Slot {
        uint32_t hash = 0;
        uint32_t position = empty;
    };
    static constexpr uint32_t empty = 0xFFFFFFFFu;

    static uint32_t hashOf(std::string_view name)
    {
        // FNV-1a: short names, no allocation.
        uint32_t h = 2166136261u;
        for (unsigned char c : name)
            h = (h ^ c) * 16777619u;
        return h;
    }

    template <class List>
    void sync(const List& list)
    {
        if (owner_ != &list || list.size() < indexed_)
            reset(&list);
        for (; indexed_ < list.size(); ++indexed_)
            if (list[indexed_])
                insert(list, hashOf(list[indexed_]->getName()), indexed_);
    }

    // A position whose entry no longer carries the name it was indexed
    // under makes the whole index stale.
    template <class List>
    size_t lookup(const List& list, std::string_view name) const
    {
        if (slots_.empty())
            return npos;
        const uint32_t h = hashOf(name);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.position == empty)
                return npos;
            if (slot.hash != h)
                continue;
            const auto& entry = slot.position < list.size() ? list[slot.position] : nullptr;
            if (!entry)
                return stale;
            if (entry->getName() == name)
                return slot.position;
            // Only a differing name is hashed again: a hit costs one hash.
            if (hashOf(entry->getName()) != h)
                return stale;
        }
    }

    template <class List>
    void insert(const List& list, uint32_t h, size_t position)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow(list);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.position == empty) {
                slot = {h, static_cast<uint32_t>(position)};
                ++count_;
                return;
            }
            // An earlier entry of the same name keeps its place.
            if (slot.hash == h && list[slot.position] && list[slot.position]->getName() == list[position]->getName()) {
                hidden_.push_back(position);
                return;
            }
        }
    }

    template <class List>
    void grow(const List&)
    {
        std::vector<Slot> old(slots_.size() ? slots_.size() * 2 : 16);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old)
            if (slot.position != empty)
                for (size_t i = slot.hash & mask_;; i = (i + 1) & mask_)
                    if (slots_[i].position == empty) {
                        slots_[i] = slot;
                        break;
                    }
    }

    void reset(const void* owner)
    {
        owner_ = owner;
        indexed_ = 0;
        count_ = 0;
        slots_.clear();
        hidden_.clear();
        mask_ = 0;
    }

    const void* owner_ = nullptr;
    size_t indexed_ = 0;
    size_t count_ = 0;
    size_t mask_ = 0;
    std::vector<Slot> slots_;
    std::vector<size_t> hidden_;
};

} // namespace ldf
