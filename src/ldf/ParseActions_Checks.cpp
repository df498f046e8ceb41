// The checks of the values and the declarations of an LDF file: what the
// SDF and the bus cannot carry as written, and the items given twice, each
// reported with its line, the item and what becomes of it. Part of the
// parse's actions (ParseActions.cpp), which call them as they take the items.

#include "ldf/ParseActions.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <unordered_map>

namespace ldf {

namespace {

// What each check of a value or a declaration tells, and what becomes of
// the item: what the SDF and the bus carry of it. What the bus would carry
// other than the file says, and that nothing is numbered by, is left out;
// everything else keeps its place, since frames, signals and tables are
// numbered by their positions. A sporadic or event-triggered frame with no
// associated frame left is the exception: the SDF cannot hold it, so it is
// left out, and the frames of its kind after it number one lower. The rules
// are limits of the SDF and the bus, not the recommendations of the LIN
// standard: a sound file meets none of them. A value without an outcome is
// cut to its field, and its report says what it is cut to.
struct CheckRule {
    Check check;
    const char* rule;
    const char* outcome;
};
constexpr CheckRule checkRules[] = {
    {Check::NegativeDelay, "a delay below 0 ms cannot be waited", "the schedule entry is left out"},
    {Check::ZeroDelay, "the delay is below 1 us, the unit of the SDF", "the schedule entry is kept with delay 0"},
    // The report says the delay that the entry keeps.
    {Check::SaturatedDelay, "the delay does not fit the 32 bits of microseconds of the SDF",
     "the schedule entry is kept"},
    // The entries that would send the frame are left out, each reported.
    {Check::FrameId, "the frame id is outside 0 to 63, the ids of the bus",
     "the frame keeps its place but never goes on the bus"},
    {Check::FrameLength, "the frame length is outside 1 to 8 bytes", "the frame is kept"},
    {Check::SignalSize, "the signal size is outside 1 to 64 bits", "the signal is kept"},
    {Check::InitValue, "the initial value does not fit the signal", nullptr},
    {Check::InitByte, "a byte of the initial value is outside 0 to 255", nullptr},
    {Check::PlacementBeyondFrame, "the signal does not fit the length of the frame", "the placement is left out"},
    {Check::PlacementBeyond64, "the signal exceeds the maximum frame length (offset + length > 64 bit)",
     "the placement is left out"},
    {Check::Overlap, "the signal overlaps with another signal", "both placements are kept"},
    {Check::NAD, "the NAD does not fit its 8 bits", "the value is kept"},
    {Check::DiagnosticNAD, "the NAD does not fit its 8 bits",
     "the value is kept; the SDF carries no diagnostic addresses"},
    {Check::ProductId, "the supplier or function id does not fit its 16 bits", "the value is kept"},
    {Check::MessageId, "the message id does not fit its 16 bits", "the value is kept"},
    {Check::CommandByte, "the value does not fit its byte of the command", "the value is kept"},
    // The command keeps only the byte.
    {Check::CutCommandByte, "the value does not fit its byte of the command", nullptr},
    {Check::PhysicalRange, "the minimum is above the maximum", "the encoding is kept"},
    {Check::Scale, "the scale does not fit a double", "the encoding is kept with scale 0"},
    {Check::Offset, "the offset does not fit a double", "the encoding is kept with offset 0"},
    {Check::EmptySporadicFrame, "the sporadic frame has no associated frame left", "the frame is left out"},
    {Check::EmptyEventFrame, "the event-triggered frame has no associated frame left", "the frame is left out"},
    {Check::RepeatedSignal, "signal declared a second time", "names refer to the first"},
    {Check::RepeatedScheduleTable, "schedule table declared a second time", "names refer to the first"},
    {Check::RepeatedEncodingType, "encoding type declared a second time", "names refer to the first"},
    {Check::RepeatedNodeAttributes, "node attributes declared a second time", "the first block counts"},
    {Check::RepeatedFrameName, "frame declared a second time", "names refer to the first"},
    {Check::RepeatedNode, "node declared a second time", "names refer to the first"},
    {Check::MasterAsSlave, "the master declared a second time as a slave", "names refer to the master"},
    {Check::RepeatedFrameId, "frame id given a second time", "both frames keep it"},
    {Check::RepeatedPlacement, "signal placed a second time in the frame", "both placements are kept"},
    {Check::RepeatedAssociatedFrame, "associated frame listed a second time", "both entries are kept"},
    {Check::RepeatedConfigurableFrame, "configurable frame listed a second time",
     "both entries keep their places, and AssignFrameId and UnassignFrameId take the message id of the first"},
    {Check::RepeatedConfigurableFrames, "configurable_frames given a second time in the node attributes",
     "the frames of both are kept in order"},
    {Check::RepeatedSignalGroup, "signal group declared a second time",
     "names refer to the first; the SDF carries no signal groups"},
    {Check::RepeatedGroupSignal, "signal listed a second time in the signal group",
     "both entries are kept; the SDF carries no signal groups"},
    {Check::RepeatedConfiguration, "configuration declared a second time",
     "both are kept; the SDF carries no configurations"},
    {Check::RepeatedCompositeNode, "composite node declared a second time in the configuration",
     "both are kept; the SDF carries no configurations"},
    {Check::RepeatedLogicalNode, "logical node listed a second time in the composite node",
     "both entries are kept; the SDF carries no configurations"},
    {Check::RepeatedDiagnosticAddress, "diagnostic address given a second time to the node",
     "both are kept; the SDF carries no diagnostic addresses"},
    {Check::RepeatedRepresentation, "signal represented a second time",
     "the signal takes the last of its encoding types that has values"},
    {Check::RepeatedLogicalValue, "raw value given a second text", "both texts are kept"},
};

static_assert(rowsInOrder(checkRules, &CheckRule::check, Check::RepeatedLogicalValue),
              "one rule per check, in the order of the enumeration");

constexpr int32_t int32Max = 2147483647;

// "it is cut to <bits> bits: <value>": what the SDF and the bus carry of a
// value wider than its field, its low bits; those of an initial value array
// as its bytes, lowest first ("{0x01, 0x02}").
std::string cutText(uint64_t value, uint32_t bits, bool bytes = false)
{
    if (bits < 64)
        value &= (uint64_t{1} << bits) - 1;
    std::string text = "it is cut to " + std::to_string(bits) + " bits: ";
    if (!bytes)
        return text + std::to_string(value);
    static constexpr char digits[] = "0123456789ABCDEF";
    for (uint32_t i = 0; i < (bits + 7) / 8; ++i) {
        const auto byte = static_cast<uint8_t>(value >> (8 * i));
        text.append(i ? ", 0x" : "{0x").append(1, digits[byte >> 4]).append(1, digits[byte & 15]);
    }
    return text + "}";
}

// The keyword of a schedule command, or the frame of a frame slot.
std::string_view entryName(const ScheduleItem& item)
{
    // By ScheduleItemType; a frame slot (1) has its frame's name.
    static constexpr const char* keywords[] = {"",
                                               "",
                                               "MasterReq",
                                               "SlaveResp",
                                               "AssignFrameId",
                                               "UnassignFrameId",
                                               "AssignNAD",
                                               "FreeFormat",
                                               "AssignFrameIdRange",
                                               "ConditionalChangeNAD",
                                               "DataDump",
                                               "SaveConfiguration"};
    static_assert(std::size(keywords) == SCHEDULE_SAVE_CONFIGURATION + 1);
    if (item.getType() == SCHEDULE_FRAME)
        return nameOf(item.frame());
    const auto kind = static_cast<size_t>(item.getType());
    return kind < std::size(keywords) ? keywords[kind] : "";
}

} // namespace

// "<a><b><c>": the texts that name an item, put together only for a report.
std::string itemText(std::string_view a, std::string_view b, std::string_view c)
{
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}

void ParseActions::reportCheck(Check check, int line, std::string_view item, int first, std::string_view outcome)
{
    const CheckRule& rule = checkRules[static_cast<size_t>(check)];
    std::string message = rule.rule;
    if (first) {
        message += ", first at line ";
        message += std::to_string(first);
    }
    message += ": ";
    message += outcome.empty() && rule.outcome ? std::string_view(rule.outcome) : outcome;
    report(line, message, item);
}

bool ParseActions::fits(const TokenValue& value, int64_t most, Check check, std::string_view owner,
                        std::string_view field)
{
    if (value.integer >= 0 && value.integer <= most) [[likely]]
        return true;
    // A field that keeps only its bits: `most` has them all set.
    const bool cut = !checkRules[static_cast<size_t>(check)].outcome;
    const auto bits = static_cast<uint32_t>(std::bit_width(static_cast<uint64_t>(most)));
    reportCheck(check, value.line, itemText(owner, field, itemText(" ", text(value))), 0,
                cut ? cutText(static_cast<uint32_t>(value.integer), bits) : std::string());
    return false;
}

void ParseActions::checkSignal(const TokenValue& name, const TokenValue& size, const TokenValue& init)
{
    const std::string_view signalName = text(name);
    const int32_t bits = size.integer;
    const auto width = static_cast<uint32_t>(bits);
    if (bits < 1 || bits > 64) {
        reportCheck(Check::SignalSize, size.line, itemText(signalName, ": ", text(size)));
    } else if (!scratch_.signal.isInitValueArray()) {
        // The value as written: a negative one fits no signal. The SDF takes
        // it as a signed 32-bit number, cut to the signal.
        const int64_t value = init.integer;
        if (value < 0 || (bits < 63 && value >> bits != 0))
            reportCheck(Check::InitValue, init.line, itemText(signalName, " initial value ", text(init)), 0,
                        cutText(static_cast<uint64_t>(value), width));
    } else if (!scratch_.initByteText.empty()) {
        reportCheck(Check::InitByte, scratch_.initByteLine,
                    itemText(signalName, " initial value byte ", scratch_.initByteText), 0,
                    cutText(static_cast<uint8_t>(scratch_.initByteValue), 8));
    } else {
        // Too many bytes, or bits set in the last byte past the signal's
        // width: the SDF and the bus carry the low bits.
        uint64_t value = 0;
        for (uint32_t i = scratch_.initValueCount; i-- > 0;)
            value = value << 8 | scratch_.initValueBytes[i];
        if (scratch_.initValueGiven > (width + 7) / 8 || (width < 64 && value >> width != 0)) [[unlikely]]
            reportCheck(Check::InitValue, name.line,
                        itemText(signalName, " initial value of ", std::to_string(scratch_.initValueGiven) + " bytes"),
                        0, cutText(value, width, true));
    }
}

void ParseActions::checkFrame(Frame& frame, const TokenValue& id, const TokenValue& size)
{
    const std::string& name = frame.getName();
    const int line = frame.getLine();
    const int32_t frameId = id.integer;
    scratch_.offBusFrame.clear();
    if (!isBusFrameId(frameId)) [[unlikely]] {
        scratch_.offBusFrame = itemText(name, ": ", text(id));
        reportCheck(Check::FrameId, line, scratch_.offBusFrame);
    } else if (!(dynamicIds_ >> frameId & 1)) {
        // Ids that the file makes dynamic may be shared.
        if (int& first = frameIdLines_[static_cast<size_t>(frameId)])
            reportCheck(Check::RepeatedFrameId, line, itemText(name, ": ", text(id)), first);
        else
            first = line;
    }
    // A length below 1 is taken as none given: the frame has the length of its id.
    if (size.length && (size.integer < 1 || size.integer > 8))
        reportCheck(Check::FrameLength, size.line, itemText(name, " length ", text(size)), 0,
                    size.integer < 1 ? "the frame takes the length of its id: " + std::to_string(frame.getLength()) +
                                           " bytes"
                                     : std::string());

    // The placements: inside the frame's length (the bus carries 8 bytes at
    // most), each signal once, no bit twice.
    const auto& entries = frame.getSignals();
    const std::vector<int>& lines = scratch_.frameSignalLines;
    const uint64_t limit = 8 * static_cast<uint64_t>(std::clamp(frame.getLength(), 0, 8));
    const auto placement = [&](const SignalOffset& entry) {
        return itemText(name, ": ", nameOf(entry.signal()) + ", " + std::to_string(entry.getOffset()));
    };
    keyed_.clear();
    bool leftOut = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const SignalOffset& entry = entries[i];
        const uint64_t end = uint64_t{entry.getOffset()} + entry.signal()->getSize();
        const int entryLine = i < lines.size() ? lines[i] : line;
        if (end > limit) {
            reportCheck(end > 64 ? Check::PlacementBeyond64 : Check::PlacementBeyondFrame, entryLine,
                        placement(entry));
            leftOut = true;
            continue;
        }
        // The placement names itself in a report: the key needs no name.
        keyed_.push_back({reinterpret_cast<uintptr_t>(entry.signal()), entryLine, static_cast<uint32_t>(i), {}});
    }
    reportRepeats(Check::RepeatedPlacement, [&](const Keyed& entry) { return placement(entries[entry.order]); });
    // A signal placed twice is told once, as a repeat, not as an overlap too.
    uint64_t used = 0;
    for (const Keyed& kept : keyed_) {
        const SignalOffset& entry = entries[kept.order];
        const uint32_t bits = entry.signal()->getSize();
        if (bits == 0 || kept.repeated)
            continue;
        const uint64_t mask = (bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1) << entry.getOffset();
        if (used & mask)
            reportCheck(Check::Overlap, kept.line, placement(entry));
        used |= mask;
    }
    if (leftOut) [[unlikely]] {
        Frame::SignalList inside;
        for (const Keyed& kept : keyed_)
            inside.push_back(entries[kept.order]);
        frame.clearSignals();
        for (const SignalOffset& entry : inside)
            frame.addSignal(entry);
    }
}

