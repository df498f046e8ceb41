// The conversion of a parsed LIN description into an SDF model: a version
// 2.00 file with an empty device section and a LIN section whose simplified
// description holds the LDF's nodes, encoding types, signals (with the fixed
// diagnostic signals), frames, sporadic and event-triggered frames and
// schedule tables. It drives the creator's own callbacks; every lookup of an
// LDF object is a map built once, so the conversion is linear in the model.
// What the model cannot take is reported with the line of the LDF item.

#include "sdf/creator/SDFModelCreator.h"

#include "sdf/model/SectionLookupScope.h"

#include "core/ErrorStream.h"
#include "core/MessageHandler.h"
#include "ldf/LINDescriptionFile.h"
#include "ldf/ParseLDF.h"
#include "ldf/formatString.h"
#include "sdf/creator/NumberHelpers.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/LINSection.h"
#include "sdf/model/SDFComment.h"
#include "sdf/model/SectionLookupScope.h"

#include <array>
#include <cmath>
#include <iostream>
#include <limits>
#include <unordered_map>

namespace sdf::serialize {

namespace {

// The longest channel name the description takes, in bytes; convertLDF cuts off the rest without a
// report.
constexpr size_t MaxChannelName = 4096;
// The identifiers that LIN reserves for diagnostics, 60 for the master request and 61 for the
// slave response. A declared frame with either id gets LIN version 1 whatever the node attributes
// say.
constexpr int32_t MasterReqId = 0x3C;
constexpr int32_t SlaveRespId = 0x3D;

// A double to a 32-bit integer, saturating; NaN gives 0.
int32_t saturate(double value)
{
    // NaN has to go first: every ordered comparison with it is false, so it would pass both range
    // tests and reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The cast below is undefined for a value outside the 32-bit range, so both ends are cut off
    // before it: 3e9 gives 2147483647. Both limits are exact as doubles.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Milliseconds to microseconds, truncated toward zero.
int32_t microseconds(double ms)
{
    // A time base of 5 ms gives 5000 and 0.0125 ms gives 12; 3000000 ms would be 3e9 and saturates
    // at 2147483647.
    return saturate(ms * 1000.0);
}

// The first number of a version text ("2.1" gives 2); false when the text
// does not begin with one.
bool leadingVersion(const std::string& text, int32_t& version)
{
    // The minor number is read only because readVersion delivers both. On failure `version` keeps
    // its old value, and frameLinVersion relies on that to fall back to the language version.
    int major = 0;
    int minor = 0;
    if (ldf::readVersion(text, major, minor) == 0)
        return false;
    version = major;
    return true;
}

int32_t protectedId(int32_t frameId)
{
    // A LIN protected identifier holds the six id bits with two parity bits above them, so 0x3D
    // becomes 0x7D while 0x3C stays 0x3C.
    return linProtectedId(static_cast<uint8_t>(frameId & 0xFF));
}

// The keys are addresses that the map does not own, so the LDF must outlive it. Lookup goes by
// identity and not by name: two items of the same name keep separate numbers.
template <class Key>
using NumberMap = std::unordered_map<const Key*, int32_t>;

// Numbers by position, keyed by the base through which the model refers to
// the items.
template <class Key, class List>
NumberMap<Key> numberList(const List& list)
{
    NumberMap<Key> numbers;
    numbers.reserve(list.size());
    // The cast to the base matters, since lookups come with base pointers and the address must be
    // the same one. An object listed twice keeps its first position, as emplace does not
    // overwrite.
    for (size_t i = 0; i < list.size(); ++i)
        numbers.emplace(static_cast<const Key*>(list[i].get()), static_cast<int32_t>(i));
    return numbers;
}

template <class Key>
int32_t numberOf(const NumberMap<Key>& numbers, const Key* item)
{
    // -1 is free to mean "not in the list" because the stored numbers start at 0; callers test for
    // a negative result.
    const auto found = numbers.find(item);
    return found == numbers.end() ? -1 : found->second;
}

// The working state of one conversion.
struct LDFTables {
    // Only what the LDF already lists by position is numbered here. The node table, encoding types
    // and signals start empty, and convertLDF fills them while it hands out their numbers.
    explicit LDFTables(const ldf::LINDescriptionFile& ldf)
        : frames(numberList<ldf::GenericFrame>(ldf.frames))
    {
        // The first attribute of a node wins. An attribute whose node is null would sit under the
        // null key, but attributeOf turns null away before it looks, so it is never returned.
        if (ldf.nodeAttributes)
            for (const auto& attribute : *ldf.nodeAttributes)
                if (attribute)
                    attributes.emplace(attribute->node(), attribute.get());
        // Sporadic and event-triggered frames are numbered from 0 in lists of their own. A number
        // therefore means something only together with the schedule entry's kind.
        if (ldf.sporadicFrames)
            sporadics = numberList<ldf::GenericFrame>(*ldf.sporadicFrames);
        if (ldf.eventTriggeredFrames)
            events = numberList<ldf::GenericFrame>(*ldf.eventTriggeredFrames);
    }

    // The node's attribute when the LDF has node attributes, else null.
    const ldf::NodeAttribute* attributeOf(const ldf::Node* node) const
    {
        if (!node)
            return nullptr;
        const auto found = attributes.find(node);
        return found == attributes.end() ? nullptr : found->second;
    }

    std::unordered_map<const ldf::Node*, const ldf::NodeAttribute*> attributes;
    // The position is the SDF node number, so a node must be pushed in the same step in which its
    // number is given out. Without a master the first slave takes 0.
    std::vector<const ldf::Node*> nodeTable;
    NumberMap<ldf::SignalEncodingType> encodingTypes;
    NumberMap<ldf::GenericSignal> signals;
    NumberMap<ldf::GenericFrame> frames;
    NumberMap<ldf::GenericFrame> sporadics;
    NumberMap<ldf::GenericFrame> events;
    int32_t languageVersion = 2;
    // Both stay -1 when the LDF has no diagnostic frames; scheduleEntry takes that as the sign to
    // warn.
    int32_t masterReqNr = -1;
    int32_t slaveRespNr = -1;
    // Pairs of signal number and start bit, collected while the diagnostic signals are numbered
    // and used later, when their two frames are made.
    SDFCallbackHandlerInterface::SignalMaps masterReqMaps;
    SDFCallbackHandlerInterface::SignalMaps slaveRespMaps;
};

// The initial value as the SDF and the bus carry it: cut to the signal's
// width, so that the model holds what its file reads back as.
int64_t initialValue(const ldf::Signal& signal)
{
    uint64_t value = 0;
    if (!signal.isInitValueArray()) {
        // Widening through the signed 32-bit type keeps the two's complement pattern of a negative
        // value, so -1 in an 8-bit signal ends as 255 after the mask.
        value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(signal.getInitValue())));
    } else {
        std::array<uint8_t, ldf::Signal::MaxInitBytes> bytes{};
        signal.getInitValueArray(bytes.data());
        // Byte 0 is the lowest, so the loop runs from the last byte down: the bytes 0x34, 0x12
        // give 0x1234. Testing before the decrement lets the unsigned index stop after 0 and skips
        // an empty array.
        for (size_t i = signal.getInitValueArraySize(); i-- > 0;)
            value = (value << 8) | bytes[i];
    }
    const uint32_t bits = signal.getSize();
    // A shift by 64 would be undefined, and a 64-bit value needs no mask. In an 8-bit signal 300
    // becomes 300 & 255 = 44; a width of 0 leaves the value as it is.
    if (bits >= 1 && bits < 64)
        value &= (uint64_t{1} << bits) - 1;
    return static_cast<int64_t>(value);
}

// The LIN version of a frame: the language version, the publisher's
// protocol, and for a frame of the first node the lowest protocol of the
// subscribers of its signals.
int32_t frameLinVersion(const ldf::Frame& frame, int32_t nodeNr, const LDFTables& tables)
{
    int32_t version = tables.languageVersion;
    // Without node attributes no protocol is known, and a number outside the node table must not
    // index it; in both cases the language version stands.
    if (tables.attributes.empty() || nodeNr < 0 || static_cast<size_t>(nodeNr) >= tables.nodeTable.size())
        return version;
    // A missing attribute or a protocol without a leading number leaves the language version in
    // place.
    if (const auto* attribute = tables.attributeOf(tables.nodeTable[nodeNr]))
        leadingVersion(attribute->getProtocol(), version);
    // Only frames of node 0 look at their subscribers. With language version 2, a first node at
    // "2.1" and one subscriber at "1.3", its frame gets min(2, 1) = 1, a version that the oldest
    // subscriber understands too.
    if (nodeNr != 0)
        return version;
    for (auto entry = frame.getSignalsBegin(); entry != frame.getSignalsEnd(); ++entry) {
        const ldf::GenericSignal* generic = entry->signal();
        // The type test guards the static_cast below, which is valid only for a plain signal; an
        // unresolved signal is skipped as well.
        if (!generic || generic->getType() != ldf::GenericSignal::TypeSignal)
            continue;
        const auto& signal = static_cast<const ldf::Signal&>(*generic);
        for (auto node = signal.getSubscribersBegin(); node != signal.getSubscribersEnd(); ++node) {
            // A subscriber without an attribute or with an unreadable protocol takes no part in
            // the minimum; otherwise its 0 would win.
            int32_t subscriber = 0;
            if (const auto* attribute = tables.attributeOf(node->get());
                attribute && leadingVersion(attribute->getProtocol(), subscriber))
                version = std::min(version, subscriber);
        }
    }
    return version;
}

// The entry of a configurable frame of the node's attribute that names the
// frame, or null; an entry without a frame (one that named no declared
// frame) matches none.
const ldf::ConfigurableFrame* configurableEntry(const ldf::NodeAttribute& attribute, const ldf::GenericFrame* frame)
{
    // The caller must not pass a null frame, because that would match an entry without one;
    // scheduleEntry turns such an item away first. When several entries name the frame, the first
    // is used.
    for (auto entry = attribute.getConfigurableFramesBegin(); entry != attribute.getConfigurableFramesEnd(); ++entry)
        if (entry->frame.get() == frame)
            return &*entry;
    return nullptr;
}

// One schedule entry of the SDF model: kind, number and parameters.
struct ScheduleEntry {
    // Kinds 0 to 2 say which frame list `number` counts in; 3 and above are configuration
    // commands, which leave `number` at -1 and speak through their parameters.
    int32_t kind = 0;
    int32_t number = -1;
    // Eight places fit the longest command, the free format with its eight data bytes. add does
    // not check the bound, so a new kind with more parameters needs a larger array.
    std::array<int32_t, 8> parameters{};
    size_t count = 0;

