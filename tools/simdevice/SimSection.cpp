/*
 * Turns the messages of a bus section into signals, frames and schedules, and computes frame data
 * and LIN checksums from them. read() dispatches on the message name; "sdf_section_begin" has to
 * come before the frames, because it sets whether their ids and flags are read as CAN. Signals and
 * frames sit at the index equal to their number, so gaps are default entries with an empty name,
 * while schedules keep their order of arrival and are searched by number. setSignal changes a
 * stored value, which the next frameData call packs into bytes.
 */
#include "simdevice/SimSection.h"

#include <algorithm>

namespace kxsim {
namespace {

constexpr uint32_t kExtendedIdBit = 0x80000000u;
constexpr uint32_t kIntelOrderFlag = 0x01;  // CAN signal flags: clear for Motorola order
constexpr uint32_t kCyclicFlag = 0x02;       // CAN frame flags: "cycle_time" is given

// The item at a stored number, the list grown to hold it.
template <class T>
T& at(std::vector<T>& list, int64_t number)
{
    // Callers check for 0 to 0xFFFF first; a negative number would turn into a huge index here.
    // The returned reference lasts only until the list grows again.
    const auto index = static_cast<std::size_t>(number);
    if (list.size() <= index)
        list.resize(index + 1);
    return list[index];
}

// The unnamed integers of a message from the first one after the named field.
std::vector<int64_t> unnamedAfter(const StreamMessage& m, const char* field)
{
    // The named field's own value is left out, and later named elements are passed over without
    // ending the run: "count" 2, then 5, 0, 6, 8 gives {5, 0, 6, 8}.
    std::vector<int64_t> out;
    bool after = false;
    for (const StreamElement& e : m.elements) {
        if (e.kind == StreamElement::Number && e.field == field)
            after = true;
        else if (after && e.kind == StreamElement::Number && e.field.empty())
            out.push_back(e.number);
    }
    return out;
}

// Bit b of the frame counted from bit 0 of byte 0 upwards.
void putBits(std::vector<uint8_t>& data, uint32_t position, uint32_t size, uint64_t value)
{
    // Stops at 64 because value has no more bits and a wider shift would be undefined. Example:
    // position 6, size 4, value 11 sets bits 6 and 7 of byte 0 and bit 1 of byte 1, giving C0 02.
    for (uint32_t i = 0; i < size && i < 64; ++i) {
        const uint32_t bit = position + i;
        if (bit / 8 >= data.size())
            return;
        const auto mask = static_cast<uint8_t>(1u << (bit % 8));
        // Zero bits are cleared, not skipped, so where two signals overlap the one written last
        // wins.
        if ((value >> i) & 1u)
            data[bit / 8] = static_cast<uint8_t>(data[bit / 8] | mask);
        else
            data[bit / 8] = static_cast<uint8_t>(data[bit / 8] & ~mask);
    }
}

} // namespace

SimSection SimSection::read(const std::vector<StreamMessage>& messages)
{
    SimSection section;
    bool can = false;
    for (const StreamMessage& m : messages) {
        if (m.name == "sdf_section_begin") {
            const int64_t type = m.numberOr("sec_type", -1);
            section.type_ = type == 0 ? Lin : type == 1 ? Can : Other;
            can = type == 1;
        } else if (m.name == "lnode") {
            // "master" is a field name without a value, which the stream reader delivers as a
            // Marker. The first master node found is kept.
            const bool master = std::any_of(m.elements.begin(), m.elements.end(), [](const StreamElement& e) {
                return e.kind == StreamElement::Marker && e.field == "master";
            });
            if (master && section.masterNode_ < 0)
                section.masterNode_ = static_cast<int32_t>(m.numberOr("node_nr", -1));
        } else if (m.name == "lsignal" || m.name == "dsignal") {
            section.readSignal(m);
        } else if (m.name == "lframe" || m.name == "dframe") {
            section.readFrame(m, can);
        } else if (m.name == "lschedule") {
            section.readSchedule(m);
        }
    }
    return section;
}

void SimSection::readSignal(const StreamMessage& m)
{
    int64_t number = 0;
    if (!m.number("signal_nr", number) || number < 0 || number > 0xFFFF)
        return;  // the list head, or no number the device could keep
    SimSignal& s = at(signals_, number);
    s.name = m.textOf("name");
    s.size = static_cast<uint32_t>(m.numberOr("size", 0)) & 0xFFFF;
    s.flags = static_cast<uint32_t>(m.numberOr("flags", 0)) & 0xFFFF;
    // A negative initial value keeps its two's complement bits, of which putBits takes the low
    // size bits: -1 with size 4 is written as 1111.
    s.value = static_cast<uint64_t>(m.numberOr("initval", 0));
}

void SimSection::readFrame(const StreamMessage& m, bool can)
{
    int64_t number = 0;
    if (!m.number("frame_nr", number) || number < 0 || number > 0xFFFF)
        return;
    SimFrame& f = at(frames_, number);
    const std::vector<int64_t> pairs = unnamedAfter(m, "count");
    // Decides between a new frame and a continuation. With max_signal 10 and 6 pairs stored, the
    // next message only appends; once 10 are stored, or when the message has no max_signal, the
    // entry is started afresh.
    if (f.name.empty() || f.maps.size() >= static_cast<std::size_t>(m.numberOr("max_signal", 0))) {
        // The first message of the frame (a continuation only adds pairs).
        const auto id = static_cast<uint32_t>(m.numberOr("frame_id", 0));
        f = SimFrame{};
        f.name = m.textOf("name");
        f.extended = can && (id & kExtendedIdBit) != 0;
        // A CAN id keeps its low 29 bits and a LIN id its low six: 0x80000123 on CAN is the
        // extended id 0x123.
        f.id = can ? id & 0x1FFFFFFFu : id & 0x3F;
        f.node = static_cast<int32_t>(m.numberOr("node_nr", -1));
        f.size = static_cast<uint32_t>(m.numberOr("size", 0));
        f.linVersion = static_cast<uint32_t>(m.numberOr("linversion", 2));
        if (can && (m.numberOr("flags", 0) & kCyclicFlag) != 0)
            f.cycleMs = static_cast<uint32_t>(m.numberOr("cycle_time", 0));
    }
    // Pairs are signal number, then bit offset; an odd number left at the end is dropped.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        f.maps.emplace_back(static_cast<uint32_t>(pairs[i]), static_cast<uint32_t>(pairs[i + 1]));
}

void SimSection::readSchedule(const StreamMessage& m)
{
    int64_t number = 0;
    if (!m.number("schedule_nr", number) || number < 0)
        return;  // the list head
    // A schedule may come in several messages: a number already known gets its further slots
    // appended instead of a second entry.
    auto found = std::find_if(schedules_.begin(), schedules_.end(),
                              [&](const SimSchedule& s) { return s.number == static_cast<uint32_t>(number); });
    if (found == schedules_.end()) {
        schedules_.push_back({static_cast<uint32_t>(number), m.textOf("name"), {}});
        // push_back may move the list, so the iterator has to be taken anew.
        found = schedules_.end() - 1;
    }
    // After "max_frame": each entry is a frame number element or a command
    // keyword with its parameters, ended by "delay". The keyword stands
    // before the first parameter, so it reads as that parameter's name.
    bool inEntries = false;
    SimSlot slot;
    for (const StreamElement& e : m.elements) {
        if (!inEntries) {
            // "max_frame" itself is consumed by the continue below, so entries start with the
            // element after it.
            inEntries = e.kind == StreamElement::Number && e.field == "max_frame";
            continue;
        }
        if (e.field == "frame_nr") {
            slot.kind = 0;
            slot.frame = static_cast<uint32_t>(e.number);
        } else if (e.field == "sporadic_nr" || e.field == "event_nr" || e.field == "nr") {
            // Only the kind is noted for sporadic and event entries; their number is not kept.
            slot.kind = e.field == "sporadic_nr" ? 1 : 2;
        } else if (e.field == "delay") {
            // The delay completes a slot, and only then is it stored. A "frame_nr" of 3 followed
            // by a "delay" of 10000 gives kind 0, frame 3, delayUs 10000.
            slot.delayUs = static_cast<uint32_t>(e.number);
            found->slots.push_back(slot);
            slot = SimSlot{};
        } else if (!e.field.empty()) {
            // A keyword without parameters has "delay" right behind it and so arrives as a Marker;
            // the command is then kept with an empty parameter list.
            slot.kind = 3;
            slot.command = e.field;
            if (e.kind == StreamElement::Number)
                slot.parameters.push_back(e.number);
        } else if (slot.kind == 3 && e.kind == StreamElement::Number) {
            slot.parameters.push_back(e.number);
        }
    }
}

int SimSection::scheduleIndex(uint32_t number) const
{
    for (std::size_t i = 0; i < schedules_.size(); ++i) {
        if (schedules_[i].number == number)
            return static_cast<int>(i);
    }
    return -1;
}

bool SimSection::setSignal(uint32_t number, uint64_t value)
{
    // An entry without a name is a gap left when the list grew, so its number counts as unknown.
    if (number >= signals_.size() || signals_[number].name.empty())
        return false;
    signals_[number].value = value;
    return true;
}

std::vector<uint8_t> SimSection::frameData(const SimFrame& frame) const
{
    // 64 bytes is the longest CAN FD payload; a larger stored size is cut to it.
    std::vector<uint8_t> data(std::min<uint32_t>(frame.size, 64), 0);
    for (const auto& [number, offset] : frame.maps) {
        if (number >= signals_.size())
            continue;
        const SimSignal& s = signals_[number];
        if (type_ == Can && (s.flags & kIntelOrderFlag) == 0) {
            // Motorola order: the offset names the most significant bit;
            // write into the byte-reversed frame from its least significant bit.
            const int64_t length = static_cast<int64_t>(data.size());
            // Example: 8 bytes, offset 7, size 16 gives low = 7 + 56 - 16 + 1 = 48. Bits 48-63 of
            // the reversed frame are bytes 1 and 0 of the real one, with the most significant bit
            // at bit 7 of byte 0.
            const int64_t low = int64_t{offset % 8} + (length - offset / 8 - 1) * 8 - int64_t{s.size} + 1;
            // A signal that starts outside the frame or runs past its end is left out whole, not
            // written in part.
            if (offset / 8 >= data.size() || low < 0)
                continue;
            std::vector<uint8_t> reversed(data.rbegin(), data.rend());
            putBits(reversed, static_cast<uint32_t>(low), s.size, s.value);
            data.assign(reversed.rbegin(), reversed.rend());
        } else {
            putBits(data, offset, s.size, s.value);
        }
    }
    return data;
}

// Adds the two LIN parity bits above the six id bits, p0 even and p1 inverted; bits 6 and 7 of the
// argument are discarded. Id 0x01 gives p0 = 1 and p1 = 1, so 0xC1.
uint8_t SimSection::protectedId(uint8_t id)
{
    const auto bit = [id](int n) { return (id >> n) & 1; };
    const int p0 = bit(0) ^ bit(1) ^ bit(2) ^ bit(4);
    const int p1 = 1 ^ (bit(1) ^ bit(3) ^ bit(4) ^ bit(5));
    return static_cast<uint8_t>((id & 0x3F) | (p0 << 6) | (p1 << 7));
}

uint8_t SimSection::linChecksum(const SimFrame& frame, const std::vector<uint8_t>& data)
{
    const bool classic = frame.linVersion < 2 || frame.id == 0x3C || frame.id == 0x3D;
    unsigned sum = classic ? 0 : protectedId(static_cast<uint8_t>(frame.id));
    for (uint8_t byte : data) {
        sum += byte;
        // Taking off 0xFF adds the carry back into the low byte: 0xF0 + 0x20 = 0x110 becomes 0x11,
        // and the inverted result is 0xEE.
        if (sum > 0xFF)
            sum -= 0xFF;
    }
    return static_cast<uint8_t>(~sum);
}

} // namespace kxsim
