// Schedule tables: entry printing, entry accessors and the table check.

#include "LdfTestSupport.h"

namespace {

using namespace ldf;
using ldftest::crlf;
using ldftest::written;

TEST(LdfSchedule, EntryPrinting)
{
    // Several of the rows below share one node and one frame, and the expected lines need only
    // their names, N and F1.
    auto node = std::make_shared<Node>("N");
    auto frame = std::make_shared<Frame>("F1");
    // The last byte is above 0x7F, so the FreeFormat row also shows that it prints as 0xff,
    // without sign extension.
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 0xFF};
    struct Case {
        ScheduleItem item;
        const char* line; // without the indent and the line end; empty: nothing printed
    };
    // The rows fix the number formats. Delays have four decimals, so 1.25 becomes 1.2500.
    // AssignNAD prints its numbers in hex, while ConditionalChangeNAD prints the outer two in
    // decimal, so 0x17 gives 23 and 0x18 gives 24. DataDump keeps the low eight bits, so 0x1FF
    // gives 0xff. AssignFrameIdRange adds the four PIDs only if they were given: compare { N, 3 }
    // with { N, 0, 0x10, 0x11, 0x12, 0x13 }.
    const Case cases[] = {
        {ScheduleItem(frame, 10.0), "F1 delay 10.0000 ms ;"},
        {ScheduleItem(SCHEDULE_MASTER_REQ, 20.0), "MasterReq delay 20.0000 ms ;"},
        {ScheduleItem(SCHEDULE_SLAVE_RESP, 1.25), "SlaveResp delay 1.2500 ms ;"},
        {ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID, node, frame, 5.0), "AssignFrameId { N, F1 } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_UNASSIGN_FRAME_ID, node, frame, 5.0), "UnassignFrameId { N, F1 } delay 5.0000 ms ;"},
        {ScheduleItem(0x10u, 0x11u, 0x7FFFu, 0xFFFFu, 5.0), "AssignNAD { 0x10, 0x11, 0x7fff, 0xffff } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_ASSIGN_NAD, node, 5.0), "AssignNAD { N } delay 5.0000 ms ;"},
        {ScheduleItem(bytes, 8, 5.0),
         "FreeFormat { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xff } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, node, 3, 5.0), "AssignFrameIdRange { N, 3 } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, node, 0, 0x10, 0x11, 0x12, 0x13, 5.0),
         "AssignFrameIdRange { N, 0, 0x10, 0x11, 0x12, 0x13 } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_CONDITIONAL_CHANGE_NAD, 0x17u, 0, 0x20, 0xFF, 0, 0x18u, 5.0),
         "ConditionalChangeNAD { 23, 0, 0x20, 0xff, 0x00, 24 } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_DATA_DUMP, node, 1, 2, 3, 4, 0x1FF, 5.0),
         "DataDump { N, 0x01, 0x02, 0x03, 0x04, 0xff } delay 5.0000 ms ;"},
        {ScheduleItem(SCHEDULE_SAVE_CONFIGURATION, node, 5.0), "SaveConfiguration { N } delay 5.0000 ms ;"},
        // Entries that lack what their kind needs print nothing.
        {ScheduleItem(std::shared_ptr<GenericFrame>(), 10.0), ""},
        {ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID, node, nullptr, 5.0), ""},
        {ScheduleItem(SCHEDULE_SAVE_CONFIGURATION, nullptr, 5.0), ""},
        {ScheduleItem(), ""},
        {ScheduleItem(12, 5.0), ""},
        // A constructor given a kind it does not make leaves an empty entry.
        {ScheduleItem(SCHEDULE_SAVE_CONFIGURATION, node, frame, 5.0), ""},
    };
    for (const auto& c : cases) {
        // Names the expected line in a failure, because the rows share one assertion.
        SCOPED_TRACE(c.line);
        // The conditional is the whole second argument. A printed row gets one indent level of
        // four spaces and a CR LF, while an empty row must give no output, not even the indent or
        // the line end.
        EXPECT_EQ(written(c.item, 1), *c.line ? "    " + std::string(c.line) + "\r\n" : "");
    }
}

