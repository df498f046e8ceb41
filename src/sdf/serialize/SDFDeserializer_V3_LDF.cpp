// Version 3 reading of the simplified LDF description: "ldf_simple_begin" to
// "ldf_simple_end" with the header, nodes, signals, frames, the optional
// sporadic and event-triggered frame lists, schedules, encoding types and
// the bus protocols. Every item is handed to the handler as it completes.

#include "sdf/serialize/SDFDeserializer_V3.h"

#include "sdf/serialize/SDFCallbackHandlerInterface.h"

#include <array>

namespace sdf::serialize {
namespace {

// Schedule entry keys, tried in this order: a named number for the frame
// kinds, a tag with a fixed count of unnamed parameters for the commands.
struct EntryKey {
    const char* key;
    // When true, the number is read as the value of the key itself; when false, the key is a bare
    // tag and the handler gets -1 as the number.
    bool named;
    int32_t kind;
    // Must not exceed kMaxParameters, because the entry reader indexes a fixed array with it.
    int32_t parameters;
};
constexpr EntryKey kEntryKeys[] = {
    {"frame_nr", true, 0, 0},          {"sporadic_nr", true, 1, 0},
    {"event_nr", true, 2, 0},          {"assignNAD", false, 3, 4},
    {"freeFormat", false, 4, 8},       {"assignFIDRange", false, 5, 6},
    {"conditionalChangeNAD", false, 6, 6}, {"dataDump", false, 7, 6},
    {"saveConfig", false, 8, 1},       {"assignFID", false, 9, 4},
    {"unassignFID", false, 10, 3},
};
// Set by the longest command in the table, "freeFormat" with 8; a longer one needs a larger value
// here.
constexpr size_t kMaxParameters = 8;

// LIN encodings by tag: the unnamed integers that follow and whether a text
// follows them.
enum class TextRule { None, Required, Optional };
struct EncodingForm {
    const char* tag;
    int32_t kind;
    // At most 6, the size of the value array in readLINEncodingTypes.
    int32_t values;
    TextRule text;
};
constexpr EncodingForm kLINEncodings[] = {
    {"logical", 0, 1, TextRule::Required},
    {"physical", 1, 6, TextRule::Optional},
    {"bcd", 3, 0, TextRule::None},
    {"ascii", 4, 0, TextRule::None},
};

using FrameList = SDFCallbackHandlerInterface::FrameList;

} // namespace

// The parts are read in one fixed order, and the first that fails stops the rest. The section's
// own attributes come after its end message.
bool SDFDeserializer_V3::deserializeSimplifiedLDF()
{
    // Without its first message the section has no bus description, as the
    // writers leave it for a section that holds none.
    if (!atMessage("ldf_simple_begin"))
        return true;
    if (!end() || !readLINHeader() || !readLINNodes() || !readLINSignals() || !readLINFrames() ||
        !readLINFrameLists() || !readLINSchedules() || !readLINEncodingTypes() || !deserializeBUSProtocols())
        return false;
    if (!requireMessage("ldf_simple_end") || !end())
        return false;
    handler()->ldfSimpleEnd();
    return parseAttributes();
}

bool SDFDeserializer_V3::readLINHeader()
{
    // The two versions borrow general text buffers of the class, so their contents last only until
    // the next reader uses them.
    std::string& protocol = itemName_;
    std::string& language = description_;
    int32_t speed = 0;
    protocol.clear();
    language.clear();
    text_.clear();
    if (!requireMessage("lheader") || !namedStr("protocol_version", protocol) ||
        !namedStr("language_version", language) || !namedInt("speed", speed))
        return false;
    // The channel name is optional; the buffer was cleared above, so an earlier text cannot pass
    // for one.
    namedStr("channel_name", text_, false);
    if (!end())
        return false;
    handler()->ldfSimpleBegin(protocol, language, speed, text_);
    return parseAttributes();
}

// Reads the counted nodes, each tagged as slave or master. The tag decides which fields follow,
// and any other tag is reported as an error.
bool SDFDeserializer_V3::readLINNodes()
{
    int32_t count = 0;
    if (!requireMessage("lnode") || !readListHead("max_node", count))
        return false;
    handler()->lnodesBegin(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        if (!requireMessage("lnode"))
            return false;
        if (atFieldName("slave")) {
            // Stays -1 for a slave without an address field.
            int32_t nad = -1;
            if (!namedInt("node_nr", number) || !namedStr("name", itemName_))
                return false;
            namedInt("nad", nad, false);
            if (!end())
                return false;
            handler()->lnodeSlave(number, itemName_, nad);
        } else {
            int32_t timeBase = 0;
            int32_t jitter = 0;
            if (!atFieldName("master")) {
                reportElementError(true, "", 0, "", "DP_NAME \"master\"", pendingResult());
                return false;
            }
            if (!namedInt("node_nr", number) || !namedStr("name", itemName_) || !namedInt("time_base", timeBase) ||
                !namedInt("jitter", jitter) || !end())
                return false;
            handler()->lnodeMaster(number, itemName_, timeBase, jitter);
        }
        if (!parseAttributes())
            return false;
    }
    handler()->lnodesEnd();
    return true;
}

bool SDFDeserializer_V3::readLINSignals()
{
    int32_t count = 0;
    int32_t virtualSignals = 0;
    // The second count is optional here, unlike the one for frames, and stays 0 when it is absent.
    if (!requireMessage("lsignal") || !readListHead("max_signal", count, "virtual", &virtualSignals, false))
        return false;
    handler()->lsignalsBegin(count, virtualSignals);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        int32_t size = 0;
        int32_t flags = 0;
        // The start value is read as 64 bits, unlike the other numbers of a signal.
        int64_t initValue = 0;
        int32_t coding = -1;
        if (!requireMessage("lsignal") || !namedInt("signal_nr", number) || !namedStr("name", itemName_) ||
            !namedInt("size", size) || !namedInt("flags", flags) || !namedLLong("initval", initValue))
            return false;
        namedInt("coding_nr", coding, false);
        if (!end())
            return false;
        handler()->lsignal(number, itemName_, size, flags, initValue, coding);
        if (!parseAttributes())
            return false;
    }
    handler()->lsignalsEnd();
    return true;
}

