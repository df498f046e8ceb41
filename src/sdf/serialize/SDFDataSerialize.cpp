/*
 * Works out the lowest format version that a set of sections needs and drives a serializer through
 * header, sections and closing callback. The constructors settle the version first, from the
 * records attached to the items and from rules on the content. The writing pass then takes one
 * section at a time: prepare and unlink it, open it, hand it to the body writer for its type code,
 * close it, write its comments and link its event commands. The serializer is shared by all steps,
 * so the order of the calls is the order in which it receives the data.
 */
#include "sdf/serialize/SDFDataSerialize.h"

#include <algorithm>
#include <limits>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/CommandPreparation.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/model/TargetConfig.h"
#include "sdf/serialize/SDFSerializer.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/EventAction.h"
#include "sdf/model/EventDefinition.h"
#include "sdf/model/EventDevice.h"
#include "sdf/model/Macro.h"
#include "sdf/model/MacroCommand.h"
#include "sdf/model/SDFSupportBase.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/Table.h"

namespace sdf::serialize {

namespace {

using namespace sdf::model;
using sdf::AbstractCommands;

// The limits are those of signed 32-bit: 2147483647 still fits, while 2147483648 is outside even
// though an unsigned 32-bit field could hold it.
bool outside32(int64_t value)
{
    return value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max();
}

// What the content rules look at, gathered in one walk over the section.
struct SectionContent {
    bool tableCommand = false;
    bool addSignalWithLimits = false;
    bool mathFunction = false; // SetSignalMath with function 18 to 21
    // Set by a Goto or GotoSub with a nonzero parameter after the first; the first one has no
    // influence.
    bool gotoParameters = false;
    bool mathCommand = false;

    explicit SectionContent(const AbstractSection& section)
    {
        for (const auto& macro : section.getMacros())
            for (const auto& command : SDFBaseItem::childrenOf<MacroCommand>(macro))
                look(*command);
    }

