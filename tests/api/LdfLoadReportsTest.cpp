// What an LDF load tells a C program in its last error: names that nothing
// declares, items the SDF model leaves out or changes, and for a failed
// conversion the first problem of the load and the cause, each with its
// line; through SDF_openLDF and KXC_loadLDF alike.

#include "api/CompanionFixture.h"
#include "support/LdfCorpus.h"
#include "support/LdfReportLines.h"
#include "support/ModelCompare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

using namespace kxtest;

namespace {

const std::string kLdf = "LIN_description_file;\n"
                         "LIN_protocol_version = \"2.1\";\n"
                         "LIN_language_version = \"2.1\";\n"
                         "LIN_speed = 19.2 kbps;\n"
                         "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
                         "Signals { A: 8, 0, M, S; B: 8, 0, S, M; }\n"
                         "Frames {\n"
                         "  F: 0x10, M, 1 { A, 0; }\n"
                         "  G: 0x11, S, 1 { B, 0; }\n"
                         "}\n"
                         "Node_attributes {\n"
                         "  S { LIN_protocol = \"2.0\"; configured_NAD = 0x0A; product_id = 0x1E, 0x01;\n"
                         "      configurable_frames { F = 0x1001; G = 0x1002; } }\n"
                         "}\n"
                         "Schedule_tables {\n"
                         "  T { F delay 10 ms; G delay 10 ms;\n"
                         "      AssignFrameId { S, F } delay 10 ms; }\n"
                         "}\n";

// kLdf with the first `from` replaced by `to`.
std::string edited(const std::string& from, const std::string& to)
{
    std::string text = kLdf;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A marker that is gone from kLdf fails the expectation and then makes replace throw
    // std::out_of_range, since npos lies past the end of the text; no case goes on with an
    // unedited text.
    return text.replace(at, from.size(), to);
}

// The items of that class in the model.
size_t count(const std::shared_ptr<sdf::model::SDFFile>& file, const std::string& className)
{
    // Counts in the text that describeModel gives, taking a line as one item when the class name
    // comes first after its indentation.
    std::istringstream lines(describeModel(file));
    size_t found = 0;
    for (std::string line; std::getline(lines, line);) {
        // A blank line gives npos here. It has to be ruled out before the comparison, because
        // compare throws for a position past the end of the line.
        const size_t start = line.find_first_not_of(' ');
        // The space after the name makes the whole name match: a class whose name merely begins
        // with className is not counted. A true result adds one to found.
        found += start != std::string::npos && line.compare(start, className.size() + 1, className + " ") == 0;
    }
    return found;
}

// Puts a known text into the last error before a load. A load with nothing to report must leave it
// there, and one with a report must replace it whole, so a stale message cannot pass for a new
// one.
void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

// The two ways a C program loads an LDF file: into a model of its own, and
// into a connection. Each gives the loaded model, or none.
struct Loader {
    const char* name;
    std::function<std::shared_ptr<sdf::model::SDFFile>(const std::string& path)> load;
};

// The second loader keeps a reference to api, so the ApiDevice must outlive the returned vector;
// the tests declare it ahead of their loops for this reason.
std::vector<Loader> loaders(ApiDevice& api)
{
    return {
        {"SDF_openLDF",
         [](const std::string& path) -> std::shared_ptr<sdf::model::SDFFile> {
             const KXC_HANDLE handle = SDF_openLDF(path.c_str());
             if (!handle)
                 return nullptr;
             // The handle is what finds the model, so the model is fetched before SDF_close. The
             // caller goes on with the returned shared_ptr after the handle is gone.
             auto model = kestrix::api::resolveSdf(handle);
             SDF_close(handle);
             return model;
         }},
        {"KXC_loadLDF",
         [&api](const std::string& path) -> std::shared_ptr<sdf::model::SDFFile> {
             // One connection takes load after load, and its model is read only when the call
             // returns 0. A failed load therefore gives none, whatever the connection still holds
             // from an earlier case.
             return KXC_loadLDF(api.connection, path.c_str(), 0) == 0 ? api.object().sdfFile() : nullptr;
         }},
    };
}

// The model the loader makes of the text in the file, with what the load
// writes to the standard error kept from the test's output.
std::shared_ptr<sdf::model::SDFFile> loadQuietly(const Loader& loader, const TempFile& file, const std::string& text)
{
    // Each case's text takes the place of the one before, so a single TempFile serves a whole loop
    // of cases.
    file.write(text);
    // gtest allows one stderr capture at a time, so this one has to end before the function
    // returns. The callers assert on the model afterwards, when an early return can no longer
    // leave a capture open.
    testing::internal::CaptureStderr();
    auto model = loader.load(file.path());
    testing::internal::GetCapturedStderr();
    return model;
}

} // namespace

