// The model root: its writer, header check, lookups, index lookups and
// uniqueness tests.

#include "LdfTestSupport.h"

namespace {

using namespace ldf;
using ldftest::crlf;
using ldftest::written;

TEST(LdfRoot, FreshRootWritesHeaderAndRequiredSections)
{
    LINDescriptionFile root;
    EXPECT_EQ(written(root), crlf("LIN_description_file ;\n"
                                  "LIN_protocol_version = \"2.1\" ;\n"
                                  "LIN_language_version = \"2.1\" ;\n"
                                  "LIN_speed = 20.000 kbps ;\n"
                                  "Nodes {\n"
                                  "}\n"
                                  "Signals {\n"
                                  "}\n"
                                  "Frames {\n"
                                  "}\n"
                                  "Schedule_tables {\n"
                                  "}\n"));
}

TEST(LdfRoot, SectionsInGrammarOrderAtTheIndent)
{
    LINDescriptionFile root;
    root.setChannelName("CH");
    root.sporadicFrames = std::make_shared<SporadicFrames>();
    root.sporadicFrames->push_back(std::make_shared<SporadicFrame>("SP"));
    root.eventTriggeredFrames = std::make_shared<EventTriggeredFrames>();
    root.eventTriggeredFrames->push_back(std::make_shared<EventTriggeredFrame>("E", 58));
    root.signalRepresentations = std::make_shared<SignalRepresentations>();
    root.signalEncodingTypes = std::make_shared<SignalEncodingTypes>();
    root.diagnosticAddresses = std::make_shared<DiagAddresses>();
    root.nodeCompositions = std::make_shared<NodeCompositions>(); // empty: prints nothing
    EXPECT_EQ(written(root, 1), crlf("    LIN_description_file ;\n"
                                     "    LIN_protocol_version = \"2.1\" ;\n"
                                     "    LIN_language_version = \"2.1\" ;\n"
                                     "    LIN_speed = 20.000 kbps ;\n"
                                     "    Channel_name = \"CH\" ;\n"
                                     "    Nodes {\n"
                                     "    }\n"
                                     "    Diagnostic_addresses {\n"
                                     "    }\n"
                                     "    Signals {\n"
                                     "    }\n"
                                     "    Frames {\n"
                                     "    }\n"
                                     "    Sporadic_frames {\n"
                                     "        SP:;\n"
                                     "     }\n"
                                     "    Event_triggered_frames {\n"
                                     "        E: 58;\n"
                                     "    }\n"
                                     "    Schedule_tables {\n"
                                     "    }\n"
                                     "    Signal_encoding_types {\n"
                                     "    }\n"
                                     "    Signal_representation {\n"
                                     "    }\n"));
}

TEST(LdfRoot, VersionMapping)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ISO17987 J2602", "2.2"}, {"SAE J2602", "2.0"}, {"2.1", "2.1"}, {"free text", "free text"}, {"iso", "iso"}};
    for (const auto& [given, stored] : cases) {
        LINDescriptionFile root;
        root.setProtocolVersion(given);
        root.setLanguageVersion(given);
        EXPECT_EQ(root.getProtocolVersion(), stored) << given;
        EXPECT_EQ(root.getLanguageVersion(), stored) << given;
    }
}

TEST(LdfRoot, HeaderCheck)
{
    const char* const low = "LIN bus speed is too low (1 kBit/s min.)!";
    const char* const high = "LIN bus speed is too high (200 kBit/s max.)!";
    const char* const baud = "The Baudrate does not match with Specification of LIN-Bus (max. 20kbit/s).\n\t\tDo you like "
                             "continue?";
    const char* const channel = "\"Channel_name\" only valid for LDF language version >= 2.1!";
    struct Case {
        double speed;
        const char* language;
        const char* channelName;
        const char* message; // empty: passes
    };
    const Case cases[] = {
        {0.5, "2.1", "", low},       {1.0, "2.1", "", ""},        {20.0, "2.1", "", ""},
        {20.5, "2.1", "", baud},     {200.0, "2.1", "", baud},    {250.0, "2.1", "", high},
        {19.2, "2.1", "C", ""},      {19.2, "2.0", "C", channel}, {19.2, "1.3", "C", channel},
        {19.2, "J2602", "C", channel}, {19.2, "1.3", "", ""},     {19.2, "3.0", "C", ""},
        // A version text without numbers reads as 0.0.
        {19.2, "word", "C", channel},  {19.2, "word", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " " + c.language + " '" + c.channelName + "'");
        LINDescriptionFile root;
        root.setSpeed(c.speed);
        root.setLanguageVersion(c.language);
        root.setChannelName(c.channelName);
        std::string message = "before";
        EXPECT_EQ(root.check(message, &root), !*c.message);
        EXPECT_EQ(message, *c.message ? c.message : "before");
    }
}

TEST(LdfRoot, HeaderCheckKeepsDiagnosticSignalsInStep)
{
    LINDescriptionFile v13;
    v13.setLanguageVersion("1.3");
    v13.diagnosticSignals = std::make_shared<DiagnosticSignals>();
    std::string message;
    EXPECT_TRUE(v13.check(message, &v13));
    EXPECT_FALSE(v13.diagnosticSignals);

    LINDescriptionFile v21;
    v21.diagnosticFrames = std::make_shared<DiagnosticFrames>();
    EXPECT_TRUE(v21.check(message, &v21));
    EXPECT_TRUE(v21.diagnosticSignals);

    // A failed check changes nothing.
    LINDescriptionFile v20;
    v20.setLanguageVersion("2.0");
    v20.setChannelName("C");
    v20.diagnosticFrames = std::make_shared<DiagnosticFrames>();
    EXPECT_FALSE(v20.check(message, &v20));
    EXPECT_FALSE(v20.diagnosticSignals);
}

