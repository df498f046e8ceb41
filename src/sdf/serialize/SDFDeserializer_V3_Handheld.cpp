// Version 3 reading of the JORQ setup, the handheld logger and keyboard.

#include "sdf/serialize/SDFDeserializer_V3.h"

#include "sdf/serialize/SDFCallbackHandlerInterface.h"

#include <array>

namespace sdf::serialize {

// Reads three independent optional blocks, the JORQ setup, the logger and the keyboard, and passes
// their heads and entries to the handler in file order. Each method returns true without a handler
// call when its begin message is absent. The JORQ mappings and logger ids are counted by the head,
// while the keyboard buttons simply run on until another message comes. Text goes through member
// buffers that are cleared before use, so nothing from an earlier entry is handed on.
bool SDFDeserializer_V3::deserializeJORQSetup()
{
    if (!atMessage("jorqsetup_begin"))
        return true;
    int32_t maxMappings = 0;
    int32_t version = 0;
    itemName_.clear();
    text_.clear();
    if (!namedInt("max_mappings", maxMappings) || !namedStr("name", itemName_) || !namedInt("version", version) ||
        !namedStr("comment", text_) || !end())
        return false;
    handler()->jorqSetupBegin(maxMappings, itemName_, version, text_);
    if (!parseAttributes())
        return false;
    for (int32_t i = 0; i < maxMappings; ++i) {
        int32_t signalNr = 0;
        std::array<int32_t, 3> values{};
        if (!requireMessage("jorq_signal_visibility") || !namedInt("signal_nr", signalNr) ||
            !unnamedInt(values[0]) || !unnamedInt(values[1]) || !unnamedInt(values[2]) || !end())
            return false;
        handler()->jorqSignalVisibility(signalNr, values);
        if (!parseAttributes())
            return false;
    }
    if (!requireMessage("jorqsetup_end") || !end())
        return false;
    handler()->jorqSetupEnd();
    return true;
}

// One "signals" message is required even when max_id is 0.
bool SDFDeserializer_V3::deserializeVeskLogger()
{
    if (!atMessage("vesk_logger_begin"))
        return true;
    int32_t filterType = 0;
    int32_t destination = 0;
    int32_t maxId = 0;
    if (!namedInt("filtertype", filterType) || !namedInt("destination", destination) || !namedInt("max_id", maxId) ||
        !end())
        return false;
    handler()->veskLoggerBegin(filterType, destination, maxId);
    if (!parseAttributes() || !requireMessage("signals"))
        return false;
    // The ids run on over as many "signals" messages as they need.
    for (int32_t read = 0; read < maxId;) {
        int32_t id = 0;
        // The id is optional so that its absence can mark the end of one message. With max_id 5
        // and three ids in the first message, the fourth try fails, the message is closed and the
        // next "signals" message gives the other two.
        if (namedInt("id", id, false)) {
            handler()->veskLoggerSignal(id);
            ++read;
        } else if (!end() || !requireMessage("signals")) {
            return false;
        }
    }
    // Closes the last "signals" message first; the loop leaves it open once the final id is read.
    if (!end() || !requireMessage("vesk_logger_end") || !end())
        return false;
    handler()->veskLoggerEnd();
    return true;
}

bool SDFDeserializer_V3::deserializeVeskKeyboard()
{
    if (!atMessage("vesk_keyboard_begin"))
        return true;
    static constexpr const char* kKeyFields[] = {"showval1", "showval2", "showval3", "showval4", "showval5"};
    // A key that is not given keeps -1 and an empty name; the handler gets all five pairs either
    // way.
    std::array<int32_t, 5> values{-1, -1, -1, -1, -1};
    std::array<std::string, 5>& names = keyNames_;
    for (auto& name : names)
        name.clear();
    // Keys 1 and 2 are required; 3 to 5 each only after the one before.
    for (size_t key = 0; key < values.size(); ++key) {
        const bool required = key < 2;
        if (!namedInt(kKeyFields[key], values[key], required)) {
            if (required)
                return false;
            // The first missing optional key ends the list, and max_btn must come next.
            break;
        }
        // A name is required for each key whose value was read, also for the optional ones.
        if (!namedStr("name", names[key]))
            return false;
    }
    int32_t maxButtons = 0;
    if (!namedInt("max_btn", maxButtons) || !end())
        return false;
    handler()->veskKeyboardBegin(values[0], names[0], values[1], names[1], values[2], names[2], values[3], names[3],
                                 values[4], names[4], maxButtons);
    if (!parseAttributes())
        return false;
    // The buttons run until the first other message; max_btn does not count them.
    while (atMessage("btn")) {
        int32_t id = 0;
        text_.clear();
        if (!namedInt("id", id) || !namedStr("text", text_) || !end())
            return false;
        handler()->veskKeyboardButton(id, text_);
        if (!parseAttributes())
            return false;
    }
    if (!requireMessage("vesk_keyboard_end") || !end())
        return false;
    handler()->veskKeyboardEnd();
    return true;
}

} // namespace sdf::serialize
