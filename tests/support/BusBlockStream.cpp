/*
 * Turns plain numbers, names and lists into the messages of a LIN or CAN block and appends them to
 * the caller's SdfStreamBuilder. Nothing is kept between calls or checked against earlier ones, so
 * the caller must issue begin, heads, items and end in stream order and make the announced counts
 * match. Lists that can be split go through slices, and the item's leading fields are repeated in
 * each message. The two empty-block functions at the end show the order for a minimal block.
 */
#include "support/BusBlockStream.h"

#include <algorithm>

namespace kxtest::bus {
namespace {

using E = SdfElement;
using Elements = std::vector<E>;

// The schedule entry keys by kind and the encoding tags by kind, as the
// stream writes them.
constexpr const char* kEntryKeys[] = {"frame_nr",       "sporadic_nr",          "event_nr",
                                      "assignNAD",      "freeFormat",           "assignFIDRange",
                                      "conditionalChangeNAD", "dataDump",       "saveConfig",
                                      "assignFID",      "unassignFID"};
// Indexed by IntEncoding::kind without a range check, so kind must be 0 to 4 and the order here is
// fixed by those numbers.
constexpr const char* kEncodingTags[] = {"logical", "physical", "float", "bcd", "ascii"};

// Flattens the pairs from index from up to but not including to into alternating values without
// field names: {{7, 0}, {9, 8}} becomes 7, 0, 9, 8. to must not exceed pairs.size().
void appendPairs(Elements& elements, const Pairs& pairs, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        elements.push_back(E::i32(pairs[i].first));
        elements.push_back(E::i32(pairs[i].second));
    }
}

// Calls write(first, last) for each slice of count items, at least once.
template <class Write>
void slices(size_t count, size_t perMessage, Write write)
{
    // With 0 per message, from would never advance and a non-empty list would loop for ever.
    perMessage = std::max<size_t>(perMessage, 1);
    size_t from = 0;
    // The condition comes last so that an empty list still yields write(0, 0), and with it one
    // message that announces the item. 40 items at 16 per message give (0, 16), (16, 32) and (32,
    // 40).
    do {
        const size_t to = std::min(count, from + perMessage);
        write(from, to);
        from = to;
    } while (from < count);
}

// Adds one encoding as a bare kind tag, its unnamed values in the given order and perhaps a text.
// canForm is true for denctype messages and false for lenctype ones.
void appendEncoding(Elements& elements, const IntEncoding& encoding, bool canForm)
{
    elements.push_back(E::fieldName(kEncodingTags[encoding.kind]));
    for (int32_t v : encoding.values)
        elements.push_back(E::i32(v));
    // A logical encoding carries its text even when empty. A physical one does so just in the CAN
    // form; in the LIN form an empty text is dropped. Kinds 2 to 4 write no text, whatever the
    // field holds.
    const bool hasText = encoding.kind == 0 || (encoding.kind == 1 && (canForm || !encoding.text.empty()));
    if (hasText)
        elements.push_back(E::str(encoding.text));
}

} // namespace

void linBegin(SdfStreamBuilder& s, const std::string& protocol, const std::string& language, int32_t speed,
              const std::string& channel)
{
    s.bare("ldf_simple_begin");
    Elements header = {E::str(protocol, "protocol_version"), E::str(language, "language_version"),
                       E::i32(speed, "speed")};
    if (!channel.empty())
        header.push_back(E::str(channel, "channel_name"));
    s.message("lheader", header);
}

void linNodeHead(SdfStreamBuilder& s, int32_t count)
{
    s.message("lnode", {E::i32(count, "max_node")});
}

// The bare field name slave comes first and marks the kind of node; linMaster does the same with
// master and then sends time_base and jitter in place of nad.
void linSlave(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t nad)
{
    s.message("lnode", {E::fieldName("slave"), E::i32(number, "node_nr"), E::str(name, "name"), E::i32(nad, "nad")});
}

