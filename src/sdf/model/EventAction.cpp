#include "sdf/model/EventAction.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/SDFSupport.h"

#include <limits>

namespace sdf::model {

namespace {

std::vector<int64_t> withMacroStartFlag(sdf::AbstractCommands type, std::vector<int64_t> parameters)
{
    if (type == sdf::AbstractCommands::MacroStart && parameters.size() == 1)
        parameters.push_back(0);
    return parameters;
}

bool outside32(int64_t v)
{
    return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max();
}

} // namespace

EventAction::EventAction(sdf::AbstractCommands type, std::vector<int64_t> parameters, std::vector<uint8_t> data)
    : AbstractCommand(type, 0, withMacroStartFlag(type, std::move(parameters)), std::move(data))
{
}

std::shared_ptr<SDFBaseItem> EventAction::clone() const
{
    return std::make_shared<EventAction>(getCommandType(), getParameters(), getData());
}

uint32_t EventAction::getCategory() const
{
    auto definition = std::dynamic_pointer_cast<EventDefinition>(getParent());
    return definition ? definition->getCategory() : EVENT_CATEGORY_GLOBAL;
}

void EventAction::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                                  const DetachSDFSupport& detach)
{
    checkCommandSDFSupport(section, attach, detach);
    if (!section)
        return;
    if (getCommandType() == sdf::AbstractCommands::MacroStart && getParameter(1, 0) != 0)
        attachRecord<321>(section, attach, "Macro Start flags used");
    if (!std::dynamic_pointer_cast<EventDefinition>(getParent()))
        return;
    for (int64_t parameter : getParameters())
        if (outside32(parameter))
            attachRecord<307>(section, attach, "Event action parameter exceed old max values");
}

std::shared_ptr<EventAction> EventDefinition::getEventActionByIndex(uint64_t index) const
{
    return childAt<EventAction>(this, index);
}

} // namespace sdf::model
