#include "sdf/model/SourceSetup.h"

#include "sdf/model/SourceSetupCAN.h"
#include "sdf/model/SourceSetupFreq.h"

namespace sdf::model {

SourceSetup::SourceSetup(uint32_t device, uint32_t canSpeed) : device_(device), canSpeed_(canSpeed) {}

std::shared_ptr<SDFBaseItem> SourceSetup::clone() const
{
    return std::make_shared<SourceSetup>(device_, canSpeed_);
}

std::vector<std::shared_ptr<SourceSetupCAN>> SourceSetup::getCANInputs()
{
    return childrenOf<SourceSetupCAN>(getSharedPtr());
}

std::vector<std::shared_ptr<SourceSetupFreq>> SourceSetup::getFreqInputs()
{
    return childrenOf<SourceSetupFreq>(getSharedPtr());
}

} // namespace sdf::model
