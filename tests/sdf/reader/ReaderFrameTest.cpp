#include <gtest/gtest.h>

#include "support/DiagnosticsCapture.h"
#include "support/RecordingSDFHandler.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "core/Crc.h"
#include "sdf/creator/SDFModelCreator.h"
#include "sdf/model/SDFFile.h"
#include "sdf/reader/SDFDeserializer.h"

#include <functional>

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using sdf::serialize::SDFDeserializer;

std::vector<uint8_t> message(const std::string& name, const std::vector<E>& elements = {})
{
    return SdfStreamBuilder().message(name, elements).bytes();
}

std::vector<uint8_t> minimalFile(const std::string& first = "sdf_begin")
{
    SdfStreamBuilder s;
    s.message(first, {E::str("3.21", "version"), E::i32(0, "max_sections")}).fileEnd();
    return s.bytes();
}

std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FrameCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    bool made;
    bool result;
    bool error;
    std::vector<std::string> errors;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(ReaderFrame, Case)
{
    const FrameCase& c = GetParam();
    kxtest::RecordingSDFHandler handler;
    const kxtest::SdfReadRun run = kxtest::readSdf(c.bytes(), handler);
    EXPECT_EQ(run.made, c.made);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(run.errors, c.errors);
}

const std::string kNoLoader = "sdf.parser: Could not create loader for sdf";

INSTANTIATE_TEST_SUITE_P(
    All, ReaderFrame,
    testing::Values(
        FrameCase{"BytesBeforeFirstMessage", [] { return join({0x00, 0x41, 0x8F}, minimalFile()); }, true, true,
                  false, {}},
        FrameCase{"FirstNameInOtherCase", [] { return minimalFile("SDF_begin"); }, false, false, false, {kNoLoader}},
        FrameCase{"NoMessageStart", [] { return std::vector<uint8_t>{0x01, 0x02, 0x8F, 0x90}; }, false, false,
                  false, {kNoLoader}},
        FrameCase{"LaterNamesAndTagsFoldCase",
                  [] {
                      SdfStreamBuilder s;
                      s.message("sdf_begin", {E::str("3.21", "Version"), E::i32(0, "MAX_sections")});
                      return s.message("SDF_End", {E::i32(static_cast<int32_t>(s.crc()), "CrcSdf")}).bytes();
                  },
                  true, true, false, {}},
        FrameCase{"EmptyMessageSkippedAndNotInCrc",
                  [] {
                      SdfStreamBuilder s;
                      s.header("3.21", 0).emptyMessage().emptyMessage().comment(0, "c").emptyMessage().fileEnd();
                      return s.bytes();
                  },
                  true, true, false, {}},
        FrameCase{"TruncatedLastMessage",
                  [] {
                      SdfStreamBuilder s;
                      s.header("3.21", 0);
                      auto end = message("sdf_end", {E::i32(0, "crcsdf")});
                      end.pop_back();
                      return join(s.bytes(), end);
                  },
                  true, false, true,
                  {"sdf.deserialize: File contains broken message.",
                   "sdf.deserialize: required sdf_end missing in dpmsg 1:6(sdf_begin version=\"3.21\" max_sections=0 "
                   "flags=0 creator=\"\" ) errorcode: -1"}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// A frame without file structure, for the cursor and CRC rules.
class BareReader : public SDFDeserializer {
public:
    using SDFDeserializer::SDFDeserializer;
    bool deserialize() override { return true; }
    int getFormatVersion() const override { return 0; }
    using SDFDeserializer::currentMessageName;
};

TEST(ReaderFrameCursor, UnreadElementsAreSearchedForTheNextStart)
{
    // "outer" carries a whole message inside a byte block it never reads.
    const auto inner = message("inner");
    const auto bytes = join(message("outer", {E::bin(inner), E::i32(1)}), message("after"));
    kxtest::RecordingSDFHandler handler;
    BareReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()), &handler);
    reader.nextMessage();
    ASSERT_EQ(reader.expectMessage("OUTER"), 0);
    reader.nextMessage();
    EXPECT_STREQ(reader.currentMessageName(), "inner");
    EXPECT_EQ(reader.expectMessage("outer"), -1);
}

TEST(ReaderFrameCursor, CrcTakesEachMessageLeftOnceButNotTheLast)
{
    const auto a = message("a", {E::i32(7)});
    const auto b = message("b", {E::str("text")});
    const auto c = message("c");
    const auto bytes = join(join(join(join(a, {0x11}), {0x80, 0x8F}), b), c);
    kxtest::RecordingSDFHandler handler;
    BareReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()), &handler);
    auto observer = std::make_shared<utils::crc>();
    reader.addCrcObserver(observer);
    reader.addCrcObserver(nullptr);
    for (int i = 0; i < 4; ++i)
        reader.nextMessage();
    EXPECT_STREQ(reader.currentMessageName(), "c");
    EXPECT_EQ(reader.getMessageNumber(), 3u);

    utils::crc expected;
    expected.update(a.data(), a.size());
    expected.update(b.data(), b.size());
    EXPECT_EQ(observer->getValue(), expected.getValue());

    reader.removeCrcObserver(observer);
    EXPECT_EQ(observer.use_count(), 1);
}

