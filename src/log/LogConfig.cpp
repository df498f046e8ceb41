#include "log/LogConfig.h"

#include "core/FilePath.h"
#include "core/LogsFolderCache.h"
#include "core/NumberConversion.h"
#include "core/WholeFile.h"
#include "log/LogOptions.h"
#include "log/LogTimestamp.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>

namespace kestrix {

namespace {

// How a key's value is read and written.
enum class KeyKind {
    Text,        // as it is, line breaks written as "|||||"
    Flag,        // "1" / "0"; read false only for "", "0" and "false"
    Signed,      // "%d"; into a 32-bit field, signed or unsigned
    Unsigned,    // "%llu"; 64-bit, stored unclamped
    LowUnsigned, // "%llu"; unsigned read, its low 32 bits stored
    Format,      // signed; 0, 2, 3, 4, 5 stay, anything else is 1
    Coding,      // signed; 1 stays, anything else is 0
    Trigger,     // signed; 1 and 2 stay, anything else is 0
};

struct KeyRow {
    std::string_view key;
    KeyKind kind;
    std::string LogConfig::*text = nullptr;
    bool LogConfig::*flag = nullptr;
    uint32_t LogConfig::*u32 = nullptr;
    int32_t LogConfig::*i32 = nullptr;
    uint64_t LogConfig::*u64 = nullptr;
};

constexpr KeyRow text(std::string_view key, std::string LogConfig::*field)
{
    return {key, KeyKind::Text, field};
}
constexpr KeyRow flag(std::string_view key, bool LogConfig::*field)
{
    return {key, KeyKind::Flag, nullptr, field};
}
constexpr KeyRow number(std::string_view key, KeyKind kind, uint32_t LogConfig::*field)
{
    return {key, kind, nullptr, nullptr, field};
}
constexpr KeyRow wide(std::string_view key, uint64_t LogConfig::*field)
{
    return {key, KeyKind::Unsigned, nullptr, nullptr, nullptr, nullptr, field};
}

constexpr std::string_view kVersionKey = "configVersion";
constexpr std::string_view kFileNameKey = "filename";
constexpr std::string_view kFilePathKey = "filePath";

// The keys in the order of the text; "configVersion" comes before them and
// "filename" is only read.
const KeyRow kKeys[] = {
    text("configName", &LogConfig::configName),
    flag("blockOnDestruction", &LogConfig::blockOnDestruction),
    text(kFilePathKey, &LogConfig::filePath),
    text("filePrefix", &LogConfig::filePrefix),
    text("filePostfix", &LogConfig::filePostfix),
    text("fileExtension", &LogConfig::fileExtension),
    wide("maxMemorysize", &LogConfig::maxMemorysize),
    wide("maxFilesize", &LogConfig::maxFilesize),
    number("logFormat", KeyKind::Format, &LogConfig::logFormat),
    flag("enableFrames", &LogConfig::enableFrames),
    flag("enableSignals", &LogConfig::enableSignals),
    flag("enableMacroStates", &LogConfig::enableMacroStates),
    flag("enableErrors", &LogConfig::enableErrors),
    flag("enableDebugs", &LogConfig::enableDebugs),
    flag("enableEvents", &LogConfig::enableEvents),
    flag("enableComments", &LogConfig::enableComments),
    flag("enableDtlRequest", &LogConfig::enableDtlRequest),
    flag("enableDtlResponse", &LogConfig::enableDtlResponse),
    flag("timestampInMilliseconds", &LogConfig::timestampInMilliseconds),
    text("dateLineFormat", &LogConfig::dateLineFormat),
    flag("enableInternalEventsLogged", &LogConfig::enableInternalEventsLogged),
    text("version", &LogConfig::version),
    text("additionalHeaderText", &LogConfig::additionalHeaderText),
    text("additionalHeaderComment", &LogConfig::additionalHeaderComment),
    flag("beginTriggerBlock", &LogConfig::beginTriggerBlock),
    text("startEntryText", &LogConfig::startEntryText),
    number("timestampDecimalPlaces", KeyKind::Signed, &LogConfig::timestampDecimalPlaces),
    number("timestampIntegerPlaces", KeyKind::Signed, &LogConfig::timestampIntegerPlaces),
    flag("alignTimestampsWithComments", &LogConfig::alignTimestampsWithComments),
    text("precedingAbsoluteTimestamp", &LogConfig::precedingAbsoluteTimestamp),
    {"minFrameIDChars", KeyKind::Signed, nullptr, nullptr, nullptr, &LogConfig::minFrameIDChars},
    flag("enableDField", &LogConfig::enableDField),
    flag("enableChecksum", &LogConfig::enableChecksum),
    flag("enableFrameID", &LogConfig::enableFrameID),
    text("channelMapping", &LogConfig::channelMapping),
    flag("isExtended", &LogConfig::isExtended),
    number("integerCoding", KeyKind::Coding, &LogConfig::integerCoding),
    number("signalTrigger", KeyKind::Trigger, &LogConfig::signalTrigger),
    number("logPeriod", KeyKind::LowUnsigned, &LogConfig::logPeriod),
    flag("isTimestampAggregated", &LogConfig::isTimestampAggregated),
    text("separator", &LogConfig::separator),
};

constexpr std::string_view kLineBreakMark = "|||||";
constexpr std::string_view kValueSpace = " \t\n\v\f\r";

struct GlobalSettings {
    std::atomic<uint64_t> maxLogMemory{LogConfig::kDefaultGlobalMemory};
    std::atomic<bool> sdfLogEnabled{true};
    std::mutex filePathLock;
    std::string filePath;
};

GlobalSettings& globals()
{
    // Never destroyed: the writer thread may read the settings during unload.
    static GlobalSettings* const settings = new GlobalSettings;
    return *settings;
}

// Every occurrence, left to right, in one pass over the text.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    size_t begin = 0;
    for (; at != std::string::npos; at = text.find(from, begin)) {
        out.append(text, begin, at - begin);
        out.append(to);
        begin = at + from.size();
    }
    out.append(text, begin, std::string::npos);
    text.swap(out);
}

std::string escapeLineBreaks(std::string value)
{
    replaceAll(value, "\r\n", kLineBreakMark);
    replaceAll(value, "\n", kLineBreakMark);
    replaceAll(value, "\r", kLineBreakMark);
    return value;
}

std::string cleanValue(std::string_view value)
{
    const size_t first = value.find_first_not_of(kValueSpace);
    if (first == std::string_view::npos)
        return {};
    const size_t last = value.find_last_not_of(kValueSpace);
    std::string cleaned(value.substr(first, last - first + 1));
    replaceAll(cleaned, kLineBreakMark, "\n");
    return cleaned;
}

bool readFlag(const std::string& value)
{
    return !(value.empty() || value == "0" || value == "false");
}

// A value's leading number, saturating at the 32-bit range; no number is 0.
int32_t readSigned(const std::string& value)
{
    int64_t number = 0;
    utils::readInteger(value, utils::number_form::PrefixDecimal.within(INT32_MIN, INT32_MAX).saturating(), number);
    return static_cast<int32_t>(number);
}

// A leading "-" negates modulo 2^64 ("-1" is the largest value); positive
// values saturate at 2^64 - 1, negative ones at -2^63.
uint64_t readUnsigned(const std::string& value)
{
    int64_t number = 0;
    utils::readInteger(value, utils::number_form::PrefixDecimal.within(INT64_MIN, UINT64_MAX).saturating(), number);
    return static_cast<uint64_t>(number);
}

const KeyRow* findKey(std::string_view key)
{
    for (const KeyRow& row : kKeys)
        if (row.key == key)
            return &row;
    return nullptr;
}

void storeValue(LogConfig& config, const KeyRow& row, const std::string& value)
{
    switch (row.kind) {
    case KeyKind::Text: config.*row.text = value; break;
    case KeyKind::Flag: config.*row.flag = readFlag(value); break;
    case KeyKind::Signed:
        if (row.i32)
            config.*row.i32 = readSigned(value);
        else
            config.*row.u32 = static_cast<uint32_t>(readSigned(value));
        break;
    case KeyKind::Unsigned: config.*row.u64 = readUnsigned(value); break;
    case KeyKind::LowUnsigned: config.*row.u32 = static_cast<uint32_t>(readUnsigned(value)); break;
    case KeyKind::Format: {
        const int32_t format = readSigned(value);
        config.*row.u32 = (format == 0 || (format >= 2 && format <= 5)) ? static_cast<uint32_t>(format) : 1u;
        break;
    }
    case KeyKind::Coding: config.*row.u32 = readSigned(value) == 1 ? 1u : 0u; break;
    case KeyKind::Trigger: {
        const int32_t trigger = readSigned(value);
        config.*row.u32 = (trigger == 1 || trigger == 2) ? static_cast<uint32_t>(trigger) : 0u;
        break;
    }
    }
}

std::string writeValue(const LogConfig& config, const KeyRow& row)
{
    switch (row.kind) {
    case KeyKind::Text: return escapeLineBreaks(config.*row.text);
    case KeyKind::Flag: return config.*row.flag ? "1" : "0";
    case KeyKind::Unsigned: return std::to_string(config.*row.u64);
    case KeyKind::LowUnsigned: return std::to_string(config.*row.u32);
    case KeyKind::Signed:
    case KeyKind::Format:
    case KeyKind::Coding:
    case KeyKind::Trigger:
        return std::to_string(row.i32 ? config.*row.i32 : static_cast<int32_t>(config.*row.u32));
    }
    return {};
}

void appendLine(std::string& text, std::string_view key, const std::string& value)
{
    text += key;
    text += '=';
    text += value;
    text += '\n';
}

} // namespace