// Each case plants one problem, loads the text through both loaders and compares the whole last
// error, so a second report or a missing one fails as well. Frames and signals stay at two
// throughout; of the counted items, only the schedule entries vary.
TEST(LdfLoadReports, EachProblemNamesItsItemAndLineOnALoadThatSucceeds)
{
    struct Case {
        const char* what;
        std::string text;
        // The complete text, not a part of it. A single problem stands alone, without the line
        // that counts the problems of a summary.
        std::string lastError;
        size_t entries; // of the schedule table, three in kLdf
    };
    // This adds a fourth entry that is left out again, which leaves the three of kLdf. The next
    // edit spoils the third entry itself instead, and so leaves two.
    const std::string undeclaredFrame = edited("G delay 10 ms;", "G delay 10 ms; NoSuchFrame delay 10 ms;");
    const std::string undeclaredNode = edited("AssignFrameId { S, F }", "AssignFrameId { Ghost, F }");
    const std::string saveUndeclared = edited("G delay 10 ms;", "G delay 10 ms; SaveConfiguration { LRM } delay 5 ms;");
    // The entry's third place stays in the list although it has no frame. Nothing in the schedule
    // refers to Lost, so the three entries remain.
    const std::string configurable = edited("G = 0x1002;", "G = 0x1002; Lost = 0x1003;");
    // The new block goes after the closing braces of S, on a line of its own, so that the report's
    // line is that of Ghost and not that of a neighbour.
    const std::string attributes =
        edited("G = 0x1002; } }\n", "G = 0x1002; } }\n  Ghost { LIN_protocol = \"2.1\"; configured_NAD = 1; }\n");
    const std::string bigEndian = edited("Nodes", "LIN_sig_byte_order_big_endian;\nNodes");
    // F stays configurable but loses its number. AssignFrameId { S, F } needs that number as its
    // message id, so the command is left out and two of the three entries remain.
    const std::string noMessageId = edited("F = 0x1001;", "F;");
    // Appended after the last section, so the lines of kLdf itself do not move.
    const std::string emptyEncoding = kLdf + "Signal_encoding_types { E { } }\n";
    // In the last case the section stays but has no table. That is no problem to report: the load
    // succeeds with zero entries and the sentinel must still be the last error.
    const Case cases[] = {
        {"a schedule entry naming an undeclared frame", undeclaredFrame,
         at(lineOf(undeclaredFrame, "NoSuchFrame"),
            "no frame of this name is declared: the schedule entry is left out (NoSuchFrame)"),
         3},
        {"an assign command naming an undeclared node", undeclaredNode,
         at(lineOf(undeclaredNode, "Ghost"), "no node of this name is declared: the schedule entry is left out (Ghost)"),
         2},
        {"a node command naming an undeclared node", saveUndeclared,
         at(lineOf(saveUndeclared, "LRM"), "no node of this name is declared: the schedule entry is left out (LRM)"), 3},
        {"a configurable frame that is not declared", configurable,
         at(lineOf(configurable, "Lost"),
            "no frame of this name is declared: the configurable frame entry keeps its place without a frame (Lost)"),
         3},
        {"node attributes of an undeclared node", attributes,
         at(lineOf(attributes, "Ghost"), "no node of this name is declared: the node attributes are left out (Ghost)"),
         3},
        {"a big-endian file", bigEndian,
         at(lineOf(bigEndian, "big_endian"), "Loading LDF: the SDF has no byte order, signals are laid out as in a "
                                             "little-endian file (LIN_sig_byte_order_big_endian)"),
         3},
        {"an AssignFrameId whose configurable frame has no message id", noMessageId,
         at(lineOf(noMessageId, "AssignFrameId"), "Loading LDF: the node's configurable frame has no message id: the "
                                                  "schedule entry is left out (AssignFrameId { S, F })"),
         2},
        {"an empty encoding type", emptyEncoding,
         at(lineOf(emptyEncoding, "E { }"), "Loading LDF: empty SignalEncodingType skipped (E)"), 3},
        {"an empty Schedule_tables section", edited("  T { F delay 10 ms; G delay 10 ms;\n"
                                                    "      AssignFrameId { S, F } delay 10 ms; }\n",
                                                    ""),
         "sentinel", 0},
    };
    ApiDevice api;
    const TempFile file("reports.ldf");
    for (const Loader& loader : loaders(api))
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
            file.write(c.text);
            // Set anew before each load, or the report of the case before could satisfy this one.
            setSentinel();
            testing::internal::CaptureStderr();
            const auto model = loader.load(file.path());
            testing::internal::GetCapturedStderr();
            // The capture has ended by now, so a return from this assertion leaves nothing open
            // for the tests that follow.
            ASSERT_TRUE(model) << lastError();
            EXPECT_EQ(lastError(), c.lastError);
            EXPECT_EQ(count(model, "sdf::model::LINScheduleFrame"), c.entries);
            EXPECT_EQ(count(model, "sdf::model::LINFrame"), 2u);
            EXPECT_EQ(count(model, "sdf::model::LINSignal"), 2u);
        }
}

