#pragma once
// The container of the event definitions of one device category.

#include "sdf/model/EventCategory.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class EventDefinition;

class EventDevice : public SDFBaseItem {
public:
    EventDevice(std::string name, uint32_t category);
    // A device named with the display name of its category.
    static std::shared_ptr<EventDevice> create(uint32_t category);

    const std::string& getName() const override { return name_; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getCategory() const { return category_; }
    std::shared_ptr<EventDefinition> getEventDefinitionByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<EventDefinition>> getEventDefinitions() const;

private:
    std::string name_;
    uint32_t category_;
};

} // namespace sdf::model
