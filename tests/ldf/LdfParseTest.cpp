// What the grammar actions build: header values, declared objects, names
// resolved to declared objects or placeholders, and what faulty entries
// leave behind.

#include "LdfTestSupport.h"

namespace {

using ldf::LINDescriptionFile;
using ldftest::minimalFile;

// Parses in its constructor and keeps the model together with the outcome. Members are built in
// the order they are declared, so root must stay above run, whose initializer already writes into
// it.
struct Parsed {
    LINDescriptionFile root;
    ldftest::ParseRun run;
    explicit Parsed(const std::string& text) : run(ldftest::parse(text, root)) {}
};

const std::string header = "LIN_description_file; LIN_language_version = \"2.1\"; LIN_speed = 19.2 kbps;\n"
                           "Nodes { Master: M, 5 ms, 1 ms; Slaves: S; }\n";

TEST(LdfParse, MinimalFile)
{
    // The slave publishes A and the frame here, so the checks below must find the slave and not
    // the master.
    Parsed p(header + "Signals { A: 8, 3, S, M; }\nFrames { F: 0x21, S { A, 8; } }\n"
                      "Schedule_tables { T { F delay 10 ms; } }\n");
    const LINDescriptionFile& r = p.root;
    EXPECT_EQ(p.run.result, 0);
    EXPECT_TRUE(p.run.errors.empty());
    // The text has no LIN_protocol_version statement, so this value does not come from the file.
    EXPECT_EQ(r.getProtocolVersion(), "2.1");
    EXPECT_EQ(r.getLanguageVersion(), "2.1");
    EXPECT_DOUBLE_EQ(r.getSpeed(), 19.2);
    EXPECT_EQ(r.getChannelName(), "");
    ASSERT_TRUE(r.nodes.master);
    EXPECT_EQ(r.nodes.master->getName(), "M");
    EXPECT_DOUBLE_EQ(r.nodes.master->getTimeBase(), 5.0);
    ASSERT_EQ(r.nodes.slaves.size(), 1u);
    ASSERT_EQ(r.signals.size(), 1u);
    // The pointers are compared in this test, so a second object of the same name would not pass.
    EXPECT_EQ(r.signals[0]->getPublisher(), r.nodes.slaves[0]);
    EXPECT_EQ(r.signals[0]->getInitValue(), 3u);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0]->getId(), 0x21);
    EXPECT_EQ(r.frames[0]->getSignals()[0].getSignal(), r.signals[0]);
    ASSERT_EQ(r.scheduleTables.size(), 1u);
    EXPECT_EQ(r.scheduleTables[0]->getItems()[0].getFrame(), r.frames[0]);
    // Every name used in the text is declared in it, so no placeholder may be left over.
    EXPECT_TRUE(r.nodes.placeholders.empty());
    EXPECT_TRUE(r.signals.placeholders.empty());
    EXPECT_TRUE(r.frames.placeholders.empty());
    // A section that is not in the text stays a null pointer, which differs from a section that is
    // present but empty.
    EXPECT_FALSE(r.nodeCompositions || r.diagnosticAddresses || r.diagnosticSignals || r.dynamicFrames ||
                 r.eventTriggeredFrames || r.sporadicFrames || r.diagnosticFrames || r.nodeAttributes ||
                 r.signalGroups || r.signalEncodingTypes || r.signalRepresentations);
}