// A syntax error whose recovery leaves out an item it had begun (its name
// read) keeps the load's result, and one report at the item's line names
// the item and what becomes of it, beside the syntax error: the kind the
// model loses, also where a missing "}" makes the grammar read the name as
// an item of the block before it (a frame's name as a signal placement, a
// schedule table's as a frame slot).
TEST(LdfLoadReports, EachItemASyntaxErrorLeavesOutIsNamedAtItsLine)
{
    struct Item {
        // Has to be found on the item's line before it occurs on an earlier one, so it carries
        // more than the name: "F: 0x10" rather than "F", which also occurs in "Frames" a line
        // higher.
        std::string marker; // on the item's line
        std::string report;
    };
    struct Case {
        const char* what;
        std::string text;
        // One item, or two where a second broken item follows the first directly.
        std::vector<Item> items;
        // What the model keeps of the item's kind (kLdf has two frames, two
        // signals and three schedule entries).
        const char* className;
        // Where the lost item is not of the counted class, as with node attributes or an encoding
        // type, the full count shows that the recovery did not take frames or signals along with
        // it.
        size_t kept;
    };
    // The opening of a section that follows Frames. An edit puts a new section in front of it and
    // repeats the opening, so that Node_attributes itself stays whole.
    const std::string sections = "Node_attributes {";
    // A well-formed section that declares E. With it, the only thing wrong with the later
    // representation entry "E A;" is its missing colon.
    const std::string tail = "Signal_encoding_types { E { logical_value, 0, \"off\"; } }\n";
    // The counts follow from what goes with the item. A broken header of F leaves G, so one frame;
    // a broken head of table T takes its three entries along, so none; a misspelt delay costs one
    // entry, so two; a broken placement leaves its frame in place, so two frames. Where table T
    // lacks its closing brace, T keeps its three entries and the table U after it is lost.
    const Case cases[] = {
        {"a frame header without a comma", edited("F: 0x10, M, 1 {", "F: 0x10 M, 1 {"),
         {{"F: 0x10", "syntax error in the frame: the frame is left out (F)"}}, "sdf::model::LINFrame", 1},
        {"a frame name without a colon", edited("G: 0x11, S, 1 {", "G 0x11, S, 1 {"),
         {{"G 0x11", "syntax error in the frame: the frame is left out (G)"}}, "sdf::model::LINFrame", 1},
        {"a signal line without a comma", edited("B: 8, 0, S, M;", "B: 8 0, S, M;"),
         {{"B: 8 0", "syntax error in the signal: the signal is left out (B)"}}, "sdf::model::LINSignal", 1},
        {"a schedule table with a colon", edited("  T { F delay", "  T : { F delay"),
         {{"T : {", "syntax error in the schedule table: the schedule table is left out (T)"}},
         "sdf::model::LINScheduleFrame", 0},
        {"a schedule entry with a misspelt delay", edited("G delay 10 ms;", "G dely 10 ms;"),
         {{"G dely", "syntax error in the schedule entry: the schedule entry is left out (G)"}},
         "sdf::model::LINScheduleFrame", 2},
        {"a signal placement without a comma", edited("{ B, 0; }", "{ B 0; }"),
         {{"{ B 0; }", "syntax error in the signal placement: the placement is left out (B)"}},
         "sdf::model::LINFrame", 2},
        {"node attributes with a colon", edited("  S { LIN_protocol", "  S : { LIN_protocol"),
         {{"S : {", "syntax error in the node attributes: the node attributes are left out (S)"}},
         "sdf::model::LINFrame", 2},
        {"a sporadic frame without a colon", edited(sections, "Sporadic_frames { SP F, G; }\n" + sections),
         {{"SP F", "syntax error in the sporadic frame: the frame is left out (SP)"}}, "sdf::model::LINFrame", 2},
        {"an event-triggered frame without a colon",
         edited(sections, "Event_triggered_frames { ET 0x3A, F; }\n" + sections),
         {{"ET 0x3A", "syntax error in the event-triggered frame: the frame is left out (ET)"}},
         "sdf::model::LINFrame", 2},
        {"diagnostic frames without a comma",
         edited(sections, "Diagnostic_frames { MasterReq: 0x3C { MasterReqB0 0; } }\n" + sections),
         {{"MasterReqB0 0",
           "syntax error in the diagnostic frames: the diagnostic frames are left out (Diagnostic_frames)"}},
         "sdf::model::LINSignal", 2},
        {"a diagnostic address without a colon", edited("Signals", "Diagnostic_addresses { S 1; }\nSignals"),
         {{"S 1;", "syntax error in the diagnostic address: the diagnostic address is left out (S)"}},
         "sdf::model::LINFrame", 2},
        {"an encoding type without braces",
         kLdf + "Signal_encoding_types { E { logical_value, 0, \"off\"; } E2 logical_value, 1; }\n",
         {{"E2 logical", "syntax error in the encoding type: the encoding type is left out (E2)"}},
         "sdf::model::LINFrame", 2},
        {"a representation entry without a colon", kLdf + tail + "Signal_representation { E A; }\n",
         {{"E A;", "syntax error in the representation entry: the representation entry is left out (E)"}},
         "sdf::model::LINFrame", 2},
        {"diagnostic signals without a colon",
         edited("Frames", "Diagnostic_signals { MasterReqB0 8, 0; }\nFrames"),
         {{"MasterReqB0 8",
           "syntax error in the diagnostic signals: the diagnostic signals are left out (Diagnostic_signals)"}},
         "sdf::model::LINSignal", 2},
        {"a frame after a frame without its closing brace", edited("F: 0x10, M, 1 { A, 0; }", "F: 0x10, M, 1 { A, 0;"),
         {{"G: 0x11", "syntax error in the frame: the frame is left out (G)"}}, "sdf::model::LINFrame", 1},
        {"a schedule table after a table without its closing brace",
         edited("      AssignFrameId { S, F } delay 10 ms; }\n",
                "      AssignFrameId { S, F } delay 10 ms;\n  U { F delay 10 ms; }\n"),
         {{"U { F", "syntax error in the schedule table: the schedule table is left out (U)"}},
         "sdf::model::LINScheduleFrame", 3},
        // The parser reports no syntax error within three tokens of a
        // recovery: the second of two broken items in a row brings none of
        // its own, and its report still names it.
        {"two frames in a row",
         edited("  F: 0x10, M, 1 { A, 0; }\n  G: 0x11, S, 1 { B, 0; }",
                "  F: 0x10 M, 1 { A, 0; }\n  G 0x11, S, 1 { B, 0; }"),
         {{"F: 0x10", "syntax error in the frame: the frame is left out (F)"},
          {"G 0x11", "syntax error in the frame: the frame is left out (G)"}},
         "sdf::model::LINFrame", 0},
        {"two signals in a row",
         edited("Signals { A: 8, 0, M, S; B: 8, 0, S, M; }", "Signals {\n  A: 8, 0 M, S;\n  B 8, 0, S, M;\n}"),
         {{"A: 8, 0 M", "syntax error in the signal: the signal is left out (A)"},
          {"B 8, 0", "syntax error in the signal: the signal is left out (B)"}},
         "sdf::model::LINSignal", 0},
        {"two signal placements in a row", edited("{ A, 0; }", "{\n    A 0;\n    B 0;\n  }"),
         {{"A 0;", "syntax error in the signal placement: the placement is left out (A)"},
          {"B 0;", "syntax error in the signal placement: the placement is left out (B)"}},
         "sdf::model::LINFrame", 2},
        {"two schedule entries in a row", edited("F delay 10 ms; G delay 10 ms;", "F dely 10 ms;\n      G dely 10 ms;"),
         {{"F dely", "syntax error in the schedule entry: the schedule entry is left out (F)"},
          {"G dely", "syntax error in the schedule entry: the schedule entry is left out (G)"}},
         "sdf::model::LINScheduleFrame", 1},
    };
    ApiDevice api;
    const TempFile file("dropped.ldf");
    for (const Loader& loader : loaders(api))
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
            const auto model = loadQuietly(loader, file, c.text);
            ASSERT_TRUE(model) << lastError();
            const std::string errors = lastError();
            // Equal results from find and rfind mean that the text occurs once. Both would also be
            // equal at npos when it does not occur at all, which is why that is ruled out first.
            const size_t syntaxError = errors.find("syntax error, unexpected");
            EXPECT_NE(syntaxError, std::string::npos) << errors;
            EXPECT_EQ(syntaxError, errors.rfind("syntax error, unexpected")) << "one syntax error\n" << errors;
            // Searched for as a part of the last error, because other reports may stand beside it:
            // a frame left out is still named by the schedule table, for example, where nothing
            // declares it any more.
            for (const Item& item : c.items)
                EXPECT_NE(errors.find(at(lineOf(c.text, item.marker), item.report)), std::string::npos) << errors;
            EXPECT_EQ(count(model, c.className), c.kept);
        }
}

