// Version 3 reading of the simplified DBC description: "dbc_simple_begin" to
// "dbc_simple_end" with the bus header, nodes, signals and frames (each may
// be spread over several messages), the optional schedules, encoding types
// and the bus protocols.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <array>

namespace sdf::serialize {
namespace {

// The five optional bit-timing words of "dheader", in stream order.
constexpr const char* kBitTiming[] = {"btr_sjw", "btr_brp", "btr_sam", "btr_tseg1", "btr_tseg2"};

// CAN encodings with integer values: the count of unnamed integers, then a
// text, required or optional ("float" has a form of its own). A physical
// encoding comes in the CAN form of eight values or in the LIN form of six,
// which the writers write for an encoding made in that form; the six-value
// form is told by the text that follows its sixth value.
struct EncodingForm {
    const char* tag;
    int32_t kind;
    int32_t values;
    int32_t shortValues;
    bool textRequired;
};
constexpr EncodingForm kDBCEncodings[] = {
    {"logical", 0, 1, 1, true},
    {"physical", 1, 8, 6, true},
    {"bcd", 3, 0, 0, false},
    {"ascii", 4, 0, 0, false},
};

} // namespace

bool SDFDeserializer_V3::deserializeSimplifiedDBC()
{
    // Without its first message the section has no bus description, as the
    // writers leave it for a section that holds none.
    if (!atMessage("dbc_simple_begin"))
        return true;
    if (!end() || !readDBCHeader() || !readDBCNodes() || !readDBCSignals() || !readDBCFrames() ||
        !readDBCSchedules() || !readDBCEncodingTypes() || !deserializeBUSProtocols())
        return false;
    if (!requireMessage("dbc_simple_end") || !end())
        return false;
    handler()->dbcSimpleEnd();
    return parseAttributes();
}

bool SDFDeserializer_V3::readDBCHeader()
{
    int32_t speed = 0;
    int16_t flags = 0;
    int64_t dataSpeed = 0;
    std::array<int32_t, std::size(kBitTiming)> timing;
    timing.fill(-1);
    itemName_.clear();
    if (!requireMessage("dheader") || !namedStr("dbc_name", itemName_) ||
        !element(true, DP_NAMED_LONG, "speed", &speed) || !namedShort("flags", flags))
        return false;
    for (size_t i = 0; i < timing.size(); ++i)
        namedInt(kBitTiming[i], timing[i], false);
    namedLLong("dspeed", dataSpeed, false);
    if (!end())
        return false;
    handler()->dbcSimpleBegin(itemName_, static_cast<uint32_t>(speed), static_cast<uint64_t>(dataSpeed),
                              static_cast<int8_t>(flags & 0xFF), timing[0], timing[1], timing[2], timing[3],
                              timing[4]);
    return true;
}

bool SDFDeserializer_V3::readDBCNodes()
{
    int32_t count = 0;
    if (!requireMessage("dnode") || !readListHead("max_node", count))
        return false;
    handler()->dnodesBegin(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        if (!requireMessage("dnode") || !namedInt("node_nr", number) || !namedStr("name", itemName_) || !end())
            return false;
        handler()->dnode(number, itemName_);
        if (!parseAttributes())
            return false;
    }
    handler()->dnodesEnd();
    return true;
}

bool SDFDeserializer_V3::readDBCSignals()
{
    int32_t count = 0;
    int32_t virtualSignals = 0;
    if (!requireMessage("dsignal") || !readListHead("max_signal", count, "virtual", &virtualSignals, false))
        return false;
    handler()->dsignalsBegin(count, virtualSignals);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0, coding = -1, muxReference = -1, maxNodes = 0, nodeCount = 0;
        int16_t size = 0;
        int16_t flags = 0;
        int64_t initValue = 0;
        int64_t muxValue = -1;
        itemName_.clear();
        numbers_.clear();
        // Each message repeats the fields; an optional one that a
        // continuation lacks keeps its earlier value.
        do {
            if (!requireMessage("dsignal") || !namedInt("signal_nr", number) || !namedStr("name", itemName_) ||
                !namedShort("size", size) || !namedShort("flags", flags) || !namedLLong("initval", initValue))
                return false;
            namedInt("coding_nr", coding, false);
            namedInt("mref", muxReference, false);
            namedLLong("mval", muxValue, false);
            if (!namedInt("max_nodes", maxNodes) || !namedInt("node_count", nodeCount))
                return false;
            for (int32_t n = 0; n < nodeCount; ++n) {
                int32_t node = 0;
                if (!unnamedInt(node))
                    return false;
                numbers_.push_back(node);
            }
            if (!end())
                return false;
        } while (static_cast<int64_t>(numbers_.size()) < maxNodes);
        handler()->dsignal(number, itemName_, size, initValue, coding, flags, muxReference, muxValue, numbers_);
        if (!parseAttributes())
            return false;
    }
    handler()->dsignalsEnd();
    return true;
}

