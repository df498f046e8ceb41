#pragma once
// Writes the messages of the simplified LIN and CAN descriptions into an
// SdfStreamBuilder, with the field names the version 3 reader expects, for
// reader tests, end-to-end loads, fuzz seeds and the benchmark generator.
// Items that may be spread over several messages take the number of map
// pairs, nodes or entries per message.
//
//   kxtest::bus::linBegin(s, "2.1", "2.1", 19200, "LIN1");
//   kxtest::bus::linNodeHead(s, 1);
//   kxtest::bus::linMaster(s, 0, "Master", 5, 0);
//   ...

#include "support/SdfStreamBuilder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kxtest::bus {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
using Numbers = std::vector<int32_t>;

// One schedule entry: kind 0 to 10, number (frame kinds), parameters
// (command kinds), delay.
struct LinEntry {
    int32_t kind;
    int32_t number;
    Numbers parameters;
    int32_t delay;
};

// One encoding: kind (0 logical, 1 physical, 3 bcd, 4 ascii) with its
// integer values and text.
struct IntEncoding {
    int32_t kind;
    Numbers values;
    std::string text;
};

// "ldf_simple_begin" and "lheader" ("channel_name" left out when empty).
void linBegin(SdfStreamBuilder& s, const std::string& protocol, const std::string& language, int32_t speed,
              const std::string& channel);
void linNodeHead(SdfStreamBuilder& s, int32_t count);
void linSlave(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t nad);
void linMaster(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t timeBase, int32_t jitter);
void linSignalHead(SdfStreamBuilder& s, int32_t count, int32_t virtualSignals);
void linSignal(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t size, int32_t flags,
               int64_t initValue, int32_t coding);
void linFrameHead(SdfStreamBuilder& s, int32_t count, int32_t maps);
void linFrame(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t id, int32_t node,
              int32_t size, int32_t flags, int32_t version, const Pairs& maps, size_t perMessage = 16);
void linSporadicHead(SdfStreamBuilder& s, int32_t count, int32_t maps);
void linSporadic(SdfStreamBuilder& s, int32_t number, const std::string& name, const Numbers& frames);
void linEventHead(SdfStreamBuilder& s, int32_t count, int32_t maps);
void linEvent(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t collisionTable, int32_t id,
              const Numbers& frames);
void linScheduleHead(SdfStreamBuilder& s, int32_t count, int32_t entries);
void linSchedule(SdfStreamBuilder& s, int32_t number, const std::string& name, const std::vector<LinEntry>& entries,
                 size_t perMessage = 16);
void linEncTypeHead(SdfStreamBuilder& s, int32_t count);
// One "lenctype" message per perMessage encodings, all with the same number.
void linEncType(SdfStreamBuilder& s, int32_t number, const std::string& name,
                const std::vector<IntEncoding>& encodings, size_t perMessage = 16);
void linEnd(SdfStreamBuilder& s);

// "dbc_simple_begin" and "dheader"; bit-timing values of -1 are left out,
// and "dspeed" when 0.
void canBegin(SdfStreamBuilder& s, const std::string& name, uint32_t speed, int16_t flags,
              const std::vector<int32_t>& bitTiming = {-1, -1, -1, -1, -1}, int64_t dataSpeed = 0);
void canNodeHead(SdfStreamBuilder& s, int32_t count);
void canNode(SdfStreamBuilder& s, int32_t number, const std::string& name);
void canSignalHead(SdfStreamBuilder& s, int32_t count, int32_t virtualSignals);
// "coding_nr", "mref" and "mval" are left out when -1.
void canSignal(SdfStreamBuilder& s, int32_t number, const std::string& name, int16_t size, int16_t flags,
               int64_t initValue, int32_t coding, int32_t muxReference, int64_t muxValue, const Numbers& nodes,
               size_t perMessage = 16);
void canFrameHead(SdfStreamBuilder& s, int32_t count, int32_t maps);
void canFrame(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t id, int32_t node,
              int32_t size, int32_t flags, int32_t cycleTime, int32_t timeout, const Pairs& maps,
              size_t perMessage = 16);
void canScheduleHead(SdfStreamBuilder& s, int32_t count);
void canSchedule(SdfStreamBuilder& s, int32_t number, const std::string& name, int32_t type, const Numbers& frames);
void canEncTypeHead(SdfStreamBuilder& s, int32_t count);
void canEncType(SdfStreamBuilder& s, int32_t number, const std::string& name, const std::string& comment,
                const std::vector<IntEncoding>& encodings);
void canEnd(SdfStreamBuilder& s);

// A whole block with empty lists, for tests that vary one part.
void emptyLinBlock(SdfStreamBuilder& s);
void emptyCanBlock(SdfStreamBuilder& s);

} // namespace kxtest::bus