TEST(LdfParse, VersionTexts)
{
    struct Case {
        const char* statement;
        const char* protocol;
    };
    // An unquoted 2.10 is read as a number and loses its last zero, while the quoted one is kept
    // as text. Names of other standards are mapped to a version: "ISO" gives 2.2 and "J2602" gives
    // 2.0, and when both occur ISO decides. Text that matches neither is kept as it stands.
    const Case cases[] = {
        {"LIN_protocol_version = 2.10;", "2.1"},
        {"LIN_protocol_version = \"2.10\";", "2.10"},
        {"LIN_protocol_version = \"ISO17987:2016\";", "2.2"},
        {"LIN_protocol_version = \"J2602_1_1.0\";", "2.0"},
        {"LIN_protocol_version = \"J2602 ISO\";", "2.2"},
        {"LIN_protocol_version = \"abc\";", "abc"},
        {"LIN_protocol_version = 2;", "2.1"}, // an error: an integer is no version
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string text = minimalFile();
        // Everything from LIN_protocol_version up to LIN_language_version is replaced by the
        // statement of the case. This needs the protocol statement to come directly before the
        // language statement in the minimal file.
        Parsed p(text.substr(0, text.find("LIN_protocol_version")) + c.statement +
                 text.substr(text.find("LIN_language_version")));
        EXPECT_EQ(p.root.getProtocolVersion(), c.protocol);
    }

    // LIN_protocol of a node keeps the number as written.
    Parsed p(minimalFile("", "Node_attributes { S1 { LIN_protocol = 2.10; configured_NAD = 1; } }\n"));
    ASSERT_TRUE(p.root.nodeAttributes);
    // The same unquoted 2.10 becomes 2.1 in the header statement, so the two places treat a number
    // differently.
    EXPECT_EQ((*p.root.nodeAttributes)[0]->getProtocol(), "2.10");
}

TEST(LdfParse, FrameSizeIsResetPerEntry)
{
    // F1 gives the optional size 4 and F2 gives none. If the value read for F1 were carried over,
    // F2 would come out with size 4 as well.
    Parsed p(header + "Signals { A: 8, 0, M, S; }\nFrames { F1: 1, M, 4 { A, 0; } F2: 2, M { A, 0; } }\n"
                      "Schedule_tables { T { F1 delay 10 ms; } }\n");
    ASSERT_EQ(p.root.frames.size(), 2u);
    EXPECT_EQ(p.root.frames[0]->getSize(), 4);
    EXPECT_TRUE(p.root.frames[1]->isSizeUndefined());
}

TEST(LdfParse, FaultySignalEntryLeavesAPlaceholder)
{
    // The faulty entry stands between two good ones, and the frame still refers to it by name.
    Parsed p(header + "Signals { A: 8, 0, M, S; Bad: oops; C: 8, 0, M; }\nFrames { F: 1, M { Bad, 0; A, 8; } }\n"
                      "Schedule_tables { T { F delay 10 ms; } }\n");
    EXPECT_EQ(p.run.result, 0);
    ASSERT_EQ(p.run.errors.size(), 2u);
    // The first report is the syntax error itself; this second one tells which signal was dropped
    // because of it.
    EXPECT_EQ(p.run.errors[1], "Line: 3 - syntax error in the signal: the signal is left out (Bad)");
    // Only A and C are declared. C shows that reading went on at the next entry.
    ASSERT_EQ(p.root.signals.size(), 2u);
    EXPECT_EQ(p.root.signals[1]->getName(), "C");
    ASSERT_EQ(p.root.signals.placeholders.size(), 1u);
    EXPECT_EQ(p.root.signals.placeholders[0]->getName(), "Bad");
    // The placement of Bad is kept and points at the placeholder, so the frame does not lose an
    // entry because the signal was dropped.
    EXPECT_EQ(p.root.frames[0]->getSignals()[0].getSignal(), p.root.signals.placeholders[0]);
}

