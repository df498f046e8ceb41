#pragma once
// While a link step runs over a section, the version rules of every item it
// links look up the links of the section and of its bus description by their
// left end, and the section's version records by their item. Scanning the
// lists for every item makes a step quadratic in the section's size; a scope
// indexes each list once and keeps the index up to date as the step adds
// links and the rules attach and detach records.
//
// Records that the rules detach while the scope is active leave the
// section's list together when the scope ends (one pass, instead of one
// search of the list per record); until then they are no longer answered.
//
// A scope is active on its own thread only, for its own section and the bus
// description the section had when the scope began; the lookups of other
// threads and other holders scan as before. An index rebuilds itself when
// its list's length no longer matches what it was told, so a change that
// bypasses it is never answered from a stale index.

#include "core/BaseItem.h"
#include "core/ReferenceBase.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sdf::model {

class AbstractSection;
class SDFSupportBase;

class SectionLookupScope {
public:
    explicit SectionLookupScope(const std::shared_ptr<AbstractSection>& section);
    ~SectionLookupScope();
    SectionLookupScope(const SectionLookupScope&) = delete;
    SectionLookupScope& operator=(const SectionLookupScope&) = delete;

    // The scope active on this thread for holder (its section or the
    // section's bus description), or null.
    static SectionLookupScope* activeFor(const utils::BaseItem* holder);

    // The links among holder's children whose left end is left, in child
    // order; holder is the scope's section or its bus description.
    utils::ReferenceBase::PtrList linksOf(const utils::BaseItem* holder, const utils::BaseItem* left);
    // Whether holder is the scope's section, whose records it indexes.
    bool isSection(const utils::BaseItem* holder) const;
    // The section's records whose item is item (not empty), in child order.
    std::vector<std::shared_ptr<SDFSupportBase>> recordsOf(const std::shared_ptr<utils::BaseItem>& item);

    // A link just parented to the section or its bus description.
    void linkAdded(const utils::ReferenceBase::Ptr& link);
    void recordAttached(const std::shared_ptr<SDFSupportBase>& record);
    // Takes over the detaching of a record of the section: answers false
    // (the caller detaches it now) for a record of another parent.
    bool deferDetach(const std::shared_ptr<SDFSupportBase>& record);

private:
    // The links of one holder by their left end.
    class LinkIndex {
    public:
        explicit LinkIndex(std::shared_ptr<utils::BaseItem> holder) : holder_(std::move(holder)) {}
        const utils::BaseItem* holder() const { return holder_.get(); }
        utils::ReferenceBase::PtrList of(const utils::BaseItem* left);
        void added(const utils::ReferenceBase::Ptr& link);

    private:
        void sync();

        std::shared_ptr<utils::BaseItem> holder_;
        std::unordered_map<const utils::BaseItem*, utils::ReferenceBase::PtrList> links_;
        uint64_t count_ = UINT64_MAX;
    };

    LinkIndex* indexFor(const utils::BaseItem* holder);
    void syncRecords();

    std::shared_ptr<AbstractSection> section_;
    SectionLookupScope* previous_;
    LinkIndex sectionLinks_;
    LinkIndex descriptionLinks_;
    std::unordered_map<const utils::BaseItem*, std::vector<std::shared_ptr<SDFSupportBase>>> records_;
    uint64_t recordCount_ = UINT64_MAX;
    std::unordered_set<const SDFSupportBase*> detached_;
};

// Parents link to holder and tells the scope active for holder, if any.
void adoptLink(const utils::BaseItem::Ptr& holder, const utils::ReferenceBase::Ptr& link);

// The first link among holder's children whose left end is left and that is
// a T: from the active scope when there is one for holder, else by scanning.
template <class T>
std::shared_ptr<T> firstLinkOfLeft(const utils::BaseItem::Ptr& holder, const utils::BaseItem::Ptr& left)
{
    if (auto* scope = SectionLookupScope::activeFor(holder.get())) {
        for (const auto& link : scope->linksOf(holder.get(), left.get()))
            if (auto typed = std::dynamic_pointer_cast<T>(link))
                return typed;
        return {};
    }
    const utils::BaseItem* wanted = left.get();
    return std::static_pointer_cast<T>(
        utils::ReferenceBase::firstInParent(holder, [wanted](const utils::ReferenceBase::Ptr& link) {
            return link->leftIs(wanted) && dynamic_cast<T*>(link.get()) != nullptr;
        }));
}

// The links among holder's children whose left end is left: from the active
// scope when there is one for holder, else by scanning the list.
utils::ReferenceBase::PtrList linksOfLeft(const utils::BaseItem::Ptr& holder, const utils::BaseItem* left);
inline utils::ReferenceBase::PtrList linksOfLeft(const utils::BaseItem::Ptr& holder, const utils::BaseItem::Ptr& left)
{
    return linksOfLeft(holder, left.get());
}

} // namespace sdf::model
