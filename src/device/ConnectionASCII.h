#pragma once
// A device that speaks command lines instead of DP messages: commands go out
// as ":" text line feed, one reader thread cuts answer lines (":" text
// carriage return) into a bounded queue, and a wait takes the newest answer.
// No channels, transactions, keep-alive or reports; the handle face is the
// base's, whose tables are empty.

#include "device/ConnectionBase.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kestrix {

// The reader's cutting of received bytes into answer lines, kept across
// reads: a line whose carriage return has not arrived waits for the next
// bytes (at most 64 KiB of it).
class AnswerCutter {
public:
    static constexpr std::size_t kMaxPending = 64 * 1024;

    // Appends the bytes, then calls answer for each answer line and failure
    // (with the text as far as it was cut) for text that forms none, which
    // ends the handling of these bytes.
    void feed(const char* data, std::size_t length, const std::function<void(const std::string&)>& answer,
              const std::function<void(const std::string&)>& failure);
    std::size_t pendingSize() const { return pending_.size(); }

private:
    std::string pending_;
    std::string answer_;
};

class ConnectionASCII : public ConnectionBase {
public:
    // Answers kept at most; a further one drops the oldest.
    static constexpr std::size_t kMaxAnswers = 256;

    // Takes ownership of the transport, which the base opens.
    explicit ConnectionASCII(BaseDeviceConnection* transport);
    ~ConnectionASCII() override;

    // Starts the reader, sends "version" and waits up to 1 s for any answer;
    // Established also without one. False without a transport.
    bool initialize() override;
    // Stops the reader, then closes the transport.
    bool close() override;

    // 0, or -100003 when not connected or the transport took less.
    int32_t sendCommand(const std::string& command);
    // The newest answer into buffer; older ones are dropped with it. 0,
    // -100003, -100008 (buffer too small, the answer stays) or -100022.
    int32_t waitForAnswer(char* buffer, int32_t size, int32_t timeoutMs);
    void clearAnswers();

private:
    bool accepting() const;
    void readLoop();
    void queueAnswer(const std::string& answer);

    std::mutex answerMutex_;
    std::deque<std::string> answers_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
};

// Cuts the next answer line from the front of buffer: true with its text in
// answer. What it removed stays removed also when it answers false.
bool getNextAnswer(std::string& buffer, std::string& answer);
// True when buffer holds the start of an answer line whose carriage return
// has not arrived yet: the next read may complete it.
bool isAnswerIncomplete(const std::string& buffer);

} // namespace kestrix