// A frame whose closing brace is missing takes the next frame's name as a
// signal placement: the report names the frame that the model loses.
TEST(LdfLoadReports, AFrameAfterAMissingBraceIsNamedAsTheFrameLeftOut)
{
    // Stays empty when the corpus, or this file of it, is not there; the test is then skipped and
    // does not fail.
    std::filesystem::path lin22;
    for (const auto& path : ldfCorpusFiles())
        if (path.filename() == "lin22.ldf")
            lin22 = path;
    if (lin22.empty())
        GTEST_SKIP() << "no lin22.ldf in the LDF corpus";
    // Line 30 holds the "}" of the frame CEM_Frm1; LSM_Frm1 follows.
    std::istringstream whole(readWholeText(lin22));
    std::string text;
    int number = 0;
    for (std::string line; std::getline(whole, line);)
        if (++number != 30)
            text += line + "\n";
    // Makes sure that the removed line was the one right before the header of LSM_Frm1. A corpus
    // file with another layout stops here instead of failing in the reports below.
    ASSERT_EQ(lineOf(text, "LSM_Frm1: 0x02"), 30);
    ApiDevice api;
    const TempFile file("lin22_line30.ldf");
    for (const Loader& loader : loaders(api)) {
        SCOPED_TRACE(loader.name);
        const auto model = loadQuietly(loader, file, text);
        ASSERT_TRUE(model) << lastError();
        const std::string errors = lastError();
        // The grammar is still inside the block of CEM_Frm1, where a name is a signal and a comma
        // must follow it. The colon of the next frame's header is thus the first token that does
        // not fit.
        EXPECT_NE(errors.find(at(30, "syntax error, unexpected ':', expecting ',' (:)")), std::string::npos) << errors;
        EXPECT_NE(errors.find(at(30, "syntax error in the frame: the frame is left out (LSM_Frm1)")), std::string::npos)
            << errors;
        // A report of a lost placement would fit the grammar's view but mislead the reader of the
        // file, who loses a whole frame.
        EXPECT_EQ(errors.find("signal placement"), std::string::npos) << errors;
        // The name must be gone from the whole description, so neither the frame nor a reference
        // by that name is left.
        EXPECT_EQ(describeModel(model).find("LSM_Frm1"), std::string::npos);
    }
}