// Gathers a frame's signal maps over as many messages as it takes, then hands the frame on once
// with all of them.
bool SDFDeserializer_V3::readLINFrames()
{
    int32_t count = 0;
    int32_t maxMaps = 0;
    if (!requireMessage("lframe") || !readListHead("max_frame", count, "max_signalmaps", &maxMaps))
        return false;
    handler()->lframesBegin(count, maxMaps);
    for (int32_t i = 0; i < count; ++i) {
        // maxSignal is the total for the frame, maps the number in the current message. With
        // max_signal 10 and counts of 6 and 4, the list holds 6 and then 10 maps, and the second
        // message ends the frame.
        int32_t number = 0, frameId = 0, node = 0, size = 0, maxSignal = 0, flags = 0, version = 0, maps = 0;
        itemName_.clear();
        maps_.clear();
        // Each message of a frame repeats its fields; the last one's count.
        for (;;) {
            if (!requireMessage("lframe") || !namedInt("frame_nr", number) || !namedStr("name", itemName_) ||
                !namedInt("frame_id", frameId) || !namedInt("node_nr", node) || !namedInt("size", size) ||
                !namedInt("max_signal", maxSignal) || !namedInt("flags", flags) ||
                !namedInt("linversion", version) || !namedInt("count", maps))
                return false;
            const size_t before = maps_.size();
            if (!readSignalMaps(maps))
                return false;
            // A message that adds no maps is accepted only for a frame that has none in total.
            // Otherwise the frame could not be completed by it, and reading fails.
            if (maps_.size() == before) {
                if (maxSignal != 0)
                    return false;
                break;
            }
            if (static_cast<int64_t>(maps_.size()) >= maxSignal)
                break;
        }
        handler()->lframe(number, itemName_, frameId, node, size, flags, version, maps_);
        if (!parseAttributes())
            return false;
    }
    handler()->lframesEnd();
    return true;
}

