#include "sdf/model/VeskKeyboardButton.h"

#include "sdf/model/SDFSupport.h"

namespace sdf::model {

VeskKeyboardButton::VeskKeyboardButton(uint32_t id, std::string label) : id_(id), label_(std::move(label))
{
}

std::shared_ptr<SDFBaseItem> VeskKeyboardButton::clone() const
{
    return std::make_shared<VeskKeyboardButton>(id_, label_);
}

void VeskKeyboardButton::checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                         const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    detachOwnRecords(section, detach);
    if (id_ == 10 || id_ == 11)
        attachRecord<312>(section, attach, "Label set for MENU or ESC button");
}

} // namespace sdf::model
