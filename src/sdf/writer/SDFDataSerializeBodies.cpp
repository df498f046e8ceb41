// The LIN and CAN section bodies: the embedded source text, the simplified bus
// description in stream order (every list head with its count, even 0, the
// elements, the list end), its bus protocols, and then the section's other
// blocks. Counts are taken from the model before the elements are walked;
// the writers check them.

#include <algorithm>
#include <vector>

#include "core/Reference.h"
#include "sdf/model/AbstractEncodingType.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/CANFrame.h"
#include "sdf/model/CANSchedule.h"
#include "sdf/model/CANSignal.h"
#include "sdf/model/Encoding.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/LINScheduleFrame.h"
#include "sdf/model/LINSporadicFrame.h"
#include "sdf/model/ModelReferences.h"
#include "sdf/model/SignalMap.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/writer/SDFDataSerialize.h"
#include "sdf/writer/SDFSerializer.h"

namespace sdf::serialize {

using namespace sdf::model;

namespace {

using Items = utils::BaseItem::List;
using FrameList = SDFCallbackHandlerInterface::FrameList;

// Per position of the description's items of one kind (frames by the
// left end of a publisher link, signals by the right end of a multiplexer
// link), the position of the link's other end; -1 where no link names the
// item. One walk over the links, so that looking up a frame's publisher or
// a signal's multiplexer does not walk them again; the first link wins.
template <class Link>
std::vector<int32_t> indexLinks(const AbstractSimplified& description, size_t items, bool byRight)
{
    // With three frames and one link from frame 2 to node 1, the result is {-1, -1, 1}.
    std::vector<int32_t> found(items, -1);
    for (const auto& child : description.getChildrenCopy(typeid(utils::ReferenceBase))) {
        const auto* link = dynamic_cast<const Link*>(child.get());
        if (link == nullptr)
            continue;
        // The key is the item looked up, and the other end supplies the value. Frames are the left
        // end of their link to a node, signals the right end of their link to a multiplexer.
        const auto key = byRight ? link->getRight() : link->getLeft();
        const auto other = byRight ? link->getLeft() : link->getRight();
        // A link with a missing end is passed over, and so is one whose key belongs to another
        // parent, because its index would then count in a different list.
        if (!key || !other || key->getParent().get() != &description)
            continue;
        const int position = key->getIndex();
        // The range test protects the vector from an index outside the counted items. The test for
        // a negative entry lets the first link win; if that link's other end has a negative index,
        // the entry still counts as free and a later link may fill it.
        if (position >= 0 && size_t(position) < items && found[size_t(position)] < 0)
            found[size_t(position)] = other->getIndex();
    }
    return found;
}

// Falls back to the caller's value where no link was found. In {-1, -1, 1}, position 2 gives 1,
// while position 0 gives otherwise. The position is not checked, so it must be below the size the
// index was built with.
int32_t linked(const std::vector<int32_t>& links, size_t position, int32_t otherwise)
{
    return links[position] >= 0 ? links[position] : otherwise;
}

// The frame numbers as the writers take them: the 64-entry list, ended by -1
// when shorter. A longer list is a writer error naming the item.
bool fillFrameList(SDFSerializer& writer, FrameList& list, const auto& numbers, const char* kind,
                   const std::string& name)
{
    // A list of exactly the full size is accepted and then has no -1 behind it, so a reader of the
    // list must also stop at its size.
    if (numbers.size() > list.size()) {
        const std::string text = std::string("The ") + kind + " \"" + name + "\" lists " +
                                 std::to_string(numbers.size()) + " frames, more than " +
                                 std::to_string(list.size()) + ".";
        writer.reportSerializeError("", 0, "", text.c_str());
        return false;
    }
    // The callers reuse one list for many items. Filling it first removes the numbers of the item
    // before, which would otherwise follow a shorter list.
    list.fill(-1);
    std::copy(numbers.begin(), numbers.end(), list.begin());
    return true;
}

// The blocks after the bus description, in stream order; a CAN section has
// no source setup and no cooling.
void serializeOtherBlocks(SDFDataSerialize& body, const std::shared_ptr<AbstractSection>& section, bool lin)
{
    // The order of these calls is the order in the stream, so moving one changes what is written.
    // The LIN and CAN bodies both end here, with or without a bus description.
    body.serializeEmulationSetup(section);
    body.serializeTables(section);
    body.serializeMacros(section);
    body.serializeMacroSelections(section);
    body.serializeEvents(section);
    body.serializeMenu(section);
    body.serializeJorqSetup(section);
    if (lin)
        body.serializeSourceSetup(section);
    body.serializeVeskLogger(section);
    body.serializeVeskKeyboard(section);
    if (lin)
        body.serializeCooling(section);
}

// The cast is not checked: the item must not be null and must be a T. Callers get this from the
// type filter of getChildrenCopy, so the type given here has to fit the one used there.
template <class T>
const T& as(const utils::BaseItem::Ptr& item)
{
    return static_cast<const T&>(*item);
}

} // namespace

void SDFDataSerialize::serializeLINSection(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    serializeSourceText(*section, false);
    // Without a bus description the other blocks follow the source text;
    // the readers take them so.
    const auto description = std::dynamic_pointer_cast<SimplifiedLDF>(section->getSimplified());
    // The cast also gives null when the section holds a description of another kind, so this
    // branch covers that case as well as a missing one.
    if (!description) {
        serializeOtherBlocks(*this, section, true);
        return;
    }
    SDFSerializer& w = *serializer;
    w.ldfSimpleBegin(description->getProtocolVersion(), description->getLanguageVersion(),
                     int32_t(description->getSpeed()), description->getName());

    // Nodes: masters and slaves; a node of another kind is counted only.
    const Items nodes = description->getChildrenCopy(typeid(AbstractNode));
    w.lnodesBegin(int32_t(nodes.size()));
    // The node number is the position in the full list, not a running count of the nodes written.
    // If the middle one of three nodes is skipped, the others keep 0 and 2, so the positions that
    // publisher links resolve to still fit.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto* node = dynamic_cast<const LINNode*>(nodes[i].get());
        if (node == nullptr || node->getNodeKind() > uint32_t(LINNode::Slave))
            continue;
        if (node->isMaster())
            w.lnodeMaster(int32_t(i), node->getName(), node->getTimeBase(), node->getJitter());
        else
            w.lnodeSlave(int32_t(i), node->getName(), node->getNAD());
        serializeComments(nodes[i]);
    }
    w.lnodesEnd();

