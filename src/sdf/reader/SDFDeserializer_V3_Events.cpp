// Version 3 reading of the macro selections and events: one block of
// selections, then any number of event blocks, one per device family, whose
// frame the shared reader reads.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

namespace {

constexpr int32_t kRunSelectionAction = 4;
// Files may store the selection number of action 4 raised by this offset.
constexpr int64_t kSelectionOffset = 100000;

} // namespace

bool SDFDeserializer_V3::deserializeMacroSelections()
{
    if (!atMessage("macro_sel_begin"))
        return true;
    int32_t maxSelections = 0;
    if (!namedInt("max_sel", maxSelections) || !end())
        return false;
    handler()->macroSelectionsBegin(maxSelections);
    for (int32_t i = 0; i < maxSelections; ++i) {
        const bool selection = atMessage("macro_select");
        const uint32_t message = getMessageNumber();
        if (selection && !readSelection())
            return false;
        if (!parseAttributes())
            return false;
        // A place with neither a selection nor attributes: so are all places
        // after it, which would only test the same message again.
        if (!selection && getMessageNumber() == message)
            break;
    }
    if (!requireMessage("macro_sel_end") || !end())
        return false;
    handler()->macroSelectionsEnd();
    return true;
}

bool SDFDeserializer_V3::readSelection()
{
    int32_t number = 0;
    int32_t count = 0;
    itemName_.clear();
    if (!namedInt("nr", number) || !namedStr("name", itemName_) || !namedInt("count", count))
        return false;
    numbers_.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t macro = 0;
        if (!unnamedInt(macro))
            return false;
        numbers_.push_back(macro);
    }
    if (!end())
        return false;
    handler()->macroSelection(number, itemName_, numbers_);
    return true;
}

bool SDFDeserializer_V3::readEventDefinitions(int32_t)
{
    while (atMessage("event_def")) {
        if (!readEventDefinition())
            return false;
    }
    return true;
}

bool SDFDeserializer_V3::readEventDefinition()
{
    int32_t number = 0;
    int32_t type = 0;
    int32_t eventNr = 0;
    int64_t description = 0;
    int64_t flags = 0;
    int32_t action = 0;
    if (!namedInt("nr", number) || !namedInt("type", type) || !namedInt("num", eventNr) ||
        !namedLLong("descr", description) || !namedLLong("flags", flags) || !namedInt("action", action))
        return false;
    parameters_.clear();
    long long value = 0;
    while (element(false, DP_LLONG, nullptr, &value))
        parameters_.push_back(value);
    if (!end())
        return false;
    // An action 4 without its selection number is handed on as read; the
    // model creator drops the action.
    if (action == kRunSelectionAction && parameters_.size() >= 4 && parameters_[3] >= kSelectionOffset)
        parameters_[3] -= kSelectionOffset;
    handler()->eventDefinition(number, type, eventNr, description, flags, action, parameters_);
    return parseAttributes();
}

} // namespace sdf::serialize
