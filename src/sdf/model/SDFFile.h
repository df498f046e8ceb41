#pragma once
// Root of a loaded SDF object model: the header values and the sections.

#include "properties/PropertyManager.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sdf::model {

class AbstractSection;

class SDFFile : public SDFBaseItem, public utils::PropertyManager<SDFFile> {
public:
    // Stores version v as v / 100 and v % 100; the name starts empty.
    SDFFile(uint32_t flags, std::string creator, uint32_t version);

    // A registry-owned file, as the model creator makes it.
    static std::shared_ptr<SDFFile> create(uint32_t flags, std::string creator, uint32_t version);

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override { return faceOf(this); }
    const std::string& getName() const override { return name_; }
    std::shared_ptr<SDFBaseItem> clone() const override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    // The handle API may close a file handle.
    bool isDestroyable() override { return true; }
    // Answers true; part of the file's interface.
    virtual bool isModelRoot() const { return true; }

    // The loader records the path it read the file from.
    void setFileName(std::string name) { name_ = std::move(name); }

    uint32_t getSDFVersion() const { return major_ * 100 + minor_; }
    uint32_t getVersionMajor() const { return major_; }
    uint32_t getVersionMinor() const { return minor_; }
    uint32_t getFlags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }
    std::string getCreator() const { return creator_; }
    void setCreator(std::string creator) { creator_ = std::move(creator); }

    uint64_t getSectionCount() const;
    std::shared_ptr<AbstractSection> getSectionByIndex(uint64_t index) const;
    std::shared_ptr<AbstractSection> getSectionByName(const std::string& name) const;
    std::shared_ptr<AbstractSection> getSectionAt(int32_t index) const;

private:
    std::string name_;
    std::string creator_;
    uint32_t flags_;
    uint32_t major_;
    uint32_t minor_;
};

} // namespace sdf::model
