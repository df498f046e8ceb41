// What the grammar accepts, where it reports syntax errors (with the token
// names of the token table) and how it recovers.

#include "LdfTestSupport.h"

#include <functional>

namespace {

const std::string header = "LIN_description_file; LIN_language_version = \"2.1\"; LIN_speed = 19.2 kbps;\n";
const std::string nodes = "Nodes { Master: M, 5 ms, 1 ms; Slaves: S; }\n";
const std::string signals = "Signals { A: 8, 0, M, S; }\n";
const std::string frames = "Frames { F: 1, M { A, 0; } }\n";
const std::string schedules = "Schedule_tables { T { F delay 10 ms; } }\n";
// Strings at namespace scope are built in the order they stand in, so the four fragments must come
// before body, and body before the case table that uses it.
const std::string body = nodes + signals + frames + schedules;

// A text can be reported as faulty and still give result 0, because the grammar recovered and went
// on. The result is 1 where it could not go on: for the input that ends inside a table and for the
// one without a recovery point.
struct GrammarCase {
    const char* name;
    std::string text;
    int result;
    // Compared as a whole list: number, order and full text of the reports must match, and an
    // empty list means that nothing may be reported.
    std::vector<std::string> errors;
};

const GrammarCase grammarCases[] = {
    {"protocol version and channel name are optional", header + body, 0, {}},
    {"missing file header", "LIN_protocol_version = \"2.1\"; LIN_language_version = \"2.1\"; LIN_speed = 19.2 kbps;\n" + body,
     0,
     {"Line: 1 - syntax error, unexpected LIN_PROTOCOL_VERSION, expecting NODE_CAPABILITY_FILE or LIN_DESCRIPTION_FILE "
      "(LIN_protocol_version)"}},
    {"missing ';' after a header statement",
     "LIN_description_file; LIN_language_version = \"2.1\"\n\n\n\n\n\n\n\n\n\n\nFrame1; LIN_speed = 19.2 kbps;\n" + body,
     0, {"Line: 12 - syntax error, unexpected IDENTIFIER, expecting ';' (Frame1)"}},
    {"a section in another order",
     header + nodes + signals + "Node_attributes { S { LIN_protocol = 2.1; configured_NAD = 1; } }\n" + frames + schedules,
     0, {}},
    {"Nodes without a Slaves line", header + "Nodes { Master: M, 5 ms, 1 ms; }\n" + signals + frames + schedules, 0,
     {"Line: 3 - no node of this name is declared: the signal keeps the name as a subscriber (S)"}},
    {"an empty Node_attributes body", header + body.substr(0, body.find("Schedule")) + "Node_attributes { }\n" + schedules,
     0, {}},
    {"';' after a frame's closing brace", header + nodes + signals + "Frames { F: 1, M { A, 0; }; }\n" + schedules, 0,
     {"Line: 4 - syntax error, unexpected ';' (;)"}},
    {"empty optional sections",
     header + nodes + "composite { }\nDiagnostic_addresses { }\n" + signals + "dynamic_frames { }\n" + frames +
         "Sporadic_frames { }\nEvent_triggered_frames { }\n" + schedules +
         "Signal_groups { }\nSignal_encoding_types { }\nSignal_representation { }\n",
     0, {}},
    {"an empty schedule table", header + nodes + signals + frames + "Schedule_tables { T { } }\n", 0, {}},
    {"a node named Master among the slaves", header + "Nodes { Master: M, 5 ms, 1 ms; Slaves: S, Master; }\n" + signals +
                                                 frames + schedules,
     0, {}},
    {"hexadecimal and decimal integers are interchangeable",
     header + nodes + "Signals { A: 0x8, 0x0, M, S; }\nFrames { F: 0x01, M, 0x1 { A, 0x0; } }\n" + schedules, 0, {}},
    {"a floating-point number where an integer belongs", header + nodes + "Signals { A: 8.0, 0, M, S; B: 8, 0, M; }\n" +
                                                             "Frames { F: 1, M { B, 0; } }\n" + schedules,
     0,
     {"Line: 3 - syntax error, unexpected FLOATING_POINT, expecting DECIMAL_INTEGER or HEX_INTEGER (8.0)",
      "Line: 3 - syntax error in the signal: the signal is left out (A)"}},
    {"integers where a real number belongs", header + "Nodes { Master: M, 5 ms, 0x1 ms; Slaves: S; }\n" + signals + frames +
                                                 schedules,
     0, {}},
    {"input ending inside a section", header + nodes + signals + frames + "Schedule_tables { T { F delay 10 ms;", 1,
     {"Line: 5 - syntax error, unexpected $end ()"}},
    {"an unexpected character", header + nodes + "Signals { A: 8, 0, M, S; # }\n" + frames + schedules, 0,
     {"Line: 3 - syntax error, unexpected UNEXPECTED_CHARACTERS (#)"}},
    {"a too long name", header + nodes + "Signals { " + std::string(136, 'N') + ": 8, 0, M, S; A: 8, 0, M, S; }\n" +
                            frames + schedules,
     0,
     {"Line: 3 - IDENTIFIER too long (135 chars max.) (" + std::string(136, 'N') + ")",
      "Line: 3 - syntax error, unexpected LIMITS_ERROR (" + std::string(136, 'N') + ")"}},
    {"several errors, each recovered", header + nodes + "Signals { A: 8, 0, M, S; # }\n" +
                                           "Frames { F: 1, M { A, 0; }; }\n" + schedules,
     0,
     {"Line: 3 - syntax error, unexpected UNEXPECTED_CHARACTERS (#)", "Line: 4 - syntax error, unexpected ';' (;)"}},
    {"no recovery point", "LIN_description_file; LIN_language_version = \"2.1\"; LIN_speed = 19.2 kbps; Nodes { } ;", 1,
     {"Line: 1 - syntax error, unexpected '}', expecting MASTER (})"}},
};

TEST(LdfGrammar, AcceptsRejectsAndRecovers)
{
    for (const auto& c : grammarCases) {
        // All cases share the same checks, so this trace is what tells which text a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        // Each text gets a new model, since names declared by one text would otherwise still be
        // there for the next.
        ldf::LINDescriptionFile root;
        const auto run = ldftest::parse(c.text, root);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.errors, c.errors);
    }
}

