// Version 2 reading of the event blocks. Format 2 has no block of macro
// selections: an event that runs a selection (action 4) carries the
// selection's macros after its fourth parameter -1, or names by its fourth
// parameter another event of the same block that carries them. A block's
// definitions are kept back until its last "event_def", the selections
// made first and the selection numbers settled, then handed on.

#include "sdf/serialize/SDFDeserializer_V2.h"

#include "sdf/serialize/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {
namespace {

constexpr int32_t kRunSelectionAction = 4;
constexpr size_t kSelectionPlace = 3;
constexpr int64_t kOwnList = -1;

} // namespace

bool SDFDeserializer_V2::readEventDefinitions(int32_t category)
{
    eventCount_ = 0;
    eventSelections_.clear();
    while (atMessage("event_def")) {
        if (!readEventDefinition())
            return false;
        KeptEvent& event = events_[eventCount_ - 1];
        if (event.action != kRunSelectionAction || event.parameters.size() <= kSelectionPlace ||
            event.parameters[kSelectionPlace] != kOwnList)
            continue;
        // The event's own macro list: a selection of its own.
        macroNumbers_.assign(event.parameters.begin() + kSelectionPlace + 1, event.parameters.end());
        handler()->macroSelection(static_cast<int32_t>(selectionCounter_),
                                  "Ported from event category " + std::to_string(category) + " event " +
                                      std::to_string(event.number),
                                  macroNumbers_);
        eventSelections_.insert_or_assign(event.number, static_cast<int32_t>(selectionCounter_));
        ++selectionCounter_;
        event.parameters.resize(kSelectionPlace + 1);
    }
    if (!settleSelections(category))
        return false;
    for (size_t i = 0; i < eventCount_; ++i) {
        const KeptEvent& event = events_[i];
        handler()->eventDefinition(event.number, event.type, event.eventNr, event.description, event.flags,
                                   event.action, event.parameters);
    }
    return true;
}

bool SDFDeserializer_V2::readEventDefinition()
{
    // The records are reused from block to block, their lists keeping
    // their storage.
    if (eventCount_ == events_.size())
        events_.emplace_back();
    KeptEvent& event = events_[eventCount_];
    int32_t description = 0;
    int32_t flags = 0;
    if (!namedInt("nr", event.number) || !namedInt("type", event.type) || !namedInt("num", event.eventNr) ||
        !namedInt("descr", description) || !namedInt("flags", flags) || !namedInt("action", event.action))
        return false;
    event.description = description;
    event.flags = flags;
    // Unnamed values; where none stands, "actpar1" and then "actpar2" are the
    // next two, and unnamed values may follow those.
    event.parameters.clear();
    for (;;) {
        int32_t value = 0;
        if (unnamedInt(value, false)) {
            event.parameters.push_back(value);
            continue;
        }
        if (!namedInt("actpar1", value, false))
            break;
        event.parameters.push_back(value);
        if (!namedInt("actpar2", value, false))
            break;
        event.parameters.push_back(value);
    }
    if (!end())
        return false;
    ++eventCount_;
    return true;
}

bool SDFDeserializer_V2::settleSelections(int32_t category)
{
    for (size_t i = 0; i < eventCount_; ++i) {
        KeptEvent& event = events_[i];
        // An action 4 without its selection number is handed on as read; the
        // model creator drops the action.
        if (event.action != kRunSelectionAction || event.parameters.size() <= kSelectionPlace)
            continue;
        int64_t& selection = event.parameters[kSelectionPlace];
        const int64_t named = selection == kOwnList ? event.number : selection;
        // The parameters were read as 32-bit numbers.
        const auto found = eventSelections_.find(static_cast<int32_t>(named));
        if (found == eventSelections_.end()) {
            reportText("", 0, "",
                       "event category " + std::to_string(category) + " event " + std::to_string(event.number) +
                           " references a non existent macroselection in event " + std::to_string(named));
            return false;
        }
        selection = found->second;
    }
    return true;
}

} // namespace sdf::serialize