TEST(LdfSchedule, EntryAccessors)
{
    // The four values before the delay are the PIDs 1, 2, 3, 4 at indexes 0 to 3. Index 3
    // therefore gives 4, and an index just outside on either side gives -1 instead of reading
    // beyond the array.
    ScheduleItem range(SCHEDULE_ASSIGN_FRAME_ID_RANGE, nullptr, 0, 1, 2, 3, 4, 5.0);
    EXPECT_EQ(range.getPID(3), 4);
    EXPECT_EQ(range.getPID(4), -1);
    EXPECT_EQ(range.getPID(-1), -1);
    // The five dump bytes have indexes 0 to 4, and index 5 is answered with -1 like a PID index
    // out of range.
    ScheduleItem dump(SCHEDULE_DATA_DUMP, nullptr, 1, 2, 3, 4, 5, 5.0);
    EXPECT_EQ(dump.getDataByte(4), 5);
    EXPECT_EQ(dump.getDataByte(5), -1);
    // Kinds 0 and 12 are not accepted. The call changes nothing, so the entry is still a DataDump
    // afterwards.
    dump.setType(0);
    dump.setType(12);
    EXPECT_EQ(dump.getType(), SCHEDULE_DATA_DUMP);
    // A range built without PIDs holds -1 in each of the four places. That is how it is told from
    // a range with PIDs.
    EXPECT_EQ(ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, nullptr, 0, 9.0).getPIDs(),
              (std::array<int32_t, 4>{-1, -1, -1, -1}));
    // The constructor with node and frame does not make this kind, so the delay of 5.0 is dropped
    // too and reads as 0.0.
    EXPECT_EQ(ScheduleItem(SCHEDULE_SAVE_CONFIGURATION, nullptr, nullptr, 5.0).getDelay(), 0.0);

    // Equality by kind: a range without PIDs ignores the other three.
    ScheduleItem a(SCHEDULE_ASSIGN_FRAME_ID_RANGE, nullptr, 0, -1, 7, 7, 7, 5.0);
    // Entry a has the PIDs -1, 7, 7, 7 and a delay of 5.0, while b has no PIDs and a delay of 9.0.
    // They are still equal: a first PID of -1 means "no PIDs", and the delay takes no part in the
    // comparison.
    ScheduleItem b(SCHEDULE_ASSIGN_FRAME_ID_RANGE, nullptr, 0, 9.0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(range == b);
    ScheduleTable table("T", {a, range, b});
    // Removal goes by equality and takes out every match. Both a and b equal the argument, so of
    // the three entries only range is left.
    table.removeItem(b);
    EXPECT_EQ(table.getItemCount(), 1u);
}

TEST(LdfSchedule, TablePrinting)
{
    // Only T has entries, so it alone appears in the section. Neither the empty table nor the one
    // in the placeholders list leaves a trace in the text.
    ScheduleTables tables;
    tables.push_back(std::make_shared<ScheduleTable>("Empty"));
    tables.push_back(std::make_shared<ScheduleTable>("T", ScheduleTable::ItemList{ScheduleItem(SCHEDULE_MASTER_REQ, 10.0)}));
    tables.placeholders.push_back(std::make_shared<ScheduleTable>("P"));
    EXPECT_EQ(written(tables), crlf("Schedule_tables {\n    T {\n        MasterReq delay 10.0000 ms ;\n    }\n}\n"));
}

// A file at 19.2 kbit/s with a master of the given time base.
struct ScheduleFile {
    // Holds what the table check looks things up in: speed, language version, master, nodes,
    // frames and the other tables. A test may change it between two checks.
    LINDescriptionFile root;
    std::shared_ptr<Frame> frame = std::make_shared<Frame>("F1", 0x10, nullptr, -1, Frame::SignalList{});
    std::shared_ptr<SlaveNode> node = std::make_shared<SlaveNode>("N");

    // A negative time base means a file without a master. Zero still creates one, which is a
    // separate case for the check. The defaults give a 2.1 file with a base of 5 ms.
    explicit ScheduleFile(double timeBase = 5.0, const char* language = "2.1")
    {
        // The delay limits expected below depend on this speed. At 19.2 kbit/s, 3.9375 ms is 75.6
        // bit times, 8.3125 ms is 159.6 and 1302.083333 ms is 25000, so another speed changes
        // these texts.
        root.setSpeed(19.2);
        root.setLanguageVersion(language);
        if (timeBase >= 0)
            root.nodes.master = std::make_shared<MasterNode>("M", timeBase, 0.0);
        root.nodes.slaves.push_back(node);
        root.frames.push_back(frame);
    }
    // Checks a new table; each gets its own name unless one is given.
    std::string check(std::initializer_list<ScheduleItem> items, const char* name = nullptr)
    {
        // The number is the count of tables before this one is added, so the first unnamed table
        // is T0 and the next T1. Without distinct names the check would add its text about the
        // name to the expected messages.
        auto table = std::make_shared<ScheduleTable>(name ? name : std::string("T") + std::to_string(root.scheduleTables.size()),
                                                     ScheduleTable::ItemList(items));
        // The table joins the file before it is checked and stays there for later calls. The check
        // must therefore not take the table itself for a second one of the same name.
        root.scheduleTables.push_back(table);
        // Starts with text so that a check which only appended, or left the string alone on
        // success, would show up.
        std::string message = "old text";
        const bool sound = table->check(message, &root);
        // Ties the two results together for each table checked here: true goes with an empty
        // message, false with some text. A mismatch is reported, but the message is still returned
        // to the caller.
        EXPECT_EQ(sound, message.empty());
        return message;
    }
};

