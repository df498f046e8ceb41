#include "sdf/model/LINNode.h"

namespace sdf::model {

LINNode::LINNode(uint32_t nodeNumber, const std::string& name, int32_t nad)
    : AbstractNode(nodeNumber, name), timeBase_(-1), jitter_(-1), nad_(nad), kind_(Slave)
{
}

LINNode::LINNode(uint32_t nodeNumber, const std::string& name, int32_t timeBase, int32_t jitter)
    : AbstractNode(nodeNumber, name), timeBase_(timeBase), jitter_(jitter), nad_(-1), kind_(Master)
{
}

std::shared_ptr<SDFBaseItem> LINNode::clone() const
{
    if (kind_ == Master)
        return std::make_shared<LINNode>(0, getName(), timeBase_, jitter_);
    return std::make_shared<LINNode>(0, getName(), nad_);
}

} // namespace sdf::model