// AssignFrameIdRange configures the frames by their positions in the list:
// a configurable frame that names no declared frame keeps its place and
// gives its slot no identifier (0xFF).
TEST(LdfLoadReports, AnUndeclaredConfigurableFrameKeepsItsPlace)
{
    const std::string text = "LIN_description_file;\n"
                             "LIN_protocol_version = \"2.1\";\n"
                             "LIN_language_version = \"2.1\";\n"
                             "LIN_speed = 19.2 kbps;\n"
                             "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: Slave1; }\n"
                             "Signals { A: 8, 0, Slave1, M; B: 8, 0, Slave1, M; C: 8, 0, Slave1, M; }\n"
                             "Frames {\n"
                             "  Motor1: 0x10, Slave1, 1 { A, 0; }\n"
                             "  Motor2: 0x11, Slave1, 1 { B, 0; }\n"
                             "  Motor3: 0x12, Slave1, 1 { C, 0; }\n"
                             "}\n"
                             "Node_attributes {\n"
                             "  Slave1 { LIN_protocol = \"2.1\"; configured_NAD = 0x0A;\n"
                             "    configurable_frames { Motor1; Renamed; Motor2; Motor3; } }\n"
                             "}\n"
                             "Schedule_tables { T { AssignFrameIdRange { Slave1, 0 } delay 10 ms; } }\n";
    ApiDevice api;
    const TempFile file("range.ldf");
    file.write(text);
    for (const Loader& loader : loaders(api)) {
        SCOPED_TRACE(loader.name);
        const auto model = loader.load(file.path());
        ASSERT_TRUE(model) << lastError();
        // If the entry were dropped from the list instead, 17 and 146 would each move up one
        // place, and the slave would give the identifier of Motor2 to the frame in the second
        // position.
        EXPECT_EQ(lastError(), at(14, "no frame of this name is declared: the configurable frame entry keeps its "
                                      "place without a frame (Renamed)"));
        // The protected identifiers of 0x10, none, 0x11 and 0x12.
        EXPECT_NE(describeModel(model).find("kind=5 number=-1 delay=10000 parameters=[10,0,80,255,17,146]"),
                  std::string::npos)
            << describeModel(model);
    }
}

