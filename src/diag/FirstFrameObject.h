#pragma once
// What the first-frame callback receives: the protocol and a copy of the
// frame that was recognised. Names it does not know go to the protocol. Its
// handle lasts only as long as the callback.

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

    bool keepsHandle() override { return false; }
    utils::FurtherManagers getFurtherManagers() override;

    uint32_t getFFFrameID() const { return hasFrame_ ? frame_.frameId : 0xFFFFFFFFu; }
    // The data bytes as many as the length field says, at most 1024.
    std::vector<uint8_t> getFFData() const;
    // The 16-bit fields behind the data, read as signed and widened.
    uint32_t getFFFrameFlags() const { return widenFlags(frame_.frameFlags); }
    uint32_t getFFBusFlags() const { return widenFlags(frame_.busFlags); }

protected:
    const std::shared_ptr<ProtocolBase>& protocol() const { return protocol_; }
    // The data length cut to the record's 1024 bytes.
    uint32_t dataLength() const;
    const _KXC_JUMBO_FRAME& frame() const { return frame_; }
    bool hasFrame() const { return hasFrame_; }

private:
    uint32_t widenFlags(uint16_t field) const
    {
        return hasFrame_ ? static_cast<uint32_t>(int32_t{static_cast<int16_t>(field)}) : 0;
    }

    std::shared_ptr<ProtocolBase> protocol_;
    _KXC_JUMBO_FRAME frame_{};
    bool hasFrame_;
};

} // namespace kestrix
