#include "device/ReceiveBuffer.h"

#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "dp/DpCodec.h"

#include <cstring>

namespace kestrix {

ReceiveBuffer::ReceiveBuffer(Connection* owner) : owner_(owner)
{
    std::memset(bytes_, 0, sizeof(bytes_));
    if (LogDumper* debugLog = log())
        debugLog->logf(3, "Initiated receiver buffer of length: %lu", static_cast<unsigned long>(kSize));
}

LogDumper* ReceiveBuffer::log() const
{
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    return transport ? &transport->getDebugLog() : nullptr;
}

bool ReceiveBuffer::makeRoom()
{
    if (readOffset_ == fillLength_) {
        readOffset_ = 0;
        fillLength_ = 0;
        lossOffset_ = 0;
        return true;
    }
    if (kSize - fillLength_ > kReadRoom)
        return true;
    if (readOffset_ == 0) {
        if (LogDumper* debugLog = log())
            debugLog->logf(6, "Receiver buffer is too full: ReadOffset=%lu, FillLength=%lu, Size=%lu",
                           static_cast<unsigned long>(readOffset_),
                           static_cast<unsigned long>(fillLength_),
                           static_cast<unsigned long>(kSize));
        return false;
    }
    const uint64_t unreadBytes = fillLength_ - readOffset_;
    std::memmove(bytes_, bytes_ + readOffset_, unreadBytes);
    lossOffset_ = lossOffset_ > readOffset_ ? lossOffset_ - readOffset_ : 0;
    readOffset_ = 0;
    fillLength_ = unreadBytes;
    if (kSize - fillLength_ > kReadRoom)
        return true;
    if (LogDumper* debugLog = log())
        debugLog->logf(6, "Still not enough space: ReadOffset=%lu, FillLength=%lu, Size=%lu",
                       static_cast<unsigned long>(readOffset_),
                       static_cast<unsigned long>(fillLength_), static_cast<unsigned long>(kSize));
    return false;
}

uint64_t ReceiveBuffer::fill()
{
    emptied_ = false;
    if (!makeRoom())
        return 0;
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    emptied_ = !transport;
    if (!transport)
        return 0;
    // A datagram longer than the room would be cut by the system.
    const uint64_t leastRoom = transport->readsDatagrams() ? kReadRoom : 0;
    uint64_t total = 0;
    while (kSize - fillLength_ - total > leastRoom) {
        const auto room = static_cast<uint32_t>(kSize - fillLength_ - total);
        const int32_t n = transport->read(bytes_ + fillLength_ + total, room);
        if (n < 0) {
            if (LogDumper* debugLog = log())
                debugLog->logf(6, "Unknown error on read: %d", n);
            return 0;
        }
        if (const uint32_t lost = transport->takeLostDatagrams()) {
            if (losses_ == 0)
                lossOffset_ = fillLength_ + total;
            losses_ += lost;
            total += static_cast<uint64_t>(n);
            break;
        }
        // The read that would find the transport empty is left to the next
        // pass: an answer among these bytes reaches its caller one system
        // call sooner.
        const bool tookAll = transport->readTookAll(n, room);
        if (n == 0 || tookAll) {
            emptied_ = tookAll;
            total += static_cast<uint64_t>(n);
            break;
        }
        total += static_cast<uint64_t>(n);
    }
    fillLength_ += total;
    return total;
}

uint32_t ReceiveBuffer::takeLosses(bool any)
{
    if (losses_ == 0 || (!any && readOffset_ < lossOffset_))
        return 0;
    const uint32_t losses = losses_;
    losses_ = 0;
    return losses;
}

uint64_t ReceiveBuffer::dropToNextStart()
{
    const uint64_t unreadBytes = unreadLength();
    if (unreadBytes == 0)
        return 0;
    const int next = DP_findMessageStart(unread() + 1, static_cast<int>(unreadBytes - 1));
    const uint64_t dropped = next >= 0 ? static_cast<uint64_t>(next) + 1 : unreadBytes;
    readOffset_ += dropped;
    return dropped;
}

} // namespace kestrix
