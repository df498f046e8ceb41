// The one LDF loading function: what it loads and how it fails, and every
// public sample file converted (lin22.ldf's schedules entry by entry).

#include "ConversionSupport.h"

#include "sdf/creator/LoadLDFText.h"
#include "sdf/model/SDFFile.h"
#include "support/DiagnosticsCapture.h"
#include "support/LdfCorpus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using kxtest::linesOf;
using sdf::serialize::loadLDFText;
using testing::HasSubstr;

const std::string kValid = "LIN_description_file;\nLIN_protocol_version = \"2.1\";\nLIN_language_version = \"2.1\";\n"
                           "LIN_speed = 19.2 kbps;\nNodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
                           "Signals { A: 8, 0, M, S; }\nFrames { F: 0x10, M, 1 { A, 0; } }\n"
                           "Schedule_tables { T { F delay 10 ms; } }\n";

TEST(LoadLDFText, LoadsTheTextUpToTheFirstZeroByte)
{
    // The zero byte is made as a string of length 1, since appending the literal "\0" would add
    // nothing: a C string ends at its first zero. The text behind it would break the parse if it
    // were read.
    const std::string bytes = kValid + std::string(1, '\0') + "garbage that would not parse {";
    const auto loaded = loadLDFText(bytes, "t.ldf");
    EXPECT_EQ(loaded.parseResult, 0);
    ASSERT_TRUE(loaded.file) << loaded.error;
    // The major version 2 comes from the "2.1" in the text.
    EXPECT_EQ(loaded.file->getVersionMajor(), 2u);
    EXPECT_EQ(linesOf(loaded.file, "sdf::model::LINFrame").size(), 1u);
}

TEST(LoadLDFText, RecoveredSyntaxErrorsStillLoad)
{
    // The event-triggered frame's list is broken; the parser recovers.
    std::string text = kValid;
    // Goes in between the frames and the schedule tables, the place the LDF grammar has for
    // event-triggered frames, so the empty list items are what is wrong and not the position.
    text.insert(text.find("Schedule_tables"), "Event_triggered_frames { E: 0x20, , ; }\n");
    kxtest::DiagnosticsCapture capture;
    const auto loaded = loadLDFText(text, "t.ldf");
    // A result of 0 does not mean a text without errors: the parser recovered and finished, and
    // the error is visible only in the captured diagnostics.
    EXPECT_EQ(loaded.parseResult, 0);
    EXPECT_TRUE(loaded.file) << loaded.error;
    EXPECT_FALSE(capture.errors().empty());
}

TEST(LoadLDFText, ParsesThatDidNotFinishLoadNothing)
{
    // Describes one text whose parse does not finish, with the parse result and the beginning of
    // the error text expected for it.
    struct Case {
        const char* what;
        std::string text;
        int32_t result;
        const char* error;
    };
    // The first text ends after the signals line, in front of "Frames", and gives result 1. A node
    // capability file is told apart by -1. Its message is compared from the start, including the
    // space before the line break.
    const Case cases[] = {
        {"stops at a syntax error", kValid.substr(0, kValid.find("Frames")), 1, "Line: "},
        {"node capability file", "node_capability_file;\nLIN_language_version = \"2.1\";\n", -1,
         "Line: 1 - File is a Node Capability File. \n Please generate Lin Description File first."},
    };
    for (const Case& c : cases) {
        kxtest::DiagnosticsCapture capture;
        // Keeps what the parser prints to stderr out of the test output. gtest allows one such
        // capture at a time, so each round has to end it before the next begins, and the captured
        // text is dropped.
        testing::internal::CaptureStderr();
        const auto loaded = loadLDFText(c.text, "t.ldf");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.parseResult, c.result) << c.what;
        EXPECT_FALSE(loaded.file) << c.what;
        EXPECT_THAT(loaded.error, testing::StartsWith(c.error)) << c.what;
        const auto errors = capture.errors();
        // back() on an empty vector is undefined, so an empty list has to end the test here.
        ASSERT_FALSE(errors.empty()) << c.what;
        // The last diagnostic repeats the returned error behind the prefix "default: ", so a
        // caller and the log see the same text.
        EXPECT_EQ(errors.back(), "default: " + loaded.error) << c.what;
    }
}

