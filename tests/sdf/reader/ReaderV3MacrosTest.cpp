/*
 * Writes small SDF streams in memory, reads them back and checks what becomes of macros and their
 * commands. Where a test does not spell out the messages itself, ints makes the parameter
 * elements, command wraps them in a message and macros puts the commands into one macro of a bus
 * section. A stream then takes one of two paths. Through a recording handler the tests see
 * parameters, flags and errors as the reader gives them; through load they see the model, where
 * the creator has filled in or replaced commands. The last two tests leave the reader out and call
 * the creator directly.
 */
#include <gtest/gtest.h>

#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfBusSection.h"
#include "support/SdfReadRun.h"

#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Params = std::vector<int64_t>;
using Bytes = std::vector<uint8_t>;
using sdf::AbstractCommands;

// One macro of the given "cmd" messages.
kxtest::SdfBuild macros(std::vector<std::vector<E>> commands, int32_t autostart = -1)
{
    // Captures by copy, because the builder runs after macros has returned and its arguments are
    // gone.
    return [commands, autostart](SdfStreamBuilder& s) {
        s.message("macros_begin", {E::i32(1, "max_macros"), E::i32(autostart, "autostart")});
        // The announced count comes from the list itself, so it cannot disagree with the messages
        // below. A test that needs a wrong count has to write its messages by hand.
        s.message("macro_begin", {E::i32(0, "macro_nr"), E::str("M0", "name"),
                                  E::i32(static_cast<int32_t>(commands.size()), "max_command")});
        for (const auto& c : commands)
            s.message("cmd", c);
        s.bare("macro_end").bare("macros_end");
    };
}

// A "cmd" with its head, the parameter elements and a label.
std::vector<E> command(int32_t code, int32_t flags, std::vector<E> parameters)
{
    // Commands built here all carry number 0; tests tell them apart by their position in the
    // macro.
    std::vector<E> e{E::i32(0, "cmd_nr"), E::i32(code, "cmdid"), E::i32(flags, "flags")};
    e.insert(e.end(), parameters.begin(), parameters.end());
    // The label stands after the parameters. When a command has one number too few, the reader
    // meets this string where it still requires a number.
    e.push_back(E::str("L", "label"));
    return e;
}

