#pragma once
// While a link step runs over a section, the version rules of every item it
// links look up the section's links by their left end and the section's
// version records by their item. Scanning both lists for every item makes a
// step quadratic in the section's size; a scope indexes both lists once and
// keeps the index up to date as the step adds links and the rules attach
// and detach records.
//
// Records that the rules detach while the scope is active leave the
// section's list together when the scope ends (one pass, instead of one
// search of the list per record); until then they are no longer answered.
//
// A scope is active on its own thread only, for its own section; the
// lookups of other threads and other holders scan as before. The index
// rebuilds itself when a list's length no longer matches what it was told,
// so a change that bypasses it is never answered from a stale index.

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

    // The scope active on this thread for holder, or null.
    static SectionLookupScope* activeFor(const utils::BaseItem* holder);

    // The section's links whose left end is left, in child order.
    utils::ReferenceBase::PtrList linksOf(const utils::BaseItem* left);
    // The section's records whose item is item (not empty), in child order.
    std::vector<std::shared_ptr<SDFSupportBase>> recordsOf(const std::shared_ptr<utils::BaseItem>& item);

    void linkAdded(const utils::ReferenceBase::Ptr& link);
    void recordAttached(const std::shared_ptr<SDFSupportBase>& record);
    // Takes over the detaching of a record of the section: answers false
    // (the caller detaches it now) for a record of another parent.
    bool deferDetach(const std::shared_ptr<SDFSupportBase>& record);

private:
    void syncLinks();
    void syncRecords();

    std::shared_ptr<AbstractSection> section_;
    SectionLookupScope* previous_;
    std::unordered_map<const utils::BaseItem*, utils::ReferenceBase::PtrList> links_;
    uint64_t linkCount_ = UINT64_MAX;
    std::unordered_map<const utils::BaseItem*, std::vector<std::shared_ptr<SDFSupportBase>>> records_;
    uint64_t recordCount_ = UINT64_MAX;
    std::unordered_set<const SDFSupportBase*> detached_;
};

// The links among holder's children whose left end is left: from the active
// scope when there is one for holder, else by scanning the list.
utils::ReferenceBase::PtrList linksOfLeft(const utils::BaseItem::Ptr& holder, const utils::BaseItem::Ptr& left);

} // namespace sdf::model
