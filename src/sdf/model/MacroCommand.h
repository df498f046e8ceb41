#pragma once
// One command of a macro: a command with a label and an optional condition
// (type, number, description, flags; type -1 for none). Macro commands are
// made through the command factory (factory()).

#include "core/FactoryCreator.h"
#include "sdf/model/AbstractCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

class MacroCommand;

// The creator registry of macro commands, keyed by command type; its
// arguments are those of the MacroCommand constructor.
using MacroCommandFactory =
    utils::Factory<MacroCommand, sdf::AbstractCommands, uint32_t, const std::vector<int64_t>&,
                   const std::vector<uint8_t>&, const std::string&, int32_t, int32_t, int64_t, int64_t>;
using MacroCommandCreator =
    utils::FactoryCreator<MacroCommand, MacroCommand, sdf::AbstractCommands, uint32_t, const std::vector<int64_t>&,
                          const std::vector<uint8_t>&, const std::string&, int32_t, int32_t, int64_t, int64_t>;

class MacroCommand : public AbstractCommand {
public:
    using Ptr = std::shared_ptr<MacroCommand>;
    static constexpr int32_t NO_CONDITION = -1;

    MacroCommand(sdf::AbstractCommands type, uint32_t flags, const std::vector<int64_t>& parameters,
                 const std::vector<uint8_t>& data, const std::string& label, int32_t conditionType,
                 int32_t conditionNumber, int64_t conditionDescription, int64_t conditionFlags);

    // The process-wide registry, built on first use; every type is made by
    // its default creator, a plain MacroCommand.
    static const MacroCommandFactory& factory();

    std::shared_ptr<SDFBaseItem> clone() const override;
    // The command rules, then the macro command's own: local variables,
    // __GosubLevel and conditions.
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;
    uint32_t getCategory() const override { return EVENT_CATEGORY_GLOBAL; }

    // Replaces the parameters with a copy of parameters.
    void setParameters(const std::vector<int64_t>& parameters);

    const std::string& getLabel() const { return label_; }
    void setLabel(const std::string& label) { label_ = label; }
    int32_t getConditionType() const { return conditionType_; }
    void setConditionType(int32_t type) { conditionType_ = type; }
    int32_t getConditionNumber() const { return conditionNumber_; }
    void setConditionNumber(int32_t number) { conditionNumber_ = number; }
    int64_t getConditionDescription() const { return conditionDescription_; }
    void setConditionDescription(int64_t description) { conditionDescription_ = description; }
    int64_t getConditionFlags() const { return conditionFlags_; }
    void setConditionFlags(int64_t flags) { conditionFlags_ = flags; }
    bool hasCondition() const { return conditionType_ != NO_CONDITION; }

    // An inject or byte mapped inject whose parameter 0 has bit 1 or bit 4 set.
    bool hasInjectOptionFlags() const;

    // The condition's signal links (roles 2 and 3), the jump target and the
    // event definitions of an event command, among the section's children.
    static ConditionSignalReference::Ptr getConditionSignalReference(const utils::BaseItem::Ptr& section,
                                                                     const Ptr& command);
    static ConditionSecondSignalReference::Ptr getConditionSecondSignalReference(
        const utils::BaseItem::Ptr& section, const Ptr& command);
    static JumpTargetReference::Ptr getJumpTargetReference(const utils::BaseItem::Ptr& section, const Ptr& command);
    static std::vector<CommandEventReference::Ptr> getEventDefinitionReferences(const utils::BaseItem::Ptr& section,
                                                                               const Ptr& command);

private:
    int64_t conditionDescription_;
    int64_t conditionFlags_;
    std::string label_;
    int32_t conditionType_;
    int32_t conditionNumber_;
};

} // namespace sdf::model