TEST(LoadLDFText, AFailedConversionFailsWithItsCauseAndLine)
{
    std::string text = kValid;
    text.replace(text.find("F: 0x10, M"), 10, "F: 0x10, X");
    kxtest::DiagnosticsCapture capture;
    const auto loaded = loadLDFText(text, "t.ldf");
    EXPECT_FALSE(loaded.file);
    // The first problem of the load, then the refusal and its cause.
    EXPECT_EQ(loaded.error, "Line: 7 - no node of this name is declared: the frame keeps the name as its publisher (X)\n"
                            "file \"t.ldf\" could not be converted into a SDF\n"
                            "Line: 7 - Frame F references undeclared Node(X).");
    ASSERT_FALSE(capture.errors().empty());
    EXPECT_EQ(capture.errors().back(), "default: " + loaded.error);
}

using kxtest::readWholeText;

TEST(LoadLDFTextCorpus, EveryFileConverts)
{
    const auto files = kxtest::ldfCorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    // The two files whose AssignFrameId entries have configurable frames
    // without message ids: the model leaves those entries out, each reported.
    // ecubus_test__2.ldf declares three signals and an encoding type twice,
    // places the three signals twice in one frame, lists them twice in one
    // representation and names an encoding type and two signals that it does
    // not declare.
    struct Reports {
        // Counts the single problems, without the summary that is reported after them.
        size_t count;
        std::vector<const char*> each; // every report has one of these parts
    };
    const std::map<std::string, Reports> leftOutEntries = {
        {"ecubus_2_2.ldf", {9, {"no message id: the schedule entry is left out (AssignFrameId {"}}},
        {"ecubus_LINdb.ldf", {9, {"no message id: the schedule entry is left out (AssignFrameId {"}}},
        {"ecubus_test__2.ldf",
         {13,
          {" declared", "signal placed a second time in the frame, first at line ",
           "signal represented a second time, first at line "}}},
    };
    for (const auto& path : files) {
        kxtest::DiagnosticsCapture capture;
        const auto loaded = loadLDFText(readWholeText(path), path.string());
        ASSERT_TRUE(loaded.file) << path.filename() << ": " << loaded.error;
        const auto known = leftOutEntries.find(path.filename().string());
        // A file that is not in the table must convert without a single report.
        const size_t reports = known == leftOutEntries.end() ? 0 : known->second.count;
        auto errors = capture.errors();
        // With more than one problem the load adds a summary as its last diagnostic. For 9
        // problems 10 texts are captured; the summary is checked and removed, and 9 remain to be
        // compared with the count. A single problem has no summary.
        if (reports > 1) {
            EXPECT_THAT(errors.back(),
                        testing::StartsWith("default: " + std::to_string(reports) + " problems in the LDF text:\n"));
            errors.pop_back();
        }
        EXPECT_EQ(errors.size(), reports) << path.filename();
        for (const auto& error : errors)
            EXPECT_TRUE(std::any_of(known->second.each.begin(), known->second.each.end(),
                                    [&](const char* part) { return error.find(part) != std::string::npos; }))
                << error;
        // The counts are printed for a person to read and no expectation depends on them.
        const auto count = [&](const char* name) { return linesOf(loaded.file, name).size(); };
        std::cout << path.filename().string() << ": nodes " << count("sdf::model::LINNode") << ", signals "
                  << count("sdf::model::LINSignal") << ", frames " << count("sdf::model::LINFrame")
                  << ", sporadic " << count("sdf::model::LINSporadicFrame") << ", event "
                  << count("sdf::model::LINEventFrame") << ", tables " << count("sdf::model::LINSchedule")
                  << ", entries " << count("sdf::model::LINScheduleFrame") << ", encoding types "
                  << count("sdf::model::AbstractEncodingType") << "\n";
    }
}