TEST(LdfSchedule, TableCheckDelayBounds)
{
    ScheduleFile file;
    // One delay can break two rules, and both texts come in a fixed order. 3.9 is below the
    // minimum of 3.9375, and the next multiple of 5 above it is 5.
    EXPECT_EQ(file.check({ScheduleItem(file.frame, 3.9)}),
              "Delay at index #0 for Frame 'F1' is too short (min. 3.937500)!\n\n"
              "Delay at index #0 for Frame 'F1' is not a multiple of the MasterNodes time base!\n"
              "The value must be set to at least the next multiple (3.900000 => 5.000000).\n\n");
    // 5.0 is a multiple of the time base, so only the minimum is reported. It is higher than for
    // F1, because 8.3125 ms is 84 bit times more than 3.9375 ms.
    EXPECT_EQ(file.check({ScheduleItem(SCHEDULE_FREE_FORMAT, 5.0)}),
              "Delay at index #0 for a FreeFormat is too short (min. 8.312500)!\n\n");
    // 1305 is 261 times 5, which keeps the time base text out. The wording for FreeFormat differs
    // from that for a frame in the next check, and both are compared exactly.
    EXPECT_EQ(file.check({ScheduleItem(SCHEDULE_FREE_FORMAT, 1305.0)}),
              "Delay at index #0 is too long (max. 1302.083333). Might cause a sleep event on bus !\n\n");
    EXPECT_EQ(file.check({ScheduleItem(file.frame, 1305.0)}),
              "Delay at index #0 for Frame 'F1' is too long (max. 1302.083333). Might cause a sleep event on bus!\n\n");
    EXPECT_EQ(file.check({ScheduleItem(file.frame, 10.0)}), "");
    // A frame may give any 32-bit length: its minimum slot is still computed.
    file.frame->setSize(2147483647);
    // Only the first 51 characters are compared, up to and including "(min.", so the computed
    // minimum itself is left open. It must exceed 10 ms, a delay that passed before the size was
    // changed.
    EXPECT_EQ(file.check({ScheduleItem(file.frame, 10.0)}).substr(0, 51),
              "Delay at index #0 for Frame 'F1' is too short (min.");
}

TEST(LdfSchedule, TableCheckTimeBase)
{
    ScheduleFile five;
    EXPECT_EQ(five.check({ScheduleItem(five.frame, 12.0)}),
              "Delay at index #0 for Frame 'F1' is not a multiple of the MasterNodes time base!\n"
              "The value must be set to at least the next multiple (12.000000 => 15.000000).\n\n");
    // 10.0001 passes as 2 times 5, so the comparison with a multiple allows a small deviation.
    EXPECT_EQ(five.check({ScheduleItem(five.frame, 10.0001)}), "");
    // Without a master the base is 1 ms: 10.5 is refused and the next multiple is 11, not 15.
    ScheduleFile noMaster(-1.0);
    EXPECT_EQ(noMaster.check({ScheduleItem(noMaster.frame, 10.5)}),
              "Delay at index #0 for Frame 'F1' is not a multiple of the MasterNodes time base!\n"
              "The value must be set to at least the next multiple (10.500000 => 11.000000).\n\n");
    // A time base of 0 has no multiples: nothing is divided by it.
    ScheduleFile zero(0.0);
    EXPECT_EQ(zero.check({ScheduleItem(zero.frame, 10.0)}), "");
}