// Both lists may be missing, but sporadic frames must come before event-triggered ones. The
// atMessage test has already taken the head message, so its fields are read without a
// requireMessage.
bool SDFDeserializer_V3::readLINFrameLists()
{
    int32_t count = 0;
    int32_t maxMaps = 0;
    if (atMessage("lsporadic")) {
        if (!readListHead("max_sporadic", count, "max_framemaps", &maxMaps))
            return false;
        handler()->lsporadicsBegin(count, maxMaps);
        for (int32_t i = 0; i < count; ++i) {
            FrameList frames;
            // Places that get no number keep -1, which marks them as unused for the handler.
            frames.fill(-1);
            int32_t number = 0;
            itemName_.clear();
            if (!requireMessage("lsporadic") || !namedInt("sporadic_nr", number) || !namedStr("name", itemName_) ||
                !unnamedInt(frames[0]))
                return false;
            // The condition does all the work: it reads numbers until one is missing or the list
            // is full.
            for (size_t n = 1; n < frames.size() && unnamedInt(frames[n], false); ++n) {
            }
            if (!end())
                return false;
            handler()->lsporadic(number, itemName_, frames);
            if (!parseAttributes())
                return false;
        }
        handler()->lsporadicsEnd();
    }
    if (!atMessage("levent"))
        return true;
    if (!readListHead("max_event", count, "max_framemaps", &maxMaps))
        return false;
    handler()->leventsBegin(count, maxMaps);
    for (int32_t i = 0; i < count; ++i) {
        FrameList frames;
        frames.fill(-1);
        int32_t number = 0;
        int32_t collisionTable = -1;
        int32_t frameId = 0;
        itemName_.clear();
        if (!requireMessage("levent") || !namedInt("nr", number) || !namedStr("name", itemName_))
            return false;
        namedInt("collision_table_nr", collisionTable, false);
        if (!namedInt("frame_id", frameId) || !unnamedInt(frames[0]))
            return false;
        // A -1 after the first number closes the list.
        for (size_t n = 1; n < frames.size(); ++n) {
            // Looks at the number read in the round before. For 7, 12, -1 the -1 is stored at
            // place 2 and the loop stops at n = 3; a -1 at place 0 does not stop it.
            if ((n > 1 && frames[n - 1] == -1) || !unnamedInt(frames[n], false))
                break;
        }
        if (!end())
            return false;
        handler()->levent(number, itemName_, collisionTable, frameId, frames);
        if (!parseAttributes())
            return false;
    }
    handler()->leventsEnd();
    return true;
}

// Reads the counted schedules, each of which may spread its entries over several messages. The
// handler sees one lschedule, the entries and one lscheduleEnd as long as the number stays the
// same.
bool SDFDeserializer_V3::readLINSchedules()
{
    int32_t count = 0;
    int32_t maxEntries = 0;
    if (!requireMessage("lschedule") || !readListHead("max_schedule", count, "max_schedentries", &maxEntries))
        return false;
    handler()->lschedulesBegin(count, maxEntries);
    for (int32_t i = 0; i < count; ++i) {
        int32_t entries = 0;
        // Reset for each schedule, so a new one is announced even if it has the number of the one
        // before.
        int32_t announced = -1;
        int32_t maxFrame = 0;
        itemName_.clear();
        // A schedule may go on in further messages; one with the same number
        // continues it without a new lschedule.
        do {
            int32_t number = 0;
            if (!requireMessage("lschedule") || !namedInt("schedule_nr", number) || !namedStr("name", itemName_) ||
                !namedInt("max_frame", maxFrame))
                return false;
            if (number != announced) {
                handler()->lschedule(number, itemName_, maxFrame, 0);
                announced = number;
            }
            // Takes entries until the message has no further entry key, which is not an error.
            for (bool found = true; found;) {
                if (!readLINScheduleEntry(found))
                    return false;
                entries += found ? 1 : 0;
            }
            if (!end())
                return false;
        } while (entries < maxFrame);
        handler()->lscheduleEnd();
        if (!parseAttributes())
            return false;
    }
    handler()->lschedulesEnd();
    return true;
}

