// The walkers of bus protocols, the emulation setup, the menu, the JORQ
// setup, the handheld logger and keyboard, cooling and the source setup. Not
// built yet: a section that holds such a block starts it with its first
// callback, which fails the writer while that section is written; a section
// without them writes nothing.

#include "sdf/model/AbstractSection.h"
#include "sdf/model/CoolingNode.h"
#include "sdf/model/CoolingResponse.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/SourceSetup.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskLogger.h"
#include "sdf/serialize/SDFDataSerialize.h"
#include "sdf/serialize/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

namespace {

bool holdsChildren(const std::shared_ptr<utils::BaseItem>& item)
{
    bool any = false;
    if (item)
        item->visitChildren([&](const utils::BaseItem::Ptr&) { any = true; });
    return any;
}

} // namespace

void SDFDataSerialize::serializeMenu(const std::shared_ptr<AbstractSection>& section)
{
    if (section && holdsChildren(section->getMenuRoot()))
        serializer->menuBegin(0);
}

void SDFDataSerialize::serializeJorqSetup(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto setup = section->getJORQSetup();
    if (holdsChildren(setup))
        serializer->jorqSetupBegin(0, setup->getName(), int32_t(setup->getVersion()), setup->getComment());
}

void SDFDataSerialize::serializeSourceSetup(const std::shared_ptr<AbstractSection>& section)
{
    if (section && section->getChildCount(typeid(SourceSetup)) != 0)
        serializer->sourceSetupBegin(0, 0, 0, 0);
}

void SDFDataSerialize::serializeVeskLogger(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    const auto logger = section->getVeskLogger();
    if (holdsChildren(logger))
        serializer->veskLoggerBegin(int32_t(logger->getFilterType()), int32_t(logger->getDestination()), 0);
}

void SDFDataSerialize::serializeVeskKeyboard(const std::shared_ptr<AbstractSection>& section)
{
    if (section && holdsChildren(section->getVeskKeyboard()))
        serializer->veskKeyboardBegin(-1, "", -1, "", -1, "", -1, "", -1, "", 0);
}

void SDFDataSerialize::serializeCooling(const std::shared_ptr<AbstractSection>& section)
{
    if (section && (section->getChildCount(typeid(CoolingResponse)) != 0 ||
                    section->getChildCount(typeid(CoolingNode)) != 0))
        serializer->coolingBegin();
}

} // namespace sdf::serialize
