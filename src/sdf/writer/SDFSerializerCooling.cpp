// The writers' callbacks of cooling and the source setup, the same in every
// version and in the device stream. A count message and the entries of its
// list share their message name and differ by their elements; no counts are
// checked here.

#include "sdf/writer/SDFSerializer_V2.h"

namespace sdf::serialize {

namespace {
constexpr size_t kNodeNameLimit = 64;
} // namespace

// ---- Cooling ----

void SDFSerializer_V2::coolingBegin()
{
    if (active)
        writeEmptyMessage("cooling_begin");
}

void SDFSerializer_V2::coolingResponsesBegin(int32_t count)
{
    if (!active)
        return;
    beginMessage("clresp");
    putInt(count, "respcount");
    finishMessage();
}

void SDFSerializer_V2::coolingResponse(int32_t service, int32_t group, int32_t index,
                                       const std::vector<uint8_t>& values)
{
    if (!active)
        return;
    beginMessage("clresp");
    putInt(service, "service");
    putInt(group, "group");
    putInt(index, "index");
    // Binary data has no put form, so the check follows by hand. An empty vector gives an element
    // of length 0, whether its data pointer is null or not.
    writeBin(values.data(), uint32_t(values.size()), "values");
    check("", 0, "", "could not write named bin");
    finishMessage();
}

void SDFSerializer_V2::coolingResponsesEnd() {}

void SDFSerializer_V2::coolingNodesBegin(int32_t count)
{
    // This runs before the active test and so for an inactive writer too, while noteName in
    // coolingNode is reached only by an active one.
    clearNames(count);
    if (!active)
        return;
    beginMessage("clnode");
    putInt(count, "nodecount");
    finishMessage();
}

void SDFSerializer_V2::coolingNode(int32_t address, int32_t flags, const std::string& name)
{
    if (!active)
        return;
    noteName(name, "Duplicate Cooling Node name : ");
    beginMessage("clnode");
    putInt(address, "adr");
    putInt(flags, "flags");
    // A name of 65 bytes ends the callback with adr and flags already in the message. exceedsLimit
    // has set the error flag by then, so the message is never completed and a finishMessage here
    // would do nothing.
    if (exceedsLimit(name, kNodeNameLimit, "name", "CoolingNode", name))
        return;
    putString(name, "name");
    finishMessage();
}

void SDFSerializer_V2::coolingNodesEnd() {}

void SDFSerializer_V2::coolingEnd()
{
    if (active)
        writeEmptyMessage("cooling_end");
}

// ---- Source setup ----

void SDFSerializer_V2::sourceSetupBegin(int32_t device, int32_t maxFreq, int32_t maxCan, int32_t canSpeed)
{
    if (!active)
        return;
    beginMessage("source_setup_begin");
    putInt(device, "device");
    putInt(maxFreq, "max_freq");
    putInt(maxCan, "max_can");
    putInt(canSpeed, "can_speed");
    finishMessage();
}

void SDFSerializer_V2::sourceSetupFreqInput(int32_t srcIndex, int32_t inputNr, int32_t scale, int32_t unnamed,
                                            int32_t offset, int32_t signalNr)
{
    if (!active)
        return;
    // The message name and the six values bring elementCount to 7 before finishMessage sets it
    // back to 0. If the write of offset failed, the report would give 5 elements.
    beginMessage("freq_input");
    putInt(srcIndex, "src_index");
    putInt(inputNr, "input_nr");
    putInt(scale, "scale");
    // Written without a name, so only its place between scale and offset identifies this value;
    // the order of the calls must stay.
    putInt(unnamed, nullptr);
    putInt(offset, "offset");
    putInt(signalNr, "signal_nr");
    finishMessage();
}

void SDFSerializer_V2::sourceSetupCanInput(int32_t srcIndex, int32_t msgId, int32_t msgIdLen, int32_t valOffset,
                                           int32_t valLen, int32_t scale, int32_t unnamed, int32_t offset,
                                           int32_t signalNr)
{
    if (!active)
        return;
    beginMessage("can_input");
    putInt(srcIndex, "src_index");
    putInt(msgId, "msg_id");
    putInt(msgIdLen, "msg_id_len");
    putInt(valOffset, "val_offset");
    putInt(valLen, "val_len");
    putInt(scale, "scale");
    // Again a bare value known by its place, here the seventh of nine after the message name.
    putInt(unnamed, nullptr);
    putInt(offset, "offset");
    putInt(signalNr, "signal_nr");
    finishMessage();
}

void SDFSerializer_V2::sourceSetupEnd()
{
    if (active)
        writeEmptyMessage("source_setup_end");
}

} // namespace sdf::serialize
