#pragma once
// The interpreter of the "[LOG]" command lines that a device sends in its
// debug reports, one per connection. It keeps the log files those lines
// create under device log ids, drives them through the handle API, reports
// its failures (error type 32) and the making and ending of its log files
// (events 11 and 12) on channel 0 of the connection, and closes its log
// files when the connection closes.
//
// Device input never chooses a host path: "config" refuses the keys that
// would (the source and the blocking close) and name parts holding a path,
// "write" keeps only the last component of its name, and every file a
// device makes lies directly in the fixed log folder.
//
// Locks: the parser's mutex (the map), then an entry's mutex (held while a
// command works on that log file).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/PropertyManagerInterface.h"
#include "device/LogCommand.h"
#include "log/LogFaultSink.h"

namespace kestrix {

class Channel;
class ChannelHost;
class Connection;

// One log file a device made.
class LogFileReferencedBySdf {
public:
    LogFileReferencedBySdf(int32_t id, uint64_t logFile, uint64_t channel)
        : id_(id), logFile_(logFile), channel_(channel)
    {
    }
    virtual ~LogFileReferencedBySdf() = default;

    int32_t id() const { return id_; }
    uint64_t logFileHandle() const { return logFile_; }
    uint64_t channelHandle() const { return channel_; }
    std::mutex& mutex() { return mutex_; }

private:
    int32_t id_;
    uint64_t logFile_;
    uint64_t channel_;
    std::mutex mutex_;
};

class LogParser {
public:
    static constexpr uint16_t kErrorType = 32;
    static constexpr int32_t kEventAdded = 11;
    static constexpr int32_t kEventDestroyed = 12;
    static constexpr size_t kMaxLogFiles = 64;
    static constexpr int32_t kDefaultIdBase = 0x10000;

    // Statuses of error type 32.
    static constexpr uint16_t kStatusInternal = 0;
    static constexpr uint16_t kStatusUnknownCommand = 1;
    static constexpr uint16_t kStatusTooFewParameters = 2;
    static constexpr uint16_t kStatusInvalidLogHandle = 4;
    static constexpr uint16_t kStatusInvalidParameter = 10;
    static constexpr uint16_t kStatusFirstNotUnsigned = 12;
    static constexpr uint16_t kStatusFirstNotHandle = 14;
    static constexpr uint16_t kStatusSecondNotUnsigned = 22;
    static constexpr uint16_t kStatusSecondNotHandle = 24;
    static constexpr uint16_t kStatusCreateFailed = LogFaultSink::kCreateFailed;
    static constexpr uint16_t kStatusCloseFailed = 101;
    static constexpr uint16_t kStatusStartFailed = 102;
    static constexpr uint16_t kStatusStopFailed = 103;
    static constexpr uint16_t kStatusWriteFailed = LogFaultSink::kWriteFailed;

    explicit LogParser(Connection* owner);
    // Closes the log files that the device's commands created.
    ~LogParser();
    LogParser(const LogParser&) = delete;
    LogParser& operator=(const LogParser&) = delete;

    // Carries out every command line of the text (after "[LOG]"): split at
    // line feeds, trimmed, empty lines skipped. Always true.
    bool parseDebugMessage(Channel* channel, const std::string& text);
    // Closes every device log file, without events.
    void closeAllLogFiles();
    // Writes an application comment into every device log file, in id order.
    void addComment(const std::string& comment, uint64_t channel);

    Connection* getOwner() const { return owner_; }
    size_t getLogFileCount() const;
    // The log file handle of a device log id; 0 when it has none.
    uint64_t getLogFileHandle(int32_t id) const;
    const std::vector<std::unique_ptr<LogCommand>>& commands() const { return commands_; }

    // The commands' actions (LogCommand's table binds them).
    void create(Channel& sender, const LogCommand::Arguments& arguments);
    void assign(Channel& sender, const LogCommand::Arguments& arguments);
    void config(Channel& sender, const LogCommand::Arguments& arguments);
    void start(Channel& sender, const LogCommand::Arguments& arguments);
    void stop(Channel& sender, const LogCommand::Arguments& arguments);
    void write(Channel& sender, const LogCommand::Arguments& arguments);
    void close(Channel& sender, const LogCommand::Arguments& arguments);

    void reportError(uint16_t status);
    // A library error report of type 32 with the status on channel 0 of the
    // connection, as if the device had sent it.
    static void deliverError(ChannelHost& host, uint16_t status);
    void reportEvent(int32_t event, int64_t value);
    void logMatched(const std::string& keyword, const std::vector<std::string>& groups);

private:
    using Entry = std::unique_ptr<LogFileReferencedBySdf>;
    // An entry with its mutex held, or none.
    struct Found {
        LogFileReferencedBySdf* entry = nullptr;
        std::unique_lock<std::mutex> lock;
    };

    void executeLine(Channel& sender, std::string_view line);
    // The root object's handle, asked for each time: an application may
    // have destroyed the previous one.
    uint64_t getRootHandle();
    // The id argument at that position, or the sender's default id; false
    // (status 10 reported) for an id beyond the signed 32-bit range.
    bool readId(Channel& sender, const LogCommand::Arguments& arguments, size_t position, int32_t& id);
    Found findLogFile(int32_t id);
    // The entry of the id argument at that position (or the default id), its
    // mutex held; none after reporting status 10 or 4.
    Found findForCommand(Channel& sender, const LogCommand::Arguments& arguments, size_t position);
    bool addLogFile(int32_t id, uint64_t logFile, uint64_t channel);
    bool closeLogFile(int32_t id);
    void closeEntry(std::map<int32_t, Entry>::iterator entry);
    // The registry handle of the channel with that number (below 1: the sender).
    uint64_t channelHandle(Channel& sender, int32_t number);
    // An action of a log file with tokens built here; failures are logged.
    int runAction(const LogFileReferencedBySdf& entry, std::string name, utils::PropertyTokenList tokens);
    void runSimpleAction(Channel& sender, const LogCommand::Arguments& arguments, const char* action,
                         uint16_t failure);
    void debugLog(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    Connection* owner_;
    std::vector<std::unique_ptr<LogCommand>> commands_;
    mutable std::mutex mutex_;
    std::map<int32_t, Entry> logFiles_;
};

} // namespace kestrix