LogConfig::LogConfig()
{
    resetToDefaults();
}

void LogConfig::resetToDefaults()
{
    configName = "Log config";
    blockOnDestruction = false;
    filePath = utils::getLogsFolder();
    filePrefix = "Log_";
    filePostfix = kDefaultPostfix;
    fileExtension = "log";
    maxMemorysize = 10485760;
    maxFilesize = 10485760;
    logFormat = LogFormatAscii;
    enableFrames = isReportTypeEnabledByDefault(LogFormatAscii, LogReportFrame);
    enableSignals = isReportTypeEnabledByDefault(LogFormatAscii, LogReportSignal);
    enableMacroStates = isReportTypeEnabledByDefault(LogFormatAscii, LogReportMacroState);
    enableErrors = isReportTypeEnabledByDefault(LogFormatAscii, LogReportError);
    enableDebugs = isReportTypeEnabledByDefault(LogFormatAscii, LogReportDebug);
    enableEvents = isReportTypeEnabledByDefault(LogFormatAscii, LogReportEvent);
    enableComments = isReportTypeEnabledByDefault(LogFormatAscii, LogReportComment);
    enableDtlRequest = isReportTypeEnabledByDefault(LogFormatAscii, LogReportDtlRequest);
    enableDtlResponse = isReportTypeEnabledByDefault(LogFormatAscii, LogReportDtlResponse);
    timestampInMilliseconds = false;
    dateLineFormat = "%a %B %d %H:%M:%S %Y";
    enableInternalEventsLogged = true;
    version = "8.0.0";
    additionalHeaderText.clear();
    additionalHeaderComment.clear();
    beginTriggerBlock = true;
    startEntryText = "Start of measurement";
    timestampDecimalPlaces = 6;
    timestampIntegerPlaces = 4;
    alignTimestampsWithComments = false;
    minFrameIDChars = 15;
    precedingAbsoluteTimestamp.clear();
    enableDField = false;
    enableChecksum = true;
    enableFrameID = true;
    channelMapping = "Li\nL2\nL3\nL4\nL5\nL6\nC1\nC2\nC3";
    isExtended = false;
    integerCoding = 1;
    signalTrigger = 0;
    logPeriod = 10;
    isTimestampAggregated = true;
    separator = std::string(1, ';');
}

