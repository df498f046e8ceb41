#include "sdf/model/AbstractSimplified.h"

#include "sdf/model/AbstractSignal.h"

namespace sdf::model {

AbstractSimplified::AbstractSimplified(std::string name, uint32_t kind, int64_t speed)
    : name_(std::move(name)), kind_(kind), speed_(speed)
{
}

std::shared_ptr<AbstractFrame> AbstractSimplified::frameById(AbstractFrame::Id id, bool extended) const
{
    if (kind_ == KIND_LIN)
        return findChild<AbstractFrame>(FrameIdFinder(id));
    return firstChild<AbstractFrame>(this, [&](const AbstractFrame& f) {
        return f.frameId() == id && f.isExtended() == extended;
    });
}

uint32_t AbstractSimplified::nextSignalNumber() const
{
    return static_cast<uint32_t>(getChildCount(typeid(AbstractSignal)));
}

void AbstractSimplified::adoptCreatedSignal(const std::shared_ptr<AbstractSignal>& signal)
{
    signal->setParent(getSharedPtr());
    ++signalsMade_;
}

} // namespace sdf::model
