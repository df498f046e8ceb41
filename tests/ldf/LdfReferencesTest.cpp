// Every name a file uses outside its declaration is checked against the
// declarations: a name that nothing declares is reported with its line and
// what becomes of the reference. Declarations given twice and numbers past
// 32 bits are reported with their lines as well.

#include "LdfTestSupport.h"
#include "support/LdfReportLines.h"

#include <algorithm>
#include <functional>

namespace {

using kxtest::at;
using kxtest::lineOf;
using ldf::LINDescriptionFile;

// One reference of each kind, every name declared.
const std::string kFile = "LIN_description_file;\n"
                          "LIN_protocol_version = \"2.1\";\n"
                          "LIN_language_version = \"2.1\";\n"
                          "LIN_speed = 19.2 kbps;\n"
                          "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S, T; }\n"
                          "composite { configuration C { K { S, T } } }\n"
                          "Diagnostic_addresses { S: 0x01; }\n"
                          "Signals {\n"
                          "  A: 8, 0, M, S;\n"
                          "  B: 8, 0, S, M;\n"
                          "}\n"
                          "Frames {\n"
                          "  F: 0x10, M, 1 { A, 0; }\n"
                          "  G: 0x11, S, 1 { B, 0; }\n"
                          "}\n"
                          "Sporadic_frames { SP: F; }\n"
                          "Event_triggered_frames {\n"
                          "  EV: Collide, 0x3A, G;\n"
                          "}\n"
                          "Node_attributes {\n"
                          "  S { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; response_error = B;\n"
                          "      fault_state_signals = A; configurable_frames { F; G; } }\n"
                          "}\n"
                          "Schedule_tables {\n"
                          "  Collide { G delay 10 ms; }\n"
                          "  Normal { F delay 10 ms; AssignFrameId { S, F } delay 10 ms; }\n"
                          "}\n"
                          "Signal_groups { SG: 16 { A, 0; B, 8; } }\n"
                          "Signal_encoding_types {\n"
                          "  E { logical_value, 0, \"off\"; }\n"
                          "}\n"
                          "Signal_representation { E: A, SG; }\n";

// kFile with the first `from` after `after` replaced by `to`.
std::string edited(const std::string& from, const std::string& to, const std::string& after = "")
{
    std::string text = kFile;
    const size_t at = text.find(from, text.find(after));
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(LdfReferences, TheFixtureDeclaresEveryNameItUses)
{
    LINDescriptionFile root;
    const auto run = ldftest::parse(kFile, root);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(root.eventTriggeredFrames->size(), 1u);
    EXPECT_EQ(root.eventTriggeredFrames->front()->getCollisionResolvingScheduleTable(), root.scheduleTables.front());
}

// The undeclared name Ghost planted in each kind of reference: one report
// naming it and its line; a harmless reference keeps the name (the model's
// text still carries it), any other is left out.
TEST(LdfReferences, AnUndeclaredNameInEveryKindOfReferenceIsReportedWithItsLine)
{
    struct Case {
        const char* from;
        const char* to;
        std::string report;
        bool kept;
    };
    const Case cases[] = {
        {"A: 8, 0, M, S;", "A: 8, 0, Ghost, S;", "no node of this name is declared: the signal keeps the name as its "
                                                 "publisher",
         true},
        {"A: 8, 0, M, S;", "A: 8, 0, M, Ghost;", "no node of this name is declared: the signal keeps the name as a "
                                                 "subscriber",
         true},
        {"F: 0x10, M,", "F: 0x10, Ghost,", "no node of this name is declared: the frame keeps the name as its publisher",
         true},
        {"{ A, 0; }", "{ Ghost, 0; }", "no signal of this name is declared: the frame entry is left out", false},
        {"K { S, T }", "K { S, Ghost }", "no node of this name is declared: the composite node keeps the name", true},
        {"{ S: 0x01; }", "{ Ghost: 0x01; }", "no node of this name is declared: the diagnostic address keeps the name",
         true},
        {"SP: F;", "SP: F, Ghost;", "no unconditional frame of this name is declared: the associated frame is left out",
         false},
        {"0x3A, G;", "0x3A, G, Ghost;",
         "no unconditional frame of this name is declared: the associated frame is left out", false},
        {"EV: Collide,", "EV: Ghost,",
         "no schedule table of this name is declared: the event-triggered frame has no collision-resolving table",
         false},
        {"  S { LIN_protocol", "  Ghost { LIN_protocol", "no node of this name is declared: the node attributes are "
                                                         "left out",
         false},
        {"response_error = B;", "response_error = Ghost;",
         "no signal of this name is declared: the response_error statement is left out", false},
        {"fault_state_signals = A;", "fault_state_signals = Ghost;",
         "no signal of this name is declared: the fault state signal is left out", false},
        {"{ F; G; }", "{ Ghost; G; }",
         "no frame of this name is declared: the configurable frame entry keeps its place without a frame", true},
        {"Normal { F delay", "Normal { Ghost delay", "no frame of this name is declared: the schedule entry is left out",
         false},
        {"AssignFrameId { S, F }", "AssignFrameId { S, Ghost }",
         "no frame of this name is declared: the schedule entry is left out", false},
        {"AssignFrameId { S, F }", "AssignFrameId { Ghost, F }",
         "no node of this name is declared: the schedule entry is left out", false},
        {"SG: 16 { A, 0;", "SG: 16 { Ghost, 0;", "no signal of this name is declared: the signal group keeps the name",
         true},
        {"Signal_representation { E:", "Signal_representation { Ghost:",
         "no encoding type of this name is declared: the representation entry is left out", false},
        {"E: A, SG;", "E: Ghost, SG;",
         "no signal or signal group of this name is declared: the name is left out of the representation", false},
    };
    for (const Case& c : cases) {
        const std::string text = edited(c.from, c.to);
        SCOPED_TRACE(c.to);
        LINDescriptionFile root;
        const auto run = ldftest::parse(text, root);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.errors, std::vector<std::string>{at(lineOf(text, "Ghost"), c.report + " (Ghost)")});
        EXPECT_EQ(ldftest::written(root).find("Ghost") != std::string::npos, c.kept);
    }
}

// A name declared twice: both declarations stay, the report gives both
// lines, and names refer to the first as before. A number past 32 bits is
// reported as written, with the value it is read as.
TEST(LdfReferences, DuplicatesAndNumbersPast32BitsAreReportedWithTheirLines)
{
    struct Case {
        const char* what;
        std::string text;
        std::string report;
        std::function<void(const LINDescriptionFile&)> expect;
        // A report the value gives as well.
        std::string also = {};
    };
    const std::string signal = edited("  B: 8, 0, S, M;\n", "  B: 8, 0, S, M;\n  A: 16, 0, M, S; // again\n");
    const std::string frame = edited("  EV: Collide, 0x3A, G;\n", "  EV: Collide, 0x3A, G;\n  G: 0x3B, F; // again\n");
    const std::string attributes = edited("Node_attributes {\n", "Node_attributes {\n  S { LIN_protocol = \"2.0\"; "
                                                                 "configured_NAD = 0x0B; } // again\n");
    const std::string table = edited("  Collide {", "  Collide { F delay 5 ms; } // again\n  Collide {");
    const std::string type = edited("  E {", "  E { logical_value, 1, \"on\"; } // again\n  E {");
    const std::string hex = edited("logical_value, 0,", "logical_value, 0x88776655,");
    const std::string decimal = edited("{ S: 0x01; }", "{ S: -2147483649; }");
    const Case cases[] = {
        {"a signal", signal,
         at(lineOf(signal, "// again"),
            "signal declared a second time, first at line " + std::to_string(lineOf(signal, "A: 8")) +
                ": names refer to the first (A)"),
         [](const LINDescriptionFile& root) {
             ASSERT_EQ(root.signals.size(), 3u);
             EXPECT_EQ(root.frames.front()->getSignals().front().signal(), root.signals.front().get());
         }},
        {"an event-triggered frame named as a frame", frame,
         at(lineOf(frame, "// again"), "frame declared a second time, first at line " +
                                           std::to_string(lineOf(frame, "G: 0x11")) + ": names refer to the first (G)"),
         [](const LINDescriptionFile& root) {
             EXPECT_EQ(root.eventTriggeredFrames->size(), 2u);
             EXPECT_EQ(root.scheduleTables.front()->getItems().front().getFrame(), root.frames.back());
         }},
        {"a node attribute block", attributes,
         at(lineOf(attributes, "  S { LIN_protocol = \"2.1\""),
            "node attributes declared a second time, first at line " + std::to_string(lineOf(attributes, "// again")) +
                ": the first block counts (S)"),
         [](const LINDescriptionFile& root) {
             ASSERT_EQ(root.nodeAttributes->size(), 2u);
             EXPECT_EQ(root.nodeAttributes->findByNode(root.nodes.slaves.front())->getConfiguredNAD(), 0x0Bu);
         }},
        {"a schedule table", table,
         at(lineOf(table, "  Collide { G"), "schedule table declared a second time, first at line " +
                                                std::to_string(lineOf(table, "// again")) +
                                                ": names refer to the first (Collide)"),
         [](const LINDescriptionFile& root) {
             ASSERT_EQ(root.scheduleTables.size(), 3u);
             EXPECT_EQ(root.eventTriggeredFrames->front()->getCollisionResolvingScheduleTable(),
                       root.scheduleTables.front());
         }},
        {"an encoding type", type,
         at(lineOf(type, "  E { logical_value, 0"), "encoding type declared a second time, first at line " +
                                                        std::to_string(lineOf(type, "// again")) +
                                                        ": names refer to the first (E)"),
         [](const LINDescriptionFile& root) {
             ASSERT_EQ(root.signalEncodingTypes->size(), 2u);
             EXPECT_EQ(root.signalRepresentations->front().getEncodingType(), root.signalEncodingTypes->front());
         }},
        {"a hexadecimal number", hex,
         at(lineOf(hex, "0x88776655"), "the number is outside the range of a signed 32-bit number: it is read as 2147483647 "
                                      "(0x88776655)"),
         [](const LINDescriptionFile& root) {
             const auto& encoding = *root.signalEncodingTypes->front()->getEncodings().front();
             EXPECT_EQ(static_cast<const ldf::LogicalSignalEncoding&>(encoding).getValue(), 0x7FFFFFFFu);
         }},
        {"a decimal number", decimal,
         at(lineOf(decimal, "-2147483649"), "the number is outside the range of a signed 32-bit number: it is read as "
                                                   "-2147483648 (-2147483649)"),
         [](const LINDescriptionFile& root) {
             EXPECT_EQ(root.diagnosticAddresses->front().getAddress(), 0x80000000u);
         },
         at(lineOf(decimal, "-2147483649"), "the NAD does not fit its 8 bits: the value is kept; the SDF "
                                                   "carries no diagnostic addresses (S: -2147483649)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LINDescriptionFile root;
        const auto run = ldftest::parse(c.text, root);
        EXPECT_EQ(run.result, 0);
        std::vector<std::string> reports{c.report};
        if (!c.also.empty())
            reports.push_back(c.also);
        EXPECT_EQ(run.errors, reports);
        c.expect(root);
    }
}

// A sporadic or event-triggered frame whose associated frames are all left
// out is left out itself, and every entry that names it says why it names
// nothing; the frames of its kind after it number one lower, the other lists
// keep theirs.
TEST(LdfReferences, AFrameWithNoAssociatedFrameLeftIsLeftOutWithTheEntriesNamingIt)
{
    const std::string text = kxtest::withEdits(kFile, {
        {"{ SP: F; }", "{ SP: Ghost; SQ: F; }"},
        {"  EV: Collide, 0x3A, G;\n", "  EV: Collide, 0x3A, Ghost, Ghost;\n  EW: 0x3B, G;\n"},
        {"configurable_frames { F; G; }", "configurable_frames { EV; F; G; }"},
        {"Normal { F delay 10 ms;", "Normal { SP delay 5 ms; EV delay 5 ms;\n SQ delay 5 ms; F delay 10 ms;"},
        {"AssignFrameId { S, F } delay 10 ms;",
         "AssignFrameId { S, F } delay 10 ms;\n AssignFrameId { S, EV } delay 10 ms;"},
    });
    LINDescriptionFile root;
    const auto run = ldftest::parse(text, root);
    EXPECT_EQ(run.result, 0);
    const std::string undeclared = "no unconditional frame of this name is declared: the associated frame is left out";
    const std::string sporadic = "the sporadic frame has no associated frame left: ";
    const std::string event = "the event-triggered frame has no associated frame left: ";
    EXPECT_EQ(run.errors, (std::vector<std::string>{
                              at(lineOf(text, "SP: Ghost"), undeclared + " (Ghost)"),
                              at(lineOf(text, "SP: Ghost"), sporadic + "the frame is left out (SP)"),
                              at(lineOf(text, "EV: Collide"), undeclared + " (Ghost)"),
                              at(lineOf(text, "EV: Collide"), undeclared + " (Ghost)"),
                              at(lineOf(text, "EV: Collide"), event + "the frame is left out (EV)"),
                              at(lineOf(text, "{ EV; F; G; }"),
                                 event + "the configurable frame entry keeps its place without a frame (EV)"),
                              at(lineOf(text, "SP delay"), sporadic + "the schedule entry is left out (SP)"),
                              at(lineOf(text, "SP delay"), event + "the schedule entry is left out (EV)"),
                              at(lineOf(text, "{ S, EV }"), event + "the schedule entry is left out (EV)"),
                          }));
    ASSERT_EQ(root.sporadicFrames->size(), 1u);
    EXPECT_EQ(root.sporadicFrames->front()->getName(), "SQ");
    ASSERT_EQ(root.eventTriggeredFrames->size(), 1u);
    EXPECT_EQ(root.eventTriggeredFrames->front()->getName(), "EW");
    EXPECT_EQ(root.frames.size(), 2u);
    ASSERT_EQ(root.scheduleTables.size(), 2u);
    const auto& normal = root.scheduleTables.back()->getItems();
    ASSERT_EQ(normal.size(), 3u);
    EXPECT_EQ(normal[0].frame(), root.sporadicFrames->front().get());
    EXPECT_EQ(normal[1].frame(), root.frames.front().get());
    const auto& configurable = *root.nodeAttributes->front();
    ASSERT_EQ(configurable.getConfigurableFrameCount(), 3u);
    EXPECT_EQ(configurable.getConfigurableFramesBegin()->frame, nullptr);
}

} // namespace
