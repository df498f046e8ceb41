/*
 * Decides whether a node is emulated and finds the frames it publishes. The node stores no frames:
 * getFrames reads them from links held under its parent, and the index and name lookups search
 * that result.
 */
#include "sdf/model/AbstractNode.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/ModelReferences.h"

namespace sdf::model {

AbstractNode::AbstractNode(uint32_t nodeNumber, std::string name)
    : nodeNumber_(nodeNumber), name_(std::move(name))
{
}

std::shared_ptr<SDFBaseItem> AbstractNode::clone() const
{
    return std::make_shared<AbstractNode>(nodeNumber_, name_);
}

bool AbstractNode::isEmulated() const
{
    // The file's field counts only in the first mode. Any number other than the first two modes
    // gives false, including one that is no enumerator.
    switch (emulationMode_) {
    case EMULATION_AS_FILE: return emulated_;
    case EMULATION_ON: return true;
    default: return false;
    }
}

std::vector<std::shared_ptr<AbstractFrame>> AbstractNode::getFrames() const
{
    std::vector<std::shared_ptr<AbstractFrame>> frames;
    auto parent = getParent();
    if (!parent)
        return frames;
    auto self = std::static_pointer_cast<AbstractNode>(selfPtr());
    // Links without a frame are skipped, so positions in the result count existing frames only.
    for (auto& link : FrameNodeReference::findInParentByRight(parent, self))
        if (auto frame = link->getLeftItem())
            frames.push_back(frame);
    return frames;
}

std::shared_ptr<AbstractFrame> AbstractNode::getFrameByIndex(uint64_t index) const
{
    // The list is rebuilt on each call, so an index holds only while the links stay unchanged.
    auto frames = getFrames();
    return index < frames.size() ? frames[index] : nullptr;
}

std::shared_ptr<AbstractFrame> AbstractNode::getFrameByName(const std::string& name) const
{
    for (auto& frame : getFrames())
        if (frame->getName() == name)
            return frame;
    return {};
}

} // namespace sdf::model
