#pragma once
// What a channel needs of the connection it belongs to: the command builder
// and the sending of transactions, the device's protocol version and
// identity, the report queues, the attached channels and the debug log. The
// connection implements it; a channel, its commands and its report queues
// never see the connection's own class.

#include "kestrix/kx_records.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrix {

class Channel;
class KestrixProtocolHandlerBase;
class LogDumper;
class ReportQueueThread;
class Transaction;

class ChannelHost {
public:
    // The builders of the device's commands.
    virtual KestrixProtocolHandlerBase& getProtocolHandler() = 0;
    // A transaction whose message is open for more elements; on a device of
    // protocol version 0 no "chid" is sent.
    virtual std::shared_ptr<Transaction> createTransaction(uint32_t channel, const std::string& name) = 0;
    // Appends the message end: 0, or the writer's failure (no room left).
    virtual int finishTransaction(const std::shared_ptr<Transaction>& transaction) = 0;
    // Sends and waits for the answer or the time-out; the result code.
    virtual int32_t executeTransaction(const std::shared_ptr<Transaction>& transaction) = 0;
    // Waits for the answer of a transaction sent without waiting.
    virtual int32_t waitForTransaction(const std::shared_ptr<Transaction>& transaction) = 0;

    virtual int32_t protocolSupportVersion() const = 0;
    // A copy: a download may replace the identity while channels read it.
    virtual _KXC_TARGETID getTargetId() const = 0;
    virtual ReportQueueThread& getReportQueues() = 0;
    // Queues a library error report with that status on channel 0, as if
    // the device had sent it.
    virtual void reportLibraryError(uint16_t status) = 0;
    // The attached channel at that position, empty when there is none.
    virtual std::shared_ptr<Channel> channelAt(uint32_t index) const = 0;
    // The device's debug log; null without a transport.
    virtual LogDumper* debugLog() const = 0;

protected:
    ~ChannelHost() = default;
};

} // namespace kestrix
