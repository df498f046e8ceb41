// The walkers of macros, macro selections, tables and events. Not built yet:
// a section that holds such blocks starts the block with its first callback,
// which fails the writer while that section is written; a section without
// them writes nothing.

#include "sdf/model/AbstractSection.h"
#include "sdf/model/EventDevice.h"
#include "sdf/serialize/SDFDataSerialize.h"
#include "sdf/serialize/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

void SDFDataSerialize::serializeMacros(const std::shared_ptr<AbstractSection>& section)
{
    if (section && section->getMacroCount() != 0)
        serializer->macrosBegin(int32_t(section->getMacroCount()), -1);
}

void SDFDataSerialize::serializeMacroSelections(const std::shared_ptr<AbstractSection>& section)
{
    if (section && section->getMacroSelectionCount() != 0)
        serializer->macroSelectionsBegin(int32_t(section->getMacroSelectionCount()));
}

void SDFDataSerialize::serializeTables(const std::shared_ptr<AbstractSection>& section)
{
    if (section && section->getTableCount() != 0)
        serializer->tablesBegin(int32_t(section->getTableCount()));
}

void SDFDataSerialize::serializeEvents(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    for (const auto& device : section->getEventDevices()) {
        const auto definitions = device->getEventDefinitions();
        if (!definitions.empty()) {
            serializer->eventsBegin(int32_t(definitions.size()), int32_t(device->getCategory()));
            return;
        }
    }
}

} // namespace sdf::serialize
