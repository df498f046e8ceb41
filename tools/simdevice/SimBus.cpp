#include "simdevice/SimBus.h"

#include "simdevice/SimDevice.h"
#include "simdevice/SimReports.h"

#include <algorithm>

namespace kxsim {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr uint16_t kLinKind = 0;
constexpr uint16_t kCanKind = 1;
// A slot shorter than this is played at this length: a table of zero
// delays must not spin the device.
constexpr uint32_t kShortestSlotUs = 1000;
// LIN flags word of a report: which checksum model the frame passed.
constexpr uint16_t kClassicChecksumOk = 0x01;
constexpr uint16_t kEnhancedChecksumOk = 0x02;
constexpr uint8_t kOwnTransmission = 0x02;
// A frame without data bytes says so; otherwise the library would take the
// bytes it remembers for the id.
constexpr uint8_t kEmptyFrame = 0x40;

// The messages of each section of a stream, in stream order.
std::vector<std::vector<StreamMessage>> sectionsOf(const std::vector<SimBus::Bytes>& stream)
{
    std::vector<std::vector<StreamMessage>> sections;
    bool inside = false;
    StreamMessage m;
    for (const SimBus::Bytes& bytes : stream) {
        if (!readStreamMessage(bytes, m))
            continue;
        if (m.name == "sdf_section_begin") {
            sections.emplace_back();
            inside = true;
        }
        if (inside)
            sections.back().push_back(m);
        if (m.name == "sdf_section_end")
            inside = false;
    }
    return sections;
}

// A late device does not catch up in a burst.
void advance(SimBus::Clock::time_point& due, SimBus::Clock::duration step, SimBus::Clock::time_point now)
{
    due += step;
    if (due < now)
        due = now;
}

} // namespace

uint32_t SimDeviceClock::at(std::chrono::steady_clock::time_point t) const
{
    const auto elapsed = t - start;
    const auto count = milliseconds ? std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
                                    : std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return static_cast<uint32_t>(count);
}

SimCanFrame builtInCanFrame(uint64_t index)
{
    const auto position = static_cast<uint32_t>(index % 18);
    const uint32_t length = position % 9;
    SimCanFrame frame;
    frame.extended = position >= 9;
    frame.id = frame.extended ? 0x18DAF100u + length : 0x100u + length;
    for (uint32_t i = 0; i < length; ++i)
        frame.data.push_back(static_cast<uint8_t>(index / 18 + 0x11 * i));
    return frame;
}

void SimBus::load(int32_t chid, const std::vector<Bytes>& stream, const std::vector<ChannelConfig>& channels)
{
    std::vector<SimSection> read;
    for (const auto& messages : sectionsOf(stream))
        read.push_back(SimSection::read(messages));
    if (chid >= 0) {
        if (!read.empty())
            sections_[static_cast<uint16_t>(chid)] = std::move(read.front());
        return;
    }
    std::vector<ChannelConfig> ordered = channels;
    std::sort(ordered.begin(), ordered.end(),
              [](const ChannelConfig& a, const ChannelConfig& b) { return a.number < b.number; });
    std::vector<bool> taken(ordered.size(), false);
    for (SimSection& section : read) {
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            if (!taken[i] && ordered[i].kind == section.type()) {
                taken[i] = true;
                sections_[ordered[i].number] = std::move(section);
                break;
            }
        }
    }
}

void SimBus::forget(int32_t chid)
{
    if (chid < 0) {
        sections_.clear();
        std::erase_if(running_, [](const auto& entry) { return !entry.second.pattern; });
        return;
    }
    sections_.erase(static_cast<uint16_t>(chid));
    if (auto r = running_.find(static_cast<uint16_t>(chid)); r != running_.end() && !r->second.pattern)
        running_.erase(r);
}

const SimSection* SimBus::section(uint16_t channel) const
{
    const auto found = sections_.find(channel);
    return found == sections_.end() ? nullptr : &found->second;
}

bool SimBus::start(uint16_t channel, uint16_t kind, std::optional<uint32_t> schedule, bool canPattern,
                   Clock::time_point now, bool useSection)
{
    running_.erase(channel);
    Running r;
    r.kind = kind;
    r.due = now;
    const SimSection* s = useSection ? section(channel) : nullptr;
    if (kind == kLinKind && s) {
        r.schedule = schedule ? s->scheduleIndex(*schedule) : -1;
        if (r.schedule < 0)
            r.schedule = s->schedules().empty() ? -1 : 0;
    } else if (kind == kCanKind && s) {
        r.cyclic.assign(s->frames().size(), now);
    } else if (kind == kCanKind && canPattern) {
        r.pattern = true;
    } else {
        return false;
    }
    running_[channel] = std::move(r);
    return true;
}

