// The forms that LDF files of several tools and standards use, what the
// model keeps of them and what is reported when an item is faulty.

#include "LdfTestSupport.h"

#include "ldf/formatString.h"

#include <cstdint>
#include <functional>

namespace {

using ldf::LINDescriptionFile;

const std::string header = "LIN_description_file; LIN_language_version = \"2.1\"; LIN_speed = 19.2 kbps;\n";
const std::string nodes = "Nodes { Master: M, 5 ms, 1 ms; Slaves: S; }\n";
const std::string signals = "Signals { A: 8, 0, M, S; B: 8, 0, S, M; }\n";
const std::string frames = "Frames { F: 1, M { A, 0; } G: 2, S { B, 0; } }\n";
const std::string schedules = "Schedule_tables { T { F delay 10 ms; } }\n";

struct FormCase {
    const char* name;
    std::string text;
    std::vector<std::string> errors;
    std::function<void(const LINDescriptionFile&)> expect;
};

const ldf::NodeAttribute& onlyAttribute(const LINDescriptionFile& root)
{
    static const ldf::NodeAttribute none;
    if (!root.nodeAttributes || root.nodeAttributes->size() != 1) {
        ADD_FAILURE() << "not one node attribute block";
        return none;
    }
    return *root.nodeAttributes->front();
}

std::vector<std::string> signalNames(const ldf::Frame& frame)
{
    std::vector<std::string> names;
    for (const auto& entry : frame.getSignals())
        names.push_back(ldf::nameOf(entry.signal()));
    return names;
}

std::vector<std::string> frameNames(const LINDescriptionFile& root)
{
    std::vector<std::string> names;
    for (const auto& frame : root.frames)
        names.push_back(frame->getName());
    return names;
}

// Node attributes that name signals that nothing declares.
const std::string undeclaredInAttributes = "Node_attributes { S { LIN_protocol = \"2.1\"; configured_NAD = 1;\n"
                                           "response_error = Lost; fault_state_signals = A, Gone, B; } }\n";
const std::string composite = "composite { configuration C { K { S } } }\n";
const FormCase formCases[] = {
    {"numbers written against their units",
     "LIN_description_file; LIN_language_version = \"2.1\"; LIN_speed = 19kbps;\n"
     "Nodes { Master: M, 5ms, 0.1ms; Slaves: S; }\n" + signals + frames +
         "Node_attributes { S { LIN_protocol = \"2.1\"; configured_NAD = 1; P2_min = 50ms; ST_min = 5.0ms; } }\n"
         "Schedule_tables { T { F delay 10ms; } }\n",
     {},
     [](const LINDescriptionFile& root) {
         EXPECT_EQ(root.getSpeed(), 19.0);
         EXPECT_EQ(root.nodes.master->getTimeBase(), 5.0);
         EXPECT_EQ(root.nodes.master->getJitter(), 0.1);
         EXPECT_EQ(onlyAttribute(root).getP2Min(), 50.0);
         EXPECT_EQ(onlyAttribute(root).getSTMin(), 5.0);
         EXPECT_EQ(root.scheduleTables.front()->getItems().front().getDelay(), 10.0);
     }},
    {"reals with an exponent",
     header + nodes + signals + frames + schedules +
         "Signal_encoding_types { E { physical_value, 0, 254, 2.0E-01, -5.0e+01, \"degC\";\n"
         "physical_value, 0, 254, 1e-1, 2.5E+2; } }\n",
     {},
     [](const LINDescriptionFile& root) {
         const auto& encodings = root.signalEncodingTypes->front()->getEncodings();
         ASSERT_EQ(encodings.size(), 2u);
         const auto& first = static_cast<const ldf::PhysicalSignalEncoding&>(*encodings[0]);
         const auto& second = static_cast<const ldf::PhysicalSignalEncoding&>(*encodings[1]);
         EXPECT_EQ(first.getScale(), 0.2);
         EXPECT_EQ(first.getOffset(), -50.0);
         EXPECT_EQ(second.getScale(), 0.1);
         EXPECT_EQ(second.getOffset(), 250.0);
     }},
    {"ISO 17987 header statements",
     "LIN_description_file; LIN_protocol_version = \"2.2\"; LIN_language_version = \"2.2\";\n"
     "LDF_file_revision = \"1.0\"; LIN_speed = 19.2 kbps; LIN_sig_byte_order_big_endian;\n" +
         nodes + signals + frames + schedules,
     {},
     [](const LINDescriptionFile& root) {
         EXPECT_EQ(root.fileRevision, "1.0");
         EXPECT_EQ(root.byteOrder, ldf::BYTE_ORDER_BIG_ENDIAN);
     }},
    {"SAE J2602 master line and node attributes",
     header + "Nodes { Master: M, 5 ms, 0.1 ms, 48 bits, 40 %; Slaves: S; }\n" + signals + frames +
         "Node_attributes { S { LIN_protocol = \"J2602_1_1.0\"; configured_NAD = 0x60;\n"
         "response_tolerance = 38 %; wakeup_time = 50 ms; poweron_time = 60ms; } }\n" + schedules,
     {},
     [](const LINDescriptionFile& root) {
         EXPECT_EQ(root.nodes.master->extras(), (std::vector<std::string>{"48 bits", "40 %"}));
         EXPECT_EQ(onlyAttribute(root).getConfiguredNAD(), 0x60u);
         EXPECT_EQ(onlyAttribute(root).namedValues(),
                   (std::vector<ldf::NamedValue>{
                       {"response_tolerance", "38 %"}, {"wakeup_time", "50 ms"}, {"poweron_time", "60 ms"}}));
     }},
    {"node attribute statements in another order",
     header + nodes + signals + frames +
         "Node_attributes { S { configurable_frames { F; } configured_NAD = 2; LIN_protocol = \"2.1\"; } }\n" +
         schedules,
     {},
     [](const LINDescriptionFile& root) {
         EXPECT_EQ(onlyAttribute(root).getConfiguredNAD(), 2u);
         EXPECT_EQ(onlyAttribute(root).getConfigurableFrameCount(), 1u);
     }},
    {"a frame without signals, nodes without slaves, empty node attributes",
     header + "Nodes { Master: M, 5 ms, 1 ms; }\n" + "Signals { A: 8, 0, M; }\n" +
         "Frames { F: 1, M { A, 0; } R: 0x10, M, 8 { } }\nNode_attributes { }\n" + schedules,
     {},
     [](const LINDescriptionFile& root) {
         EXPECT_TRUE(root.nodes.slaves.empty());
         EXPECT_EQ(frameNames(root), (std::vector<std::string>{"F", "R"}));
         EXPECT_TRUE(root.frames.back()->getSignals().empty());
         EXPECT_FALSE(root.nodeAttributes);
     }},
    {"a frame entry naming an undeclared signal",
     header + nodes + signals + "Frames {\nF: 1, M {\nA, 0;\nLost, 8;\n} }\n" + schedules,
     {"Line: 7 - no signal of this name is declared: the frame entry is left out (Lost)"},
     [](const LINDescriptionFile& root) {
         ASSERT_EQ(root.frames.size(), 1u);
         EXPECT_EQ(signalNames(*root.frames.front()), std::vector<std::string>{"A"});
         EXPECT_TRUE(root.signals.placeholders.empty());
     }},
    {"a frame defined twice",
     header + nodes + signals + "Frames {\nF: 1, M { A, 0; }\nF: 3, S { B, 0; }\n}\n" + schedules,
     {"Line: 6 - frame defined a second time: this definition is left out (F)"},
     [](const LINDescriptionFile& root) {
         ASSERT_EQ(root.frames.size(), 1u);
         EXPECT_EQ(root.frames.front()->getId(), 1u);
     }},
    {"node attributes without LIN_protocol",
     header + nodes + signals + frames + "Node_attributes {\nS { configured_NAD = 1; }\n}\n" + schedules,
     {"Line: 6 - node attributes without LIN_protocol (S)"},
     [](const LINDescriptionFile& root) { EXPECT_EQ(onlyAttribute(root).getConfiguredNAD(), 1u); }},
    // A name that nothing declares costs the statement or entry that uses
    // it; a composite node counts as declared, a name that only some other
    // list used (a placeholder) does not.
    {"signals of a node attribute block", header + nodes + signals + frames + undeclaredInAttributes + schedules,
     {"Line: 6 - no signal of this name is declared: the response_error statement is left out (Lost)",
      "Line: 6 - no signal of this name is declared: the fault state signal is left out (Gone)"},
     [](const LINDescriptionFile& root) {
         const auto& attribute = onlyAttribute(root);
         EXPECT_FALSE(attribute.getResponseError());
         std::vector<std::string> kept;
         for (auto it = attribute.getFaultStateSignalsBegin(); it != attribute.getFaultStateSignalsEnd(); ++it)
             kept.push_back(ldf::nameOf(it->get()));
         EXPECT_EQ(kept, (std::vector<std::string>{"A", "B"}));
         EXPECT_EQ(attribute.getConfiguredNAD(), 1u);
     }},
    {"a composite node", header + nodes + composite + signals + frames +
         "Node_attributes { K { LIN_protocol = \"2.1\"; configured_NAD = 2; } }\n"
         "Schedule_tables { T { SaveConfiguration { K } delay 5 ms; } }\n",
     {},
     [](const LINDescriptionFile& root) {
         EXPECT_EQ(ldf::nameOf(onlyAttribute(root).node()), "K");
         EXPECT_EQ(root.scheduleTables.front()->getItemCount(), 1u);
     }},
    {"a frame only a sporadic frame named",
     header + nodes + signals + frames + "Sporadic_frames { SP: F, X; }\n" +
         "Schedule_tables { T { SP delay 5 ms; X delay 5 ms; F delay 5 ms; } }\n",
     {"Line: 5 - no unconditional frame of this name is declared: the associated frame is left out (X)",
      "Line: 6 - no frame of this name is declared: the schedule entry is left out (X)"},
     [](const LINDescriptionFile& root) {
         const auto& items = root.scheduleTables.front()->getItems();
         ASSERT_EQ(items.size(), 2u);
         EXPECT_EQ(items[0].getFrame(), root.sporadicFrames->front());
         EXPECT_EQ(items[1].getFrame(), root.frames.front());
     }},
};

TEST(LdfRealForms, ReadIntoTheModel)
{
    for (const auto& c : formCases) {
        SCOPED_TRACE(c.name);
        LINDescriptionFile root;
        const auto run = ldftest::parse(c.text, root);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.errors, c.errors);
        c.expect(root);
        // What the model keeps is written so that it reads back the same.
        LINDescriptionFile copy;
        const auto again = ldftest::parse(ldftest::written(root), copy);
        EXPECT_EQ(again.errors, std::vector<std::string>{});
        ldftest::expectSameModel(root, copy);
    }
}

