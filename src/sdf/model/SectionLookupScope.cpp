#include "sdf/model/SectionLookupScope.h"

#include <algorithm>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/SDFSupportBase.h"

namespace sdf::model {

namespace {

thread_local SectionLookupScope* tActive = nullptr;

} // namespace

SectionLookupScope::SectionLookupScope(const std::shared_ptr<AbstractSection>& section)
    : section_(section), previous_(tActive), sectionLinks_(section),
      descriptionLinks_(section ? section->getSimplified() : nullptr)
{
    tActive = this;
}

SectionLookupScope::~SectionLookupScope()
{
    if (!detached_.empty())
        section_->removeChildrenIf(typeid(SDFSupportBase), [this](const utils::BaseItem::Ptr& child) {
            return detached_.count(static_cast<const SDFSupportBase*>(child.get())) != 0;
        });
    tActive = previous_;
}

SectionLookupScope* SectionLookupScope::activeFor(const utils::BaseItem* holder)
{
    return holder && tActive && tActive->indexFor(holder) ? tActive : nullptr;
}

bool SectionLookupScope::isSection(const utils::BaseItem* holder) const
{
    return holder == section_.get();
}

SectionLookupScope::LinkIndex* SectionLookupScope::indexFor(const utils::BaseItem* holder)
{
    if (holder == sectionLinks_.holder())
        return &sectionLinks_;
    if (holder == descriptionLinks_.holder())
        return &descriptionLinks_;
    return nullptr;
}

void SectionLookupScope::LinkIndex::sync()
{
    if (holder_->getChildCount(typeid(utils::ReferenceBase)) == count_)
        return;
    links_.clear();
    const auto all = holder_->getChildrenCopy(typeid(utils::ReferenceBase));
    for (const auto& child : all) {
        auto link = std::static_pointer_cast<utils::ReferenceBase>(child);
        if (const auto left = link->getLeft())
            links_[left.get()].push_back(std::move(link));
    }
    count_ = all.size();
}

utils::ReferenceBase::PtrList SectionLookupScope::LinkIndex::of(const utils::BaseItem* left)
{
    sync();
    utils::ReferenceBase::PtrList out;
    const auto it = links_.find(left);
    if (it == links_.end())
        return out;
    for (const auto& link : it->second)
        if (link->leftIs(left) && link->getParent() == holder_)
            out.push_back(link);
    return out;
}

void SectionLookupScope::LinkIndex::added(const utils::ReferenceBase::Ptr& link)
{
    if (count_ == UINT64_MAX || link->getParent() != holder_)
        return;
    if (const auto left = link->getLeft())
        links_[left.get()].push_back(link);
    ++count_;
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

utils::ReferenceBase::PtrList SectionLookupScope::linksOf(const utils::BaseItem* holder, const utils::BaseItem* left)
{
    LinkIndex* index = indexFor(holder);
    return index ? index->of(left) : utils::ReferenceBase::PtrList{};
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
    if (LinkIndex* index = indexFor(link->getParent().get()))
        index->added(link);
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

utils::ReferenceBase::PtrList linksOfLeft(const utils::BaseItem::Ptr& holder, const utils::BaseItem* left)
{
    if (auto* scope = SectionLookupScope::activeFor(holder.get()))
        return scope->linksOf(holder.get(), left);
    return utils::ReferenceBase::findAnyInParent(holder, [left](const utils::ReferenceBase::Ptr& link) {
        return link->leftIs(left);
    });
}

void adoptLink(const utils::BaseItem::Ptr& holder, const utils::ReferenceBase::Ptr& link)
{
    link->setParent(holder);
    if (auto* scope = SectionLookupScope::activeFor(holder.get()))
        scope->linkAdded(link);
}

} // namespace sdf::model
