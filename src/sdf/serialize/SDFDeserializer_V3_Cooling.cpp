// Version 3 reading of the source setup and the cooling block. All fields
// are named INTs except the unnamed one after each "scale".

#include "sdf/serialize/SDFDeserializer_V3.h"

#include "sdf/serialize/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

// Reads two optional blocks, the source setup and the cooling data, and hands each entry to the
// handler as soon as its fields are in. A block whose begin message is not there counts as read,
// so the result is true and nothing is reported to the handler. Counts from the head of a list
// drive the loops, and the end message must follow the last counted entry. A false return can come
// after a begin call and some entries, so the handler may never get the matching end call.
bool SDFDeserializer_V3::deserializeSourceSetup()
{
    if (!atMessage("source_setup_begin"))
        return true;
    int32_t device = 0;
    int32_t maxFreq = 0;
    int32_t maxCan = 0;
    // With the two maxima at 0 the loops below run no times; -1 stands for a speed that was not
    // given.
    int32_t canSpeed = -1;
    if (!namedInt("device", device))
        return false;
    namedInt("max_freq", maxFreq, false);
    namedInt("max_can", maxCan, false);
    namedInt("can_speed", canSpeed, false);
    if (!end())
        return false;
    handler()->sourceSetupBegin(device, maxFreq, maxCan, canSpeed);
    if (!parseAttributes())
        return false;

    // One buffer serves both loops: frequency entries use the first six places, CAN entries all
    // nine. It is not cleared between entries because each field is required and so overwrites its
    // place.
    int32_t v[9] = {};
    for (int32_t i = 0; i < maxFreq; ++i) {
        if (!requireMessage("freq_input") || !namedInt("src_index", v[0]) || !namedInt("input_nr", v[1]) ||
            !namedInt("scale", v[2]) || !unnamedInt(v[3]) || !namedInt("offset", v[4]) ||
            !namedInt("signal_nr", v[5]))
            return false;
        // The entry is handed on before its end is read.
        handler()->sourceSetupFreqInput(v[0], v[1], v[2], v[3], v[4], v[5]);
        if (!end() || !parseAttributes())
            return false;
    }
    for (int32_t i = 0; i < maxCan; ++i) {
        if (!requireMessage("can_input") || !namedInt("src_index", v[0]) || !namedInt("msg_id", v[1]) ||
            !namedInt("msg_id_len", v[2]) || !namedInt("val_offset", v[3]) || !namedInt("val_len", v[4]) ||
            !namedInt("scale", v[5]) || !unnamedInt(v[6]) || !namedInt("offset", v[7]) ||
            !namedInt("signal_nr", v[8]))
            return false;
        handler()->sourceSetupCanInput(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        if (!end() || !parseAttributes())
            return false;
    }
    if (!requireMessage("source_setup_end") || !end())
        return false;
    handler()->sourceSetupEnd();
    return true;
}

// Two counted lists, responses and then nodes, are both required once the block has begun. A
// list's head and its entries share one message name, so a respcount of 2 means three "clresp"
// messages.
bool SDFDeserializer_V3::deserializeCooling()
{
    if (!atMessage("cooling_begin"))
        return true;
    if (!end())
        return false;
    handler()->coolingBegin();

    int32_t count = 0;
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
        // The span is only a view of bytes held elsewhere, so they are copied into the member
        // buffer, which replaces the bytes of the response before.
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

} // namespace sdf::serialize
