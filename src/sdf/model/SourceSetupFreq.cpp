#include "sdf/model/SourceSetupFreq.h"

namespace sdf::model {

SourceSetupFreq::SourceSetupFreq(uint32_t srcIndex, uint32_t inputNr, uint32_t scale, uint32_t scale2,
                                 uint32_t offset, uint32_t signalNr)
    : srcIndex_(srcIndex), inputNr_(inputNr), scale_(scale), scale2_(scale2), offset_(offset), signalNr_(signalNr)
{
}

std::shared_ptr<SDFBaseItem> SourceSetupFreq::clone() const
{
    return std::make_shared<SourceSetupFreq>(srcIndex_, inputNr_, scale_, scale2_, offset_, signalNr_);
}

} // namespace sdf::model
