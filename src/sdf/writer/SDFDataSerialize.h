#pragma once
// The model traversal: walks an SDF object model and drives a writer through
// the callback interface, in stream order. It owns the order of the stream:
// the header, the sections in model order (each framed, prepared by the link
// steps before and relinked after), inside each section its body and its own
// comments, then the end. It also computes the lowest SDF version that can
// carry a set of sections.

#include "core/BaseItem.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {
class AbstractSection;
class SDFFile;
} // namespace sdf::model

namespace sdf::serialize {

class SDFSerializer;

class SDFDataSerialize {
public:
    using Items = std::vector<std::shared_ptr<utils::BaseItem>>;

    // The sections to write, the header's creator and flags, the writer (not
    // owned); the required version is computed here.
    SDFDataSerialize(const Items& items, const std::string& creator, uint32_t flags, SDFSerializer* serializer);
    // The file's sections, creator and flags.
    SDFDataSerialize(const std::shared_ptr<sdf::model::SDFFile>& file, SDFSerializer* serializer);
    // One section.
    SDFDataSerialize(const std::shared_ptr<sdf::model::AbstractSection>& section, const std::string& creator,
                     uint32_t flags, SDFSerializer* serializer);

    // Writes the whole stream. It walks the whole model also after the writer
    // failed (the writer then ignores every call); the caller asks the
    // writer's hasError.
    void serialize();
    // The comment children of item, in order, through the writer's comment.
    void serializeComments(const std::shared_ptr<utils::BaseItem>& item);

    // Section bodies, each between the section's sectionBegin and sectionEnd.
    void serializeLINSection(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeCANSection(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeDeviceSection(const std::shared_ptr<sdf::model::AbstractSection>& section);

    // The block walkers that the LIN and CAN bodies call.
    void serializeBUSProtocols(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeEmulationSetup(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeTables(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeMacros(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeMacroSelections(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeEvents(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeMenu(const std::shared_ptr<sdf::model::AbstractSection>& section);
    // The menu entries of one level, submenus with their own entries.
    void serializeMenuEntry(const Items& entries);
    void serializeJorqSetup(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeSourceSetup(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeVeskLogger(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeVeskKeyboard(const std::shared_ptr<sdf::model::AbstractSection>& section);
    void serializeCooling(const std::shared_ptr<sdf::model::AbstractSection>& section);

    sdf::SDFVersion getRequiredVersion() const { return requiredVersion; }

    // The highest of base, the versions of the sections' records whose item
    // still exists, and the versions of the content rules that hold for a
    // section (tables and table commands 3.10; protocol types, 64-bit values
    // and added-signal limits 3.07; math functions 3.05; goto parameters
    // 3.03; protocols 3.02; math commands 3.01), and 3.00 for sections that
    // format 2 cannot hold (a CAN section, a second LIN or device section, no
    // LIN section). Items that are not sections add nothing; forDevice has
    // no effect.
    static sdf::SDFVersion calculateSDFVersion(const std::vector<std::shared_ptr<utils::BaseItem>>& items,
                                               sdf::SDFVersion base, bool forDevice);

private:
    // The embedded LDF or DBC text of a section.
    void serializeSourceText(const sdf::model::AbstractSection& section, bool dbc);

    Items items;
    std::string creator;
    uint32_t flags;
    SDFSerializer* serializer;
    sdf::SDFVersion requiredVersion;
};

} // namespace sdf::serialize