std::vector<E> ints(std::initializer_list<int64_t> values)
{
    std::vector<E> out;
    // Picks the narrowest element that holds the value: 4 is written as 32 bits, 1 << 40 as 64
    // bits. Both limits of the 32-bit range count as narrow. The expected lists can hold plain
    // int64_t for either width.
    for (int64_t v : values)
        out.push_back(v >= INT32_MIN && v <= INT32_MAX ? E::i32(static_cast<int32_t>(v)) : E::i64(v));
    return out;
}
// Joins element lists so that a binary block can stand between numbers, as in ints({7}) + block +
// ints({-2}). A bare brace list cannot be an operand of +, which is why the table spells out
// std::vector<E>{...}.
std::vector<E> operator+(std::vector<E> a, const std::vector<E>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What macroCommand received; the section kind that getCurrentSection gives.
class CommandRecorder : public kxtest::RecordingSDFHandler {
public:
    // The section kind is chosen here, independently of the stream, which holds a LIN section in
    // each table case. The reader asks the handler for the current section, so can = true is
    // enough to switch code 0x306 to its CAN form.
    explicit CommandRecorder(bool can)
        : section_(can ? kxtest::ModelBuilder::can().build() : kxtest::ModelBuilder::lin().build())
    {
    }
    std::shared_ptr<sdf::model::AbstractSection> getCurrentSection() override { return section_; }
    void macroCommand(int32_t, int32_t code, int32_t flags, std::span<const int64_t> parameters,
                      std::span<const uint8_t> data, const std::string& label, int32_t, int32_t, int64_t,
                      int64_t) override
    {
        // Codes are collected while the other fields are overwritten, so those describe the last
        // command received. The table sends one command per stream, which keeps them in step.
        codes.push_back(code);
        this->flags = flags;
        // The spans are views that do not own their elements, so the values are copied for checks
        // made after the read has ended. The this-> is needed because the argument names hide the
        // members.
        this->parameters.assign(parameters.begin(), parameters.end());
        this->data.assign(data.begin(), data.end());
        this->label = label;
    }
    // Stays empty when no command reached the handler, which is what the failing cases check.
    std::vector<int32_t> codes;
    int32_t flags = 0;
    Params parameters;
    Bytes data;
    std::string label;

private:
    std::shared_ptr<sdf::model::AbstractSection> section_;
};

// One row of the table. The field error decides how a row is judged: with null the read must
// succeed and the expected values are compared, otherwise those values are not looked at.
struct CommandCase {
    const char* name;
    int32_t code;
    int32_t flags;
    std::vector<E> elements;
    // Goes to the recorder, not into the stream.
    bool can;
    // Handed on when read; else the start of the error text.
    Params parameters;
    Bytes data;
    // Flags as the handler must receive them. They differ from the input for 0x301, where 3
    // arrives as 1.
    int32_t flagsOut;
    const char* error;
};

// GoogleTest finds this overload through the namespace of the type and prints the case by name
// rather than as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3Commands : public testing::TestWithParam<CommandCase> {};

TEST_P(ReaderV3Commands, ParametersByCode)
{
    const CommandCase& c = GetParam();
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 0, {}, macros({command(c.code, c.flags, c.elements)})).fileEnd();
    CommandRecorder handler(c.can);
    const kxtest::SdfReadRun run = kxtest::readSdf(s.bytes(), handler);
    ASSERT_TRUE(run.made);
    if (!c.error) {
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        // Stops here if the number of commands is wrong, since the fields compared below would
        // then hold defaults or values of another command.
        ASSERT_EQ(handler.codes, std::vector<int32_t>{c.code});
        EXPECT_EQ(handler.parameters, c.parameters);
        EXPECT_EQ(handler.data, c.data);
        EXPECT_EQ(handler.flags, c.flagsOut);
        // The label comes after the parameters in the message, so this also shows that the reader
        // found its way past them.
        EXPECT_EQ(handler.label, "L");
        return;
    }
    EXPECT_FALSE(run.result);
    // A command that fails part of the way through must not be handed on with the parameters read
    // so far.
    EXPECT_TRUE(handler.codes.empty());
    ASSERT_FALSE(run.errors.empty());
    // With start position 0, rfind can match only at the beginning, so this is a prefix test. The
    // first error is compared because it names the cause; errors of the enclosing blocks may
    // follow it.
    EXPECT_EQ(run.errors[0].rfind(c.error, 0), 0u) << run.errors[0];
}

// The closing zero belongs to the block and must come back with it.
const Bytes kText{'h', 'i', 0};
const char* const kMissingParameter = "sdf.deserialize: required DP_LLONG missing";
// Reported when something is left over: on CAN, 0x306 takes two numbers, so a third stands where
// the end is required.
const char* const kMissingEnd = "sdf.deserialize: required DP_END missing";

