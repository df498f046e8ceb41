// The writers' callbacks of the events: "events_begin", one "event_def" per
// event action, "events_end". The action decides which of its values are
// written; 3.07 writes them as LLONG when one of them needs more than 32
// bits; format 2 expands a macro-selection action into the macros of the
// selection it remembered.

#include <algorithm>
#include <climits>
#include <span>

#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_07.h"

namespace sdf::serialize {

namespace {

enum : int32_t {
    kMacroStart = 0,
    kMacroStop = 2,
    kMacroSelection = 4,
    kFirstOnlyA = 5,
    kFirstOnlyB = 6,
};
// Added to the selection number of a macro-selection action in 32-bit form.
constexpr int64_t kSelectionOffset = 100000;

// The values an action writes, out of its list.
std::span<const int64_t> chosenValues(int32_t action, const std::vector<int64_t>& values)
{
    const std::span<const int64_t> all(values);
    switch (action) {
    case kMacroStart: return values.size() >= 2 && values[1] == 0 ? all.first(1) : all;
    case kMacroStop: return !values.empty() && values[0] == -1 ? all.first(0) : all;
    case kFirstOnlyA:
    case kFirstOnlyB: return all.first(std::min<size_t>(values.size(), 1));
    default: return all;
    }
}

void putValue(SDFSerializer& writer, int64_t value, bool wide)
{
    if (wide) {
        writer.writeLLong(value, nullptr);
        writer.check("", 0, "", "could not write llong");
    } else {
        writer.writeInt(int32_t(value), nullptr);
        writer.check("", 0, "", "could not write int");
    }
}

// A macro-selection action names its selection in the fourth value; without
// one nothing is written.
bool hasSelection(SDFSerializer& writer, int32_t number, int32_t action, const std::vector<int64_t>& values)
{
    if (action != kMacroSelection || values.size() >= 4)
        return true;
    const std::string text = "event definition nr " + std::to_string(number) +
                             ": a macro selection action needs 4 values, it has " + std::to_string(values.size());
    writer.reportSerializeError("", 0, "", text.c_str());
    return false;
}

// "event_def" up to "action"; the caller adds the values and ends it.
void beginEventDef(SDFSerializer& writer, int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                   int64_t flags, int32_t actionCode)
{
    writer.beginMessage("event_def");
    writer.putInt(number, "nr");
    writer.putInt(eventType, "type");
    writer.putInt(eventNr, "num");
    writer.writeLLong(description, "descr");
    writer.check("", 0, "", "could not write named llong");
    writer.writeLLong(flags, "flags");
    writer.check("", 0, "", "could not write named llong");
    writer.putInt(actionCode, "action");
}

// The 3.00 form, and with wide the 3.07 LLONG form (no selection offset).
void writeEventDef(SDFSerializer& writer, int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                   int64_t flags, int32_t actionCode, const std::vector<int64_t>& values, bool wide)
{
    if (!hasSelection(writer, number, actionCode, values))
        return;
    beginEventDef(writer, number, eventType, eventNr, description, flags, actionCode);
    const auto chosen = chosenValues(actionCode, values);
    for (size_t i = 0; i < chosen.size(); ++i) {
        const bool selection = actionCode == kMacroSelection && i == 3 && !wide;
        putValue(writer, selection ? chosen[i] + kSelectionOffset : chosen[i], wide);
    }
    writer.finishMessage();
}

bool fits32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

} // namespace

void SDFSerializer_V2::eventsBegin(int32_t maxEvents, int32_t category)
{
    if (!active)
        return;
    expandedSelections.clear();
    beginMessage("events_begin");
    putInt(maxEvents, "max_events");
    if (category != 0)
        putInt(category, "device");
    finishMessage();
}

void SDFSerializer_V2::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                                       int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters)
{
    if (!active)
        return;
    if (actionCode != kMacroSelection) {
        writeEventDef(*this, number, eventType, eventNr, description, flags, actionCode, actionParameters, false);
        return;
    }
    if (!hasSelection(*this, number, actionCode, actionParameters))
        return;
    // The selection's macros once per events block; later definitions name
    // the definition that listed them.
    const int32_t selection = int32_t(actionParameters[3]);
    const auto expanded = expandedSelections.find(selection);
    const auto remembered = rememberedSelections.find(selection);
    if (expanded == expandedSelections.end() && remembered == rememberedSelections.end()) {
        const std::string text = "event definition nr " + std::to_string(number) + " names macro selection " +
                                 std::to_string(selection) + ", which is not in the section";
        reportSerializeError("", 0, "", text.c_str());
        return;
    }
    beginEventDef(*this, number, eventType, eventNr, description, flags, actionCode);
    for (size_t i = 0; i < 3; ++i)
        putValue(*this, actionParameters[i], false);
    if (expanded != expandedSelections.end()) {
        putValue(*this, expanded->second, false);
    } else {
        putValue(*this, -1, false);
        for (const int32_t macro : remembered->second)
            putValue(*this, macro, false);
        expandedSelections[selection] = number;
    }
    finishMessage();
}

void SDFSerializer_V2::eventsEnd()
{
    if (active)
        writeEmptyMessage("events_end");
}

void SDFSerializer_V3::eventsBegin(int32_t maxEvents, int32_t category) { SDFSerializer_V2::eventsBegin(maxEvents, category); }

void SDFSerializer_V3::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                                       int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters)
{
    writeEventDef(*this, number, eventType, eventNr, description, flags, actionCode, actionParameters, false);
}

void SDFSerializer_V3_07::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                                          int64_t flags, int32_t actionCode,
                                          const std::vector<int64_t>& actionParameters)
{
    const bool wide = !std::all_of(actionParameters.begin(), actionParameters.end(), fits32);
    writeEventDef(*this, number, eventType, eventNr, description, flags, actionCode, actionParameters, wide);
}

} // namespace sdf::serialize
