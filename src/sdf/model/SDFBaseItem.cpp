/*
 * Keeps an item's version records in its section up to date. An update hands the static attach and
 * detach operations to the item's own checkSDFSupport; both act by changing the record's parent,
 * and both first or afterwards involve a SectionLookupScope active for that section.
 */
#include "sdf/model/SDFBaseItem.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SectionLookupScope.h"

namespace sdf::model {

void SDFBaseItem::updateSDFSupport(const std::shared_ptr<AbstractSection>& section)
{
    checkSDFSupport(section, &SDFBaseItem::attachSDFSupport, &SDFBaseItem::detachSDFSupport);
}

void SDFBaseItem::attachSDFSupport(std::shared_ptr<SDFSupportBase> record,
                                   std::shared_ptr<AbstractSection> section)
{
    if (!record)
        return;
    record->setParent(section);
    if (auto* scope = SectionLookupScope::activeFor(section.get()))
        scope->recordAttached(record);
}

void SDFBaseItem::detachSDFSupport(std::shared_ptr<SDFSupportBase> record)
{
    if (!record)
        return;
    // While a lookup scope runs over the section, it detaches the records
    // all at once when it ends.
    if (auto* scope = SectionLookupScope::activeFor(record->getParent().get()); scope && scope->deferDetach(record))
        return;
    record->setParent(nullptr);
}

void SDFBaseItem::detachOwnRecords(const std::shared_ptr<AbstractSection>& section,
                                   const DetachSDFSupport& detach)
{
    auto self = sharedFromThisOrNull();
    // An empty self must stop here: findByItem takes an empty item as a search for records whose
    // item has died, and those would be detached instead.
    if (!self)
        return;
    // The loop runs over a separate vector, so detaching does not disturb it.
    for (auto& record : SDFSupportBase::findByItem(section, self))
        detach(record);
}

std::shared_ptr<AbstractSection> SDFBaseItem::findSection() const
{
    for (auto item = getParent(); item; item = item->getParent())
        if (auto section = std::dynamic_pointer_cast<AbstractSection>(item))
            return section;
    return {};
}

} // namespace sdf::model
