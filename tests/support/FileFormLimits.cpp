/*
 * Brings a model in memory to the form it has after a write and a read, and renders models as text
 * for comparison. dropWhatTheFileFormLeavesOut edits the model in place, one section at a time,
 * through the helpers above it; several of its rules depend on writerVersion, where 316 stands for
 * 3.16. tripComparable works on the text of describeModel instead, and takes out differences in
 * derived flags and in the order of links.
 */
#include "support/FileFormLimits.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/ReferenceBase.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/CommandCodes.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/JORQSetup.h"
#include "sdf/model/JORQSignalVisibility.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/TovrinUISubmenuEntry.h"
#include "sdf/model/VarRef.h"
#include "sdf/model/VeskKeyboard.h"
#include "sdf/model/VeskKeyboardButton.h"
#include "sdf/model/VeskLogger.h"
#include "support/ModelCompare.h"

namespace kxtest {

namespace {

// Menu names but those of monitored signals are written cut to 63.
void cutMenuNames(const std::shared_ptr<utils::BaseItem>& submenu)
{
    // The loop begins with the children, so the name of the item passed in stays as it is.
    for (auto& item : submenu->getChildrenCopy(typeid(sdf::model::TovrinUIElementBase))) {
        auto& entry = static_cast<sdf::model::TovrinUIElementBase&>(*item);
        // A name of 63 characters stays whole and one of 70 keeps its first 63. Signal entries are
        // spared the cut, but the recursion below still goes into them.
        if (entry.getKind() != sdf::model::TovrinUIElementBase::KIND_SIGNAL && entry.getName().size() > 63)
            entry.setName(entry.getName().substr(0, 63));
        cutMenuNames(item);
    }
}

// The JORQ setup, logger and keyboard as the file form carries them: a
// setup or logger without entries is not written, nor a keyboard whose
// first two keys show nothing and which has no buttons; a key that shows
// nothing loses its name, the MENU button and buttons without text are not
// written.
void dropHandheldLeftOut(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    using namespace sdf::model;
    cutMenuNames(section->getMenuRoot());
    const auto setup = section->getJORQSetup();
    // The setup item itself stays in the section; only its fields are reset.
    if (setup->getChildCount(typeid(JORQSignalVisibility)) == 0) {
        setup->setName("");
        setup->setVersion(0xFFFFFFFFu);
        setup->setComment("");
    }
    const auto logger = section->getVeskLogger();
    const auto keyboard = section->getVeskKeyboard();
    // The logger's entries are links held by the section with the logger as their left end, not
    // children of the logger, so its child count would not show them.
    bool logged = false;
    section->forEachChild<utils::ReferenceBase>([&](const std::shared_ptr<utils::ReferenceBase>& link) {
        logged = logged || link->getLeft() == logger;
    });
    if (!logged) {
        logger->setFilterType(0xFFFFFFFFu);
        logger->setDestination(0xFFFFFFFFu);
    }
    // Decided before the keys and buttons are changed below, because it reads both. A signal shown
    // on a key after the second does not count, and when nothing else does, the loop clears that
    // key as well.
    const bool written = keyboard->showValueSignal(1) >= 0 || keyboard->showValueSignal(2) >= 0 ||
                         keyboard->getChildCount(typeid(VeskKeyboardButton)) != 0;
    for (int key = 1; key <= VeskKeyboard::kKeyCount; ++key) {
        if (keyboard->showValueSignal(key) < 0 || !written)
            keyboard->setKeyName(key, "");
        if (!written)
            keyboard->setShowValueSignal(key, -1);
    }
    // The section holds the keyboard's links, so resetting the keyboard alone would leave them
    // behind.
    if (!written)
        section->removeChildrenIf(typeid(utils::ReferenceBase), [&](const auto& link) {
            return static_cast<const utils::ReferenceBase&>(*link).getLeft() == keyboard;
        });
    keyboard->removeChildrenIf(typeid(VeskKeyboardButton), [](const auto& item) {
        const auto& button = static_cast<const VeskKeyboardButton&>(*item);
        // The button with id 10 goes even when it has a label; the others go only when theirs is
        // empty.
        return button.getId() == 10 || button.getLabel().empty();
    });
    // The version records of what was dropped.
    section->removeChildrenIf(typeid(SDFSupportBase), [](const auto& item) {
        // This has to follow the removals above, since a record is recognised by its item being
        // gone.
        return !static_cast<const SDFSupportBase&>(*item).getItem();
    });
}

// The options of protocols and services as their flag words carry them:
// each item packed in the writer's layout and unpacked again, the services
// first (their words read their protocol's options).
void passOptionsThroughTheFlagWords(const std::shared_ptr<sdf::model::AbstractSection>& section,
                                    uint32_t writerVersion)
{
    using sdf::model::BUSProtocol;
    using sdf::model::BUSProtocolService;
    // A writer version of 315 gives layout 0 and 316 gives layout 1.
    const uint32_t layout = writerVersion >= 316 ? 1 : 0;
    for (const auto& protocol : section->getBUSProtocols()) {
        // The services are packed while the protocol still has its original options; unpacking the
        // protocol's own words first could change what the services' words are made from.
        for (const auto& item : protocol->getChildrenCopy(typeid(BUSProtocolService))) {
            const auto service = std::static_pointer_cast<BUSProtocolService>(item);
            uint64_t word = 0;
            BUSProtocolService::packFlags(word, service, layout);
            BUSProtocolService::unpackFlags(word, protocol, service);
        }
        // Before 3.16 the slave flag travels as the services' macro numbers.
        const uint32_t slave = protocol->getSlaveMode();
        uint64_t word0 = 0, word1 = 0;
        BUSProtocol::packFlags(word0, word1, protocol, layout);
        BUSProtocol::unpackFlags(word0, word1, protocol);
        // In layout 0 the protocol's words do not bring the slave mode back, so the value saved
        // before packing is restored. In layout 1 the result of unpackFlags stands.
        if (layout == 0)
            protocol->setSlaveMode(slave);
    }
}

// Signal actions as the reader gives them back: the zeros after the operand
// dropped, an operand of 0 added to an action with only its signal.
void trimSignalActionPadding(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    using namespace sdf::model;
    for (const auto& device : section->getEventDevices())
        for (const auto& definition : device->getEventDefinitions())
            for (const auto& action : SDFBaseItem::childrenOf<EventAction>(definition)) {
                // Actions of other kinds keep their values, trailing zeros included.
                if (sdf::serialize::eventActionFromCommandType(action->getCommandType()).action !=
                    sdf::serialize::kSignalAction)
                    continue;
                auto values = action->getParameters();
                // The first value is the signal and the second the operand, so two values are the
                // least that stays. {7} becomes {7, 0}, {7, 5, 0, 0} becomes {7, 5}, and {7, 0, 3,
                // 0} becomes {7, 0, 3}, because only zeros at the end are dropped. An empty list
                // becomes {0, 0}.
                values.resize(std::max<size_t>(values.size(), 2), 0);
                while (values.size() > 2 && values.back() == 0)
                    values.pop_back();
                action->setParameters(std::move(values));
            }
}

// Replaces each schedule's number with its index among the schedules of the simplified item,
// counted from 0: numbers 10, 20 and 30 become 0, 1 and 2. The section must have a simplified
// item, which the caller checks.
void numberSchedulesByPosition(const std::shared_ptr<sdf::model::AbstractSection>& section)
{
    using namespace sdf::model;
    const auto schedules = SDFBaseItem::childrenOf<AbstractSchedule>(section->getSimplified());
    for (size_t i = 0; i < schedules.size(); ++i)
        schedules[i]->setNumber(int32_t(i));
}

// From 3.16: a reference to a gone item is no reference.
void clearReferencesToNothing(const std::shared_ptr<sdf::model::AbstractSection>& section, uint32_t writerVersion)
{
    using namespace sdf::model;
    if (writerVersion < 316)
        return;
    auto clearIfNothing = [](const std::shared_ptr<VarRef>& ref) {
        // The kind is tested too, so that a reference of another kind is kept whatever getItem
        // gives for it.
        if (ref->getKind() == VarRef::KIND_ITEM && !ref->getItem())
            ref->clear();
    };
    for (const auto& protocol : section->getBUSProtocols()) {
        // The list holds addresses because an initializer list would copy the shared pointers.
        // clear acts on the VarRef they share, so the protocol sees the change.
        for (const auto* ref : {&protocol->getActive(), &protocol->getRequestSlotTime(),
                                &protocol->getResponseSlotTime(), &protocol->getResponseDelay(),
                                &protocol->getFillByte()})
            clearIfNothing(*ref);
        for (const auto& service : SDFBaseItem::childrenOf<BUSProtocolService>(protocol))
            for (const auto* ref :
                 {&service->getRequestFrameId(), &service->getRequestSlotTime(), &service->getRequestContainerSize(),
                  &service->getRequestPayloadSize(), &service->getResponseFrameId(), &service->getResponseSlotTime(),
                  &service->getResponseContainerSize(), &service->getResponsePayloadSize(),
                  &service->getResponseDelay()})
                clearIfNothing(*ref);
    }
}

} // namespace

void dropWhatTheFileFormLeavesOut(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t writerVersion)
{
    auto all = [](const auto&) { return true; };
    // Takes only the comments held directly by the file; those of a section go further down, and
    // only for versions up to 300.
    file->removeChildrenIf(typeid(SDFComment), all);
    for (auto& item : file->getChildrenCopy(typeid(sdf::model::AbstractSection))) {
        auto section = std::static_pointer_cast<sdf::model::AbstractSection>(item);
        dropHandheldLeftOut(section);
        passOptionsThroughTheFlagWords(section, writerVersion);
        trimSignalActionPadding(section);
        if (section->getSimplified())
            numberSchedulesByPosition(section);
        clearReferencesToNothing(section, writerVersion);
        if (writerVersion <= 300)
            section->removeChildrenIf(typeid(SDFComment), all);
        // A name of exactly 64 is left alone, and one of 70 keeps its first 64.
        if (section->getName().size() > 64)
            section->setName(section->getName().substr(0, 64));
        if (section->getDescription().size() > 256)
            section->setDescription(section->getDescription().substr(0, 256));
    }
}

namespace {

// The number of leading spaces, which grows with the depth of the item. An empty or blank line
// gives npos, so it counts as deeper than any other and stays with the link above it.
size_t depthOf(const std::string& line) { return line.find_first_not_of(' '); }

// Each run of link lines of one parent (the lines that name a left end, at
// one depth, each with the deeper lines under it) sorted.
std::vector<std::string> linksSorted(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size();) {
        // A line without a left end is copied in place and ends the run, so links before and after
        // it are sorted separately.
        if (lines[i].find(" left=") == std::string::npos) {
            out.push_back(lines[i++]);
            continue;
        }
        const size_t depth = depthOf(lines[i]);
        // A block is a link line and the deeper lines that follow it, so that sorting moves a link
        // together with what belongs to it. A run of B, B's child and A comes out as A, B, B's
        // child.
        std::vector<std::vector<std::string>> blocks;
        while (i < lines.size() && depthOf(lines[i]) == depth && lines[i].find(" left=") != std::string::npos) {
            blocks.push_back({lines[i++]});
            while (i < lines.size() && depthOf(lines[i]) > depth)
                blocks.back().push_back(lines[i++]);
        }
        // Blocks compare line by line, so links with equal first lines are ordered by the lines
        // under them and the order they arrived in has no effect.
        std::sort(blocks.begin(), blocks.end());
        for (const auto& block : blocks)
            out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

} // namespace

std::string tripComparable(const std::shared_ptr<sdf::model::SDFFile>& file)
{
    std::istringstream in(kxtest::describeModel(file));
    std::string line;
    std::vector<std::string> lines;
    // The first line is the file's own and is read only to be skipped.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // The space at the end keeps out types whose names merely begin with LINSection.
        if (line.find("sdf::model::LINSection ") != std::string::npos) {
            // Cuts the field with its leading space, so "a flags=1 b" becomes "a b"; 7 is the
            // length of " flags=". Each pass removes at least those characters, so the loop ends.
            for (size_t at; (at = line.find(" flags=")) != std::string::npos;) {
                size_t end = at + 7;
                while (end < line.size() && line[end] != ' ')
                    ++end;
                line.erase(at, end - at);
            }
        }
        lines.push_back(line);
    }
    std::string out;
    for (const auto& sorted : linksSorted(lines)) {
        out += sorted;
        out += '\n';
    }
    return out;
}


} // namespace kxtest