// One faulty item costs only itself: the items beside it in its section load.
TEST(LdfRealForms, RecoveryPerItem)
{
    struct Case {
        const char* name;
        std::string text;
        size_t errors;
        std::function<void(const LINDescriptionFile&)> expect;
    };
    const std::string threeFrames = "Frames {\nF: 1, M { A, 0; }\n%s\nH: 3, S { B, 0; }\n}\n";
    auto withFrame = [&](const std::string& faulty) {
        return header + nodes + signals + ldf::formatString(threeFrames.c_str(), faulty.c_str()) + schedules;
    };
    auto loadsFAndH = [](const LINDescriptionFile& root) {
        const auto names = frameNames(root);
        EXPECT_NE(std::find(names.begin(), names.end(), "F"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "H"), names.end());
        EXPECT_EQ(root.scheduleTables.size(), 1u);
    };
    // A syntax error that leaves out an item it had begun (the frame G, a
    // placement, a schedule entry) gives a second report that names it.
    const Case cases[] = {
        {"a bad byte in a frame's name", withFrame("G#: 2, S { B, 0; }"), 2, loadsFAndH},
        {"a bad byte in a frame's id", withFrame("G: 2#, S { B, 0; }"), 2, loadsFAndH},
        {"a bad byte in a signal entry", withFrame("G: 2, S { B# 0; }"), 2, loadsFAndH},
        {"a missing ';' in a frame's last entry", withFrame("G: 2, S { B, 0 }"), 2, loadsFAndH},
        {"a bad byte in the last signal entry",
         header + nodes + "Signals { A: 8, 0, M, S; C: 8, 0, S, M; B: 8# 0, S, M }\n" +
             "Frames { F: 1, M { A, 0; } H: 3, S { C, 0; } }\n" + schedules,
         2, loadsFAndH},
        // The schedule entry of the faulty frame names no declared frame.
        {"the first frame faulty",
         header + nodes + signals + "Frames { F#: 1, M { A, 0; } G: 2, S { B, 0; } }\n" + schedules, 3,
         [](const LINDescriptionFile& root) { EXPECT_EQ(frameNames(root), std::vector<std::string>{"G"}); }},
        {"a bad node attribute statement",
         header + nodes + signals + frames +
             "Node_attributes { S { LIN_protocol = \"2.1\"; configured_NAD = #; P2_min = 50 ms; } }\n" + schedules,
         1,
         [](const LINDescriptionFile& root) {
             EXPECT_EQ(onlyAttribute(root).getP2Min(), 50.0);
             EXPECT_EQ(onlyAttribute(root).getProtocol(), "2.1");
         }},
        {"a bad schedule entry", header + nodes + signals + frames + "Schedule_tables { T { F delay #; G delay 5 ms; } }\n",
         2, [](const LINDescriptionFile& root) { EXPECT_EQ(root.scheduleTables.front()->getItems().size(), 1u); }},
        {"a bad schedule table name",
         header + nodes + signals + frames + "Schedule_tables { T { F delay 5 ms; } #U { G delay 5 ms; } V { } }\n", 1,
         [](const LINDescriptionFile& root) { EXPECT_EQ(root.scheduleTables.size(), 2u); }},
        {"a bad encoding value",
         header + nodes + signals + frames + schedules +
             "Signal_encoding_types { E { logical_value, 0, \"off\"; logical_value, #; logical_value, 1, \"on\"; } }\n",
         1, [](const LINDescriptionFile& root) { EXPECT_EQ(root.signalEncodingTypes->front()->getEncodingCount(), 2u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LINDescriptionFile root;
        const auto run = ldftest::parse(c.text, root);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.errors.size(), c.errors) << testing::PrintToString(run.errors);
        c.expect(root);
    }
}

// Problems are reported in the order of their lines, whatever order the
// sections are read in, and the last error names them all, up to a bound.
TEST(LdfRealForms, EveryProblemReportedInFileOrder)
{
    const std::string text = header + nodes + "Schedule_tables { T { F delay #; } }\n" + signals +
                             "Frames { F: 1, M { A, 0; Lost, 8; } }\n" + "Nodes { Master: X, 1 ms, 1 ms; }\n";
    LINDescriptionFile root;
    const auto run = ldftest::parse(text, root);
    const std::vector<std::string> expected = {
        "Line: 3 - syntax error, unexpected UNEXPECTED_CHARACTERS, expecting DECIMAL_INTEGER or HEX_INTEGER or "
        "FLOATING_POINT (#)",
        "Line: 3 - syntax error in the schedule entry: the schedule entry is left out (F)",
        "Line: 5 - no signal of this name is declared: the frame entry is left out (Lost)",
        "Line: 6 - Nodes given a second time, first on line 2: left out (Nodes)",
    };
    EXPECT_EQ(run.errors, expected);
    EXPECT_EQ(run.summary, "4 problems in the LDF text:\n" + expected[0] + "\n" + expected[1] + "\n" + expected[2] +
                               "\n" + expected[3]);
    EXPECT_EQ(debug::getMessageHandler().getLastError(), run.summary);

    std::string many = header + nodes + "Signals { A: 8, 0, M; }\nFrames { F: 1, M {\n";
    for (int i = 0; i < 25; ++i)
        many += "Lost" + std::to_string(i) + ", 0;\n";
    many += "} }\n" + schedules;
    LINDescriptionFile other;
    const auto bounded = ldftest::parse(many, other);
    EXPECT_EQ(bounded.errors.size(), 25u);
    EXPECT_EQ(bounded.summary.substr(0, bounded.summary.find('\n')), "25 problems in the LDF text:");
    EXPECT_NE(bounded.summary.find("(Lost19)\nand 5 more"), std::string::npos);
    EXPECT_EQ(bounded.summary.find("(Lost20)"), std::string::npos);
}

// Reals are written with the digits today's writer gives when those read
// back exactly, else with the shortest text that does.
TEST(LdfRealForms, RealsKeepEveryDigit)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.5, 4, "0.5000"},       {20.0, 3, "20.000"},     {10.417, 3, "10.417"},  {0.00001, 4, "0.00001"},
        {0.018174327, 4, "0.018174327"}, {19.2345, 3, "19.2345"}, {-40.0, 4, "-40.0000"}, {3e9 + 0.5, 4, "3000000000.5000"},
        {1e-300, 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = ldf::realText(c.value, c.decimals);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(std::stod(text), c.value);
        EXPECT_NE(text.find('.'), std::string::npos);
    }
    // Every real of the model goes through it.
    LINDescriptionFile root;
    ldftest::parse(header + "Nodes { Master: M, 0.018174327 ms, 0.00001 ms; Slaves: S; }\n" + signals + frames +
                       "Node_attributes { S { LIN_protocol = \"2.1\"; configured_NAD = 1; P2_min = 0.0001234 ms; } }\n"
                       "Schedule_tables { T { F delay 1.23456 ms; } }\n"
                       "Signal_encoding_types { E { physical_value, 0, 254, 0.00001, 0.018174327; } }\n",
                   root);
    const std::string written = ldftest::written(root);
    for (const char* digits : {"0.018174327 ms", "0.00001 ms", "0.0001234 ms", "delay 1.23456 ms", ",0.00001,0.018174327"})
        EXPECT_NE(written.find(digits), std::string::npos) << digits;
}

// Version texts are read as "%d.%d" reads them: blanks before each number,
// a sign, what follows ignored, a number beyond 32 bits saturating; a part
// not read leaves its output alone.
TEST(LdfFormatString, ReadVersion)
{
    struct Case {
        const char* text;
        int parts;
        int major;
        int minor;
    };
    const Case cases[] = {
        {"2.1", 2, 2, 1},        {" 2. 1", 2, 2, 1},  {"2.1.3", 2, 2, 1},      {"2", 1, 2, -9},
        {"2.x", 1, 2, -9},       {"2 .1", 1, 2, -9},  {"x", 0, -9, -9},        {"", 0, -9, -9},
        {"-1.+0", 2, -1, 0},     {"J2602_1_1.0", 0, -9, -9},
        {"99999999999.1", 2, INT32_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int major = -9;
        int minor = -9;
        EXPECT_EQ(ldf::readVersion(c.text, major, minor), c.parts);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
    }
}

} // namespace