void ParseActions::keepOffBus(const GenericFrame* frame)
{
    if (!scratch_.offBusFrame.empty()) [[unlikely]]
        offBusFrames_.try_emplace(frame, std::move(scratch_.offBusFrame));
    scratch_.offBusFrame.clear();
}

bool ParseActions::reportOffBus(const GenericFrame* frame, int line, std::string_view outcome)
{
    const std::string* item = offBus(frame);
    if (item) [[unlikely]]
        reportCheck(Check::FrameId, line, *item, 0, outcome);
    return item != nullptr;
}

void ParseActions::addItem(ScheduleItem item, int line, const TokenValue& delay)
{
    // The SDF keeps microseconds in 32 bits, cut toward zero.
    const double ms = delay.real;
    bool tooLarge = false;
    if (ms == 0.0 && delay.length) [[unlikely]]
        readReal(text(delay).data(), text(delay).size(), &tooLarge);
    const double us = ms * 1000.0;
    if (ms < 0.0 || tooLarge || us >= 2147483648.0 || us < 1.0) [[unlikely]] {
        const std::string entry = itemText(entryName(item), " delay ", itemText(text(delay), " ms"));
        if (ms < 0.0) {
            reportCheck(Check::NegativeDelay, line, entry);
            return;
        }
        if (tooLarge || us >= 2147483648.0)
            reportCheck(Check::SaturatedDelay, line, entry, 0,
                        "the schedule entry is kept with delay " + std::to_string(tooLarge ? 0 : int32Max) + " us");
        else
            reportCheck(Check::ZeroDelay, line, entry);
    }
    item.setDelay(ms);
    item.setLine(line);
    scratch_.scheduleTable.addItem(item);
}

