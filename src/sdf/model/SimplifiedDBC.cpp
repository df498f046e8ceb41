#include "sdf/model/SimplifiedDBC.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/SDFSupport.h"

namespace sdf::model {

SimplifiedDBC::SimplifiedDBC(const std::string& name, uint64_t speed, uint64_t dataSpeed, uint8_t flags,
                             uint32_t btrSjw, uint32_t btrBrp, uint32_t btrSam, uint32_t btrTseg1, uint32_t btrTseg2)
    : AbstractSimplified(name, KIND_CAN, static_cast<int64_t>(speed)), flags_(flags), btrSjw_(btrSjw),
      btrBrp_(btrBrp), btrSam_(btrSam), btrTseg1_(btrTseg1), btrTseg2_(btrTseg2), dataSpeed_(dataSpeed)
{
}

std::shared_ptr<SDFBaseItem> SimplifiedDBC::clone() const
{
    return std::make_shared<SimplifiedDBC>(getName(), static_cast<uint64_t>(getBusSpeed()), dataSpeed_, flags_,
                                           btrSjw_, btrBrp_, btrSam_, btrTseg1_, btrTseg2_);
}

void SimplifiedDBC::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                                    const DetachSDFSupport& detach)
{
    if (!section)
        return;
    detachOwnRecords(section, detach);
    if (!isCANFD())
        return;
    attachRecord<315>(section, attach,
                      "the Section " + section->getName() + "(" + std::to_string(section->secNr()) +
                          ") is defined as CAN-FD section");
}

void SimplifiedDBC::createSignal(const std::string& name, uint32_t size, uint32_t flags, uint64_t initialValue,
                                 uint32_t codingNumber)
{
    const auto number = static_cast<int32_t>(nextSignalNumber());
    adoptCreatedSignal(std::make_shared<CANSignal>(number, name, static_cast<int32_t>(size), initialValue,
                                                   codingNumber, flags | AbstractSignal::FLAG_VIRTUAL, 0, 0,
                                                   std::vector<int32_t>{}));
}

} // namespace sdf::model