void SimBus::switchSchedule(uint16_t channel, uint32_t schedule)
{
    const auto r = running_.find(channel);
    const SimSection* s = section(channel);
    if (r == running_.end() || !s || r->second.kind != kLinKind)
        return;
    if (const int index = s->scheduleIndex(schedule); index >= 0) {
        r->second.schedule = index;
        r->second.slot = 0;
    }
}

void SimBus::stop(uint16_t channel)
{
    running_.erase(channel);
}

bool SimBus::setSignal(uint16_t channel, uint32_t number, uint64_t value)
{
    const auto found = sections_.find(channel);
    return found != sections_.end() && found->second.setSignal(number, value);
}

void SimBus::playLinSlot(uint16_t channel, Running& r, const SimDeviceClock& clock, std::vector<Bytes>& out)
{
    const uint32_t deviceTime = clock.at(r.due);
    const SimSection& s = sections_.at(channel);
    if (r.schedule < 0 || s.schedules()[static_cast<std::size_t>(r.schedule)].slots.empty()) {
        r.due += milliseconds(10);  // nothing to play: look again later
        return;
    }
    const auto& slots = s.schedules()[static_cast<std::size_t>(r.schedule)].slots;
    const SimSlot& slot = slots[r.slot % slots.size()];
    r.slot = (r.slot + 1) % slots.size();
    r.due += microseconds(std::max(slot.delayUs, kShortestSlotUs));
    // Diagnostic frames carry data only when a request is queued; the
    // other entry kinds are played as pauses of their length.
    if (slot.kind != 0 || slot.frame >= s.frames().size())
        return;
    const SimFrame& frame = s.frames()[slot.frame];
    if (frame.name.empty() || frame.id == 0x3C || frame.id == 0x3D)
        return;
    const Bytes data = s.frameData(frame);
    const uint8_t checksum = SimSection::linChecksum(frame, data);
    const bool classic = frame.linVersion < 2;
    const bool sent = frame.node >= 0 && frame.node == s.masterNode();
    const uint32_t idField = reports::linIdField(classic ? kClassicChecksumOk : kEnhancedChecksumOk, checksum,
                                                 static_cast<uint8_t>(frame.id));
    out.push_back(reports::x(channel, reports::xBlock(static_cast<uint8_t>(channel & 0x3F),
                                                      sent ? kOwnTransmission : 0, idField, deviceTime, data)));
}

void SimBus::playCan(uint16_t channel, Running& r, Clock::time_point now, const SimDeviceClock& clock,
                     std::vector<Bytes>& out)
{
    const auto report = [&](uint32_t id, bool extended, const Bytes& data, Clock::time_point at) {
        const uint32_t deviceTime = clock.at(at);
        const uint32_t idField = extended ? (id | 0x80000000u) : id;
        out.push_back(reports::x(channel, reports::xBlock(static_cast<uint8_t>(channel & 0x3F),
                                                          data.empty() ? kEmptyFrame : 0, idField, deviceTime,
                                                          data)));
    };
    if (r.pattern) {
        if (r.due <= now) {
            const SimCanFrame frame = builtInCanFrame(r.patternIndex++);
            report(frame.id, frame.extended, frame.data, r.due);
            advance(r.due, milliseconds(kBuiltInCanPeriodMs), now);
        }
        return;
    }
    const SimSection& s = sections_.at(channel);
    for (std::size_t i = 0; i < s.frames().size() && i < r.cyclic.size(); ++i) {
        const SimFrame& frame = s.frames()[i];
        if (frame.name.empty() || frame.cycleMs == 0 || r.cyclic[i] > now)
            continue;
        report(frame.id, frame.extended, s.frameData(frame), r.cyclic[i]);
        advance(r.cyclic[i], milliseconds(frame.cycleMs), now);
    }
}

void SimBus::due(Clock::time_point now, const SimDeviceClock& clock, std::vector<Bytes>& out)
{
    for (auto& [channel, r] : running_) {
        if (r.kind == kCanKind) {
            playCan(channel, r, now, clock, out);
        } else if (r.due <= now) {
            playLinSlot(channel, r, clock, out);
            if (r.due < now)
                r.due = now;
        }
    }
}

int SimBus::msToNext(Clock::time_point now, int cap) const
{
    int ms = cap;
    const auto until = [&](Clock::time_point t) {
        const auto left = std::chrono::duration_cast<milliseconds>(t - now).count();
        ms = std::min<int>(ms, left < 0 ? 0 : static_cast<int>(left));
    };
    for (const auto& [channel, r] : running_) {
        if (r.kind == kLinKind || r.pattern) {
            until(r.due);
            continue;
        }
        const SimSection* s = section(channel);
        for (std::size_t i = 0; s && i < r.cyclic.size(); ++i) {
            if (s->frames()[i].cycleMs != 0)
                until(r.cyclic[i]);
        }
    }
    return ms;
}

} // namespace kxsim
