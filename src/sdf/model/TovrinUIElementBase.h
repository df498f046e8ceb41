#pragma once
// An entry of the Tovrin menu tree. All entries of a submenu stand in one
// child list, in their order, whatever their class.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class TovrinUIElementBase : public SDFBaseItem {
public:
    // Entry kinds, as the SDF writes them.
    enum Kind : uint32_t {
        KIND_SIGNAL = 1,
        KIND_EDITABLE_SIGNAL = 2,
        KIND_MACRO = 4,
        KIND_MACRO_SELECTION = 8,
        KIND_SUBMENU = 16,
    };

    TovrinUIElementBase(std::string name, uint32_t kind) : name_(std::move(name)), kind_(kind) {}

    const std::type_info& getItemType() const override { return typeid(TovrinUIElementBase); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    // The linked signal, macro or macro selection; empty when unset or gone.
    virtual std::shared_ptr<utils::BaseItem> getLinkedItem() const { return {}; }
    // Links an item of the entry's class; any other item clears the link.
    virtual void setLinkedItem(const std::shared_ptr<utils::BaseItem>& item) { (void)item; }

    uint32_t getKind() const { return kind_; }

private:
    std::string name_;
    uint32_t kind_;
};

} // namespace sdf::model
