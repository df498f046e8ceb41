#include "diag/FirstFrameObject.h"

#include <algorithm>

namespace kestrix {

FirstFrameObject::FirstFrameObject(std::shared_ptr<ProtocolBase> protocol, const _KXC_JUMBO_FRAME* frame)
    : protocol_(std::move(protocol)), hasFrame_(frame != nullptr)
{
    if (frame)
        frame_ = *frame;
}

uint32_t FirstFrameObject::dataLength() const
{
    return hasFrame_ ? std::min<uint32_t>(frame_.length, sizeof frame_.data) : 0;
}

std::vector<uint8_t> FirstFrameObject::getFFData() const
{
    return std::vector<uint8_t>(frame_.data, frame_.data + dataLength());
}

} // namespace kestrix
