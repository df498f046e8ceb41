/*
 * Builds a frame from its fields, gives bounds-checked access to its signal mappings and leaves
 * the emulation question to its section's setup.
 */
#include "sdf/model/AbstractFrame.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/SignalMap.h"

namespace sdf::model {

AbstractFrame::AbstractFrame(uint32_t frameNumber, std::string name, uint32_t frameId,
                             uint32_t nodeNumber, int32_t size, uint32_t flags)
    : flags_(flags),
      frameNumber_(frameNumber),
      nodeNumber_(nodeNumber),
      size_(size),
      id_{frameId},
      name_(std::move(name))
{
}

AbstractFrame::~AbstractFrame() = default;

std::shared_ptr<SignalMap> AbstractFrame::getSignalMappingByIndex(uint64_t index) const
{
    return index < mappings_.size() ? mappings_[index] : nullptr;
}

bool AbstractFrame::isEmulated(bool& valid) const
{
    // Only a missing section clears valid, so a false result means "not emulated" only while valid
    // is true.
    valid = true;
    auto section = findSection();
    if (!section) {
        valid = false;
        return false;
    }
    return section->getEmulationSetup()->isEmulated(std::static_pointer_cast<AbstractFrame>(selfPtr()));
}

} // namespace sdf::model
