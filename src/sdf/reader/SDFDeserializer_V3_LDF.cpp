// Version 3 reading of the simplified LDF description: "ldf_simple_begin" to
// "ldf_simple_end" with the header, nodes, signals, frames, the optional
// sporadic and event-triggered frame lists, schedules, encoding types and
// the bus protocols. Every item is handed to the handler as it completes;
// the lists that format 2 shares are read by SDFDeserializerLIN.cpp.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

bool SDFDeserializer_V3::deserializeSimplifiedLDF()
{
    // Without its first message the section has no bus description, as the
    // writers leave it for a section that holds none.
    if (!atMessage("ldf_simple_begin"))
        return true;
    if (!end() || !readLINHeader() || !readLINNodes() || !readLINSignals() || !readLINFrames() ||
        !readLINFrameLists(false) || !readLINSchedules(true, "event_nr") || !readLINEncodingTypes(false) || !deserializeBUSProtocols())
        return false;
    if (!requireMessage("ldf_simple_end") || !end())
        return false;
    handler()->ldfSimpleEnd();
    return parseAttributes();
}

bool SDFDeserializer_V3::readLINSignals()
{
    int32_t count = 0;
    if (!readLINSignalsHead(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t number = 0;
        int32_t size = 0;
        int32_t flags = 0;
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

bool SDFDeserializer_V3::readLINFrames()
{
    int32_t count = 0;
    if (!readLINFramesHead(count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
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

} // namespace sdf::serialize
