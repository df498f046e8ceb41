#pragma once
// The per-port debug log: a plain-text file of what passes through one device
// transport (bytes and DP messages, command lines, state changes, timings).
// It is off unless its folder exists when a file is opened; nothing else
// switches it on. Switch it on with `mkdir -m 700 /tmp/debug_com_data`.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace kestrix {

// Where the log files go. The defaults are the library's; tests point the
// folder (and the rotation size) elsewhere.
struct DebugLogPlace {
    std::string folder = "/tmp/debug_com_data";
    uint64_t rotationSize = 104857599; // a file rotates once it holds more than this
};

class LogDumper {
public:
    // The log of a serial port by number: "debug_port" followed by the number.
    explicit LogDumper(uint32_t portNumber, const DebugLogPlace& place = {});
    // The log of a port by name: the name after its first "/dev/".
    explicit LogDumper(const std::string& portName, const DebugLogPlace& place = {});
    // The log of a network device: the address, "_" and the port.
    LogDumper(const std::string& address, int port, const DebugLogPlace& place = {});
    virtual ~LogDumper();

    LogDumper(const LogDumper&) = delete;
    LogDumper& operator=(const LogDumper&) = delete;

    // One line at a level 0..7 ("<>{LACED"; higher levels print "?").
    void log(uint32_t level, const char* text);
    // One line formatted with printf rules, cut at 16383 characters.
    void logf(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // "BIN" and each byte as a blank and two lower-case hex digits.
    void dumpBytes(uint32_t level, const uint8_t* data, uint32_t length);
    // "[%03d] " with the message's strict length, then the printed message.
    void dumpMessages(uint32_t level, const uint8_t* data, uint32_t length);
    // Writes "Log file closed" and closes the file; a closed log stays closed.
    void close();

    bool isOpen() const;
    const std::string& getName() const { return name_; }
    // Full path of the current file.
    const std::string& getPath() const { return path_; }

    // The library's own log, named "null": valid for the whole life of the
    // process; it is closed, not destroyed, when the library unloads.
    static LogDumper& nullLogger();

private:
    static constexpr size_t kFormatBufferSize = 16384;

    void open();
    void rotateIfFull();
    void writeStatusLine(const char* what);
    bool beginLine(uint32_t level);
    void endLine(size_t textLength);
    void writeLine(uint32_t level, const char* text, size_t length);
    void closeFile();
    const char* formatTime(int64_t nanoseconds);

    std::FILE* file_ = nullptr; // the open log file, or null
    // Whether a file is open, read without the lock so that a closed log
    // costs one load per call; it stays set while a full file rotates.
    std::atomic<bool> open_{false};
    int folderFd_ = -1;         // the folder the file lives in
    mutable std::mutex mutex_;  // serialises all writing
    int64_t startTime_ = 0;     // ns of the system clock: the first file's creation
    int64_t lastLineTime_ = 0;  // ns of the system clock: the previous line
    char formatBuffer_[kFormatBufferSize];
    std::string name_;
    std::string path_;
    DebugLogPlace place_;
    uint64_t bytesWritten_ = 0; // estimated size of the current file
    uint64_t fileNumber_ = 0;   // files completed by rotation
    char timeBuffer_[1024];
};

// Now on the system (wall) clock, in nanoseconds: the time base of the log's
// lines and of DurationMeasurement.
int64_t systemClockNanoseconds();

// What the command log lines need to know of a channel.
class ChannelIdentity {
public:
    virtual ~ChannelIdentity() = default;
    virtual uint16_t channelNumber() const = 0;
    virtual uint16_t channelKind() const = 0; // 0 LIN, 1 CAN, 99 the device's own channel
};

// "chid=" with the channel's number and a blank for a bus channel; empty for
// no channel and for the device's own channel.
std::string makeChannelIdPrefix(const std::shared_ptr<const ChannelIdentity>& channel);

} // namespace kestrix
