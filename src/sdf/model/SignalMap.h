#pragma once
// One signal at one bit position of one frame. Frame and signal both hold
// the map; the map holds its ends weakly, so that a map kept alive by one end
// never reaches the other end after it has died.

#include "properties/PropertyManager.h"

#include <cstdint>
#include <memory>

namespace sdf::model {

class AbstractFrame;
class AbstractSignal;

class SignalMap : public utils::PropertyManager<SignalMap> {
public:
    enum LinkType : uint32_t { LINK_SIGNAL = 0, LINK_FRAME = 1 };

    SignalMap(const std::shared_ptr<AbstractFrame>& frame, const std::shared_ptr<AbstractSignal>& signal,
              uint32_t bitPosition);
    ~SignalMap() override;

    // A map is no handle of its own.
    bool isValid() override { return false; }

    std::shared_ptr<AbstractFrame> getFrame() const { return frame_.lock(); }
    std::shared_ptr<AbstractSignal> getSignal() const { return signal_.lock(); }
    // The start bit of the signal in the frame.
    uint32_t getBitPosition() const { return bitPosition_; }

    LinkType getSourceType() const { return LINK_SIGNAL; }
    LinkType getDestinationType() const { return LINK_FRAME; }
    // The handle faces of the signal and of the frame, sharing their ownership.
    std::shared_ptr<utils::PropertyManagerInterface> getSource() const;
    std::shared_ptr<utils::PropertyManagerInterface> getDestination() const;
    // The mapped signal is the multiplexer signal of its CAN frame.
    bool isMultiplexerMapping() const;

private:
    std::weak_ptr<AbstractFrame> frame_;
    std::weak_ptr<AbstractSignal> signal_;
    uint32_t bitPosition_;
};

} // namespace sdf::model