TEST(LdfParse, InitialValueArrayKeepsEightLowBytes)
{
    // Ten values are given for 64 bits. 0x1FF does not fit a byte and keeps its low part 0xFF, the
    // next seven are taken as they are, and 9 and 10 are dropped.
    Parsed p(header + "Signals { A: 64, {0x1FF, 2, 3, 4, 5, 6, 7, 8, 9, 10}, M; }\nFrames { F: 1, M { A, 0; } }\n"
                      "Schedule_tables { T { F delay 10 ms; } }\n");
    const auto& signal = *p.root.signals[0];
    ASSERT_TRUE(signal.isInitValueArray());
    uint8_t bytes[8] = {};
    signal.getInitValueArray(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{0xFF, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(LdfParse, CollisionResolvingTableIsTheDefinedTable)
{
    // The event-triggered frame names T2 before any schedule table is declared. T2 is the second
    // table, so taking simply the first one would be noticed.
    Parsed p(header + "Signals { A: 8, 0, S; }\nFrames { F: 0x10, S { A, 8; } }\n"
                      "Event_triggered_frames { E: T2, 58, F; }\n"
                      "Schedule_tables { T1 { F delay 10 ms; } T2 { F delay 10 ms; } }\n");
    ASSERT_TRUE(p.root.eventTriggeredFrames);
    const auto table = (*p.root.eventTriggeredFrames)[0]->getCollisionResolvingScheduleTable();
    ASSERT_EQ(p.root.scheduleTables.size(), 2u);
    EXPECT_EQ(table, p.root.scheduleTables[1]);
    EXPECT_TRUE(p.root.scheduleTables.placeholders.empty());
    EXPECT_EQ(table->getItemCount(), 1u);
}

// The collision-resolving table usually lists its own event-triggered frame:
// the model still goes with its root, and answers the same while it lives.
TEST(LdfParse, ModelWithASelfResolvingEventFrameIsFreed)
{
    // Weak pointers watch the objects without keeping them alive, so they can tell after the block
    // whether each one was freed.
    std::weak_ptr<LINDescriptionFile> root;
    std::weak_ptr<ldf::ScheduleTable> table;
    std::weak_ptr<ldf::GenericFrame> frame;
    {
        // The model is shared and local to the block, so the end of the block drops the last
        // reference the test holds.
        auto model = std::make_shared<LINDescriptionFile>();
        const auto run = ldftest::parse(header + "Signals { A: 8, 0, S; }\nFrames { F: 0x10, S { A, 8; } }\n"
                                                 "Event_triggered_frames { E: T, 58, F; }\n"
                                                 "Schedule_tables { T { E delay 10 ms; } }\n",
                                        *model);
        ASSERT_EQ(run.result, 0);
        ASSERT_TRUE(run.errors.empty());
        const auto event = (*model->eventTriggeredFrames)[0];
        // Together with the next check this proves that the ring exists: the event frame leads to
        // the table, and the table's entry leads back to the frame. Without it the checks after
        // the block would prove nothing.
        ASSERT_EQ(event->getCollisionResolvingScheduleTable(), model->scheduleTables[0]);
        ASSERT_EQ(model->scheduleTables[0]->getItems()[0].getFrame(), event);
        std::string message;
        // The references must still work while the model lives, not just fail to keep it alive.
        EXPECT_TRUE(event->check(message, model.get())) << message;
        root = model;
        table = model->scheduleTables[0];
        frame = event;
    }
    // If frame and table owned each other, table and frame would not expire here even though the
    // model is gone.
    EXPECT_TRUE(root.expired());
    EXPECT_TRUE(table.expired());
    EXPECT_TRUE(frame.expired());
}

TEST(LdfParse, NodeAttributeBlocksStartFromDefaults)
{
    // Only S1 gives a product_id. The values read for it must not show up in the record of S2,
    // which follows directly.
    Parsed p(minimalFile("", "Node_attributes {\n"
                             "  S1 { LIN_protocol = \"2.1\"; configured_NAD = 0x10; product_id = 1, 2, 3; }\n"
                             "  S2 { LIN_protocol = \"2.1\"; configured_NAD = 0x11; }\n}\n"));
    ASSERT_TRUE(p.root.nodeAttributes);
    ASSERT_EQ(p.root.nodeAttributes->size(), 2u);
    const auto& first = *(*p.root.nodeAttributes)[0];
    const auto& second = *(*p.root.nodeAttributes)[1];
    EXPECT_EQ(first.getSupplierId(), 1);
    EXPECT_EQ(first.getVariant(), 3);
    EXPECT_EQ(second.getNode(), p.root.nodes.slaves[1]);
    // These four are the values of a record whose block does not mention them; 1, 2 and 3 here
    // would come from S1.
    EXPECT_EQ(second.getSupplierId(), 0x7FFF);
    EXPECT_EQ(second.getFunctionId(), 0x7FFF);
    EXPECT_EQ(second.getVariant(), 256);
    EXPECT_EQ(second.getInitialNAD(), -1);
}

// Protocol texts that are not plain numbers are written so that they read
// back, and the Node_attributes section with them.
TEST(LdfParse, NodeAttributeProtocolsSurviveWriteAndParse)
{
    for (const char* protocol : {"2.1", "2.2A", "2.1 rev B", "J2602_1_1.0", ""}) {
        SCOPED_TRACE(protocol);
        Parsed p(minimalFile("", std::string("Node_attributes { S1 { LIN_protocol = \"") + protocol +
                                     "\"; configured_NAD = 0x10; } }\n"));
        ASSERT_EQ(p.run.result, 0);
        ASSERT_TRUE(p.root.nodeAttributes);
        // The model is written out and the result parsed as a new file, so a protocol text printed
        // in a form the grammar rejects would show as an error in the second run.
        const std::string text = ldftest::written(p.root);
        Parsed again(text);
        EXPECT_EQ(again.run.result, 0);
        EXPECT_TRUE(again.run.errors.empty());
        ASSERT_TRUE(again.root.nodeAttributes);
        // Compared with the first parse and not with the literal, so the test does not depend on
        // the form in which the text is stored.
        EXPECT_EQ((*again.root.nodeAttributes)[0]->getProtocol(), (*p.root.nodeAttributes)[0]->getProtocol());
        ldftest::expectSameModel(p.root, again.root);
    }
}

TEST(LdfParse, EncodingTypesWithEmptyOrFaultyBodies)
{
    // One text holds an empty body, a body whose entry gives no encoding, a stray word between two
    // types, and a good type at the end that must still be reached.
    Parsed p(minimalFile("", "", "Signal_encoding_types { E1 { } E2 { logical_value 0; } oops; E3 { bcd_value; } }\n"));
    EXPECT_EQ(p.run.result, 0);
    ASSERT_TRUE(p.root.signalEncodingTypes);
    std::vector<std::string> names;
    for (const auto& type : *p.root.signalEncodingTypes) {
        names.push_back(type->getName());
        // E1 and E2 are kept without encodings; only E3 has one. The name is added to the message
        // because the check is shared by all types.
        EXPECT_EQ(type->getEncodingCount(), type->getName() == "E3" ? 1u : 0u) << type->getName();
    }
    // The stray "oops" declares no type, and the order of the text is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"E1", "E2", "E3"}));
}

TEST(LdfParse, DiagnosticSectionsGiveTheFixedObjects)
{
    // Ids, sizes, initial values and offsets in this text differ on purpose from the fixed ones,
    // so that a number taken over from the file would be noticed.
    std::string signals = "Diagnostic_signals {";
    std::string frames = "Diagnostic_frames { MasterReq : 99 {";
    for (int i = 0; i < 8; ++i) {
        signals += " MasterReqB" + std::to_string(i) + ": 1, 2;";
        frames += " MasterReqB" + std::to_string(i) + ", 5;";
    }
    frames += " } SlaveResp : 98 {";
    for (int i = 0; i < 8; ++i) {
        signals += " SlaveRespB" + std::to_string(i) + ": 3, 4;";
        frames += " SlaveRespB" + std::to_string(i) + ", 7;";
    }
    signals += " }\n";
    frames += " } }\n";
    Parsed p(minimalFile(signals, frames));
    EXPECT_EQ(p.run.result, 0);
    // The differing numbers are not reported either; they are read and have no effect.
    EXPECT_TRUE(p.run.errors.empty());
    ASSERT_TRUE(p.root.diagnosticSignals && p.root.diagnosticFrames);
    // The text says 99, and the model has 0x3C all the same.
    EXPECT_EQ(p.root.diagnosticFrames->masterReq->getId(), 0x3C);
    EXPECT_EQ(p.root.diagnosticFrames->slaveResp->getLength(), 8);
    // The lookup without creating finds the diagnostic frame by name, so schedule entries and
    // others can refer to it like to a declared one.
    EXPECT_EQ(p.root.findFrame("MasterReq", false), p.root.diagnosticFrames->masterReq);
}

TEST(LdfParse, SyntaxErrorInAFrameListIsRecovered)
{
    // The comma between name and offset is removed. Nine is the length of the replaced text, which
    // has to be changed along with it, and the position found in one copy of the minimal file is
    // valid for the other because both are the same text.
    Parsed p(minimalFile().replace(minimalFile().find("{ A, 0; }"), 9, "{ A 0; }"));
    EXPECT_EQ(p.run.result, 0);
    ASSERT_EQ(p.run.errors.size(), 2u);
    // The line number is left out of the comparison by searching for part of the report only.
    EXPECT_NE(p.run.errors[1].find("syntax error in the signal placement: the placement is left out (A)"),
              std::string::npos);
    // The frame itself survives; only its faulty placement is missing.
    ASSERT_EQ(p.root.frames.size(), 2u);
    EXPECT_TRUE(p.root.frames[0]->getSignals().empty());
}

TEST(LdfParse, NamesResolveToOneObjectEach)
{
    // Later is used by the sporadic frame before the next section declares it as an
    // event-triggered frame, so its kind is known only when that section has been read. E is never
    // declared.
    Parsed p(minimalFile("", "Sporadic_frames { SP: F1, Later; }\nEvent_triggered_frames { Later: 58, F2; }\n",
                         "Signal_representation { E: A, B; E: A; }\n"));
    const auto& r = p.root;
    ASSERT_TRUE(r.sporadicFrames && r.signalRepresentations && r.signalEncodingTypes);
    // An associated frame is an unconditional frame: an event-triggered
    // frame is reported and left out, and makes no placeholder.
    const auto& associated = (*r.sporadicFrames)[0]->getFrames();
    // F1 is the only one left of the two names listed.
    EXPECT_EQ(associated, ldf::FrameList{r.frames[0]});
    EXPECT_TRUE(r.frames.placeholders.empty());
    // Representations of an encoding type that nothing declares are left out.
    EXPECT_TRUE(r.signalRepresentations->empty());
    // Naming E twice must create neither a declared type nor a placeholder for it.
    EXPECT_TRUE(r.signalEncodingTypes->placeholders.empty());
    EXPECT_TRUE(r.signalEncodingTypes->empty());
    EXPECT_EQ(p.run.errors.size(), 3u);
}

// Entries with a syntax error inside an entry list: each faulty entry is
// reported and declares nothing, and never changes or repeats the entry
// before it.
TEST(LdfParse, FaultyEntriesDeclareNothing)
{
    // Both types are declared, so in the representation cases the syntax error is the only thing
    // wrong.
    const std::string encodingTypes = "Signal_encoding_types { E1 { bcd_value; } E2 { bcd_value; } }\n";
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const LINDescriptionFile&)> expect;
    };
    // A null entry is shown as "<null>", so that it fails the comparison instead of ending the
    // test program.
    auto frameNames = [](const ldf::FrameList& frames) {
        std::vector<std::string> out;
        for (const auto& f : frames)
            out.push_back(f ? f->getName() : "<null>");
        return out;
    };
    // The faulty entry is tried first, last and in between. In "S1: F1, F2; S2: ; ; S3: F2, ;"
    // only S1 may remain, with exactly F1 and F2: S3 breaks off after a valid name and is still
    // dropped as a whole.
    const Case cases[] = {
        {"first sporadic entry faulty", minimalFile("", "Sporadic_frames { S1: ; S2: F1; }\n"),
         [&](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.sporadicFrames);
             ASSERT_EQ(r.sporadicFrames->size(), 1u);
             EXPECT_EQ((*r.sporadicFrames)[0]->getName(), "S2");
         }},
        {"first sporadic entry an error as a whole", minimalFile("", "Sporadic_frames { ; S2: F1; }\n"),
         [&](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.sporadicFrames);
             ASSERT_EQ(r.sporadicFrames->size(), 1u);
             // The entry itself is checked before its name, since a faulty first entry could leave
             // a null in the list.
             ASSERT_TRUE((*r.sporadicFrames)[0]);
             EXPECT_EQ((*r.sporadicFrames)[0]->getName(), "S2");
         }},
        {"later sporadic entries faulty", minimalFile("", "Sporadic_frames { S1: F1, F2; S2: ; ; S3: F2, ; }\n"),
         [&](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.sporadicFrames);
             ASSERT_EQ(r.sporadicFrames->size(), 1u);
             EXPECT_EQ((*r.sporadicFrames)[0]->getName(), "S1");
             EXPECT_EQ(frameNames((*r.sporadicFrames)[0]->getFrames()), (std::vector<std::string>{"F1", "F2"}));
         }},
        {"faulty frame entry", minimalFile().replace(minimalFile().find("F2: 0x11, S1 { B, 0; }"), 22, "Bad: ? }"),
         [](const LINDescriptionFile& r) {
             // The replacement covers the whole F2 entry, 22 characters long, so neither F2 nor
             // Bad may be found and F1 stands alone.
             ASSERT_EQ(r.frames.size(), 1u);
             EXPECT_EQ(r.frames[0]->getName(), "F1");
         }},
        {"faulty signal group",
         minimalFile("", "", "Signal_groups { G1: 2 { A, 0; B, 8; } G2: x { y } }\n"),
         [](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.signalGroups);
             ASSERT_EQ(r.signalGroups->size(), 2u);
             // A faulty group is the exception here: it stays in the list under its own name, but
             // without signals. In particular it must not take over A and B from G1.
             const auto& g2 = *(*r.signalGroups)[1];
             EXPECT_EQ(g2.getName(), "G2");
             EXPECT_EQ(g2.getSignalOffsetsBegin(), g2.getSignalOffsetsEnd());
         }},
        {"first diagnostic address faulty", minimalFile().insert(minimalFile().find("Signals"),
                                                                 "Diagnostic_addresses { ; S1: 1; }\n"),
         [](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.diagnosticAddresses);
             ASSERT_EQ(r.diagnosticAddresses->size(), 1u);
             // The one address kept must belong to S1, which shows that the empty entry before it
             // did not disturb the next.
             EXPECT_EQ((*r.diagnosticAddresses)[0].getNode(), r.nodes.slaves[0]);
         }},
        {"first representation faulty", minimalFile("", "", encodingTypes + "Signal_representation { ; E1: A; }\n"),
         [](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.signalRepresentations);
             ASSERT_EQ(r.signalRepresentations->size(), 1u);
             EXPECT_EQ((*r.signalRepresentations)[0].getSignals().size(), 1u);
         }},
        {"faulty representation", minimalFile("", "", encodingTypes + "Signal_representation { E1: A, B; E2: ; }\n"),
         [](const LINDescriptionFile& r) {
             ASSERT_TRUE(r.signalRepresentations);
             ASSERT_EQ(r.signalRepresentations->size(), 1u);
             // E1 keeps its two signals, and the broken entry for E2 adds neither a record nor a
             // second copy of E1's.
             EXPECT_EQ((*r.signalRepresentations)[0].getSignals().size(), 2u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p(c.text);
        EXPECT_EQ(p.run.result, 0);
        // Each text has at least one fault, so silence would mean that something was dropped
        // without a report.
        EXPECT_FALSE(p.run.errors.empty());
        c.expect(p.root);
    }
}

// The parse keeps the token texts of unfinished entries only: in a file far
// larger than that store every name still reaches the model unchanged.
TEST(LdfParse, LongFileKeepsEveryName)
{
    constexpr int count = 3000;
    // Lengths vary through the 0 to 39 letters appended, for example "Signal41_x" for 41, so a
    // text that was cut or overwritten is unlikely to pass for another name.
    auto name = [](const char* kind, int i) { return kind + std::to_string(i) + "_" + std::string(i % 40, 'x'); };
    std::string text = header + "Signals {\n";
    for (int i = 0; i < count; ++i)
        text += "  " + name("Signal", i) + ": 8, 0, S, M;\n";
    // The frames share the ids 0 to 59, which the file declares dynamic.
    text += "}\ndynamic_frames { 0";
    // Starts at 1 because 0 is already written without a comma before it.
    for (int id = 1; id < 60; ++id)
        text += ", " + std::to_string(id);
    text += " }\nFrames {\n";
    // Frame i places signal i, which lets the loop below check each link by index. With i % 60 the
    // ids repeat: frames 0, 60 and 120 all have id 0.
    for (int i = 0; i < count; ++i)
        text += "  " + name("Frame", i) + ": " + std::to_string(i % 60) + ", S { " + name("Signal", i) + ", 8; }\n";
    text += "}\nSchedule_tables {\n  " + name("Table", 7) + " {\n";
    for (int i = 0; i < count; ++i)
        text += "    " + name("Frame", i) + " delay 10 ms;\n";
    text += "  }\n}\n";
    // Guards the purpose of the test: if names or count were made smaller, the file might no
    // longer be large enough to matter.
    ASSERT_GT(text.size(), 300000u);
    Parsed p(text);
    EXPECT_EQ(p.run.result, 0);
    EXPECT_TRUE(p.run.errors.empty());
    ASSERT_EQ(p.root.signals.size(), size_t{count});
    ASSERT_EQ(p.root.frames.size(), size_t{count});
    ASSERT_EQ(p.root.scheduleTables.size(), 1u);
    const auto& table = *p.root.scheduleTables[0];
    EXPECT_EQ(table.getName(), name("Table", 7));
    ASSERT_EQ(table.getItemCount(), size_t{count});
    // Index by index, so the order is checked as well as the names. ASSERT ends the test at the
    // first mismatch, where EXPECT could report thousands.
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(p.root.signals[i]->getName(), name("Signal", i));
        ASSERT_EQ(p.root.frames[i]->getName(), name("Frame", i));
        // The pointers must match too: an equal name on a placeholder would not be enough.
        ASSERT_EQ(p.root.frames[i]->getSignals()[0].getSignal(), p.root.signals[i]);
        ASSERT_EQ(table.getItems()[i].getFrame(), p.root.frames[i]);
    }
    EXPECT_TRUE(p.root.signals.placeholders.empty());
    EXPECT_TRUE(p.root.frames.placeholders.empty());
}

