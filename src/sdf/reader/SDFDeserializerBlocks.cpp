// The blocks that both file formats carry in the same messages: the macro
// list and macros (but for their commands), the event blocks (but for their
// definitions), the menu (but for its macro selection entry), the JORQ setup, the source
// setup, the handheld logger, the keyboard's buttons, the cooling block and
// the sequences. Format 3 allows comment and alias messages after their
// items (readItemAttributes); format 2 has none.

#include "sdf/reader/SDFDeserializer.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <array>

namespace sdf::serialize {

// Yields a view, not a copy: bytes points into the storage that element() handed out, so a caller
// that wants to keep the data has to copy it, as the cooling block does into bytes_. On a false
// return bytes keeps its earlier value. The failure is reported only when required is true, with
// what as the expected element; otherwise false just tells the caller that the field was not read.
bool SDFDeserializer::readBytes(int32_t code, const char* field, std::span<const uint8_t>& bytes, const char* what,
                                bool required)
{
    const uint8_t* data = nullptr;
    unsigned int length = 0;
    if (!element(false, code, field, &data, &length)) {
        if (required)
            reportElementError(true, "", 0, "", what, pendingResult());
        return false;
    }
    bytes = std::span<const uint8_t>(data, length);
    return true;
}

// A missing block is not an error: the result is true and the handler gets no call. Once
// macros_begin is there, max_macros is binding: with 2, two macros must come before macros_end,
// and with 0 macros_end must come next. A failure part way leaves the handler with macrosBegin but
// no macrosEnd.
bool SDFDeserializer::deserializeMacros()
{
    if (!atMessage("macros_begin"))
        return true;
    int32_t maxMacros = 0;
    int32_t autostart = -1;
    if (!namedInt("max_macros", maxMacros))
        return false;
    // The result is ignored because the field is optional; without it the handler gets the -1 set
    // above.
    namedInt("autostart", autostart, false);
    if (!end())
        return false;
    handler()->macrosBegin(maxMacros, autostart);
    for (int32_t i = 0; i < maxMacros; ++i) {
        if (!readMacro())
            return false;
    }
    if (!requireMessage("macros_end") || !end())
        return false;
    handler()->macrosEnd();
    return true;
}

bool SDFDeserializer::readMacro()
{
    int32_t number = 0;
    int32_t maxCommand = 0;
    itemName_.clear();
    if (!requireMessage("macro_begin") || !namedInt("macro_nr", number) || !namedStr("name", itemName_) ||
        !namedInt("max_command", maxCommand) || !end())
        return false;
    // The name has to go out before the commands are read, since itemName_ is a member that the
    // other item readers overwrite.
    handler()->macroBegin(number, itemName_, maxCommand);
    for (int32_t i = 0; i < maxCommand; ++i) {
        if (!readMacroCommand(i))
            return false;
    }
    if (!requireMessage("macro_end") || !end())
        return false;
    handler()->macroEnd();
    return readItemAttributes();
}

// This body rejects every command, so a macro gets past it only when max_command is 0 and the loop
// in readMacro never calls it. A format that has macro commands must supply its own reader.
bool SDFDeserializer::readMacroCommand(int32_t)
{
    reportElementError(true, "", 0, "", "expected a valid macro command", -1);
    return false;
}

bool SDFDeserializer::deserializeEvents()
{
    // Event blocks can repeat, unlike the macro list: two blocks in a row give two pairs of
    // eventsBegin and eventsEnd. No block at all is also accepted.
    while (atMessage("events_begin")) {
        int32_t maxEvents = 0;
        int32_t device = 0;
        if (!namedInt("max_events", maxEvents))
            return false;
        // Optional; without it device stays 0. The range check below maps 5 or -1 to 0 as well,
        // while 3 is kept, so readEventDefinitions and the handler only see 0 to 3.
        namedInt("device", device, false);
        if (!end())
            return false;
        // A device family outside 0 to 3 is family 0.
        const int32_t category = device >= 0 && device <= 3 ? device : 0;
        handler()->eventsBegin(maxEvents, category);
        if (!readEventDefinitions(category))
            return false;
        if (!requireMessage("events_end") || !end())
            return false;
        handler()->eventsEnd();
    }
    return true;
}

// Reads nothing and succeeds, so with this body events_end must directly follow events_begin.
bool SDFDeserializer::readEventDefinitions(int32_t)
{
    return true;
}

bool SDFDeserializer::deserializeTovrinUI()
{
    if (!atMessage("tovrin_ui_begin"))
        return true;
    int32_t maxEntry = 0;
    if (!namedInt("max_entry", maxEntry) || !end())
        return false;
    handler()->menuBegin(maxEntry);
    // A read that failed inside a submenu returns before its decrement and leaves the depth above
    // 0, so each menu has to start the count afresh.
    menuDepth_ = 0;
    for (int32_t i = 0; i < maxEntry; ++i) {
        if (!deserializeTovrinUIEntry())
            return false;
    }
    if (!requireMessage("tovrin_ui_end") || !end())
        return false;
    handler()->menuEnd();
    return true;
}

// Recurses once per submenu level; the frame holds no text buffer (the
// element readers keep theirs only while they read).
bool SDFDeserializer::deserializeTovrinUIEntry()
{
    int32_t number = 0;
    // The name is optional for signals and macros. Without this clear, an unnamed entry would show
    // the name of the item read before it.
    itemName_.clear();
    if (atMessage("monitored_signal")) {
        namedStr("name", itemName_, false);
        if (!namedInt("signal_nr", number) || !end())
            return false;
        handler()->menuMonitoredSignal(itemName_, number);
    } else if (atMessage("editable_signal")) {
        namedStr("name", itemName_, false);
        if (!namedInt("signal_nr", number) || !end())
            return false;
        handler()->menuEditableSignal(itemName_, number);
    } else if (atMessage("run_macro")) {
        namedStr("name", itemName_, false);
        if (!namedInt("macro_nr", number) || !end())
            return false;
        handler()->menuRunMacro(itemName_, number);
    } else if (atMessage("submenu_begin")) {
        if (!namedStr("name", itemName_) || !namedInt("max_entry", number) || !end())
            return false;
        // menuDepth_ counts the submenus already open, so kMaximumMenuDepth nested levels pass and
        // the next one fails. The check comes before menuSubmenuBegin, so the handler never hears
        // of the rejected submenu. It bounds the recursion, whose depth is otherwise set by the
        // input.
        if (menuDepth_ >= kMaximumMenuDepth) {
            reportText("", 0, "",
                       "Menu \"" + itemName_ + "\" nests submenus deeper than " +
                           std::to_string(kMaximumMenuDepth) + " levels.");
            setError();
            return false;
        }
        // Must precede the loop: the entries read there reuse itemName_ and would replace the
        // submenu's name.
        handler()->menuSubmenuBegin(itemName_, number);
        ++menuDepth_;
        for (int32_t i = 0; i < number; ++i) {
            if (!deserializeTovrinUIEntry())
                return false;
        }
        --menuDepth_;
        if (!requireMessage("submenu_end") || !end())
            return false;
        handler()->menuSubmenuEnd();
    } else {
        // Two results are needed here: a false return is an error while reading a selection entry,
        // whereas true with taken still false means the message is no such entry. By then every
        // known kind has been tried, so the second case is an error too.
        bool taken = false;
        if (!readMenuSelectionEntry(taken))
            return false;
        if (!taken) {
            reportElementError(true, "", 0, "", "expected a valid tovrin ui entry", -1);
            return false;
        }
    }
    // For a submenu these are the messages after submenu_end; those of its inner entries were
    // already read in the recursion.
    return readItemAttributes();
}

// Attribute messages may follow the begin message as well as each visibility entry, so they are
// read in both places, in each case after the handler has been told of the item they belong to.
bool SDFDeserializer::deserializeJORQSetup()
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
    if (!readItemAttributes())
        return false;
    for (int32_t i = 0; i < maxMappings; ++i) {
        int32_t signalNr = 0;
        std::array<int32_t, 3> values{};
        // The three values carry no names and are told apart only by their position after
        // signal_nr, so the order of these reads must not change.
        if (!requireMessage("jorq_signal_visibility") || !namedInt("signal_nr", signalNr) ||
            !unnamedInt(values[0]) || !unnamedInt(values[1]) || !unnamedInt(values[2]) || !end())
            return false;
        handler()->jorqSignalVisibility(signalNr, values);
        if (!readItemAttributes())
            return false;
    }
    if (!requireMessage("jorqsetup_end") || !end())
        return false;
    handler()->jorqSetupEnd();
    return true;
}

