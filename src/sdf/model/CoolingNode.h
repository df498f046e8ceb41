#pragma once
// A node of the cooling block of a LIN section ("clnode"). The library stores
// and writes its values; it does not interpret them.

#include <cstdint>
#include <string>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class CoolingNode : public SDFBaseItem {
public:
    CoolingNode(uint32_t address, uint32_t flags, const std::string& name);

    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    bool isLINItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getAddress() const { return address_; }
    uint32_t getFlags() const { return flags_; }
    std::string getNameCopy() const { return getName(); }
    void setAddress(uint32_t address) { address_ = address; }
    void setFlags(uint32_t flags) { flags_ = flags; }

private:
    uint32_t address_;
    uint32_t flags_;
    std::string name_;
};

} // namespace sdf::model
