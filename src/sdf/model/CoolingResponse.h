#pragma once
// A response of the cooling block of a LIN section ("clresp"): service,
// group, index and value bytes, stored and written back unchanged.

#include <cstdint>
#include <vector>

#include "sdf/model/SDFBaseItem.h"

namespace sdf::model {

class CoolingResponse : public SDFBaseItem {
public:
    CoolingResponse(uint32_t service, uint32_t group, uint32_t index, const std::vector<uint8_t>& values);

    bool isLINItem() const override { return true; }
    std::shared_ptr<SDFBaseItem> clone() const override;

    uint32_t getService() const { return service_; }
    uint32_t getGroup() const { return group_; }
    // The "index" field of the file. It hides the item's position among its
    // siblings (BaseItem::getIndex) on purpose: the writers read the field
    // under this name, and the position of a response carries no meaning.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    uint32_t getIndex() const { return index_; }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    std::vector<uint8_t> getValues() const { return values_; }
    void setService(uint32_t service) { service_ = service; }
    void setGroup(uint32_t group) { group_ = group; }
    void setIndex(uint32_t index) { index_ = index; }
    void setValues(const std::vector<uint8_t>& values) { values_ = values; }

private:
    uint32_t service_;
    uint32_t group_;
    uint32_t index_;
    std::vector<uint8_t> values_;
};

} // namespace sdf::model
