// The writers' callbacks of the simplified DBC description: header, nodes,
// signals, frames and encoding types. Format 2 has no CAN description and
// writes nothing of the group; the schedule callbacks write nothing in any
// writer.

#include <limits>

#include "sdf/model/Encoding.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_07.h"
#include "sdf/writer/SDFSerializer_V3_13.h"

namespace sdf::serialize {

namespace {
constexpr int32_t kNone = -1;          // no bit timing, no coding number
constexpr uint32_t kNodeLimit = 495;   // "dsignal": (495 - length) / 8 node numbers
constexpr uint32_t kExtendedId = 0x80000000u;

// Tells whether value needs more than an int element: 2147483647 does not, 2147483648 does.
bool outside32(int64_t value)
{
    return value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max();
}
} // namespace

// ---- Format 2: nothing ----

void SDFSerializer_V2::dbcSimpleBegin(const std::string&, uint64_t, uint64_t, int8_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void SDFSerializer_V2::dnodesBegin(int32_t) {}
void SDFSerializer_V2::dnode(int32_t, const std::string&) {}
void SDFSerializer_V2::dnodesEnd() {}
void SDFSerializer_V2::dsignalsBegin(int32_t, int32_t) {}
void SDFSerializer_V2::dsignal(int32_t, const std::string&, int16_t, int64_t, int32_t, int16_t, int32_t, int64_t, const std::vector<int32_t>&) {}
void SDFSerializer_V2::dsignalsEnd() {}
void SDFSerializer_V2::dframesBegin(int32_t, int32_t) {}
void SDFSerializer_V2::dframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const SignalMaps&) {}
void SDFSerializer_V2::dframesEnd() {}
void SDFSerializer_V2::dschedulesBegin(int32_t) {}
void SDFSerializer_V2::dschedule(int32_t, const std::string&, int32_t, const std::vector<int32_t>&) {}
void SDFSerializer_V2::dschedulesEnd() {}
void SDFSerializer_V2::denctypesBegin(int32_t) {}
void SDFSerializer_V2::denctype(int32_t, const std::string&, int32_t, const std::string&) {}
void SDFSerializer_V2::dencoding(int32_t, const std::string&, std::span<const int32_t>) {}
void SDFSerializer_V2::dencodingFloat(int32_t, const std::string&, double, double, int64_t, int64_t, double, double) {}
void SDFSerializer_V2::denctypeEnd() {}
void SDFSerializer_V2::denctypesEnd() {}
void SDFSerializer_V2::dbcSimpleEnd() {}

// ---- Header ----

void SDFSerializer_V3::writeDbcHeader(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags,
                                      int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1,
                                      int32_t btrTseg2, bool dataSpeed)
{
    writeEmptyMessage("dbc_simple_begin");
    beginMessage("dheader");
    if (exceedsLimit(name, 64, "name", "DBC", name))
        return;
    putString(name, "dbc_name");
    // The low 32 bits go out as a signed int: 500000 stays as it is, while 3000000000 appears as
    // -1294967296 and has to be read back as unsigned.
    putInt(int32_t(uint32_t(speed)), "speed");
    putInt(int32_t(flags), "flags");
    // btrSjw alone decides about the whole bit timing. When it is -1 all five fields are left out
    // and the other four arguments are not looked at.
    if (btrSjw != kNone) {
        putInt(btrSjw, "btr_sjw");
        putInt(btrBrp, "btr_brp");
        putInt(btrSam, "btr_sam");
        putInt(btrTseg1, "btr_tseg1");
        putInt(btrTseg2, "btr_tseg2");
    }
    // All three conditions must hold. With dataSpeed set and a data phase speed of 2000000, flags
    // 0x03 write dspeed and flags 0x01 do not, as bit 0x02 is missing.
    if (dataSpeed && dataPhaseSpeed != 0 && (flags & 0x02) != 0)
        putInt(int32_t(uint32_t(dataPhaseSpeed)), "dspeed");
    finishMessage();
}

void SDFSerializer_V3::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags,
                                      int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1,
                                      int32_t btrTseg2)
{
    writeDbcHeader(name, speed, dataPhaseSpeed, flags, btrSjw, btrBrp, btrSam, btrTseg1, btrTseg2, false);
}

