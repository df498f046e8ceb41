/*
 * Writes two kinds of generated version 3 files: device sections full of commented command
 * sequences, or one LIN and one CAN section with large bus descriptions. The section functions
 * append to the caller's SdfStreamBuilder and add what they wrote to the caller's item count. The
 * public functions write the header first and the file end last, then read off the bytes and the
 * message count. Heads announce totals ahead of the entries, so a total and its loop must change
 * together.
 */
#include "support/SdfFileGenerator.h"

#include "support/BusBlockStream.h"
#include "support/SdfStreamBuilder.h"

#include <string>

namespace kxtest {
namespace {

using E = SdfElement;

// With the two constants below this makes 45 * 20 * 20 = 18,000 sequence commands per scale.
constexpr int kSectionsPerScale = 45;
constexpr int kSequences = 20;
constexpr int kCommands = 20;
constexpr int kTargetConfigs = 4;

// With 20 sequences of 20 commands a section adds 1 + 4 + 20 * 42 + 1 = 846 items.
void deviceSection(SdfStreamBuilder& s, int number, int sequences, int commands, uint64_t& items)
{
    s.sectionBegin(number, "Device" + std::to_string(number), "generated device section", 99);
    // The second number differs between sections: section 3 gets 3, 1003, 2003 and 3003.
    for (int i = 0; i < kTargetConfigs; ++i)
        s.message("targetcfg", {E::i32(i + 1), E::i32(1000 * i + number)});
    s.message("sequences_begin", {E::i32(sequences, "max_sequences")});
    for (int q = 0; q < sequences; ++q) {
        s.message("sequence_begin", {E::i32(q, "sequence_nr"), E::i32(commands, "max_commands"),
                                     E::str("Sequence" + std::to_string(q), "name"),
                                     E::str("runs step " + std::to_string(q), "description")});
        for (int c = 0; c < commands; ++c) {
            s.message("sequence_command", {E::i32(c, "command_nr"), E::str("AT+CMD" + std::to_string(c) + "=1,2", "command"),
                                           E::str("OK " + std::to_string(c), "expect")});
            s.comment(0, "command " + std::to_string(c) + " of sequence " + std::to_string(q));
        }
        s.bare("sequence_end").comment(0, "sequence " + std::to_string(q));
    }
    s.bare("sequences_end").sectionEnd().comment(0, "section " + std::to_string(number));
    // The section, its entries, sequences, commands and their comments (the
    // device section's end keeps the comment on its last sequence).
    items += 1 + kTargetConfigs + static_cast<uint64_t>(sequences) * (2 + 2 * static_cast<uint64_t>(commands)) + 1;
}

// Per section and scale: signals, frames (five signals each), nodes,
// schedules of kEntries entries, encoding types of kEncodings encodings.
constexpr int kBusSignals = 5000;
// Five maps in each of 1000 frames use the 5000 signals exactly once. More frames would lead
// frameMaps past the last signal unless kBusSignals grows too.
constexpr int kBusFrames = 1000;
constexpr int kBusNodes = 20;
constexpr int kBusSchedules = 50;
constexpr int kEntries = 20;
constexpr int kEncodingTypes = 100;
constexpr int kEncodings = 8;

std::string numbered(const char* stem, int n)
{
    return stem + std::to_string(n);
}

// Frame 2 takes signals 10 to 14 at offsets 0, 8, 16, 24 and 32, which leaves neither gap nor
// overlap as the signals are 8 bits wide.
bus::Pairs frameMaps(int frame)
{
    bus::Pairs maps;
    for (int i = 0; i < 5; ++i)
        maps.emplace_back(frame * 5 + i, i * 8);
    return maps;
}

// The entry with six values must stay last, because canSection replaces the values of the last
// one.
std::vector<bus::IntEncoding> encodings(int type)
{
    std::vector<bus::IntEncoding> out;
    for (int e = 0; e < kEncodings - 1; ++e)
        out.push_back({0, {e}, numbered("state", e)});
    // The third value runs through 5, 6 and 7, so that neighbouring types differ.
    out.push_back({1, {0, 255, 5 + type % 3, -1, -40, 0}, "unit"});
    return out;
}

void linSection(SdfStreamBuilder& s, int number, int scale, uint64_t& items)
{
    const int signals = kBusSignals * scale, frames = kBusFrames * scale, schedules = kBusSchedules * scale,
              types = kEncodingTypes * scale;
    s.sectionBegin(number, "LIN" + std::to_string(number), "generated LIN section", 0);
    bus::linBegin(s, "2.1", "2.1", 19200, "LIN");
    bus::linNodeHead(s, kBusNodes);
    // Node 0 is the master, so the slaves start at 1 and make up the rest of the announced
    // kBusNodes.
    bus::linMaster(s, 0, "Master", 5, 0);
    for (int n = 1; n < kBusNodes; ++n)
        bus::linSlave(s, n, numbered("Slave", n), n);
    bus::linSignalHead(s, signals, 0);
    for (int i = 0; i < signals; ++i) {
        // The encoding types are written further down, so this number points forward; the modulo
        // keeps it below types.
        bus::linSignal(s, i, numbered("LinSignal", i), 8, 0, 0, i % types);
        // Every tenth signal gets a comment, which is the 11 / 10 in the item count. The signal
        // count is a multiple of ten, so that division leaves no remainder.
        if (i % 10 == 0)
            s.comment(0, numbered("signal ", i));
    }
    bus::linFrameHead(s, frames, frames * 5);
    // LIN keeps ids 60 and 61 for diagnostic frames, so ids run from 0 to 59 and start again at
    // frame 60.
    for (int f = 0; f < frames; ++f)
        bus::linFrame(s, f, numbered("LinFrame", f), f % 60, f % kBusNodes, 5, 0, 2, frameMaps(f), 3);
    bus::linScheduleHead(s, schedules, schedules * kEntries);
    for (int t = 0; t < schedules; ++t) {
        std::vector<bus::LinEntry> entries;
        // Stops one short of kEntries to leave room for a closing entry that names no frame (-1)
        // but carries eight numbers. Schedule 1 names frames 20 to 38.
        for (int e = 0; e < kEntries - 1; ++e)
            entries.push_back({0, (t * kEntries + e) % frames, {}, 10});
        entries.push_back({4, -1, {1, 2, 3, 4, 5, 6, 7, 8}, 20});
        bus::linSchedule(s, t, numbered("Schedule", t), entries, 8);
    }
    bus::linEncTypeHead(s, types);
    for (int t = 0; t < types; ++t)
        bus::linEncType(s, t, numbered("Type", t), encodings(t), 4);
    bus::linEnd(s);
    s.sectionEnd();
    items += 1 + kBusNodes + static_cast<uint64_t>(signals) * 11 / 10 + frames + schedules * (1 + kEntries) +
             types * (1 + kEncodings);
}

void canSection(SdfStreamBuilder& s, int number, int scale, uint64_t& items)
{
    const int signals = kBusSignals * scale, frames = kBusFrames * scale, schedules = kBusSchedules * scale,
              types = kEncodingTypes * scale;
    s.sectionBegin(number, "CAN" + std::to_string(number), "generated CAN section", 1);
    bus::canBegin(s, "CAN", 500000, 2, {1, 2, 0, 13, 2}, 2000000);
    bus::canNodeHead(s, kBusNodes);
    for (int n = 0; n < kBusNodes; ++n)
        bus::canNode(s, n, numbered("Node", n));
    bus::canSignalHead(s, signals, 0);
    // Each signal lists three neighbouring nodes, wrapping at the end: signal 19 gets 19, 0 and 1.
    for (int i = 0; i < signals; ++i) {
        bus::canSignal(s, i, numbered("CanSignal", i), 8, 1, 0, i % types, -1, -1,
                       {i % kBusNodes, (i + 1) % kBusNodes, (i + 2) % kBusNodes}, 2);
        if (i % 10 == 0)
            s.comment(0, numbered("signal ", i));
    }
    bus::canFrameHead(s, frames, frames * 5);
    for (int f = 0; f < frames; ++f)
        bus::canFrame(s, f, numbered("CanFrame", f), 0x100 + f, f % kBusNodes, 8, 6, 100, 500, frameMaps(f), 3);
    bus::canScheduleHead(s, schedules);
    for (int t = 0; t < schedules; ++t) {
        // Unlike a LIN schedule, a group holds frames alone, and the item count takes it as one
        // item whatever its length.
        bus::Numbers group;
        for (int e = 0; e < kEntries; ++e)
            group.push_back((t * kEntries + e) % frames);
        bus::canSchedule(s, t, numbered("Group", t), 1, group);
    }
    bus::canEncTypeHead(s, types);
    for (int t = 0; t < types; ++t) {
        // Starts from the same list as the LIN types, then gives the last entry eight values in
        // place of six.
        auto list = encodings(t);
        list.back().values = {0, 0, 255, 0, 5, -1, -40, 0};
        bus::canEncType(s, t, numbered("Type", t), "", list);
    }
    bus::canEnd(s);
    s.sectionEnd();
    items += 1 + kBusNodes + static_cast<uint64_t>(signals) * 11 / 10 + frames + schedules + types * (1 + kEncodings);
}

} // namespace

GeneratedSdf generateBusSdfFile(int scale)
{
    SdfStreamBuilder s;
    GeneratedSdf out;
    s.header("3.21", 2, 0, "generator");
    // One item stands before the sections. At scale 1 the LIN section adds 8471 and the CAN
    // section 7471, 15,943 in all.
    out.items = 1;
    linSection(s, 0, scale, out.items);
    canSection(s, 1, scale, out.items);
    s.fileEnd();
    out.messages = s.messageCount();
    out.bytes = s.bytes();
    return out;
}

GeneratedSdf generateSdfFile(int sections, int sequences, int commands)
{
    SdfStreamBuilder s;
    GeneratedSdf out;
    s.header("3.21", sections, 0, "generator").comment(0, "generated file");
    // One more than in generateBusSdfFile, for the comment on the header.
    out.items = 2;
    for (int i = 0; i < sections; ++i)
        deviceSection(s, i, sequences, commands, out.items);
    s.fileEnd();
    out.messages = s.messageCount();
    out.bytes = s.bytes();
    return out;
}

GeneratedSdf generateSdfFile(int scale)
{
    return generateSdfFile(kSectionsPerScale * scale, kSequences, kCommands);
}

} // namespace kxtest
