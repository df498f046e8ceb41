#pragma once
// The back link of a value reference: from the value reference (left) to
// the item it names (right), a child of the value reference's scope item,
// named after the value reference and carrying its holder.

#include "core/Reference.h"

#include <memory>
#include <string>

namespace sdf::model {

class VarRef;

using VarRefReference = utils::Reference<VarRef, utils::BaseItem, (utils::ReferenceBase::REFLAGS)0, 0>;

class VarRefReferenceBase : public VarRefReference {
public:
    using Ptr = std::shared_ptr<VarRefReferenceBase>;

    VarRefReferenceBase(const std::shared_ptr<VarRef>& left, const std::shared_ptr<utils::BaseItem>& right,
                        std::string name, const std::shared_ptr<utils::BaseItem>& owner);

    // The same ends and owner, an empty name.
    utils::ReferenceBase::Ptr clone() override;

    std::shared_ptr<utils::BaseItem> getOwner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<utils::BaseItem>& owner) { owner_ = owner; }

private:
    std::weak_ptr<utils::BaseItem> owner_;
};

} // namespace sdf::model