void SDFSerializer_V3_13::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed,
                                         int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam,
                                         int32_t btrTseg1, int32_t btrTseg2)
{
    writeDbcHeader(name, speed, dataPhaseSpeed, flags, btrSjw, btrBrp, btrSam, btrTseg1, btrTseg2, true);
}

void SDFSerializer_V3::dbcSimpleEnd() { writeEmptyMessage("dbc_simple_end"); }

// ---- Nodes ----

void SDFSerializer_V3::dnodesBegin(int32_t maxNode)
{
    // Names are cleared at the start of each list, so that noteName compares a node only with the
    // nodes of this list.
    clearNames(maxNode);
    writeListHead("dnode", "max_node", maxNode);
}

void SDFSerializer_V3::dnode(int32_t nodeNr, const std::string& name)
{
    if (!takeElement("trying to serialize more dnodes than max_node specifies"))
        return;
    noteName(name, "Duplicate Node name : ");
    beginMessage("dnode");
    putInt(nodeNr, "node_nr");
    if (exceedsLimit(name, 64, "name", "Node", name))
        return;
    putString(name, "name");
    finishMessage();
    // Counted down only once the node is written; dnodesEnd then has checkListEnd report nodes
    // that were announced but did not come.
    --remaining;
}

void SDFSerializer_V3::dnodesEnd() { checkListEnd("missing dnodes"); }

// ---- Signals ----

void SDFSerializer_V3::dsignalsBegin(int32_t maxSignal, int32_t virtualSignals)
{
    clearNames(maxSignal);
    writeListHead("dsignal", "max_signal", maxSignal, virtualSignals > 0 ? "virtual" : nullptr, virtualSignals);
}

// Writes one signal as one or more dsignal messages. Each repeats the full description and carries
// the next part of the node numbers, so a reader can join the parts by signal_nr.
void SDFSerializer_V3::writeDbcSignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                                      int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                                      const std::vector<int32_t>& nodes, bool wideMuxValue)
{
    if (!takeElement("trying to serialize more signals than max_signal specifies"))
        return;
    noteName(name, "Duplicate Signal name : ");
    // Of the two bits in 0x60, exactly 0x40 must be set: flags 0x40 and 0x41 count as multiplexed,
    // 0x20 and 0x60 do not, and then mref and mval are left out.
    const bool multiplexed = (flags & 0x60) == 0x40;
    size_t next = 0;
    // Messages that repeat the signal until all its node numbers are written.
    do {
        // The loop tests its condition at the end, so a signal without nodes still gets one
        // message, with max_nodes and node_count both 0.
        beginMessage("dsignal");
        putInt(signalNr, "signal_nr");
        if (exceedsLimit(name, 64, "name", "Signal", name))
            return;
        putString(name, "name");
        writeShort(length, "size");
        check("", 0, "", "could not write named short");
        writeShort(flags, "flags");
        check("", 0, "", "could not write named short");
        writeLLong(initValue, "initval");
        check("", 0, "", "could not write named llong");
        if (encodingNr != kNone)
            putInt(encodingNr, "coding_nr");
        if (multiplexed) {
            putInt(muxReference, "mref");
            // Only a value outside the int range changes the element type of mval: 7 stays an int
            // in every version, 3000000000 becomes a long long when wideMuxValue is set. Without
            // it the field is always an int.
            if (wideMuxValue && outside32(muxValue)) {
                writeLLong(muxValue, "mval");
                check("", 0, "", "could not write named llong");
            } else {
                putInt(int32_t(muxValue), "mval");
            }
        }
        // max_nodes is the total of the signal and the same in each of its messages; node_count is
        // the share of this one.
        putInt(int32_t(nodes.size()), "max_nodes");
        // The count depends on the bytes already used. By the formula at kNodeLimit, 175 used
        // bytes leave room for (495 - 175) / 8 = 40 numbers, so 95 nodes are spread over three
        // messages of 40, 40 and 15.
        const uint32_t count = countThatFits(kNodeLimit, 8, nodes.size() - next);
        putInt(int32_t(count), "node_count");
        for (const size_t end = next + count; next < end; ++next)
            putInt(nodes[next], nullptr);
        finishMessage();
        // With no room for even one number, next would not advance and the loop would repeat
        // without end. Reporting sets the error flag, which the loop condition tests.
        if (count == 0 && next < nodes.size()) {
            const std::string text = "A node number of the signal \"" + name + "\" does not fit into a message.";
            reportSerializeError("", 0, "", text.c_str());
        }
    } while (next < nodes.size() && !hasError());
    // One signal uses up one unit however many messages it took, since max_signal counts signals.
    --remaining;
}

