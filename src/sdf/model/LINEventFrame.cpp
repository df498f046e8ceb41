#include "sdf/model/LINEventFrame.h"

#include <algorithm>

namespace sdf::model {

LINEventFrame::LINEventFrame(uint32_t number, std::string name, uint32_t collisionTableNumber,
                             uint32_t frameId, std::vector<uint32_t> associatedFrames)
    : number_(number),
      collisionTableNumber_(collisionTableNumber),
      frameId_(frameId),
      name_(std::move(name)),
      associatedFrames_(std::move(associatedFrames))
{
}

std::shared_ptr<SDFBaseItem> LINEventFrame::clone() const
{
    return std::make_shared<LINEventFrame>(0, name_, collisionTableNumber_, frameId_, associatedFrames_);
}

bool LINEventFrame::containsFrame(uint32_t number) const
{
    return std::find(associatedFrames_.begin(), associatedFrames_.end(), number) !=
           associatedFrames_.end();
}

} // namespace sdf::model