bool SDFDeserializer::deserializeVeskLogger()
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
    // Opens the first "signals" message, which the loop below expects to be open already. It is
    // required even when max_id is 0.
    if (!readItemAttributes() || !requireMessage("signals"))
        return false;
    // The ids run on over as many "signals" messages as they need.
    for (int32_t read = 0; read < maxId;) {
        int32_t id = 0;
        // A failed optional read means that the open message has no further id, not that the input
        // is bad. With max_id 5 and messages of 3 and 2 ids, the fourth try fails, the first
        // message is ended, the second is opened, and two more ids bring read to 5. A message
        // without ids is passed over and does not count.
        if (namedInt("id", id, false)) {
            handler()->veskLoggerSignal(id);
            ++read;
        } else if (!end() || !requireMessage("signals")) {
            return false;
        }
    }
    // The first end() closes the last "signals" message, which the loop leaves open once it has
    // counted max_id ids.
    if (!end() || !requireMessage("vesk_logger_end") || !end())
        return false;
    handler()->veskLoggerEnd();
    return true;
}

// Takes over after the caller has read the start of the keyboard block, and also reads its end
// message and calls veskKeyboardEnd, so the caller must do neither. A keyboard without buttons is
// accepted.
bool SDFDeserializer::readKeyboardButtons()
{
    // The buttons run until the first other message; max_btn does not count them.
    while (atMessage("btn")) {
        int32_t id = 0;
        text_.clear();
        if (!namedInt("id", id) || !namedStr("text", text_) || !end())
            return false;
        handler()->veskKeyboardButton(id, text_);
        if (!readItemAttributes())
            return false;
    }
    if (!requireMessage("vesk_keyboard_end") || !end())
        return false;
    handler()->veskKeyboardEnd();
    return true;
}