    // The flags are only ever raised, so the order of macros and commands does not matter and one
    // match in the section is enough.
    void look(const MacroCommand& command)
    {
        const auto type = command.getCommandType();
        const uint64_t count = command.getParameterCount();
        switch (type) {
        case AbstractCommands::TableRead:
        case AbstractCommands::TableWrite:
        case AbstractCommands::TableCount:
        case AbstractCommands::RowCount:
        case AbstractCommands::ColumnCount:
            tableCommand = true;
            break;
        case AbstractCommands::AddSignal:
            // Signal limits count as present from three parameters on, whatever their values are.
            addSignalWithLimits |= count >= 3;
            break;
        case AbstractCommands::SetSignalMath: {
            mathCommand = true;
            const int64_t function = command.getParameter(1, 0);
            // The count test rejects commands without a parameter 1, so a fallback value from
            // getParameter cannot raise the flag. A command with function 18 sets both math flags,
            // one with function 17 sets mathCommand alone.
            mathFunction |= count >= 2 && function >= 18 && function <= 21;
            break;
        }
        case AbstractCommands::Goto:
        case AbstractCommands::GotoSub:
            // Starts at 1 to leave out the first parameter, and stops as soon as the flag is set,
            // including by an earlier command. With parameters 5, 0, 0 the flag stays false; with
            // 5, 0, 2 it is raised.
            for (uint64_t i = 1; i < count && !gotoParameters; ++i)
                gotoParameters = command.getParameter(i, 0) != 0;
            break;
        default:
            break;
        }
    }
};

// Looks in three places: signal references whose left side is a protocol service, multiplexer
// values of CAN signals, and parameters of event actions. The description may be null; the event
// actions are still checked then.
bool has64BitValue(const AbstractSection& section, const std::shared_ptr<AbstractSimplified>& description)
{
    if (description) {
        for (const auto& link : description->getChildrenCopy(typeid(utils::ReferenceBase))) {
            const auto* mapping = dynamic_cast<const BUSProtocolServiceSignalReference*>(link.get());
            if (mapping && outside32(mapping->getValue()) &&
                std::dynamic_pointer_cast<BUSProtocolService>(mapping->getLeft()))
                return true;
        }
        if (section.type() == sdf::SECTION_CAN)
            for (const auto& signal : description->getChildrenCopy(typeid(AbstractSignal)))
                if (const auto* can = dynamic_cast<const CANSignal*>(signal.get());
                    can && outside32(can->getMultiplexerValue()))
                    return true;
    }
    for (const auto& device : section.getEventDevices())
        for (const auto& definition : device->getEventDefinitions())
            for (const auto& action : SDFBaseItem::childrenOf<EventAction>(definition))
                for (int64_t value : action->getParameters())
                    if (outside32(value))
                        return true;
    return false;
}

// Raises v to the highest rule that holds and never lowers it. The rules run from high to low,
// each guarded by its own version, so a hit switches off the ones below. From 200, a section with
// protocols and a goto parameter gets 303, and the tests for 302 and 301 are skipped. A new rule
// must keep this descending order.
SDFVersion contentVersion(const AbstractSection& section, SDFVersion v)
{
    const auto description = section.getSimplified();
    const auto protocols = SDFBaseItem::childrenOf<BUSProtocol>(description);
    const SectionContent content(section);

    if (v < 310 && (section.getTableCount() != 0 || content.tableCommand))
        v = 310;
    if (v < 307) {
        const bool linTypes = section.type() == sdf::SECTION_LIN &&
                              std::any_of(protocols.begin(), protocols.end(),
                                          [](const auto& p) { return p->getProtocolType() >= 4; });
        // The 64-bit search walks the description and the events, so it stands last and is skipped
        // when a cheaper test has already matched.
        if (linTypes || content.addSignalWithLimits || has64BitValue(section, description))
            v = 307;
    }
    if (v < 305 && content.mathFunction)
        v = 305;
    if (v < 303 && content.gotoParameters)
        v = 303;
    if (v < 302 && !protocols.empty())
        v = 302;
    if (v < 301 && content.mathCommand)
        v = 301;
    return v;
}

} // namespace

SDFVersion SDFDataSerialize::calculateSDFVersion(const std::vector<std::shared_ptr<utils::BaseItem>>& items,
                                                 SDFVersion base, bool forDevice)
{
    (void)forDevice;
    SDFVersion v = base;
    for (const auto& item : items) {
        const auto* section = dynamic_cast<const AbstractSection*>(item.get());
        if (!section)
            continue;
        // Records of items that no longer exist are stale and do not count.
        for (const auto& child : section->getChildrenCopy(typeid(SDFSupportBase))) {
            // The cast is unchecked and relies on the type filter of the loop above.
            const auto& record = static_cast<const SDFSupportBase&>(*child);
            if (record.itemAlive())
                v = std::max(v, record.getVersion());
        }
        // No content rule gives more than 310, so the walk over the content can be left out from
        // there on. Records are still read for every section, as they may ask for more.
        if (v < 310)
            v = contentVersion(*section, v);
    }
    return v;
}

namespace {

// Whether the rules of the section or of an item under it ask for a version
// record: the records a reader registers for the items it reads, whatever
// records the model holds now. Nothing is attached or detached.
bool needsVersionRecord(const std::shared_ptr<AbstractSection>& section)
{
    const SectionLookupScope lookups(section);
    bool needed = false;
    // Notes that a record was offered and then drops it, which turns the support check into a mere
    // question.
    const AttachSDFSupport attach = [&needed](std::shared_ptr<SDFSupportBase> record, std::shared_ptr<AbstractSection>) {
        needed = needed || record != nullptr;
    };
    const DetachSDFSupport detach = [](std::shared_ptr<SDFSupportBase>) {};
    std::vector<std::shared_ptr<utils::BaseItem>> pending{section};
    while (!pending.empty() && !needed) {
        // The item is moved out before the pop so that it stays alive while its children are
        // pushed. The stack replaces recursion, and the loop ends at the first record offered.
        const auto item = std::move(pending.back());
        pending.pop_back();
        if (auto* checked = dynamic_cast<SDFBaseItem*>(item.get()))
            checked->checkSDFSupport(section, attach, detach);
        item->visitChildren([&pending](const std::shared_ptr<utils::BaseItem>& child) { pending.push_back(child); });
    }
    return needed;
}

SDFDataSerialize::Items sectionsOf(const std::shared_ptr<SDFFile>& file)
{
    SDFDataSerialize::Items sections;
    if (file) {
        for (auto& section : file->getChildrenCopy(typeid(AbstractSection)))
            sections.push_back(std::move(section));
    }
    return sections;
}

// The limit counts bytes, not characters: a name of 70 bytes is cut to 64, one of 64 bytes passes
// unchanged.
std::string firstBytes(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

} // namespace

SDFDataSerialize::SDFDataSerialize(const Items& items, const std::string& creator, uint32_t flags,
                                   SDFSerializer* serializer)
    : items(items), creator(creator), flags(flags), serializer(serializer),
      requiredVersion(calculateSDFVersion(items, 200, false))
{
}

// A null file gives no sections, an empty creator and flags 0, so the required version stays at
// the base of 200.
SDFDataSerialize::SDFDataSerialize(const std::shared_ptr<SDFFile>& file, SDFSerializer* serializer)
    : SDFDataSerialize(sectionsOf(file), file ? file->getCreator() : std::string(), file ? file->getFlags() : 0,
                       serializer)
{
}

SDFDataSerialize::SDFDataSerialize(const std::shared_ptr<AbstractSection>& section, const std::string& creator,
                                   uint32_t flags, SDFSerializer* serializer)
    : SDFDataSerialize(Items{section}, creator, flags, serializer)
{
}

void SDFDataSerialize::serialize()
{
    serializer->setHeader(uint32_t(items.size()), flags, creator, 0);
    for (const auto& item : items) {
        const auto section = std::dynamic_pointer_cast<AbstractSection>(item);
        serializer->setCurrentSection(section);
        if (!section)
            continue;
        // The preparation depends on the version of the serializer, not on requiredVersion, and
        // must come before the section is opened because the body is written from the prepared
        // model.
        if (serializer->getVersion() == 200)
            prepareEventCommandsV2(section);
        else
            prepareEventCommandsV3(section);
        prepareMacroCommandsForSerialization(section);
        unlinkSectionForSerialization(section);

        uint32_t sectionFlags = section->getFlags();
        // For LIN sections bit 0 is derived anew and its stored value is ignored: flags 5 become 4
        // when a record is needed, and flags 4 become 5 when none is. Other sections keep their
        // flags.
        if (section->type() == sdf::SECTION_LIN)
            sectionFlags = needsVersionRecord(section) ? sectionFlags & ~1u : sectionFlags | 1u;
        serializer->sectionBegin(uint32_t(section->getIndex()), firstBytes(section->getName(), 64),
                                 firstBytes(section->getDescription(), 256), section->getTypeCode(), sectionFlags);
        switch (section->getTypeCode()) {
        case sdf::SECTION_LIN: serializeLINSection(section); break;
        case sdf::SECTION_CAN: serializeCANSection(section); break;
        case sdf::SECTION_DEVICE: serializeDeviceSection(section); break;
        default: break;
        }
        serializer->sectionEnd();
        // Section comments follow the closing callback, and a serializer at version 300 or below
        // gets none for the section.
        if (serializer->getVersion() > 300)
            serializeComments(section);
        linkEventCommands(section);
    }
    serializer->sdfEnd();
}

// Writes the comments directly under the item, not those of deeper items; callers therefore call
// it for each level, after the item's own callback. A null item writes nothing.
void SDFDataSerialize::serializeComments(const std::shared_ptr<utils::BaseItem>& item)
{
    if (!item)
        return;
    for (const auto& child : item->getChildrenCopy(typeid(SDFComment))) {
        const auto& comment = static_cast<const SDFComment&>(*child);
        serializer->comment(static_cast<int8_t>(comment.getFlag()), comment.getText());
    }
}

// Without source lines not even the begin and end callbacks are sent, so an empty block never
// appears.
void SDFDataSerialize::serializeSourceText(const AbstractSection& section, bool dbc)
{
    const auto& lines = section.getSourceLines();
    if (lines.empty())
        return;
    if (dbc) {
        serializer->dbcOriginalBegin();
        serializer->line(lines);
        serializer->dbcOriginalEnd();
    } else {
        serializer->ldfOriginalBegin();
        serializer->line(lines);
        serializer->ldfOriginalEnd();
    }
}

void SDFDataSerialize::serializeDeviceSection(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    for (const auto& child : section->getChildrenCopy(typeid(TargetConfig))) {
        const auto& entry = static_cast<const TargetConfig&>(*child);
        serializer->targetConfig(entry.getOptionCode(), entry.getValue());
    }
    // Target options go out before the sequences, and also when there are no sequences.
    const auto sequences = SDFBaseItem::childrenOf<Sequence>(section);
    if (sequences.empty())
        return;
    serializer->sequencesBegin(int32_t(sequences.size()));
    int32_t sequenceNr = 0;
    for (const auto& sequence : sequences) {
        const auto commands = sequence->getCommands();
        serializer->sequenceBegin(sequenceNr++, int32_t(commands.size()), sequence->getName(),
                                  sequence->getDescription());
        // Command numbers restart at 0 in each sequence, while sequence numbers run through the
        // section.
        int32_t commandNr = 0;
        for (const auto& command : commands) {
            serializer->sequenceCommand(commandNr++, command->getCommand(), command->getExpect());
            serializeComments(command);
        }
        serializer->sequenceEnd();
        serializeComments(sequence);
    }
    serializer->sequencesEnd();
}

} // namespace sdf::serialize