// Sections and header statements are read wherever they stand, in the
// grammar's order; one given twice is reported with both lines and only
// the first counts; an item the grammar does not know is reported and
// skipped whole.
TEST(LdfGrammar, SectionsInAnyOrderLoadOnceEach)
{
    const std::string attributes = "Node_attributes { S { LIN_protocol = 2.1; configured_NAD = 1; } }\n";
    const std::string eventFrames = "Event_triggered_frames { E: 58, F; }\n";
    // One signal of 8 bits for each byte of the two diagnostic frames below, which place every one
    // of them.
    const std::string diagnosticSignals =
        "Diagnostic_signals { MasterReqB0: 8, 0; MasterReqB1: 8, 0; MasterReqB2: 8, 0; MasterReqB3: 8, 0;\n"
        "  MasterReqB4: 8, 0; MasterReqB5: 8, 0; MasterReqB6: 8, 0; MasterReqB7: 8, 0;\n"
        "  SlaveRespB0: 8, 0; SlaveRespB1: 8, 0; SlaveRespB2: 8, 0; SlaveRespB3: 8, 0;\n"
        "  SlaveRespB4: 8, 0; SlaveRespB5: 8, 0; SlaveRespB6: 8, 0; SlaveRespB7: 8, 0; }\n";
    // Eight signals of 8 bits at the offsets 0, 8 and so on up to 56 fill the 64 bits of a frame
    // without gap or overlap.
    const std::string diagnosticFrames =
        "Diagnostic_frames { MasterReq: 0x3c { MasterReqB0, 0; MasterReqB1, 8; MasterReqB2, 16; MasterReqB3, 24;\n"
        "  MasterReqB4, 32; MasterReqB5, 40; MasterReqB6, 48; MasterReqB7, 56; }\n"
        "  SlaveResp: 0x3d { SlaveRespB0, 0; SlaveRespB1, 8; SlaveRespB2, 16; SlaveRespB3, 24;\n"
        "  SlaveRespB4, 32; SlaveRespB5, 40; SlaveRespB6, 48; SlaveRespB7, 56; } }\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> errors;
        // Looks at what is special to the case, after the checks common to all. A failed ASSERT in
        // it leaves only this function and not the test, so the loop still reaches the next case.
        std::function<void(const ldf::LINDescriptionFile&)> expect;
    };
    const Case cases[] = {
        {"Node_attributes before Signals, its names resolved to the declared objects",
         header + nodes + "Node_attributes { S { LIN_protocol = 2.1; configured_NAD = 1; response_error = A;\n"
                          "configurable_frames { F; } } }\n" + signals + frames + schedules,
         {},
         [](const ldf::LINDescriptionFile& root) {
             // The optional sections are held by pointer, so their presence has to be established
             // before they are dereferenced.
             ASSERT_TRUE(root.nodeAttributes);
             ASSERT_EQ(root.nodeAttributes->size(), 1u);
             const auto& attribute = *root.nodeAttributes->front();
             // These compare pointers, not names: the attribute must refer to the very objects in
             // the lists, although A and F are declared further down in the text than the
             // attribute that names them.
             EXPECT_EQ(attribute.getNode(), root.nodes.slaves.front());
             EXPECT_EQ(attribute.getResponseError(), root.signals.front());
             EXPECT_EQ(attribute.getConfigurableFramesBegin()->frame, root.frames.front());
             EXPECT_TRUE(root.signals.placeholders.empty());
             EXPECT_TRUE(root.frames.placeholders.empty());
         }},
        {"Schedule_tables first, Signal_representation before Signal_encoding_types",
         header + schedules + "Signal_representation { E: A; }\nSignal_encoding_types { E { bcd_value; } }\n" + nodes + signals + frames,
         {},
         [](const ldf::LINDescriptionFile& root) {
             ASSERT_EQ(root.scheduleTables.size(), 1u);
             // The table stands before the Frames section, so its entry can only match if the name
             // F was tied to the frame declared later.
             EXPECT_EQ(root.scheduleTables.front()->getItems().front().frame(), root.frames.front().get());
             ASSERT_TRUE(root.signalEncodingTypes);
             ASSERT_EQ(root.signalEncodingTypes->size(), 1u);
             // E is first named by Signal_representation. The count of 1 above and no placeholder
             // here mean that both sections share one encoding type.
             EXPECT_TRUE(root.signalEncodingTypes->placeholders.empty());
         }},
        {"Diagnostic_signals after Event_triggered_frames",
         header + nodes + signals + frames + eventFrames + diagnosticSignals + diagnosticFrames + schedules,
         {},
         [](const ldf::LINDescriptionFile& root) {
             EXPECT_TRUE(root.diagnosticSignals);
             ASSERT_TRUE(root.eventTriggeredFrames);
             EXPECT_EQ(root.eventTriggeredFrames->size(), 1u);
             EXPECT_TRUE(root.diagnosticFrames);
         }},
        {"a header statement of another standard",
         "LIN_description_file; LIN_protocol_version = \"2.2\"; LIN_language_version = \"2.2\";\n"
         "LIN_speed = 19.2 kbps; LDF_file_revision = \"1.0\";\n" + body,
         {},
         [](const ldf::LINDescriptionFile& root) {
             // The speed stands after both version statements and before the file revision, and
             // the revision is stored without its quotes.
             EXPECT_DOUBLE_EQ(root.getSpeed(), 19.2);
             EXPECT_EQ(root.fileRevision, "1.0");
         }},
        {"sections given twice, the first kept",
         header + nodes + signals + frames + schedules + "Signals { B: 8, 0, M; }\n" + attributes +
             "Signal_groups { G: 8 { A, 0; } }\n" + nodes,
         {"Line: 6 - Signals given a second time, first on line 3: left out (Signals)",
          "Line: 9 - Nodes given a second time, first on line 2: left out (Nodes)"},
         [](const ldf::LINDescriptionFile& root) {
             // Had the second Signals section been loaded or merged, B would be in the list or
             // would have replaced A.
             ASSERT_EQ(root.signals.size(), 1u);
             EXPECT_EQ(root.signals.front()->getName(), "A");
             // Both sections stand behind the repeated Signals section. Finding them loaded shows
             // that skipping ends at its closing brace and does not swallow what follows.
             ASSERT_TRUE(root.nodeAttributes);
             ASSERT_TRUE(root.signalGroups);
             EXPECT_EQ(root.signalGroups->size(), 1u);
         }},
        {"an unknown statement stays behind the item before it",
         header + nodes + "Unknown_statement = 1;\n" + signals + frames + schedules,
         {"Line: 3 - syntax error, unexpected IDENTIFIER, expecting SIGNALS (Unknown_statement)"},
         [](const ldf::LINDescriptionFile& root) { EXPECT_EQ(root.signals.size(), 1u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ldf::LINDescriptionFile root;
        const auto run = ldftest::parse(c.text, root);
        // Repeated sections and unknown statements are reported, but they do not make the parse
        // fail.
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.errors, c.errors);
        // These checks hold for every text above, because each one declares one master, one slave,
        // one frame and one schedule table in whatever order. They catch a section lost by the
        // reordering before the case's own checks run.
        ASSERT_TRUE(root.nodes.master);
        EXPECT_EQ(root.nodes.slaves.size(), 1u);
        EXPECT_FALSE(root.signals.empty());
        EXPECT_EQ(root.frames.size(), 1u);
        EXPECT_EQ(root.scheduleTables.size(), 1u);
        c.expect(root);
    }
}

// Calls the parser directly, without the helper, to see where a report goes. The second S stands
// where only the closing brace may follow, which gives one syntax error.
TEST(LdfGrammar, ErrorsGoToTheDefaultCategoryAndBecomeTheLastError)
{
    // Has to exist before the parse starts, as it gathers the reports while they are made.
    ldftest::ErrorRecorder recorder;
    std::istringstream in(header + "Nodes { Master: M, 5 ms, 1 ms; Slaves: S; S }\n" + signals + frames + schedules);
    ldf::LINDescriptionFile root;
    ldf::parseLDF(&in, &root);
    // Comparing the whole list also fixes the number of reports at one.
    EXPECT_EQ(recorder.categories, std::vector<std::string>{"default"});
    EXPECT_EQ(debug::getMessageHandler().getLastError(),
              "Line: 2 - syntax error, unexpected IDENTIFIER, expecting '}' (S)");
}

TEST(LdfGrammar, NodeCapabilityFileIsRefused)
{
    ldf::LINDescriptionFile root;
    // Standard error is diverted for the parse only. The capture must be ended by
    // GetCapturedStderr before another one can begin.
    testing::internal::CaptureStderr();
    const auto run = ldftest::parse("NODE_CAPABILITY_FILE; LIN_language_version = \"1.3\"; LIN_speed = 9.6 kbps;", root);
    const std::string err = testing::internal::GetCapturedStderr();
    // A refused file type gives -1, which sets it apart from the 1 of a parse that failed.
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Line: 1 - File is a Node Capability File. \n Please generate Lin "
                                                   "Description File first."});
    // The same message without the "Line: 1 - " prefix that the recorded report carries.
    EXPECT_EQ(err, "File is a Node Capability File. \n Please generate Lin Description File first.");
    // The text gives version 1.3 and speed 9.6, so 2.1 and 20.0 show that neither value reached
    // the model.
    EXPECT_EQ(root.getLanguageVersion(), "2.1");
    EXPECT_DOUBLE_EQ(root.getSpeed(), 20.0);
}

