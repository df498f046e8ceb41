#include "sdf/model/CANFrame.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFSupport.h"

#include <algorithm>

namespace sdf::model {

CANFrame::CANFrame(uint32_t frameNumber, std::string name, uint32_t frameId, uint32_t nodeNumber,
                   int32_t size, uint32_t cycleTime, uint32_t timeout, uint32_t flags)
    : AbstractFrame(frameNumber, std::move(name), frameId, nodeNumber, size, flags),
      cycleTime_(cycleTime),
      timeout_(timeout)
{
}

std::shared_ptr<SDFBaseItem> CANFrame::clone() const
{
    return std::make_shared<CANFrame>(0, getName(), frameId().id, getNodeNumber(), size(), cycleTime_,
                                      timeout_, flags_);
}

void CANFrame::checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                               const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    auto self = sharedFromThisOrNull();
    if (!self)
        return;
    auto records = SDFSupportBase::findByItem(section, self);
    auto is315 = [](const std::shared_ptr<SDFSupportBase>& r) { return r->getVersion() == 315; };
    if (usesBitrateSwitching()) {
        if (std::none_of(records.begin(), records.end(), is315))
            attachRecord<315>(section, attach,
                              "the Frame " + getName() + "(" + std::to_string(frameNr()) + ")" +
                                  " uses CAN-FD baudrate switching" + ".");
    } else {
        for (auto& record : records)
            if (is315(record))
                detach(record);
    }
}

} // namespace sdf::model