// Several problems come in one summary, in the order of their lines, the
// parser's and the conversion's together.
TEST(LdfLoadReports, ParseAndConversionProblemsShareOneSummary)
{
    const std::string text = edited("Nodes", "LIN_sig_byte_order_big_endian;\nNodes");
    // Cuts the text off before AssignFrameId and writes the end anew with an undeclared frame,
    // along with the two braces that close the table and its section.
    const std::string both = text.substr(0, text.find("AssignFrameId")) + "AssignFrameId { S, Lost } delay 10 ms; }\n}\n";
    ApiDevice api;
    const TempFile file("summary.ldf");
    file.write(both);
    for (const Loader& loader : loaders(api)) {
        SCOPED_TRACE(loader.name);
        ASSERT_TRUE(loader.load(file.path())) << lastError();
        // With two problems a line with their number comes first. The reports are separated by
        // line breaks, and none follows the last one.
        EXPECT_EQ(lastError(), "2 problems in the LDF text:\n" +
                                   at(5, "Loading LDF: the SDF has no byte order, signals are laid out as in a "
                                         "little-endian file (LIN_sig_byte_order_big_endian)\n") +
                                   at(lineOf(both, "Lost"),
                                      "no frame of this name is declared: the schedule entry is left out (Lost)"));
    }
}

