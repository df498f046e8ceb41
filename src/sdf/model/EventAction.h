#pragma once
// What the device does when an event occurs: a command (flags word 0) that
// is a child of its event definition.

#include "sdf/model/AbstractCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sdf::model {

class EventAction : public AbstractCommand {
public:
    // A macro start built with only its macro gets the flag parameter 0.
    EventAction(sdf::AbstractCommands type, std::vector<int64_t> parameters, std::vector<uint8_t> data);

    std::shared_ptr<SDFBaseItem> clone() const override;
    // The command rules, then the macro start flags and the 32-bit range of
    // the parameters.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;
    // The category of the event definition's device; 255 without one.
    uint32_t getCategory() const override;
};

} // namespace sdf::model
