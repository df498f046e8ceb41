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
    auto signal = signal_.lock();
    if (!signal)
        return {};
    return std::shared_ptr<utils::PropertyManagerInterface>(
        signal, static_cast<utils::PropertyManager<AbstractSignal>*>(signal.get()));
}

std::shared_ptr<utils::PropertyManagerInterface> SignalMap::getDestination() const
{
    auto frame = frame_.lock();
    if (!frame)
        return {};
    return std::shared_ptr<utils::PropertyManagerInterface>(
        frame, static_cast<utils::PropertyManager<AbstractFrame>*>(frame.get()));
}

bool SignalMap::isMultiplexerMapping() const
{
    auto signal = signal_.lock();
    return signal && (signal->getFlags() & AbstractSignal::FLAG_MULTIPLEXER) != 0;
}

} // namespace sdf::model
