#pragma once
// A CAN section (section type 1): its bus description is a SimplifiedDBC.

#include <cstdint>
#include <memory>
#include <string>

#include "sdf/model/AbstractSection.h"

namespace sdf::model {

class CANSection : public AbstractSection {
public:
    // Made exactly as LINSection::create makes a LIN section.
    static std::shared_ptr<CANSection> create(const std::string& name, const std::string& description,
                                              uint32_t sectionType, uint32_t flags);

    SectionType type() const override { return SECTION_CAN; }
    std::shared_ptr<SDFBaseItem> clone() const override;

private:
    // Sections are made by create only, so that the registry deleter owns them.
    CANSection(const std::string& name, const std::string& description, uint32_t sectionType, uint32_t flags)
        : AbstractSection(name, description, sectionType, flags)
    {
    }
};

} // namespace sdf::model