// Some codes have a fixed list, others let a value decide how much follows. For 0x308 the layout
// in the case name equals the first number >> 14: 0x8000 gives 2, 0xC000 gives 3. In layout 1 the
// fourth number is a count; with 2, six more numbers are needed and five fail. For 0x604 a count
// of 1 after the text takes one pair, and a count that is absent is handed on as 0. For 0x606 one
// or three numbers are accepted, but not two.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderV3Commands,
    testing::Values(
        CommandCase{"Exit", 0x101, 0, {}, false, {}, {}, 0, nullptr},
        CommandCase{"DelayWide", 0x102, 0, ints({int64_t{1} << 40}), false, {int64_t{1} << 40}, {}, 0, nullptr},
        CommandCase{"GotoOptional", 0x105, 0, ints({4, 5, 6}), false, {4, 5, 6}, {}, 0, nullptr},
        CommandCase{"SetSignalMissing", 0x201, 0, ints({1}), false, {}, {}, 0, kMissingParameter},
        CommandCase{"AddSignal", 0x203, 0, ints({1, 10}), false, {1, 10}, {}, 0, nullptr},
        CommandCase{"StartScheduleClearsFlag", 0x301, 3, {}, false, {}, {}, 1, nullptr},
        CommandCase{"WriteSpeedLIN", 0x306, 0, ints({1, 2, 3}), false, {1, 2, 3}, {}, 0, nullptr},
        CommandCase{"WriteSpeedCANTwo", 0x306, 0, ints({1, 2}), true, {1, 2}, {}, 0, nullptr},
        CommandCase{"WriteSpeedCANThree", 0x306, 0, ints({1, 2, 3}), true, {}, {}, 0, kMissingEnd},
        CommandCase{"InjectLayout0", 0x308, 0, ints({0, 1, 2}) + std::vector<E>{E::bin({7, 8})} + ints({3, 4}),
                    false, {0, 1, 2, 3, 4}, {7, 8}, 0, nullptr},
        CommandCase{"InjectLayout1", 0x308, 0, ints({0x4000, 1, 2, 2, 5, 6, 7, 8, 9, 10}), false,
                    {0x4000, 1, 2, 2, 5, 6, 7, 8, 9, 10}, {}, 0, nullptr},
        CommandCase{"InjectLayout1Short", 0x308, 0, ints({0x4000, 1, 2, 2, 5, 6, 7, 8, 9}), false, {}, {}, 0,
                    kMissingParameter},
        // Mended: counts from the file refuse negatives and stop at the
        // first parameter that is not there.
        CommandCase{"InjectLayout1Negative", 0x308, 0, ints({0x4000, 1, 2, -1, 5, 6}), false, {}, {}, 0,
                    kMissingParameter},
        CommandCase{"InjectLayout1Huge", 0x308, 0, ints({0x4000, 1, 2, INT64_MAX, 5, 6}), false, {}, {}, 0,
                    kMissingParameter},
        CommandCase{"InjectLayout2", 0x308, 0, ints({0x8000, 1, 2, 3}), false, {0x8000, 1, 2, 3}, {}, 0, nullptr},
        CommandCase{"InjectLayout3", 0x308, 0, ints({0xC000, 1, 2, 3, 4, 5}), false, {0xC000, 1, 2, 3, 4, 5}, {},
                    0, nullptr},
        CommandCase{"Service", 0x30A, 0, ints({0, 1}), false, {0, 1}, {}, 0, nullptr},
        CommandCase{"MasterRequestTenthDropped", 0x404, 0, ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), false,
                    {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 0, nullptr},
        CommandCase{"DtlRequest", 0x406, 0, ints({1}) + std::vector<E>{E::bin({1, 2})}, false, {1}, {1, 2}, 0,
                    nullptr},
        CommandCase{"DtlRequestWithoutBlock", 0x406, 0, ints({1}), false, {}, {}, 0,
                    "sdf.deserialize: required DP_BIN \"&data\" missing"},
        CommandCase{"PrintWithoutCount", 0x604, 0, ints({7}) + std::vector<E>{E::bin(kText)}, false, {7, 0}, kText,
                    0, nullptr},
        CommandCase{"PrintWithPairs", 0x604, 0, ints({7}) + std::vector<E>{E::bin(kText)} + ints({1, 3, 4}), false,
                    {7, 1, 3, 4}, kText, 0, nullptr},
        CommandCase{"PrintNegativeCount", 0x604, 0, ints({7}) + std::vector<E>{E::bin(kText)} + ints({-2}), false,
                    {}, {}, 0, kMissingParameter},
        CommandCase{"PrintHugeCount", 0x604, 0,
                    ints({7}) + std::vector<E>{E::bin(kText)} + ints({int64_t{1} << 62, 1, 2}), false, {}, {}, 0,
                    kMissingParameter},
        CommandCase{"CatchOne", 0x606, 0, ints({1}), false, {1}, {}, 0, nullptr},
        CommandCase{"CatchThree", 0x606, 0, ints({1, 2, 3}), false, {1, 2, 3}, {}, 0, nullptr},
        CommandCase{"CatchTwo", 0x606, 0, ints({1, 2}), false, {}, {}, 0, kMissingParameter},
        CommandCase{"IgnorePairs", 0x608, 0, ints({2, 1, 2, 3, 4}), false, {2, 1, 2, 3, 4}, {}, 0, nullptr},
        CommandCase{"IgnoreNegative", 0x608, 0, ints({-1}), false, {}, {}, 0, kMissingParameter},
        CommandCase{"ColumnCount", 0x805, 0, ints({1, 2, 3}), false, {1, 2, 3}, {}, 0, nullptr},
        CommandCase{"UnknownCode", 0x9999, 0, ints({1, 2}), false, {}, {}, 0,
                    "sdf.deserialize: Command ID (39321) could not be parsed."}));

