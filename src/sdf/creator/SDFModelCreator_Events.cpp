// Model creation of macro selections and events: selections with links to
// their macros, event definitions in the event device of their family with
// links to what they watch, and their actions.

#include "sdf/creator/SDFModelCreator.h"

#include "core/DeviceTypeCatalog.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/CommandCodes.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventCategory.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroSelection.h"
#include "sdf/model/ModelReferences.h"

namespace sdf::serialize {

using sdf::model::EventDefinition;

namespace {

// This is an action code. That the same action also needs four values is a separate rule, checked
// in eventDefinition.
constexpr uint32_t kSelectionAction = 4;
// The signal and the operand of a signal action stay; zeros after them are
// the writer's padding.
constexpr size_t kSignalActionKept = 2;

// The sub-code chose the command type and is no parameter: the list keeps
// what follows it, a subtraction's amount negated back into an addition's,
// without the padding zeros.
void takeSignalActionParameters(std::vector<int64_t>& list, int64_t subCode)
{
    // The caller must have checked the length first, since both the erase and the access to
    // list[1] need the elements to exist. After the erase, index 0 is the signal and index 1 the
    // operand.
    list.erase(list.begin());
    // Negated in unsigned arithmetic, because negating the smallest 64-bit value as a signed
    // number would overflow. An amount of 5 becomes -5.
    if (subCode == kSubtractSubCode)
        list[1] = static_cast<int64_t>(0 - static_cast<uint64_t>(list[1]));
    // Only zeros at the end go, and the first two values stay even when zero: after the sub-code
    // is gone, 7, 0, 0, 0 becomes 7, 0, while 7, 5, 0, 3 is left whole.
    while (list.size() > kSignalActionKept && list.back() == 0)
        list.pop_back();
}

// What an event type watches.
enum class EventLink { None, Signal, TwoSignals, Frame, Unknown };

// Numbers between the ranges, such as 31 or 35, come out as Unknown, which eventDefinition
// reports.
EventLink linkOf(int32_t type)
{
    if (type == 0 || type == 1)
        return EventLink::None;
    if ((type >= 16 && type <= 24) || type == 48)
        return EventLink::Signal;
    if (type >= 25 && type <= 30)
        return EventLink::TwoSignals;
    if ((type >= 32 && type <= 34) || type == 49)
        return EventLink::Frame;
    return EventLink::Unknown;
}

// The separator goes before each value but the first: 1, 2 and 3 give "1, 2, 3", and an empty
// range gives an empty text.
template <class Range>
std::string joined(const Range& values)
{
    std::string text;
    for (const auto value : values) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(value);
    }
    return text;
}

// The position is cut to 32 bits before the sign test, so 4294967295 counts as -1 and yields no
// signal, just as a plain -1 does.
std::shared_ptr<sdf::model::AbstractSignal> signalAtPosition(const sdf::model::AbstractSection& section,
                                                             int64_t position)
{
    const auto index = static_cast<int32_t>(position);
    return index < 0 ? nullptr : section.getSignalByIndex(static_cast<uint64_t>(index));
}

} // namespace

// The macros must already be in the section: a negative or unresolved number is skipped, and the
// selection is made with the links that remain.
void SDFModelCreator::macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros)
{
    if (!holdsBusSection())
        return;
    auto selection = std::make_shared<sdf::model::MacroSelection>(static_cast<uint32_t>(number), name);
    for (const int32_t macroNr : macros) {
        const auto macro = macroNr < 0 ? nullptr : section_->getMacroByIndex(static_cast<uint64_t>(macroNr));
        if (macro)
            std::make_shared<sdf::model::MacroSelectionMacroReference>(selection, macro)->setParent(section_);
    }
    selection->setParent(section_);
    currentItem_ = selection;
    // Comes last, when the links and the parent of the selection are in place.
    selection->updateSDFSupport(section_);
}

// Remembers the category for the eventDefinition calls that follow; it picks the event device they
// go into.
void SDFModelCreator::eventsBegin(int32_t, int32_t category)
{
    eventCategory_ = static_cast<uint32_t>(category);
}

