#include "sdf/model/SignalMap.h"

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSignal.h"

namespace sdf::model {

SignalMap::SignalMap(const std::shared_ptr<AbstractFrame>& frame,
                     const std::shared_ptr<AbstractSignal>& signal, uint32_t bitPosition)
    : frame_(frame), signal_(signal), bitPosition_(bitPosition)
{
}

SignalMap::~SignalMap() = default;

std::shared_ptr<utils::PropertyManagerInterface> SignalMap::getSource() const
{
    return {};
}

std::shared_ptr<utils::PropertyManagerInterface> SignalMap::getDestination() const
{
    return {};
}

bool SignalMap::isMultiplexerMapping() const
{
    auto signal = signal_.lock();
    return signal && (signal->getFlags() & AbstractSignal::FLAG_MULTIPLEXER) != 0;
}

} // namespace sdf::model
