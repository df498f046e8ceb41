#pragma once
// One named parameter of a macro; a child of its macro.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class MacroParameter : public SDFBaseItem, public utils::PropertyManager<MacroParameter> {
public:
    explicit MacroParameter(std::string name) : name_(std::move(name)) {}

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    // getIndex widened with its sign, as the handle face reads it (-1
    // becomes all bits set).
    uint64_t getUnsignedIndex() { return static_cast<uint64_t>(static_cast<int64_t>(getIndex())); }

private:
    std::string name_;
};

} // namespace sdf::model
