#pragma once
// One device command on its way: the command message, the channel it is
// meant for, the device's answer, the result code and the time-out.

#include "channel/CommandResult.h"
#include "core/Timeout.h"
#include "dp/DpCodec.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrix {

class Transaction : public std::enable_shared_from_this<Transaction> {
public:
    using CompletionCallback = std::function<void(std::shared_ptr<Transaction>)>;

    static constexpr std::size_t kBufferSize = 5168;
    // The largest command and answer message.
    static constexpr uint32_t kMaxMessage = 5120;
    static constexpr int32_t kNoChannel = -1;
    static constexpr int64_t kInitialTimeoutMs = 500;

    // Opens the command message: its name and, unless channel is -1, the
    // named integer "chid". Raw bytes, when given, are the whole message.
    Transaction(int32_t channel, const std::string& name, int32_t messageSize,
                const uint8_t* raw = nullptr, int32_t rawLength = 0);
    virtual ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    int32_t getChannel() const { return channel_; }
    const std::string& getCommandName() const { return commandName_; }
    void setCompletionCallback(CompletionCallback callback);
    // The result code and a copy of the answer entries.
    CommandResult getCommandResult() const { return CommandResult(this); }

    // Read under the time-out mutex once the transaction may be answered.
    int32_t getResultCode() const { return resultCode_; }
    void setResultCode(int32_t code) { resultCode_ = code; }
    bool isAnswered() const { return answered_; }
    // Failed without an answer because the link to the device is lost
    // (result -100022 at once, not after the time-out).
    bool isLinkFailure() const { return linkFailure_; }
    const std::vector<CommandResultEntry>& getResultEntries() const { return entries_; }

    // The command message under construction; null when it could not be
    // opened (a message name the format refuses).
    DP_Context* getWriter() { return writer_; }
    const uint8_t* getMessage() const;
    uint32_t getMessageLength() const;
    // True once the message is complete (its end tag written, or raw bytes).
    bool isComplete() const { return complete_; }

    // Over the answer copy, positioned after the result code; null before
    // an answer arrived.
    DP_Context* getAnswerReader() { return answerReader_; }

    utils::Timeout& getTimeout() { return timeout_; }

private:
    friend class TransactionQueue;

    // Copies the answer (cut to 5120 bytes), reads its result code and turns
    // the remaining values into entries. Called with the time-out mutex held.
    void takeAnswer(const uint8_t* message, uint32_t length);
    void parseAnswerValues();

    std::vector<CommandResultEntry> entries_;
    std::string commandName_;
    int32_t channel_;
    int32_t resultCode_ = -100006;
    alignas(8) uint8_t commandBuffer_[kBufferSize];
    uint8_t answerBuffer_[kBufferSize];
    DP_Context* writer_ = nullptr;
    DP_Context* answerReader_ = nullptr;
    utils::Timeout timeout_{kInitialTimeoutMs};
    bool answered_ = false;
    bool complete_ = false;
    bool posted_ = false;  // sent without a waiter (TransactionQueue::post)
    bool linkFailure_ = false;
    // answered_ or linkFailure_ set: the waiter may look without the mutex.
    std::atomic<bool> settled_{false};
    // The waiter sleeps on the transport's bytes: settling it wakes it there.
    mutable std::atomic<bool> waiterOnBytes_{false};
    CompletionCallback completion_;
};

} // namespace kestrix
