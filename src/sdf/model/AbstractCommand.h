#pragma once
// Base of macro commands and event actions: a command type, a flags word,
// the operands and a data block. The items that operands name are links of
// the command's section (CommandReferences.h), found by the static lookups.

#include "sdf/model/AbstractCommands.h"
#include "sdf/model/CommandReferences.h"
#include "sdf/model/EventCategory.h"
#include "sdf/model/SDFBaseItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sdf::model {

// The destinations of a macro print, as bits of its first parameter.
struct DebugReportKindRow {
    int id;
    uint32_t bit;
    const char* name;
};
inline constexpr DebugReportKindRow DebugReportKind[] = {
    {0, 0x01, "Debug report"},
    {1, 0x04, "Macro result string (Overwrite)"},
    {2, 0x10, "Macro result string (Append)"},
    {3, 0x08, "SDF log control"},
    {4, 0x02, "Internal"},
};

class AbstractCommand : public SDFBaseItem {
public:
    using Ptr = std::shared_ptr<AbstractCommand>;

    AbstractCommand(sdf::AbstractCommands type, uint32_t flags, std::vector<int64_t> parameters,
                    std::vector<uint8_t> data);
    ~AbstractCommand() override;

    // Runs the command rules (checkCommandSDFSupport).
    void checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                         const DetachSDFSupport& detach) override;
    // The event category of the command; 255 (no device) unless an event
    // action says otherwise.
    virtual uint32_t getCategory() const { return EVENT_CATEGORY_GLOBAL; }

    // Detaches every record of section whose item is this command, then
    // attaches one per version rule of the command's type, operands, owner
    // and flags word that holds.
    void checkCommandSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                                const DetachSDFSupport& detach);

    sdf::AbstractCommands getCommandType() const { return type_; }
    void setCommandType(sdf::AbstractCommands type) { type_ = type; }
    // Disabled, timeout and retry options; only zero or not is evaluated.
    uint32_t getFlags() const { return flags_; }
    void setFlags(uint32_t flags) { flags_ = flags; }

    std::vector<int64_t> getParameters() const { return parameters_; }
    // Takes the vector over; it is left empty.
    void setParameters(std::vector<int64_t>& parameters);
    void setParameters(std::vector<int64_t>&& parameters);
    uint64_t getParameterCount() const { return parameters_.size(); }
    // The parameter at index, or def when the list is shorter.
    int64_t getParameter(uint64_t index, int64_t def) const;
    // Writes an existing parameter; the list never grows.
    void setParameter(uint64_t index, int64_t value);

    std::vector<uint8_t> getData() const { return data_; }
    void setData(const std::vector<uint8_t>& data) { data_ = data; }
    uint8_t getDataByte(uint64_t index, uint8_t def) const;

    // The links that the command's operands make, children of holder (the
    // command's section); empty when the command's type has no such link.
    static CommandSignalRef::Ptr getTargetSignalReference(const utils::BaseItem::Ptr& holder, const Ptr& command);
    static CommandSignalRef::Ptr getFirstSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                const Ptr& command);
    static CommandSignalRef::Ptr getSecondSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                 const Ptr& command);
    static CommandSignalRef::Ptr getThirdSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                const Ptr& command);
    static CommandSignalRef::Ptr getFourthSignalOperandReference(const utils::BaseItem::Ptr& holder,
                                                                 const Ptr& command);
    static CommandMacroReference::Ptr getMacroReference(const utils::BaseItem::Ptr& holder, const Ptr& command);
    static CommandScheduleReference::Ptr getScheduleReference(const utils::BaseItem::Ptr& holder,
                                                              const Ptr& command);
    static CommandMacroSelectionReference::Ptr getMacroSelectionReference(const utils::BaseItem::Ptr& holder,
                                                                          const Ptr& command);
    static CommandSigfuncReference::Ptr getSigfuncReference(const utils::BaseItem::Ptr& holder, const Ptr& command);
    static CommandFrameReference::Ptr getFrameReference(const utils::BaseItem::Ptr& holder, const Ptr& command);
    static CommandNodeReference::Ptr getNodeReference(const utils::BaseItem::Ptr& holder, const Ptr& command);
    static CommandServiceReference::Ptr getServiceReference(const utils::BaseItem::Ptr& holder, const Ptr& command);

protected:
    // Where the command stands, as version reasons start: "macro <n> (<name>)
    // contains command <i>", "event <num> contains command <i>", or empty.
    std::string ownerText();
    // Whether the command's parent is a macro.
    bool inMacro() const;

private:
    sdf::AbstractCommands type_;
    uint32_t flags_;
    std::vector<int64_t> parameters_;
    std::vector<uint8_t> data_;
};

} // namespace sdf::model
