#pragma once
// A named encoding type: how a signal's raw value reads as text. Its value
// encodings are its children, asked in the order they were added.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class Encoding;

class AbstractEncodingType : public SDFBaseItem, public utils::PropertyManager<AbstractEncodingType> {
public:
    // Answer of encode when no value encoding accepts the value.
    static constexpr int32_t NOT_ACCEPTED = -2;

    explicit AbstractEncodingType(std::string name);
    ~AbstractEncodingType() override;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }

    uint64_t getEncodingCount() const;
    std::shared_ptr<Encoding> getEncodingByIndex(uint64_t index) const;
    // Formats raw with the first value encoding that accepts it: 0, that
    // encoding's failure code, or NOT_ACCEPTED. Sizes are in/out character
    // counts; the unit and its size may both be left out.
    int32_t encode(int64_t raw, uint32_t bitLength, char* text, uint64_t* textSize, char* unit,
                   uint64_t* unitSize) const;

private:
    std::string name_;
};

} // namespace sdf::model
