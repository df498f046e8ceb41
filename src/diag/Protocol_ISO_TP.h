#pragma once
// The ISO-TP protocol of a channel: the ISO-TP settings that its services
// copy, and the recognition of single and first frames for the first-frame
// callback.

#include "channel/ProtocolBase.h"

#include <atomic>
#include <cstdint>

namespace kestrix {

class Protocol_ISO_TP : public utils::DerivedPropertyManager<Protocol_ISO_TP, ProtocolBase> {
public:
    Protocol_ISO_TP(std::string name, const Channel* channel);

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    bool isFirstFrame(const _KXC_JUMBO_FRAME& frame) const override;
    std::shared_ptr<utils::PropertyManagerInterface>
    makeFirstFrameObject(const std::shared_ptr<ProtocolBase>& self, const _KXC_JUMBO_FRAME& frame) override;

    // Where the payload of a single or first frame starts, given its PCI byte
    // at pci and the data's end; false when the bytes there are no single or
    // first frame (every length byte must lie inside the data).
    static bool findPayload(const uint8_t* pci, const uint8_t* end, const uint8_t** payload = nullptr);

    uint32_t getMaxFlowWait() const { return maxFlowWait_.load(); }
    void setMaxFlowWait(uint32_t value) { maxFlowWait_.store(value); }
    uint32_t getMaxContinueCount() const { return maxContinueCount_.load(); }
    void setMaxContinueCount(uint32_t value) { maxContinueCount_.store(value); }
    uint32_t getFrameLength() const { return frameLength_.load(); }
    void setFrameLength(uint32_t value) { frameLength_.store(value); }
    int16_t getNAD() const { return nad_.load(); }
    bool setNAD(int16_t value);
    uint8_t getBlockSize() const { return blockSize_.load(); }
    bool setBlockSize(uint8_t value);
    bool getOptimize() const { return optimize_.load(); }
    void setOptimize(bool on) { optimize_.store(on); }

private:
    std::atomic<uint32_t> maxFlowWait_{10};
    std::atomic<uint32_t> maxContinueCount_{10};
    std::atomic<uint32_t> frameLength_{8};
    std::atomic<int16_t> nad_;
    std::atomic<uint8_t> blockSize_{0};
    std::atomic<bool> optimize_{false};
};

} // namespace kestrix
