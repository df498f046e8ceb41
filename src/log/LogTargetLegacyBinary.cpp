/*
 * Turns each frame into one fixed-size record and writes it at once, keeping no state between
 * frames. The record starts zeroed, so unused slots and unset fields read as zero.
 */
#include "log/LogTargetLegacyBinary.h"

#include <algorithm>

namespace kestrix {

namespace {

// Offsets of the record's fields.
constexpr size_t kTimeOffset = 8;
constexpr size_t kLengthOffset = 20;
constexpr size_t kIdOffset = 24;
constexpr size_t kDataOffset = 32; // eight 64-bit slots
// Directly behind the data slots: 32 + 8 * 8 = 96.
constexpr size_t kChecksumOffset = 96;

void putLittleEndian32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

} // namespace

void LogTargetLegacyBinary::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    uint8_t record[kRecordSize] = {};
    const uint32_t length = validDataLength(frame);
    putLittleEndian32(record + kTimeOffset, static_cast<uint32_t>(getClock().getElapsed()));
    // A non-zero checksum adds one more to the count: four data bytes give 6 with it, 5 without.
    putLittleEndian32(record + kLengthOffset, length + (frame.checksum != 0 ? 2u : 1u));
    putLittleEndian32(record + kIdOffset, frame.frameId);
    // Data beyond eight bytes is not stored; byte 7 lands at offset 88.
    const uint32_t slots = std::min<uint32_t>(length, 8);
    for (uint32_t i = 0; i < slots; ++i)
        record[kDataOffset + 8 * i] = frame.data[i];
    record[kChecksumOffset] = frame.checksum;
    writeBlock(record, static_cast<int32_t>(kRecordSize), true);
}

} // namespace kestrix
