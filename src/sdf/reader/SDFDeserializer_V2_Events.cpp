// Version 2 reading of the event blocks. Format 2 has no block of macro
// selections: an event that runs a selection (action 4) carries the
// selection's macros after its fourth parameter -1, or names by its fourth
// parameter another event of the same block that carries them. A block's
// definitions are kept back until its last "event_def", the selections
// made first and the selection numbers settled, then handed on.
//
// The kept definitions share one parameter store, and the selections made
// for them are found by event number in one sorted list, so that a block
// costs no allocation per event once the storage has grown.

#include "sdf/reader/SDFDeserializer_V2.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <algorithm>

namespace sdf::serialize {
namespace {

constexpr int32_t kRunSelectionAction = 4;
constexpr size_t kSelectionPlace = 3;
constexpr int64_t kOwnList = -1;

} // namespace

bool SDFDeserializer_V2::readEventDefinitions(int32_t category)
{
    events_.clear();
    eventParameters_.clear();
    eventSelections_.clear();
    while (atMessage("event_def")) {
        if (!readEventDefinition())
            return false;
        KeptEvent& event = events_.back();
        const int64_t* parameters = eventParameters_.data() + event.first;
        if (event.action != kRunSelectionAction || event.count <= kSelectionPlace ||
            parameters[kSelectionPlace] != kOwnList)
            continue;
        // The event's own macro list: a selection of its own.
        macroNumbers_.assign(parameters + kSelectionPlace + 1, parameters + event.count);
        text_.assign("Ported from event category ").append(std::to_string(category)).append(" event ");
        text_.append(std::to_string(event.number));
        handler()->macroSelection(static_cast<int32_t>(selectionCounter_), text_, macroNumbers_);
        eventSelections_.emplace_back(event.number, static_cast<int32_t>(selectionCounter_));
        ++selectionCounter_;
        event.count = kSelectionPlace + 1;
    }
    // The last selection made for an event number is the one it names.
    std::stable_sort(eventSelections_.begin(), eventSelections_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!settleSelections(category))
        return false;
    for (const KeptEvent& event : events_) {
        const auto from = eventParameters_.begin() + static_cast<ptrdiff_t>(event.first);
        parameters_.assign(from, from + static_cast<ptrdiff_t>(event.count));
        handler()->eventDefinition(event.number, event.type, event.eventNr, event.description, event.flags,
                                   event.action, parameters_);
    }
    return true;
}

bool SDFDeserializer_V2::readEventDefinition()
{
    KeptEvent event{};
    int32_t description = 0;
    int32_t flags = 0;
    if (!namedInt("nr", event.number) || !namedInt("type", event.type) || !namedInt("num", event.eventNr) ||
        !namedInt("descr", description) || !namedInt("flags", flags) || !namedInt("action", event.action))
        return false;
    event.description = description;
    event.flags = flags;
    // Unnamed values; where none stands, "actpar1" and then "actpar2" are the
    // next two, and unnamed values may follow those.
    event.first = eventParameters_.size();
    for (;;) {
        int32_t value = 0;
        if (unnamedInt(value, false)) {
            eventParameters_.push_back(value);
            continue;
        }
        if (!namedInt("actpar1", value, false))
            break;
        eventParameters_.push_back(value);
        if (!namedInt("actpar2", value, false))
            break;
        eventParameters_.push_back(value);
    }
    if (!end())
        return false;
    event.count = eventParameters_.size() - event.first;
    events_.push_back(event);
    return true;
}

bool SDFDeserializer_V2::settleSelections(int32_t category)
{
    for (const KeptEvent& event : events_) {
        // An action 4 without its selection number is handed on as read; the
        // model creator drops the action.
        if (event.action != kRunSelectionAction || event.count <= kSelectionPlace)
            continue;
        int64_t& selection = eventParameters_[event.first + kSelectionPlace];
        // The parameters were read as 32-bit numbers.
        const auto named = static_cast<int32_t>(selection == kOwnList ? event.number : selection);
        const auto after = std::upper_bound(eventSelections_.begin(), eventSelections_.end(), named,
                                            [](int32_t nr, const auto& entry) { return nr < entry.first; });
        if (after == eventSelections_.begin() || std::prev(after)->first != named) {
            reportText("", 0, "",
                       "event category " + std::to_string(category) + " event " + std::to_string(event.number) +
                           " references a non existent macroselection in event " + std::to_string(named));
            return false;
        }
        selection = std::prev(after)->second;
    }
    return true;
}

} // namespace sdf::serialize
