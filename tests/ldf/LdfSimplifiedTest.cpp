// The simplified line format: numbering, references by number, groups of
// eight continuation lines, and what is left out.

#include "LdfTestSupport.h"

namespace {

// Master M and slave S1 with attributes, slave S2 without; nine signals in
// F1, a frame F2 of a placeholder node, a frame F3 that holds only a
// group; encodings attached through representations.
const std::string text = "LIN_description_file; LIN_protocol_version = \"2.1\"; LIN_language_version = \"2.1\";\n"
                         "LIN_speed = 19.2 kbps;\n"
                         "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S1, S2; }\n"
                         "Signals { A0: 1, 1, M; A1: 1, 0, M; A2: 1, 0, M; A3: 1, 0, M; A4: 1, 0, M; A5: 1, 0, M;\n"
                         "          A6: 1, 0, M; A7: 1, 0, M; A8: 16, {0x34, 0x12}, M; }\n"
                         "Frames { F1: 0x20, M { A0, 0; A1, 1; A2, 2; A3, 3; A4, 4; A5, 5; A6, 6; A7, 7; A8, 8; }\n"
                         "         F2: 0x01, Ghost { A0, 0; }\n"
                         "         F3: 0x02, S1 { G, 0; } }\n"
                         "Node_attributes { S1 { LIN_protocol = \"2.1\"; configured_NAD = 0x21; } }\n"
                         "Schedule_tables { T { F1 delay 10 ms; F2 delay 10 ms; F3 delay 12.5 ms; MasterReq delay 10 ms; } }\n"
                         "Signal_groups { G: 1 { A0, 0; } }\n"
                         "Signal_encoding_types { E0 { logical_value, 1, \"on\"; physical_value, 0, 10, 0.5, -1, \"V\";\n"
                         "  bcd_value; ascii_value; } Empty { } }\n"
                         "Signal_representation { E0: A0, A8, A0; Empty: A8; Missing: A8; }\n";

// The text is built so that the numbers in the output differ from plain positions. F2 gets no
// number, because its publisher Ghost is not among the nodes, and F3 gets one but no record,
// because it holds only a group.
TEST(LdfSimplified, NumbersAndReferences)
{
    ldf::LINDescriptionFile root;
    // A failed parse ends the test here, since a comparison with a half-filled model would only
    // add noise. The unknown names Ghost and Missing do not make the parse fail.
    ASSERT_EQ(ldftest::parse(text, root).result, 0);
    std::string out;
    // Indent 0 and no option bits, so the output holds neither encoding numbers nor encoding
    // types.
    root.writeSimplifiedLDF(out, 0, 0);
    // F1 has nine signals, so its record is split after eight and this head is written again with
    // the same frame_nr and the full count of 9. In the expected text, times become microseconds
    // (0.1 ms gives 100), the NAD 0x21 gives 33, and the bytes 0x34, 0x12 give 4660, which is
    // 0x1234 with the low byte first. The frame count of 3 includes F2, yet the schedule calls F3
    // number 1 and drops the entries for F2 and MasterReq, leaving two.
    const std::string frameHead = "Lframe frame_nr=0 name=\"F1\" frame_id=32 node_nr=0 size=4 max_signal=9";
    // Records end in CR LF; count lines and continuation lines begin with a bare LF.
    EXPECT_EQ(out, "Lheader protocol_version=\"2.1\" language_version=\"2.1\" speed=19200;\r\n"
                   "\nLnode max_node=3;\r\n"
                   "Lnode master node_nr=0 name=\"M\" time_base=5000 jitter=100;\r\n"
                   "Lnode slave node_nr=1 name=\"S1\" attr_nad=33 ;\r\n"
                   "Lnode slave node_nr=2 name=\"S2\" attr_nad=0 ;\r\n"
                   "\nLsignal max_signal=9;\r\n"
                   "Lsignal signal_nr=0 name=\"A0\" size=1 initval=1;\r\n"
                   "Lsignal signal_nr=1 name=\"A1\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=2 name=\"A2\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=3 name=\"A3\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=4 name=\"A4\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=5 name=\"A5\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=6 name=\"A6\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=7 name=\"A7\" size=1 initval=0;\r\n"
                   "Lsignal signal_nr=8 name=\"A8\" size=16 initval=4660;\r\n"
                   "\nLframe max_frame=3;\r\n" +
                       frameHead +
                       "\n    signal_nr=0 offset=0\n    signal_nr=1 offset=1\n    signal_nr=2 offset=2"
                       "\n    signal_nr=3 offset=3\n    signal_nr=4 offset=4\n    signal_nr=5 offset=5"
                       "\n    signal_nr=6 offset=6\n    signal_nr=7 offset=7;\r\n" +
                       frameHead +
                       "\n    signal_nr=8 offset=8;\r\n"
                       "\nLschedule max_schedule=1;\r\n"
                       "Lschedule schedule_nr=0 name=\"T\" max_frame=2\n    frame_nr=0 delay=10000\n    frame_nr=1 "
                       "delay=12500;\r\n");
}

TEST(LdfSimplified, EncodingTypesWithTheOptionBit)
{
    ldf::LINDescriptionFile root;
    ASSERT_EQ(ldftest::parse(text, root).result, 0);
    std::string out;
    // Indent 1 puts four spaces before each record. The count lines carry them before their
    // leading line feed, so Lenctype itself starts at the margin. Continuation lines have four
    // spaces here as they do at indent 0.
    root.writeSimplifiedLDF(out, 1, ldf::LINDescriptionFile::SimplifiedWithEncodings);
    // E0 lists A0 twice, and each mention adds a number, so duplicates are kept.
    EXPECT_NE(out.find("    Lsignal signal_nr=0 name=\"A0\" size=1 initval=1 coding_nr=0 coding_nr=0;\r\n"),
              std::string::npos);
    // A8 is listed under E0, Empty and Missing. The first two give 0 and 1, and Missing gives
    // nothing because no such type is defined.
    EXPECT_NE(out.find("    Lsignal signal_nr=8 name=\"A8\" size=16 initval=4660 coding_nr=0 coding_nr=1;\r\n"),
              std::string::npos);
    // The encoding types come last; the type without encodings has a number but no record.
    const std::string tail = "    \nLenctype max_type=2;\r\n"
                             "    Lenctype coding_nr=0 name=\"E0\" max_enc=4"
                             "\n    logical 1 \"on\""
                             "\n    physical 0 10 \"0.5000\" \"-1.0000\" \"V\""
                             "\n    bcd"
                             "\n    ascii;\r\n";
    // The sizes are unsigned, so with a shorter output the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    // The first and the last match are at the same place, so the schedule count line is not
    // written a second time.
    EXPECT_EQ(out.rfind("\n    \nLschedule", out.size()), out.find("\n    \nLschedule"));

    // Without the bit, or without the section, there are no encoding records.
    std::string plain;
    // Other option bits must not switch the encodings on, even though the model has them.
    root.writeSimplifiedLDF(plain, 0, 1 | 4);
    EXPECT_EQ(plain.find("coding_nr"), std::string::npos);
    EXPECT_EQ(plain.find("Lenctype"), std::string::npos);
    // A model that was never filled has no encoding section, so the bit has nothing to write. The
    // count lines are still there, as the node count of 0 shows.
    ldf::LINDescriptionFile bare;
    std::string none;
    bare.writeSimplifiedLDF(none, 0, ldf::LINDescriptionFile::SimplifiedWithEncodings);
    EXPECT_EQ(none.find("Lenctype"), std::string::npos);
    EXPECT_NE(none.find("\nLnode max_node=0;\r\n"), std::string::npos);
}

} // namespace
