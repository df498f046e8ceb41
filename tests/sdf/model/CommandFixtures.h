/*
 * Builds a small LIN, CAN or CAN-FD section and runs single commands against it. The constructor
 * fills the tree, check() creates a command under the chosen owner and evaluates it, and
 * recordsOf() turns the resulting records into comparable pairs. Commands stay attached after a
 * check, so a second one on the same fixture stands one position further on.
 */
#pragma once
// A section with a macro and an event definition to hold commands, and the
// version records a command leaves in its section.

#include "ModelFixtures.h"

#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SimplifiedDBC.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kxtest {

using sdf::AbstractCommands;

// CAN and CANFD give the same section type and differ only in the flag of the description.
enum class Bus { LIN, CAN, CANFD };
// None leaves the command without a parent, for checks where no owner can be named.
enum class Owner { Macro, Event, None };

// One version record: its version and reason.
using Record = std::pair<int, std::string>;

inline std::vector<Record> recordsOf(const std::shared_ptr<AbstractSection>& section,
                                     const std::shared_ptr<utils::BaseItem>& item)
{
    std::vector<Record> out;
    for (auto& record : SDFSupportBase::findByItem(section, item))
        out.emplace_back(record->getVersion(), record->getReason());
    return out;
}

// Commands stand at position 1 of macro 2 ("Init") or of event definition
// num 7, so that owner texts show real positions.
struct CommandSection {
    std::shared_ptr<TestSection> section;
    std::shared_ptr<Macro> macro;
    std::shared_ptr<EventDefinition> event;
    std::shared_ptr<AbstractSignal> byteSignal; // unsigned 8 bits, number 0

    // These texts fit only the first command added to each owner after construction, because they
    // name position 1.
    static constexpr const char* MACRO_OWNER = "macro 2 (Init) contains command 1";
    static constexpr const char* EVENT_OWNER = "event 7 contains command 1";

    explicit CommandSection(Bus bus = Bus::LIN)
        : section(TestSection::create("S", bus == Bus::LIN ? sdf::SECTION_LIN : sdf::SECTION_CAN))
    {
        std::shared_ptr<AbstractSimplified> description;
        if (bus == Bus::LIN)
            description = std::make_shared<TestBus>(AbstractSimplified::KIND_LIN);
        else
            description = std::make_shared<SimplifiedDBC>("dbc", 500000, 2000000,
                                                          bus == Bus::CANFD ? SimplifiedDBC::FLAG_CANFD : 0, 1, 1, 0,
                                                          13, 2);
        section->setSimplified(description);
        byteSignal = std::make_shared<AbstractSignal>(0, "byte", 8, 0, 0, AbstractSignal::NO_CODING);
        byteSignal->setParent(description);
        // Two macros come first so that "Init" gets number 2, as MACRO_OWNER says.
        std::make_shared<Macro>("A")->setParent(section);
        std::make_shared<Macro>("B")->setParent(section);
        macro = std::make_shared<Macro>("Init");
        macro->setParent(section);
        // Takes position 0, which moves the first command under test to position 1; the Stop
        // action below does the same for the event.
        macroCommand(AbstractCommands::Exit, {});
        event = std::make_shared<EventDefinition>(0, 7, 0, 0);
        event->setParent(section->getEventDevices().front());
        eventAction(AbstractCommands::Stop, {});
    }

    std::shared_ptr<MacroCommand> macroCommand(AbstractCommands type, std::vector<int64_t> params,
                                               uint32_t flags = 0)
    {
        auto command = std::make_shared<MacroCommand>(type, flags, params, std::vector<uint8_t>{}, "", -1, 0, 0, 0);
        command->setParent(macro);
        return command;
    }
    // Unlike macroCommand(), this takes no flags, so check() drops its flags argument for
    // Owner::Event.
    std::shared_ptr<EventAction> eventAction(AbstractCommands type, std::vector<int64_t> params)
    {
        auto action = std::make_shared<EventAction>(type, params, std::vector<uint8_t>{});
        action->setParent(event);
        return action;
    }
    // A command of the owner's kind, checked once; answers its records.
    std::vector<Record> check(Owner owner, AbstractCommands type, std::vector<int64_t> params, uint32_t flags = 0)
    {
        std::shared_ptr<AbstractCommand> command;
        switch (owner) {
        case Owner::Macro: command = macroCommand(type, std::move(params), flags); break;
        case Owner::Event: command = eventAction(type, std::move(params)); break;
        case Owner::None:
            command = std::make_shared<MacroCommand>(type, flags, params, std::vector<uint8_t>{}, "", -1, 0, 0, 0);
            break;
        }
        // Runs after the command has been attached, since an owner text needs the parent and the
        // position in it.
        command->updateSDFSupport(section);
        return recordsOf(section, command);
    }
};

} // namespace kxtest
