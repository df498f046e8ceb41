#pragma once
// A frame of a CAN section: cycle time, timeout and the CAN FD flags.

#include "sdf/model/AbstractFrame.h"

namespace sdf::model {

class CANFrame : public AbstractFrame {
public:
    CANFrame(uint32_t frameNumber, std::string name, uint32_t frameId, uint32_t nodeNumber,
             int32_t size, uint32_t cycleTime, uint32_t timeout, uint32_t flags);

    bool isCANItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    // Needs 3.15 while bit-rate switching is on; keeps an existing 3.15 record.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                         const AttachSDFSupport& attach, const DetachSDFSupport& detach) override;

    uint32_t getCycleTime() const { return cycleTime_; }
    uint32_t getTimeout() const { return timeout_; }
    bool isCyclic() const { return (flags_ & FLAG_CYCLIC) != 0; }
    bool isFDFrame() const { return (flags_ & FLAG_FD) != 0; }
    void setFDFrame(bool on) { setFlag(FLAG_FD, on); }
    bool usesBitrateSwitching() const { return (flags_ & FLAG_BITRATE_SWITCH) != 0; }
    void setBitrateSwitching(bool on) { setFlag(FLAG_BITRATE_SWITCH, on); }
    bool isCANFD() const { return (flags_ & (FLAG_FD | FLAG_BITRATE_SWITCH)) != 0; }

private:
    void setFlag(uint32_t mask, bool on) { flags_ = on ? (flags_ | mask) : (flags_ & ~mask); }

    uint32_t cycleTime_;
    uint32_t timeout_;
};

} // namespace sdf::model