TEST(LoadLDFTextCorpus, Lin22SchedulesEntryByEntry)
{
    const fs::path path = fs::path(KX_CORPUS_DIR) / "ldf" / "lin22.ldf";
    if (!fs::exists(path))
        GTEST_SKIP() << "no LDF corpus at " << KX_CORPUS_DIR;
    const auto loaded = loadLDFText(readWholeText(path), path.string());
    ASSERT_TRUE(loaded.file) << loaded.error;
    // The entries have no name of their own, so each described line has an empty pair of quotes
    // after the type.
    const auto prefix = [](const char* line) { return std::string("sdf::model::LINScheduleFrame \"\" ") + line; };
    // The numbers are decimal while the notes give hexadecimal: 0x4A4F is 19023, 0x4841 is 18497,
    // 0x4E4E is 20046, and the NADs 0x21 and 0x20 are 33 and 32. An entry without a frame or table
    // of its own to point to has number -1.
    const std::vector<std::string> expected = {
        // Configuration_Schedule: LSM (NAD 0x21, initial 1, 0x4A4F, 0x4841), RSM (NAD 0x20, 0x4E4E).
        prefix("kind=3 number=-1 delay=15000 parameters=[1,19023,18497,33]"),
        prefix("kind=5 number=-1 delay=15000 parameters=[33,0,6,193,66,3]"),
        prefix("kind=5 number=-1 delay=15000 parameters=[33,0,1,2,3,4]"),
        prefix("kind=6 number=-1 delay=15000 parameters=[23,0,32,255,0,24]"),
        prefix("kind=7 number=-1 delay=15000 parameters=[33,1,2,3,4,5]"),
        prefix("kind=8 number=-1 delay=15000 parameters=[33]"),
        prefix("kind=9 number=-1 delay=15000 parameters=[32,20046,1,193]"),
        prefix("kind=9 number=-1 delay=15000 parameters=[32,20046,2,196]"),
        prefix("kind=9 number=-1 delay=15000 parameters=[32,20046,3,133]"),
        prefix("kind=4 number=-1 delay=15000 parameters=[1,2,3,4,5,6,7,8]"),
        // Normal_Schedule.
        prefix("kind=0 number=0 delay=15000 parameters=[]"),
        prefix("kind=0 number=2 delay=15000 parameters=[]"),
        prefix("kind=0 number=4 delay=15000 parameters=[]"),
        prefix("kind=2 number=0 delay=10000 parameters=[]"),
        // MRF_schedule and SRF_schedule: no Diagnostic_frames, so no frame.
        prefix("kind=0 number=-1 delay=10000 parameters=[]"),
        prefix("kind=0 number=-1 delay=10000 parameters=[]"),
        // Collision_resolver.
        prefix("kind=0 number=0 delay=15000 parameters=[]"),
        prefix("kind=0 number=2 delay=15000 parameters=[]"),
        prefix("kind=0 number=4 delay=15000 parameters=[]"),
        prefix("kind=0 number=3 delay=10000 parameters=[]"),
        prefix("kind=0 number=0 delay=15000 parameters=[]"),
        prefix("kind=0 number=2 delay=15000 parameters=[]"),
        prefix("kind=0 number=4 delay=15000 parameters=[]"),
        prefix("kind=0 number=1 delay=10000 parameters=[]"),
    };
    // Compares the whole list, so a missing, additional or reordered entry fails as well as a
    // wrong one.
    EXPECT_EQ(linesOf(loaded.file, "sdf::model::LINScheduleFrame"), expected);
    const auto nodes = linesOf(loaded.file, "sdf::model::LINNode");
    // The three lines are indexed next, so a different count has to stop the test first.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_THAT(nodes[0], HasSubstr("\"CEM\" number=0 master=1 nad=-1 timebase=5000 jitter=100"));
    // The NAD is 0x21, the configured one, not the initial 1. The space at the end of the pattern
    // keeps a longer number such as 330 from matching.
    EXPECT_THAT(nodes[1], HasSubstr("\"LSM\" number=1 master=0 nad=33 "));
    EXPECT_THAT(nodes[2], HasSubstr("\"RSM\" number=2 master=0 nad=32 "));
    // collision=4 is the position of Collision_resolver, counted from 0 in the order of the tables
    // above. Frames 3 and 1 are the two that this table sends with a delay of 10000. at(0) throws
    // if there is no event frame, which fails the test.
    EXPECT_THAT(linesOf(loaded.file, "sdf::model::LINEventFrame").at(0),
                HasSubstr("\"Node_Status_Event\" number=0 collision=4 id=6 frames=[3,1]"));
}

} // namespace