// Each call brings one action. A number already present in the device reuses its definition, so an
// event with several actions arrives as several calls, and the type, event number, description and
// flags of the later calls are not applied.
void SDFModelCreator::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description,
                                      int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters)
{
    if (!section_)
        return;
    auto device = section_->getEventDeviceByCategory(eventCategory_);
    if (!device) {
        // Device sections are made without event devices.
        std::string name = "Generic Device";
        if (eventCategory_ != EVENT_CATEGORY_GLOBAL)
            name += std::string(" ") + getDeviceFamilyName(static_cast<int32_t>(eventCategory_));
        // Once attached to the section, the new device is there for the next definition of the
        // same category.
        device = std::make_shared<sdf::model::EventDevice>(name, eventCategory_);
        device->setParent(section_);
    }

    // A negative number skips the lookup, so such a call makes a new definition.
    auto definition = number < 0 ? nullptr : device->getEventDefinitionByIndex(static_cast<uint64_t>(number));
    if (!definition) {
        definition = std::make_shared<EventDefinition>(static_cast<uint32_t>(eventType),
                                                       static_cast<uint32_t>(eventNr), description, flags);
        definition->setParent(device);
        switch (linkOf(eventType)) {
        case EventLink::None:
            break;
        // A two-signal event carries one signal's position in description and the other's in
        // eventNr. The fallthrough adds the second link, so type 25 gets an EventSignalReference3
        // from description and then an EventSignalReference2 from eventNr, while type 16 gets just
        // the latter.
        case EventLink::TwoSignals:
            std::make_shared<sdf::model::EventSignalReference3>(definition, signalAtPosition(*section_, description))
                ->setParent(section_);
            [[fallthrough]];
        case EventLink::Signal:
            std::make_shared<sdf::model::EventSignalReference2>(definition, signalAtPosition(*section_, eventNr))
                ->setParent(section_);
            break;
        case EventLink::Frame:
            // With -1 no link is made at all. Any other identifier gets a link, even if the lookup
            // finds no frame.
            if (eventNr != -1) {
                // Bit 31 is split off and passed as a flag beside the low 31 bits: -2147483392 is
                // 0x80000100, so frame 0x100 is looked up with the flag set.
                const auto id = static_cast<uint32_t>(eventNr);
                const auto bus = section_->getSimplified();
                const auto frame = bus ? bus->frameById({id & 0x7FFFFFFFu}, (id >> 31) != 0) : nullptr;
                std::make_shared<sdf::model::EventFrameReference>(definition, frame)->setParent(section_);
            }
            break;
        case EventLink::Unknown:
            // An unknown type is reported but its definition stays, without links, and its action
            // is still handled below.
            if (errorReporter)
                errorReporter("", 0, "",
                              "Unknown event " + std::to_string(number) +
                                  " fix this with an older version of Zubrako. Data was : [" +
                                  joined(std::vector<int64_t>{eventType, number, description, flags, actionCode}) +
                                  "]",
                              true);
            break;
        }
    }

    // A copy, because the signal action edits the list and the finished action takes it over by
    // move.
    std::vector<int64_t> list(actionParameters);
    const auto action = static_cast<uint32_t>(actionCode);
    sdf::AbstractCommands type;
    bool complete = true;
    if (action == kSignalAction) {
        // An empty list gives sub-code 0 rather than an access past its end; the length check
        // below then drops the action.
        const int64_t subCode = list.empty() ? 0 : list[0];
        type = commandTypeFromEventAction(action, static_cast<uint32_t>(subCode));
        complete = list.size() >= kSignalActionValues;
        if (complete)
            takeSignalActionParameters(list, subCode);
    } else {
        type = commandTypeFromEventAction(action, 0);
        // Other actions are accepted with any number of values; a selection action with three is
        // dropped.
        complete = action != kSelectionAction || list.size() >= 4;
    }
    if (!complete) {
        if (errorReporter)
            errorReporter("", 0, "",
                          "Event action of event" + std::to_string(number) +
                              " was dropped, because of incomplete data. Data was : [" + joined(list) + "]",
                          false);
        // Only the action is dropped. The definition stays and is updated here because this return
        // passes by the update at the end; the current item keeps its former value.
        definition->updateSDFSupport(section_);
        return;
    }
    auto made = std::make_shared<sdf::model::EventAction>(type, std::move(list), std::vector<uint8_t>());
    made->setParent(definition);
    currentItem_ = made;
    // The action is updated before the definition that holds it, and both after the action has its
    // parent.
    made->updateSDFSupport(section_);
    definition->updateSDFSupport(section_);
}

} // namespace sdf::serialize
