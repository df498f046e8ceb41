#pragma once
// A labelled button of the handheld's keyboard; 10 and 11 are MENU and ESC.

#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <string>

namespace sdf::model {

class VeskKeyboardButton : public SDFBaseItem {
public:
    VeskKeyboardButton(uint32_t id, std::string label);

    std::shared_ptr<SDFBaseItem> clone() const override;
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                         const AttachSDFSupport& attach, const DetachSDFSupport& detach) override;

    uint32_t getId() const { return id_; }
    const std::string& getLabel() const { return label_; }

private:
    uint32_t id_;
    std::string label_;
};

} // namespace sdf::model