// All fields are named INTs except the unnamed one after each "scale".
bool SDFDeserializer::readSourceSetup(int32_t canSpeedDefault, bool endBeforeHandOn)
{
    // The begin message must already be open, since reading starts with its fields. Only device is
    // required; absent counts stay 0, so their loops do not run, and can_speed falls back to the
    // caller's default.
    int32_t device = 0;
    int32_t maxFreq = 0;
    int32_t maxCan = 0;
    int32_t canSpeed = canSpeedDefault;
    if (!namedInt("device", device))
        return false;
    namedInt("max_freq", maxFreq, false);
    namedInt("max_can", maxCan, false);
    namedInt("can_speed", canSpeed, false);
    if (!end())
        return false;
    handler()->sourceSetupBegin(device, maxFreq, maxCan, canSpeed);
    if (!readItemAttributes())
        return false;

    // An entry is handed on before its end is read unless endBeforeHandOn.
    const auto finish = [&](auto handOn) {
        // With endBeforeHandOn, an entry whose end is bad never reaches the handler; without it,
        // the handler has already been given the entry when the bad end makes the read fail.
        if (endBeforeHandOn && !end())
            return false;
        handOn();
        // end() runs exactly once per entry: either above or here, where the flag short-circuits
        // it. Attributes come last in both modes, after the hand-on.
        return (endBeforeHandOn || end()) && readItemAttributes();
    };
    // Scratch space for one entry at a time. The lambdas capture it by reference, which works
    // because finish calls them at once, before the next entry overwrites it. Every slot passed on
    // comes from a required field, so no value of an earlier entry can slip through.
    int32_t v[9] = {};
    for (int32_t i = 0; i < maxFreq; ++i) {
        if (!requireMessage("freq_input") || !namedInt("src_index", v[0]) || !namedInt("input_nr", v[1]) ||
            !namedInt("scale", v[2]) || !unnamedInt(v[3]) || !namedInt("offset", v[4]) ||
            !namedInt("signal_nr", v[5]))
            return false;
        if (!finish([&] { handler()->sourceSetupFreqInput(v[0], v[1], v[2], v[3], v[4], v[5]); }))
            return false;
    }
    for (int32_t i = 0; i < maxCan; ++i) {
        if (!requireMessage("can_input") || !namedInt("src_index", v[0]) || !namedInt("msg_id", v[1]) ||
            !namedInt("msg_id_len", v[2]) || !namedInt("val_offset", v[3]) || !namedInt("val_len", v[4]) ||
            !namedInt("scale", v[5]) || !unnamedInt(v[6]) || !namedInt("offset", v[7]) ||
            !namedInt("signal_nr", v[8]))
            return false;
        if (!finish([&] { handler()->sourceSetupCanInput(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]); }))
            return false;
    }
    if (!requireMessage("source_setup_end") || !end())
        return false;
    handler()->sourceSetupEnd();
    return true;
}

