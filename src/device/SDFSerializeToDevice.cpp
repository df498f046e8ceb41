#include "device/SDFSerializeToDevice.h"

#include "core/DebugStream.h"
#include "core/ErrorCatalog.h"
#include "core/ErrorStream.h"
#include "core/LoadSettings.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "device/TransactionQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kestrix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kContextBytes = sizeof(DP_Context);
constexpr const char* kCategory = "sdf.serialize";
constexpr int kPrintSize = 16384;
constexpr uint32_t kDetailSize = 1024;

int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The message as the codec prints it; empty when it cannot be read.
std::string printed(const uint8_t* bytes, uint32_t length)
{
    std::string text(kPrintSize, '\0');
    DP_Context* reader = DP_openReader(bytes, static_cast<int>(length));
    if (!reader)
        return {};
    const int printedCode = DP_printMessageToBuffer_(reader, text.data(), kPrintSize);
    DP_closeReader(reader);
    text.resize(printedCode == 0 ? std::strlen(text.c_str()) : 0);
    return text;
}

} // namespace

std::string lostLinkLead(const Connection* connection)
{
    const BaseDeviceConnection* transport = connection ? connection->getTransport() : nullptr;
    if (!transport || !transport->isLost())
        return {};
    return "The link to the device is lost: " + transport->lostReason() + "\r\n\r\n";
}

SDFSerializeToDevice::SDFSerializeToDevice(Connection* connection)
    : connection_(connection),
      room_(connection ? connection->getTransactionQueue().getMessageBufferSize() : TransactionQueue::kInitialMessageSize),
      scratch_((kContextBytes + room_ + 7) / 8)
{
}

DP_Context* SDFSerializeToDevice::getBuffer(const char* messageName)
{
    current_ = DP_initWriter(scratch_.data(), kContextBytes + room_);
    if (current_ == nullptr || DP_addElements(current_, DP_NAME, messageName, DP_MORE) != 0)
        current_ = nullptr;
    return current_;
}

int SDFSerializeToDevice::messageDone()
{
    if (current_ == nullptr)
        return -1;
    // A message that cannot be ended is a writer error: it is never kept.
    const int result = DP_endMessage(current_);
    if (result != 0)
        return result;
    const auto length = static_cast<uint32_t>(current_->length);
    messages_.push_back({store_.size(), length});
    store_.insert(store_.end(), current_->message, current_->message + length);
    totalBytes_ += length;
    return 0;
}

void SDFSerializeToDevice::reportError(const char*, int32_t, const char*, uint32_t messageIndex,
                                       uint32_t elementIndex, int32_t errorCode, const char* text)
{
    debug::ErrorStream("", 0, "", kCategory) << (text ? text : "") << " when writing dpmsg " << messageIndex << ":"
                                             << elementIndex << " errorcode: " << errorCode << "\n";
}

int32_t SDFSerializeToDevice::waitForCompletion()
{
    const Clock::time_point start = Clock::now();
    const std::shared_ptr<const ProgressCallback> progress = utils::getProgressCallback();
    uint32_t sent = 0;
    int64_t cumulated = 0;
    int64_t longest = 0;
    int32_t result = 0;
    TransactionQueue& queue = connection_->getTransactionQueue();
    std::shared_ptr<Transaction> awaited;
    const Message* awaitedMessage = nullptr;
    Clock::time_point awaitedSince;
    store_.shrink_to_fit();

    // Waits for the answer to the message in flight; false on a failure.
    auto answerArrived = [&]() {
        result = queue.waitForAnswer(awaited);
        if (result != 0)
            return false;
        const int64_t took = millisecondsSince(awaitedSince);
        cumulated += took;
        longest = std::max(longest, took);
        return true;
    };

    const auto n = static_cast<int>(messages_.size());
    bool failedMidway = false;
    for (int i = 0; i < n; ++i) {
        const Message& message = messages_[static_cast<size_t>(i)];
        const uint8_t* bytes = store_.data() + message.offset;
        char name[33] = {};
        DP_getMessageName(bytes, static_cast<int>(message.length), name, sizeof(name));
        if (progress && *progress)
            (*progress)(i, n, std::string("Sending (") + name + ")");
        if (awaited && !answerArrived()) {
            failedMidway = true;
            break;
        }
        awaited = queue.createRawTransaction(name, bytes, static_cast<int32_t>(message.length),
                                             static_cast<uint32_t>(Transaction::kNoChannel));
        awaitedMessage = &message;
        awaitedSince = Clock::now();
        queue.post(awaited);
        ++sent;
    }
    if (awaited && !failedMidway && !answerArrived()) {
        const std::string text = printed(store_.data() + awaitedMessage->offset, awaitedMessage->length);
        debug::ErrorStream("", 0, "", kCategory) << lostLinkLead(connection_) << "error downloading SDF with returncode "
                                                 << result << " for dpmsg [ " << text << " ]";
    } else if (failedMidway) {
        const std::string text = printed(store_.data() + awaitedMessage->offset, awaitedMessage->length);
        // A lost link ends its transactions with the time-out's code; the
        // text tells the catalogue's time-out only when one occurred.
        std::string detail(kDetailSize, '\0');
        if (awaited->isLinkFailure())
            std::snprintf(detail.data(), kDetailSize, "error downloading SDF with returncode %d", result);
        else if (formatDetailedErrorText(static_cast<uint32_t>(result), 0, detail.data(), kDetailSize) < 0)
            detail[0] = '\0';
        detail.resize(std::strlen(detail.c_str()));
        debug::ErrorStream("", 0, "", kCategory)
            << lostLinkLead(connection_) << detail << "\r\n\r\nError occured on this DPMSG: [ " << text << " ]";
    }
    if (result != 0 && awaited)
        queue.removePending(awaited);
    debug::DebugStream("", 0, "", "sdf.serialize.stats")
        << "Messages: " << sent << " CummulatedActiveTime: " << cumulated << " MaxTime: " << longest
        << " TotalTime: " << millisecondsSince(start);
    return result;
}

} // namespace kestrix