std::string LogConfig::toText() const
{
    std::string text;
    appendLine(text, kVersionKey, "1");
    const std::string defaultFolder = utils::getLogsFolder();
    for (const KeyRow& row : kKeys) {
        if (row.key == kFilePathKey && filePath == defaultFolder)
            continue;
        appendLine(text, row.key, writeValue(*this, row));
    }
    return text;
}

bool LogConfig::fromText(std::string_view text, std::string* why)
{
    resetToDefaults();
    bool keyRead = false;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value = cleanValue(line.substr(equals + 1));
        if (key == kVersionKey) {
            const uint32_t configVersion = static_cast<uint32_t>(readSigned(value));
            if (configVersion != 0 && configVersion != 1) {
                if (why != nullptr)
                    *why = "its configuration version " + value + " is neither 0 nor 1";
                return false;
            }
            keyRead = true;
        } else if (key == kFileNameKey) {
            applyFileName(value);
            keyRead = true;
        } else if (const KeyRow* row = findKey(key)) {
            storeValue(*this, *row, value);
            keyRead = true;
        }
    }
    if (!keyRead && why != nullptr)
        *why = "it holds no key of a log configuration";
    return keyRead;
}

void LogConfig::applyFileName(const std::string& path)
{
    const size_t separator = path.find_last_of(utils::PathSeparators);
    std::string rest = path;
    filePath.clear();
    if (separator != std::string::npos) {
        filePath = utils::toPreferredSeparators(path.substr(0, separator)) + utils::PreferredSeparator;
        rest = path.substr(separator + 1);
    }
    const size_t dot = rest.rfind('.');
    filePrefix = rest.substr(0, dot);
    fileExtension = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
    filePostfix = kDefaultPostfix;
}