// Checks the order of the callbacks and the values that stand in for elements left out of the
// stream. A comment is reported directly after the item it follows.
TEST(ReaderV3Macros, BlockStructure)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 0, {}, [](SdfStreamBuilder& b) {
        // Without an autostart element the handler receives -1.
        b.message("macros_begin", {E::i32(2, "max_macros")});
        b.message("macro_begin", {E::i32(0, "macro_nr"), E::str("A", "name"), E::i32(1, "max_command")});
        // Flags and label are absent here and arrive as 0 and an empty string; the trailing -1,
        // -1, -1, 0 are likewise defaults. The code 0x101 appears as 257 in the expected line.
        b.message("cmd", {E::i32(0, "cmd_nr"), E::i32(0x101, "cmdid")});
        b.comment(0, "on the command");
        b.bare("macro_end").comment(0, "on A");
        b.message("macro_begin", {E::i32(1, "macro_nr"), E::str("B", "name"), E::i32(0, "max_command")});
        b.bare("macro_end").bare("macros_end");
    }).fileEnd();
    kxtest::RecordingSDFHandler handler;
    const kxtest::SdfReadRun run = kxtest::readSdf(s.bytes(), handler);
    EXPECT_TRUE(run.result);
    const std::vector<std::string> expected{
        "macrosBegin(2, -1)",
        "macroBegin(0, \"A\", 1)",
        "macroCommand(0, 257, 0, [], [], \"\", -1, -1, -1, 0)",
        "comment(0, \"on the command\")",
        "macroEnd()",
        "comment(0, \"on A\")",
        "macroBegin(1, \"B\", 0)",
        "macroEnd()",
        "macrosEnd()",
        "sectionEnd()",
        "sdfEnd()",
    };
    // Compares from the first macro callback to the end of the file, so the header and section
    // lines before it do not matter.
    EXPECT_EQ(handler.from("macrosBegin"), expected);
}

TEST(ReaderV3Macros, TooFewCommandsMeetMacroEndWhereCmdIsRequired)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    kxtest::linSection(s, 0, 0, {}, [](SdfStreamBuilder& b) {
        b.message("macros_begin", {E::i32(1, "max_macros")});
        // Announces two commands although one follows, so the reader still requires a cmd when it
        // reaches macro_end.
        b.message("macro_begin", {E::i32(0, "macro_nr"), E::str("A", "name"), E::i32(2, "max_command")});
        b.message("cmd", {E::i32(0, "cmd_nr"), E::i32(0x101, "cmdid")});
        b.bare("macro_end").bare("macros_end");
    }).fileEnd();
    kxtest::RecordingSDFHandler handler;
    const kxtest::SdfReadRun run = kxtest::readSdf(s.bytes(), handler);
    EXPECT_FALSE(run.result);
    ASSERT_FALSE(run.errors.empty());
    // The innermost failure is reported first, and the last entry names the section that was given
    // up.
    EXPECT_EQ(run.errors[0].rfind("sdf.deserialize: required cmd dpmsg not found", 0), 0u) << run.errors[0];
    // The macro's name does not stand in for the section's.
    EXPECT_EQ(run.errors.back(), "sdf.deserialize: Could not load Section : LIN0.");
}

// Loads a file into a model creator.
std::shared_ptr<sdf::model::SDFFile> load(const SdfStreamBuilder& s, bool expectOk = true)
{
    // The creator lives only for this call. The returned shared pointer keeps the model alive
    // after it.
    sdf::serialize::SDFModelCreator creator;
    kxtest::DiagnosticsCapture capture;
    auto reader = sdf::serialize::SDFDeserializer::createDeserializer(s.bytes().data(),
                                                                      static_cast<uint32_t>(s.size()), &creator);
    EXPECT_TRUE(reader && reader->deserialize() == expectOk);
    EXPECT_EQ(reader->hasError(), !expectOk);
    if (expectOk) {
        // The message is evaluated only if the check fails, so the list is not indexed while it is
        // empty.
        EXPECT_TRUE(capture.errors().empty()) << capture.errors()[0];
    }
    return creator.getFile();
}

std::shared_ptr<sdf::model::MacroCommand> commandAt(const std::shared_ptr<sdf::model::SDFFile>& file, uint64_t section,
                                                    int index)
{
    // Looks in the first macro of the section. A section without macros gives null instead of an
    // access to an empty list.
    const auto macros = file->getSectionByIndex(section)->getMacros();
    return macros.empty() ? nullptr : macros[0]->getCommandByIndex(index);
}

