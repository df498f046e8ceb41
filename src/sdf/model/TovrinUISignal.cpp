#include "sdf/model/TovrinUISignal.h"

#include "sdf/model/AbstractSignal.h"

namespace sdf::model {

TovrinUISignal::TovrinUISignal(std::string name, const std::shared_ptr<AbstractSignal>& signal,
                               uint32_t kind)
    : TovrinUIElementBase(std::move(name), kind), signal_(signal)
{
}

std::shared_ptr<SDFBaseItem> TovrinUISignal::clone() const
{
    return std::make_shared<TovrinUISignal>(getName(), getSignal());
}

std::shared_ptr<utils::BaseItem> TovrinUISignal::getLinkedItem() const
{
    return getSignal();
}

void TovrinUISignal::setLinkedItem(const std::shared_ptr<utils::BaseItem>& item)
{
    signal_ = std::dynamic_pointer_cast<AbstractSignal>(item);
}

} // namespace sdf::model