void linMaster(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t timeBase, int32_t jitter)
{
    s.message("lnode", {E::fieldName("master"), E::i32(number, "node_nr"), E::str(name, "name"),
                        E::i32(timeBase, "time_base"), E::i32(jitter, "jitter")});
}

void linSignalHead(SdfStreamBuilder& s, int32_t count, int32_t virtualSignals)
{
    s.message("lsignal", {E::i32(count, "max_signal"), E::i32(virtualSignals, "virtual")});
}

// coding goes out even when it is -1, unlike in canSignal. The initial value alone is 64 bits
// wide.
void linSignal(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t size, int32_t flags,
               int64_t initValue, int32_t coding)
{
    s.message("lsignal", {E::i32(number, "signal_nr"), E::str(name, "name"), E::i32(size, "size"),
                          E::i32(flags, "flags"), E::i64(initValue, "initval"), E::i32(coding, "coding_nr")});
}

void linFrameHead(SdfStreamBuilder& s, int32_t count, int32_t maps)
{
    s.message("lframe", {E::i32(count, "max_frame"), E::i32(maps, "max_signalmaps")});
}

void linFrame(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t id, int32_t node, int32_t size,
              int32_t flags, int32_t version, const Pairs& maps, size_t perMessage)
{
    // Each message repeats the frame's fields. max_signal is the total over all messages and count
    // the pairs in this one: 20 maps at 16 per message give max_signal 20 twice, with count 16 and
    // then 4.
    slices(maps.size(), perMessage, [&](size_t from, size_t to) {
        Elements elements = {E::i32(number, "frame_nr"), E::str(name, "name"), E::i32(id, "frame_id"),
                             E::i32(node, "node_nr"), E::i32(size, "size"),
                             E::i32(static_cast<int32_t>(maps.size()), "max_signal"), E::i32(flags, "flags"),
                             E::i32(version, "linversion"), E::i32(static_cast<int32_t>(to - from), "count")};
        appendPairs(elements, maps, from, to);
        s.message("lframe", elements);
    });
}

void linSporadicHead(SdfStreamBuilder& s, int32_t count, int32_t maps)
{
    s.message("lsporadic", {E::i32(count, "max_sporadic"), E::i32(maps, "max_framemaps")});
}

void linSporadic(SdfStreamBuilder& s, int32_t number, const std::string& name, const Numbers& frames)
{
    // The list is not split: all frame numbers go into one message, unnamed and without a count,
    // so they run from the name to the end of the message.
    Elements elements = {E::i32(number, "sporadic_nr"), E::str(name, "name")};
    for (int32_t f : frames)
        elements.push_back(E::i32(f));
    s.message("lsporadic", elements);
}

void linEventHead(SdfStreamBuilder& s, int32_t count, int32_t maps)
{
    s.message("levent", {E::i32(count, "max_event"), E::i32(maps, "max_framemaps")});
}

void linEvent(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t collisionTable, int32_t id,
              const Numbers& frames)
{
    Elements elements = {E::i32(number, "nr"), E::str(name, "name"), E::i32(collisionTable, "collision_table_nr"),
                         E::i32(id, "frame_id")};
    for (int32_t f : frames)
        elements.push_back(E::i32(f));
    s.message("levent", elements);
}

void linScheduleHead(SdfStreamBuilder& s, int32_t count, int32_t entries)
{
    s.message("lschedule", {E::i32(count, "max_schedule"), E::i32(entries, "max_schedentries")});
}