bool SDFDeserializer_V3::readDBCFrames()
{
    int32_t count = 0;
    int32_t maxMaps = 0;
    if (!requireMessage("dframe") || !readListHead("max_frame", count, "max_signalmaps", &maxMaps))
        return false;
    handler()->dframesBegin(count, maxMaps);
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0, frameId = 0, node = 0, size = 0, maxSignal = 0, flags = 0, cycle = 0, timeout = 0,
                maps = 0;
        itemName_.clear();
        maps_.clear();
        for (;;) {
            if (!requireMessage("dframe") || !namedInt("frame_nr", number) || !namedStr("name", itemName_) ||
                !namedInt("frame_id", frameId) || !namedInt("node_nr", node) || !namedInt("size", size) ||
                !namedInt("max_signal", maxSignal) || !namedInt("flags", flags) ||
                !namedInt("cycle_time", cycle) || !namedInt("timeout", timeout) || !namedInt("count", maps))
                return false;
            const size_t before = maps_.size();
            if (!readSignalMaps(maps))
                return false;
            if (maps_.size() == before && maxSignal != 0)
                return false;
            if (static_cast<int64_t>(maps_.size()) >= maxSignal)
                break;
        }
        handler()->dframe(number, itemName_, frameId, node, size, cycle, timeout, flags, maps_);
        if (!parseAttributes())
            return false;
    }
    handler()->dframesEnd();
    return true;
}

bool SDFDeserializer_V3::readDBCSchedules()
{
    int32_t count = 0;
    if (atMessage("dschedule")) {
        if (!readListHead("max_groups", count))
            return false;
        handler()->dschedulesBegin(count);
        for (int32_t i = 0; i < count; ++i) {
            int32_t number = 0;
            int32_t type = 0;
            int32_t frames = 0;
            itemName_.clear();
            numbers_.clear();
            if (!requireMessage("dschedule") || !namedInt("nr", number) || !namedStr("name", itemName_) ||
                !namedInt("type", type) || !namedInt("max_frame", frames))
                return false;
            for (int32_t f = 0; f < frames; ++f) {
                int32_t frame = 0;
                if (!namedInt("frame_nr", frame))
                    return false;
                numbers_.push_back(frame);
            }
            if (!end())
                return false;
            handler()->dschedule(number, itemName_, type, numbers_);
            if (!parseAttributes())
                return false;
        }
    }
    handler()->dschedulesEnd();
    return true;
}

bool SDFDeserializer_V3::readDBCEncodingTypes()
{
    int32_t maxType = 0;
    if (!requireMessage("denctype") || !readListHead("max_type", maxType))
        return false;
    handler()->denctypesBegin(maxType);
    int32_t previous = -1;
    while (atMessage("denctype")) {
        int32_t number = 0;
        int32_t maxEnc = 0;
        description_.clear();
        if (!namedInt("coding_nr", number) || !namedStr("name", itemName_) || !namedInt("max_enc", maxEnc))
            return false;
        namedStr("comment", description_, false);
        if (number != previous) {
            if (previous != -1)
                handler()->denctypeEnd();
            handler()->denctype(number, itemName_, maxEnc, description_);
            previous = number;
        }
        if (!readDBCEncodings() || !end() || !parseAttributes())
            return false;
    }
    handler()->denctypesEnd();
    return true;
}

bool SDFDeserializer_V3::readDBCEncodings()
{
    for (;;) {
        text_.clear();
        if (atFieldName("float")) {
            double scale = 0, offset = 0, minimum = 0, maximum = 0;
            long long rawMinimum = 0, rawMaximum = 0;
            if (!element(true, DP_DBL, nullptr, &scale) || !element(true, DP_DBL, nullptr, &offset) ||
                !element(true, DP_LLONG, nullptr, &rawMinimum) || !element(true, DP_LLONG, nullptr, &rawMaximum) ||
                !element(true, DP_DBL, nullptr, &minimum) || !element(true, DP_DBL, nullptr, &maximum) ||
                !unnamedStr(text_, kTextSize))
                return false;
            handler()->dencodingFloat(2, text_, scale, offset, rawMinimum, rawMaximum, minimum, maximum);
            continue;
        }
        const EncodingForm* form = nullptr;
        for (const EncodingForm& candidate : kDBCEncodings) {
            if (atFieldName(candidate.tag)) {
                form = &candidate;
                break;
            }
        }
        if (form == nullptr)
            return true;
        std::array<int32_t, 8> values{};
        int32_t count = 0;
        for (; count < form->values; ++count) {
            const bool required = count != form->shortValues || form->shortValues == form->values;
            if (!unnamedInt(values[static_cast<size_t>(count)], required)) {
                if (required)
                    return false;
                break;
            }
        }
        if (!unnamedStr(text_, kTextSize, form->textRequired) && form->textRequired)
            return false;
        handler()->dencoding(form->kind, text_,
                             std::span<const int32_t>(values.data(), static_cast<size_t>(count)));
    }
}

} // namespace sdf::serialize
