#include "sdf/model/MacroCommand.h"

#include "sdf/model/SectionLookupScope.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SDFSupport.h"

namespace sdf::model {

namespace {

constexpr int GOSUB_LEVEL_SIGNAL = -15;
constexpr int64_t INJECT_OPTION_BITS = 0x12;

bool conditionHasSecondSignal(int32_t type) { return type >= 25 && type <= 30; }

} // namespace

MacroCommand::MacroCommand(sdf::AbstractCommands type, uint32_t flags, const std::vector<int64_t>& parameters,
                           const std::vector<uint8_t>& data, const std::string& label, int32_t conditionType,
                           int32_t conditionNumber, int64_t conditionDescription, int64_t conditionFlags)
    : AbstractCommand(type, flags, parameters, data),
      conditionDescription_(conditionDescription),
      conditionFlags_(conditionFlags),
      label_(label),
      conditionType_(conditionType),
      conditionNumber_(conditionNumber)
{
}

const MacroCommandFactory& MacroCommand::factory()
{
    static const MacroCommandCreator defaultCreator;
    static const MacroCommandFactory registry(&defaultCreator);
    return registry;
}

std::shared_ptr<SDFBaseItem> MacroCommand::clone() const
{
    return std::make_shared<MacroCommand>(getCommandType(), getFlags(), getParameters(), getData(), label_,
                                          conditionType_, conditionNumber_, conditionDescription_, conditionFlags_);
}

void MacroCommand::setParameters(const std::vector<int64_t>& parameters)
{
    std::vector<int64_t> copy = parameters;
    AbstractCommand::setParameters(copy);
}

void MacroCommand::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                                   const DetachSDFSupport& detach)
{
    checkCommandSDFSupport(section, attach, detach);
    auto macro = std::dynamic_pointer_cast<Macro>(getParent());
    if (!section || !macro)
        return;
    auto self = sharedFromThisOrNull();

    bool usesLocal = false;
    bool usesGosubLevel = false;
    for (const auto& link : linksOfLeft(section, self)) {
        auto local = std::dynamic_pointer_cast<LocalMacroSignal>(link->getRight());
        if (!local)
            continue;
        usesLocal = true;
        usesGosubLevel = usesGosubLevel || local->signalNr() == GOSUB_LEVEL_SIGNAL;
    }
    if (usesLocal) {
        attachRecord<302>(section, attach, ownerText() + " uses local variables");
        if (usesGosubLevel)
            attachRecord<316>(section, attach, "Use of __GosubLevel LocalVariable");
        return;
    }
    if (hasCondition())
        attachRecord<300>(section, attach, ownerText() + " which has a condition");
}

bool MacroCommand::hasInjectOptionFlags() const
{
    const auto type = getCommandType();
    if (type != sdf::AbstractCommands::Inject && type != sdf::AbstractCommands::ByteMappedInject)
        return false;
    return (getParameter(0, 0) & INJECT_OPTION_BITS) != 0;
}

ConditionSignalReference::Ptr MacroCommand::getConditionSignalReference(const utils::BaseItem::Ptr& section,
                                                                        const Ptr& command)
{
    if (!section || !command || !command->hasCondition())
        return {};
    return ConditionSignalReference::firstInParentByLeft(section, command);
}

ConditionSecondSignalReference::Ptr MacroCommand::getConditionSecondSignalReference(
    const utils::BaseItem::Ptr& section, const Ptr& command)
{
    if (!section || !command || !conditionHasSecondSignal(command->conditionType_))
        return {};
    return ConditionSecondSignalReference::firstInParentByLeft(section, command);
}

JumpTargetReference::Ptr MacroCommand::getJumpTargetReference(const utils::BaseItem::Ptr& section,
                                                              const Ptr& command)
{
    if (!section || !command || command->getCommandType() != sdf::AbstractCommands::Jump)
        return {};
    return JumpTargetReference::firstInParentByLeft(section, command);
}

std::vector<CommandEventReference::Ptr> MacroCommand::getEventDefinitionReferences(
    const utils::BaseItem::Ptr& section, const Ptr& command)
{
    if (!section || !command || command->getCommandType() != sdf::AbstractCommands::Event)
        return {};
    return CommandEventReference::findInParentByLeft(section, command);
}

} // namespace sdf::model
