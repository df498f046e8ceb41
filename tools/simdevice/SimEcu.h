#pragma once
// The bus model behind the simulated device: it takes the command "inject"
// on LIN and CAN channels, records every element of it, reports the frame
// back as an "x" report with the own-transmission bit (data padded with
// "fill"), and lets an ISO-TP peer per channel answer: a node on a
// request/response id pair, or a LIN slave that answers header polls. The
// device's answer to "inject" stays scriptable through SimDevice::setReply.

#include "simdevice/SimDevice.h"
#include "simdevice/SimIsoTpNode.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kxsim {

struct InjectRecord {
    int32_t chid = -1;
    uint32_t flags = 0;
    uint32_t frameId = 0;
    int32_t count = -1;  // -1: not sent (protocol version 0)
    Bytes data;
    int32_t separation = 0;
    int32_t second = 0;
    int32_t fill = -1;  // -1: no "fill"
};

class SimEcu {
public:
    enum class DropReadBack { None, All, FlowControl };

    // withCount: the "inject" messages carry the byte count (protocol
    // version 1 and above).
    SimEcu(SimDevice& device, bool withCount);
    ~SimEcu();
    SimEcu(const SimEcu&) = delete;
    SimEcu& operator=(const SimEcu&) = delete;

    // The peer on a channel (replacing any).
    void setPeer(uint16_t chid, IsoTpNodeConfig config);
    // Runs fn with the channel's peer under the model's lock.
    template <class Fn>
    void withPeer(uint16_t chid, Fn&& fn)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (auto found = peers_.find(chid); found != peers_.end())
            fn(*found->second);
    }
    // The peer sends a message of its own (tester role, unsolicited frames).
    void peerSends(uint16_t chid, const Bytes& message, int delayMs = 0);
    void setDropReadBack(DropReadBack mode);

    std::vector<InjectRecord> injected() const;
    void clearInjected();

private:
    void onInject(const ReceivedCommand& command);
    void report(int32_t chid, uint32_t frameId, const Bytes& data, bool own, int delayMs);
    bool isLin(int32_t chid) const;

    SimDevice& device_;
    bool withCount_;
    mutable std::mutex mutex_;
    std::map<uint16_t, std::unique_ptr<SimIsoTpNode>> peers_;
    std::vector<InjectRecord> injected_;
    DropReadBack drop_ = DropReadBack::None;
};

} // namespace kxsim