void linSchedule(SdfStreamBuilder& s, int32_t number, const std::string& name, const std::vector<LinEntry>& entries,
                 size_t perMessage)
{
    // Unlike in linFrame, no field says how many entries a message holds; max_frame gives the
    // total over all of them.
    slices(entries.size(), perMessage, [&](size_t from, size_t to) {
        Elements elements = {E::i32(number, "schedule_nr"), E::str(name, "name"),
                             E::i32(static_cast<int32_t>(entries.size()), "max_frame")};
        for (size_t i = from; i < to; ++i) {
            const LinEntry& entry = entries[i];
            // Kinds 0 to 2 write number under their key and ignore parameters; the others write
            // parameters and ignore number. The kind indexes kEntryKeys directly, so it must be 0
            // to 10.
            if (entry.kind <= 2) {
                elements.push_back(E::i32(entry.number, kEntryKeys[entry.kind]));
            } else {
                elements.push_back(E::fieldName(kEntryKeys[entry.kind]));
                for (int32_t p : entry.parameters)
                    elements.push_back(E::i32(p));
            }
            // Comes after the parameters of a command, which vary in number, and so closes each
            // entry.
            elements.push_back(E::i32(entry.delay, "delay"));
        }
        s.message("lschedule", elements);
    });
}

void linEncTypeHead(SdfStreamBuilder& s, int32_t count)
{
    s.message("lenctype", {E::i32(count, "max_type")});
}

void linEncType(SdfStreamBuilder& s, int32_t number, const std::string& name,
                const std::vector<IntEncoding>& encodings, size_t perMessage)
{
    slices(encodings.size(), perMessage, [&](size_t from, size_t to) {
        Elements elements = {E::i32(number, "coding_nr"), E::str(name, "name"),
                             E::i32(static_cast<int32_t>(encodings.size()), "max_enc")};
        for (size_t i = from; i < to; ++i)
            appendEncoding(elements, encodings[i], false);
        s.message("lenctype", elements);
    });
}

void linEnd(SdfStreamBuilder& s)
{
    s.bare("ldf_simple_end");
}

void canBegin(SdfStreamBuilder& s, const std::string& name, uint32_t speed, int16_t flags,
              const std::vector<int32_t>& bitTiming, int64_t dataSpeed)
{
    static constexpr const char* kTiming[] = {"btr_sjw", "btr_brp", "btr_sam", "btr_tseg1", "btr_tseg2"};
    s.bare("dbc_simple_begin");
    // The cast keeps the bits: a speed above 2147483647 goes out as a negative number.
    Elements header = {E::str(name, "dbc_name"), E::long32(static_cast<int32_t>(speed), "speed"),
                       E::i16(flags, "flags")};
    // Bounded by both lists: a shorter bitTiming leaves out the rest, and values past the fifth
    // are ignored.
    for (size_t i = 0; i < bitTiming.size() && i < std::size(kTiming); ++i) {
        // Named fields let a value be skipped without shifting the others: {-1, 4, -1, -1, -1}
        // writes btr_brp with 4 and nothing else.
        if (bitTiming[i] != -1)
            header.push_back(E::i32(bitTiming[i], kTiming[i]));
    }
    if (dataSpeed != 0)
        header.push_back(E::i64(dataSpeed, "dspeed"));
    s.message("dheader", header);
}

void canNodeHead(SdfStreamBuilder& s, int32_t count)
{
    s.message("dnode", {E::i32(count, "max_node")});
}

void canNode(SdfStreamBuilder& s, int32_t number, const std::string& name)
{
    s.message("dnode", {E::i32(number, "node_nr"), E::str(name, "name")});
}

void canSignalHead(SdfStreamBuilder& s, int32_t count, int32_t virtualSignals)
{
    s.message("dsignal", {E::i32(count, "max_signal"), E::i32(virtualSignals, "virtual")});
}

void canSignal(SdfStreamBuilder& s, int32_t number, const std::string& name, int16_t size, int16_t flags,
               int64_t initValue, int32_t coding, int32_t muxReference, int64_t muxValue, const Numbers& nodes,
               size_t perMessage)
{
    // A signal with no nodes still gets one message, with max_nodes and node_count both 0.
    slices(nodes.size(), perMessage, [&](size_t from, size_t to) {
        Elements elements = {E::i32(number, "signal_nr"), E::str(name, "name"), E::i16(size, "size"),
                             E::i16(flags, "flags"), E::i64(initValue, "initval")};
        if (coding != -1)
            elements.push_back(E::i32(coding, "coding_nr"));
        if (muxReference != -1)
            elements.push_back(E::i32(muxReference, "mref"));
        // -1 stands for absent, so a muxValue of -1 cannot be written with this function.
        if (muxValue != -1)
            elements.push_back(E::i64(muxValue, "mval"));
        elements.push_back(E::i32(static_cast<int32_t>(nodes.size()), "max_nodes"));
        elements.push_back(E::i32(static_cast<int32_t>(to - from), "node_count"));
        for (size_t i = from; i < to; ++i)
            elements.push_back(E::i32(nodes[i]));
        s.message("dsignal", elements);
    });
}

