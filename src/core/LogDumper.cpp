// The per-port debug log: line layout, status lines, rotation by size.

#include "core/LogDumper.h"

#include "core/LogFolder.h"
#include "dp/DpCodec.h"

#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <new>

namespace kestrix {

namespace {

constexpr char kLevelLetters[] = "<>{LACED";
constexpr uint32_t kInfoLevel = 3;
// What a line adds to the size estimate beyond its text: the time columns,
// the level letter and the line feed.
constexpr uint64_t kLineOverhead = 38;

// File names come from port names and network addresses: no separator may
// survive, so that the name stays a single entry of the log folder.
std::string sanitise(std::string name)
{
    for (char& c : name) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    return name;
}

std::string portNameToLogName(const std::string& portName)
{
    const size_t dev = portName.find("/dev/");
    return dev == std::string::npos ? portName : portName.substr(dev + 5);
}

} // namespace

LogDumper::LogDumper(uint32_t portNumber, const DebugLogPlace& place)
    : name_(sanitise("debug_port" + std::to_string(portNumber))), place_(place)
{
    open();
}

LogDumper::LogDumper(const std::string& portName, const DebugLogPlace& place)
    : name_(sanitise(portNameToLogName(portName))), place_(place)
{
    open();
}

LogDumper::LogDumper(const std::string& address, int port, const DebugLogPlace& place)
    : name_(sanitise(address + "_" + std::to_string(port))), place_(place)
{
    open();
}

LogDumper::~LogDumper()
{
    close();
}

bool LogDumper::isOpen() const
{
    return open_.load(std::memory_order_acquire);
}

void LogDumper::open()
{
    path_ = place_.folder + "/" + name_ + ".log";
    folderFd_ = logfolder::openPrivate(place_.folder);
    if (folderFd_ < 0) {
        return;
    }
    file_ = logfolder::createFile(folderFd_, name_ + ".log");
    if (file_ == nullptr) {
        logfolder::close(folderFd_);
        folderFd_ = -1;
        return;
    }
    if (fileNumber_ == 0) {
        startTime_ = lastLineTime_ = systemClockNanoseconds();
    }
    bytesWritten_ = 0;
    open_.store(true, std::memory_order_release);
    writeStatusLine("Log file created");
}

void LogDumper::closeFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    open_.store(false, std::memory_order_release);
    logfolder::close(folderFd_);
    folderFd_ = -1;
}

const char* LogDumper::formatTime(int64_t nanoseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr ||
        std::strftime(timeBuffer_, sizeof timeBuffer_, "%d.%m.%Y %H:%M:%S", &local) == 0) {
        timeBuffer_[0] = '\0';
    }
    return timeBuffer_;
}

void LogDumper::writeStatusLine(const char* what)
{
    char line[256];
    int n = std::snprintf(line, sizeof line, "%s, File #%llu, First %s", what,
                          static_cast<unsigned long long>(fileNumber_ + 1), formatTime(startTime_));
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), ", Current %s", formatTime(systemClockNanoseconds()));
    writeLine(kInfoLevel, line, static_cast<size_t>(n));
}

bool LogDumper::beginLine(uint32_t level)
{
    if (file_ == nullptr) {
        return false;
    }
    const int64_t now = systemClockNanoseconds();
    const int64_t sinceStart = now - startTime_;
    const int64_t sinceLast = now - lastLineTime_;
    const char letter = level < sizeof kLevelLetters - 1 ? kLevelLetters[level] : '?';
    std::fprintf(file_, "%010lld %6lld.%03llds %4lld.%03lldms %c ", static_cast<long long>(now / 1000000),
                 static_cast<long long>(sinceStart / 1000000000), static_cast<long long>(sinceStart / 1000000 % 1000),
                 static_cast<long long>(sinceLast / 1000000), static_cast<long long>(sinceLast / 1000 % 1000), letter);
    lastLineTime_ = now;
    return true;
}

void LogDumper::endLine(size_t textLength)
{
    std::fputc('\n', file_);
    std::fflush(file_);
    bytesWritten_ += textLength + kLineOverhead;
}

void LogDumper::writeLine(uint32_t level, const char* text, size_t length)
{
    if (beginLine(level)) {
        std::fwrite(text, 1, length, file_);
        endLine(length);
    }
}

