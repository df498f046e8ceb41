// The lists of the simplified LIN description that both file formats write
// alike: the header, the nodes, the sporadic and event-triggered frame
// lists, the schedule tables and the encoding types, and the list heads.
// Where the formats differ in a detail, the caller says which.

#include "sdf/reader/SDFDeserializer.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <array>

namespace sdf::serialize {
namespace {

// Schedule entry keys, tried in this order: a named number for the frame
// kinds, a tag with a fixed count of unnamed parameters for the commands.
// The event-triggered entry's key differs by format (nullptr here).
struct EntryKey {
    // Null means that the caller's eventKey takes its place.
    const char* key;
    // True when the key is itself an integer field whose value is the entry's number; false for a
    // bare tag, where the number handed on stays -1.
    bool named;
    int32_t kind;
    // How many unnamed integers must follow the key, before the delay.
    int32_t parameters;
};
// An added row with more than kMaxParameters parameters would write past the array in
// readLINScheduleEntry, which does not check the count.
constexpr EntryKey kEntryKeys[] = {
    {"frame_nr", true, 0, 0},          {"sporadic_nr", true, 1, 0},
    {nullptr, true, 2, 0},             {"assignNAD", false, 3, 4},
    {"freeFormat", false, 4, 8},       {"assignFIDRange", false, 5, 6},
    {"conditionalChangeNAD", false, 6, 6}, {"dataDump", false, 7, 6},
    {"saveConfig", false, 8, 1},       {"assignFID", false, 9, 4},
    {"unassignFID", false, 10, 3},
};
// Equals the largest parameter count in the table, the 8 of freeFormat.
constexpr size_t kMaxParameters = 8;

// LIN encodings by tag: the unnamed integers that follow, then a text,
// required or optional (the writers add one to a physical, BCD or ASCII
// encoding that has one).
struct EncodingForm {
    const char* tag;
    int32_t kind;
    // Must not exceed 6, the size of the array readLINEncodingTypes fills; "physical" uses all of
    // it.
    int32_t values;
    bool textRequired;
};
constexpr EncodingForm kLINEncodings[] = {
    {"logical", 0, 1, true},
    {"physical", 1, 6, false},
    {"bcd", 3, 0, false},
    {"ascii", 4, 0, false},
};

using FrameList = SDFCallbackHandlerInterface::FrameList;

} // namespace

bool SDFDeserializer::readLINHeader()
{
    // Only an alias: the protocol version is kept in itemName_ and the channel name in text_, so
    // the language version needs a string of its own for all three to reach the handler together.
    std::string& protocol = itemName_;
    std::string language;
    int32_t speed = 0;
    protocol.clear();
    language.clear();
    text_.clear();
    if (!requireMessage("lheader") || !namedStr("protocol_version", protocol) ||
        !namedStr("language_version", language) || !namedInt("speed", speed))
        return false;
    // Optional; text_ was cleared above, so an absent channel name arrives as an empty string.
    namedStr("channel_name", text_, false);
    if (!end())
        return false;
    handler()->ldfSimpleBegin(protocol, language, speed, text_);
    return readItemAttributes();
}

bool SDFDeserializer::readLINSignalsHead(int32_t& count)
{
    // Reset here because "virtual" is optional and the member would otherwise keep the count of an
    // earlier description. It stays set after the return, while count goes back to the caller.
    virtualSignals_ = 0;
    if (!requireMessage("lsignal") || !readListHead("max_signal", count, "virtual", &virtualSignals_, false))
        return false;
    handler()->lsignalsBegin(count, virtualSignals_);
    return true;
}

// Reads the head only. The caller gets count to read the frames themselves; the map maximum goes
// no further than the handler.
bool SDFDeserializer::readLINFramesHead(int32_t& count)
{
    int32_t maxMaps = 0;
    if (!requireMessage("lframe") || !readListHead("max_frame", count, "max_signalmaps", &maxMaps))
        return false;
    handler()->lframesBegin(count, maxMaps);
    return true;
}

bool SDFDeserializer::readLINNodes()
{
    int32_t count = 0;
    if (!requireMessage("lnode") || !readListHead("max_node", count))
        return false;
    handler()->lnodesBegin(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        if (!requireMessage("lnode"))
            return false;
        // Each node message starts with one of two tags. Slave is tried first, so a message with
        // neither tag ends up in the other branch and is reported as a missing "master".
        if (atFieldName("slave")) {
            int32_t nad = -1;
            if (!namedInt("node_nr", number) || !namedStr("name", itemName_))
                return false;
            // Optional; a slave without it is handed on with -1.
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
        if (!readItemAttributes())
            return false;
    }
    handler()->lnodesEnd();
    return true;
}

// Both lists may be absent, independently of each other, and the handler then gets neither begin
// nor end for that list. sporadicStopsAtEnd affects the sporadic frames only; the event-triggered
// ones always stop at a -1.
bool SDFDeserializer::readLINFrameLists(bool sporadicStopsAtEnd)
{
    int32_t count = 0;
    int32_t maxMaps = 0;
    if (atMessage("lsporadic")) {
        if (!readListHead("max_sporadic", count, "max_framemaps", &maxMaps))
            return false;
        handler()->lsporadicsBegin(count, maxMaps);
        for (int32_t i = 0; i < count; ++i) {
            FrameList frames;
            // Slots that are not read stay -1, which marks them as unused for the handler.
            frames.fill(-1);
            int32_t number = 0;
            itemName_.clear();
            if (!requireMessage("lsporadic") || !namedInt("sporadic_nr", number) || !namedStr("name", itemName_) ||
                !unnamedInt(frames[0]))
                return false;
            for (size_t n = 1; n < frames.size(); ++n) {
                // The first number is required and read above, the rest are optional. With the
                // flag set, 4, 7, -1 stops the reading after the -1; without it, reading goes on
                // until a number is missing or the array is full. Because of n > 1, a -1 in the
                // first slot does not stop the second from being read.
                if ((sporadicStopsAtEnd && n > 1 && frames[n - 1] == -1) || !unnamedInt(frames[n], false))
                    break;
            }
            if (!end())
                return false;
            handler()->lsporadic(number, itemName_, frames);
            if (!readItemAttributes())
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
        // Stands between the name and frame_id; when it is absent the table number stays -1.
        namedInt("collision_table_nr", collisionTable, false);
        if (!namedInt("frame_id", frameId) || !unnamedInt(frames[0]))
            return false;
        // A -1 after the first number closes the list.
        for (size_t n = 1; n < frames.size(); ++n) {
            if ((n > 1 && frames[n - 1] == -1) || !unnamedInt(frames[n], false))
                break;
        }
        if (!end())
            return false;
        handler()->levent(number, itemName_, collisionTable, frameId, frames);
        if (!readItemAttributes())
            return false;
    }
    handler()->leventsEnd();
    return true;
}

// eventKey is the field name of an event-triggered entry in the caller's format and replaces the
// null key in kEntryKeys.
bool SDFDeserializer::readLINSchedules(bool headRequired, const char* eventKey)
{
    int32_t count = 0;
    int32_t maxEntries = 0;
    if (!atMessage("lschedule")) {
        if (headRequired) {
            reportElementError(true, "", 0, "", "lschedule", pendingResult());
            return false;
        }
        // An optional list that is absent still gives the handler lschedulesEnd, here without a
        // preceding lschedulesBegin.
        handler()->lschedulesEnd();
        return true;
    }
    if (!readListHead("max_schedule", count, "max_schedentries", &maxEntries))
        return false;
    handler()->lschedulesBegin(count, maxEntries);
    for (int32_t i = 0; i < count; ++i) {
        int32_t entries = 0;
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
            // With max_frame 5, a first message of 3 entries leaves entries at 3, so another
            // message is read. It has the same number, so lschedule is not called again; its 2
            // entries bring the count to 5, and lscheduleEnd follows once. With max_frame 0 one
            // message is still read, as the test comes after the body.
            if (number != announced) {
                handler()->lschedule(number, itemName_, maxFrame, 0);
                announced = number;
            }
            // Runs until a call finds no further key in the message; that last call adds nothing
            // to entries.
            for (bool found = true; found;) {
                if (!readLINScheduleEntry(found, eventKey))
                    return false;
                entries += found ? 1 : 0;
            }
            if (!end())
                return false;
        } while (entries < maxFrame);
        handler()->lscheduleEnd();
        if (!readItemAttributes())
            return false;
    }
    handler()->lschedulesEnd();
    return true;
}

// The return value and found say different things: true with found false means that the message
// has no further entry, while false means that a key matched but its parameters or delay could not
// be read.
bool SDFDeserializer::readLINScheduleEntry(bool& found, const char* eventKey)
{
    found = false;
    for (const EntryKey& key : kEntryKeys) {
        int32_t number = -1;
        const char* name = key.key ? key.key : eventKey;
        // A named key is tested and read in one step, so sporadic_nr 3 gives kind 1 and number 3
        // with no parameters. A tag is only matched: assignFIDRange gives kind 5, number -1 and
        // the six integers after it.
        if (key.named ? !namedInt(name, number, false) : !atFieldName(name))
            continue;
        std::array<int32_t, kMaxParameters> parameters{};
        for (int32_t p = 0; p < key.parameters; ++p) {
            if (!unnamedInt(parameters[static_cast<size_t>(p)]))
                return false;
        }
        int32_t delay = 0;
        if (!namedInt("delay", delay))
            return false;
        // The span looks into a local array, so the handler may use it only during the call.
        handler()->lscheduleEntry(key.kind, number,
                                  std::span<const int32_t>(parameters.data(), static_cast<size_t>(key.parameters)),
                                  delay);
        found = true;
        return true;
    }
    return true;
}

// The list runs until a message of another name, and max_type is only passed on. limited makes
// max_enc the upper bound for the encodings in each message; otherwise only a missing tag ends
// them.
bool SDFDeserializer::readLINEncodingTypes(bool limited)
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
        // A type may spread over consecutive messages. For coding numbers 1, 1, 2 the handler gets
        // lenctype for 1, nothing new for the second message, then lenctypeEnd and lenctype for 2.
        // The last type is closed after the loop.
        if (number != previous) {
            if (previous != -1)
                handler()->lenctypeEnd();
            handler()->lenctype(number, itemName_, maxEnc, 0);
            previous = number;
        }
        // Encodings until no tag follows (format 2: at most max_enc).
        for (int32_t read = 0; !limited || read < maxEnc; ++read) {
            const EncodingForm* form = nullptr;
            for (const EncodingForm& candidate : kLINEncodings) {
                if (atFieldName(candidate.tag)) {
                    form = &candidate;
                    break;
                }
            }
            if (!form)
                break;
            std::array<int32_t, 6> values{};
            for (int32_t v = 0; v < form->values; ++v) {
                if (!unnamedInt(values[static_cast<size_t>(v)]))
                    return false;
            }
            text_.clear();
            // A missing text fails only for "logical". For the other forms text_ stays empty from
            // the clear above.
            if (!unnamedStr(text_, kTextSize, form->textRequired) && form->textRequired)
                return false;
            handler()->lencoding(form->kind, text_,
                                 std::span<const int32_t>(values.data(), static_cast<size_t>(form->values)));
        }
        if (!end() || !readItemAttributes())
            return false;
    }
    handler()->lenctypeEnd();
    handler()->lenctypesEnd();
    return true;
}


// Reads the rest of a list's first message and ends it; the caller must have opened it. If
// secondField is given, second must point to a value, and the caller must preset it when the field
// is optional. A missing optional field does not fail the head.
bool SDFDeserializer::readListHead(const char* countField, int32_t& count, const char* secondField, int32_t* second,
                                   bool secondRequired)
{
    count = 0;
    if (!namedInt(countField, count))
        return false;
    if (secondField != nullptr && !namedInt(secondField, *second, secondRequired) && secondRequired)
        return false;
    return end();
}

} // namespace sdf::serialize
