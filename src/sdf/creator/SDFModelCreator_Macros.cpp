// Model creation of macros and macro commands. Operands stay numbers; the
// section's link step turns them into links after the section has ended.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/CommandCodes.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"

namespace sdf::serialize {

namespace {

// File codes that macroCommand gives extra treatment: the first two may have operands appended,
// and the third has its service looked up before the command joins the macro.
constexpr int32_t kAddSignalCode = 0x203;
constexpr int32_t kStartScheduleCode = 0x301;
constexpr int32_t kServiceCode = 0x30A;

// Gives the item's name in double quotes, or the missing text unquoted when the pointer is null,
// so a message shows whether a real name was found.
template <class Item>
std::string quotedNameOr(const std::shared_ptr<Item>& item, const char* missing)
{
    return item ? '"' + item->getName() + '"' : std::string(missing);
}

} // namespace

void SDFModelCreator::macrosBegin(int32_t, int32_t autostart)
{
    // Only remembered here; macroBegin compares each macro's number with it, so this call has to
    // come before the macros. A number that no macro carries leaves the section's autostart macro
    // untouched.
    autostartMacroNumber_ = autostart;
}

void SDFModelCreator::macroBegin(int32_t macroNr, const std::string& name, int32_t)
{
    if (!holdsBusSection())
        return;
    // From here until macroEnd this macro receives the commands; macroCommand drops a command that
    // arrives while no macro is open.
    currentMacro_ = std::make_shared<sdf::model::Macro>(name);
    currentMacro_->setParent(section_);
    if (macroNr == autostartMacroNumber_)
        section_->autostartMacro = currentMacro_;
    currentMacro_->updateSDFSupport(section_);
}

void SDFModelCreator::macroCommand(int32_t, int32_t code, int32_t flags, std::span<const int64_t> parameters,
                                   std::span<const uint8_t> data, const std::string& label, int32_t conditionType,
                                   int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags)
{
    if (!holdsBusSection() || !currentMacro_)
        return;
    std::vector<int64_t> list(parameters.begin(), parameters.end());
    const sdf::AbstractCommands type = commandTypeFromCode(code, list);
    std::vector<uint8_t> bytes;
    // An empty or null block leaves bytes as an empty vector.
    if (data.data() != nullptr && !data.empty())
        bytes.assign(data.begin(), data.end());

    // The size test reads the operands as they were passed in, so an add that arrives with any
    // other operand count gets nothing appended.
    if (code == kAddSignalCode && parameters.size() == 2) {
        // An add names the signal's range and a step of 1.
        const auto signal = section_->getSignalByNumber(static_cast<int32_t>(list[0]));
        // Operands {5, 3} become {5, 3, 0, 255, 1} if signal 5 ranges from 0 to 255. If the number
        // finds no signal, the range falls back to 0 to 65535, giving {5, 3, 0, 65535, 1}.
        list.push_back(signal ? static_cast<int64_t>(signal->minimum()) : 0);
        list.push_back(signal ? static_cast<int64_t>(signal->maximum()) : 65535);
        list.push_back(1);
    } else if (code == kStartScheduleCode && parameters.empty()) {
        // A start always names a schedule.
        list.push_back(0);
    }
    auto command = sdf::model::MacroCommand::factory().create(type, static_cast<uint32_t>(flags), list, bytes,
                                                              label, conditionType, conditionNr,
                                                              conditionDescription, conditionFlags);
    if (!command)
        return;
    // Done before updateSDFSupport below, because the lookup may turn the command into a print and
    // the version rules must see the final type and operands.
    if (code == kServiceCode)
        resolveServiceCommand(command);

    // The parent must be set before updateSDFSupport, since the command's inMacro and ownerText
    // read it.
    command->setParent(currentMacro_);
    currentItem_ = command;
    command->updateSDFSupport(section_);
}

void SDFModelCreator::resolveServiceCommand(const std::shared_ptr<sdf::model::MacroCommand>& command)
{
    // The index is refilled only when a section delivers its first service. Without this test, a
    // section that has no services would match numbers left over from an earlier one.
    if (serviceIndexSection_ != section_.get())
        return;
    const int64_t protocolNumber = command->getParameter(0, 0);
    const int64_t serviceNumber = command->getParameter(1, 0);
    // Checked before the casts, which would otherwise cut a large number down to a wrong but valid
    // key; 4294967296 would become 0.
    if (protocolNumber < 0 || protocolNumber > UINT32_MAX || serviceNumber < 0 || serviceNumber > UINT32_MAX)
        return;
    const auto found = serviceIndex_.find(
        serviceKey(static_cast<uint32_t>(protocolNumber), static_cast<uint32_t>(serviceNumber)));
    if (found == serviceIndex_.end())
        return;
    // The index holds positions in serviceEntries_, which sservice only appends to, so clearing
    // the index for a new section does not shift them.
    const ServiceEntry& entry = serviceEntries_[found->second];
    // Replaces the file's numbers by the items' places in the model. These can differ, for example
    // when an earlier protocol entered the model twice, as master and as slave. A missing item
    // becomes -1.
    command->setParameter(0, entry.protocol ? entry.protocol->getIndex() : -1);
    command->setParameter(1, entry.service ? entry.service->getIndex() : -1);
    // The command survives only if both items exist and the protocol is a master; otherwise it
    // becomes a print that names what was selected.
    if (entry.protocol && entry.service && entry.protocol->getSlaveMode() == 0)
        return;
    replaceByErrorPrint(command,
                        "Execute service: " + quotedNameOr(entry.protocol, "Unknown protocol") + "/" +
                            quotedNameOr(entry.service, "Unknown service"),
                        "Selected service belongs to a slave protocol.");
}

void SDFModelCreator::macroEnd()
{
    if (!holdsBusSection() || !currentMacro_)
        return;
    // The commands had moved currentItem_ on, so the end points it back at the macro itself.
    currentItem_ = currentMacro_;
    currentMacro_.reset();
}

// Rewrites the command in place, so it keeps its position in the macro and pointers to it stay
// valid, while type, operands, data and flags are all replaced.
void SDFModelCreator::replaceByErrorPrint(const std::shared_ptr<sdf::model::MacroCommand>& command,
                                          const std::string& commandText, const std::string& reason)
{
    if (!command)
        return;
    const std::string text =
        "<font color=red>Invalid command: " + commandText + "; Reason: " + reason + "</font>";
    std::vector<uint8_t> data(text.begin(), text.end());
    // The print text is stored with a terminating zero byte.
    data.push_back(0);
    command->setCommandType(sdf::AbstractCommands::MacroPrint);
    // The first parameter holds the destination bits of DebugReportKind; 1 selects the debug
    // report.
    command->setParameters(std::vector<int64_t>{1, 0});
    command->setData(data);
    // Clears the options of the replaced command, so a disabled, timeout or retry setting does not
    // carry over to the print.
    command->setFlags(0);
}

} // namespace sdf::serialize
