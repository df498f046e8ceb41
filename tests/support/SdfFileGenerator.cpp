#include "support/SdfFileGenerator.h"

#include "support/SdfStreamBuilder.h"

#include <string>

namespace kxtest {
namespace {

using E = SdfElement;

constexpr int kSectionsPerScale = 45;
constexpr int kSequences = 20;
constexpr int kCommands = 20;
constexpr int kTargetConfigs = 4;

void deviceSection(SdfStreamBuilder& s, int number, int sequences, int commands, uint64_t& items)
{
    s.sectionBegin(number, "Device" + std::to_string(number), "generated device section", 99);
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

} // namespace

GeneratedSdf generateSdfFile(int sections, int sequences, int commands)
{
    SdfStreamBuilder s;
    GeneratedSdf out;
    s.header("3.21", sections, 0, "generator").comment(0, "generated file");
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
