#pragma once
// The base of every diagnostic service under a protocol: the request and
// response bytes with their bit-field access, a copy of the protocol's bus
// settings, the state word that waiting callers watch, the completion
// callbacks, and "execute" / "wait_start" / "wait_complete".
//
// Locks: the data lock (recursive) guards the byte strings and the settings
// and is held by a transfer from start to end; the wait mutex guards the state
// word, the counters and, with the data lock, the byte strings, so that the
// frame receiver (which holds only the wait mutex) and an accessor never meet.
// Order: data lock, then wait mutex; the protocol's item lock before the wait
// mutex.

#include "channel/ProtocolBase.h"
#include "core/BaseItem.h"
#include "diag/ServiceStateFlags.h"
#include "kestrix/kx_records.h"
#include "properties/PropertyManager.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrix {

class Channel;
class ProtocolBase;
class ServiceDataCollector;

class ServiceBase : public utils::BaseItem,
                    public utils::PropertyManager<ServiceBase>,
                    public RunningService {
public:
    using Callback = utils::PropertyCallback;
    using Bytes = std::vector<uint8_t>;

    // No message grows beyond this many bytes by a field write.
    static constexpr uint64_t kMaxMessageBytes = 16u * 1024 * 1024;

    ServiceBase(std::string name, const ProtocolBase& protocol);
    ~ServiceBase() override;

    const std::type_info& getItemType() const override { return typeid(ServiceBase); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    bool isDestroyable() override { return true; }

    // The exchange; -100100 in the base class.
    virtual int32_t transfer(const std::shared_ptr<Channel>& channel);
    // One frame of the channel while the service runs (protocol-handler thread).
    void receiveFrame(const _KXC_JUMBO_FRAME& frame) override;

    std::shared_ptr<ProtocolBase> getProtocol() const;
    std::shared_ptr<Channel> getChannel() const;

    // Actions.
    int executeService(utils::PropertyTokenList& arguments);
    int32_t executeService();
    int waitStart(utils::PropertyTokenList& arguments);
    int waitComplete(utils::PropertyTokenList& arguments);
    // timeoutMs 0 or below: the condition is tested once. 0 or -100022.
    int waitStart(int64_t timeoutMs);
    int waitComplete(int64_t timeoutMs);

    // A new data collector on this service (child "mapping").
    std::shared_ptr<ServiceDataCollector> getServiceDataColector();

    // Settings.
    uint32_t getState() const { return state_.load(); }
    uint32_t getFlags() const { return flags_.load(); }
    bool getSDFIsolated() const { return FlagWord::isolated(flags_.load()); }
    bool setSDFIsolated(bool on);
    bool getUse29BitIDs() const { return FlagWord::extendedIds(flags_.load()); }
    bool setUse29BitIDs(bool on);
    uint32_t getLinVersion() const { return FlagWord::linVersion(flags_.load()); }
    bool setLinVersion(uint8_t version);
    bool getLinSlaveOnly() const { return FlagWord::slaveOnly(flags_.load()); }
    bool setLinSlaveOnly(bool on);
    bool getIsSimulatingRequest() const { return (state_.load() & ServiceSimulateRequest) != 0; }
    bool setIsSimulatingRequest(bool on);
    bool getIsSimulatingResponse() const { return (state_.load() & ServiceSimulateResponse) != 0; }
    bool setIsSimulatingResponse(bool on);
    uint8_t getPaddingByte() const { return padding_.load(); }
    void setPaddingByte(uint8_t value);
    uint32_t getTimeoutResponse() const { return timeoutResponse_.load(); }
    void setTimeoutResponse(uint32_t ms);
    uint32_t getTimeoutFrame() const { return timeoutFrame_.load(); }
    void setTimeoutFrame(uint32_t ms);
    uint32_t getRequestSlotTime() const { return requestSlotTime_.load(); }
    void setRequestSlotTime(uint32_t ms);
    uint32_t getResponseSlotTime() const { return responseSlotTime_.load(); }
    void setResponseSlotTime(uint32_t ms);
    uint32_t getRequestFrameID() const { return requestFrameId_.load(); }
    bool setRequestFrameID(uint32_t id);
    uint32_t getResponseFrameID() const { return responseFrameId_.load(); }
    bool setResponseFrameID(uint32_t id);
    void setRequestCompleteCB(Callback callback);
    void setResponseCompleteCB(Callback callback);

    // Byte strings.
    Bytes getRequestData() const;
    Bytes getResponseData() const;
    void setRequestData(const Bytes& bytes);
    void setResponseData(const Bytes& bytes);
    uint64_t getRequestDataSize() const;
    uint64_t getResponseDataSize() const;
    bool setRequestDataSize(uint64_t size);
    bool setResponseDataSize(uint64_t size);
    bool replaceRequestBytes(const Bytes& bytes, uint64_t position, uint64_t count);
    bool replaceResponseBytes(const Bytes& bytes, uint64_t position, uint64_t count);

    // Bit fields (position p, width n, BitOrder 0 to 3).
    uint64_t getRequestValue(uint64_t p, uint32_t n, uint32_t order, bool* ok = nullptr) const;
    uint64_t getResponseValue(uint64_t p, uint32_t n, uint32_t order, bool* ok = nullptr) const;
    int64_t getRequestSignedValue(uint64_t p, uint32_t n, uint32_t order, bool* ok = nullptr) const;
    int64_t getResponseSignedValue(uint64_t p, uint32_t n, uint32_t order, bool* ok = nullptr) const;
    Bytes getRequestBytes(uint64_t p, uint64_t n, uint32_t order, bool* ok = nullptr) const;
    Bytes getResponseBytes(uint64_t p, uint64_t n, uint32_t order, bool* ok = nullptr) const;
    bool setRequestValue(uint64_t value, uint64_t p, uint32_t n, uint32_t order, bool grow);
    bool setResponseValue(uint64_t value, uint64_t p, uint32_t n, uint32_t order, bool grow);
    bool setRequestBytes(const Bytes& value, uint64_t p, uint64_t n, uint32_t order, bool grow);
    bool setResponseBytes(const Bytes& value, uint64_t p, uint64_t n, uint32_t order, bool grow);
    // The writer behind the field setters: value holds at least ceil(n/8)
    // bytes, least significant first; a grown message is filled with padding.
    // The caller holds the locks of the message.
    static bool writeBits(Bytes& message, const uint8_t* value, uint8_t padding, uint64_t p, uint64_t n,
                          uint32_t order, bool grow);

protected:
    using Clock = std::chrono::steady_clock;
    using WaitLock = std::unique_lock<std::mutex>;

    // The deadline ms from now, saturated far in the future.
    static Clock::time_point deadlineAfter(uint64_t ms);
    // Sets and clears state bits and wakes the waiters; wait mutex held.
    void changeState(uint32_t clear, uint32_t set);
    // The channel when it is a bus channel of that kind (-1: either).
    std::shared_ptr<Channel> busChannel(int kind) const;
    bool changeFlags(uint32_t clear, uint32_t set, int kind);

    std::recursive_mutex& dataLock() const { return dataLock_; }
    std::mutex& waitMutex() const { return waitMutex_; }
    std::condition_variable& stateSignal() const { return stateSignal_; }

    Callback requestComplete_;
    Callback responseComplete_;
    std::atomic<uint8_t> padding_;
    std::atomic<uint32_t> flags_;
    std::atomic<uint32_t> timeoutResponse_;
    std::atomic<uint32_t> timeoutFrame_;
    std::atomic<uint32_t> requestSlotTime_;
    std::atomic<uint32_t> responseSlotTime_;
    std::atomic<uint32_t> requestFrameId_;
    std::atomic<uint32_t> responseFrameId_;
    std::atomic<uint32_t> state_{ServiceSimulateRequest};
    // Guarded by the wait mutex.
    uint32_t requestFrameCount_ = 0;
    uint32_t requestByteCount_ = 0;
    uint32_t responseFrameCount_ = 0;
    uint32_t responseByteCount_ = 0;
    Bytes request_;
    Bytes response_;

private:
    int waitFor(bool running, int64_t timeoutMs);
    bool setFrameId(std::atomic<uint32_t>& field, uint32_t id);
    bool setSimulating(uint32_t bit, bool on);
    Bytes copyBytes(const Bytes& message) const;
    uint64_t sizeOf(const Bytes& message) const;
    void assignBytes(Bytes& message, const Bytes& bytes);
    bool resizeBytes(Bytes& message, uint64_t size);
    bool replaceBytes(Bytes& message, const Bytes& bytes, uint64_t position, uint64_t count);
    uint64_t readValue(const Bytes& message, uint64_t p, uint32_t n, uint32_t order, bool* ok) const;
    Bytes readBytes(const Bytes& message, uint64_t p, uint64_t n, uint32_t order, bool* ok) const;
    bool writeValue(Bytes& message, uint64_t value, uint64_t p, uint32_t n, uint32_t order, bool grow);
    bool writeFieldBytes(Bytes& message, const Bytes& value, uint64_t p, uint64_t n, uint32_t order, bool grow);

    std::string name_;
    mutable std::recursive_mutex dataLock_;
    mutable std::mutex waitMutex_;
    mutable std::condition_variable stateSignal_;
};

} // namespace kestrix