void canFrameHead(SdfStreamBuilder& s, int32_t count, int32_t maps)
{
    s.message("dframe", {E::i32(count, "max_frame"), E::i32(maps, "max_signalmaps")});
}

void canFrame(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t id, int32_t node, int32_t size,
              int32_t flags, int32_t cycleTime, int32_t timeout, const Pairs& maps, size_t perMessage)
{
    slices(maps.size(), perMessage, [&](size_t from, size_t to) {
        Elements elements = {E::i32(number, "frame_nr"), E::str(name, "name"), E::i32(id, "frame_id"),
                             E::i32(node, "node_nr"), E::i32(size, "size"),
                             E::i32(static_cast<int32_t>(maps.size()), "max_signal"), E::i32(flags, "flags"),
                             E::i32(cycleTime, "cycle_time"), E::i32(timeout, "timeout"),
                             E::i32(static_cast<int32_t>(to - from), "count")};
        appendPairs(elements, maps, from, to);
        s.message("dframe", elements);
    });
}

void canScheduleHead(SdfStreamBuilder& s, int32_t count)
{
    s.message("dschedule", {E::i32(count, "max_groups")});
}

void canSchedule(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t type, const Numbers& frames)
{
    Elements elements = {E::i32(number, "nr"), E::str(name, "name"), E::i32(type, "type"),
                         E::i32(static_cast<int32_t>(frames.size()), "max_frame")};
    // Each frame number carries the field name frame_nr, unlike the unnamed numbers of
    // linSporadic, and max_frame before them gives their count.
    for (int32_t f : frames)
        elements.push_back(E::i32(f, "frame_nr"));
    s.message("dschedule", elements);
}

void canEncTypeHead(SdfStreamBuilder& s, int32_t count)
{
    s.message("denctype", {E::i32(count, "max_type")});
}

void canEncType(SdfStreamBuilder& s, int32_t number, const std::string& name, const std::string& comment,
                const std::vector<IntEncoding>& encodings)
{
    // There is no perMessage here: all encodings go into this one message, so max_enc is also the
    // number it holds.
    Elements elements = {E::i32(number, "coding_nr"), E::str(name, "name"),
                         E::i32(static_cast<int32_t>(encodings.size()), "max_enc")};
    if (!comment.empty())
        elements.push_back(E::str(comment, "comment"));
    for (const IntEncoding& encoding : encodings)
        appendEncoding(elements, encoding, true);
    s.message("denctype", elements);
}

void canEnd(SdfStreamBuilder& s)
{
    s.bare("dbc_simple_end");
}

void emptyLinBlock(SdfStreamBuilder& s)
{
    // The empty channel leaves out channel_name. Sporadic and event heads are not written, so a
    // test that needs them has to issue its own sequence.
    linBegin(s, "2.1", "2.1", 19200, "");
    linNodeHead(s, 0);
    linSignalHead(s, 0, 0);
    linFrameHead(s, 0, 0);
    linScheduleHead(s, 0, 0);
    linEncTypeHead(s, 0);
    linEnd(s);
}

void emptyCanBlock(SdfStreamBuilder& s)
{
    // The default arguments leave out bit timing and dspeed, so dheader holds just name, speed and
    // flags. No schedule head is written.
    canBegin(s, "CAN1", 500000, 0);
    canNodeHead(s, 0);
    canSignalHead(s, 0, 0);
    canFrameHead(s, 0, 0);
    canEncTypeHead(s, 0);
    canEnd(s);
}

} // namespace kxtest::bus
