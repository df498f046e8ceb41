#include "sdf/model/LINFrame.h"

namespace sdf::model {

LINFrame::LINFrame(uint32_t frameNumber, const std::string& name, uint32_t frameId, uint32_t nodeNumber,
                   int32_t size, uint32_t flags, uint32_t linVersion)
    : AbstractFrame(frameNumber, name, frameId, nodeNumber, size, flags), linVersion_(linVersion)
{
}

std::shared_ptr<SDFBaseItem> LINFrame::clone() const
{
    return std::make_shared<LINFrame>(0, name(), frameId().id, getNodeNumber(), size(), getFlags(), linVersion_);
}

} // namespace sdf::model
