#pragma once
// Lookups that the link and preparation steps build once per step, so that a
// step stays linear in the size of its section: positions of items in their
// lists, and the links of the section grouped by their left end.

#include "core/BaseItem.h"
#include "core/ReferenceBase.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sdf::model {

// Item → its position in the list it was built from; -1 for other items.
class ItemPositions {
public:
    ItemPositions() = default;
    explicit ItemPositions(const utils::BaseItem::List& items) { add(items, 0); }
    // Numbers the items first, first + step, ... (local macro signals count down).
    void add(const utils::BaseItem::List& items, int first, int step = 1)
    {
        positions_.reserve(positions_.size() + items.size());
        int n = first;
        for (const auto& item : items) {
            positions_.emplace(item.get(), n);
            n += step;
        }
    }
    int of(const utils::BaseItem* item) const
    {
        const auto it = positions_.find(item);
        return it == positions_.end() ? -1 : it->second;
    }
    bool contains(const utils::BaseItem* item) const { return positions_.count(item) != 0; }

private:
    std::unordered_map<const utils::BaseItem*, int> positions_;
};

// The links among holder's children, by left end, each list in child order.
class LinksByLeft {
public:
    using List = std::vector<utils::ReferenceBase::Ptr>;

    explicit LinksByLeft(const std::shared_ptr<utils::BaseItem>& holder)
    {
        if (!holder)
            return;
        for (const auto& child : holder->getChildrenCopy(typeid(utils::ReferenceBase))) {
            auto link = std::static_pointer_cast<utils::ReferenceBase>(child);
            if (const auto left = link->getLeft())
                links_[left.get()].push_back(std::move(link));
        }
    }
    const List& of(const utils::BaseItem* left) const
    {
        static const List none;
        const auto it = links_.find(left);
        return it == links_.end() ? none : it->second;
    }
    bool has(const utils::BaseItem* left) const { return links_.count(left) != 0; }
    void add(const utils::ReferenceBase::Ptr& link)
    {
        if (const auto left = link->getLeft())
            links_[left.get()].push_back(link);
    }

private:
    std::unordered_map<const utils::BaseItem*, List> links_;
};

} // namespace sdf::model
