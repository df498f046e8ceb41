#include "sdf/model/VarRefReferenceBase.h"

#include "sdf/model/VarRef.h"

namespace sdf::model {

VarRefReferenceBase::VarRefReferenceBase(const std::shared_ptr<VarRef>& left,
                                         const std::shared_ptr<utils::BaseItem>& right, std::string name,
                                         const std::shared_ptr<utils::BaseItem>& owner)
    : VarRefReference(left, right, 0, (utils::ReferenceBase::REFLAGS)0, std::move(name)), owner_(owner)
{
}

utils::ReferenceBase::Ptr VarRefReferenceBase::clone()
{
    return std::make_shared<VarRefReferenceBase>(getLeftItem(), getRight(), std::string(), getOwner());
}

} // namespace sdf::model
