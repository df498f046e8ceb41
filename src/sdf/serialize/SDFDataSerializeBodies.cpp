// The LIN and CAN section bodies. Not built yet beyond the embedded source
// text: a section with a bus description starts it with the description's
// first callback, which fails the writer while that section is written.

#include "sdf/model/AbstractSection.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/serialize/SDFDataSerialize.h"
#include "sdf/serialize/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

void SDFDataSerialize::serializeLINSection(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    serializeSourceText(*section, false);
    if (const auto description = std::dynamic_pointer_cast<SimplifiedLDF>(section->getSimplified()))
        serializer->ldfSimpleBegin(description->getProtocolVersion(), description->getLanguageVersion(),
                                   int32_t(description->getSpeed()), description->getName());
}

void SDFDataSerialize::serializeCANSection(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    serializeSourceText(*section, true);
    if (const auto description = std::dynamic_pointer_cast<SimplifiedDBC>(section->getSimplified()))
        serializer->dbcSimpleBegin(description->getName(), uint64_t(description->getSpeed()),
                                   description->getDataSpeed(), int8_t(description->getFlags()),
                                   int32_t(description->getBtrSjw()), int32_t(description->getBtrBrp()),
                                   int32_t(description->getBtrSam()), int32_t(description->getBtrTseg1()),
                                   int32_t(description->getBtrTseg2()));
}

} // namespace sdf::serialize