    const Items signals = description->getChildrenCopy(typeid(AbstractSignal));
    // Virtual signals are counted within the total and not beside it: five signals, two of them
    // virtual, give 5 and 2.
    const auto virtualSignals = std::count_if(signals.begin(), signals.end(),
                                              [](const auto& s) { return as<AbstractSignal>(s).isVirtual(); });
    w.lsignalsBegin(int32_t(signals.size()), int32_t(virtualSignals));
    for (size_t i = 0; i < signals.size(); ++i) {
        const auto& signal = as<AbstractSignal>(signals[i]);
        w.lsignal(int32_t(i), signal.getName(), signal.size(), int32_t(signal.getFlags()), signal.initval(),
                  int32_t(signal.getCodingNumber()));
        // Written straight after the signal, because the comment call itself does not name its
        // owner.
        serializeComments(signals[i]);
    }
    w.lsignalsEnd();

    const Items frames = description->getChildrenCopy(typeid(AbstractFrame));
    // The head of the frame list needs the sum of mappings over the frames before the first frame
    // is written: frames with 3 and 2 mappings give 5. The sum is kept in 64 bits and narrowed
    // only at the call.
    uint64_t signalMaps = 0;
    for (const auto& frame : frames)
        signalMaps += as<AbstractFrame>(frame).getSignalMappings().size();
    // Frames are the left end here, so the result holds a node position for each frame.
    const auto publishers = indexLinks<FrameNodeReference>(*description, frames.size(), false);
    w.lframesBegin(int32_t(frames.size()), int32_t(signalMaps));
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& frame = as<AbstractFrame>(frames[i]);
        const auto* lin = dynamic_cast<const LINFrame*>(&frame);
        // The publisher comes from the link if there is one, else from the node number stored in
        // the frame. A frame that is not a LINFrame gets 0 as its LIN version.
        w.lframe(int32_t(i), frame.getName(), int32_t(frame.frameId().id),
                 linked(publishers, i, int32_t(frame.getNodeNumber())), frame.size(), int32_t(frame.getFlags()),
                 lin != nullptr ? int32_t(lin->getLINVersion()) : 0, frame.getSignalList());
        serializeComments(frames[i]);
    }
    w.lframesEnd();

    FrameList list{};
    const Items sporadics = description->getChildrenCopy(typeid(LINSporadicFrame));
    // The head of this list takes the length of the longest frame list, not the sum: lists of 2
    // and 5 frames give 5.
    size_t longest = 0;
    for (const auto& sporadic : sporadics)
        longest = std::max(longest, as<LINSporadicFrame>(sporadic).getFrameNumbers().size());
    w.lsporadicsBegin(int32_t(sporadics.size()), int32_t(longest));
    for (const auto& item : sporadics) {
        const auto& sporadic = as<LINSporadicFrame>(item);
        // A list that is too long has been reported by fillFrameList, and the entry is left out.
        // The loop goes on, and the comment walk below still runs.
        if (fillFrameList(w, list, sporadic.getFrameNumbers(), "sporadic frame", sporadic.getName()))
            w.lsporadic(sporadic.getNumber(), sporadic.getName(), list);
        serializeComments(item);
    }
    w.lsporadicsEnd();

    const Items events = description->getChildrenCopy(typeid(LINEventFrame));
    // In contrast to the sporadic frames, this head takes the sum: lists of 2 and 5 frames give 7.
    uint64_t associated = 0;
    for (const auto& event : events)
        associated += as<LINEventFrame>(event).getAssociatedFrames().size();
    w.leventsBegin(int32_t(events.size()), int32_t(associated));
    for (const auto& item : events) {
        const auto& event = as<LINEventFrame>(item);
        // The events use the same list object as the sporadic frames; fillFrameList resets it
        // before copying.
        if (fillFrameList(w, list, event.getAssociatedFrames(), "event triggered frame", event.getName()))
            w.levent(int32_t(event.getNumber()), event.getName(), int32_t(event.getCollisionTableNumber()),
                     event.frameId(), list);
        serializeComments(item);
    }
    w.leventsEnd();

    // Schedule tables with their entries; no comments.
    const Items schedules = description->getChildrenCopy(typeid(AbstractSchedule));
    uint64_t entryTotal = 0;
    // Counts the same type that the inner loop fetches, so the total in the head agrees with the
    // entries written. Change both together.
    for (const auto& schedule : schedules)
        entryTotal += schedule->getChildCount(typeid(LINScheduleFrame));
    w.lschedulesBegin(int32_t(schedules.size()), int32_t(entryTotal));
    // A schedule is written with its position, by which commands name it
    // (the model's own numbers stay as they are).
    for (size_t i = 0; i < schedules.size(); ++i) {
        const auto& schedule = as<AbstractSchedule>(schedules[i]);
        const Items entries = schedule.getChildrenCopy(typeid(LINScheduleFrame));
        w.lschedule(int32_t(i), schedule.getName(), int32_t(entries.size()), 0);
        for (const auto& child : entries) {
            const auto& entry = as<LINScheduleFrame>(child);
            w.lscheduleEntry(entry.getKind(), entry.getFrameNumber(), entry.getParameters(),
                             int32_t(entry.getDelay()));
        }
        w.lscheduleEnd();
    }
    w.lschedulesEnd();

    // Encoding types, numbered by position; no comments.
    const Items types = description->getChildrenCopy(typeid(AbstractEncodingType));
    w.lenctypesBegin(int32_t(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        // Fetched before the type is written, because the head of an encoding type carries the
        // number of its encodings.
        const Items encodings = types[i]->getChildrenCopy(typeid(Encoding));
        w.lenctype(int32_t(i), types[i]->getName(), int32_t(encodings.size()), 0);
        for (const auto& child : encodings) {
            const auto& encoding = as<Encoding>(child);
            w.lencoding(int32_t(encoding.getEncType()), encoding.getText(), encoding.getValues());
        }
        w.lenctypeEnd();
    }
    w.lenctypesEnd();

    // The protocols belong inside the bus description, so they have to be written before
    // ldfSimpleEnd; the other blocks follow after it.
    serializeBUSProtocols(section);
    w.ldfSimpleEnd();

    serializeOtherBlocks(*this, section, true);
}