bool LogConfig::saveToFile(const std::string& path, std::string* why, bool replace) const
{
    return wholefile::write(path, toText(), why, replace ? wholefile::Existing::Replace : wholefile::Existing::Refuse) ==
           0;
}

bool LogConfig::loadFromFile(const std::string& path, std::string* why)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        if (why != nullptr)
            *why = "it can not be opened";
        return false;
    }
    std::string text;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line;
        text += '\n';
    }
    return fromText(text, why);
}

std::string LogConfig::makeFileName(const std::string& givenName) const
{
    const bool fromDevice = logFileSource == LogFileSourceDevice;
    const utils::FilePath given(givenName);
    std::string folder;
    if (fromDevice) {
        const std::string fixed = getGlobalFilePath();
        folder = fixed.empty() ? utils::getLogsFolder() : utils::FilePath(fixed).getDirectory();
    } else {
        const utils::FilePath& source = givenName.empty() ? utils::FilePath(filePath) : given;
        folder = source.getDirectory();
        if (folder.empty())
            folder = utils::getLogsFolder();
    }
    std::string name;
    if (!givenName.empty()) {
        name = given.toString(false, true, true);
    } else {
        name = filePrefix + formatDateTime(LogTimestamp::nowMicroseconds(), filePostfix) + '.' +
               (fileExtension.empty() ? getLogFormatExtension(logFormat) : fileExtension);
    }
    if (fromDevice) {
        // A file the device asks for stays directly in its folder.
        std::replace(name.begin(), name.end(), utils::PreferredSeparator, '_');
        std::replace(name.begin(), name.end(), utils::OtherSeparator, '_');
    }
    return folder + name;
}

void LogConfig::setMaxFilesize(uint64_t value)
{
    maxFilesize = std::clamp(value, kMinSize, kMaxFilesize);
}

void LogConfig::setMaxMemorysize(uint64_t value)
{
    maxMemorysize = std::clamp(value, kMinSize, kMaxMemorysize);
}

std::vector<std::string> LogConfig::splitLines(std::string_view text)
{
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', begin)) {
        pieces.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    pieces.emplace_back(text.substr(begin));
    return pieces;
}

std::vector<std::string> LogConfig::getChannelNames() const
{
    const auto commas = std::count(channelMapping.begin(), channelMapping.end(), ',');
    const auto lineFeeds = std::count(channelMapping.begin(), channelMapping.end(), '\n');
    const char separatorChar = commas > lineFeeds ? ',' : '\n';
    std::vector<std::string> names;
    size_t begin = 0;
    while (begin < channelMapping.size()) {
        size_t end = channelMapping.find(separatorChar, begin);
        if (end == std::string::npos)
            end = channelMapping.size();
        names.push_back(channelMapping.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

uint32_t LogConfig::toLogFormat(uint32_t value)
{
    return value >= 1 && value <= 5 ? value : 0;
}

uint32_t LogConfig::toLogFileSource(uint32_t value)
{
    return value == 1 ? 1 : 0;
}

uint32_t LogConfig::toIntegerCoding(uint32_t value)
{
    return value == 1 ? 1 : 0;
}

std::vector<uint32_t> LogConfig::getDefaultReportTypes(uint32_t format)
{
    return getDefaultLogReportTypes(format);
}

bool LogConfig::isReportTypeEnabledByDefault(uint32_t format, uint32_t reportType)
{
    const std::vector<uint32_t> types = getDefaultLogReportTypes(format);
    return std::find(types.begin(), types.end(), reportType) != types.end();
}

uint64_t LogConfig::getGlobalMaxLogMemory()
{
    return globals().maxLogMemory.load(std::memory_order_relaxed);
}

void LogConfig::setGlobalMaxLogMemory(uint64_t value)
{
    globals().maxLogMemory.store(std::clamp(value, kMinSize, kMaxGlobalMemory), std::memory_order_relaxed);
}

std::string LogConfig::getGlobalFilePath()
{
    GlobalSettings& settings = globals();
    std::lock_guard<std::mutex> guard(settings.filePathLock);
    return settings.filePath;
}

void LogConfig::setGlobalFilePath(const std::string& path)
{
    std::string copy = path;
    GlobalSettings& settings = globals();
    std::lock_guard<std::mutex> guard(settings.filePathLock);
    settings.filePath.swap(copy);
}

bool LogConfig::getGlobalSdfLogEnabled()
{
    return globals().sdfLogEnabled.load(std::memory_order_relaxed);
}

void LogConfig::setGlobalSdfLogEnabled(bool enabled)
{
    globals().sdfLogEnabled.store(enabled, std::memory_order_relaxed);
}

} // namespace kestrix
