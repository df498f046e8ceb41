/*
 * Walks the sections of a model and calls the writer in stream order. For each section, serialize
 * prepares the commands, unlinks the section, writes the frame with the body between, and links
 * the event commands again, so the model is changed for the time of the writing. Nothing in the
 * loop returns early, which means the relinking is also reached after the writer has failed.
 * Device bodies are written here, while LIN and CAN bodies go to their own walkers.
 */
#include "sdf/writer/SDFDataSerialize.h"

#include <algorithm>
#include <limits>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/RequiredSDFVersion.h"
#include "sdf/model/CommandPreparation.h"
#include "sdf/model/DeviceSection.h"
#include "sdf/model/EventCommandLinker.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/Sequence.h"
#include "sdf/model/SequenceCommand.h"
#include "sdf/model/TargetConfig.h"
#include "sdf/writer/SDFSerializer.h"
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

} // namespace

SDFVersion SDFDataSerialize::calculateSDFVersion(const std::vector<std::shared_ptr<utils::BaseItem>>& items,
                                                 SDFVersion base, bool)
{
    return sdf::model::requiredSDFVersion(items, base);
}

namespace {

// Whether the rules of the section or of an item under it ask for a version
// record: the records a reader registers for the items it reads, whatever
// records the model holds now. Nothing is attached or detached.
bool needsVersionRecord(const std::shared_ptr<AbstractSection>& section)
{
    // Held in a named variable so that it lives until the function returns and spans the
    // checkSDFSupport calls of the whole walk.
    const SectionLookupScope lookups(section);
    bool needed = false;
    // Stands in for the real attaching: it only notes that a record was offered, and a null record
    // does not count.
    const AttachSDFSupport attach = [&needed](std::shared_ptr<SDFSupportBase> record, std::shared_ptr<AbstractSection>) {
        needed = needed || record != nullptr;
    };
    const DetachSDFSupport detach = [](std::shared_ptr<SDFSupportBase>) {};
    // A stack of items still to visit, used instead of recursion. The walk ends at the first
    // record found, since one is enough for the answer.
    std::vector<std::shared_ptr<utils::BaseItem>> pending{section};
    while (!pending.empty() && !needed) {
        // Moved out before pop_back destroys the slot; the local pointer keeps the item alive
        // while its children are pushed.
        const auto item = std::move(pending.back());
        pending.pop_back();
        // An item of another type has no rules to ask, but its children are still visited below.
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

// Counts bytes, not characters: with a limit of 64, a name of 70 bytes loses its last 6, and one
// of 64 bytes stays whole.
std::string firstBytes(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

} // namespace

// The other two constructors end here, so the required version is computed in one place, starting
// from 200 as the lowest result. Members are initialised in the order of their declaration, and
// requiredVersion comes last.
SDFDataSerialize::SDFDataSerialize(const Items& items, const std::string& creator, uint32_t flags,
                                   SDFSerializer* serializer)
    : items(items), creator(creator), flags(flags), serializer(serializer),
      requiredVersion(calculateSDFVersion(items, 200, false))
{
}

// The null checks stand in the argument list because the delegated constructor runs before this
// body could test anything. A null file gives an empty stream: no sections, an empty creator and
// flags 0.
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
    // The count covers the items as handed in, including entries that the loop passes over because
    // they are not sections.
    serializer->setHeader(uint32_t(items.size()), flags, creator, 0);
    for (const auto& item : items) {
        const auto section = std::dynamic_pointer_cast<AbstractSection>(item);
        // Called before the null test, so for an item that is not a section the writer gets null
        // instead of keeping the previous section.
        serializer->setCurrentSection(section);
        if (!section)
            continue;
        // Only exactly 200 takes the format 2 preparation; other versions take the one for format
        // 3.
        if (serializer->getVersion() == 200)
            prepareEventCommandsV2(section);
        else
            prepareEventCommandsV3(section);
        prepareMacroCommandsForSerialization(section);
        unlinkSectionForSerialization(section);

        uint32_t sectionFlags = section->getFlags();
        // Bit 0 of a LIN section's flags is worked out afresh, whatever the model holds: cleared
        // when a version record is needed, set when not. Flags 5 become 4 in the first case, flags
        // 4 become 5 in the second. Only the local copy changes.
        if (section->type() == sdf::SECTION_LIN)
            sectionFlags = needsVersionRecord(section) ? sectionFlags & ~1u : sectionFlags | 1u;
        // Name and description are shortened to 64 and 256 bytes before the writer sees them, so a
        // longer text is cut and does not run into the writer's own length check.
        serializer->sectionBegin(uint32_t(section->getIndex()), firstBytes(section->getName(), 64),
                                 firstBytes(section->getDescription(), 256), section->getTypeCode(), sectionFlags);
        switch (section->getTypeCode()) {
        case sdf::SECTION_LIN: serializeLINSection(section); break;
        case sdf::SECTION_CAN: serializeCANSection(section); break;
        case sdf::SECTION_DEVICE: serializeDeviceSection(section); break;
        // A section of another type still gets its begin and end, with nothing between them.
        default: break;
        }
        serializer->sectionEnd();
        // A section's own comments come after its end and are left out for versions 200 and 300.
        // Comments on items inside the body do not pass through this test.
        if (serializer->getVersion() > 300)
            serializeComments(section);
        linkEventCommands(section);
    }
    serializer->sdfEnd();
}

void SDFDataSerialize::serializeComments(const std::shared_ptr<utils::BaseItem>& item)
{
    if (!item)
        return;
    // The type filter is what allows the static_cast below; the loop runs over a copy of the child
    // list.
    for (const auto& child : item->getChildrenCopy(typeid(SDFComment))) {
        const auto& comment = static_cast<const SDFComment&>(*child);
        serializer->comment(static_cast<int8_t>(comment.getFlag()), comment.getText());
    }
}

void SDFDataSerialize::serializeSourceText(const AbstractSection& section, bool dbc)
{
    const auto& lines = section.getSourceLines();
    // Without source lines the begin and end calls are left out too, so no empty block appears.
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
    const auto sequences = SDFBaseItem::childrenOf<Sequence>(section);
    // No sequences means no block at all, unlike the lists of the bus descriptions, which are
    // written even with a count of 0.
    if (sequences.empty())
        return;
    serializer->sequencesBegin(int32_t(sequences.size()));
    int32_t sequenceNr = 0;
    for (const auto& sequence : sequences) {
        const auto commands = sequence->getCommands();
        serializer->sequenceBegin(sequenceNr++, int32_t(commands.size()), sequence->getName(),
                                  sequence->getDescription());
        int32_t commandNr = 0;
        for (const auto& command : commands) {
            serializer->sequenceCommand(commandNr++, command->getCommand(), command->getExpect());
            // A comment call carries flags and text but no owner, so its place in the stream has
            // to tell whom it belongs to. Command comments therefore follow their command
            // directly, and those of the sequence wait until after sequenceEnd.
            serializeComments(command);
        }
        serializer->sequenceEnd();
        serializeComments(sequence);
    }
    serializer->sequencesEnd();
}

} // namespace sdf::serialize
