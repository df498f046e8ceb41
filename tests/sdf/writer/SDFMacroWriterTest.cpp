// The writers of macros, macro commands in every version, macro selections,
// tables and events, called directly and through the traversal.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "dp/DpCodec.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/MacroParameter.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/PostProcessSection.h"
#include "sdf/model/SectionLinker.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/Table.h"
#include "sdf/model/TableCell.h"
#include "sdf/model/TableColumnDescription.h"
#include "sdf/model/TableRowDescription.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFDeviceSerializer_V2.h"
#include "sdf/writer/SDFDeviceSerializer_V3.h"
#include "sdf/writer/SDFSerializerFactory.h"
#include "sdf/writer/SDFSerializer_V3_07.h"
#include "sdf/writer/SDFSerializer_V3_10.h"
#include "support/CapturingSink.h"
#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/ModelCompare.h"
#include "support/SdfWriting.h"
#include "support/StreamDump.h"

using namespace sdf::model;
using namespace sdf::serialize;
using kxtest::CapturingSink;
using kxtest::dumpStream;
using Lines = std::vector<std::string>;

namespace {

using kxtest::plainStream;
// In this test, block(lines, begin, end) yields the run of lines from the begin message through
// the end message, both included, as the expected lists show. Two tests reuse the name for a
// local, a byte vector in one and a loop counter in the other, and inside those scopes this helper
// is hidden.
const auto block = kxtest::streamBlock;
const auto plain = kxtest::plainLine;

// The writer receives a plain pointer to the sink, so the sink must outlive it; the callers
// declare the sink first for that reason. The false in the fourth position selects the file form,
// and the device test passes true in the same place.
std::shared_ptr<SDFSerializer> writerFor(CapturingSink& sink, uint32_t version)
{
    return createSerializer(&sink, 0, {}, false, 0xFFFFFFFFu, version);
}

// One call of macroCommand and the text it should lead to. A row gives just what the layouts
// depend on; the command number and the three remaining condition values are fixed in
// writeCommand.
struct CommandCase {
    uint32_t version;
    int32_t code;
    std::vector<int64_t> parameters;
    std::vector<uint8_t> data;
    int32_t flags;
    std::string label;
    // With -1 the message ends without a condition. With another value the type is followed by the
    // fixed 7, -2 and 3 of writeCommand, so type 2 gives "type=2 num=7 descr=-2 flags=3".
    int32_t conditionType;
    std::string expected; // the "cmd" message, or "error: <text>"
};

// One command in a one-macro list; the "cmd" message or the error text.
std::string writeCommand(const CommandCase& c)
{
    CapturingSink sink;
    auto writer = writerFor(sink, c.version);
    // From 3.11 the AddSignal layout depends on the signal, so the writer needs a section before
    // the first command. It holds two 8 bit signals: index 0 with the range 0 to 255 and index 1
    // with -128 to 127. Index 5 in the table below therefore names no signal and yields the error
    // text.
    writer->setCurrentSection(kxtest::ModelBuilder::lin().signal("s8", 8).signal("i8", 8, 2).build());
    // The writer counts against the announced numbers, so one macro and one command are announced
    // before the command comes. A smaller number would turn the case into a count error instead of
    // a layout check.
    writer->macrosBegin(1, -1);
    writer->macroBegin(0, "m", 1);
    writer->macroCommand(0, c.code, c.flags, c.parameters, c.data, c.label, c.conditionType, 7, -2, 3);
    // The error is looked at before the bytes, since a refused command has no message worth
    // comparing. The "error: " prefix keeps an error text apart from a message in the one expected
    // string.
    if (writer->hasError())
        return "error: " + sink.errors().back().text;
    const auto lines = plainStream(sink.bytes());
    return lines.size() > 2 ? lines[2] : "<none>";
}

TEST(SDFMacroCommandWriter, OperandLayoutsOnBothSidesOfEachVersionBoundary)
{
    // This local hides the stream helper of the same name within the test. Its two bytes appear as
    // "bin:AABB" where a layout carries the data, and are absent where it does not, as for inject
    // at 3.14 with 0x4000 or 0x8000 as the first parameter.
    const std::vector<uint8_t> block{0xAA, 0xBB};
    // The command id is printed in decimal while the rows give it in hex: 0x201 is 513, 0x308 is
    // 776 and 0x802 is 2050.
    const std::string head = "cmd cmd_nr=0 cmdid=";
    // Values wider than 32 bits tell the two integer widths apart. (1 << 33) | 1 is 8589934593; a
    // 32 bit layout keeps the low half and writes 1, a 64 bit layout writes the number whole.
    // Likewise 1 << 35 becomes 0 in the plain int list at 3.07 and stays 34359738368 at 3.10. Rows
    // on both sides of a version step use the same input, so a moved boundary shows up as one
    // failing row. For AddSignal at 3.11, limits equal to the signal's full range with a last
    // value of 1 are left off the message.
    const CommandCase cases[] = {
        // SetSignal: p1 whole as llong in every version 3.
        {300, 0x201, {4, int64_t(1) << 40}, {}, 0, "", -1, head + "513 4 1099511627776"},
        // Condition and label; flags only from 3.14.
        {313, 0x102, {50}, {}, 1, "L1", 2, head + "258 50 label=str:\"L1\" type=2 num=7 descr=-2 flags=3"},
        {314, 0x102, {50}, {}, 1, "", -1, head + "258 flags=1 50"},
        {314, 0x102, {50}, {}, 0, "", -1, head + "258 50"},
        {300, 0x102, {50}, {}, 0, std::string(64, 'x'), -1, head + "258 50 label=str:\"" + std::string(64, 'x') + "\""},
        {300, 0x102, {50}, {}, 0, std::string(65, 'x'), -1,
         "error: The label of the Command \" \" exeeds the Limit of 64 characters."},
        // Inject: with data and without (the walker empties the block).
        {313, 0x308, {0, 1, 2, 3, 4}, block, 0, "", -1, head + "776 0 1 2 bin:AABB 3 4"},
        {313, 0x308, {4, 1, 2, 3, 4}, {}, 0, "", -1, head + "776 4 1 2 bin: 3 4"},
        {314, 0x308, {0, 1, 2, 3, 4}, block, 0, "", -1, head + "776 0 1 2 bin:AABB 3 4"},
        {314, 0x308, {0x4000, 9, 8}, block, 0, "", -1, head + "776 16384 9 8"},
        {313, 0x308, {0, int64_t(1) << 33 | 1}, {}, 0, "", -1, head + "776 0 1 0 bin: 0 0"},
        {314, 0x308, {0, int64_t(1) << 33 | 1}, {}, 0, "", -1, head + "776 0 8589934593 0 bin: 0 0"},
        {313, 0x605, {int64_t(1) << 33 | 1}, {}, 0, "", -1, head + "1541 1"},
        {314, 0x605, {int64_t(1) << 33 | 1}, {}, 0, "", -1, head + "1541 8589934593"},
        {314, 0x308, {0x8000}, block, 0, "", -1, head + "776 32768"},
        // Short lists are written with zeros where a layout names a position.
        {313, 0x308, {0}, block, 0, "", -1, head + "776 0 0 0 bin:AABB 0 0"},
        {300, 0x406, {3}, block, 0, "", -1, head + "1030 3 bin:AABB"},
        {300, 0x20A, {1, 2, 3, int64_t(1) << 33, 5}, {}, 0, "", -1, head + "522 1 2 3 8589934592 5"},
        // AddSignal: 3.06 writes p0, p1; 3.07 refuses a wide lower limit
        // unless there are five values; 3.11 looks the signal up.
        {306, 0x203, {0, 5, int64_t(1) << 32}, {}, 0, "", -1, head + "515 0 5"},
        {307, 0x203, {0, 5, int64_t(1) << 32}, {}, 0, "", -1, "error: AddSignal might come with 2 or 5 Parameters"},
        {307, 0x203, {0, 5, int64_t(1) << 32, 9, 0}, {}, 0, "", -1, head + "515 0 5"},
        {310, 0x203, {0, 5, 2147483646, 9}, {}, 0, "", -1, head + "515 0 5"},
        {311, 0x203, {5, 1}, {}, 0, "", -1, "error: trying to serialize AddSig without Signal."},
        {311, 0x203, {0, 1, 0, 255, 1}, {}, 0, "", -1, head + "515 0 1"},
        {311, 0x203, {0, 1, 0, 255, 0}, {}, 0, "", -1, head + "515 0 1 0 255 0"},
        {311, 0x203, {1, 1, -128, 127, 1}, {}, 0, "", -1, head + "515 1 1"},
        {311, 0x203, {1, 1, 0, 127, 1}, {}, 0, "", -1, head + "515 1 1 0 127 1"},
        // Table commands from 3.08; before that the plain int list.
        {307, 0x802, {1, 2, 3, 4, int64_t(1) << 35}, {}, 0, "", -1, head + "2050 1 2 3 4 0"},
        {310, 0x802, {1, 2, 3, 4, int64_t(1) << 35}, {}, 0, "", -1, head + "2050 1 2 3 4 34359738368"},
        {310, 0x801, {1, 2}, {}, 0, "", -1, head + "2049 1 2 0 0 0"},
        {310, 0x803, {1, 2}, {}, 0, "", -1, head + "2051 1"},
        {310, 0x804, {1}, {}, 0, "", -1, head + "2052 1 0 0"},
        // MacroPrint and the exception commands from 3.14.
        {313, 0x604, {3, 4}, block, 0, "", -1, head + "1540 3 4"},
        {314, 0x604, {3}, block, 0, "", -1, head + "1540 3 bin:AABB 0"},
        {314, 0x604, {3, 4, 5}, block, 0, "", -1, head + "1540 3 bin:AABB 4 5"},
        {314, 0x606, {1, 2}, {}, 0, "", -1, head + "1542 1 2"},
        // WriteSpeed: p0 only, p1 when positive from 3.15, p2 from 3.18.
        {314, 0x306, {19200, 1, 5}, {}, 0, "", -1, head + "774 19200"},
        {315, 0x306, {19200, 1, 5}, {}, 0, "", -1, head + "774 19200 1"},
        {317, 0x306, {19200, 0, 5}, {}, 0, "", -1, head + "774 19200"},
        {318, 0x306, {19200, 0, 5}, {}, 0, "", -1, head + "774 19200 0 5"},
        {318, 0x306, {19200, 0, 0}, {}, 0, "", -1, head + "774 19200"},
        {318, 0x306, {19200, 2}, {}, 0, "", -1, head + "774 19200 2"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed version and code
    // identify the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(writeCommand(c), c.expected) << "version " << c.version << " code " << c.code;
}

// The inner device message of a format 2 "lin" command, as text.
std::string linBlock(const std::string& line)
{
    // A format 2 device command travels as a complete message packed into the bytes of a "lin"
    // command. The hex digits after this prefix are turned back into bytes and decoded as a
    // message of their own, so the expectations can be given as text.
    const std::string prefix = "lin bin:";
    // rfind with position 0 matches at the start of the line or not at all. Commands that are not
    // wrapped, such as "delay 7", pass through unchanged and can be compared by the same code.
    if (line.rfind(prefix, 0) != 0)
        return line;
    std::vector<uint8_t> bytes;
    // Two hex digits make one byte, so "3C" becomes 60. The i + 1 in the condition guarantees that
    // both digits exist before substr takes them; a single digit left at the end would be skipped.
    for (size_t i = prefix.size(); i + 1 < line.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
    return "lin{" + plain(kxtest::dumpMessage(bytes)) + "}";
}

TEST(SDFMacroCommandWriter, Format2LegacyMessagesAndTheWrappedDeviceCommand)
{
    struct Case {
        int32_t code;
        std::vector<int64_t> parameters;
        std::string expected;
    };
    // The rows also fix how values are narrowed. (1 << 40) | 7 leaves 7, a schedule of -1 is
    // written as 0, and 0x1FF in a request byte leaves FF. A master request takes its first eight
    // values as bytes and the ninth as a separate number; with {0x3C} alone the other seven bytes
    // and that number are written as 0.
    const Case cases[] = {
        {0x102, {int64_t(1) << 40 | 7}, "delay 7"},
        {0x103, {1, 2, 3}, "event 1 2"},
        {0x104, {3}, "jump 3"},
        {0x201, {4, int64_t(1) << 40 | 9}, "lin{setsig 4 9}"},
        {0x203, {4, 5}, "lin{addsig 4 5}"},
        {0x301, {-1}, "lin{start schedule=0}"},
        {0x301, {2}, "lin{start schedule=2}"},
        {0x302, {}, "lin{sleep}"},
        {0x303, {1}, "lin{wakeup 1}"},
        {0x304, {}, "lin{restart}"},
        {0x305, {}, "lin{stop}"},
        {0x306, {9600}, "lin{writespeed 9600}"},
        {0x401, {3}, "lin{schedule 3}"},
        {0x403, {1}, "lin{forcechecksum 1}"},
        {0x404, {0x3C, 1, 2, 3, 4, 5, 6, 0x1FF, 20}, "lin{sendmasterreq bin:3C010203040506FF 20}"},
        {0x404, {0x3C}, "lin{sendmasterreq bin:3C00000000000000 0}"},
    };
    for (const auto& c : cases) {
        CapturingSink sink;
        SDFSerializer_V2 writer(&sink, 0, SDFSerializer_V2::kFirstLINSection);
        writer.sectionBegin(0, "L", "", 0, 0);
        sink.clear();
        writer.macrosBegin(1, -1);
        writer.macroBegin(0, "m", 2);
        // Flags, label and condition are filled in on purpose: none of the expected texts contains
        // them, so the row would fail if the format 2 writer let one of them through.
        writer.macroCommand(0, c.code, 1, c.parameters, {}, "label", 2, 0, 0, 0);
        // This second command fills the announced count of two. The five expected lines show that
        // it leaves no message, and the hasError check below that it is passed over without an
        // error.
        writer.macroCommand(1, 0x601, 0, std::vector<int64_t>{1, 2, 3, 4}, {}, "", -1, 0, 0, 0); // no format 2 form
        writer.macroEnd();
        writer.macrosEnd();
        ASSERT_FALSE(writer.hasError()) << c.code;
        const auto lines = plainStream(sink.bytes());
        // Five lines are the two begin messages, the one command and the two end messages. This
        // has to be an ASSERT, because the next lines index into the list.
        ASSERT_EQ(lines.size(), 5u) << c.code;
        EXPECT_EQ(linBlock(lines[2]), c.expected);
        EXPECT_EQ(lines[3], "macro_end");
    }
}

TEST(SDFMacroWriter, ListMessagesCountsNamesAndLimits)
{
    CapturingSink sink;
    // The capture has to exist before the calls that warn, since the duplicate name is reported
    // while the second macro is begun.
    kxtest::DiagnosticsCapture diagnostics;
    auto writer = writerFor(sink, 310);
    writer->macrosBegin(2, 1);
    // 64 characters is the longest name accepted; the first failure row below uses 65. Giving both
    // macros the same name shows that a duplicate is a warning and not an error: both macros still
    // reach the stream.
    writer->macroBegin(0, std::string(64, 'm'), 0);
    writer->macroEnd();
    writer->macroBegin(1, std::string(64, 'm'), 0);
    writer->macroEnd();
    writer->macrosEnd();
    EXPECT_EQ(plainStream(sink.bytes()),
              (Lines{"macros_begin max_macros=2 autostart=1",
                     "macro_begin macro_nr=0 name=str:\"" + std::string(64, 'm') + "\" max_command=0",
                     "macro_end",
                     "macro_begin macro_nr=1 name=str:\"" + std::string(64, 'm') + "\" max_command=0",
                     "macro_end", "macros_end"}));
    EXPECT_EQ(diagnostics.warnings(), (Lines{"Duplicate Macro name : " + std::string(64, 'm')}));

    // A sequence of calls that ends in an error, with the text expected for it. The calls are a
    // function because the rows differ in order and number of calls and not just in their values.
    struct Case {
        std::function<void(SDFSerializer&)> calls;
        std::string error;
    };
    const Case failures[] = {
        {[](SDFSerializer& w) { w.macrosBegin(1, -1); w.macroBegin(0, std::string(65, 'n'), 0); },
         "The name of the Macro \"" + std::string(65, 'n') + "\" exeeds the Limit of 64 characters."},
        {[](SDFSerializer& w) { w.macrosBegin(0, -1); w.macroBegin(0, "a", 0); },
         "trying to serialize more macros than max_macro specifies"},
        {[](SDFSerializer& w) { w.macrosBegin(1, -1); w.macroBegin(0, "a", 1); w.macroEnd(); }, "missing macro commands"},
        {[](SDFSerializer& w) { w.macrosBegin(2, -1); w.macroBegin(0, "a", 0); w.macroEnd(); w.macrosEnd(); }, "missing macros"},
        {[](SDFSerializer& w) {
             // Announcing zero commands and then writing one exceeds the count at once, so the
             // error comes from macroCommand itself. Too few entries, by contrast, are noticed
             // when the list is closed, as in the rows that call macroEnd, macrosEnd or
             // macroSelectionsEnd.
             w.macrosBegin(1, -1);
             w.macroBegin(0, "a", 0);
             w.macroCommand(0, 0x102, 0, std::vector<int64_t>{1}, {}, "", -1, 0, 0, 0);
         },
         "trying to serialize more macro commands than max_command specifies"},
        {[](SDFSerializer& w) { w.macroSelectionsBegin(1); w.macroSelection(0, "s", {}); w.macroSelection(1, "t", {}); },
         "trying to serialize more macro selections than max_sel specifies"},
        {[](SDFSerializer& w) { w.macroSelectionsBegin(2); w.macroSelection(0, "s", {}); w.macroSelectionsEnd(); },
         "missing macro selections"},
        {[](SDFSerializer& w) { w.macroSelectionsBegin(1); w.macroSelection(0, std::string(65, 's'), {}); },
         "The name of the Displayed MacroSelection \"" + std::string(65, 's') + "\" exeeds the Limit of 64 characters."},
        {[](SDFSerializer& w) { w.tablesBegin(1); }, "No Table support."},
    };
    for (const auto& f : failures) {
        CapturingSink failing;
        // Each row gets its own sink and writer, so an error from one row cannot satisfy the next.
        // The version must lie below 3.08, otherwise the tablesBegin row would be accepted.
        auto w = writerFor(failing, 307);
        f.calls(*w);
        // errors().back() in the next line needs at least one entry, hence the ASSERT; the
        // expected text tells which row stopped the test.
        ASSERT_TRUE(w->hasError()) << f.error;
        EXPECT_EQ(failing.errors().back().text, f.error);
    }
}

// A LIN section with two macros (parameters, comments, commands), two
// selections whose links stand in another order than the macros, two
// tables and events; without tables also without the definition that has
// no actions, for the round trip.
std::shared_ptr<SDFFile> blockModel(bool withTables = true, uint32_t version = 300)
{
    auto file = SDFFile::create(0, "", version);
    auto section = kxtest::ModelBuilder::lin("L").inFile(file).signal("s8", 8).build();
    auto first = std::make_shared<Macro>("first");
    first->setParent(section);
    // From 3.14 the names are written as one comment joined by a semicolon, "a;b" with flags 1,
    // which follows the macro's end message.
    first->setParameterNames({"a", "b"});
    auto command = std::make_shared<MacroCommand>(sdf::AbstractCommands::Delay, 0, std::vector<int64_t>{10},
                                                  std::vector<uint8_t>{}, "start", -1, 0, 0, 0);
    command->setParent(first);
    // The temporary pointer ends with this statement, so from here on it is the parent that keeps
    // the comment alive. The same pattern is used below for references, actions and row comments.
    std::make_shared<SDFComment>(0, "wait")->setParent(command);
    auto second = std::make_shared<Macro>("second");
    second->setParent(section);
    // The autostart macro is held as an object, and the stream carries its index: "second" is the
    // macro at index 1, so "macros_begin" shows autostart=1.
    section->autostartMacro = second;
    auto one = std::make_shared<MacroSelection>(0, "one");
    one->setParent(section);
    auto empty = std::make_shared<MacroSelection>(1, "empty");
    empty->setParent(section);
    // The second macro is linked before the first, so the selection is written as "count=2 1 0". A
    // writer that listed macros in section order would give 0 1 and be caught.
    std::make_shared<MacroSelectionMacroReference>(one, second)->setParent(section);
    std::make_shared<MacroSelectionMacroReference>(one, first)->setParent(section);
    if (withTables) {
        // Descriptors 0x0008, 0x0010, 0x0010, 0x0010; column 2 named "02".
        auto table = Table::create("T", 3, 4, {0x0008, 0x0010, 0x0010, 0x0010});
        table->setParent(section);
        table->getColumnDescriptionByIndex(2)->setName("02");
        table->getColumnDescriptionByIndex(3)->setName("three");
        // The arguments are row, column and value, so this cell appears as "tab_val 0 0 1 5" with
        // the table number in front.
        table->setCellInteger(0, 1, 5);
        table->setCellInteger(1, 3, 7);
        // Row two has no cell with a value. The comment still needs a message to follow, which is
        // why the first cell of the row is written with its 0.
        std::make_shared<SDFComment>(100, "row two")->setParent(table->getRowDescriptionByIndex(2));
        auto bytes = Table::create("B", 2, 2, {0x0110, 0x0000});
        bytes->setParent(section);
        bytes->setCellBinary(1, 1, "\x01\x02");
    }
    auto device = section->getEventDeviceByCategory(0);
    // The four values come out as type=1 num=5 descr=1 flags=2. They are repeated in every
    // "event_def" of this definition, because one such message is written for each action.
    auto definition = std::make_shared<EventDefinition>(1, 5, 1, 2);
    definition->setParent(device);
    // Both signal actions become action 3 and differ in the value after it: 0 for setting, 2 for
    // adding a negative amount. The -5 of the second action is written as 2 with the magnitude 5.
    std::make_shared<EventAction>(sdf::AbstractCommands::SetSignal, std::vector<int64_t>{0, 100},
                                  std::vector<uint8_t>{})->setParent(definition);
    std::make_shared<EventAction>(sdf::AbstractCommands::AddSignal, std::vector<int64_t>{0, -5},
                                  std::vector<uint8_t>{})->setParent(definition);
    // The second value is 0 and is dropped on writing, so the message ends in "action=0 7".
    std::make_shared<EventAction>(sdf::AbstractCommands::MacroStart, std::vector<int64_t>{7, 0},
                                  std::vector<uint8_t>{})->setParent(definition);
    std::make_shared<SDFComment>(0, "plain")->setParent(definition);
    if (withTables) {
        // Its comments are written, with no "event_def" to read them back onto.
        auto bare = std::make_shared<EventDefinition>(33, 6, 0, 0);
        bare->setParent(device);
        std::make_shared<SDFComment>(4, "no actions")->setParent(bare);
    }
    return file;
}

TEST(SDFBlockWalkers, FileStreamOfMacrosSelectionsTablesAndEvents)
{
    CapturingSink sink(65536);
    auto writer = writerFor(sink, 314);
    // The walker makes the begin, entry and end calls in the right order and with the right
    // counts, which the direct tests above have to do by hand.
    SDFDataSerialize(blockModel(), writer.get()).serialize();
    ASSERT_FALSE(writer->hasError()) << sink.errors().front().text;
    const auto lines = plainStream(sink.bytes());
    // Of the twelve cells of "T" three are written: the two with a value and the one that carries
    // the row comment. That one comes first although it lies in the last row, and the column names
    // stand between the cells of row 0 and row 1. The four descriptors shrink to "2 8 16", where
    // the last one given holds for the remaining columns.
    EXPECT_EQ(block(lines, "tab_begin", "tab_end"),
              (Lines{"tab_begin 2",
                     "tab_def 0 str:\"T\" 3 4 2 8 16",
                     "tab_val 0 2 0 0", // the first cell of the row with a kind 100 comment
                     "com flags=100 text=str:\"row two\"",
                     "tab_val 0 0 1 5",
                     "tab_cn 0 2 0 str:\"02\"",
                     "tab_cn 0 3 0 str:\"three\"",
                     "tab_val 0 1 3 7",
                     "tab_def 1 str:\"B\" 2 2 2 272 0",
                     "tab_val 1 1 1 bin:0102",
                     "tab_end"}));
    EXPECT_EQ(block(lines, "macros_begin", "macro_sel_end"),
              (Lines{"macros_begin max_macros=2 autostart=1",
                     "macro_begin macro_nr=0 name=str:\"first\" max_command=1",
                     "cmd cmd_nr=0 cmdid=258 10 label=str:\"start\"",
                     "com flags=0 text=str:\"wait\"",
                     "macro_end",
                     "com flags=1 text=str:\"a;b\"",
                     "macro_begin macro_nr=1 name=str:\"second\" max_command=0",
                     "macro_end",
                     "macros_end",
                     "macro_sel_begin max_sel=2",
                     "macro_select nr=0 name=str:\"one\" count=2 1 0",
                     "macro_select nr=1 name=str:\"empty\" count=0",
                     "macro_sel_end"}));
    // max_events counts definitions and not messages. The three "event_def" lines belong to
    // definition 0; definition 1 has no action and contributes just its comment.
    EXPECT_EQ(block(lines, "events_begin", "events_end"),
              (Lines{"events_begin max_events=2",
                     "event_def nr=0 type=1 num=5 descr=1 flags=2 action=3 0 0 100 0 0 0",
                     "event_def nr=0 type=1 num=5 descr=1 flags=2 action=3 2 0 5 0 0 0",
                     "event_def nr=0 type=1 num=5 descr=1 flags=2 action=0 7",
                     "com flags=1 text=str:\"plain\"",
                     "com flags=4 text=str:\"no actions\"",
                     "events_end"}));
}

TEST(SDFBlockWalkers, DeviceAndFormat2Forms)
{
    // 3.10 device form: the file form's table, macro and selection messages
    // without comments; the selection named like a macro is a duplicate.
    auto model = blockModel();
    const auto section = model->getSectionAt(0);
    // The selection takes the name of the first macro, so the one name is used by two kinds of
    // object. The expected warning shows that selections are checked against macro names too.
    section->getMacroSelectionByIndex(1)->setName("first");
    CapturingSink fileSink(65536), deviceSink(65536);
    auto file = writerFor(fileSink, 310);
    SDFDataSerialize(model, file.get()).serialize();
    // The capture starts after the file form has been written, so the single expected warning must
    // come from the device writer.
    kxtest::DiagnosticsCapture diagnostics;
    auto device = createSerializer(&deviceSink, 0, {}, true, 0xFFFFFFFFu, 310);
    SDFDataSerialize(model, device.get()).serialize();
    ASSERT_FALSE(device->hasError());
    EXPECT_EQ(diagnostics.warnings(), (Lines{"Duplicate Macro-Selection name : first"}));
    auto withoutComments = [](Lines lines) {
        // Comment messages are removed from the file form alone. If the device form contained one,
        // the comparison below would fail.
        std::erase_if(lines, [](const std::string& l) { return l.rfind("com ", 0) == 0; });
        return lines;
    };
    const auto fileLines = plainStream(fileSink.bytes()), deviceLines = plainStream(deviceSink.bytes());
    EXPECT_EQ(block(deviceLines, "tab_begin", "events_end"),
              withoutComments(block(fileLines, "tab_begin", "events_end")));

    // A 3.07 writer wrapped in the device writer refuses tables before any
    // table message; the format 2 device writer refuses them too.
    for (const bool format2 : {false, true}) {
        CapturingSink sink(65536);
        std::shared_ptr<SDFSerializer> writer;
        if (format2)
            writer = std::make_shared<SDFDeviceSerializer_V2>(&sink, 0, SDFSerializer_V2::kFirstLINSection);
        else
            writer = std::make_shared<SDFDeviceSerializer_V3>(std::make_shared<SDFSerializer_V3_07>(&sink, 0));
        SDFDataSerialize(blockModel(), writer.get()).serialize();
        ASSERT_TRUE(writer->hasError());
        // The first error is compared, since it names the cause, whatever may be reported after
        // it.
        EXPECT_EQ(sink.errors().front().text, "No Table support.");
        // rfind at position 0 returns 0 exactly when the line starts with "tab_", so a value other
        // than 0 shows that no table message was written ahead of the refusal.
        for (const auto& line : plainStream(sink.bytes()))
            EXPECT_NE(line.rfind("tab_", 0), 0u) << line;
    }

    // Format 2: no selection or comment message, the macros without their
    // parameter names.
    CapturingSink v2Sink(65536);
    auto v2 = writerFor(v2Sink, 200);
    // The tables are left out because a format 2 writer refuses them. That also removes the
    // definition without actions, so max_events is 1 here and not 2.
    SDFDataSerialize(blockModel(false), v2.get()).serialize();
    ASSERT_FALSE(v2->hasError()) << v2Sink.errors().front().text;
    const auto v2Lines = plainStream(v2Sink.bytes());
    EXPECT_EQ(block(v2Lines, "macros_begin", "events_end"),
              (Lines{"macros_begin max_macros=2 autostart=1",
                     "macro_begin macro_nr=0 name=str:\"first\" max_command=1",
                     "delay 10",
                     "macro_end",
                     "macro_begin macro_nr=1 name=str:\"second\" max_command=0",
                     "macro_end",
                     "macros_end",
                     "events_begin max_events=1",
                     "event_def nr=0 type=1 num=5 descr=1 flags=2 action=3 0 0 100 0 0 0",
                     "event_def nr=0 type=1 num=5 descr=1 flags=2 action=3 2 0 5 0 0 0",
                     "event_def nr=0 type=1 num=5 descr=1 flags=2 action=0 7",
                     "events_end"}));
}

TEST(SDFTableWalker, DescriptorRunsEmptyTablesAndTooManyTables)
{
    struct Case {
        std::vector<uint16_t> descriptors;
        std::string def;
    };
    // A run of equal descriptors at the end is written once: four times 0x0110 gives "1 272". In
    // 0x0010, 0x0008, 0x0010 the last differs from its neighbour, so all three are written. A
    // table without columns still gets a count of 1 with the descriptor 0.
    const Case cases[] = {
        {{0x0110, 0x0110, 0x0110, 0x0110}, "tab_def 0 str:\"T\" 1 4 1 272"},
        {{0x0010, 0x0008, 0x0010}, "tab_def 0 str:\"T\" 1 3 3 16 8 16"},
        {{0x0088, 0x0240}, "tab_def 0 str:\"T\" 1 2 2 136 576"},
        {{}, "tab_def 0 str:\"T\" 1 0 1 0"},
    };
    for (const auto& c : cases) {
        auto file = SDFFile::create(0, "", 310);
        auto section = kxtest::ModelBuilder::lin("L").inFile(file).build();
        // No cell is set and no column is named, so nothing but the "tab_def" line can stand
        // between the begin and end messages. The column count has to match the list and is
        // therefore taken from it.
        Table::create("T", 1, uint16_t(c.descriptors.size()), c.descriptors)->setParent(section);
        CapturingSink sink(65536);
        auto writer = writerFor(sink, 310);
        SDFDataSerialize(file, writer.get()).serialize();
        ASSERT_FALSE(writer->hasError());
        EXPECT_EQ(block(plainStream(sink.bytes()), "tab_begin", "tab_end"), (Lines{"tab_begin 1", c.def, "tab_end"}));
    }

    // 32768 tables cannot be numbered: a writer error, not a stream without them.
    auto file = SDFFile::create(0, "", 310);
    auto section = kxtest::ModelBuilder::lin("L").inFile(file).build();
    // The loop makes one table more than the limit of 32767, the largest signed 16 bit number, so
    // the error is tested right at its edge.
    for (int t = 0; t < 32768; ++t)
        std::make_shared<Table>("t")->setParent(section);
    CapturingSink sink(512, false);
    auto writer = writerFor(sink, 310);
    SDFDataSerialize(file, writer.get()).serialize();
    ASSERT_TRUE(writer->hasError());
    EXPECT_EQ(sink.errors().front().text, "the section \"L\" holds 32768 tables, more than 32767");
}

TEST(SDFEventWriter, ActionValuesBy3_00_3_07AndFormat2)
{
    struct Case {
        uint32_t version;
        int32_t action;
        std::vector<int64_t> values;
        std::string written; // the values of "event_def", or "error: …"
    };
    // In a selection action the fourth value names the selection and is written with 100000 added,
    // so 9 becomes 100009. Before 3.07 it is first cut to 32 bits, so 1 << 33 becomes 0 and is
    // written as 100000; from 3.07 a value that wide is written whole, without the offset. The
    // same cut turns 5000000000 into 705032704, which is 5000000000 less 4294967296. A stop action
    // with -1 writes no value, and a trailing 0 in a start action is left off.
    const Case cases[] = {
        {300, 0, {7, 0}, " 7"},
        {300, 0, {7, 3}, " 7 3"},
        {300, 0, {7}, " 7"},
        {300, 2, {-1, 4}, ""},
        {300, 2, {3}, " 3"},
        {300, 5, {1, 2}, " 1"},
        {300, 6, {}, ""},
        {300, 4, {1, 2, 3, 9}, " 1 2 3 100009"},
        {306, 4, {1, 2, 3, int64_t(1) << 33}, " 1 2 3 100000"},
        {307, 4, {1, 2, 3, int64_t(1) << 33}, " 1 2 3 8589934592"},
        {307, 4, {1, 2, 3, 9}, " 1 2 3 100009"},
        {306, 7, {1, 5000000000}, " 1 705032704"},
        {307, 7, {1, 5000000000}, " 1 5000000000"},
        {307, 7, {1, 5}, " 1 5"},
        {307, 0, {5000000000, 0}, " 5000000000"},
        {300, 4, {1, 2, 3}, "error: event definition nr 3: a macro selection action needs 4 values, it has 3"},
    };
    for (const auto& c : cases) {
        CapturingSink sink;
        auto writer = writerFor(sink, c.version);
        writer->eventsBegin(1, 255);
        writer->eventDefinition(3, 1, 2, 0, 0, c.action, c.values);
        std::string got;
        if (writer->hasError()) {
            got = "error: " + sink.errors().back().text;
        } else {
            const auto lines = plainStream(sink.bytes());
            EXPECT_EQ(lines[0], "events_begin max_events=1 device=255");
            const std::string head = "event_def nr=3 type=1 num=2 descr=0 flags=0 action=" +
                                     std::to_string(c.action);
            // The common head is cut off so that a row lists just the values. If the head itself
            // differs, the whole line is kept and the mismatch shows what was written.
            got = lines[1].substr(0, head.size()) == head ? lines[1].substr(head.size()) : lines[1];
        }
        EXPECT_EQ(got, c.written) << c.version << " action " << c.action;
    }

    // Format 2 expands a selection once per events block.
    CapturingSink sink;
    SDFSerializer_V2 writer(&sink, 0, SDFSerializer_V2::kFirstLINSection);
    writer.sectionBegin(0, "L", "", 0, 0);
    writer.macroSelectionsBegin(1);
    // The selection has the number 2 and holds the macros 5 and 6. Format 2 has no message for it,
    // but the call is still needed: the event writer takes the macro list from here.
    writer.macroSelection(2, "s", {5, 6});
    writer.macroSelectionsEnd();
    sink.clear();
    // The loop counter hides the stream helper within the loop. Two identical blocks show that the
    // writer forgets at the start of a block what it has expanded: otherwise the second block
    // would refer back and lack the list.
    for (int block = 0; block < 2; ++block) {
        writer.eventsBegin(2, 0);
        // The first event that names selection 2 writes -1 followed by its macros, "-1 5 6". The
        // next event writes 0 in that place and no list. The fifth value, 99, does not reach the
        // stream.
        writer.eventDefinition(0, 1, 1, 0, 0, 4, {1, 2, 3, 2, 99});
        writer.eventDefinition(1, 1, 1, 0, 0, 4, {1, 2, 3, 2});
        writer.eventsEnd();
    }
    const std::string head = "event_def nr=";
    const std::string tail = " type=1 num=1 descr=0 flags=0 action=4 1 2 3";
    const Lines once{"events_begin max_events=2", head + "0" + tail + " -1 5 6",
                     head + "1" + tail + " 0", "events_end"};
    Lines both = once;
    both.insert(both.end(), once.begin(), once.end());
    EXPECT_EQ(plainStream(sink.bytes()), both);
    writer.eventDefinition(2, 1, 1, 0, 0, 4, {1, 2, 3, 8});
    ASSERT_TRUE(writer.hasError());
    EXPECT_EQ(sink.errors().back().text, "event definition nr 2 names macro selection 8, which is not in the section");
}

} // namespace

namespace {

// Macros with labels, conditions, flags and named parameters, selections and
// events of every action read back into the same model and write the same
// bytes again, at the versions where their forms change.
TEST(SDFBlockRoundTrip, MacrosSelectionsAndEventsReadBackWhole)
{
    // The list holds versions around the changes of form, such as 306 and 307 for wide action
    // values or 310 and 311 for AddSignal, so both the old and the new form are read back.
    for (const uint32_t version : {300u, 306u, 307u, 310u, 311u, 314u, 315u, 318u, 321u}) {
        auto model = blockModel(false, version);
        const auto section = model->getSectionAt(0);
        const auto macro = section->getMacroByIndex(0);
        if (version < 314)
            macro->setParameterNames({}); // named parameters need 3.14
        using sdf::AbstractCommands;
        // Parameters are chosen to survive in each listed version: a set value of 1 << 40 is
        // written whole throughout version 3, AddSignal names signal 0, which exists, and
        // MacroStart names the second macro.
        const struct {
            AbstractCommands type;
            std::vector<int64_t> parameters;
        } commands[] = {
            {AbstractCommands::SetSignal, {0, int64_t(1) << 40}},
            {AbstractCommands::AddSignal, {0, 3}},
            {AbstractCommands::Jump, {0}},
            {AbstractCommands::WriteSpeed, {19200}},
            {AbstractCommands::MacroStart, {1}},
        };
        for (const auto& c : commands) {
            // Flags are not written before 3.14, so a 1 there would be lost and the model
            // comparison would fail. The condition type 2 makes the writer include the three
            // values after it, so they are covered as well.
            auto command = std::make_shared<MacroCommand>(c.type, version >= 314 ? 1 : 0, c.parameters,
                                                          std::vector<uint8_t>{}, "l", 2, 0, 5, 6);
            command->setParent(macro);
        }
        auto definition = section->getEventDeviceByCategory(0)->getEventDefinitionByIndex(0);
        // Signal actions (action 3) are left out: the model creator keeps
        // their sub-code as the first parameter, so each trip adds one; the
        // stream tests cover their form.
        for (const uint64_t index : {0u, 1u}) {
            // The two signal actions of blockModel are turned into macro starts in place, with the
            // parameters 1, 0 and 1, 1. Their position is kept, so the definition still begins
            // with three actions before the new ones are added.
            definition->getEventActionByIndex(index)->setCommandType(sdf::AbstractCommands::MacroStart);
            definition->getEventActionByIndex(index)->setParameters(std::vector<int64_t>{1, int64_t(index)});
        }
        // The selection action names selection 0 in its fourth value. The wide start value is
        // limited to 3.07 and later, because earlier versions would bring it back as 705032704.
        const struct {
            AbstractCommands type;
            std::vector<int64_t> parameters;
        } actions[] = {
            {AbstractCommands::MacroStop, {-1}},
            {AbstractCommands::MacroStop, {1}},
            {AbstractCommands::MacroSelection, {1, 2, 3, 0}},
            {AbstractCommands::MacroStart, {1, version >= 307 ? int64_t(5000000000) : 5}},
        };
        for (const auto& a : actions)
            std::make_shared<EventAction>(a.type, a.parameters, std::vector<uint8_t>{})->setParent(definition);
        // The model is built by hand, so its links are set up here, after the last command and
        // action has been added. A change made after these steps would not be covered by them.
        linkSectionMacros(section);
        linkEventCommands(section);
        postProcessSection(section, {});
        SCOPED_TRACE(version);
        const auto first = kxtest::roundTrip(model, version);
        ASSERT_FALSE(first.written.error) << first.written.errors.front();
        ASSERT_FALSE(first.readError);
        // The first trip is judged by content, the model read back against the one built here. The
        // second trip starts from the model that was read and compares its stream with the one
        // written after reading it again.
        EXPECT_EQ(kxtest::describeContent(first.model), kxtest::describeContent(model));
        const auto second = kxtest::roundTrip(first.model, version);
        ASSERT_FALSE(second.readError);
        EXPECT_EQ(plainStream(second.rewritten), plainStream(second.written.bytes));
    }
}

// Tables with integer and byte-block columns, a named column and empty cells
// read back with their cells and write the same bytes again, at versions from
// the first with table support on.
TEST(SDFBlockRoundTrip, TablesReadBackWithTheirCells)
{
    for (const uint32_t version : {308u, 315u, 321u}) {
        auto file = SDFFile::create(0, "", version);
        auto section = kxtest::ModelBuilder::lin("L").inFile(file).signal("s8", 8).build();
        auto table = Table::create("T", 3, 4, {0x0008, 0x0010, 0x0010, 0x0010});
        table->setParent(section);
        table->getColumnDescriptionByIndex(3)->setName("three");
        table->setCellInteger(0, 1, 5);
        table->setCellInteger(1, 3, 7);
        auto bytes = Table::create("B", 2, 2, {0x0110, 0x0000});
        bytes->setParent(section);
        bytes->setCellBinary(1, 1, "\x01\x02");
        SCOPED_TRACE(version);
        const auto trip = kxtest::roundTrip(file, version);
        ASSERT_FALSE(trip.written.error) << trip.written.errors.front();
        ASSERT_FALSE(trip.readError);
        const auto readSection = trip.model->getSectionAt(0);
        ASSERT_EQ(readSection->getTableCount(), 2u);
        const auto readTable = readSection->getTableByName("T");
        // The pointer is checked with ASSERT because the following lines dereference it.
        ASSERT_TRUE(readTable);
        EXPECT_EQ(readTable->getRowCount(), 3u);
        EXPECT_EQ(readTable->getColumnCount(), 4u);
        EXPECT_EQ(readTable->getCell(0, 1)->getInteger(), 5);
        EXPECT_EQ(readTable->getCell(1, 3)->getInteger(), 7);
        // This cell was not set. It has no message in the stream and must come back as 0 through
        // the table's own default.
        EXPECT_EQ(readTable->getCell(2, 2)->getInteger(), 0);
        // The first read adds the section's version records (flag bit 0), so
        // the bytes settle from the second trip on.
        const auto second = kxtest::roundTrip(trip.model, version);
        ASSERT_FALSE(second.readError);
        EXPECT_EQ(plainStream(second.rewritten), plainStream(second.written.bytes));
    }
}

} // namespace

namespace {

// Format 2: macros of every format 2 command, and events whose selection
// actions name a selection; format 2 carries no selection block, so the
// selection is written into the first event that runs it and read back as
// the selection the reader makes of it, under the name it gives it. An
// addsignal without its wrap-around flag needs 3.11 in a macro and is left
// out; the reader tests cover its format 2 form.
TEST(SDFBlockRoundTrip, Format2MacrosAndEventsReadBackWhole)
{
    using sdf::AbstractCommands;
    auto model = SDFFile::create(0, "", 200);
    // The device section is added first and so takes index 0, which the end of the test relies on
    // when it drops a record from that section.
    kxtest::ModelBuilder::device().inFile(model).build();
    auto section = kxtest::ModelBuilder::lin("L").inFile(model).signal("s8", 8).build();
    // The values probe the edges of the format 2 fields. 4294967295 is the largest 32 bit unsigned
    // number and must not return as -1. In the master request -78 is stored as the byte B2 and has
    // to come back negative; the ninth value, 4, is the number after the eight bytes.
    const struct {
        AbstractCommands type;
        std::vector<int64_t> parameters;
    } commands[] = {
        {AbstractCommands::Delay, {4294967295}},  {AbstractCommands::Jump, {1}},
        {AbstractCommands::SetSignal, {0, -3}},
        {AbstractCommands::WriteSpeed, {19200}},  {AbstractCommands::StartSchedule, {2}},
        {AbstractCommands::Schedule, {1}},        {AbstractCommands::Sleep, {}},
        {AbstractCommands::Wakeup, {0}},          {AbstractCommands::Restart, {}},
        {AbstractCommands::ForceChecksum, {1}},
        {AbstractCommands::Stop, {}},             {AbstractCommands::SendMasterRequest, {60, -78, 0, 0, 0, 0, 0, 0, 4}},
    };
    for (const char* name : {"first", "second"}) {
        auto macro = std::make_shared<Macro>(name);
        macro->setParent(section);
        for (const auto& c : commands)
            std::make_shared<MacroCommand>(c.type, 0, c.parameters, std::vector<uint8_t>{}, "", -1, 0, 0, 0)
                ->setParent(macro);
    }
    // The name must match, letter for letter, the one the reader builds from the category and the
    // number of the event that carried the list. Here that is event 0 in category 0, so reordering
    // the events or choosing another name would break the content comparison.
    auto selection = std::make_shared<MacroSelection>(0, "Ported from event category 0 event 0");
    selection->setParent(section);
    std::make_shared<MacroSelectionMacroReference>(selection, section->getMacroByIndex(1))->setParent(section);
    std::make_shared<MacroSelectionMacroReference>(selection, section->getMacroByIndex(0))->setParent(section);
    auto device = section->getEventDeviceByCategory(0);
    // Two events name the same selection: the first carries the macro list, the second refers back
    // to it. Both must be read as one selection.
    for (int e = 0; e < 2; ++e) {
        auto definition = std::make_shared<EventDefinition>(1, 5 + e, 1, 2);
        definition->setParent(device);
        std::make_shared<EventAction>(AbstractCommands::MacroSelection, std::vector<int64_t>{0, 0, 0, 0},
                                      std::vector<uint8_t>{})->setParent(definition);
        std::make_shared<EventAction>(AbstractCommands::MacroStop, std::vector<int64_t>{-1},
                                      std::vector<uint8_t>{})->setParent(definition);
    }
    linkSectionMacros(section);
    linkEventCommands(section);
    postProcessSection(section, {});

    const auto first = kxtest::roundTrip(model, 200);
    ASSERT_FALSE(first.written.error) << first.written.errors.front();
    // The version that was written is checked as well, so a stream in a newer form cannot pass for
    // a format 2 trip. On failure the model is printed to show what it contains.
    ASSERT_EQ(first.written.version, 200u) << kxtest::describeModel(model);
    ASSERT_FALSE(first.readError);
    EXPECT_EQ(kxtest::describeContent(first.model), kxtest::describeContent(model));
    // Written again at 2.00 once the creator's 3.00 record of the device
    // section is dropped.
    first.model->getSectionByIndex(0)->removeChildrenIf(typeid(SDFSupportBase), [](const auto&) { return true; });
    EXPECT_EQ(plainStream(kxtest::writeFileForm(first.model, 200).bytes), plainStream(first.written.bytes));
}

} // namespace
