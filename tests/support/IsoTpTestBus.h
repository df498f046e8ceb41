#pragma once
// An in-process bus for the ISO-TP engine: the engine's link, which puts
// every frame the library sends back to the protocol as its own transmission
// (frame flags bit 1) on a thread of its own, then lets a scripted peer
// answer. It records every frame for byte-exact checks.

#include "diag/IsoTpLink.h"
#include "kestrix/kx_records.h"
#include "simdevice/SimIsoTpNode.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrix {
class ProtocolBase;
}

namespace kxtest {

struct BusRecord {
    bool posted = false;  // a data frame; false: an inject with a wait
    uint32_t flags = 0;
    uint32_t frameId = 0;
    uint32_t length = 0;
    std::vector<uint8_t> data;
    uint32_t separation = 0;
    int32_t fill = -1;
};

class IsoTpTestBus : public kestrix::IsoTpLink {
public:
    explicit IsoTpTestBus(std::shared_ptr<kestrix::ProtocolBase> protocol);
    ~IsoTpTestBus() override;

    Ticket post(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data, uint32_t separation,
                int32_t fill) override;
    int32_t waitForAnswer(const Ticket& ticket) override;
    int32_t inject(uint32_t flags, uint32_t frameId, uint32_t length, const std::vector<uint32_t>& data,
                   uint32_t separation, int32_t fill) override;
    // Waits until the frames due by now were delivered.
    bool awaitDelivery(uint64_t timeoutMs) override;

    // The peer answering the library's frames (none: silence).
    void setPeer(std::shared_ptr<kxsim::SimIsoTpNode> peer);
    // Holds every frame of another node, once due, until ready answers true
    // for it (at most kGateLimit): a node that answers only when the engine
    // listens, whatever the machine's load. Empty: frames go when due.
    using Gate = std::function<bool(const _KXC_JUMBO_FRAME& frame)>;
    void setGate(Gate ready);
    static constexpr std::chrono::seconds kGateLimit{10};
    // A frame of another node on the bus, delayMs from now.
    void send(uint32_t frameId, const std::vector<uint8_t>& data, int delayMs = 0);
    // The peer sends a message of its own.
    void peerSends(const std::vector<uint8_t>& message, int delayMs = 0);

    // Faults: no read-back at all, or none of flow-control frames; answer
    // codes of the device.
    void setDropReadBack(bool on) { dropReadBack_ = on; }
    void setDropFlowReadBack(bool on) { dropFlowReadBack_ = on; }
    void setPostAnswer(int32_t code) { postAnswer_ = code; }
    void setInjectAnswer(int32_t code) { injectAnswer_ = code; }
    void setRecording(bool on) { recording_ = on; }

    std::vector<BusRecord> records() const;
    void clearRecords();
    // The data frames posted (their bytes).
    std::vector<std::vector<uint8_t>> postedFrames() const;
    // Waits until every queued delivery was made.
    void drain();

private:
    struct Delivery {
        std::chrono::steady_clock::time_point due;
        _KXC_JUMBO_FRAME frame;
        bool fromLibrary;
    };

    void put(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data, uint32_t length, bool posted,
             uint32_t separation, int32_t fill);
    void enqueue(uint32_t frameId, const uint8_t* data, std::size_t length, bool own, int delayMs);
    void run();

    std::shared_ptr<kestrix::ProtocolBase> protocol_;
    mutable std::mutex mutex_;
    std::condition_variable signal_;
    std::condition_variable idle_;
    std::vector<Delivery> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::shared_ptr<kxsim::SimIsoTpNode> peer_;
    Gate gate_;
    std::vector<kxsim::IsoTpFrame> out_;
    std::vector<BusRecord> records_;
    bool dropReadBack_ = false;
    bool dropFlowReadBack_ = false;
    bool recording_ = true;
    int32_t postAnswer_ = 0;
    int32_t injectAnswer_ = 0;
    std::thread thread_;
};

} // namespace kxtest
