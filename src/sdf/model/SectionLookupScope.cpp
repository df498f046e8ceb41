#include "sdf/model/SectionLookupScope.h"

#include <algorithm>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFSupportBase.h"

namespace sdf::model {

namespace {

thread_local SectionLookupScope* tActive = nullptr;
thread_local const utils::BaseItem* tActiveHolder = nullptr;

} // namespace

SectionLookupScope::SectionLookupScope(const std::shared_ptr<AbstractSection>& section)
    : section_(section), previous_(tActive)
{
    tActive = this;
    tActiveHolder = section_.get();
}

SectionLookupScope::~SectionLookupScope()
{
    if (!detached_.empty())
        section_->removeChildrenIf(typeid(SDFSupportBase), [this](const utils::BaseItem::Ptr& child) {
            return detached_.count(static_cast<const SDFSupportBase*>(child.get())) != 0;
        });
    tActive = previous_;
    tActiveHolder = previous_ ? previous_->section_.get() : nullptr;
}

SectionLookupScope* SectionLookupScope::activeFor(const utils::BaseItem* holder)
{
    return holder && holder == tActiveHolder ? tActive : nullptr;
}

void SectionLookupScope::syncLinks()
{
    if (section_->getChildCount(typeid(utils::ReferenceBase)) == linkCount_)
        return;
    links_.clear();
    const auto all = section_->getChildrenCopy(typeid(utils::ReferenceBase));
    for (const auto& child : all) {
        auto link = std::static_pointer_cast<utils::ReferenceBase>(child);
        if (const auto left = link->getLeft())
            links_[left.get()].push_back(std::move(link));
    }
    linkCount_ = all.size();
}

void SectionLookupScope::syncRecords()
{
    if (section_->getChildCount(typeid(SDFSupportBase)) == recordCount_)
        return;
    records_.clear();
    const auto all = section_->getChildrenCopy(typeid(SDFSupportBase));
    for (const auto& child : all) {
        auto record = std::static_pointer_cast<SDFSupportBase>(child);
        if (const auto item = record->getItem())
            records_[item.get()].push_back(std::move(record));
    }
    recordCount_ = all.size();
}

utils::ReferenceBase::PtrList SectionLookupScope::linksOf(const utils::BaseItem* left)
{
    syncLinks();
    utils::ReferenceBase::PtrList out;
    const auto it = links_.find(left);
    if (it == links_.end())
        return out;
    for (const auto& link : it->second)
        if (link->leftIs(left) && link->getParent() == section_)
            out.push_back(link);
    return out;
}

std::vector<std::shared_ptr<SDFSupportBase>> SectionLookupScope::recordsOf(const std::shared_ptr<utils::BaseItem>& item)
{
    syncRecords();
    std::vector<std::shared_ptr<SDFSupportBase>> out;
    const auto it = records_.find(item.get());
    if (it == records_.end())
        return out;
    for (const auto& record : it->second)
        if (record->getItem() == item && record->getParent() == section_ && detached_.count(record.get()) == 0)
            out.push_back(record);
    return out;
}

void SectionLookupScope::linkAdded(const utils::ReferenceBase::Ptr& link)
{
    if (linkCount_ == UINT64_MAX || link->getParent() != section_)
        return;
    if (const auto left = link->getLeft())
        links_[left.get()].push_back(link);
    ++linkCount_;
}

void SectionLookupScope::recordAttached(const std::shared_ptr<SDFSupportBase>& record)
{
    if (record->getParent() != section_)
        return;
    if (detached_.erase(record.get()) != 0) {
        // Detached and attached again: it never left the list.
        recordCount_ = UINT64_MAX;
        return;
    }
    if (recordCount_ == UINT64_MAX)
        return;
    if (const auto item = record->getItem())
        records_[item.get()].push_back(record);
    ++recordCount_;
}

bool SectionLookupScope::deferDetach(const std::shared_ptr<SDFSupportBase>& record)
{
    if (record->getParent() != section_)
        return false;
    detached_.insert(record.get());
    return true;
}

utils::ReferenceBase::PtrList linksOfLeft(const utils::BaseItem::Ptr& holder, const utils::BaseItem::Ptr& left)
{
    if (auto* scope = SectionLookupScope::activeFor(holder.get()))
        return scope->linksOf(left.get());
    return utils::ReferenceBase::findAnyInParentByLeft(holder, left);
}

} // namespace sdf::model
