#pragma once
// The connection to one device that speaks DP messages over a serial, UDP or
// TCP transport: it owns the transport, the receiver thread, the report
// queues, the transaction queue and the command builder, and holds the
// channels as its children.

#include "channel/ReportQueueThread.h"
#include "device/ConnectionBase.h"
#include "device/KestrixProtocolHandler.h"
#include "device/ReceiverThread.h"
#include "device/TransactionQueue.h"
#include "kestrix/kx_records.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrix {

class Channel;

class Connection : public ConnectionBase {
public:
    // Takes ownership of the transport, which the base opens. With the
    // transport open the receiver thread runs from here on.
    explicit Connection(BaseDeviceConnection* transport);
    ~Connection() override;

    // The device initialisation is not part of this build yet: it fails, so
    // the factory never hands out a connection that was not initialised.
    bool initialize() override;
    // Silences the device, closes the transport and stops the threads.
    bool close() override;

    TransactionQueue& getTransactionQueue() { return transactions_; }
    ReceiverThread& getReceiver() { return receiver_; }
    ReportQueueThread& getReportQueues() { return reportQueues_; }
    KestrixProtocolHandlerBase& getProtocolHandler() { return *protocolHandler_; }
    std::mutex& getCommandMutex() { return commandMutex_; }
    std::mutex& getConnectionMutex() { return connectionMutex_; }
    _KXC_TARGETID& getTargetId() { return targetId_; }

    int32_t protocolSupportVersion() const { return protocolVersion_.load(); }
    void setProtocolSupportVersion(int32_t version) { protocolVersion_.store(version); }

    // The first LIN channel, cached once found; null without one.
    Channel* getDefaultChannel();
    // The channel with that number (compared as 16-bit); null when none.
    Channel* getChannelByNumber(uint32_t number);
    // Attaches a channel (under the connection mutex).
    void addChannel(const std::shared_ptr<Channel>& channel);

private:
    void stopThreads();

    ReceiverThread receiver_;
    ReportQueueThread reportQueues_;
    TransactionQueue transactions_;
    std::unique_ptr<KestrixProtocolHandler> protocolHandler_;
    std::atomic<Channel*> defaultChannel_{nullptr};
    std::mutex connectionMutex_;
    _KXC_TARGETID targetId_{};
    std::mutex commandMutex_;
    std::atomic<int32_t> protocolVersion_{0};
    bool threadsStarted_ = false;
};

} // namespace kestrix
