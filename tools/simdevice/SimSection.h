#pragma once
// What the simulated device keeps of one downloaded bus section: the
// signals with their current values, the frames with their signal layout
// and publisher, the nodes and the schedule tables (LIN), read from the
// section's messages of the download stream. It builds each frame's data
// bytes from the signal values and the LIN checksum of the frame's version.

#include "simdevice/SimStreamReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kxsim {

struct SimSignal {
    std::string name;
    uint32_t size = 0;  // bits
    uint32_t flags = 0;
    uint64_t value = 0; // the initial value until a signal write
};

struct SimFrame {
    std::string name;
    uint32_t id = 0;
    bool extended = false;  // CAN: a 29-bit id
    int32_t node = -1;      // the publishing node
    uint32_t size = 0;      // bytes
    uint32_t linVersion = 2;
    uint32_t cycleMs = 0;   // CAN: 0 when the frame is not sent cyclically
    std::vector<std::pair<uint32_t, uint32_t>> maps;  // signal number, bit offset
};

struct SimSlot {
    uint32_t kind = 0;   // 0 an unconditional frame; others are played as pauses
    uint32_t frame = 0;  // the frame number of kind 0
    uint32_t delayUs = 0;
    // A node configuration command (kind 3): its keyword and parameters.
    std::string command;
    std::vector<int64_t> parameters;
};

struct SimSchedule {
    uint32_t number = 0;  // the number "start schedule=" names
    std::string name;
    std::vector<SimSlot> slots;
};

class SimSection {
public:
    enum Type : uint16_t { Lin = 0, Can = 1, Other = 0xFFFF };

    // Reads the messages of one section, from "sdf_section_begin" to
    // "sdf_section_end"; the messages of other blocks are passed over.
    static SimSection read(const std::vector<StreamMessage>& messages);

    Type type() const { return type_; }
    const std::vector<SimSignal>& signals() const { return signals_; }
    const std::vector<SimFrame>& frames() const { return frames_; }
    const std::vector<SimSchedule>& schedules() const { return schedules_; }
    int32_t masterNode() const { return masterNode_; }
    // The position of the schedule with that number; -1 when there is none.
    int scheduleIndex(uint32_t number) const;

    // A signal write: false for an unknown signal number.
    bool setSignal(uint32_t number, uint64_t value);
    // The frame's data bytes from its signals' values.
    std::vector<uint8_t> frameData(const SimFrame& frame) const;
    // The LIN checksum of the frame's data: classic for LIN 1 and the
    // diagnostic frames, enhanced (over the protected id too) otherwise.
    static uint8_t linChecksum(const SimFrame& frame, const std::vector<uint8_t>& data);
    static uint8_t protectedId(uint8_t id);

private:
    void readSignal(const StreamMessage& m);
    void readFrame(const StreamMessage& m, bool can);
    void readSchedule(const StreamMessage& m);

    Type type_ = Other;
    int32_t masterNode_ = -1;
    std::vector<SimSignal> signals_;
    std::vector<SimFrame> frames_;
    std::vector<SimSchedule> schedules_;
};

} // namespace kxsim