void SDFSerializer_V3::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                               int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                               const std::vector<int32_t>& nodes)
{
    writeDbcSignal(signalNr, name, length, initValue, encodingNr, flags, muxReference, muxValue, nodes, false);
}

void SDFSerializer_V3_07::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue,
                                  int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue,
                                  const std::vector<int32_t>& nodes)
{
    // Passing true lets mval go out as a long long; the base class passes false.
    writeDbcSignal(signalNr, name, length, initValue, encodingNr, flags, muxReference, muxValue, nodes, true);
}

void SDFSerializer_V3::dsignalsEnd() { checkListEnd("missing dsignals"); }

// ---- Frames ----

void SDFSerializer_V3::dframesBegin(int32_t maxFrame, int32_t maxSignalMaps)
{
    clearNames(maxFrame);
    // Unlike the virtual count of dsignalsBegin, max_signalmaps is handed over with its name even
    // when it is 0.
    writeListHead("dframe", "max_frame", maxFrame, "max_signalmaps", maxSignalMaps);
}

void SDFSerializer_V3::dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr,
                              int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags,
                              const SignalMaps& maps)
{
    if (!takeElement("trying to serialize more frames than max_frame specifies"))
        return;
    noteName(name, "Duplicate Frame name : ");
    // Flag 0x01 marks an extended identifier by setting the top bit: 0x123 becomes 0x80000123. The
    // OR is done unsigned, and the int that is written is then negative.
    const int32_t id = (flags & 0x01) != 0 ? int32_t(uint32_t(frameId) | kExtendedId) : frameId;
    // The cycle time and the timeout count only with their flag, 0x02 and 0x04; otherwise 0 is
    // written, so both fields are present in every dframe message. Flags 0x03 with a timeout of 50
    // write the cycle time and a timeout of 0.
    const int32_t cycle = (flags & 0x02) != 0 ? cycleTime : 0;
    const int32_t waited = (flags & 0x04) != 0 ? timeout : 0;
    size_t next = 0;
    do {
        beginMessage("dframe");
        putInt(frameNr, "frame_nr");
        if (exceedsLimit(name, 64, "name", "Frame", name))
            return;
        putString(name, "name");
        putInt(id, "frame_id");
        putInt(nodeNr, "node_nr");
        putInt(payloadLength, "size");
        putInt(int32_t(maps.size()), "max_signal");
        putInt(flags, "flags");
        putInt(cycle, "cycle_time");
        putInt(waited, "timeout");
        // The loop has no finishMessage of its own and relies on writeCountedPairs to end the
        // message as well as to answer the index of the next pair to write. A frame without signal
        // maps still passes through here once.
        next = writeCountedPairs(maps, next, name);
    } while (next < maps.size() && !hasError());
    --remaining;
}

void SDFSerializer_V3::dframesEnd() { checkListEnd("missing frames"); }

// ---- Schedules: nothing is written ----

void SDFSerializer_V3::dschedulesBegin(int32_t) {}
void SDFSerializer_V3::dschedule(int32_t, const std::string&, int32_t, const std::vector<int32_t>&) {}
void SDFSerializer_V3::dschedulesEnd() {}

