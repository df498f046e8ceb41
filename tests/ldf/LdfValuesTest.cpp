// The values a file gives are checked against what the SDF and the bus can
// carry, and items given twice are told: each fault planted in a sound
// fixture gives exactly one report, at its line and naming the item, and the
// item is left out (a negative delay, a placement outside its frame), cut to
// its field (a wide initial value, a command's data byte) or kept, as the
// report says.

#include "LdfTestSupport.h"
#include "support/LdfReportLines.h"

#include <functional>

namespace {

using kxtest::at;
using kxtest::lineOf;
using ldf::LINDescriptionFile;

// Every value fits, every item is given once.
const std::string kFile = "LIN_description_file;\n"
                          "LIN_protocol_version = \"2.1\";\n"
                          "LIN_language_version = \"2.1\";\n"
                          "LIN_speed = 19.2 kbps;\n"
                          "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S, T; }\n"
                          "composite { configuration C { K { S, T } } }\n"
                          "Diagnostic_addresses { S: 0x01; T: 0x02; }\n"
                          "Signals {\n"
                          "  A: 8, 0, M, S;\n"
                          "  B: 4, 3, S, M;\n"
                          "  C: 2, 0, S, M;\n"
                          "  Z: 16, {0x01, 0x02}, S, M;\n"
                          "  Free: 8, 0, S, M;\n"
                          "}\n"
                          "Frames {\n"
                          "  F: 0x10, M, 1 { A, 0; }\n"
                          "  G: 0x11, S, 4 {\n"
                          "    B, 0;\n"
                          "    C, 4;\n"
                          "    Z, 8;\n"
                          "  }\n"
                          "}\n"
                          "Sporadic_frames { SP: F; }\n"
                          "Event_triggered_frames {\n"
                          "  EV: Collide, 0x3A, G;\n"
                          "}\n"
                          "Node_attributes {\n"
                          "  S { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; initial_NAD = 0x0B;\n"
                          "      product_id = 0x1E, 0x01;\n"
                          "      configurable_frames { F = 0x1001; G = 0x1002; } }\n"
                          "}\n"
                          "Schedule_tables {\n"
                          "  Collide { G delay 10 ms; }\n"
                          "  Normal {\n"
                          "    F delay 10 ms;\n"
                          "    G delay 10 ms;\n"
                          "    AssignNAD { 0x0B, 0x0A, 0x1E, 0x01 } delay 10 ms;\n"
                          "    FreeFormat { 1, 2, 3, 4, 5, 6, 7, 8 } delay 10 ms;\n"
                          "    AssignFrameIdRange { S, 0, 0x10, 0x11, 0xFF, 0xFF } delay 10 ms;\n"
                          "    ConditionalChangeNAD { 0x0A, 0, 1, 0xFF, 0, 0x0C } delay 10 ms;\n"
                          "    DataDump { S, 1, 2, 3, 4, 5 } delay 10 ms;\n"
                          "  }\n"
                          "}\n"
                          "Signal_groups { SG: 2 { A, 0; B, 8; } }\n"
                          "Signal_encoding_types {\n"
                          "  E {\n"
                          "    logical_value, 0, \"off\";\n"
                          "    logical_value, 1, \"on\";\n"
                          "    physical_value, 2, 200, 0.5, -40, \"deg\";\n"
                          "  }\n"
                          "}\n"
                          "Signal_representation { E: A; }\n";

// kFile with the first `from` replaced by `to`.
std::string edited(const std::string& from, const std::string& to)
{
    // A copy takes the edit, so kFile itself stays whole for the next case. A change made of
    // several steps goes through kxtest::withEdits instead, because a second call of this function
    // would start from kFile again.
    std::string text = kFile;
    // Only the first match is replaced, so the searched text must be long enough to hit the right
    // place. "G delay 10 ms;\n" passes over the entry in Collide, where a space and a brace follow
    // the semicolon, and hits the one in Normal. The local name hides kxtest::at inside this
    // function.
    const size_t at = text.find(from);
    // An EXPECT, because an ASSERT cannot stand in a function that returns a value. The test
    // therefore runs on after a failed search, and the next line must not hand npos to replace(),
    // which would throw std::out_of_range.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Finds the table by its name and counts its entries. The index goes straight into the vector, so
// the table has to be in the model; the callers here ask for Normal, which the edits leave
// declared.
size_t entriesOf(const LINDescriptionFile& root, const std::string& table)
{
    return root.scheduleTables[root.getScheduleTableIndex(table)]->getItemCount();
}

// Counts the signal placements of one frame. A placement that is left out lowers the number, one
// that is kept in spite of its report does not, and so the table of faults can tell the two fates
// apart.
size_t placementsOf(const LINDescriptionFile& root, const std::string& frame)
{
    return root.frames[root.getFrameIndex(frame)]->getSignals().size();
}

} // namespace

// The baseline of the suite. The later tests expect exact lists of reports, which works only while
// the unedited text gives none; when this test fails, look at it before the others.
TEST(LdfValues, TheFixtureGivesNoReport)
{
    LINDescriptionFile root;
    const auto run = ldftest::parse(kFile, root);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    // F, G and the five node configuration commands.
    EXPECT_EQ(entriesOf(root, "Normal"), 7u);
    // B fills bits 0 to 3, C bits 4 and 5, Z bits 8 to 23, all within the 32 bits of the four-byte
    // frame. Bits 6 and 7 stay free, which the case that places C a second time at 6 relies on to
    // avoid an overlap report as well.
    EXPECT_EQ(placementsOf(root, "G"), 3u);
}

// Each row plants one fault with edited(), parses the result into a new model and checks three
// things: the parse still returns 0, the list of reports holds exactly the expected one, and a
// count taken from the model shows whether the item was kept or left out.
TEST(LdfValues, EachFaultGivesOneReportAtItsLineWithTheFateOfItsItem)
{
    // One row of the table. The members are filled by position, so a new member has to be added to
    // every row or go to the end.
    struct Case {
        // Has to occur in kFile, and its first occurrence has to be the item meant, since edited()
        // replaces no other.
        const char* from;
        const char* to;
        // The text of the line that the report names (its first occurrence
        // in the edited file).
        const char* line;
        // The whole text after the position, compared for equality. A change in the wording of a
        // report therefore has to be made here too.
        std::string report;
        // What is left of the item: a count that the fate sets.
        std::function<size_t(const LINDescriptionFile&)> count;
        // Equal to the fixture's own count when the item is kept, one less when it is left out,
        // one more when the edit adds an item that is kept.
        size_t expected;
    };
    // The fixture gives 7. Only the negative delay brings it to 6; a delay of 0, one too large and
    // a command byte out of range leave the entry in its place.
    const auto normal = [](const LINDescriptionFile& root) { return entriesOf(root, "Normal"); };
    // The fixture gives 3. C at bit 31 would end at bit 33 of 32, and C at 64 would pass the 64
    // bits of the longest frame, so both drop to 2. C at 2 shares bits 2 and 3 with B, yet both
    // stay.
    const auto g = [](const LINDescriptionFile& root) { return placementsOf(root, "G"); };
    // The fixture gives 2, F and G. SP and EV do not count here, as they stand in lists of their
    // own.
    const auto frames = [](const LINDescriptionFile& root) { return root.frames.size(); };
    // The fixture gives 5. A wide initial value is cut and the signal kept, so the count stays and
    // the report carries the result: 0x1D is 29, and its low 4 bits are 13; -1 cut to 4 bits is
    // 15. For 12 bits, {0x01, 0xF2} becomes {0x01, 0x02}, as the second byte holds the upper bits.
    const auto signals = [](const LINDescriptionFile& root) { return root.signals.size(); };
    // Reads the first encoding type, E, whose three entries are two logical values and one
    // physical range. A scale or offset too large for a double is read as 0 and the entry stays.
    const auto encodings = [](const LINDescriptionFile& root) {
        return root.signalEncodingTypes->front()->getEncodingCount();
    };
    // The fixture gives 2, S and T. The rows on NADs and product ids use it as well: they keep the
    // value, so the node must still be there afterwards.
    const auto slaves = [](const LINDescriptionFile& root) { return root.nodes.slaves.size(); };
    // Reads the attributes of S, the only node that has any. The fixture lists F and G; a repeated
    // frame or a second configurable_frames block adds a third entry instead of replacing one.
    const auto configurable = [](const LINDescriptionFile& root) {
        return root.nodeAttributes->front()->getConfigurableFrameCount();
    };
    // Reads EV, whose only associated frame is G. A bad or repeated id of EV itself must leave
    // that list alone, so the count stays 1.
    const auto associated = [](const LINDescriptionFile& root) {
        return root.eventTriggeredFrames->front()->getFrames().size();
    };
    // Where a report says "first at line", the lines are counted in the edited text. The first
    // item stands at or before the edit, so it keeps its place from kFile: the Nodes line is 5, F
    // is 16, Signal_representation is 52. A line added to kFile moves all that follow, and these
    // texts with them.
    const Case cases[] = {
        // Schedule delays.
        {"F delay 10 ms", "F delay -15 ms", "F delay -15",
         "a delay below 0 ms cannot be waited: the schedule entry is left out (F delay -15 ms)", normal, 6},
        {"F delay 10 ms", "F delay 0 ms", "F delay 0",
         "the delay is below 1 us, the unit of the SDF: the schedule entry is kept with delay 0 (F delay 0 ms)",
         normal, 7},
        {"DataDump { S, 1, 2, 3, 4, 5 } delay 10 ms", "DataDump { S, 1, 2, 3, 4, 5 } delay 3000000 ms", "DataDump",
         "the delay does not fit the 32 bits of microseconds of the SDF: the schedule entry is kept with delay "
         "2147483647 us (DataDump delay 3000000 ms)",
         normal, 7},
        {"G delay 10 ms;\n", "G delay 1e400 ms;\n", "G delay 1e400",
         "the delay does not fit the 32 bits of microseconds of the SDF: the schedule entry is kept with delay 0 us "
         "(G delay 1e400 ms)",
         normal, 7},
        // Frames.
        {"G: 0x11, S, 4", "G: 0x11, S, 9", "G: 0x11",
         "the frame length is outside 1 to 8 bytes: the frame is kept (G length 9)", frames, 2},
        {"F: 0x10, M, 1", "F: 0x10, M, 0", "F: 0x10",
         "the frame length is outside 1 to 8 bytes: the frame takes the length of its id: 2 bytes (F length 0)", frames,
         2},
        {"EV: Collide, 0x3A", "EV: Collide, 0x40", "EV:",
         "the frame id is outside 0 to 63, the ids of the bus: the frame keeps its place but never goes on the bus (EV: "
         "0x40)",
         associated, 1},
        // Signals and their placements.
        {"Free: 8, 0", "Free: 0, 0", "Free:", "the signal size is outside 1 to 64 bits: the signal is kept (Free: 0)",
         signals, 5},
        {"Free: 8, 0", "Free: 65, 0", "Free:", "the signal size is outside 1 to 64 bits: the signal is kept (Free: 65)",
         signals, 5},
        {"C: 2, 0", "C: 2, 4", "C: 2",
         "the initial value does not fit the signal: it is cut to 2 bits: 0 (C initial value 4)", signals, 5},
        {"B: 4, 3", "B: 4, 0x1D", "B: 4",
         "the initial value does not fit the signal: it is cut to 4 bits: 13 (B initial value 0x1D)", signals, 5},
        {"B: 4, 3", "B: 4, -1", "B: 4",
         "the initial value does not fit the signal: it is cut to 4 bits: 15 (B initial value -1)", signals, 5},
        {"{0x01, 0x02}", "{0x01, 0x102}", "Z: 16",
         "a byte of the initial value is outside 0 to 255: it is cut to 8 bits: 2 (Z initial value byte 0x102)",
         signals, 5},
        {"{0x01, 0x02}", "{0x01, 0x02, 0x03}", "Z: 16",
         "the initial value does not fit the signal: it is cut to 16 bits: {0x01, 0x02} (Z initial value of 3 bytes)",
         signals, 5},
        {"Z: 16, {0x01, 0x02}", "Z: 12, {0x01, 0xF2}", "Z: 12",
         "the initial value does not fit the signal: it is cut to 12 bits: {0x01, 0x02} (Z initial value of 2 bytes)",
         signals, 5},
        {"C, 4;", "C, 31;", "C, 31",
         "the signal does not fit the length of the frame: the placement is left out (G: C, 31)", g, 2},
        {"C, 4;", "C, 64;", "C, 64",
         "the signal exceeds the maximum frame length (offset + length > 64 bit): the placement is left out (G: C, "
         "64)",
         g, 2},
        {"C, 4;", "C, 2;", "C, 2", "the signal overlaps with another signal: both placements are kept (G: C, 2)", g, 3},
        // Node attributes and diagnostic addresses.
        {"configured_NAD = 0x0A", "configured_NAD = 0x1FF", "configured_NAD",
         "the NAD does not fit its 8 bits: the value is kept (S configured_NAD 0x1FF)", slaves, 2},
        {"initial_NAD = 0x0B", "initial_NAD = 0x100", "initial_NAD",
         "the NAD does not fit its 8 bits: the value is kept (S initial_NAD 0x100)", slaves, 2},
        {"product_id = 0x1E, 0x01", "product_id = 0x1FFFF, 0x01", "product_id",
         "the supplier or function id does not fit its 16 bits: the value is kept (S supplier id 0x1FFFF)", slaves,
         2},
        {"product_id = 0x1E, 0x01", "product_id = 0x1E, 0x10000", "product_id",
         "the supplier or function id does not fit its 16 bits: the value is kept (S function id 0x10000)", slaves,
         2},
        {"F = 0x1001", "F = 0x10000", "F = 0x10000",
         "the message id does not fit its 16 bits: the value is kept (F = 0x10000)", configurable, 2},
        {"T: 0x02", "T: 0x100", "Diagnostic_addresses",
         "the NAD does not fit its 8 bits: the value is kept; the SDF carries no diagnostic addresses (T: 0x100)",
         slaves, 2},
        // Node configuration commands: a NAD, a start index or a PID is kept
        // as written, a data byte cut to its byte.
        {"AssignNAD { 0x0B", "AssignNAD { 0x10B", "AssignNAD",
         "the value does not fit its byte of the command: the value is kept (AssignNAD 0x10B)", normal, 7},
        {"0x0A, 0x1E, 0x01 }", "0x0A, 0x1E, 0x10001 }", "AssignNAD",
         "the supplier or function id does not fit its 16 bits: the value is kept (AssignNAD 0x10001)", normal, 7},
        {"FreeFormat { 1,", "FreeFormat { 0x100,", "FreeFormat",
         "the value does not fit its byte of the command: it is cut to 8 bits: 0 (FreeFormat 0x100)", normal, 7},
        {"FreeFormat { 1,", "FreeFormat { -2,", "FreeFormat",
         "the value does not fit its byte of the command: it is cut to 8 bits: 254 (FreeFormat -2)", normal, 7},
        {"{ S, 0, 0x10, 0x11, 0xFF, 0xFF }", "{ S, 0, 0x10, 0x11, 0xFF, 0x1FF }", "AssignFrameIdRange",
         "the value does not fit its byte of the command: the value is kept (AssignFrameIdRange 0x1FF)", normal, 7},
        {"ConditionalChangeNAD { 0x0A", "ConditionalChangeNAD { 0x117", "ConditionalChangeNAD",
         "the value does not fit its byte of the command: the value is kept (ConditionalChangeNAD 0x117)", normal, 7},
        {"0x0A, 0, 1, 0xFF", "0x0A, 0, 0x101, 0xFF", "ConditionalChangeNAD",
         "the value does not fit its byte of the command: it is cut to 8 bits: 1 (ConditionalChangeNAD 0x101)",
         normal, 7},
        {"DataDump { S, 1,", "DataDump { S, 0x1FF,", "DataDump",
         "the value does not fit its byte of the command: it is cut to 8 bits: 255 (DataDump 0x1FF)", normal, 7},
        // Encodings.
        {"physical_value, 2, 200", "physical_value, 201, 200", "physical_value",
         "the minimum is above the maximum: the encoding is kept (E: physical_value 201, 200)", encodings, 3},
        {"200, 0.5, -40", "200, 1e400, -40", "physical_value",
         "the scale does not fit a double: the encoding is kept with scale 0 (E: scale 1e400)", encodings, 3},
        {"200, 0.5, -40", "200, 0.5, -4e999", "physical_value",
         "the offset does not fit a double: the encoding is kept with offset 0 (E: offset -4e999)", encodings, 3},
        {"logical_value, 1, \"on\";", "logical_value, 1, \"on\";\n    logical_value, 0, \"zero\";", "\"zero\"",
         "raw value given a second text, first at line 47: both texts are kept (E: logical_value 0)", encodings, 4},
        // Items given twice.
        {"Slaves: S, T;", "Slaves: S, T,\n    S;", "    S;",
         "node declared a second time, first at line 5: names refer to the first (S)", slaves, 3},
        {"Slaves: S, T;", "Slaves: S, T,\n    M;", "    M;",
         "the master declared a second time as a slave, first at line 5: names refer to the master (M)", slaves, 3},
        {"G: 0x11", "G: 0x10", "G: 0x10",
         "frame id given a second time, first at line 16: both frames keep it (G: 0x10)", frames, 2},
        {"    C, 4;\n", "    C, 4;\n    C, 6;\n", "C, 6",
         "signal placed a second time in the frame, first at line 19: both placements are kept (G: C, 6)", g, 4},
        {"SG: 2 { A, 0; B, 8; }", "SG: 2 { A, 0; B, 8;\n    A, 16; }", "A, 16",
         "signal listed a second time in the signal group, first at line 44: both entries are kept; the SDF carries "
         "no signal groups (SG: A)",
         [](const LINDescriptionFile& root) {
             // The only group, SG. Its entries are counted between two iterators: A and B from the
             // fixture and the repeated A make 3. std::distance gives a signed number, hence the
             // cast to the type of the count.
             const ldf::SignalGroup& group = *root.signalGroups->front();
             return static_cast<size_t>(std::distance(group.getSignalOffsetsBegin(), group.getSignalOffsetsEnd()));
         },
         3},
        {"K { S, T }", "K { S, T,\n    S }", "    S }",
         "logical node listed a second time in the composite node, first at line 6: both entries are kept; the SDF "
         "carries no configurations (K: S)",
         [](const LINDescriptionFile& root) {
             // The outer front() is configuration C, the inner one its first composite node, K.
             // The list then holds S, T and S again, so the repeat is not merged.
             const ldf::CompositeNode& composite = root.nodeCompositions->front()->front();
             return static_cast<size_t>(std::distance(composite.getNodesBegin(), composite.getNodesEnd()));
         },
         3},
        {"{ E: A; }", "{ E: A;\n  E: C, A; }", "E: C, A",
         "signal represented a second time, first at line 52: the signal takes the last of its encoding types that "
         "has values (A)",
         [](const LINDescriptionFile& root) { return root.signalRepresentations->back().getSignals().size(); }, 2},
        {"{ E: A; }", "{ E: A,\n  A; }", "  A; }",
         "signal represented a second time, first at line 52: the signal takes the last of its encoding types that "
         "has values (A)",
         [](const LINDescriptionFile& root) { return root.signalRepresentations->front().getSignals().size(); }, 2},
        {"0x3A, G;", "0x3A, G,\n    G;", "    G;",
         "associated frame listed a second time, first at line 25: both entries are kept (EV: G)", associated, 2},
        {"EV: Collide, 0x3A", "EV: Collide, 0x11", "EV:",
         "frame id given a second time, first at line 17: both frames keep it (EV: 0x11)", associated, 1},
        {"G = 0x1002; }", "G = 0x1002;\n      F = 0x1003; }", "F = 0x1003",
         "configurable frame listed a second time, first at line 30: both entries keep their places, and "
         "AssignFrameId and UnassignFrameId take the message id of the first (S: F)",
         configurable, 3},
        {"G = 0x1002; }", "G = 0x1002; }\n      configurable_frames { EV; }", "configurable_frames { EV; }",
         "configurable_frames given a second time in the node attributes, first at line 30: the frames of both are "
         "kept in order (S)",
         configurable, 3},
        {"SG: 2 { A, 0; B, 8; }", "SG: 2 { A, 0; B, 8; }\n  SG: 1 { A, 0; }", "SG: 1",
         "signal group declared a second time, first at line 44: names refer to the first; the SDF carries no signal "
         "groups (SG)",
         [](const LINDescriptionFile& root) { return root.signalGroups->size(); }, 2},
        {"SP: F;", "SP: F;\n  SP: F;", "  SP: F; }",
         "frame declared a second time, first at line 23: names refer to the first (SP)",
         [](const LINDescriptionFile& root) { return root.sporadicFrames->size(); }, 2},
        {"SP: F;", "SP: F,\n  F;", "  F;",
         "associated frame listed a second time, first at line 23: both entries are kept (SP: F)",
         [](const LINDescriptionFile& root) { return root.sporadicFrames->front()->getFrameCount(); }, 2},
        {"K { S, T } }", "K { S, T } }\n  configuration C { L { S } }", "configuration C { L",
         "configuration declared a second time, first at line 6: both are kept; the SDF carries no configurations (C)",
         [](const LINDescriptionFile& root) { return root.nodeCompositions->size(); }, 2},
        {"K { S, T } }", "K { S, T }\n  K { S } }", "  K { S }",
         "composite node declared a second time in the configuration, first at line 6: both are kept; the SDF carries "
         "no configurations (K)",
         [](const LINDescriptionFile& root) { return root.nodeCompositions->front()->size(); }, 2},
        {"T: 0x02;", "T: 0x02;\n  S: 0x03;", "S: 0x03",
         "diagnostic address given a second time to the node, first at line 7: both are kept; the SDF carries no "
         "diagnostic addresses (S)",
         [](const LINDescriptionFile& root) { return root.diagnosticAddresses->size(); }, 3},
    };
    // The rows do not depend on each other. The checks inside are EXPECTs, so a failing row does
    // not keep the later ones from running.
    for (const Case& c : cases) {
        // Adds the edit to each failure message of this round; without it the failures of the rows
        // could hardly be told apart.
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const std::string text = edited(c.from, c.to);
        // A new model for each row, so that no count includes items of an earlier parse.
        LINDescriptionFile root;
        const auto run = ldftest::parse(text, root);
        // A value out of range or an item given twice is reported but does not fail the parse.
        EXPECT_EQ(run.result, 0);
        // Comparing with a list of one also proves that the fault sets off no second report. The
        // position is searched in the edited text, so the row's search text must not match
        // earlier: "  SP: F; }" with two leading spaces skips the first SP, which has one space
        // before it.
        EXPECT_EQ(run.errors, std::vector<std::string>{at(lineOf(text, c.line), c.report)});
        EXPECT_EQ(c.count(root), c.expected);
    }
}

// A frame id above 63 keeps the frame's place, so that the frames after it
// keep their numbers; a negative delay leaves the entries after it.
TEST(LdfValues, ItemsLeftOutCostOnlyThemselves)
{
    // Two faults, each parsed into a model of its own: root takes the negative delay, and ids,
    // further down, takes the frame id 64.
    LINDescriptionFile root;
    const std::string text = edited("F: 0x10, M", "F: 64, M");
    ldftest::parse(edited("F delay 10 ms", "F delay -1 ms"), root);
    // Seven entries less the one of F. An ASSERT, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(entriesOf(root, "Normal"), 6u);
    // G has moved up to the front. Had the parser dropped the wrong entry or the rest of the
    // table, the count or this name would differ.
    EXPECT_EQ(root.scheduleTables[root.getScheduleTableIndex("Normal")]->getItems().front().frame()->getName(), "G");
    LINDescriptionFile ids;
    ldftest::parse(text, ids);
    // Has to stop the test on a shorter list, as both places are read by index next.
    ASSERT_EQ(ids.frames.size(), 2u);
    EXPECT_EQ(ids.frames[0]->getName(), "F");
    // The model holds the id as the file gives it, neither cut to six bits (which would be 0) nor
    // replaced.
    EXPECT_EQ(ids.frames[0]->getId(), 64);
    // G still has index 1. Dropping F would have moved it to 0 and changed the number of each
    // later frame.
    EXPECT_EQ(ids.frames[1]->getName(), "G");
}

// Raw values are compared as written: values that differ in the file are no
// repeat, even where each saturates to the same 32-bit value (which its own
// report tells); one value written in two forms is.
TEST(LdfValues, RawValuesAreComparedAsWritten)
{
    // The common start of the saturation reports; each case adds the value read and, in brackets,
    // the number as the file spells it.
    const std::string saturated = "the number is outside the range of a signed 32-bit number: it is read as ";
    // The encodings become the body of a new type W, and the reports are listed in the order the
    // parser is expected to give them.
    struct Case {
        // Whole lines, each with its line feed, because the text is pasted between the opening and
        // closing lines of W.
        const char* encodings;
        // The reports, each with the text of its line.
        std::vector<std::pair<const char*, std::string>> reports;
    };
    // In the third case -1 and 4294967295 have the same 32 bits, and -2147483649 saturates to the
    // value of its neighbour, but as numbers all four differ, so no repeat is told. In the last
    // one 0x1FFFFFFFF and +008589934591 are both 8589934591: base, plus sign and leading zeros do
    // not count. The same holds for 16 and 0x10.
    const Case cases[] = {
        {"    logical_value, 0x88776655, \"a\";\n"
         "    logical_value, 0xFF00FF00, \"b\";\n"
         "    logical_value, 0xFFFFFFFF, \"c\";\n",
         {{"0x88776655", saturated + "2147483647 (0x88776655)"},
          {"0xFF00FF00", saturated + "2147483647 (0xFF00FF00)"},
          {"0xFFFFFFFF", saturated + "2147483647 (0xFFFFFFFF)"}}},
        // Values past 32 bits for the 16-bit signal Z.
        {"    logical_value, 0x100000000, \"a\";\n"
         "    logical_value, 0x200000000, \"b\";\n",
         {{"0x100000000", saturated + "2147483647 (0x100000000)"},
          {"0x200000000", saturated + "2147483647 (0x200000000)"}}},
        {"    logical_value, -1, \"a\";\n"
         "    logical_value, 4294967295, \"b\";\n"
         "    logical_value, -2147483649, \"c\";\n"
         "    logical_value, -2147483648, \"d\";\n",
         {{"4294967295", saturated + "2147483647 (4294967295)"},
          {"-2147483649", saturated + "-2147483648 (-2147483649)"}}},
        {"    logical_value, 0x1FFFFFFFF, \"a\";\n"
         "    logical_value, +008589934591, \"b\";\n"
         "    logical_value, 16, \"c\";\n"
         "    logical_value, 0x10, \"d\";\n",
         {{"0x1FFFFFFFF", saturated + "2147483647 (0x1FFFFFFFF)"},
          {"+008589934591", saturated + "2147483647 (+008589934591)"},
          {"+008589934591", "raw value given a second text, first at line 52: both texts are kept (W: logical_value "
                            "+008589934591)"},
          {"0x10, \"d\"",
           "raw value given a second text, first at line 54: both texts are kept (W: logical_value 0x10)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encodings);
        // W is given to Z and E stays with A, so no signal is represented twice and no report
        // about that mixes in.
        std::string text = edited("{ E: A; }", "{ E: A; W: Z; }");
        text.insert(text.find("}\nSignal_representation"), "  W {\n" + std::string(c.encodings) + "  }\n");
        LINDescriptionFile root;
        const auto run = ldftest::parse(text, root);
        EXPECT_EQ(run.result, 0);
        std::vector<std::string> expected;
        // Searches the text that already holds W. The search text has to be unique up to its own
        // line: "0x10" alone would find the id of frame F, hence the quoted name after it. A line
        // with two reports is listed twice, the saturation before the repeat.
        for (const auto& [line, report] : c.reports)
            expected.push_back(at(lineOf(text, line), report));
        // Compares number, order and text at once. The summary that follows two or more reports is
        // not in the list, since ldftest::parse moves it to run.summary.
        EXPECT_EQ(run.errors, expected);
    }
    // All 32 bits set.
    LINDescriptionFile root;
    // Replaces the value of the second entry of E, to look at what the model stores instead of
    // what is reported.
    ldftest::parse(edited("logical_value, 1, \"on\"", "logical_value, -1, \"on\""), root);
    // Index 1 is the entry "on": the encodings keep the order of the file.
    const auto& on = *root.signalEncodingTypes->front()->getEncodings()[1];
    // The cast is valid because this entry is a logical value; the one at index 2 is a physical
    // range. A raw value of -1 is held as an unsigned 32-bit number, hence 0xFFFFFFFF.
    EXPECT_EQ(static_cast<const ldf::LogicalSignalEncoding&>(on).getValue(), 0xFFFFFFFFu);
}

// A frame id the bus cannot carry keeps the frame's place, but nothing sends
// the frame under another id: its schedule slots, the associated-frame
// entries and the AssignFrameId commands that name it are left out, and its
// place in an AssignFrameIdRange that takes the node's frames is reported
// (the conversion gives it 0xFF), each at its line.
TEST(LdfValues, AFrameIdOffTheBusLeavesOutWhatWouldSendTheFrame)
{
    // F gets the id 64 and is then named wherever a frame can be sent: alone in SP, with G in SQ,
    // in a schedule slot, in two commands, and through an AssignFrameIdRange that lists no ids.
    // The range already in the fixture lists its ids and is not touched.
    const std::string text = kxtest::withEdits(kFile, {
        {"F: 0x10, M", "F: 64, M"},
        {"Sporadic_frames { SP: F; }", "Sporadic_frames { SP: F; SQ: F, G; }"},
        {"    F delay 10 ms;\n", "    F delay 10 ms;\n    AssignFrameId { S, F } delay 10 ms;\n"
                               "    UnassignFrameId { S, F } delay 10 ms;\n"
                               "    AssignFrameIdRange { S, 0 } delay 10 ms;\n"},
    });
    LINDescriptionFile root;
    const auto run = ldftest::parse(text, root);
    EXPECT_EQ(run.result, 0);
    const std::string rule = "the frame id is outside 0 to 63, the ids of the bus: ";
    // The sporadic reports share one position, as SP and SQ stand on the same line: F leaves SP,
    // SP is then empty and goes too, and F leaves SQ. UnassignFrameId gives no report, as it
    // stays. The parentheses around the vector keep the macro from splitting its arguments at the
    // commas in the braces.
    EXPECT_EQ(run.errors, (std::vector<std::string>{
                              at(lineOf(text, "F: 64"),
                                 rule + "the frame keeps its place but never goes on the bus (F: 64)"),
                              at(lineOf(text, "SP: F"), rule + "the associated frame is left out (F: 64)"),
                              at(lineOf(text, "SP: F"),
                                 "the sporadic frame has no associated frame left: the frame is left out (SP)"),
                              at(lineOf(text, "SP: F"), rule + "the associated frame is left out (F: 64)"),
                              at(lineOf(text, "    F delay 10 ms"), rule + "the schedule entry is left out (F: 64)"),
                              at(lineOf(text, "AssignFrameId {"), rule + "the schedule entry is left out (F: 64)"),
                              at(lineOf(text, "AssignFrameIdRange { S, 0 }"),
                                 rule + "its place in the AssignFrameIdRange carries 0xFF (F: 64)"),
                          }));
    ASSERT_EQ(root.frames.size(), 2u);
    // The frame stays in the list with the id as written; only the items that would send it are
    // gone.
    EXPECT_EQ(root.frames[0]->getId(), 64);
    // SP is gone because F was its only frame.
    ASSERT_EQ(root.sporadicFrames->size(), 1u);
    EXPECT_EQ(root.sporadicFrames->front()->getName(), "SQ");
    // SQ lives on with G alone, and refers to the same frame that the model holds at index 1.
    EXPECT_EQ(root.sporadicFrames->front()->getFrames(), ldf::FrameList{root.frames[1]});
    // Normal keeps UnassignFrameId, the AssignFrameIdRange, G and its five commands.
    const auto& normal = root.scheduleTables[root.getScheduleTableIndex("Normal")]->getItems();
    // The fixture's 7 entries and the 3 added commands make 10; the slot of F and the
    // AssignFrameId are left out, which gives 8.
    ASSERT_EQ(normal.size(), 8u);
    // The first entry now, because the slot of F and the AssignFrameId stood before it.
    EXPECT_EQ(normal[0].getType(), ldf::SCHEDULE_UNASSIGN_FRAME_ID);
    EXPECT_EQ(normal[1].getType(), ldf::SCHEDULE_ASSIGN_FRAME_ID_RANGE);
    // Compares the pointers, so the slot has to refer to the model's own frame and not to another
    // one of the same name.
    EXPECT_EQ(normal[2].frame(), root.frames[1].get());
}