TEST(LdfGrammar, MissingStreamOrModelFails)
{
    ldf::LINDescriptionFile root;
    std::istringstream in(header + body);
    ldftest::ErrorRecorder recorder;
    // Each missing argument gives 1 and one report, which makes the two counted below. The stream
    // passed in the second call is a good one, so that the model is the only thing missing there.
    EXPECT_EQ(ldf::parseLDF(nullptr, &root), 1);
    EXPECT_EQ(ldf::parseLDF(&in, nullptr), 1);
    EXPECT_EQ(recorder.errors.size(), 2u);
}

// A stream that fails while the scanner reads it must not end the process
// (the generated scanner's default): the parse fails with a report.
TEST(LdfGrammar, FailingInputStreamFailsTheParse)
{
    struct FailingBuffer : std::streambuf {
        // A default-built stream buffer holds no characters, so the first read ends up here and
        // throws. The istream catches the exception and sets its bad bit, and that state is what
        // the scanner gets to see.
        int_type underflow() override { throw std::runtime_error("device gone"); }
    } buffer;
    std::istream in(&buffer);
    ldf::LINDescriptionFile root;
    ldftest::ErrorRecorder recorder;
    EXPECT_EQ(ldf::parseLDF(&in, &root), 1);
    // Nothing was read, so the line counter still stands at 1.
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"Line: 1 - input in flex scanner failed"});
}

} // namespace
