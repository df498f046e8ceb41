/*
 * Writes a version 3 stream of LIN sections whose bulk lies in the macros, with bus protocols,
 * selections and events around them. The four-argument function opens each section through
 * linSection, which runs protocolBlock inside the bus description and blocks after it, so macros
 * and events refer to signals and services already written. Everything goes to one
 * SdfStreamBuilder, and the item count is kept beside it by hand, so a change to what is written
 * needs the matching change to the count.
 */
#include "support/SdfBusGenerator.h"

#include "support/SdfBusSection.h"

#include <string>

namespace kxtest {
namespace {

using E = SdfElement;

constexpr int kMacros = 500;
constexpr int kCommands = 50;
constexpr int kSignals = 16;
constexpr int kProtocols = 10;
constexpr int kServices = 8;
constexpr int kSelections = 20;
constexpr int kEvents = 100;

// The commands a macro cycles through: code and parameters, where -1 stands
// for the command's position (so that the numbers vary).
struct CommandForm {
    int32_t code;
    std::vector<int64_t> parameters;
    // Set when a byte text follows the first parameter and a zero closes the list.
    bool text;
};
const CommandForm kForms[] = {
    {0x201, {-1, 5}, false},         {0x203, {-1, 1}, false},      {0x102, {10}, false},
    {0x602, {-1}, false},            {0x601, {0, 0, 0, -1}, false}, {0x30A, {-1, -1}, false},
    {0x103, {-1, 0, 0}, false},      {0x604, {1}, true},            {0x308, {0, 1, 2, 3, 4}, false},
    {0x401, {0, 1}, false},
};

// As -1 is the mark for the position, a form cannot ask for a literal -1. Position 55 with range
// 16 gives 7.
int64_t operand(int64_t value, int position, int range)
{
    return value == -1 ? position % range : value;
}

// Needs at least one macro, since selections and events take their macro numbers modulo macros.
void blocks(SdfStreamBuilder& s, int macros, int commands, uint64_t& items)
{
    s.message("macros_begin", {E::i32(macros, "max_macros"), E::i32(0, "autostart")});
    for (int m = 0; m < macros; ++m) {
        s.message("macro_begin", {E::i32(m, "macro_nr"), E::str("Macro" + std::to_string(m), "name"),
                                  E::i32(commands, "max_command")});
        for (int c = 0; c < commands; ++c) {
            const CommandForm& form = kForms[static_cast<size_t>(c) % std::size(kForms)];
            // Runs on across macros, so that a form's numbers can differ from one macro to the
            // next.
            const int position = m * commands + c;
            std::vector<E> e{E::i32(c, "cmd_nr"), E::i32(form.code, "cmdid"), E::i32(0, "flags")};
            // Keeps each number within what the file defines. With 50 commands per macro, command
            // 5 of macro 1 has position 55 and form 0x30A, so it names protocol 55 % 10 = 5 and
            // service 55 % 8 = 7.
            const int range = form.code == 0x30A ? kServices : form.code == 0x601 ? kSelections
                              : form.code == 0x103 ? kEvents : form.code == 0x602 ? macros : kSignals;
            for (size_t p = 0; p < form.parameters.size(); ++p) {
                // A service command names protocol and service.
                const int64_t v = form.code == 0x30A && p == 0 ? position % kProtocols
                                                                 : operand(form.parameters[p], position, range);
                e.push_back(E::i32(static_cast<int32_t>(v)));
                if (form.text && p == 0)
                    e.push_back(E::bin({'r', 'u', 'n', 0}));
            }
            if (form.text)
                e.push_back(E::i32(0));
            // Label and condition as the writers give them.
            e.insert(e.end(), {E::str(std::string("L").append(std::to_string(c)), "label"), E::i32(-1, "type"), E::i32(-1, "num"),
                               E::i64(-1, "descr"), E::i64(0, "flags")});
            s.message("cmd", e);
        }
        s.bare("macro_end").comment(0, "macro " + std::to_string(m));
    }
    s.bare("macros_end");
    // Each macro counts itself, its comment and its commands: 500 macros of 50 commands give
    // 26,000.
    items += static_cast<uint64_t>(macros) * (2 + static_cast<uint64_t>(commands));

    s.message("macro_sel_begin", {E::i32(kSelections, "max_sel")});
    for (int i = 0; i < kSelections; ++i)
        s.message("macro_select", {E::i32(i, "nr"), E::str("Selection" + std::to_string(i), "name"),
                                   E::i32(2, "count"), E::i32(i % macros), E::i32((i + 1) % macros)});
    s.bare("macro_sel_end");
    items += 3 * kSelections;

    for (int device = 0; device < 2; ++device) {
        s.message("events_begin", {E::i32(kEvents, "max_events"), E::i32(device, "device")});
        for (int i = 0; i < kEvents; ++i) {
            s.message("event_def", {E::i32(i, "nr"), E::i32(17, "type"), E::i32(i % kSignals, "num"),
                                    E::i64(0, "descr"), E::i64(0, "flags"), E::i32(0, "action"),
                                    E::i64(i % macros), E::i64(0)});
            s.comment(0, "event " + std::to_string(i));
        }
        s.bare("events_end");
    }
    items += 2 * 4 * kEvents;
}

} // namespace

GeneratedSdf generateBusBlocksFile(int sections, int macros, int commands, const char* version)
{
    // The comparison is of text, character by character: "3.21" selects the reference layout,
    // "3.15" the older one.
    const bool references = std::string(version) >= "3.16";
    SdfStreamBuilder s;
    GeneratedSdf out;
    s.header(version, sections, 0, "generator");
    out.items = 1;
    for (int i = 0; i < sections; ++i) {
        // Both lambdas run before linSection returns, and the second one adds to out.items while
        // the section is being written.
        linSection(
            s, i, kSignals, [&](SdfStreamBuilder& b) { protocolBlock(b, references, kProtocols, kServices); },
            [&](SdfStreamBuilder& b) { blocks(b, macros, commands, out.items); });
        // Section, description, signals, protocols with comments, services
        // with two mappings each.
        out.items += 2 + kSignals + 2 * kProtocols + 3 * kProtocols * kServices;
    }
    s.fileEnd();
    // Taken after fileEnd, so that the totals cover the finished stream.
    out.messages = s.messageCount();
    out.bytes = s.bytes();
    return out;
}

GeneratedSdf generateBusBlocksFile(int scale)
{
    return generateBusBlocksFile(scale, kMacros, kCommands, "3.21");
}

} // namespace kxtest