TEST(LdfSchedule, TableCheckVersionRules)
{
    // The delays of 10 ms in this test are multiples of 5 and above the minimum, which leaves only
    // the texts on versions, nodes, frames and kinds. In a 2.1 file the two frame id entries and
    // the AssignNAD with four numbers are reported.
    ScheduleFile v21(5.0, "2.1");
    EXPECT_EQ(v21.check({ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID, v21.node, v21.frame, 10.0),
                         ScheduleItem(SCHEDULE_UNASSIGN_FRAME_ID, v21.node, v21.frame, 10.0),
                         ScheduleItem(1u, 2u, 3u, 4u, 10.0)}),
              "Index 0: AssignFrameId is deprecated for LIN masters of versions after 2.0!\n\n"
              "Index 1: UnassignFrameId only valid for LDF language version 2.0!\n\n"
              "Index 2: AssigNAD without Node-reference only valid for LDF language version 2.0!\n\n");
    // AssignNAD has opposite rules for its two forms: with a node it needs 2.1 or above, with
    // plain numbers it needs 2.0. This file is 2.0 and uses the node form.
    ScheduleFile v20(5.0, "2.0");
    EXPECT_EQ(v20.check({ScheduleItem(SCHEDULE_ASSIGN_NAD, v20.node, 10.0),
                         ScheduleItem(SCHEDULE_DATA_DUMP, v20.node, 1, 2, 3, 4, 5, 10.0),
                         ScheduleItem(SCHEDULE_CONDITIONAL_CHANGE_NAD, 1u, 2, 3, 4, 5, 6u, 10.0)}),
              "Index 0: AssigNAD with Node-reference only valid for LDF language version 2.1 and above!\n\n"
              "Index 1: DataDump only valid for LDF language version 2.1 and above!\n\n"
              "Index 2: ConditionalChangeNAD only valid for LDF language version 2.1 and above!.\n\n");
    ScheduleFile v13(5.0, "1.3");
    // One entry can give several texts: first the version, then the node, then the frame. Kind 12
    // has no version rule and is reported as unknown.
    EXPECT_EQ(v13.check({ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID, nullptr, nullptr, 10.0), ScheduleItem(12, 10.0)}),
              "Index 0: AssignFrameId only valid for LDF language version 2.0!\n\n"
              "Illegal Node at position #0\n\n"
              "Illegal Frame at position #0\n\n"
              "Unknown Schedule item at position #1\n\n");
    // The first entry has a node that belongs to the file, so only its version is wrong. The
    // second has none and gets the node text as well.
    EXPECT_EQ(v13.check({ScheduleItem(SCHEDULE_SAVE_CONFIGURATION, v13.node, 10.0),
                         ScheduleItem(SCHEDULE_ASSIGN_FRAME_ID_RANGE, nullptr, 0, 10.0)}),
              "Index 0: SaveConfiguration only valid for LDF language version 2.1 and above!\n\n"
              "Index 1: AssignFrameIdRange only valid for LDF language version 2.1 and above!\n\n"
              "Illegal Node at position #1\n\n");
}

TEST(LdfSchedule, TableCheckCollectsInEntryOrder)
{
    ScheduleFile file;
    // Only puts a table named Taken into the file. The next check uses that name again and so gets
    // the text about the name, ahead of those about the entries.
    file.check({ScheduleItem(file.frame, 10.0)}, "Taken");
    EXPECT_EQ(file.check({ScheduleItem(std::shared_ptr<GenericFrame>(), 10.0), ScheduleItem(SCHEDULE_MASTER_REQ, 10.0)},
                         "Taken"),
              "The ScheduleTable needs an unique, valid name!\nIt may consist of a-z, A-Z, 0-9 and '_'; it must start\n"
              "with an alphabetic character or an underscore.\n\n"
              "Illegal Frame at position #0\n\n"
              "Illegal Frame at position #1, you must activate Diagnostic Frames.\n\n");
    EXPECT_EQ(file.check({}, "E"), "The ScheduleTable must not be empty; it gets omitted upon save.\n\n");
    // With diagnostic frames in the file, a diagnostic entry is no longer illegal and its delay is
    // examined instead: 5.0 is below 8.3125.
    file.root.diagnosticFrames = std::make_shared<DiagnosticFrames>();
    EXPECT_EQ(file.check({ScheduleItem(SCHEDULE_SLAVE_RESP, 5.0)}, "D"),
              "Delay at index #0 for Diagnostic Frame is too short (min. 8.312500)!\n\n");
    std::string message;
    // Without a file to look things up in, the check stops with one text. It does not even report
    // that table X is empty.
    EXPECT_FALSE(ScheduleTable("X").check(message, nullptr));
    EXPECT_EQ(message, "ldf::ScheduleTable: got NULL pointer as ldf! Could not check.\n\n");
}

} // namespace
