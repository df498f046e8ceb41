#pragma once
// The source setup of a section ("source_setup_begin"): the device and CAN
// speed of external value sources, with their frequency and CAN inputs as
// children.

#include <cstdint>
#include <memory>
#include <vector>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class SourceSetupCAN;
class SourceSetupFreq;

class SourceSetup : public SDFBaseItem {
public:
    SourceSetup(uint32_t device, uint32_t canSpeed);

    bool isLINItem() const override { return true; }
    // A copy has the same device and speed and no inputs.
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getDevice() const { return device_; }
    uint32_t getCanSpeed() const { return canSpeed_; }
    void setDevice(uint32_t device) { device_ = device; }
    void setCanSpeed(uint32_t canSpeed) { canSpeed_ = canSpeed; }

    std::vector<std::shared_ptr<SourceSetupCAN>> getCANInputs();
    std::vector<std::shared_ptr<SourceSetupFreq>> getFreqInputs();

private:
    uint32_t device_;
    uint32_t canSpeed_;
};

} // namespace sdf::model