TEST(ReaderFrameCursor, ErrorReporterBelongsToTheReaderWhileItLives)
{
    kxtest::DiagnosticsCapture capture;
    kxtest::RecordingSDFHandler handler;
    const auto bytes = minimalFile();
    {
        BareReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()), &handler);
        ASSERT_TRUE(handler.errorReporter);
        handler.errorReporter("/src/a/File.cpp", 7, "fn", "just a note", false);
        EXPECT_FALSE(reader.hasError());
        handler.errorReporter("", 0, "", "a failure", true);
        EXPECT_TRUE(reader.hasError());
        // Not at the end: the error flag answers.
        EXPECT_TRUE(reader.isFinished());
    }
    EXPECT_FALSE(handler.errorReporter);
    EXPECT_EQ(capture.errors(),
              (std::vector<std::string>{"sdf.deserialize: just a note", "sdf.deserialize: a failure"}));
}

TEST(ReaderFrameProgress, OneReportPerMoveFromZeroToTheEnd)
{
    SdfStreamBuilder s;
    s.header("3.21", 0);
    const int headerEnd = static_cast<int>(s.size());
    s.fileEnd();
    const int total = static_cast<int>(s.size());
    kxtest::ProgressCapture progress;
    kxtest::RecordingSDFHandler handler;
    EXPECT_TRUE(kxtest::readSdf(s.bytes(), handler).result);
    EXPECT_EQ(progress.steps(), (std::vector<kxtest::ProgressStep>{{0, total, "Loading SDF"},
                                                                    {headerEnd, total, "Loading SDF"},
                                                                    {total, total, "Loading SDF"}}));
}

TEST(LoadFromBuffer, RefusesShortBuffersWithoutAReader)
{
    kxtest::DiagnosticsCapture capture;
    std::shared_ptr<sdf::model::SDFFile> file;
    const std::vector<uint8_t> junk(21, 0x41);
    EXPECT_FALSE(sdf::serialize::loadSDFFromBuffer(file, junk.data(), 20));
    EXPECT_FALSE(sdf::serialize::loadSDFFromBuffer(file, nullptr, 100));
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_FALSE(sdf::serialize::loadSDFFromBuffer(file, junk.data(), junk.size()));
    EXPECT_EQ(capture.errors(), std::vector<std::string>{kNoLoader});
    EXPECT_EQ(file, nullptr);

    const auto bytes = minimalFile();
    EXPECT_EQ(SDFDeserializer::createDeserializer(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr),
              nullptr);
}

TEST(LoadFromBuffer, ErrorFlagAfterTrueDeserializeKeepsTheModelAndFails)
{
    // A broken message behind "sdf_end" sets the flag; deserialize still
    // answers true.
    SdfStreamBuilder s;
    s.header("3.21", 0, 0, "maker").fileEnd().raw({0x80, 0x95});
    kxtest::DiagnosticsCapture capture;
    kxtest::RecordingSDFHandler handler;
    auto reader = SDFDeserializer::createDeserializer(s.bytes().data(), static_cast<uint32_t>(s.size()), &handler);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->deserialize());
    EXPECT_TRUE(reader->hasError());

    std::shared_ptr<sdf::model::SDFFile> file;
    EXPECT_FALSE(sdf::serialize::loadSDFFromBuffer(file, s.bytes().data(), s.size()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getCreator(), "maker");
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"sdf.deserialize: File contains broken message.",
                                                           "sdf.deserialize: File contains broken message."}));
}

} // namespace
