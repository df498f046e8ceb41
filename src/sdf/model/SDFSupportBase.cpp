/*
 * Creates and copies version records and finds those of one item, through the active lookup scope
 * or by a walk over the parent's records.
 */
#include "sdf/model/SDFSupportBase.h"

#include "sdf/model/SectionLookupScope.h"

namespace sdf::model {

SDFSupportBase::SDFSupportBase(const std::shared_ptr<utils::BaseItem>& item, std::string reason,
                               SDFVersion version)
    : item_(item), reason_(std::move(reason)), version_(version)
{
}

std::shared_ptr<SDFSupportBase> SDFSupportBase::clone() const
{
    // If the item has died, lock() is empty and the copy counts as stale too.
    return std::make_shared<SDFSupportBase>(item_.lock(), reason_, version_);
}

std::vector<std::shared_ptr<SDFSupportBase>> SDFSupportBase::findByItem(
    const std::shared_ptr<utils::BaseItem>& parent, const std::shared_ptr<utils::BaseItem>& item)
{
    std::vector<std::shared_ptr<SDFSupportBase>> found;
    if (!parent)
        return found;
    // An empty item skips the scope and takes the walk below, where an expired record locks to
    // null and so equals it.
    if (auto* scope = SectionLookupScope::activeFor(parent.get()); scope && item && scope->isSection(parent.get()))
        return scope->recordsOf(item);
    for (auto& child : parent->getChildrenCopy(typeid(SDFSupportBase))) {
        auto record = std::static_pointer_cast<SDFSupportBase>(child);
        if (record->item_.lock() == item)
            found.push_back(std::move(record));
    }
    return found;
}

} // namespace sdf::model
