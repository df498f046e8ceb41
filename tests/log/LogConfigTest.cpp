/*
 * Checks how a LogConfig is written as text, read back from text or a file, and kept within its
 * limits. Most tests change a configuration, call toText or fromText, and look at single lines of
 * the written text through the two helpers. Reading and setting differ: fromText stores sizes as
 * given, while the setters clamp them. The global memory budget, fixed path and sdf switch are
 * static, so the test that changes them also puts them back.
 */
#include "log/LogConfig.h"
#include "log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using kestrix::LogConfig;

namespace {

// Returns only lines closed by a line feed. Text after the last one is left out and fails the
// running test: "a\nb" gives {"a"} and a failure, because begin ends at 2 while the size is 3.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        out.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    // The failure is not fatal, so the caller still gets the lines found so far.
    EXPECT_EQ(begin, text.size()) << "the text ends with a line feed";
    return out;
}

// Compares whole lines, so "logFormat=1" is not found in "logFormat=15". The place of the line
// does not matter.
bool hasLine(const std::string& text, const std::string& line)
{
    for (const std::string& each : lines(text))
        if (each == line)
            return true;
    return false;
}

TEST(LogConfig, DefaultTextHasFortyOneLinesInOrder)
{
    const LogConfig config;
    EXPECT_EQ(config.filePath, kxlogtest::defaultFolder());
    const std::vector<std::string> text = lines(config.toText());
    // Fatal on purpose: the checks below index up to 40 and would read past the end of a shorter
    // vector.
    ASSERT_EQ(text.size(), 41u);
    EXPECT_EQ(text[0], "configVersion=1");
    EXPECT_EQ(text[1], "configName=Log config");
    EXPECT_EQ(text[2], "blockOnDestruction=0");
    EXPECT_EQ(text[3], "filePrefix=Log_");
    EXPECT_EQ(text[4], "filePostfix=%Y_%m_%d_%H_%M_%S");
    EXPECT_EQ(text[8], "logFormat=1");
    EXPECT_EQ(text[9], "enableFrames=1");
    EXPECT_EQ(text[10], "enableSignals=0");
    EXPECT_EQ(text[18], "timestampInMilliseconds=0");
    EXPECT_EQ(text[19], "dateLineFormat=%a %B %d %H:%M:%S %Y");
    EXPECT_EQ(text[29], "precedingAbsoluteTimestamp=");
    EXPECT_EQ(text[30], "minFrameIDChars=15");
    // The mapping is nine names joined by line breaks. Each break is written as "|||||", which
    // keeps the value on one line of the text.
    EXPECT_EQ(text[34], "channelMapping=Li|||||L2|||||L3|||||L4|||||L5|||||L6|||||C1|||||C2|||||C3");
    EXPECT_EQ(text[40], "separator=;");

    // The folder is written only when it differs from the default. It then takes index 3, where
    // the default text has filePrefix, and the count goes from 41 to 42.
    LogConfig elsewhere;
    elsewhere.filePath = "/data/logs/";
    const std::vector<std::string> withPath = lines(elsewhere.toText());
    ASSERT_EQ(withPath.size(), 42u);
    EXPECT_EQ(withPath[3], "filePath=/data/logs/");
}

// A text without filePath stands for the default folder, so reading it has to reset the field and
// not just leave it alone.
TEST(LogConfig, TextWithoutFolderRestoresTheDefaultFolder)
{
    LogConfig config;
    config.configName = "Kept";
    LogConfig read;
    // A folder other than the default, so that the test fails if fromText keeps the old value.
    read.filePath = "/elsewhere/";
    EXPECT_TRUE(read.fromText(config.toText()));
    EXPECT_EQ(read.filePath, kxlogtest::defaultFolder());
    EXPECT_EQ(read.toText(), config.toText());
}

// One input for fromText, the answer it must give and lines that toText must contain afterwards.
// Lines not named here are not checked.
struct TextCase {
    std::string text;
    bool accepted;
    std::vector<std::string> expectedLines;
};