// The order is fixed: the responses, then the nodes. Once cooling_begin is there both list heads
// are required, even for empty lists.
bool SDFDeserializer::deserializeCooling()
{
    if (!atMessage("cooling_begin"))
        return true;
    if (!end())
        return false;
    handler()->coolingBegin();

    int32_t count = 0;
    // The list head and its entries share the message name "clresp"; the first one carries
    // respcount and the following ones an entry each. The "clnode" messages work the same way with
    // nodecount.
    if (!requireMessage("clresp") || !namedInt("respcount", count) || !end())
        return false;
    handler()->coolingResponsesBegin(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t service = 0;
        int32_t group = 0;
        int32_t index = 0;
        std::span<const uint8_t> values;
        if (!requireMessage("clresp") || !namedInt("service", service) || !namedInt("group", group) ||
            !namedInt("index", index) || !readBytes(DP_NAMED_BIN, "values", values, "DP_NAMED_BIN \"values\"", true) ||
            !end())
            return false;
        // Turns the borrowed view into the member buffer that the handler is given; assign
        // replaces the bytes of the previous response.
        bytes_.assign(values.begin(), values.end());
        handler()->coolingResponse(service, group, index, bytes_);
    }
    handler()->coolingResponsesEnd();

    if (!requireMessage("clnode") || !namedInt("nodecount", count) || !end())
        return false;
    handler()->coolingNodesBegin(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t address = 0;
        int32_t flags = 0;
        itemName_.clear();
        if (!requireMessage("clnode") || !namedInt("adr", address) || !namedInt("flags", flags) ||
            !namedStr("name", itemName_) || !end())
            return false;
        handler()->coolingNode(address, flags, itemName_);
    }
    handler()->coolingNodesEnd();

    if (!requireMessage("cooling_end") || !end())
        return false;
    handler()->coolingEnd();
    return true;
}

bool SDFDeserializer::deserializeSequences()
{
    if (!atMessage("sequences_begin"))
        return true;
    int32_t maxSequences = 0;
    // The count is only passed on to the handler. If it says 3 and two sequences follow, both are
    // read and sequences_end is accepted.
    if (!namedInt("max_sequences", maxSequences) || !end())
        return false;
    handler()->sequencesBegin(maxSequences);
    // The lists end at the first message of another name, whatever the
    // counts say.
    while (atMessage("sequence_begin")) {
        int32_t number = -1;
        int32_t maxCommands = 0;
        itemName_.clear();
        text_.clear();
        if (!namedInt("sequence_nr", number) || !namedInt("max_commands", maxCommands) ||
            !namedStr("name", itemName_))
            return false;
        namedStr("description", text_, false);
        if (!end())
            return false;
        handler()->sequenceBegin(number, maxCommands, itemName_, text_);
        while (atMessage("sequence_command")) {
            int32_t commandNr = -1;
            // Needed because "expect" is optional: without the clear, a command lacking it would
            // be handed the text of the previous command or the sequence's description.
            text_.clear();
            // itemName_ now holds the command. The sequence's name is no longer needed there, as
            // sequenceBegin has already passed it on.
            if (!namedInt("command_nr", commandNr) || !namedStr("command", itemName_))
                return false;
            namedStr("expect", text_, false);
            if (!end())
                return false;
            handler()->sequenceCommand(commandNr, itemName_, text_);
            if (!readItemAttributes())
                return false;
        }
        if (!requireMessage("sequence_end") || !end())
            return false;
        handler()->sequenceEnd();
        if (!readItemAttributes())
            return false;
    }
    if (!requireMessage("sequences_end") || !end())
        return false;
    handler()->sequencesEnd();
    return true;
}

} // namespace sdf::serialize
