#pragma once
// A section's emulation settings: which frames and signals the device
// emulates, and the section's signal functions.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class AbstractFrame;
class AbstractNode;
class AbstractSignal;
class Sigfunc;

class EmulationSetup : public SDFBaseItem {
public:
    EmulationSetup() = default;

    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getFlags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }

    // CAN frames: the periodic flag; other frames: their publisher is emulated.
    bool isEmulated(const std::shared_ptr<AbstractFrame>& frame) const;
    bool isNodeEmulated(const std::shared_ptr<AbstractNode>& node) const;
    bool isSignalEmulated(const std::shared_ptr<AbstractSignal>& signal) const;

    // Signal functions; defined beside the signal function class.
    uint64_t getSigfuncCount() const;
    std::shared_ptr<Sigfunc> getSigfuncByIndex(int index) const;
    std::shared_ptr<Sigfunc> signalFunctionByName(const std::string& name) const;
    std::vector<std::shared_ptr<Sigfunc>> getSigfuncs() const;

private:
    uint32_t flags_ = 0;
};

} // namespace sdf::model
