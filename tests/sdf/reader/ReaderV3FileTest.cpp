#include <gtest/gtest.h>

#include "support/RecordingSDFHandler.h"
#include "support/SdfReadRun.h"
#include "support/SdfStreamBuilder.h"

#include "core/LoadSettings.h"
#include "sdf/reader/SDFDeserializer_V3.h"

#include <functional>

namespace {

using E = kxtest::SdfElement;
using kxtest::SdfStreamBuilder;
using Lines = std::vector<std::string>;

// Sections of one device section each, numbered from 0.
SdfStreamBuilder& deviceSections(SdfStreamBuilder& s, int count)
{
    for (int i = 0; i < count; ++i)
        s.sectionBegin(i, "D" + std::to_string(i), "", 99).sectionEnd();
    return s;
}

struct FileCase {
    const char* name;
    std::function<void(SdfStreamBuilder&)> build;
    bool result;
    Lines lines;
    Lines errors;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReaderV3File : public testing::TestWithParam<FileCase> {};

TEST_P(ReaderV3File, Case)
{
    const FileCase& c = GetParam();
    SdfStreamBuilder s;
    c.build(s);
    kxtest::RecordingSDFHandler handler;
    const kxtest::SdfReadRun run = kxtest::readSdf(s.bytes(), handler);
    ASSERT_TRUE(run.made);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.error, !c.result);
    EXPECT_EQ(handler.lines, c.lines);
    EXPECT_EQ(run.errors, c.errors);
}

const std::string kSectionBegin = "sdf_section_begin sec_nr=2 name=\"D2\" description=\"\" sec_type=99 flags=0 ";

INSTANTIATE_TEST_SUITE_P(
    All, ReaderV3File,
    testing::Values(
        FileCase{"Version321", [](auto& s) { s.header("3.21", 0, 5, "me").fileEnd(); }, true,
                 {"setHeader(0, 5, \"me\", 321)", "sdfEnd()"}, {}},
        FileCase{"Version322Refused", [](auto& s) { s.header("3.22", 0).fileEnd(); }, false, {},
                 {"sdf.deserialize: unable to parse sdf version 322 maximum version is 321"}},
        FileCase{"VersionWithTrailingCharacter", [](auto& s) { s.header("3.21a", 0).fileEnd(); }, true,
                 {"setHeader(0, 0, \"\", 0)", "sdfEnd()"}, {}},
        FileCase{"VersionWithoutPoint", [](auto& s) { s.header("321", 0).fileEnd(); }, true,
                 {"setHeader(0, 0, \"\", 0)", "sdfEnd()"}, {}},
        FileCase{"VersionComment3031", [](auto& s) { s.header("3.0", 0).comment(0, "3031").fileEnd(); }, true,
                 {"setHeader(0, 0, \"\", 303)", "sdfEnd()"}, {}},
        FileCase{"VersionComment305", [](auto& s) { s.header("3.0", 0).comment(0, "305").fileEnd(); }, true,
                 {"setHeader(0, 0, \"\", 305)", "sdfEnd()"}, {}},
        FileCase{"VersionComment300Keeps", [](auto& s) { s.header("3.2", 0).comment(0, "300").fileEnd(); }, true,
                 {"setHeader(0, 0, \"\", 302)", "sdfEnd()"}, {}},
        FileCase{"VersionCommentLetterKeeps",
                 [](auto& s) { s.header("3.0", 0).comment(0, "v305").comment(1, "second").alias(2, "a").fileEnd(); },
                 true, {"setHeader(0, 0, \"\", 300)", "comment(1, \"second\")", "alias(2, \"a\")", "sdfEnd()"}, {}},
        FileCase{"NoSections", [](auto& s) { deviceSections(s.header("3.21", 0), 0).fileEnd(); }, true,
                 {"setHeader(0, 0, \"\", 321)", "sdfEnd()"}, {}},
        FileCase{"NegativeMaxSections", [](auto& s) { s.header("3.21", -1).fileEnd(); }, true,
                 {"setHeader(4294967295, 0, \"\", 321)", "sdfEnd()"}, {}},
        FileCase{"MoreSectionsThanAnnounced", [](auto& s) { deviceSections(s.header("3.21", 2), 3).fileEnd(); },
                 false,
                 {"setHeader(2, 0, \"\", 321)", "sectionBegin(0, \"D0\", \"\", 99, 0)", "sectionEnd()",
                  "sectionBegin(1, \"D1\", \"\", 99, 0)", "sectionEnd()"},
                 {"sdf.deserialize: required sdf_end dpmsg not found, got dpmsg 6:0(" + kSectionBegin +
                  ") errorcode: -1"}},
        FileCase{"SectionMapReadAndDropped",
                 [](auto& s) {
                     s.header("3.21", 0).message("sec_map_begin", {E::i32(1, "max_mappings")});
                     s.message("sec_map", {E::i32(0, "nr"), E::i32(1, "hwtype"), E::i32(2, "channelid"),
                                           E::i32(3, "channeltype"), E::i32(0, "sec_nr"), E::i32(0, "flags")});
                     s.comment(0, "map").bare("sec_map_end").comment(0, "end").fileEnd();
                 },
                 true, {"setHeader(0, 0, \"\", 321)", "comment(0, \"map\")", "comment(0, \"end\")", "sdfEnd()"}, {}},
        FileCase{"SectionMapFieldMissing",
                 [](auto& s) {
                     s.header("3.21", 0).message("sec_map_begin", {E::i32(1, "max_mappings")});
                     s.message("sec_map", {E::i32(0, "nr"), E::i32(1, "channelid")}).fileEnd();
                 },
                 false, {"setHeader(0, 0, \"\", 321)"},
                 {"sdf.deserialize: required DP_NAMED_INT \"hwtype\" missing in dpmsg 3:2(sec_map nr=0 "
                  "channelid=1 ) errorcode: 2"}},
        FileCase{"UnknownSectionType",
                 [](auto& s) { s.header("3.21", 1).sectionBegin(0, "Odd", "x", 2).sectionEnd().fileEnd(); }, false,
                 {"setHeader(1, 0, \"\", 321)", "sectionBegin(0, \"Odd\", \"x\", 2, 0)"},
                 {"sdf.deserialize: Could not load Section : Odd."}},
        FileCase{"TargetConfigurationOnly",
                 [](auto& s) {
                     s.header("3.21", 1).sectionBegin(0, "Dev", "", 99, 4);
                     s.message("targetcfg", {E::i32(1), E::i32(500)}).comment(0, "t1");
                     s.message("TargetCfg", {E::i32(2), E::i32(-1), E::i16(9)});
                     s.sectionEnd().comment(0, "s").fileEnd();
                 },
                 true,
                 {"setHeader(1, 0, \"\", 321)", "sectionBegin(0, \"Dev\", \"\", 99, 4)", "targetConfig(1, 500)",
                  "comment(0, \"t1\")", "targetConfig(2, 4294967295)", "sectionEnd()", "comment(0, \"s\")",
                  "sdfEnd()"},
                 {}},
        FileCase{"SequenceDefaults",
                 [](auto& s) {
                     s.header("3.21", 1).sectionBegin(0, "Dev", "", 99);
                     s.message("sequences_begin", {E::i32(1, "max_sequences")});
                     s.message("sequence_begin",
                               {E::i32(0, "sequence_nr"), E::i32(2, "max_commands"), E::str("Init", "name")});
                     s.message("sequence_command", {E::i32(0, "command_nr"), E::str("AT", "command")});
                     s.message("sequence_command",
                               {E::i32(1, "command_nr"), E::str("AT+X", "command"), E::str("OK", "expect")});
                     s.bare("sequence_end").bare("sequences_end").sectionEnd().fileEnd();
                 },
                 true,
                 {"setHeader(1, 0, \"\", 321)", "sectionBegin(0, \"Dev\", \"\", 99, 0)", "sequencesBegin(1)",
                  "sequenceBegin(0, 2, \"Init\", \"\")", "sequenceCommand(0, \"AT\", \"\")",
                  "sequenceCommand(1, \"AT+X\", \"OK\")", "sequenceEnd()", "sequencesEnd()", "sectionEnd()",
                  "sdfEnd()"},
                 {}},
        FileCase{"EmbeddedTextWithoutLines",
                 [](auto& s) {
                     s.header("3.21", 1).sectionBegin(0, "L", "", 0);
                     s.bare("ldf_original_begin").bare("ldf_original_end").comment(0, "ldf");
                     s.sectionEnd().fileEnd();
                 },
                 true,
                 {"setHeader(1, 0, \"\", 321)", "sectionBegin(0, \"L\", \"\", 0, 0)", "ldfOriginalBegin()",
                  "line([])", "ldfOriginalEnd()", "comment(0, \"ldf\")", "sectionEnd()", "sdfEnd()"},
                 {}},
        FileCase{"EmbeddedDbcTextLines",
                 [](auto& s) {
                     s.header("3.21", 1).sectionBegin(0, "C", "", 1).bare("dbc_original_begin");
                     s.message("line", {E::str("VERSION \"\"")}).message("line", {E::str(std::string(16384, 'x'))});
                     s.bare("dbc_original_end").sectionEnd().fileEnd();
                 },
                 true,
                 {"setHeader(1, 0, \"\", 321)", "sectionBegin(0, \"C\", \"\", 1, 0)", "dbcOriginalBegin()",
                  "line([\"VERSION \"\"\", \"" + std::string(16384, 'x') + "\"])", "dbcOriginalEnd()",
                  "sectionEnd()", "sdfEnd()"},
                 {}},
        FileCase{"AttributeWithoutText",
                 [](auto& s) { s.header("3.21", 0).message("alias", {E::byte(0, "flags")}).fileEnd(); }, false,
                 {"setHeader(0, 0, \"\", 321)"},
                 {"sdf.deserialize: required DP_NAMED_STR \"text\" missing in dpmsg 2:2(alias flags=0 ) "
                  "errorcode: 1",
                  "sdf.deserialize: Failed to Parse Attributes."}},
        FileCase{"FieldInOtherCaseOfAnotherType",
                 [](auto& s) {
                     s.message("sdf_begin", {E::str("3.21", "VERSION"), E::str("2", "Max_Sections")}).fileEnd();
                 },
                 false, {},
                 {"sdf.deserialize: required DP_NAMED_INT \"max_sections\" missing in dpmsg 1:2(sdf_begin "
                  "VERSION=\"3.21\" Max_Sections=\"2\" ) errorcode: 3"}},
        FileCase{"StrayByteAfterEnd", [](auto& s) { s.header("3.21", 0).fileEnd().raw({0x01}); }, false,
                 {"setHeader(0, 0, \"\", 321)", "sdfEnd()"},
                 {"sdf.deserialize: the file contains data behind the SDF."}},
        FileCase{"MessageAfterEnd", [](auto& s) { s.header("3.21", 0).fileEnd().bare("more"); }, false,
                 {"setHeader(0, 0, \"\", 321)", "sdfEnd()"},
                 {"sdf.deserialize: the file contains data behind the SDF."}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The switch is process-wide: each test restores it.
class ReaderV3Crc : public testing::Test {
protected:
    void TearDown() override { utils::setSDFCRCMismatchRaisesError(true); }

    static std::vector<uint8_t> withComment(const std::string& text, uint32_t crc)
    {
        SdfStreamBuilder s;
        s.header("3.0", 0).comment(0, "3031").comment(0, text).alias(0, "a");
        return s.fileEnd(crc).bytes();
    }
    static uint32_t crcOf(const std::string& text)
    {
        SdfStreamBuilder s;
        s.header("3.0", 0).comment(0, "3031").comment(0, text).alias(0, "a");
        return s.crc();
    }
};

TEST_F(ReaderV3Crc, CommentsAndVersionCommentAreInTheCrc)
{
    EXPECT_NE(crcOf("one"), crcOf("two"));
    kxtest::RecordingSDFHandler handler;
    const auto run = kxtest::readSdf(withComment("one", crcOf("one")), handler);
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.errors.empty());
}

TEST_F(ReaderV3Crc, MismatchFailsWhileTheSwitchIsOnAndIsLoggedEitherWay)
{
    const uint32_t right = crcOf("one");
    const uint32_t wrong = crcOf("two");
    const std::string report = "sdf.deserialize: sdf crc failed " + std::to_string(right) + "!=" +
                               std::to_string(wrong) + " " + std::to_string(static_cast<int32_t>(wrong));
    {
        kxtest::RecordingSDFHandler handler;
        const auto run = kxtest::readSdf(withComment("one", wrong), handler);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(run.error);
        EXPECT_EQ(run.errors, Lines{report});
        EXPECT_EQ(handler.lines.back(), "alias(0, \"a\")");
    }
    utils::setSDFCRCMismatchRaisesError(false);
    {
        kxtest::RecordingSDFHandler handler;
        const auto run = kxtest::readSdf(withComment("one", wrong), handler);
        EXPECT_TRUE(run.result);
        EXPECT_FALSE(run.error);
        EXPECT_EQ(run.errors, Lines{report});
        EXPECT_EQ(handler.lines.back(), "sdfEnd()");
    }
}

TEST(ReaderV3Version, TextsAsNumbers)
{
    using sdf::serialize::SDFDeserializer_V3;
    EXPECT_EQ(SDFDeserializer_V3::parseVersionText("3.0"), 300u);
    EXPECT_EQ(SDFDeserializer_V3::parseVersionText("3.5"), 305u);
    EXPECT_EQ(SDFDeserializer_V3::parseVersionText("3.21"), 321u);
    EXPECT_EQ(SDFDeserializer_V3::parseVersionText("3.210"), 0u);
    EXPECT_EQ(SDFDeserializer_V3::parseVersionText("3"), 0u);
    EXPECT_EQ(SDFDeserializer_V3::parseVersionText(""), 0u);
}

} // namespace