// A refused load gives no model through either loader. Where the conversion refuses, its last
// error has three parts in order: the first problem of the load, the file that could not be
// converted, and the cause with its line.
TEST(LdfLoadReports, AFailedLoadGivesItsCauseAndLine)
{
    struct Case {
        const char* what;
        std::string text;
        // A function and not a text, because the message quotes the path of the file, and that is
        // known only once the TempFile below exists.
        std::function<std::string(const std::string& path)> lastError;
    };
    // Loading gets over the unknown publisher by keeping its name, and the conversion then refuses
    // the frame. Both reports therefore carry the same line, that of G.
    const std::string publisher = edited("G: 0x11, S,", "G: 0x11, X,");
    // The second Master line is a syntax error whose recovery drops the
    // Slaves line: the refusal names it first, not only what it caused.
    const std::string masterTwice = edited("Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }",
                                           "Nodes {\n  Master: M, 5 ms, 0.1 ms;\n  Master: M, 5 ms, 0.1 ms;\n"
                                           "  Slaves: S;\n}");
    const Case cases[] = {
        {"a frame published by an undeclared node", publisher,
         [&](const std::string& path) {
             const int line = lineOf(publisher, "G: 0x11");
             return at(line, "no node of this name is declared: the frame keeps the name as its publisher (X)\n") +
                    "file \"" + path + "\" could not be converted into a SDF\n" +
                    at(line, "Frame G references undeclared Node(X).");
         }},
        {"a Master line given twice", masterTwice,
         [&](const std::string& path) {
             return at(7, "syntax error, unexpected MASTER, expecting '}' or SLAVES (Master)\n") + "file \"" + path +
                    "\" could not be converted into a SDF\n" +
                    at(lineOf(masterTwice, "G: 0x11"), "Frame G references undeclared Node(S).");
         }},
        {"a node capability file", edited("LIN_description_file;", "Node_capability_file;"),
         [](const std::string&) {
             // This refusal stands alone: it names neither the file's path nor a cause after it,
             // so the path goes unused.
             return at(1, "File is a Node Capability File. \n Please generate Lin Description File first.");
         }},
    };
    ApiDevice api;
    const TempFile file("failed.ldf");
    for (const Loader& loader : loaders(api))
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
            file.write(c.text);
            testing::internal::CaptureStderr();
            // An EXPECT and not an ASSERT, since a return at this point would skip the call that
            // ends the capture.
            EXPECT_FALSE(loader.load(file.path()));
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(lastError(), c.lastError(file.path()));
        }
}
