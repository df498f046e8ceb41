// Frames: printing, lengths and the frame checks.

#include "LdfTestSupport.h"

namespace {

using namespace ldf;
using ldftest::crlf;
using ldftest::written;

// A file with a master M and slaves S1, S2, for the checks.
struct FrameFile {
    // The file the checks look things up in. It shares ownership of the nodes, signals and frames
    // with the test's own pointers, so a change through either side is seen by both.
    LINDescriptionFile root;
    std::shared_ptr<MasterNode> master = std::make_shared<MasterNode>("Master", 5.0, 0.1);
    std::shared_ptr<SlaveNode> s1 = std::make_shared<SlaveNode>("S1");
    std::shared_ptr<SlaveNode> s2 = std::make_shared<SlaveNode>("S2");

    // Enters the nodes in the file, since the frame checks compare a frame's publisher with the
    // file's nodes.
    FrameFile()
    {
        root.nodes.master = master;
        root.nodes.slaves = {s1, s2};
    }
    // Creates a signal of the given size in bits, published by the master and without subscribers,
    // and lists it in the file.
    std::shared_ptr<Signal> signal(const std::string& name, uint32_t size)
    {
        auto s = std::make_shared<Signal>(name, size, 0u, master, Signal::NodeList{});
        root.signals.push_back(s);
        return s;
    }
    // Creates a frame and lists it in the file before it is checked, so the checks for unique
    // names and ids see it among the others. Frames of one FrameFile therefore need different
    // names and ids unless a clash is wanted. A size of -1 leaves the length to the id.
    std::shared_ptr<Frame> frame(const std::string& name, int32_t id, std::shared_ptr<Node> publisher, int32_t size,
                                 Frame::SignalList entries = {})
    {
        auto f = std::make_shared<Frame>(name, id, std::move(publisher), size, std::move(entries));
        root.frames.push_back(f);
        return f;
    }
    // Turns the result into one string, empty for a pass, so that a test compares verdict and text
    // in one step.
    std::string check(Checkable& object)
    {
        std::string message;
        return object.check(message, &root) ? "" : message;
    }
};

TEST(LdfFrames, FramePrinting)
{
    FrameFile file;
    auto a = file.signal("A", 8);
    // The offset is in bits and follows the signal's name. The last field of the head line is the
    // size in bytes; the next case, with size -1, leaves it out together with its comma.
    EXPECT_EQ(written(*file.frame("F1", 0x10, file.master, 2, {{a, 0}}), 1),
              crlf("    F1:0x10,Master,2{\n        A,0;\n    }\n"));
    EXPECT_EQ(written(Frame("F1", 0x10, file.master, -1, {})), crlf("F1:0x10,Master{\n}\n"));
    // A missing publisher leaves its field empty but keeps both commas, so the size stays in third
    // place.
    EXPECT_EQ(written(Frame("F1", 0x10, nullptr, 2, {})), crlf("F1:0x10,,2{\n}\n"));
}

TEST(LdfFrames, LengthFromSizeOrId)
{
    // Bits 4 and 5 of the id code the length: ids up to 0x1F give 2 bytes, 0x20 to 0x2F give 4,
    // and 0x30 and above give 8. The pairs sit at the edges of these ranges.
    const std::pair<int32_t, int32_t> byId[] = {{0x00, 2}, {0x1F, 2}, {0x20, 4}, {0x2F, 4}, {0x30, 8}, {0x3C, 8}};
    for (const auto& [id, length] : byId)
        EXPECT_EQ(Frame("F", id, nullptr, -1, {}).getLength(), length) << id;
    // A given size wins over the id, which alone would mean 8 bytes.
    EXPECT_EQ(Frame("F", 0x3C, nullptr, 3, {}).getLength(), 3);
    EXPECT_EQ(GenericFrame("P").getLength(), 0);
    // F has 4 bytes and G has 2 by their ids. The event triggered frame reports 4, not the sum.
    EXPECT_EQ(EventTriggeredFrame("E", 1, FrameList{std::make_shared<Frame>("F", 0x20, nullptr, -1, Frame::SignalList{}),
                                                  std::make_shared<Frame>("G", 0x10, nullptr, -1, Frame::SignalList{})})
                  .getLength(),
              4);
}

TEST(LdfFrames, FrameChecks)
{
    // The text for a frame that needs 3 bytes: the 16-bit signal at offset 8 ends at bit 24. Id
    // 0x10 codes only 2 bytes, and the next step, 0x2x, codes 4.
    const char* const lengthMessage = "You chose to represent the frame length within the Frame-ID. The current ID\n"
                                      "represents a too short length!\nEither set the size value to >=3 or the first "
                                      "hex-digit of the ID to 2.";
    struct Case {
        const char* name;
        int32_t id;
        int32_t size;
        std::vector<std::pair<uint32_t, uint32_t>> signals; // (size, offset)
        bool publisher;
        std::string message;
    };
    // Each case breaks at most one rule, or shows which rule is reported. A 32-bit signal at
    // offset 32 ends at bit 64, so 8 bytes are needed and 5 are too few. S0 covers bits 0 to 7 and
    // S1 starts at bit 7, so they share one bit. Offset 60 plus 8 bits is 68, above the limit of
    // 64.
    const Case cases[] = {
        {"sound", 0x10, 2, {{8, 0}, {8, 8}}, true, ""},
        {"id coded length too short", 0x10, -1, {{16, 8}}, true, lengthMessage},
        {"size too small", 0x10, 5, {{32, 32}}, true, "The given Frame size is too small (min. 8)!"},
        {"size large enough", 0x10, 8, {{32, 32}}, true, ""},
        {"overlap names the later signal", 0x10, 2, {{8, 0}, {4, 7}}, true, "The Signal S1 overlaps with another Signal!"},
        {"beyond 64 bits", 0x10, 8, {{8, 60}}, true,
         "The Signal S0 exceeds the maximum frame length (offset + length > 64 bit)!"},
        {"no publisher", 0x10, 2, {}, false, "The Frame needs a Publisher! Please specify one."},
        {"id above 63", 64, 2, {}, true,
         "The Frame needs an unique (within both Frames and EventTriggeredFrames) and valid ID!\nIt must be an integer "
         "value in the range 0 to 63."},
        {"no entries pass both length rules", 0x10, 0, {}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case; otherwise the frames named "F" from earlier cases would clash
        // with this one.
        FrameFile file;
        Frame::SignalList entries;
        for (size_t i = 0; i < c.signals.size(); ++i) {
            // Signals are named by position, S0, S1 and so on, which are the names the expected
            // messages use.
            std::string name = "S";
            name += std::to_string(i);
            entries.emplace_back(file.signal(name, c.signals[i].first), c.signals[i].second);
        }
        // Both branches of the conditional need a common type, so the master is converted to a
        // Node pointer first.
        auto frame = file.frame("F", c.id, c.publisher ? std::shared_ptr<Node>(file.master) : nullptr, c.size, entries);
        EXPECT_EQ(file.check(*frame), c.message);
    }

    FrameFile file;
    // An entry whose signal is missing can be identified only by its offset, so the message gives
    // that instead of a name.
    auto frame = file.frame("F", 1, file.master, 2, {SignalOffset(nullptr, 3)});
    EXPECT_EQ(file.check(*frame), "Non-existent Signal at offset 3! Please correct.");
    // With true as its second argument, findFrame leaves a placeholder for a name it does not
    // find. The real F2 added next then shares its name with that placeholder and fails the
    // uniqueness rule.
    file.root.findFrame("F2", true);
    auto named = file.frame("F2", 2, file.master, 2);
    EXPECT_EQ(file.check(*named), "The Frame needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; "
                                  "it must start with an alphabetic character or an underscore.");
    std::string message;
    EXPECT_FALSE(frame->check(message, nullptr));
    EXPECT_EQ(message, "ldf::Frame: got NULL pointer as ldf!");
}

TEST(LdfFrames, SporadicFrames)
{
    FrameFile file;
    auto f1 = file.frame("F1", 1, file.master, 2);
    // Published by a slave on purpose: it prints like any other frame, but breaks the rule checked
    // further down.
    auto f2 = file.frame("F2", 2, file.s1, 2);
    auto sporadic = std::make_shared<SporadicFrame>("S1", FrameList{f1, f2});
    EXPECT_EQ(written(*sporadic), "S1:F1,F2;\r\n");
    SporadicFrames section;
    // An empty section prints nothing at all, not even its braces.
    EXPECT_EQ(written(section), "");
    section.push_back(sporadic);
    // The closing brace has one space in front of it, unlike the other sections in these tests.
    EXPECT_EQ(written(section), crlf("Sporadic_frames {\n    S1:F1,F2;\n }\n"));

    file.root.sporadicFrames = std::make_shared<SporadicFrames>(section);
    EXPECT_EQ(file.check(*sporadic),
              "All frames must be published by the master node, but frame 'F2' is published by a slave.");
    // With the slave's frame gone, the same object passes, so the earlier failure came from F2
    // alone.
    sporadic->removeFrame(f2);
    EXPECT_EQ(file.check(*sporadic), "");
    file.root.diagnosticFrames = std::make_shared<DiagnosticFrames>();
    // The master request frame lives in the diagnostic section and not in the list of ordinary
    // frames, yet it is accepted as published by the master.
    sporadic->addFrame(file.root.diagnosticFrames->masterReq);
    EXPECT_EQ(file.check(*sporadic), "");
    // The name is unknown, so this adds a placeholder of type GenericFrame, which the check
    // refuses because it has no publisher to look at.
    sporadic->addFrame(file.root.findFrame("Nowhere", true));
    EXPECT_EQ(file.check(*sporadic), "ldf::EventTriggeredFrame: illegal GenericFrame (must always be 'Frame')!");
}

TEST(LdfFrames, EventTriggeredFramePrinting)
{
    auto f1 = std::make_shared<Frame>("F1");
    auto f2 = std::make_shared<Frame>("F2");
    // The table name comes before the id when there is one. The id prints in decimal here, unlike
    // the hexadecimal ids of ordinary frames.
    EXPECT_EQ(written(EventTriggeredFrame("E1", 58, FrameList{f1, f2}, std::make_shared<ScheduleTable>("T1"))),
              "E1: T1, 58, F1, F2;\r\n");
    EXPECT_EQ(written(EventTriggeredFrame("E1", 58, FrameList{f1, f2})), "E1: 58, F1, F2;\r\n");
    EXPECT_EQ(written(EventTriggeredFrames()), "");
}

TEST(LdfFrames, EventTriggeredFrameChecks)
{
    FrameFile file;
    // B1 is used at offset 8 and leaves the first byte free, as the rule demands; B0 is placed at
    // offset 0 to break it. F4, G4 and H4 have 4 bytes by their ids and F8 has 8. F4 and H4 share
    // the publisher S1.
    auto b1 = file.signal("B1", 8);
    auto b0 = file.signal("B0", 8);
    auto f4 = file.frame("F4", 0x20, file.s1, -1, {{b1, 8}});
    auto f8 = file.frame("F8", 0x30, file.s2, -1, {{b1, 8}});
    auto g4 = file.frame("G4", 0x21, file.s2, -1, {{b0, 0}});
    auto h4 = file.frame("H4", 0x22, file.s1, -1, {{b1, 8}});
    file.root.eventTriggeredFrames = std::make_shared<EventTriggeredFrames>();
    struct Case {
        const char* name;
        FrameList frames;
        std::string message;
    };
    // F4 and F8 come from different slaves, so their lengths are the one thing wrong. F4 and H4
    // agree in length and differ from a sound pair just in the shared publisher.
    const Case cases[] = {
        {"sound", {f4}, ""},
        {"lengths differ", {f4, f8},
         "All frames must be of the same length (1-8). Length of node 'F8' is 8,\nwhereas the others length is 4."},
        {"first byte used", {g4}, "First byte must left empty by all frames. Signal 'B0' in Frame 'G4'\nis at offset 0."},
        {"shared publisher", {f4, h4},
         "All associated Frames within one Event Triggered Frame must be published\nby different Nodes!\n\nFrames 'H4' "
         "and 'F4' share the same Node 'S1'."},
        {"no frame", {}, "The Event Triggered Frame must associate at least 1 Unconditional Frame!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventTriggeredFrame frame("E", 58, c.frames);
        EXPECT_EQ(file.check(frame), c.message);
    }

    // The collision-resolving table needs protocol version 2.1, whatever the language version says.
    const std::pair<const char*, bool> versions[] = {{"2.0", false}, {"2.1", true}, {"3.0", true}, {"1.3", false}};
    for (const auto& [version, passes] : versions) {
        // The language version stays at 1.3 throughout, so the outcome can follow only the
        // protocol version. The table is what makes the version matter: without one, the same
        // frame passed above.
        file.root.setProtocolVersion(version);
        file.root.setLanguageVersion("1.3");
        EventTriggeredFrame frame("E", 58, {f4}, std::make_shared<ScheduleTable>("T"));
        EXPECT_EQ(file.check(frame).empty(), passes) << version;
    }
}

TEST(LdfFrames, DiagnosticAndDynamicFrames)
{
    // Each of the two frames holds eight signals placed 8 bits apart, from B0 at offset 0 to B7 at
    // offset 56. They exist in a default-constructed section without being added.
    std::string expected = "Diagnostic_frames {\n    MasterReq : 60 {\n";
    for (int i = 0; i < 8; ++i)
        expected += "        MasterReqB" + std::to_string(i) + "," + std::to_string(8 * i) + ";\n";
    expected += "    }\n    SlaveResp : 61 {\n";
    for (int i = 0; i < 8; ++i)
        expected += "        SlaveRespB" + std::to_string(i) + "," + std::to_string(8 * i) + ";\n";
    expected += "    }\n}\n";
    EXPECT_EQ(written(DiagnosticFrames()), crlf(expected));

    DynamicFrames dynamic;
    EXPECT_EQ(written(dynamic), "");
    LINDescriptionFile root;
    std::string message;
    // An empty list passes whatever the version, so files without this section are not held to the
    // rule.
    EXPECT_TRUE(dynamic.check(message, &root));
    // The entries are plain ids; 16 and 17 print as 0x10 and 0x11, on one line and without a
    // semicolon.
    dynamic.push_back(16);
    dynamic.push_back(17);
    EXPECT_EQ(written(dynamic), "dynamic_frames { 0x10 , 0x11 }\r\n");
    EXPECT_FALSE(dynamic.check(message, &root));
    EXPECT_EQ(message, "DynamicFrames can only be used with LDF language version 2.0.\n\n");
    // Setting the protocol version is enough to make the list pass, although the message speaks of
    // the language version.
    root.setProtocolVersion("2.0");
    EXPECT_TRUE(dynamic.check(message, &root));
    // A passing check also clears the text left by the failure before it.
    EXPECT_EQ(message, "");
}

} // namespace