void SDFDataSerialize::serializeCANSection(const std::shared_ptr<AbstractSection>& section)
{
    if (!section)
        return;
    // The argument true selects the begin and end calls for DBC text; the LIN body passes false
    // for LDF text.
    serializeSourceText(*section, true);
    const auto description = std::dynamic_pointer_cast<SimplifiedDBC>(section->getSimplified());
    if (!description) {
        serializeOtherBlocks(*this, section, false);
        return;
    }
    SDFSerializer& w = *serializer;
    w.dbcSimpleBegin(description->getName(), uint64_t(description->getSpeed()), description->getDataSpeed(),
                     int8_t(description->getFlags()), int32_t(description->getBtrSjw()),
                     int32_t(description->getBtrBrp()), int32_t(description->getBtrSam()),
                     int32_t(description->getBtrTseg1()), int32_t(description->getBtrTseg2()));

    const Items nodes = description->getChildrenCopy(typeid(AbstractNode));
    w.dnodesBegin(int32_t(nodes.size()));
    // No node is skipped by kind here, so the count in the head equals the number of nodes
    // written.
    for (size_t i = 0; i < nodes.size(); ++i) {
        w.dnode(int32_t(i), nodes[i]->getName());
        serializeComments(nodes[i]);
    }
    w.dnodesEnd();

    const Items signals = description->getChildrenCopy(typeid(AbstractSignal));
    const auto virtualSignals = std::count_if(signals.begin(), signals.end(),
                                              [](const auto& s) { return as<AbstractSignal>(s).isVirtual(); });
    // Signals are the right end of a multiplexer link, hence true. The result holds, for each
    // signal, the position of the signal at the left end, its multiplexer.
    const auto multiplexers = indexLinks<MultiplexerReference>(*description, signals.size(), true);
    // One lasting empty list for items that have none of their own: signals that are not a
    // CANSignal, and further down schedules that are not a CANSchedule.
    static const std::vector<int32_t> kNoNodes;
    w.dsignalsBegin(int32_t(signals.size()), int32_t(virtualSignals));
    for (size_t i = 0; i < signals.size(); ++i) {
        const auto& signal = as<AbstractSignal>(signals[i]);
        const auto* can = dynamic_cast<const CANSignal*>(&signal);
        const bool multiplexed = (signal.getFlags() & AbstractSignal::FLAG_MULTIPLEXED) != 0;
        // The multiplexer's position is given only if the flag is set and a link exists. A link
        // without the flag gives -1, and so does the flag without a link.
        w.dsignal(int32_t(i), signal.getName(), int16_t(signal.size()), signal.initval(),
                  int32_t(signal.getCodingNumber()), int16_t(signal.getFlags()),
                  multiplexed ? linked(multiplexers, i, -1) : -1,
                  can != nullptr ? can->getMultiplexerValue() : 0, can != nullptr ? can->getNodeNumbers() : kNoNodes);
        serializeComments(signals[i]);
    }
    w.dsignalsEnd();

    const Items frames = description->getChildrenCopy(typeid(AbstractFrame));
    uint64_t signalMaps = 0;
    for (const auto& frame : frames)
        signalMaps += as<AbstractFrame>(frame).getSignalMappings().size();
    const auto publishers = indexLinks<FrameNodeReference>(*description, frames.size(), false);
    // One buffer for the whole frame list, cleared at the start of each frame so that pairs do not
    // carry over from the frame before.
    SDFCallbackHandlerInterface::SignalMaps pairs;
    w.dframesBegin(int32_t(frames.size()), int32_t(signalMaps));
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& frame = as<AbstractFrame>(frames[i]);
        pairs.clear();
        for (const auto& map : frame.getSignalMappings()) {
            // A mapping without a signal is not dropped but written with -1, so the number of
            // pairs stays equal to the mappings counted in the head. Signal 4 at bit 16 gives the
            // pair 4 and 16.
            const auto signal = map->getSignal();
            pairs.emplace_back(signal ? signal->signalNr() : -1, int32_t(map->getBitPosition()));
        }
        const auto* can = dynamic_cast<const CANFrame*>(&frame);
        // A frame that is not a CANFrame has no times of its own and is written with 0 for both
        // cycle time and timeout.
        w.dframe(int32_t(i), frame.getName(), int32_t(frame.frameId().id),
                 linked(publishers, i, int32_t(frame.getNodeNumber())), frame.size(),
                 can != nullptr ? int32_t(can->getCycleTime()) : 0, can != nullptr ? int32_t(can->getTimeout()) : 0,
                 int32_t(frame.getFlags()), pairs);
        serializeComments(frames[i]);
    }
    w.dframesEnd();

    const Items schedules = description->getChildrenCopy(typeid(AbstractSchedule));
    // This head has no total of entries as in the LIN body: a CAN schedule is written by a single
    // call that carries its group numbers, with no entries and no end call.
    w.dschedulesBegin(int32_t(schedules.size()));
    for (size_t i = 0; i < schedules.size(); ++i) {
        const auto* schedule = dynamic_cast<const CANSchedule*>(schedules[i].get());
        const auto& base = as<AbstractSchedule>(schedules[i]);
        w.dschedule(int32_t(i), base.getName(), schedule != nullptr ? schedule->getScheduleType() : 0,
                    schedule != nullptr ? schedule->getGroupNumbers() : kNoNodes);
    }
    w.dschedulesEnd();

    const Items types = description->getChildrenCopy(typeid(AbstractEncodingType));
    w.denctypesBegin(int32_t(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        const Items encodings = types[i]->getChildrenCopy(typeid(Encoding));
        w.denctype(int32_t(i), types[i]->getName(), int32_t(encodings.size()), std::string());
        for (const auto& child : encodings) {
            const auto& encoding = as<Encoding>(child);
            // A float encoding is described by scale, offset and its raw and physical ranges,
            // which the value list of dencoding does not carry, so it has a call of its own. Both
            // calls count towards the number given in the type's head.
            if (encoding.getEncType() == EEncoding::Float)
                w.dencodingFloat(int32_t(EEncoding::Float), encoding.getText(), encoding.getScale(),
                                 encoding.getOffset(), encoding.getRawMin(), encoding.getRawMax(),
                                 encoding.getPhysMin(), encoding.getPhysMax());
            else
                w.dencoding(int32_t(encoding.getEncType()), encoding.getText(), encoding.getValues());
        }
        w.denctypeEnd();
    }
    w.denctypesEnd();

    // Written before dbcSimpleEnd, since the protocols are part of the bus description, as in the
    // LIN body.
    serializeBUSProtocols(section);
    w.dbcSimpleEnd();

    serializeOtherBlocks(*this, section, false);
}

} // namespace sdf::serialize
