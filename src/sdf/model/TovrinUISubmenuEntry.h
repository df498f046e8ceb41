#pragma once
// A submenu; its entries are its children. Every section has a root
// submenu with an empty name.

#include "sdf/model/TovrinUIElementBase.h"

namespace sdf::model {

class TovrinUISubmenuEntry : public TovrinUIElementBase {
public:
    explicit TovrinUISubmenuEntry(std::string name) : TovrinUIElementBase(std::move(name), KIND_SUBMENU) {}

    std::shared_ptr<SDFBaseItem> clone() const override
    {
        return std::make_shared<TovrinUISubmenuEntry>(getName());
    }

    std::shared_ptr<TovrinUIElementBase> getEntryByName(const std::string& name) const
    {
        return childNamed<TovrinUIElementBase>(this, name);
    }
    std::shared_ptr<TovrinUIElementBase> getEntryByIndex(uint64_t index) const
    {
        return childAt<TovrinUIElementBase>(this, index);
    }
};

} // namespace sdf::model
