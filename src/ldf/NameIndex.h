#pragma once
// A hash index over the names of one list of shared objects, so that the
// model's name lookups stay constant-time while the parser fills the lists.
//
// The index follows the list rather than owning it: it indexes entries
// appended since the last lookup, starts over when the list was replaced or
// shrank, and verifies every hit against the list, so a renamed or moved
// entry is never returned for a name it no longer carries. The first entry
// with a name wins, as a front-to-back search would find it.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ldf {

class NameIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Position of the first entry of `list` named `name`, or npos.
    template <class List>
    size_t find(const List& list, std::string_view name)
    {
        sync(list);
        size_t pos = lookup(name);
        if (pos != npos && !(pos < list.size() && list[pos] && list[pos]->getName() == name)) {
            reset(&list);
            sync(list);
            pos = lookup(name);
        }
        return pos;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    template <class List>
    void sync(const List& list)
    {
        if (owner_ != &list || list.size() < indexed_)
            reset(&list);
        for (; indexed_ < list.size(); ++indexed_)
            if (list[indexed_])
                positions_.try_emplace(list[indexed_]->getName(), indexed_);
    }

    size_t lookup(std::string_view name) const
    {
        auto it = positions_.find(name);
        return it == positions_.end() ? npos : it->second;
    }

    void reset(const void* owner)
    {
        owner_ = owner;
        indexed_ = 0;
        positions_.clear();
    }

    const void* owner_ = nullptr;
    size_t indexed_ = 0;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> positions_;
};

} // namespace ldf
