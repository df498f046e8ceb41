#include "sdf/model/SourceSetupCAN.h"

namespace sdf::model {

SourceSetupCAN::SourceSetupCAN(uint32_t srcIndex, uint32_t msgId, uint32_t msgIdLen, uint32_t valOffset,
                               uint32_t valLen, uint32_t scale, uint32_t scale2, uint32_t offset, uint32_t signalNr)
    : srcIndex_(srcIndex), msgId_(msgId), msgIdLen_(msgIdLen), valOffset_(valOffset), valLen_(valLen),
      scale_(scale), scale2_(scale2), offset_(offset), signalNr_(signalNr)
{
}

std::shared_ptr<SDFBaseItem> SourceSetupCAN::clone() const
{
    return std::make_shared<SourceSetupCAN>(srcIndex_, msgId_, msgIdLen_, valOffset_, valLen_, scale_, scale2_,
                                            offset_, signalNr_);
}

} // namespace sdf::model
