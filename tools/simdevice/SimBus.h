#pragma once
// The buses of the simulated device: the sections it keeps from downloads,
// one per channel, and the traffic of its started channels. A started LIN
// channel with a section plays a schedule table of it, slot by slot, each
// frame built from the current signal values (the master's frames reported
// as sent, the slaves' as received); a started CAN channel sends the
// section's cyclic messages at their cycle times, or without a section the
// built-in pattern when it is switched on. A device that falls behind skips
// ahead instead of sending a burst. Not locked: the device calls it under its
// own lock.

#include "simdevice/SimSection.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kxsim {

struct ChannelConfig;

// One frame of the built-in CAN pattern: standard and extended ids with 0
// to 8 data bytes, in a cycle of 18 frames.
struct SimCanFrame {
    uint32_t id = 0;
    bool extended = false;
    std::vector<uint8_t> data;
};
SimCanFrame builtInCanFrame(uint64_t index);
constexpr int kBuiltInCanPeriodMs = 5;

// The device's clock: the time field of a report for a moment, in
// microseconds (or milliseconds) since the device started, in 32 bits.
struct SimDeviceClock {
    std::chrono::steady_clock::time_point start;
    bool milliseconds = false;
    uint32_t at(std::chrono::steady_clock::time_point t) const;
};

class SimBus {
public:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<uint8_t>;

    // The sections of an accepted download: a whole file (chid -1) gives
    // each LIN and CAN section to the next channel of its kind in channel
    // order; a section download goes to its channel.
    void load(int32_t chid, const std::vector<Bytes>& stream, const std::vector<ChannelConfig>& channels);
    // A download into chid (-1: all channels) began: the old sections are gone.
    void forget(int32_t chid);
    const SimSection* section(uint16_t channel) const;

    // "start" on a channel: false when it has nothing to play here (the
    // device's scripted frames play instead). schedule: the number named;
    // useSection false: the channel's section is not played.
    bool start(uint16_t channel, uint16_t kind, std::optional<uint32_t> schedule, bool canPattern,
               Clock::time_point now, bool useSection = true);
    // "schedule N" on a running LIN channel: the next slot is that table's first.
    void switchSchedule(uint16_t channel, uint32_t schedule);
    void stop(uint16_t channel);
    // A signal write: the frames carrying it change from their next slot.
    bool setSignal(uint16_t channel, uint32_t number, uint64_t value);

    // Appends the reports of every frame due by now, each stamped with the
    // moment its slot or cycle began, as a device's bus timer stamps it.
    void due(Clock::time_point now, const SimDeviceClock& clock, std::vector<Bytes>& out);
    // Milliseconds to the next frame, at most cap.
    int msToNext(Clock::time_point now, int cap) const;

private:
    struct Running {
        uint16_t kind = 0;
        int schedule = -1;       // LIN: the table played
        std::size_t slot = 0;    // LIN: the next slot
        Clock::time_point due;   // LIN and the pattern: the next frame
        std::vector<Clock::time_point> cyclic;  // CAN: per frame of the section
        uint64_t patternIndex = 0;
        bool pattern = false;
    };

    void playLinSlot(uint16_t channel, Running& r, const SimDeviceClock& clock, std::vector<Bytes>& out);
    void playCan(uint16_t channel, Running& r, Clock::time_point now, const SimDeviceClock& clock,
                 std::vector<Bytes>& out);

    std::map<uint16_t, SimSection> sections_;
    std::map<uint16_t, Running> running_;
};

} // namespace kxsim
