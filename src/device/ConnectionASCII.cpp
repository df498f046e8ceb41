/*
 * Exchanges text lines with a device over a byte transport. Commands go straight from the caller
 * to the transport, while received bytes go from the reader thread through AnswerCutter and
 * getNextAnswer into answers_, where waitForAnswer picks them up. answerMutex_ guards that queue,
 * the state shared by the reader and the callers. The reader uses the transport until it is
 * joined, so close joins it before closing the transport, and the destructor deletes the transport
 * last.
 */
#include "device/ConnectionASCII.h"

#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"
#include "device/BaseDeviceConnection.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace kestrix {
namespace {

constexpr uint32_t kReadSize = 4096;
constexpr int32_t kVersionWaitMs = 1000;
constexpr int32_t kVersionBuffer = 128;

bool isLineSpace(char c) { return c == '\r' || c == '\n' || c == ' '; }

void sleepOneMs() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Printable characters unchanged, every other byte as "[" hex "]".
std::string shown(const std::string& text)
{
    std::string out;
    char hex[16];
    for (char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += c;
        } else {
            // The byte passes through a signed 8-bit type, so values from 0x80 are sign-extended:
            // 0x0D prints as "[d]", 0x80 as "[ffffff80]". The longest form is 10 characters plus
            // the NUL, which fits hex.
            std::snprintf(hex, sizeof(hex), "[%x]", static_cast<unsigned>(static_cast<int32_t>(static_cast<int8_t>(c))));
            out += hex;
        }
    }
    return out;
}

} // namespace

// Takes ":ok\r\n:x\r" apart as follows: the line ":ok" is cut off, the carriage return after it
// confirms it, the colon is removed, and the blanks before ":x" go too. The answer is "ok" and
// ":x\r" stays for the next call.
bool getNextAnswer(std::string& buffer, std::string& answer)
{
    std::size_t start = 0;
    while (start < buffer.size() && isLineSpace(buffer[start]))
        ++start;
    buffer.erase(0, start);
    if (buffer.empty())
        return false;
    const std::size_t end = buffer.find_first_of("\r\n");
    answer = buffer.substr(0, end);
    // The line ends at a NUL byte as a C text would.
    answer.resize(std::min(answer.size(), answer.find('\0')));
    // A line that begins with a NUL byte leaves here before it is removed from buffer; feed
    // detects that by comparing sizes.
    if (answer.empty())
        return false;
    buffer.erase(0, end == std::string::npos ? buffer.size() : end);
    std::size_t rest = 0;
    while (rest < buffer.size() && (buffer[rest] == ' ' || buffer[rest] == '\n'))
        ++rest;
    buffer.erase(0, rest);
    if (answer[0] != ':' || buffer.empty())
        return false;
    // Blanks and line feeds may stand before the carriage return, but without one the text is no
    // answer, though it has already been removed.
    if (buffer[0] != '\r')
        return false;
    answer.erase(0, 1);
    start = 0;
    while (start < buffer.size() && isLineSpace(buffer[start]))
        ++start;
    buffer.erase(0, start);
    return true;
}

bool isAnswerIncomplete(const std::string& buffer)
{
    std::size_t start = 0;
    while (start < buffer.size() && isLineSpace(buffer[start]))
        ++start;
    if (start == buffer.size() || buffer[start] != ':')
        return false;
    const std::size_t end = buffer.find_first_of("\r\n", start);
    // With no line end yet, more bytes may complete the line, unless it holds a NUL byte, which
    // ends it already.
    if (end == std::string::npos)
        return buffer.find('\0', start) == std::string::npos;
    // Only blanks and line feeds after the line: its carriage return is due.
    return buffer.find_first_not_of(" \n", end) == std::string::npos &&
           buffer.find('\0', start) == std::string::npos;
}

ConnectionASCII::ConnectionASCII(BaseDeviceConnection* transport) : ConnectionBase(transport) {}

// shutdown logs its state changes through the transport, so it must run before the delete. The
// second close covers the other states and finds nothing left to do after a shutdown.
ConnectionASCII::~ConnectionASCII()
{
    if (isState(ConnectionState::Connected) || isState(ConnectionState::Established))
        shutdown();
    close();
    delete transport_;
    transport_ = nullptr;
}

bool ConnectionASCII::accepting() const
{
    return transport_ && (isState(ConnectionState::Connected) || isState(ConnectionState::Established));
}

