#include "sdf/model/EmulationSetup.h"

#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SignalMap.h"

namespace sdf::model {

std::shared_ptr<SDFBaseItem> EmulationSetup::clone() const
{
    return std::make_shared<EmulationSetup>();
}

bool EmulationSetup::isEmulated(const std::shared_ptr<AbstractFrame>& frame) const
{
    if (!frame)
        return false;
    auto parent = std::dynamic_pointer_cast<AbstractSimplified>(frame->getParent());
    if (!parent)
        return false;
    if (auto canFrame = std::dynamic_pointer_cast<CANFrame>(frame))
        return canFrame->isCyclic();
    auto link = FrameNodeReference::firstInParent(parent, [&](const std::shared_ptr<utils::ReferenceBase>& r) {
        auto typed = std::dynamic_pointer_cast<FrameNodeReference>(r);
        return typed && typed->getLeft() == frame &&
               isNodeEmulated(std::static_pointer_cast<AbstractNode>(typed->getRight()));
    });
    return link != nullptr;
}

bool EmulationSetup::isNodeEmulated(const std::shared_ptr<AbstractNode>& node) const
{
    if (!node)
        return false;
    switch (node->getEmulationMode()) {
    case AbstractNode::EMULATION_ON: return true;
    case AbstractNode::EMULATION_OFF: return false;
    default: break;
    }
    auto section = getParent();
    return section && EmulatedNodeReference::firstInParentByRight(section, node) != nullptr;
}

bool EmulationSetup::isSignalEmulated(const std::shared_ptr<AbstractSignal>& signal) const
{
    if (!signal)
        return false;
    for (auto& map : signal->getMappings())
        if (isEmulated(map ? map->getFrame() : nullptr))
            return true;
    return false;
}

} // namespace sdf::model