// A text is accepted when it holds a known key and its version is 0 or 1. Lines take effect as
// they are read and a refused version ends the reading: with A, version 5, then B, the answer is
// false but the name is A, so false does not mean unchanged. Blanks around a value are cut, blanks
// around a key make it unknown.
TEST(LogConfig, FromTextEdgeCases)
{
    // Numbers are read up to the first character that does not fit: 12ab gives 12, 0x10 gives 0.
    // minFrameIDChars stops at the ends of a 32-bit int, while logPeriod=4294967297, which is 2^32
    // + 1, wraps to 1. For a switch, "false" in lower case, 0 and no value mean off; FALSE and yes
    // mean on. A filename is cut at its last slash and last dot and resets filePostfix, so a
    // filePrefix after it wins and a filePostfix before it is lost.
    const TextCase cases[] = {
        {"", false, {"configName=Log config", "logFormat=1"}},
        {"LIN_description_file;\nLIN_protocol_version = \"2.1\";", false, {"configName=Log config"}},
        {std::string("\x7f" "ELF\x02\x01\0\0=\xff\xfe", 12), false, {"configName=Log config"}},
        {"unknownKey=1", false, {"configName=Log config"}},
        {"configVersion=1", true, {"configName=Log config"}},
        {"configVersion=2\nconfigName=X", false, {"configName=Log config"}},
        {"configName=A\nconfigVersion=5\nconfigName=B", false, {"configName=A"}},
        {"configVersion=abc\nconfigName=Z", true, {"configName=Z"}},
        {"configVersion=-1\nconfigName=Z", false, {"configName=Log config"}},
        {"configVersion=99999999999\nconfigName=Z", false, {"configName=Log config"}},
        {"configVersion=0\nconfigName=Z", true, {"configName=Z"}},
        {" configName=x", false, {"configName=Log config"}},
        {"configName =x", false, {"configName=Log config"}},
        {"configName= x \r", true, {"configName=x"}},
        {"no equals sign\nconfigName=a=b", true, {"configName=a=b"}},
        {"configName=A\nconfigName=B", true, {"configName=B"}},
        {"enableFrames=false", true, {"enableFrames=0"}},
        {"enableFrames=0", true, {"enableFrames=0"}},
        {"enableFrames=", true, {"enableFrames=0"}},
        {"enableFrames=FALSE", true, {"enableFrames=1"}},
        {"enableFrames=yes\nenableSignals=true", true, {"enableFrames=1", "enableSignals=1"}},
        {"logFormat=7", true, {"logFormat=1"}},
        {"logFormat=-1", true, {"logFormat=1"}},
        {"logFormat=abc", true, {"logFormat=0"}},
        {"logFormat=4", true, {"logFormat=4"}},
        {"integerCoding=2", true, {"integerCoding=0"}},
        {"signalTrigger=3", true, {"signalTrigger=0"}},
        {"signalTrigger=2", true, {"signalTrigger=2"}},
        {"maxFilesize=100", true, {"maxFilesize=100"}},
        {"maxMemorysize=-1", true, {"maxMemorysize=18446744073709551615"}},
        {"maxMemorysize=999999999999999999999999", true, {"maxMemorysize=18446744073709551615"}},
        {"timestampDecimalPlaces=12ab\nminFrameIDChars=0x10", true,
         {"timestampDecimalPlaces=12", "minFrameIDChars=0"}},
        {"minFrameIDChars=99999999999", true, {"minFrameIDChars=2147483647"}},
        {"minFrameIDChars=-99999999999", true, {"minFrameIDChars=-2147483648"}},
        {"minFrameIDChars=+7", true, {"minFrameIDChars=7"}},
        {"timestampIntegerPlaces=-3", true, {"timestampIntegerPlaces=-3"}},
        {"logPeriod=4294967297", true, {"logPeriod=1"}},
        {"separator= ", true, {"separator="}},
        {"additionalHeaderText=a|||||b", true, {"additionalHeaderText=a|||||b"}},
        {"filename=/data/logs/trace.asc", true,
         {"filePath=/data/logs/", "filePrefix=trace", "fileExtension=asc", "filePostfix=%Y_%m_%d_%H_%M_%S"}},
        {"filename=D:\\logs\\trace\nfilePrefix=P", true,
         {"filePath=D:/logs/", "filePrefix=P", "fileExtension="}},
        {"filePostfix=x\nfilename=a.b.c", true, {"filePrefix=a.b", "fileExtension=c", "filePostfix=%Y_%m_%d_%H_%M_%S"}},
        {"unknownKey=1\nfilePath=", true, {"filePath="}},
    };
    for (const TextCase& testCase : cases) {
        // A new object for each case, so that no value carries over from the case before.
        LogConfig config;
        config.logFileSource = 1;
        EXPECT_EQ(config.fromText(testCase.text), testCase.accepted) << testCase.text;
        EXPECT_EQ(config.logFileSource, 1u) << "the source is never read from a text";
        const std::string written = config.toText();
        for (const std::string& expected : testCase.expectedLines)
            EXPECT_TRUE(hasLine(written, expected)) << testCase.text << " should give " << expected;
    }
}