bool ConnectionASCII::initialize()
{
    if (!transport_)
        return false;
    // Cleared before the thread starts, or a reader started after an earlier close would end at
    // once.
    stop_.store(false);
    reader_ = std::thread([this] { readLoop(); });
    // Passes the accepting check because the state is already Connected; Established follows only
    // after the wait.
    sendCommand("version");
    char answer[kVersionBuffer];
    (void)waitForAnswer(answer, kVersionBuffer, kVersionWaitMs);
    setState(ConnectionState::Established);
    return true;
}

bool ConnectionASCII::close()
{
    if (reader_.joinable()) {
        stop_.store(true);
        reader_.join();
    }
    // The reader has stopped: nothing reads the transport any more.
    if (transport_ && !transport_->isClosed())
        transport_->closeAndWait();
    return true;
}

int32_t ConnectionASCII::sendCommand(const std::string& command)
{
    if (!accepting())
        return KX_ERR_NOT_OPENED;
    // Leading blanks and colons go, so "  :version \r\n" and "version" both send ":version\n". A
    // command with nothing else in it sends nothing and counts as success.
    const std::size_t first = command.find_first_not_of(" \t\r\n\v\f:");
    if (first == std::string::npos)
        return 0;
    const std::size_t last = command.find_last_not_of(" \t\r\n\v\f");
    std::string line;
    line.reserve(last - first + 3);
    line.append(1, ':').append(command, first, last - first + 1).append(1, '\n');
    const auto length = static_cast<uint32_t>(line.size());
    return transport_->write(reinterpret_cast<const uint8_t*>(line.data()), length) == static_cast<int32_t>(length)
               ? 0
               : KX_ERR_NOT_OPENED;
}

int32_t ConnectionASCII::waitForAnswer(char* buffer, int32_t size, int32_t timeoutMs)
{
    if (!accepting())
        return KX_ERR_NOT_OPENED;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(answerMutex_);
            // The queue is looked at before the clock, so an answer already waiting is taken even
            // with a time-out of 0.
            if (!answers_.empty()) {
                const std::string& newest = answers_.back();
                // The terminating NUL needs room as well: a buffer of 128 takes at most 127
                // characters.
                if (!buffer || size <= 0 || static_cast<std::size_t>(size) <= newest.size())
                    return KX_ERR_INVALID_PARAMETER;
                std::memcpy(buffer, newest.c_str(), newest.size() + 1);
                answers_.clear();
                return 0;
            }
        }
        // Sleeps after the lock is released, so the reader can queue an answer meanwhile.
        sleepOneMs();
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return KX_ERR_TIMEOUT;
    }
}

void ConnectionASCII::clearAnswers()
{
    std::lock_guard<std::mutex> guard(answerMutex_);
    answers_.clear();
}

void ConnectionASCII::queueAnswer(const std::string& answer)
{
    {
        std::lock_guard<std::mutex> guard(answerMutex_);
        if (answers_.size() >= kMaxAnswers)
            answers_.pop_front();
        answers_.push_back(answer);
    }
    transport_->getDebugLog().log(0, answer.c_str());
}

void AnswerCutter::feed(const char* data, std::size_t length,
                        const std::function<void(const std::string&)>& answer,
                        const std::function<void(const std::string&)>& failure)
{
    pending_.append(data, length);
    while (!pending_.empty()) {
        // A line whose end is still on its way waits for the next read.
        if (pending_.size() <= kMaxPending && isAnswerIncomplete(pending_))
            return;
        // Reached also by an unended line over the limit: getNextAnswer then removes it whole, and
        // it goes to failure.
        const std::size_t before = pending_.size();
        answer_.clear();
        if (getNextAnswer(pending_, answer_)) {
            answer(answer_);
            continue;
        }
        failure(answer_);
        // Text that no cut can shorten is dropped, or it would block every
        // later answer.
        if (pending_.size() == before)
            pending_.clear();
        return;
    }
}

void ConnectionASCII::readLoop()
{
    AnswerCutter cutter;
    uint8_t bytes[kReadSize];
    const auto answer = [this](const std::string& text) { queueAnswer(text); };
    // An answer that cannot be read is lost to its command: besides the
    // standard error line, the last error says which.
    const auto failure = [this](const std::string& text) {
        std::cerr << "Fail to parse ASCII answer: '" << shown(text) << "'" << std::endl;
        debug::ErrorStream("", 0, "", transport_->errorCategory())
            << "Fail to parse ASCII answer: '" << shown(text) << "' from " << transport_->getName();
    };
    while (!stop_.load()) {
        const int32_t n = transport_->read(bytes, kReadSize);
        // A read error is handled like a read without data: the loop tries again until stop_ is
        // set.
        if (n <= 0) {
            sleepOneMs();
            continue;
        }
        cutter.feed(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n), answer, failure);
    }
}

} // namespace kestrix
