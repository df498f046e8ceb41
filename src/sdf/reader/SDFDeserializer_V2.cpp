/*
 * Reads a format 2 SDF message by message and turns it into calls on the callback handler. The
 * entry method reads the opening messages, announces the header and both sections, then runs the
 * step table; the steps defined here cover the embedded bus text, the simplified bus description
 * with its signals and frames, and the emulation setup. Each step tests the current message and
 * either takes its block or leaves the message for the next step. The text, name, line and map
 * buffers are members reused from item to item, so their contents last only until the next read.
 */
#include "sdf/reader/SDFDeserializer_V2.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <cstring>

namespace sdf::serialize {
namespace {

constexpr uint32_t kFormatVersion = 200;
constexpr uint32_t kDeviceSectionType = 99;
constexpr uint32_t kLINSectionType = 0;

// Signal flags format 2 does not carry: the last "virtual" signals of the
// list are virtual, and a byte-array initial value marks the signal's value
// as bytes.
constexpr int32_t kVirtualFlags = 0x160;
constexpr int32_t kByteValueFlags = 0x0C;
// Also the width of the 64-bit value the bytes are packed into, so the two must change together.
constexpr size_t kInitialValueBytes = 8;

} // namespace

// The blocks of the LIN section in file order, with the text logged when one fails.
const SDFDeserializer_V2::BlockStep SDFDeserializer_V2::kSteps[] = {
    {&SDFDeserializer_V2::deserializeLDFText, "Could not load embedded Bus discription."},
    {&SDFDeserializer_V2::deserializeSimplifiedLDF, "Could not load Bus discription."},
    {&SDFDeserializer_V2::deserializeEmulationSetup, "Could not load Emulation."},
    {&SDFDeserializer_V2::deserializeMacros, "Could not load Macros."},
    {&SDFDeserializer_V2::deserializeEvents, "Could not load Events."},
    {&SDFDeserializer_V2::deserializeTovrinUI, "Could not load Tovrin configuration."},
    {&SDFDeserializer_V2::deserializeJORQSetup, "Could not load JORQ configuration."},
    {&SDFDeserializer_V2::deserializeSourceSetup, "Could not load JORQ Source configuration."},
    {&SDFDeserializer_V2::deserializeVeskLogger, "Could not load Logger configuration."},
    {&SDFDeserializer_V2::deserializeVeskKeyboard, "Could not load Keyboard configuration."},
    {&SDFDeserializer_V2::deserializeCooling, "Could not load Cooling informations."},
    {&SDFDeserializer_V2::deserializeSequences, "Could not load Sequences."},
};

SDFDeserializer_V2::SDFDeserializer_V2(const uint8_t* buffer, uint32_t size, SDFCallbackHandlerInterface* handler)
    : SDFDeserializer(buffer, size, handler)
{
}

SDFDeserializer_V2::~SDFDeserializer_V2() = default;

bool SDFDeserializer_V2::deserialize()
{
    // The version text is read and never interpreted.
    std::string name;
    std::string description;
    if (!requireMessage("SDF") || !namedStr("version", text_) || !end())
        return false;
    // Without "info" both strings stay empty and the LIN section is still begun.
    if (atMessage("info") && (!namedStr("name", name) || !namedStr("description", description) || !end()))
        return false;

    handler()->setHeader(2, 0, "", kFormatVersion);
    // The device section is always there; it takes the sequences of the
    // last block from the model creator.
    handler()->sectionBegin(0, "DEVICE", "", kDeviceSectionType, 0);
    handler()->sectionEnd();
    handler()->sectionBegin(1, name, description, kLINSectionType, 0);
    // Because an absent block counts as success, the table order must match the file order: a
    // block met after its step has run is taken by no later step. The first failure ends the load,
    // and the handler then gets no sectionEnd for section 1.
    for (const BlockStep& step : kSteps) {
        if (!(this->*step.read)()) {
            setError();
            reportText("", 0, "", step.failure);
            return false;
        }
    }
    handler()->sectionEnd();

    // A message that no step took is still current: data behind the SDF.
    return finishFile();
}

bool SDFDeserializer_V2::deserializeLDFText()
{
    if (!atMessage("ldf_original_begin"))
        return true;
    if (!end())
        return false;
    handler()->ldfOriginalBegin();
    // A text that ends with a backslash goes on in the next "line" message.
    lines_.clear();
    // "ab\" followed by "cd" becomes "abcd", and "cd\" would leave the joined line open for a
    // third message. A line that is only a backslash is kept as it is and the next one starts a
    // new entry. The pointer to the last line is fetched anew in each pass because push_back may
    // move the strings.
    while (atMessage("line")) {
        if (!unnamedStr(text_, kLineSize) || !end())
            return false;
        std::string* last = lines_.empty() ? nullptr : &lines_.back();
        if (last && last->size() >= 2 && last->back() == '\\') {
            last->pop_back();
            last->append(text_);
        } else {
            lines_.push_back(text_);
        }
    }
    // The lines are handed on before the end message is checked, so the handler may already hold
    // them when this step fails.
    handler()->line(lines_);
    if (!requireMessage("ldf_original_end") || !end())
        return false;
    handler()->ldfOriginalEnd();
    return true;
}

bool SDFDeserializer_V2::deserializeSimplifiedLDF()
{
    if (!atMessage("ldf_simple_begin"))
        return true;
    int32_t flashstore = 0;
    // Optional: the result is ignored, and a file without it passes on flags of 0.
    namedInt("flashstore", flashstore, false);
    handler()->setFileFlags(static_cast<uint32_t>(flashstore));
    // The chain stops at the first reader that fails, and its order is the order of the lists in
    // the file.
    if (!end() || !readLINHeader() || !readLINNodes() || !readLINSignals() || !readLINFrames() ||
        !readLINFrameLists(true) || !readLINSchedules(false, "nr") || !readLINEncodingTypes(true))
        return false;
    if (!requireMessage("ldf_simple_end") || !end())
        return false;
    handler()->ldfSimpleEnd();
    return true;
}

bool SDFDeserializer_V2::readLINSignals()
{
    int32_t count = 0;
    if (!readLINSignalsHead(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        int32_t size = 0;
        // With 10 signals and 2 virtual ones the bound is 8, so places 8 and 9 get the flags. The
        // 64-bit arithmetic keeps the subtraction from overflowing.
        int32_t flags = int64_t(i) >= int64_t(count) - virtualSignals_ ? kVirtualFlags : 0;
        int64_t initValue = 0;
        int32_t coding = -1;
        if (!requireMessage("lsignal") || !namedInt("signal_nr", number) || !namedStr("name", itemName_) ||
            !namedInt("size", size))
            return false;
        int32_t plain = 0;
        // The integer form is tried first and keeps its sign, so -1 stays -1; otherwise the byte
        // form is mandatory.
        if (namedInt("initval", plain, false)) {
            initValue = plain;
        } else {
            std::span<const uint8_t> bytes;
            if (!readBytes(DP_NAMED_BIN, "initval", bytes, "DP_NAMED_BIN \"initval\"", true))
                return false;
            // Must come before the packing loop: a ninth byte would be shifted by 64 bits, which
            // is undefined for a 64-bit value.
            if (bytes.size() > kInitialValueBytes) {
                reportText("", 0, "",
                           "Signal \"" + itemName_ + "\": \"initval\" holds " + std::to_string(bytes.size()) +
                               " bytes, more than the " + std::to_string(kInitialValueBytes) +
                               " of an initial value.");
                setError();
                return false;
            }
            // The first byte is the value's lowest.
            uint64_t value = 0;
            // Bytes 34 12 (hex) give 0x1234, and a single FF gives 255, not -1. An empty block
            // gives 0 and still sets the byte flags.
            for (size_t b = 0; b < bytes.size(); ++b)
                value |= uint64_t(bytes[b]) << (8 * b);
            initValue = static_cast<int64_t>(value);
            flags |= kByteValueFlags;
        }
        namedInt("coding_nr", coding, false);
        if (!end())
            return false;
        handler()->lsignal(number, itemName_, size, flags, initValue, coding);
    }
    handler()->lsignalsEnd();
    return true;
}

bool SDFDeserializer_V2::readLINFrames()
{
    int32_t count = 0;
    if (!readLINFramesHead(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0, frameId = 0, node = 0, size = 0, maxSignal = 0, version = 0;
        itemName_.clear();
        maps_.clear();
        // A frame's maps may go on in further messages, each repeating the
        // fields; the last message's fields are handed on.
        do {
            if (!requireMessage("lframe") || !namedInt("frame_nr", number) || !namedStr("name", itemName_) ||
                !namedInt("frame_id", frameId) || !namedInt("node_nr", node) || !namedInt("size", size) ||
                !namedInt("max_signal", maxSignal) || !namedInt("linversion", version))
                return false;
            int32_t signal = 0;
            int32_t offset = 0;
            // The pairs end at the first missing "signal_nr"; once one is read, its "offset" is
            // required.
            while (namedInt("signal_nr", signal, false)) {
                if (!namedInt("offset", offset))
                    return false;
                maps_.emplace_back(signal, offset);
            }
            if (!end())
                return false;
        } while (static_cast<int64_t>(maps_.size()) < maxSignal);
        // The loop above reads at least one message, since "max_signal" is known only from it.
        // With a maximum of 5, a message with 3 pairs is followed by another "lframe", and 2 more
        // pairs finish the frame. The signed comparison lets a zero or negative maximum end after
        // one message.
        handler()->lframe(number, itemName_, frameId, node, size, 0, version, maps_);
    }
    handler()->lframesEnd();
    return true;
}

bool SDFDeserializer_V2::deserializeEmulationSetup()
{
    return readEmulationSetup(false);
}

// The definitions are kept by place, their own numbers unused; each trigger
// makes one function of the definition it names.
bool SDFDeserializer_V2::readSigfuncDefinition(int32_t&, int32_t&)
{
    // The two trigger counts passed by reference are left untouched.
    int32_t number = 0, type = 0, mode = 0, start = 0, stop = 0, increment = 0, flags = 0;
    itemName_.clear();
    if (!requireMessage("sigfunc") || !namedInt("sigfunc_nr", number) || !namedStr("name", itemName_) ||
        !namedInt("functype", type) || !namedInt("funcmode", mode) || !namedInt("startval", start) ||
        !namedInt("endval", stop))
        return false;
    namedInt("inc", increment, false);
    namedInt("flags", flags, false);
    if (!end())
        return false;
    // Parameters and name are appended together, and only once the message has ended properly, so
    // the same index finds both.
    classicParameters_.push_back({0, 0, 0, type, mode, start, stop, increment, flags});
    classicNames_.push_back(itemName_);
    return true;
}

} // namespace sdf::serialize
