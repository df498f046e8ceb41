#include "log/LogTargetCSV.h"

#include "log/LogText.h"

#include <array>
#include <cstring>
#include <iterator>
#include <utility>

namespace kestrix {

using namespace logtext;

namespace {

constexpr std::string_view kSimpleHeader =
    "log type: simple; timestamp; data length; id; d0; d1; d2; d3; d4; d5; d6; d7; "
    "checksum; flags(numerical); flags(textual); \n";
constexpr std::string_view kExtendedHeader =
    "log type: extended; timestamp; breaklength; synctime; data length; id; time; "
    "d0; time; d1; time; d2; time; d3; time; d4; time; d5; time; d6; time; "
    "d7; time; checksum; time; \n";
constexpr uint32_t kDataCells = 8;

// The longest row: the extended one, with every coded cell at its longest
// ("-2147483648") and the time at its longest; the simple row (15 cells,
// the longest flags word 13 characters) is shorter.
constexpr size_t kCodedCell = 11 + 2;
constexpr size_t kTimeCell = logtext::kMaxDecimalChars + 2;
constexpr size_t kMaxRow = 10 + kTimeCell + 2 + 2 + (10 + 2) + (1 + kDataCells + 1) * (kCodedCell + kTimeCell) + 1;

// A cell's separator.
char* putSeparator(char* out)
{
    out[0] = ';';
    out[1] = ' ';
    return out + 2;
}

// The hexadecimal cell of each byte value with its separator ("0x1F; "),
// in entries of 8 characters that are copied whole: a cell is one store.
constexpr size_t kCellEntry = 8;
constexpr size_t kHexCellChars = 6;

// The buffer of the time cell's text, copied whole (as the textual flags'
// entries, which are shorter).
constexpr size_t kTimeText = 24;

// One frame's whole output: the header lines, the longest row and its line
// feed, and what a byte's cell or the time cell stores beyond its text.
constexpr size_t kMaxText = kSimpleHeader.size() + kExtendedHeader.size() + kMaxRow + 1 + kTimeText;
constexpr std::array<char, 256 * kCellEntry> kHexCells = [] {
    std::array<char, 256 * kCellEntry> cells{};
    for (size_t value = 0; value < 256; ++value) {
        char* cell = &cells[value * kCellEntry];
        cell[0] = '0';
        cell[1] = 'x';
        cell[2] = kHexPairs[2 * value];
        cell[3] = kHexPairs[2 * value + 1];
        cell[4] = ';';
        cell[5] = ' ';
    }
    return cells;
}();

// A coded cell: decimal, or hexadecimal with at least two digits.
char* putCoded(char* out, int32_t value, bool decimal)
{
    if (decimal)
        return putDec(out, value);
    out[0] = '0';
    out[1] = 'x';
    if (value >= 0 && value <= 0xFF)
        return putHexPair(out + 2, static_cast<uint8_t>(value));
    // An 11-bit CAN id: three digits.
    if (value >= 0 && value <= 0xFFF) {
        out[2] = "0123456789ABCDEF"[value >> 8];
        return putHexPair(out + 3, static_cast<uint8_t>(value & 0xFF));
    }
    return putHex(out + 2, static_cast<uint32_t>(value), 2);
}

// The coded cell and its separator. The coding is passed in, not read from
// the writer: a store through the row's characters could change any member,
// so that a member would be read again for every cell.
[[gnu::always_inline]] inline char* putCodedCell(char* out, int32_t value, bool decimal)
{
    if (!decimal && value >= 0 && value <= 0xFF) {
        std::memcpy(out, &kHexCells[static_cast<size_t>(value) * kCellEntry], kCellEntry);
        return out + kHexCellChars;
    }
    return putSeparator(putCoded(out, value, decimal));
}

// The time cell and its separator: its text lies at the start of a buffer
// of kTimeText characters, which is copied whole (a copy of a fixed size is
// two stores, one of the text's length a call).
[[gnu::always_inline]] inline char* putTimeCell(char* out, std::string_view time)
{
    std::memcpy(out, time.data(), kTimeText);
    return putSeparator(out + time.size());
}

// The textual flags, each at the start of an entry of kFlagEntry
// characters that is copied whole.
constexpr size_t kFlagEntry = 16;
enum FlagText { kError, kV1Ok, kV2Ok, kCollision, kNoChecksum, kEmpty, kNoResponse, kOther, k29Bit, k11Bit, kNoFlags };
constexpr char kFlagTexts[][kFlagEntry] = {"[Error]",       "[V1 OK]", "[V2 OK]",       "[Collision]",
                                           "[No Checksum]", "[Empty]", "[No Response]", "[Other]",
                                           "[29bit]",       "[11bit]", ""};

constexpr auto kFlagViews = [] {
    std::array<std::string_view, std::size(kFlagTexts)> views{};
    for (size_t i = 0; i < views.size(); ++i)
        views[i] = kFlagTexts[i];
    return views;
}();

std::string_view flagText(FlagText flag)
{
    return kFlagViews[flag];
}

// The textual flags' cell, the row's last.
[[gnu::always_inline]] inline char* putFlagsCell(char* out, std::string_view flags)
{
    std::memcpy(out, flags.data(), kFlagEntry);
    return out + flags.size();
}

} // namespace

LogTargetCSV::LogTargetCSV(const LogConfig& config)
    : LogTargetAbstract(config), decimal_(getConfig().integerCoding == 0), extended_(getConfig().isExtended)
{
    static_assert(std::tuple_size_v<decltype(time_)> == kTimeText);
}

std::string_view LogTargetCSV::timeText(uint64_t microseconds)
{
    // The digits above the last six change once a second: they are
    // formatted then only, the last six (zero-padded) each time.
    const uint64_t seconds = microseconds / 1000000u;
    if (seconds == 0)
        return {time_.data(), static_cast<size_t>(putDec(time_.data(), microseconds) - time_.data())};
    if (seconds != timeSeconds_) {
        timeSeconds_ = seconds;
        secondsLength_ = static_cast<size_t>(putDec(time_.data(), seconds) - time_.data());
    }
    putSixDigits(time_.data() + secondsLength_, static_cast<uint32_t>(microseconds - seconds * 1000000u));
    return {time_.data(), secondsLength_ + 6};
}

std::string_view LogTargetCSV::textualFlags(const _KXC_JUMBO_FRAME& frame, uint32_t length) const
{
    const uint32_t bus = frame.busFlags;
    switch (getCurrentChannelKind()) {
    case 0:
        if ((bus & 7u) == 7u)
            return flagText(kError);
        if ((bus & 1u) != 0)
            return flagText(kV1Ok);
        if ((bus & 2u) != 0)
            return flagText(kV2Ok);
        if ((frame.frameFlags & 1u) != 0)
            return flagText((bus & 0x20u) != 0 ? kCollision : kError);
        if ((bus & 4u) != 0)
            return flagText(length != 0 ? kNoChecksum : frame.frameId == 61 ? kEmpty : kNoResponse);
        return flagText(kOther);
    case 1: return flagText((bus & 1u) != 0 ? k29Bit : k11Bit);
    default: return flagText(kNoFlags);
    }
}

char* LogTargetCSV::putSimpleRow(char* out, const _KXC_JUMBO_FRAME& frame, uint32_t length,
                                 std::string_view time) const
{
    const bool decimal = decimal_;
    out = putText(out, "simple; ");
    out = putTimeCell(out, time);
    out = putSeparator(putDec(out, length));
    out = putCodedCell(out, static_cast<int32_t>(frame.frameId), decimal);
    for (uint32_t i = 0; i < kDataCells; ++i)
        out = i < length ? putCodedCell(out, frame.data[i], decimal) : putSeparator(out);
    out = putCodedCell(out, frame.checksum, decimal);
    out = putCodedCell(out, static_cast<int16_t>(frame.busFlags), decimal);
    return putFlagsCell(out, textualFlags(frame, length));
}

char* LogTargetCSV::putExtendedRow(char* out, const _KXC_JUMBO_FRAME& frame, uint32_t length,
                                   std::string_view time) const
{
    const bool decimal = decimal_;
    out = putSeparator(putText(out, "extended"));
    out = putTimeCell(out, time);
    out = putSeparator(putSeparator(out));
    out = putSeparator(putDec(out, length));
    out = putCodedCell(out, static_cast<int32_t>(frame.frameId), decimal);
    out = putTimeCell(out, time);
    for (uint32_t i = 0; i < kDataCells; ++i) {
        out = i < length ? putCodedCell(out, frame.data[i], decimal) : putSeparator(out);
        out = putTimeCell(out, time);
    }
    out = putCodedCell(out, frame.checksum, decimal);
    return putTimeCell(out, time);
}

void LogTargetCSV::writeFrame(const _KXC_JUMBO_FRAME& frame)
{
    const bool header = std::exchange(headerPending_, false);
    const std::string_view time = timeText(getClock().getCurrent());
    const uint32_t length = validDataLength(frame);
    writeFilled(kMaxText, true, [&](char* out) {
        if (header)
            out = putText(putText(out, kSimpleHeader), kExtendedHeader);
        out = extended_ ? putExtendedRow(out, frame, length, time) : putSimpleRow(out, frame, length, time);
        *out++ = '\n';
        return out;
    });
}

} // namespace kestrix
