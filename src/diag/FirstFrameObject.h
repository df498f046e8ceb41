#pragma once
// What the first-frame callback receives: the protocol and a copy of the
// frame that was recognised. Names it does not know go to the protocol.

#include "channel/ProtocolBase.h"
#include "kestrix/kx_records.h"
#include "properties/PropertyManager.h"

#include <memory>
#include <vector>

namespace kestrix {

class FirstFrameObject : public utils::PropertyManager<FirstFrameObject> {
public:
    // frame may be null (an object without a frame).
    FirstFrameObject(std::shared_ptr<ProtocolBase> protocol, const _KXC_JUMBO_FRAME* frame);

    utils::FurtherManagers getFurtherManagers() override;

    uint32_t getFFFrameID() const { return hasFrame_ ? frame_.frameId : 0xFFFFFFFFu; }
    // The data bytes as many as the length field says, at most 1024.
    std::vector<uint8_t> getFFData() const;
    int32_t getFFFrameFlags() const { return hasFrame_ ? static_cast<int16_t>(frame_.frameFlags) : 0; }
    int32_t getFFBusFlags() const { return hasFrame_ ? static_cast<int16_t>(frame_.busFlags) : 0; }

protected:
    const std::shared_ptr<ProtocolBase>& protocol() const { return protocol_; }
    // The data length cut to the record's 1024 bytes.
    uint32_t dataLength() const;
    const _KXC_JUMBO_FRAME& frame() const { return frame_; }
    bool hasFrame() const { return hasFrame_; }

private:
    std::shared_ptr<ProtocolBase> protocol_;
    _KXC_JUMBO_FRAME frame_{};
    bool hasFrame_;
};

} // namespace kestrix