// ---- Encoding types ----

void SDFSerializer_V3::denctypesBegin(int32_t maxType)
{
    // No names are cleared here and denctype notes none, so encoding types are not checked for
    // duplicate names as nodes, signals and frames are.
    writeListHead("denctype", "max_type", maxType);
}

// Opens the denctype message and leaves it open. The dencoding and dencodingFloat calls that
// follow append their entries to it, and denctypeEnd finishes it, so no other message may be
// started in between.
void SDFSerializer_V3::denctype(int32_t encodingNr, const std::string& name, int32_t maxEnc,
                                const std::string& comment)
{
    if (!takeElement("trying to serialize more encoding types than max_type specifies"))
        return;
    beginMessage("denctype");
    putInt(encodingNr, "coding_nr");
    if (exceedsLimit(name, 256, "name", "Encoding Type", name))
        return;
    putString(name, "name");
    putInt(maxEnc, "max_enc");
    // An empty comment leaves the field out instead of writing an empty string.
    if (!comment.empty()) {
        if (exceedsLimit(comment, 256, "comment", "Encoding Type", name))
            return;
        putString(comment, "comment");
    }
    // Sets how many encodings must follow: with maxEnc 2, a third one is refused and denctypeEnd
    // reports an error after only one.
    subRemaining = uint32_t(maxEnc);
}

void SDFSerializer_V3::dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values)
{
    // Tested before anything is written, because subRemaining is unsigned and counting down from 0
    // would wrap to 4294967295.
    if (subRemaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more encodings than max_enc specifies");
        return;
    }
    // Float entries need doubles and 64-bit raw limits, which the int32_t span cannot carry, so
    // they have to come through dencodingFloat.
    if (kind == int32_t(EEncoding::Float)) {
        reportSerializeError("", 0, "", "This should not be reached for Float Encodings.");
        return;
    }
    // An encoding is counted only when writeEncodingGroup answers true.
    if (writeEncodingGroup(kind, text, values, "value", true))
        --subRemaining;
}

void SDFSerializer_V3::dencodingFloat(int32_t kind, const std::string& text, double scale, double offset,
                                      int64_t rawMinimum, int64_t rawMaximum, double minimum, double maximum)
{
    if (kind != int32_t(EEncoding::Float)) {
        reportSerializeError("", 0, "", "This should not be reached for none Float Encodings.");
        return;
    }
    if (subRemaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more encodings than max_enc specifies");
        return;
    }
    // A float entry is the bare field name followed by seven unnamed values: scale, offset, raw
    // minimum, raw maximum, minimum, maximum and the text. Position alone tells them apart, so the
    // three loops and the text must keep this order.
    writeName("float");
    check("", 0, "", "could not write name");
    for (const double value : {scale, offset}) {
        writeDouble(value);
        check("", 0, "", "could not write double");
    }
    for (const int64_t value : {rawMinimum, rawMaximum}) {
        writeLLong(value, nullptr);
        check("", 0, "", "could not write llong");
    }
    for (const double value : {minimum, maximum}) {
        writeDouble(value);
        check("", 0, "", "could not write double");
    }
    // The text is checked last, so one of 257 bytes fails with the numbers already appended; the
    // error flag then keeps the message from being completed. An empty text is written as an empty
    // string, which keeps the count of seven.
    if (exceedsLimit(text, 256, "value", "Encoding", text))
        return;
    putString(text, nullptr);
    --subRemaining;
}

void SDFSerializer_V3::denctypeEnd()
{
    // The number of encodings must match max_enc exactly, as that value is already in the message.
    // On a shortfall the message stays unfinished and remaining is not counted down.
    if (subRemaining != 0) {
        reportSerializeError("", 0, "", "missing encodings");
        return;
    }
    finishMessage();
    --remaining;
}

void SDFSerializer_V3::denctypesEnd() { checkListEnd("missing encoding types"); }

} // namespace sdf::serialize