    void add(std::initializer_list<int32_t> values)
    {
        for (int32_t value : values)
            parameters[count++] = value;
    }
};

// The reasons are string literals, so the caller may hold the returned pointer without copying;
// convertLDF puts it in the middle of its report.
constexpr const char* NoAttributes = "the node has no node attributes";

// The SDF entry of an LDF schedule item; null, or why the item gives none.
const char* scheduleEntry(const ldf::ScheduleItem& item, const LDFTables& tables, const std::string& tableName,
                          size_t position, ScheduleEntry& out)
{
    // Null is normal here, since plain frames and some commands need no node. Each command that
    // depends on the attribute tests it for itself.
    const auto* attribute = tables.attributeOf(item.node());
    switch (item.getType()) {
    case ldf::SCHEDULE_FRAME: {
        const ldf::GenericFrame* frame = item.frame();
        // Each failed lookup leaves -1 in out.number and the next one overwrites it, so after the
        // chain number and kind belong to the same list.
        if ((out.number = numberOf(tables.frames, frame)) >= 0)
            out.kind = 0;
        else if ((out.number = numberOf(tables.sporadics, frame)) >= 0)
            out.kind = 1;
        else if ((out.number = numberOf(tables.events, frame)) >= 0)
            out.kind = 2;
        else
            return "the frame is no unconditional, sporadic or event-triggered frame";
        return nullptr;
    }
    case ldf::SCHEDULE_MASTER_REQ:
    case ldf::SCHEDULE_SLAVE_RESP:
        // The kind stays 0, since the two diagnostic frames are numbered on after the declared
        // ones: with five declared frames MasterReq is 5 and SlaveResp 6.
        out.number = item.getType() == ldf::SCHEDULE_MASTER_REQ ? tables.masterReqNr : tables.slaveRespNr;
        // A missing diagnostic frame is only warned about. The entry is still made with number -1,
        // so the schedule keeps its slot and delay.
        if (out.number < 0)
            debug::getMessageHandler().report(
                debug::MessageKindWarning, "", 0, "", "default",
                "Loading LDF: schedule table " + tableName + " entry " + std::to_string(position) + " names " +
                    (item.getType() == ldf::SCHEDULE_MASTER_REQ ? "MasterReq" : "SlaveResp") +
                    ", but the file has no Diagnostic_frames: the entry names no frame");
        return nullptr;
    case ldf::SCHEDULE_ASSIGN_FRAME_ID:
    case ldf::SCHEDULE_UNASSIGN_FRAME_ID: {
        if (!attribute)
            return NoAttributes;
        if (!item.frame())
            return "the entry names no frame";
        const auto* entry = configurableEntry(*attribute, item.frame());
        if (!entry)
            return "the frame is none of the node's configurable frames";
        // -1 marks a configurable frame declared without a message id, and the command cannot be
        // built without one.
        if (entry->messageId == -1)
            return "the node's configurable frame has no message id";
        const bool assign = item.getType() == ldf::SCHEDULE_ASSIGN_FRAME_ID;
        out.kind = assign ? 9 : 10;
        // Assigning sends the protected id of the frame; unassigning puts the fixed 0x40 in the
        // same fourth place.
        out.add({static_cast<int32_t>(attribute->getConfiguredNAD()), attribute->getSupplierId(), entry->messageId,
                 assign ? protectedId(item.frame()->getId()) : 0x40});
        return nullptr;
    }
    case ldf::SCHEDULE_ASSIGN_NAD:
        out.kind = 3;
        // An item without a node brings its own four numbers. One that names a node takes them
        // from the attribute, where the configured NAD serves as the new one.
        if (!item.node())
            out.add({static_cast<int32_t>(item.getNAD()), static_cast<int32_t>(item.getSupplierId()),
                     static_cast<int32_t>(item.getFunctionId()), static_cast<int32_t>(item.getNewNAD())});
        else if (attribute)
            out.add({attribute->getInitialNAD(), attribute->getSupplierId(), attribute->getFunctionId(),
                     static_cast<int32_t>(attribute->getConfiguredNAD())});
        else
            return NoAttributes;
        return nullptr;
    case ldf::SCHEDULE_FREE_FORMAT:
        out.kind = 4;
        for (int i = 0; i < 8; ++i)
            out.add({item.getData()[i]});
        return nullptr;
    case ldf::SCHEDULE_ASSIGN_FRAME_ID_RANGE: {
        if (!attribute)
            return NoAttributes;
        out.kind = 5;
        out.add({static_cast<int32_t>(attribute->getConfiguredNAD()), item.getStartIndex()});
        const auto& pids = item.getPIDs();
        // The item's own ids count only when all four are given. A single negative one sends all
        // four places to the node's configurable frames below; the given ones are not mixed in.
        if (std::all_of(pids.begin(), pids.end(), [](int32_t pid) { return pid >= 0; })) {
            out.add({pids[0], pids[1], pids[2], pids[3]});
            return nullptr;
        }
        // A place without a frame, or with a frame whose id the bus cannot
        // carry, assigns nothing.
        for (int64_t k = 0; k < 4; ++k) {
            // With start index 2 the places are the configurable frames 2 to 5. The sum is formed
            // in 64 bits, so a large start index cannot overflow.
            const ldf::GenericFrame* frame = attribute->configurableFrameAt(int64_t{item.getStartIndex()} + k);
            out.add({frame && ldf::isBusFrameId(frame->getId()) ? protectedId(frame->getId()) : 0xFF});
        }
        return nullptr;
    }
    case ldf::SCHEDULE_CONDITIONAL_CHANGE_NAD:
        out.kind = 6;
        // All six values stand in the item itself, so this command works for a node without
        // attributes.
        out.add({static_cast<int32_t>(item.getNAD()), item.getId(), item.getByte(), item.getMask(), item.getInvert(),
                 static_cast<int32_t>(item.getNewNAD())});
        return nullptr;
    case ldf::SCHEDULE_DATA_DUMP:
        if (!attribute)
            return NoAttributes;
        out.kind = 7;
        // The NAD comes first and five data bytes follow, six parameters in all.
        out.add({static_cast<int32_t>(attribute->getConfiguredNAD())});
        for (int i = 0; i < 5; ++i)
            out.add({item.getDataByte(i)});
        return nullptr;
    case ldf::SCHEDULE_SAVE_CONFIGURATION:
        if (!attribute)
            return NoAttributes;
        out.kind = 8;
        out.add({static_cast<int32_t>(attribute->getConfiguredNAD())});
        return nullptr;
    default:
        return nullptr;
    }
}

// The unconditional frame numbers of the associated frames of `owner`, -1
// after them; false when they do not fit the list. A frame that is no
// unconditional frame is reported and left out.
bool associatedFrames(const ldf::GenericFrame& owner, const ldf::FrameList& frames, const LDFTables& tables,
                      SDFCallbackHandlerInterface::FrameList& list, ldf::ParseReports& reports)
{
    // convertLDF reuses one list for all owners, so the fill also clears the numbers of the frame
    // before. framesOf reads the list up to its first -1.
    list.fill(-1);
    // Moves on only for accepted frames. A gap would leave a -1 in the middle, and framesOf would
    // drop everything after it.
    size_t next = 0;
    for (const auto& frame : frames) {
        const int32_t number = numberOf(tables.frames, frame.get());
        if (number < 0) {
            reports.add(owner.getLine(),
                        "Loading LDF: an associated frame of " + owner.getName() +
                            " is no unconditional frame: it is left out",
                        ldf::nameOf(frame.get()));
            continue;
        }
        // Tested before the write and only for an accepted frame, so frames left out use up no
        // place. Exactly a full list still succeeds; it then has no closing -1.
        if (next == list.size())
            return false;
        list[next++] = number;
    }
    return true;
}

} // namespace