// The result and found say different things: false means a broken entry, while true with found
// unset means that no entry key stands here and the message's list is over.
bool SDFDeserializer_V3::readLINScheduleEntry(bool& found)
{
    found = false;
    for (const EntryKey& key : kEntryKeys) {
        int32_t number = -1;
        // A named key reads its number in the same step, while a command key only has its tag
        // matched and its parameters are read below.
        if (key.named ? !namedInt(key.key, number, false) : !atFieldName(key.key))
            continue;
        std::array<int32_t, kMaxParameters> parameters{};
        for (int32_t p = 0; p < key.parameters; ++p) {
            if (!unnamedInt(parameters[static_cast<size_t>(p)]))
                return false;
        }
        // Each entry needs a delay after its number or parameters, whatever its kind.
        int32_t delay = 0;
        if (!namedInt("delay", delay))
            return false;
        // The span covers just the parameters this kind has, so it is empty for the frame kinds.
        // It points into a local array and is valid only during the call.
        handler()->lscheduleEntry(key.kind, number,
                                  std::span<const int32_t>(parameters.data(), static_cast<size_t>(key.parameters)),
                                  delay);
        found = true;
        return true;
    }
    return true;
}

// The types are not counted: they run until another message comes, and max_type is only handed on.
// One type may continue over several messages with the same coding number.
bool SDFDeserializer_V3::readLINEncodingTypes()
{
    int32_t maxType = 0;
    if (!requireMessage("lenctype") || !readListHead("max_type", maxType))
        return false;
    handler()->lenctypesBegin(maxType);
    int32_t previous = -1;
    while (atMessage("lenctype")) {
        int32_t number = 0;
        int32_t maxEnc = 0;
        if (!namedInt("coding_nr", number) || !namedStr("name", itemName_) || !namedInt("max_enc", maxEnc))
            return false;
        // A change of number closes the type before and opens the next. Numbers 0, 0, 1 give one
        // lenctype for 0, its end, and then one for 1.
        if (number != previous) {
            if (previous != -1)
                handler()->lenctypeEnd();
            handler()->lenctype(number, itemName_, maxEnc, 0);
            previous = number;
        }
        // After each encoding the search starts again from the first form, so the encodings may
        // stand in any order and repeat. A pass without a match ends the loop.
        for (bool more = true; more;) {
            more = false;
            for (const EncodingForm& form : kLINEncodings) {
                if (!atFieldName(form.tag))
                    continue;
                std::array<int32_t, 6> values{};
                for (int32_t v = 0; v < form.values; ++v) {
                    if (!unnamedInt(values[static_cast<size_t>(v)]))
                        return false;
                }
                text_.clear();
                // A missing text fails the reading only where the form requires one; for
                // "physical" the encoding is handed on without it.
                if (form.text != TextRule::None && !unnamedStr(text_, kTextSize, form.text == TextRule::Required) &&
                    form.text == TextRule::Required)
                    return false;
                handler()->lencoding(form.kind, text_,
                                     std::span<const int32_t>(values.data(), static_cast<size_t>(form.values)));
                more = true;
                break;
            }
        }
        if (!end() || !parseAttributes())
            return false;
    }
    // The loop closes a type only when another number follows, so the last one is closed here.
    handler()->lenctypeEnd();
    handler()->lenctypesEnd();
    return true;
}

} // namespace sdf::serialize