TEST(LdfRoot, LookupsCreatePlaceholdersOnlyWhenAsked)
{
    LINDescriptionFile root;
    EXPECT_FALSE(root.findNode("N", false));
    EXPECT_TRUE(root.nodes.placeholders.empty());
    const auto node = root.findNode("N", true);
    EXPECT_EQ(root.findNode("N", true), node);
    EXPECT_EQ(root.findNode("N", false), node);
    EXPECT_EQ(root.nodes.placeholders.size(), 1u);

    const auto signal = root.findSignal("S", true);
    EXPECT_EQ(signal->getType(), GenericSignal::TypeGeneric);
    EXPECT_EQ(root.findSignalOrGroup("S", false), signal);
    EXPECT_EQ(root.findFrame("F", true)->getId(), -1);
    const auto table = root.findScheduleTable("T", true);
    EXPECT_EQ(root.findScheduleTable("T", false), table);

    // The encoding-type section appears even for a lookup without creation.
    EXPECT_FALSE(root.findEncodingType("E", false));
    ASSERT_TRUE(root.signalEncodingTypes);
    EXPECT_NE(written(root).find("Signal_encoding_types {\r\n}\r\n"), std::string::npos);
}

TEST(LdfRoot, LookupsSearchDeclaredObjectsFirst)
{
    LINDescriptionFile root;
    auto placeholder = root.findSignal("A", true);
    auto declared = std::make_shared<Signal>("A");
    root.signals.push_back(declared);
    EXPECT_EQ(root.findSignal("A", true), declared);
    root.signalGroups = std::make_shared<SignalGroups>();
    auto group = std::make_shared<SignalGroup>("G");
    root.signalGroups->push_back(group);
    EXPECT_EQ(root.findSignalOrGroup("G", true), group);
    EXPECT_NE(root.findSignal("G", true), group); // groups are not signals
    // A renamed declared object is no longer found by its old name.
    declared->setName("B");
    EXPECT_EQ(root.findSignal("A", false), placeholder);
    EXPECT_EQ(root.findSignal("B", false), declared);
}

TEST(LdfRoot, IndexLookupsCountDeclaredObjects)
{
    LINDescriptionFile root;
    root.nodes.slaves = {std::make_shared<SlaveNode>("S1"), std::make_shared<SlaveNode>("S2")};
    root.findNode("P", true);
    EXPECT_EQ(root.getNodeIndex("S1"), 1u);
    EXPECT_EQ(root.getNodeIndex("S2"), 2u);
    EXPECT_EQ(root.getNodeIndex("P"), LINDescriptionFile::NoIndex);
    root.nodes.master = std::make_shared<MasterNode>("M");
    EXPECT_EQ(root.getNodeIndex("M"), 0u);
    root.scheduleTables.push_back(std::make_shared<ScheduleTable>("T0"));
    root.scheduleTables.push_back(std::make_shared<ScheduleTable>("T1"));
    EXPECT_EQ(root.getScheduleTableIndex("T1"), 1u);
    EXPECT_EQ(root.getScheduleTableIndex("T2"), LINDescriptionFile::NoIndex);
}

TEST(LdfRoot, FrameIdUniqueness)
{
    LINDescriptionFile root;
    auto f1 = std::make_shared<Frame>("F1", 0x10, nullptr, -1, Frame::SignalList{});
    auto f2 = std::make_shared<Frame>("F2", 0x10, nullptr, -1, Frame::SignalList{});
    root.frames.push_back(f1);
    EXPECT_FALSE(root.isFrameIdUnique(f1.get(), 64));
    EXPECT_FALSE(root.isFrameIdUnique(f1.get(), 0xFFFFFFFFu));
    EXPECT_TRUE(root.isFrameIdUnique(f1.get(), 0x10)); // never clashes with itself
    root.frames.push_back(f2);
    EXPECT_FALSE(root.isFrameIdUnique(f1.get(), 0x10));
    root.dynamicFrames = std::make_shared<DynamicFrames>();
    root.dynamicFrames->push_back(0x10);
    EXPECT_TRUE(root.isFrameIdUnique(f1.get(), 0x10));

    // A defined and an event-triggered frame with one id.
    root.frames.pop_back();
    auto e = std::make_shared<EventTriggeredFrame>("E", 0x10);
    root.eventTriggeredFrames = std::make_shared<EventTriggeredFrames>();
    root.eventTriggeredFrames->push_back(e);
    EXPECT_FALSE(root.isFrameIdUnique(f1.get(), 0x10));
    EXPECT_TRUE(root.isFrameIdUnique(e.get(), 0x10)); // 0x10 is dynamic
    root.dynamicFrames->clear();
    EXPECT_FALSE(root.isFrameIdUnique(e.get(), 0x10));
}

TEST(LdfRoot, ResolvingAFramePlaceholder)
{
    LINDescriptionFile root;
    auto placeholder = root.findFrame("F", true);
    root.scheduleTables.push_back(std::make_shared<ScheduleTable>("T"));
    root.scheduleTables[0]->addItem(ScheduleItem(placeholder, 10.0));
    root.sporadicFrames = std::make_shared<SporadicFrames>();
    root.sporadicFrames->push_back(std::make_shared<SporadicFrame>("S", FrameList{placeholder}));
    auto frame = std::make_shared<Frame>("F");
    EXPECT_TRUE(root.resolveFrameReferences(frame));
    EXPECT_TRUE(root.frames.placeholders.empty());
    EXPECT_EQ(root.scheduleTables[0]->getItems()[0].getFrame(), frame);
    EXPECT_EQ((*root.sporadicFrames)[0]->getFrames()[0], frame);
    EXPECT_FALSE(root.resolveFrameReferences(frame));
}

} // namespace