TEST(MacroCreation, FixUpsOfAddSignalAndStartSchedule)
{
    SdfStreamBuilder s;
    s.header("3.21", 1);
    // The section has two signals, so number 1 exists and number 9 does not; that is the
    // difference between the first two commands. The final 0 makes the macro the autostart macro.
    kxtest::linSection(s, 0, 2, {},
                       macros({command(0x203, 0, ints({1, 10})), command(0x203, 0, ints({9, 10})),
                               command(0x203, 0, ints({1, 10, 2, 3})), command(0x301, 3, {})},
                              0))
        .fileEnd();
    const auto file = load(s);
    ASSERT_TRUE(file);
    const auto section = file->getSectionByIndex(0);
    EXPECT_EQ(section->autostartMacro, section->getMacros()[0]);
    // Two parameters are extended to five. The fourth becomes 255 for the existing signal 1, and
    // 65535 below for signal 9, which the section lacks.
    EXPECT_EQ(commandAt(file, 0, 0)->getParameters(), (Params{1, 10, 0, 255, 1}));
    EXPECT_EQ(commandAt(file, 0, 1)->getParameters(), (Params{9, 10, 0, 65535, 1}));
    // Four given parameters stay as they are; no fifth is added.
    EXPECT_EQ(commandAt(file, 0, 2)->getParameters(), (Params{1, 10, 2, 3}));
    EXPECT_EQ(commandAt(file, 0, 3)->getCommandType(), AbstractCommands::StartSchedule);
    EXPECT_EQ(commandAt(file, 0, 3)->getFlags(), 1u);
    // The reader hands this command on without parameters, as the table shows, and the creator
    // adds the 0.
    EXPECT_EQ(commandAt(file, 0, 3)->getParameters(), (Params{0}));
    EXPECT_EQ(commandAt(file, 0, 3)->getLabel(), "L");
}

// Before 3.16: protocol P with a master service A and a slave service B
// (split in two), then protocol T with a master service C.
void splitProtocols(SdfStreamBuilder& s)
{
    // The first sprotocol message carries the counts alone. They count protocols as written, so 2
    // stands here although the model ends up with three.
    s.message("sprotocol", {E::i32(2, "max_protocols"), E::i32(3, "max_services")});
    auto protocol = [&](const char* name) {
        s.message("sprotocol", {E::i16(0, "flags"), E::str(name, "name"), E::i32(10, "slot"), E::i32(20, "slot"),
                                E::i32(3, "delay"), E::byte(0, "fill")});
    };
    auto service = [&](const char* name, std::vector<E> macro) {
        std::vector<E> e{E::str(name, "name"), E::i32(0, "flags"), E::i32(0x3C, "frame_id"), E::i16(4, "size"),
                         E::str("R", "name"), E::i32(0x3D, "frame_id"), E::i16(4, "size")};
        // An added macro_nr is the one thing that sets B apart from A and C, and so what makes it
        // a slave service.
        e.insert(e.end(), macro.begin(), macro.end());
        s.message("sservice", e);
    };
    // Services belong to the protocol written before them, so the order of these calls fixes the
    // structure.
    protocol("P");
    service("A", {});
    service("B", {E::i32(0, "macro_nr")});
    protocol("T");
    service("C", {});
}

