#pragma once
// The device section (section type 99): the device's target configuration
// (option code/value pairs) and the command sequences of the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdf/model/AbstractSection.h"

namespace sdf::model {

class Sequence;
class TargetConfig;

class DeviceSection : public AbstractSection {
public:
    // A new section with its default members but without emulation setup
    // and event devices, owned through the registry deleter.
    static std::shared_ptr<DeviceSection> create(const std::string& name, const std::string& description,
                                                 uint32_t sectionType, uint32_t flags);

    SectionType type() const override { return SECTION_DEVICE; }
    // A new section without configuration or sequences.
    std::shared_ptr<SDFBaseItem> clone() const override;

    // The first entry with that option code, or empty.
    std::shared_ptr<TargetConfig> getTargetConfig(uint32_t optionCode) const;
    // Changes the value of the entry with that option code, adding the
    // entry when there is none.
    void setTargetConfig(uint32_t optionCode, uint32_t value);
    void addTargetConfig(uint32_t optionCode, uint32_t value);
    std::vector<std::shared_ptr<TargetConfig>> getTargetConfigs();

    std::vector<std::shared_ptr<Sequence>> getSequences();
    uint64_t getSequenceCount() const;
    std::shared_ptr<Sequence> getSequenceByName(const std::string& name);
    std::shared_ptr<Sequence> getSequenceByIndex(uint64_t index);

private:
    // Sections are made by create only, so that the registry deleter owns them.
    DeviceSection(const std::string& name, const std::string& description, uint32_t sectionType, uint32_t flags)
        : AbstractSection(name, description, sectionType, flags)
    {
    }
};

} // namespace sdf::model
