#include "api/SectionNameIndex.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/Macro.h"

#include <mutex>
#include <vector>

namespace kestrix::api {

namespace {

using List = SectionNameIndex::List;

uint64_t lengthOf(const sdf::model::AbstractSection& section, List list)
{
    switch (list) {
    case List::Signals: return section.getSignalCount();
    case List::Frames: return section.getFrameCount();
    case List::Nodes: return section.getNodeCount();
    case List::Schedules: return section.getScheduleCount();
    case List::Macros: return section.getMacroCount();
    }
    return 0;
}

// Names the items in order; emplace keeps the first of a name.
template <class Items, class Number>
uint64_t indexNames(const Items& items, std::unordered_map<std::string, int>& names, Number number)
{
    names.reserve(items.size());
    int position = 0;
    for (const auto& item : items) {
        names.emplace(item->getName(), number(*item, position));
        ++position;
    }
    return items.size();
}

// The indexes of the sections in use, by section address; an entry whose
// section has died is dropped when another is added.
struct Cache {
    struct Slot {
        std::weak_ptr<sdf::model::AbstractSection> section;
        std::shared_ptr<const SectionNameIndex> index;
    };
    std::mutex mutex;
    std::unordered_map<const sdf::model::AbstractSection*, Slot> slots;
};

Cache& cache()
{
    static Cache* instance = new Cache;  // outlives every static destructor
    return *instance;
}

} // namespace

SectionNameIndex::SectionNameIndex(const sdf::model::AbstractSection& section)
{
    const auto position = [](const auto&, int n) { return n; };
    auto& e = entries_;
    e[int(List::Signals)].count = indexNames(section.getSignals(), e[int(List::Signals)].names, position);
    e[int(List::Frames)].count = indexNames(section.getFrames(), e[int(List::Frames)].names, position);
    e[int(List::Nodes)].count = indexNames(section.getNodes(), e[int(List::Nodes)].names, position);
    e[int(List::Schedules)].count =
        indexNames(section.getSchedules(), e[int(List::Schedules)].names,
                   [](const sdf::model::AbstractSchedule& schedule, int) { return int(schedule.getNumber()); });
    e[int(List::Macros)].count = indexNames(section.getMacros(), e[int(List::Macros)].names, position);
}

int SectionNameIndex::find(List list, const std::string& name) const
{
    const Map& names = entries_[int(list)].names;
    const auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
}

std::shared_ptr<const SectionNameIndex> nameIndexOf(const std::shared_ptr<sdf::model::AbstractSection>& section,
                                                    SectionNameIndex::List list)
{
    if (!section)
        return nullptr;
    const uint64_t length = lengthOf(*section, list);
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> guard(c.mutex);
        const auto it = c.slots.find(section.get());
        if (it != c.slots.end() && it->second.section.lock() == section &&
            it->second.index->entries_[int(list)].count == length)
            return it->second.index;
    }
    // Built outside the lock: the model's own locks are taken while listing.
    auto index = std::make_shared<const SectionNameIndex>(*section);
    std::lock_guard<std::mutex> guard(c.mutex);
    for (auto it = c.slots.begin(); it != c.slots.end();) {
        if (it->second.section.expired())
            it = c.slots.erase(it);
        else
            ++it;
    }
    c.slots[section.get()] = Cache::Slot{section, index};
    return index;
}

} // namespace kestrix::api