TEST(MacroCreation, ServiceCommandsResolveInTheirOwnSectionOnce)
{
    const std::string slaveText = "<font color=red>Invalid command: Execute service: \"P_Slave\"/\"B\"; Reason: "
                                  "Selected service belongs to a slave protocol.</font>";
    Bytes slaveData(slaveText.begin(), slaveText.end());
    slaveData.push_back(0);

    SdfStreamBuilder s;
    s.header("3.15", 2);
    // The pairs are protocol and service index as counted in the file, before the split: A, the
    // slave B, C, and a service 7 that P does not have.
    kxtest::linSection(s, 0, 0, splitProtocols,
                       macros({command(0x30A, 5, ints({0, 0})), command(0x30A, 5, ints({0, 1})),
                               command(0x30A, 5, ints({1, 0})), command(0x30A, 5, ints({0, 7}))}));
    // Section 1: protocol Q with the services X and Y. Its commands never
    // meet section 0's entries.
    kxtest::linSection(
        s, 1, 0,
        [](SdfStreamBuilder& b) {
            b.message("sprotocol", {E::i32(1, "max_protocols"), E::i32(2, "max_services")});
            b.message("sprotocol", {E::i16(0, "flags"), E::str("Q", "name"), E::i32(10, "slot"), E::i32(20, "slot"),
                                    E::i32(3, "delay"), E::byte(0, "fill")});
            for (const char* name : {"X", "Y"})
                b.message("sservice",
                          {E::str(name, "name"), E::i32(0, "flags"), E::i32(0x3C, "frame_id"), E::i16(4, "size")});
        },
        macros({command(0x30A, 0, ints({0, 1})), command(0x30A, 0, ints({1, 0}))}));
    s.fileEnd();
    const auto file = load(s);
    ASSERT_TRUE(file);

    const auto protocols = file->getSectionByIndex(0)->getBUSProtocols();
    // The slave half of P takes index 1, which moves T from index 1 to 2.
    ASSERT_EQ(protocols.size(), 3u);
    EXPECT_EQ(protocols[1]->getName(), "P_Slave");

    struct Expected {
        uint64_t section;
        int index;
        AbstractCommands type;
        Params parameters;
        uint32_t flags;
    };
    // In section 0, {1, 0} follows T and becomes {2, 0}; {0, 1} means the slave B and turns into a
    // print with its flags reset; {0, 7} matches no service and is left alone. In section 1
    // nothing is split, so {1, 0} must stay. Applying section 0's shift there would give {2, 0}.
    const Expected expected[] = {
        {0, 0, AbstractCommands::Service, {0, 0}, 5},
        {0, 1, AbstractCommands::MacroPrint, {1, 0}, 0},
        {0, 2, AbstractCommands::Service, {2, 0}, 5},
        {0, 3, AbstractCommands::Service, {0, 7}, 5},
        {1, 0, AbstractCommands::Service, {0, 1}, 0},
        {1, 1, AbstractCommands::Service, {1, 0}, 0},
    };
    for (const Expected& e : expected) {
        // Adds the section and command index to a failure, as the checks in the loop are otherwise
        // identical.
        SCOPED_TRACE(testing::Message() << "section " << e.section << " command " << e.index);
        const auto c = commandAt(file, e.section, e.index);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->getCommandType(), e.type);
        EXPECT_EQ(c->getParameters(), e.parameters);
        EXPECT_EQ(c->getFlags(), e.flags);
        EXPECT_EQ(c->getLabel(), "L");
    }
    EXPECT_EQ(commandAt(file, 0, 1)->getData(), slaveData);
}

TEST(MacroCreation, ErrorPrintOfMissingProtocolAndService)
{
    // This local variable hides the helper function of the same name within the test.
    auto command = std::make_shared<sdf::model::MacroCommand>(AbstractCommands::Service, 7, Params{3, 4}, Bytes{},
                                                              "keep", 1, 2, 3, 4);
    // Changes the object in place: type, parameters, data and flags are replaced, while label and
    // condition type survive.
    sdf::serialize::SDFModelCreator::replaceByErrorPrint(command, "Execute service: Unknown protocol/Unknown service",
                                                         "why");
    const std::string text =
        "<font color=red>Invalid command: Execute service: Unknown protocol/Unknown service; Reason: why</font>";
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    EXPECT_EQ(command->getCommandType(), AbstractCommands::MacroPrint);
    EXPECT_EQ(command->getParameters(), (Params{1, 0}));
    EXPECT_EQ(command->getData(), data);
    EXPECT_EQ(command->getFlags(), 0u);
    EXPECT_EQ(command->getLabel(), "keep");
    EXPECT_EQ(command->getConditionType(), 1);
}

TEST(MacroCreation, MacrosOfADeviceSectionAreNotKept)
{
    sdf::serialize::SDFModelCreator creator;
    creator.setHeader(1, 0, "", 321);
    // The callbacks are made by hand in the order a reader would use. The section is not closed,
    // so it is still the current one when it is inspected below.
    creator.sectionBegin(0, "D", "", 99, 0);
    creator.macrosBegin(1, 0);
    creator.macroBegin(0, "M", 1);
    const int64_t p[] = {1};
    // Sent although the macro is not kept, so the creator has to accept commands that have no
    // place to go.
    creator.macroCommand(0, 0x102, 0, p, {}, "", -1, -1, -1, 0);
    creator.macroEnd();
    EXPECT_EQ(creator.getCurrentSection()->getMacroCount(), 0u);
    // Autostart was given as 0, the number of the one macro sent, yet no link may be made to it.
    EXPECT_EQ(creator.getCurrentSection()->autostartMacro, nullptr);
}

} // namespace