// The initial value holds 8 bytes; a longer byte array is cut to them when
// read or written and rejected by the signal's check.
TEST(LdfParse, ByteArraysLongerThan64BitsStayWithinTheValue)
{
    // 72 bits with nine values is one byte more than the value can hold.
    Parsed p(header + "Signals { A: 72, {1, 2, 3, 4, 5, 6, 7, 8, 9}, M; }\nFrames { F: 1, M { A, 0; } }\n"
                      "Schedule_tables { T { F delay 10 ms; } }\n");
    const auto& signal = *p.root.signals[0];
    EXPECT_EQ(signal.getInitValueArraySize(), 8u);
    // The ninth byte is a marker. It must still read 0xEE after the call, which shows that only
    // eight bytes were written even though the signal's size asks for nine.
    uint8_t bytes[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0xEE};
    signal.getInitValueArray(bytes);
    EXPECT_EQ(bytes[7], 8);
    EXPECT_EQ(bytes[8], 0xEE);
    // The declared size 72 is printed unchanged while the list ends after eight bytes.
    EXPECT_EQ(ldftest::written(signal), "A:72,{0x01,0x02,0x03,0x04,0x05,0x06,0x07,0x08},M;\r\n");
    std::string message;
    EXPECT_FALSE(p.root.signals[0]->check(message, &p.root));
    // 72 is a multiple of 8, so the rule on multiples is met and the limit of 64 bits is what
    // rejects the signal.
    EXPECT_EQ(message, "Byte array signals can hold at most 64 bits (8 bytes)!");
}

} // namespace
