#pragma once
// One option-code/value pair of a device section's target configuration
// ("targetcfg").

#include <cstdint>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class TargetConfig : public SDFBaseItem {
public:
    TargetConfig(uint32_t optionCode, uint32_t value) : optionCode_(optionCode), value_(value) {}

    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getOptionCode() const { return optionCode_; }
    uint32_t getValue() const { return value_; }
    void setValue(uint32_t value) { value_ = value; }

private:
    uint32_t optionCode_;
    uint32_t value_;
};

} // namespace sdf::model
