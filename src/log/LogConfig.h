#pragma once
// The configuration record of one bus-traffic log file, its text form (one
// "key=value" line per entry) and files, and the three library-wide log
// settings: the memory budget of all log writers, the fixed folder of the
// files the device creates, and the switch of the device's log commands.
//
// The record is a plain value: it holds no lock, its owner guards it.

#include "log/LogReportType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix {

class LogConfig {
public:
    static constexpr uint64_t kMinSize = 10240;
    static constexpr uint64_t kMaxFilesize = 107374182400ull;   // 100 GiB
    static constexpr uint64_t kMaxMemorysize = 104857600ull;    // 100 MiB
    static constexpr uint64_t kDefaultGlobalMemory = 104857600ull;
    static constexpr uint64_t kMaxGlobalMemory = 1073741824ull; // 1 GiB
    static constexpr const char* kDefaultPostfix = "%Y_%m_%d_%H_%M_%S";

    // All texts empty, logFileSource 0, then resetToDefaults.
    LogConfig();

    // Every field but logFileSource back to its default; filePath becomes
    // the default log folder.
    void resetToDefaults();

    // One line per entry, each ended by a line feed; "filePath" only when
    // it differs from the default log folder.
    std::string toText() const;
    // Resets the record, then reads the lines of the text. False for a
    // configuration version other than 0 and 1 (the lines before it stay
    // applied) and for a text that holds no key of a configuration (an
    // empty file, another kind of file); *why, when given, then tells the
    // cause.
    bool fromText(std::string_view text, std::string* why = nullptr);
    // The text written with line feeds as the file's whole content
    // (wholefile::write: an existing regular file is replaced whole or, where
    // a rename would change more than its text, written in place; a device
    // or pipe is written in place). Without replace only a new file is made:
    // a name that is taken by the time the file is whole is refused. False
    // when the file could not be created, written or closed; *why, when
    // given, then tells the cause.
    bool saveToFile(const std::string& path, std::string* why = nullptr, bool replace = true) const;
    // False when the file cannot be opened, else what fromText answers for
    // its lines (a carriage return before a line feed is dropped).
    bool loadFromFile(const std::string& path, std::string* why = nullptr);

    // The path of the next log file for the given name (empty: a name made
    // from prefix, time and extension).
    std::string makeFileName(const std::string& givenName) const;

    // Clamped to 10240 .. 100 GiB and 10240 .. 100 MiB; the text form
    // stores its numbers unclamped.
    void setMaxFilesize(uint64_t value);
    void setMaxMemorysize(uint64_t value);

    // The pieces between line feeds; the text after the last one is always
    // the last piece ("" gives one empty piece).
    static std::vector<std::string> splitLines(std::string_view text);
    // channelMapping split at commas when it holds more commas than line
    // feeds, else at line feeds; a separator at the very end adds nothing.
    std::vector<std::string> getChannelNames() const;

    static uint32_t toLogFormat(uint32_t value);
    static uint32_t toLogFileSource(uint32_t value);
    static uint32_t toIntegerCoding(uint32_t value);
    uint32_t integerCodingValue() const { return integerCoding; }

    static std::vector<uint32_t> getDefaultReportTypes(uint32_t logFormat);
    static bool isReportTypeEnabledByDefault(uint32_t logFormat, uint32_t reportType);

    // Library-wide settings. The budget is clamped to 10240 .. 1 GiB; the
    // fixed folder is stored unchanged and read as a copy.
    static uint64_t getGlobalMaxLogMemory();
    static void setGlobalMaxLogMemory(uint64_t value);
    static std::string getGlobalFilePath();
    static void setGlobalFilePath(const std::string& path);
    static bool getGlobalSdfLogEnabled();
    static void setGlobalSdfLogEnabled(bool enabled);

    uint32_t logFileSource = 0;
    std::string configName;
    bool blockOnDestruction = false;
    std::string filePath;
    std::string filePrefix;
    std::string filePostfix;
    std::string fileExtension;
    uint64_t maxMemorysize = 0;
    uint64_t maxFilesize = 0;
    uint32_t logFormat = 0;
    bool enableFrames = false;
    bool enableSignals = false;
    bool enableMacroStates = false;
    bool enableErrors = false;
    bool enableDebugs = false;
    bool enableEvents = false;
    bool enableComments = false;
    bool enableDtlRequest = false;
    bool enableDtlResponse = false;
    bool timestampInMilliseconds = false;
    std::string dateLineFormat;
    bool enableInternalEventsLogged = false;
    std::string version;
    std::string additionalHeaderText;
    std::string additionalHeaderComment;
    bool beginTriggerBlock = false;
    std::string startEntryText;
    uint32_t timestampDecimalPlaces = 0;
    uint32_t timestampIntegerPlaces = 0;
    bool alignTimestampsWithComments = false;
    int32_t minFrameIDChars = 0;
    std::string precedingAbsoluteTimestamp;
    bool enableDField = false;
    bool enableChecksum = false;
    bool enableFrameID = false;
    std::string channelMapping;
    bool isExtended = false;
    uint32_t integerCoding = 0;
    uint32_t signalTrigger = 0;
    uint32_t logPeriod = 0;
    bool isTimestampAggregated = false;
    std::string separator;

private:
    void applyFileName(const std::string& path);
};

} // namespace kestrix