// "\r\n" counts as one break, not two, and all three kinds come back as "\n". The number of lines
// survives the round trip, the kind of break does not.
TEST(LogConfig, LineBreaksInTextsRoundTrip)
{
    LogConfig config;
    config.additionalHeaderComment = "one\r\ntwo\nthree\rfour";
    const std::string text = config.toText();
    EXPECT_TRUE(hasLine(text, "additionalHeaderComment=one|||||two|||||three|||||four"));
    LogConfig read;
    ASSERT_TRUE(read.fromText(text));
    EXPECT_EQ(read.additionalHeaderComment, "one\ntwo\nthree\nfour");
}

TEST(LogConfig, SettersAndGlobalSettingsClamp)
{
    LogConfig config;
    // The file size is held between 10240 and 107374182400 bytes (100 GiB), the memory size
    // between 10240 and 104857600 (100 MiB). A value inside the range, such as 20000, is kept as
    // it is.
    config.setMaxFilesize(100);
    EXPECT_EQ(config.maxFilesize, 10240u);
    config.setMaxFilesize(UINT64_MAX);
    EXPECT_EQ(config.maxFilesize, 107374182400ull);
    config.setMaxFilesize(20000);
    EXPECT_EQ(config.maxFilesize, 20000u);
    config.setMaxMemorysize(0);
    EXPECT_EQ(config.maxMemorysize, 10240u);
    config.setMaxMemorysize(104857601);
    EXPECT_EQ(config.maxMemorysize, 104857600u);

    // Remembered to be restored below. The global budget has the same lower limit but a higher
    // upper one, 1 GiB, so 2 GiB comes back as 1073741824.
    const uint64_t budget = LogConfig::getGlobalMaxLogMemory();
    EXPECT_EQ(budget, 104857600u);
    LogConfig::setGlobalMaxLogMemory(0);
    EXPECT_EQ(LogConfig::getGlobalMaxLogMemory(), 10240u);
    LogConfig::setGlobalMaxLogMemory(2147483648ull);
    EXPECT_EQ(LogConfig::getGlobalMaxLogMemory(), 1073741824u);
    LogConfig::setGlobalMaxLogMemory(budget);

    EXPECT_EQ(LogConfig::getGlobalFilePath(), "");
    // The path is stored as given, with its outer blanks, unlike a value that fromText reads.
    LogConfig::setGlobalFilePath(" any text ");
    EXPECT_EQ(LogConfig::getGlobalFilePath(), " any text ");
    LogConfig::setGlobalFilePath("");

    EXPECT_TRUE(LogConfig::getGlobalSdfLogEnabled());
    LogConfig::setGlobalSdfLogEnabled(false);
    EXPECT_FALSE(LogConfig::getGlobalSdfLogEnabled());
    LogConfig::setGlobalSdfLogEnabled(true);
}

TEST(LogConfig, SplitLinesAndChannelNames)
{
    using Names = std::vector<std::string>;
    // A text with n line feeds gives n + 1 parts, so a line feed at the end adds an empty last
    // part: "a\nb\n" gives three.
    EXPECT_EQ(LogConfig::splitLines(""), Names({""}));
    EXPECT_EQ(LogConfig::splitLines("a\nb\n"), Names({"a", "b", ""}));
    EXPECT_EQ(LogConfig::splitLines("\n\nx"), Names({"", "", "x"}));

    // One line feed makes line feeds the separator, and commas then belong to the names: "P,Q\nR"
    // is two names. Without one, commas separate. Empty names inside the list stay and so keep the
    // positions of those after them, an empty last one is dropped, and blanks are kept.
    const struct {
        const char* mapping;
        Names names;
    } cases[] = {
        {"P,Q\nR", {"P,Q", "R"}},
        {"P,Q,R", {"P", "Q", "R"}},
        {"", {}},
        {"a,,b,", {"a", "", "b"}},
        {" x \n\ny\n", {" x ", "", "y"}},
    };
    for (const auto& testCase : cases) {
        LogConfig config;
        config.channelMapping = testCase.mapping;
        EXPECT_EQ(config.getChannelNames(), testCase.names) << testCase.mapping;
    }
    const Names defaults = LogConfig().getChannelNames();
    ASSERT_EQ(defaults.size(), 9u);
    EXPECT_EQ(defaults.front(), "Li");
    EXPECT_EQ(defaults.back(), "C3");
}