void ParseActions::checkEncodingType(const std::string& name)
{
    for (const ParseScratch::Pending& problem : scratch_.encodingProblems)
        reportCheck(problem.check, problem.line, itemText(name, ": ", problem.item));
    scratch_.encodingProblems.clear();
    // One text per raw value: a value given twice with the same text says
    // nothing new. Values are compared as written: those that saturated when
    // read are told apart by their exact forms, numbered past the 32-bit ones.
    keyed_.clear();
    // The exact forms of the values that saturated, with their keys.
    std::unordered_map<std::string, uint64_t> wideValues;
    const auto& encodings = scratch_.encodingType.getEncodings();
    const auto& entries = scratch_.encodingEntries;
    for (size_t i = 0; i < encodings.size() && i < entries.size(); ++i)
        if (encodings[i] && encodings[i]->getType() == SignalEncoding::TypeLogical) {
            const auto& logical = static_cast<const LogicalSignalEncoding&>(*encodings[i]);
            const TokenValue& raw = entries[i].raw;
            uint64_t key = logical.getValue();
            if (readsSaturated(text(raw), raw.integer)) [[unlikely]]
                key = wideValues.try_emplace(exactInteger(text(raw)), (uint64_t{1} << 32) + wideValues.size())
                          .first->second;
            keyed_.push_back({key, entries[i].line, static_cast<uint32_t>(i), logical.getText()});
        }
    reportRepeats(
        Check::RepeatedLogicalValue,
        [&](const Keyed& entry) { return itemText(name, ": logical_value ", text(entries[entry.order].raw)); },
        false);
    scratch_.encodingEntries.clear();
}

} // namespace ldf
