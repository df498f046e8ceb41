#pragma once
// A LIN section (section type 0): its bus description is a SimplifiedLDF;
// it may also hold the nodes and responses of a cooling block.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdf/model/AbstractSection.h"

namespace sdf::model {

class CoolingNode;
class CoolingResponse;
class LINSchedule;

class LINSection : public AbstractSection {
public:
    // A new section with its default members, emulation setup and the four
    // event devices, owned through the registry deleter.
    static std::shared_ptr<LINSection> create(const std::string& name, const std::string& description,
                                              uint32_t sectionType, uint32_t flags);

    SectionType type() const override { return SECTION_LIN; }
    // A new, empty section made by create with the same header values.
    std::shared_ptr<SDFBaseItem> clone() const override;

    // The LIN schedules of the bus description; empty without one.
    uint64_t getLINScheduleCount() const;
    std::shared_ptr<LINSchedule> getLINScheduleByName(const std::string& name) const;
    std::shared_ptr<LINSchedule> getLINScheduleByIndex(uint64_t index) const;
    std::vector<std::shared_ptr<LINSchedule>> getLINSchedules() const;

    std::vector<std::shared_ptr<CoolingNode>> getCoolingNodes();
    std::vector<std::shared_ptr<CoolingResponse>> getCoolingResponses();

private:
    // Sections are made by create only, so that the registry deleter owns them.
    LINSection(const std::string& name, const std::string& description, uint32_t sectionType, uint32_t flags)
        : AbstractSection(name, description, sectionType, flags)
    {
    }
};

} // namespace sdf::model
