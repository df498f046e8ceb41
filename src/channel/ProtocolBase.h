#pragma once
// The base of the diagnostic protocols that run on a channel: a named child of
// the channel holding the bus settings that each new service copies, the
// services running at this moment and the first-frame callback. The channel's
// protocol-handler thread hands it every received frame.

#include "core/BaseItem.h"
#include "kestrix/kx_records.h"
#include "properties/PropertyManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrix {

class Channel;
class ServiceBase;

// Bits of the flag word that goes with every injected frame.
enum ProtocolFlagBits : uint32_t {
    FlagExtendedId = 0x1,          // CAN: 29-bit ids
    FlagLinVersionMask = 0x3,      // LIN: version 0 to 3
    FlagLinPoll = 0x4,             // LIN: a header poll
    FlagIsolatedFromSdf = 0x8,
    FlagSlaveOnlyMask = 0xF000,
    FlagSlaveOnlyPattern = 0x9000,
};

// The flag-word fields that protocols and services read and change alike.
struct FlagWord {
    static bool extendedIds(uint32_t flags) { return (flags & FlagExtendedId) != 0; }
    static uint32_t linVersion(uint32_t flags) { return flags & FlagLinVersionMask; }
    static bool isolated(uint32_t flags) { return (flags & FlagIsolatedFromSdf) != 0; }
    static bool slaveOnly(uint32_t flags) { return (flags & FlagSlaveOnlyMask) == FlagSlaveOnlyPattern; }
    // Clears and sets bits in one atomic step.
    static void change(std::atomic<uint32_t>& flags, uint32_t clear, uint32_t set)
    {
        uint32_t value = flags.load();
        while (!flags.compare_exchange_weak(value, (value & ~clear) | set)) {
        }
    }
};

// What a protocol needs of a service it runs: each received frame. The
// services implement it, so that the protocol never sees their class.
class RunningService {
public:
    virtual void receiveFrame(const _KXC_JUMBO_FRAME& frame) = 0;

protected:
    ~RunningService() = default;
};

class ProtocolBase : public utils::BaseItem, public utils::PropertyManager<ProtocolBase> {
public:
    using FirstFrameCallback = utils::PropertyCallback;

    // Defaults by the channel's kind; without a channel those of CAN.
    explicit ProtocolBase(std::string name, const Channel* channel = nullptr);
    ~ProtocolBase() override;

    const std::type_info& getItemType() const override { return typeid(ProtocolBase); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    bool isDestroyable() override { return true; }

    // The parent channel, empty when detached.
    std::shared_ptr<Channel> getChannel() const;

    // One received frame, on the channel's protocol-handler thread: first to
    // the first-frame callback, then to every running service in start order.
    virtual void processFrame(const _KXC_JUMBO_FRAME& frame);
    virtual bool isFirstFrame(const _KXC_JUMBO_FRAME& frame) const;
    // The object the first-frame callback receives; empty in the base class.
    virtual std::shared_ptr<utils::PropertyManagerInterface>
    makeFirstFrameObject(const std::shared_ptr<ProtocolBase>& self, const _KXC_JUMBO_FRAME& frame);

    void addRunningService(const std::shared_ptr<RunningService>& service);
    void removeRunningService(const RunningService* service);
    std::size_t getRunningServiceCount() const;

    // The service children. Templates on the service class, so that they
    // are made where the services are known and the protocol needs none.
    template <class Service = ServiceBase>
    std::shared_ptr<Service> getServiceByIndex(uint64_t index) const
    {
        return std::static_pointer_cast<Service>(getChild(typeid(Service), index));
    }
    template <class Service = ServiceBase>
    std::shared_ptr<Service> getServiceByName(const std::string& name) const
    {
        return std::static_pointer_cast<Service>(findChildByName(typeid(Service), name));
    }
    template <class Service = ServiceBase>
    uint64_t getServiceCount() const
    {
        return getChildCount(typeid(Service));
    }

    // Replaced under the mutex it is called under: once this returns, the
    // former callback never runs again.
    void setFirstFrameCallback(FirstFrameCallback callback);

    // The maker of the ISO-TP protocol objects that Channel::create_ISO_TP_Protocol
    // builds, a plain protocol until the diagnostic layer installs its own
    // (installIsoTpProtocol in diag/Protocol_ISO_TP.h: the C API calls it
    // where it hands out a connection).
    using IsoTpFactory = std::shared_ptr<ProtocolBase> (*)(const std::string& name, Channel& channel);
    static void setIsoTpFactory(IsoTpFactory factory);
    static IsoTpFactory getIsoTpFactory();

    // Settings; a setter answering false left the field as it was.
    uint32_t getFlags() const { return flags_.load(); }
    bool getSDFIsolated() const { return FlagWord::isolated(flags_.load()); }
    bool setSDFIsolated(bool on);
    bool getUse29BitIDs() const { return FlagWord::extendedIds(flags_.load()); }
    bool setUse29BitIDs(bool on);
    uint32_t getLinVersion() const { return FlagWord::linVersion(flags_.load()); }
    bool setLinVersion(uint8_t version);
    bool getLinSlaveOnly() const { return FlagWord::slaveOnly(flags_.load()); }
    bool setLinSlaveOnly(bool on);
    uint8_t getPaddingByte() const { return padding_.load(); }
    void setPaddingByte(uint8_t value) { padding_.store(value); }
    uint32_t getTimeoutResponse() const { return timeoutResponse_.load(); }
    void setTimeoutResponse(uint32_t ms) { timeoutResponse_.store(ms); }
    uint32_t getTimeoutFrame() const { return timeoutFrame_.load(); }
    void setTimeoutFrame(uint32_t ms) { timeoutFrame_.store(ms); }
    uint32_t getRequestSlotTime() const { return requestSlotTime_.load(); }
    void setRequestSlotTime(uint32_t ms) { requestSlotTime_.store(ms); }
    uint32_t getResponseSlotTime() const { return responseSlotTime_.load(); }
    void setResponseSlotTime(uint32_t ms) { responseSlotTime_.store(ms); }
    uint32_t getRequestFrameID() const { return requestFrameId_.load(); }
    bool setRequestFrameID(uint32_t id);
    uint32_t getResponseFrameID() const { return responseFrameId_.load(); }
    bool setResponseFrameID(uint32_t id);

protected:
    // The channel when it is a bus channel of that kind (-1: LIN or CAN).
    std::shared_ptr<Channel> busChannel(int kind) const;
    bool changeFlags(uint32_t clear, uint32_t set, int kind);

private:
    bool setFrameId(std::atomic<uint32_t>& field, uint32_t id);

    std::string name_;
    std::recursive_mutex callbackMutex_;
    FirstFrameCallback firstFrameCallback_;
    std::vector<std::shared_ptr<RunningService>> running_;
    std::atomic<uint32_t> flags_;
    std::atomic<uint32_t> timeoutResponse_{1000};
    std::atomic<uint32_t> timeoutFrame_{50};
    std::atomic<uint32_t> requestSlotTime_{20};
    std::atomic<uint32_t> responseSlotTime_{20};
    std::atomic<uint32_t> requestFrameId_;
    std::atomic<uint32_t> responseFrameId_;
    std::atomic<uint8_t> padding_;
};

} // namespace kestrix