// Ends the conversion: the half-built model is dropped, so the caller must return at once and call
// no further model callbacks.
void SDFModelCreator::failConversion(int line, const std::string& text, ldf::ParseReports& reports)
{
    file_.reset();
    // The kept text and the report carry the line prefix, while the error reporter receives the
    // bare text.
    conversionError_ = ldf::linePrefix(line) + text;
    if (errorReporter)
        errorReporter("", 0, "", text, true);
    reports.add(line, conversionError_);
}

SDFModelCreator::SDFModelCreator(const ldf::LINDescriptionFile& ldf, const ConversionProgress&,
                                 ldf::ParseReports* reports)
{
    // Stands in when the caller passes no reports. Only this one is flushed here; reports that the
    // caller passed stay with the caller, and `own` is then empty.
    ldf::ParseReports own;
    setHeader(1, 0, "", 200);
    sectionBegin(0, "DeviceSection", "", SECTION_DEVICE, 0);
    sectionEnd();
    // There is no matching sectionEnd here: convertLDF closes the section as its last step, and on
    // failure it returns without closing, since the file is already gone.
    sectionBegin(0, "LINSection", "", SECTION_LIN, 0);
    convertLDF(ldf, reports ? *reports : own);
    own.flush();
}

void SDFModelCreator::convertLDF(const ldf::LINDescriptionFile& ldf, ldf::ParseReports& reports)
{
    // The tables point into the LDF and live only for this call.
    LDFTables tables(ldf);

    // Rounding comes before the truncating cast in saturate: a product a hair under 19200 would
    // otherwise become 19199.
    const double bps = std::round(ldf.getSpeed() * 1000.0);
    const int32_t speed = saturate(bps);
    // This has to be the first model call, since the callbacks below find their parent through
    // linDescription and do nothing without it.
    ldfSimpleBegin(ldf.getProtocolVersion(), ldf.getLanguageVersion(), speed,
                   ldf.getChannelName().substr(0, MaxChannelName));
    std::make_shared<SDFComment>(1, std::to_string(speed))->setParent(linSection_);
    // The SDF has no byte order: signals are laid out as in every other file.
    if (ldf.byteOrder == ldf::BYTE_ORDER_BIG_ENDIAN)
        reports.add(ldf.byteOrderLine,
                    "Loading LDF: the SDF has no byte order, signals are laid out as in a little-endian file",
                    "LIN_sig_byte_order_big_endian");
    if (!leadingVersion(ldf.getLanguageVersion(), tables.languageVersion))
        tables.languageVersion = 2;

    // Nodes: the master 0, the slaves after it.
    if (const auto& master = ldf.nodes.master) {
        tables.nodeTable.push_back(master.get());
        lnodeMaster(0, master->getName(), microseconds(master->getTimeBase()), microseconds(master->getJitter()));
    }
    for (const auto& slave : ldf.nodes.slaves) {
        const auto* attribute = tables.attributeOf(slave.get());
        const int32_t nad = attribute ? static_cast<int32_t>(attribute->getConfiguredNAD()) : -1;
        // Taken before the push, so it equals the node's position in the table: with a master
        // present the first slave is 1.
        const auto number = static_cast<int32_t>(tables.nodeTable.size());
        tables.nodeTable.push_back(slave.get());
        lnodeSlave(number, slave->getName(), nad);
    }

    // Encoding types before the signals that name them; empty ones get no number.
    if (ldf.signalEncodingTypes) {
        // Counts only the types that are really made, so the numbers match the order of the
        // lenctype calls. A skipped type has no map entry, and numberOf gives -1 for it.
        int32_t counter = 0;
        for (const auto& type : *ldf.signalEncodingTypes) {
            if (!type)
                continue;
            if (type->getEncodingCount() == 0) {
                static constexpr const char* skipped = "Loading LDF: empty SignalEncodingType skipped";
                std::cerr << skipped << "\n";
                reports.add(type->getLine(), skipped, type->getName());
                continue;
            }
            tables.encodingTypes.emplace(type.get(), counter);
            // Opens the type that the following lencoding calls attach to; lenctypeEnd must close
            // it before the next one.
            lenctype(counter++, type->getName(), static_cast<int32_t>(type->getEncodingCount()), 0);
            for (const auto& encoding : type->getEncodings()) {
                switch (encoding->getType()) {
                case ldf::SignalEncoding::TypeLogical: {
                    const auto& logical = static_cast<const ldf::LogicalSignalEncoding&>(*encoding);
                    const std::array<int32_t, 1> value{static_cast<int32_t>(logical.getValue())};
                    lencoding(0, logical.getText(), value);
                    break;
                }
                case ldf::SignalEncoding::TypePhysical: {
                    const auto& physical = static_cast<const ldf::PhysicalSignalEncoding&>(*encoding);
                    // Six values: minimum, maximum, then the scale and the offset, each of which
                    // doubleToDecimal writes into a pair of integers.
                    std::array<int32_t, 6> values{static_cast<int32_t>(physical.getMin()),
                                                  static_cast<int32_t>(physical.getMax())};
                    doubleToDecimal(physical.getScale(), values[2], values[3]);
                    doubleToDecimal(physical.getOffset(), values[4], values[5]);
                    lencoding(1, physical.getText(), values);
                    break;
                }
                case ldf::SignalEncoding::TypeBCD:
                    lencoding(3, "", {});
                    break;
                case ldf::SignalEncoding::TypeASCII:
                    lencoding(4, "", {});
                    break;
                default:
                    break;
                }
            }
            lenctypeEnd();
        }
    }

    // The encoding number of each represented signal: the last representation wins.
    std::unordered_map<const ldf::GenericSignal*, int32_t> represented;
    if (ldf.signalRepresentations)
        for (const auto& representation : *ldf.signalRepresentations) {
            // A representation of a skipped empty type is passed over, so it does not overwrite an
            // earlier, usable one for the same signal.
            const int32_t number = numberOf(tables.encodingTypes, representation.getEncodingType().get());
            if (number < 0)
                continue;
            for (const auto& signal : representation.getSignals())
                represented[signal.get()] = number;
        }

    // Signals, then the diagnostic signals.
    const bool diagnostics = ldf.diagnosticFrames != nullptr;
    const auto signalCount = static_cast<int32_t>(ldf.signals.size());
    // The 16 are the eight data bytes each of MasterReq and SlaveResp, one signal per byte.
    lsignalsBegin(signalCount + (diagnostics ? 16 : 0), 0);
    tables.signals.reserve(ldf.signals.size());
    for (int32_t number = 0; number < signalCount; ++number) {
        const ldf::Signal& signal = *ldf.signals[number];
        // Keyed by the base type, because frame entries refer to their signals through it.
        tables.signals.emplace(static_cast<const ldf::GenericSignal*>(&signal), number);
        const auto encoding = represented.find(static_cast<const ldf::GenericSignal*>(&signal));
        // The flags change above 16 bits: a width of 16 still gives 0, 17 gives 0x0C. An encoding
        // of -1 means that no representation names the signal.
        lsignal(number, signal.getName(), static_cast<int32_t>(signal.getSize()), signal.getSize() > 16 ? 0x0C : 0,
                initialValue(signal), encoding == represented.end() ? -1 : encoding->second);
    }
    if (diagnostics) {
        int32_t number = signalCount;
        // `number` runs on through both passes while `i` restarts. With ten declared signals
        // MasterReqB0 to B7 are 10 to 17 and SlaveRespB0 to B7 are 18 to 25, each group at start
        // bits 0, 8 and so on to 56.
        for (auto [prefix, maps] : {std::pair{"MasterReqB", &tables.masterReqMaps},
                                    std::pair{"SlaveRespB", &tables.slaveRespMaps}})
            for (int32_t i = 0; i < 8; ++i, ++number) {
                lsignal(number, prefix + std::to_string(i), 8, 0, 0, -1);
                maps->emplace_back(number, 8 * i);
            }
    }
    lsignalsEnd();

    // Frames: the publisher by name among the SDF nodes (the first of that name).
    std::unordered_map<std::string, int32_t> nodeNumbers;
    // The numbers come from the model's nodes. They must agree with the positions in nodeTable,
    // because frameLinVersion indexes that table with them.
    for (const auto& node : linDescription()->getChildrenCopy(typeid(sdf::model::AbstractNode)))
        nodeNumbers.emplace(node->getName(), node->getIndex());
    const auto frameCount = static_cast<int32_t>(ldf.frames.size());
    SignalMaps maps;
    for (int32_t number = 0; number < frameCount; ++number) {
        const ldf::Frame& frame = *ldf.frames[number];
        const std::string& publisher = ldf::nameOf(frame.publisher());
        const auto node = frame.publisher() ? nodeNumbers.find(publisher) : nodeNumbers.end();
        // Unlike an undeclared signal, which is only left out, a missing publisher ends the whole
        // conversion: the frame could not name a node.
        if (node == nodeNumbers.end()) {
            failConversion(frame.getLine(),
                           "Frame " + frame.getName() + " references undeclared Node(" + publisher + ").", reports);
            return;
        }
        // One vector serves all frames, so the signals of the previous frame must go first.
        maps.clear();
        for (auto entry = frame.getSignalsBegin(); entry != frame.getSignalsEnd(); ++entry) {
            const int32_t signal = numberOf(tables.signals, entry->signal());
            if (signal < 0) {
                reports.add(frame.getLine(),
                            "Loading LDF: a signal of " + frame.getName() + " is not declared: it is left out",
                            ldf::nameOf(entry->signal()));
                continue;
            }
            maps.emplace_back(signal, static_cast<int32_t>(entry->getOffset()));
        }
        const int32_t id = frame.getId();
        const int32_t version =
            id == MasterReqId || id == SlaveRespId ? 1 : frameLinVersion(frame, node->second, tables);
        lframe(number, frame.getName(), id, node->second, frame.getLength(), 0, version, maps);
    }
    if (diagnostics) {
        // Set before the schedule tables are converted, as their diagnostic entries read these
        // numbers. They follow directly on the declared frames, so no number is used twice.
        tables.masterReqNr = frameCount;
        tables.slaveRespNr = frameCount + 1;
        lframe(frameCount, "MasterReq", MasterReqId, 0, 8, 0, 1, tables.masterReqMaps);
        lframe(frameCount + 1, "SlaveResp", SlaveRespId, 255, 8, 0, 1, tables.slaveRespMaps);
    }

    FrameList list;
    if (ldf.sporadicFrames)
        for (size_t number = 0; number < ldf.sporadicFrames->size(); ++number) {
            const ldf::SporadicFrame& frame = *(*ldf.sporadicFrames)[number];
            if (!associatedFrames(frame, frame.getFrames(), tables, list, reports)) {
                failConversion(frame.getLine(),
                               "Sporadic frame " + frame.getName() + " has more than 64 associated frames.", reports);
                return;
            }
            lsporadic(static_cast<int32_t>(number), frame.getName(), list);
        }
    if (ldf.eventTriggeredFrames)
        for (size_t number = 0; number < ldf.eventTriggeredFrames->size(); ++number) {
            const ldf::EventTriggeredFrame& frame = *(*ldf.eventTriggeredFrames)[number];
            if (!associatedFrames(frame, frame.getFrames(), tables, list, reports)) {
                failConversion(frame.getLine(),
                               "Event triggered frame " + frame.getName() + " has more than 64 associated frames.",
                               reports);
                return;
            }
            const auto table = frame.getCollisionResolvingScheduleTable();
            // The index points ahead, since the schedule tables are made only after the
            // event-triggered frames; -1 means that there is no collision table.
            const int32_t collision =
                table ? static_cast<int32_t>(ldf.getScheduleTableIndex(table->getName())) : -1;
            levent(static_cast<int32_t>(number), frame.getName(), collision, frame.getId(), list);
        }

    for (size_t number = 0; number < ldf.scheduleTables.size(); ++number) {
        const ldf::ScheduleTable& table = *ldf.scheduleTables[number];
        // The count includes items that may be left out below; lschedule does not use it.
        lschedule(static_cast<int32_t>(number), table.getName(), static_cast<int32_t>(table.getItemCount()), 0);
        size_t position = 0;
        // The position moves on in the loop header, so a left-out item counts too and a warning
        // names the place in the LDF's own table.
        for (auto item = table.getItemsBegin(); item != table.getItemsEnd(); ++item, ++position) {
            // Needs to be new for each item, because add appends behind `count`.
            ScheduleEntry entry;
            if (const char* leftOut = scheduleEntry(*item, tables, table.getName(), position, entry)) {
                reports.add(item->getLine(), std::string("Loading LDF: ") + leftOut + ": the schedule entry is left out",
                            item->commandText().value_or(""));
                continue;
            }
            lscheduleEntry(entry.kind, entry.number, std::span<const int32_t>(entry.parameters.data(), entry.count),
                           microseconds(item->getDelay()));
        }
        lscheduleEnd();
    }
    // Must stay last: the numbers given out above are linked to their items when the section ends.
    sectionEnd();
}

} // namespace sdf::serialize
