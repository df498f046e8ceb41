#include "sdf/model/CoolingNode.h"

namespace sdf::model {

CoolingNode::CoolingNode(uint32_t address, uint32_t flags, const std::string& name)
    : address_(address), flags_(flags), name_(name)
{
}

std::shared_ptr<SDFBaseItem> CoolingNode::clone() const
{
    return std::make_shared<CoolingNode>(address_, flags_, getName());
}

} // namespace sdf::model