void LogDumper::rotateIfFull()
{
    if (file_ == nullptr || bytesWritten_ <= place_.rotationSize) {
        return;
    }
    writeStatusLine("Log file closed");
    std::fclose(file_);
    file_ = nullptr;
    ++fileNumber_;
    const bool renamed =
        logfolder::rename(folderFd_, name_ + ".log", name_ + "_" + std::to_string(fileNumber_) + ".log");
    logfolder::close(folderFd_);
    folderFd_ = -1;
    // A full file that kept its name would be emptied by the reopening: the
    // log stays closed instead, and the file keeps its lines.
    if (renamed)
        open(); // looks at the folder again: a folder removed meanwhile leaves the log closed
    open_.store(file_ != nullptr, std::memory_order_release);
}

void LogDumper::log(uint32_t level, const char* text)
{
    if (!isOpen()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr) {
        return;
    }
    writeLine(level, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
    rotateIfFull();
}

void LogDumper::logf(uint32_t level, const char* format, ...)
{
    if (!isOpen()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr || format == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(formatBuffer_, sizeof formatBuffer_, format, args);
    va_end(args);
    const size_t length = n < 0 ? 0 : static_cast<size_t>(n) < sizeof formatBuffer_ ? static_cast<size_t>(n)
                                                                                       : sizeof formatBuffer_ - 1;
    writeLine(level, formatBuffer_, length);
    rotateIfFull();
}

void LogDumper::dumpBytes(uint32_t level, const uint8_t* data, uint32_t length)
{
    static constexpr char kHex[] = "0123456789abcdef";
    if (!isOpen()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!beginLine(level)) {
        return;
    }
    std::fputs("BIN", file_);
    if (data == nullptr) {
        length = 0;
    }
    // The hex text goes out in pieces of the format buffer, so no dump is cut.
    for (uint32_t done = 0; done < length;) {
        size_t used = 0;
        for (; done < length && used + 3 <= sizeof formatBuffer_; ++done) {
            formatBuffer_[used++] = ' ';
            formatBuffer_[used++] = kHex[data[done] >> 4];
            formatBuffer_[used++] = kHex[data[done] & 0x0F];
        }
        std::fwrite(formatBuffer_, 1, used, file_);
    }
    endLine(3 + 3 * static_cast<size_t>(length));
    rotateIfFull();
}

void LogDumper::dumpMessages(uint32_t level, const uint8_t* data, uint32_t length)
{
    if (!isOpen()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr) {
        return;
    }
    const int size = length > INT_MAX ? INT_MAX : static_cast<int>(length);
    if (data == nullptr || size < 2 || data[0] != DP_TAG_MSG_START) {
        static constexpr char kUnparsed[] = "[???] Could not parse message";
        writeLine(level, kUnparsed, sizeof kUnparsed - 1);
    } else {
        const int prefix = std::snprintf(formatBuffer_, sizeof formatBuffer_, "[%03d] ",
                                         DP_getMessageLengthStrict(data, size));
        DP_Context view{};
        view.message = const_cast<uint8_t*>(data);
        view.length = size;
        DP_printMessageToBuffer_(&view, formatBuffer_ + prefix, static_cast<int>(sizeof formatBuffer_) - prefix);
        writeLine(level, formatBuffer_, std::strlen(formatBuffer_));
    }
    rotateIfFull();
}

void LogDumper::close()
{
    if (!isOpen()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ == nullptr) {
        return;
    }
    static constexpr char kClosed[] = "Log file closed";
    writeLine(kInfoLevel, kClosed, sizeof kClosed - 1);
    closeFile();
}

LogDumper& LogDumper::nullLogger()
{
    // Built in place and never destroyed, so that code running during unload
    // (other static destructors, threads still ending) can always reach it.
    alignas(LogDumper) static unsigned char storage[sizeof(LogDumper)];
    static LogDumper* const instance = new (storage) LogDumper(std::string("null"));
    return *instance;
}

namespace {

// Builds the library's log at load time and writes its closing line at unload.
struct NullLoggerLifetime {
    NullLoggerLifetime() { LogDumper::nullLogger(); }
    ~NullLoggerLifetime() { LogDumper::nullLogger().close(); }
} gNullLoggerLifetime;

} // namespace

int64_t systemClockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string makeChannelIdPrefix(const std::shared_ptr<const ChannelIdentity>& channel)
{
    if (channel == nullptr || channel->channelKind() == 99) {
        return {};
    }
    return "chid=" + std::to_string(channel->channelNumber()) + " ";
}

} // namespace kestrix