TEST(LogConfig, NormalisersAndDefaultReportTypes)
{
    // A value out of range becomes 0, not the nearest allowed one: formats run from 0 to 5, so 6
    // gives 0. Source and coding allow only 0 and 1.
    const struct {
        uint32_t value, format, source, coding;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 0, 0}, {5, 5, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}, {UINT32_MAX, 0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(LogConfig::toLogFormat(c.value), c.format) << c.value;
        EXPECT_EQ(LogConfig::toLogFileSource(c.value), c.source) << c.value;
        EXPECT_EQ(LogConfig::toIntegerCoding(c.value), c.coding) << c.value;
    }
    // Format 1 has no report type 2, which is why the pair (1, 2) below is false. Format 5 has
    // type 2 alone, and a number past the formats has none.
    EXPECT_EQ(LogConfig::getDefaultReportTypes(1), (std::vector<uint32_t>{1, 3, 4, 5, 6}));
    EXPECT_EQ(LogConfig::getDefaultReportTypes(5), (std::vector<uint32_t>{2}));
    EXPECT_TRUE(LogConfig::getDefaultReportTypes(6).empty());
    EXPECT_TRUE(LogConfig::isReportTypeEnabledByDefault(0, 1));
    EXPECT_FALSE(LogConfig::isReportTypeEnabledByDefault(1, 2));
    EXPECT_EQ(LogConfig().integerCodingValue(), 1u);
}

TEST(LogConfig, FilesSaveWithLineFeedsAndLoadEitherLineEnd)
{
    const std::string folder = kxlogtest::makeFolder("config");
    LogConfig config;
    config.configName = "Saved";
    // Assigned directly, as setMaxFilesize would raise 100 to 10240. The equal texts below thus
    // also show that loading does not clamp.
    config.maxFilesize = 100;
    ASSERT_TRUE(config.saveToFile(folder + "saved.cfg"));
    EXPECT_EQ(kxlogtest::readFile(folder + "saved.cfg"), config.toText());

    LogConfig read;
    ASSERT_TRUE(read.loadFromFile(folder + "saved.cfg"));
    EXPECT_EQ(read.toText(), config.toText());

    // Binary mode keeps the "\r\n" as written on every platform. The last line has no line end at
    // all and must still be read.
    std::ofstream(folder + "crlf.cfg", std::ios::binary) << "configName=Windows\r\nmaxFilesize=77\r\nseparator=,";
    ASSERT_TRUE(read.loadFromFile(folder + "crlf.cfg"));
    EXPECT_EQ(read.configName, "Windows");
    EXPECT_EQ(read.maxFilesize, 77u);
    EXPECT_EQ(read.separator, ",");

    std::ofstream(folder + "newer.cfg") << "configVersion=2\n";
    std::string why;
    // The second argument is optional, as the calls above show, and receives the reason when
    // loading fails.
    EXPECT_FALSE(read.loadFromFile(folder + "newer.cfg", &why));
    EXPECT_EQ(why, "its configuration version 2 is neither 0 nor 1");
    std::ofstream(folder + "empty.cfg").flush();
    EXPECT_FALSE(read.loadFromFile(folder + "empty.cfg", &why));
    EXPECT_EQ(why, "it holds no key of a log configuration");
    EXPECT_FALSE(read.loadFromFile(folder + "missing.cfg", &why));
    EXPECT_EQ(why, "it can not be opened");
    // Saving does not create missing folders, it answers false.
    EXPECT_FALSE(config.saveToFile(folder + "no/such/folder.cfg"));
}

} // namespace
