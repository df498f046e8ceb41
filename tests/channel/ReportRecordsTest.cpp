// Record fills of the device's reports, the converters, DTL reassembly and
// the "m" payload decoder with the macro result store.

#include "channel/DTLReassemblyBuffer.h"
#include "channel/MacroResultStore.h"
#include "channel/ReportRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace kestrix;

namespace {

using Bytes = std::vector<uint8_t>;

_KXC_FRAME frep(uint8_t flags, const Bytes& bytes, bool* ok = nullptr)
{
    _KXC_FRAME f;
    std::memset(&f, 0xEE, sizeof(f));
    const bool filled = fillFrameFromFrep(f, 3, 0x1234, flags, bytes.data(), static_cast<uint32_t>(bytes.size()), 77);
    if (ok)
        *ok = filled;
    return f;
}

} // namespace

TEST(FrepFill, LengthAndChecksumFollowFlagBitTwo)
{
    const _KXC_FRAME noChecksum = frep(0x04, {0x10, 0xAA, 0xBB});
    EXPECT_EQ(noChecksum.length, 2);
    EXPECT_EQ(noChecksum.checksum, 0);
    EXPECT_EQ(noChecksum.data[1], 0xBB);
    EXPECT_EQ(noChecksum.data[2], 0);

    const _KXC_FRAME withChecksum = frep(0x00, {0x10, 0xAA, 0xBB});
    EXPECT_EQ(withChecksum.length, 1);
    EXPECT_EQ(withChecksum.checksum, 0xBB);
    EXPECT_EQ(withChecksum.frameId, 0x10u);
    EXPECT_EQ(withChecksum.channel, 3u);
    EXPECT_EQ(withChecksum.timestamp, 0x1234u);
    EXPECT_EQ(withChecksum.hostTime, 77u);
    EXPECT_EQ(withChecksum.frameFlags, 2);
    EXPECT_EQ(frep(0x08, {0x10, 0xAA, 0xBB}).frameFlags, 3);
}

TEST(FrepFill, BusFlagsFromTheFlagByte)
{
    struct Case {
        uint8_t flags;
        uint8_t id;
        uint16_t busFlags;
    } cases[] = {
        {0x21, 0x10, 0x21},       // bit 5 copied
        {0x21, 0x3D, 0x01},       // but never for 0x3D
        {0xF0, 0x3D, 0x10 | 0x1C0}, // bit 4: bits 5..7 become 6..8
        {0x1F, 0x10, 0x1F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frep(c.flags, {c.id, 1, 2}).busFlags, c.busFlags) << int(c.flags) << " " << int(c.id);
}

TEST(FrepFill, RefusesWhatDoesNotFitTheRecord)
{
    struct Case {
        uint8_t flags;
        Bytes bytes;
        bool fits;
    } cases[] = {
        {0x00, {}, false},
        {0x04, {}, false},
        {0x00, {0x10}, false},                           // identifier without checksum byte
        {0x04, {0x10}, true},                            // identifier only, no checksum: empty frame
        {0x04, {0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false}, // nine data bytes
        {0x00, {0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},  // eight and a checksum
    };
    for (const Case& c : cases) {
        bool ok = false;
        frep(c.flags, c.bytes, &ok);
        EXPECT_EQ(ok, c.fits) << c.bytes.size() << " bytes, flags " << int(c.flags);
    }
}

namespace {

Bytes xBlock(uint8_t b0, uint8_t b1, uint32_t v, uint32_t time, const Bytes& data, const Bytes& trailer = {})
{
    Bytes b = {b0, b1, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v),
               uint8_t(time >> 24), uint8_t(time >> 16), uint8_t(time >> 8), uint8_t(time)};
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), trailer.begin(), trailer.end());
    return b;
}

} // namespace

TEST(CompactFrameFill, FieldsByChannelKind)
{
    // Channel 5, format bits 0b10, header bits 0,1 and 3..6 set.
    const Bytes block = xBlock(0x85, 0x7B, 0x8000ABCD, 0x01020304, {9, 8, 7});
    CompactFrame parts;
    ASSERT_TRUE(parseCompactFrame(block.data(), uint32_t(block.size()), parts));
    EXPECT_EQ(parts.channel(), 5u);
    EXPECT_EQ(parts.dataLength, 3u);
    EXPECT_EQ(parts.frameFlags(), 0x03 | 0x3C);

    _KXC_FRAME can;
    ASSERT_TRUE(fillFrameFromCompact(can, parts, 1, parts.data, parts.dataLength, 5));
    EXPECT_EQ(can.channel, 5u);
    EXPECT_EQ(can.timestamp, 0x01020304u);
    EXPECT_EQ(can.frameId, 0xABCDu);
    EXPECT_EQ(can.busFlags, 0x01 | (0x02 << 1));
    EXPECT_EQ(can.checksum, 0);
    EXPECT_EQ(can.length, 3);
    EXPECT_EQ(can.data[2], 7);

    const Bytes linBlock = xBlock(0x41, 0x02, 0xFFFF5A21, 0, {1});
    ASSERT_TRUE(parseCompactFrame(linBlock.data(), uint32_t(linBlock.size()), parts));
    _KXC_FRAME lin;
    ASSERT_TRUE(fillFrameFromCompact(lin, parts, 0, parts.data, parts.dataLength, 5));
    EXPECT_EQ(lin.frameId, 0x21u);
    EXPECT_EQ(lin.checksum, 0x5A);
    EXPECT_EQ(lin.busFlags, (0xFFFF & ~0x0600) | (0x01 << 9));
    EXPECT_EQ(lin.frameFlags, 0x02);

    _KXC_FRAME device;
    ASSERT_TRUE(fillFrameFromCompact(device, parts, 99, parts.data, parts.dataLength, 5));
    EXPECT_EQ(device.frameId, 0xFFFF5A21u);
    EXPECT_EQ(device.busFlags, 0);
}

TEST(CompactFrameFill, TrailerJumboAndRefusals)
{
    const Bytes data(20, 0x33);
    const Bytes block = xBlock(0x01, 0x80, 0x100, 0, data, {0, 0x01, 0x02});
    CompactFrame parts;
    ASSERT_TRUE(parseCompactFrame(block.data(), uint32_t(block.size()), parts));
    EXPECT_TRUE(parts.hasTrailer);
    EXPECT_EQ(parts.sdfFrameIndex, 0x0102);
    EXPECT_EQ(parts.dataLength, 20u);
    _KXC_FRAME small;
    EXPECT_FALSE(fillFrameFromCompact(small, parts, 1, parts.data, parts.dataLength, 0));
    static _KXC_JUMBO_FRAME jumbo;
    ASSERT_TRUE(fillFrameFromCompact(jumbo, parts, 1, parts.data, parts.dataLength, 0));
    EXPECT_EQ(jumbo.length, 20u);
    EXPECT_EQ(jumbo.data[19], 0x33);
    EXPECT_EQ(jumbo.data[20], 0);

    const Bytes tooShort(9, 0);
    EXPECT_FALSE(parseCompactFrame(tooShort.data(), 9, parts));
    const Bytes shortTrailer = xBlock(0x01, 0x80, 0, 0, {1, 2});
    EXPECT_FALSE(parseCompactFrame(shortTrailer.data(), uint32_t(shortTrailer.size()), parts));
    const Bytes exactTrailer = xBlock(0x01, 0x80, 0, 0, {}, {0, 0, 0});
    EXPECT_TRUE(parseCompactFrame(exactTrailer.data(), uint32_t(exactTrailer.size()), parts));
    EXPECT_EQ(parts.dataLength, 0u);
    const Bytes atLimit = xBlock(0x01, 0x00, 0, 0, Bytes(1024, 1));
    EXPECT_TRUE(parseCompactFrame(atLimit.data(), uint32_t(atLimit.size()), parts));
    const Bytes overLimit = xBlock(0x01, 0x00, 0, 0, Bytes(1025, 1));
    EXPECT_FALSE(parseCompactFrame(overLimit.data(), uint32_t(overLimit.size()), parts));
}

TEST(CompactFrameFill, DataReuseBits)
{
    CompactFrame parts;
    const Bytes empty = xBlock(0x01, 0x00, 0, 0, {});
    ASSERT_TRUE(parseCompactFrame(empty.data(), uint32_t(empty.size()), parts));
    EXPECT_TRUE(parts.reusesData());
    const Bytes emptyFrame = xBlock(0x01, 0x40, 0, 0, {});
    ASSERT_TRUE(parseCompactFrame(emptyFrame.data(), uint32_t(emptyFrame.size()), parts));
    EXPECT_FALSE(parts.reusesData());
    const Bytes keepOut = xBlock(0x01, 0x04, 0, 0, {1});
    ASSERT_TRUE(parseCompactFrame(keepOut.data(), uint32_t(keepOut.size()), parts));
    EXPECT_TRUE(parts.keepsDataOut());
}

TEST(RecordConverters, JumboAndLegacyForms)
{
    _KXC_FRAME f{};
    f.channel = 2;
    f.timestamp = 10;
    f.frameId = 0x21;
    f.length = 8;
    for (int i = 0; i < 8; ++i)
        f.data[i] = uint8_t(i + 1);
    f.checksum = 0x99;
    f.busFlags = 0x0123;
    f.frameFlags = 2;

    static _KXC_JUMBO_FRAME j;
    std::memset(&j, 0xEE, sizeof(j));
    convertFrameToJumboFrame(j, f);
    EXPECT_EQ(j.length, 8u);
    EXPECT_EQ(j.data[7], 8);
    EXPECT_EQ(j.data[8], 0);
    EXPECT_EQ(j.data[1023], 0);
    EXPECT_EQ(j.busFlags, 0x0123);
    EXPECT_EQ(j.checksum, 0x99);

    _KX_FRAME legacy;
    convertFrameToLegacy(legacy, f);
    EXPECT_EQ(legacy.count, 10);
    EXPECT_EQ(legacy.flags, 0x23);
    EXPECT_EQ(legacy.entries[0].value, 0x21);
    EXPECT_EQ(legacy.entries[8].value, 8);
    EXPECT_EQ(legacy.entries[9].value, 0x99);
    f.busFlags |= 0x04;
    convertFrameToLegacy(legacy, f);
    EXPECT_EQ(legacy.count, 9);

    _KXC_SIGNAL s{};
    s.index = 300;
    s.value = 0x12345;
    _KX_SIGNAL ls;
    convertSignalToLegacy(ls, s);
    EXPECT_EQ(ls.index, 44);
    EXPECT_EQ(ls.value, 0x2345);

    static _KXC_DTL dtl{};
    dtl.nad = 5;
    dtl.length = 3;
    dtl.data[2] = 7;
    static _KX_DTL ldtl{};
    convertDTLToLegacy(ldtl, dtl);
    EXPECT_EQ(ldtl.length, 3);
    EXPECT_EQ(ldtl.data[2], 7);

    _KXC_ERROR e{9, -1, 2};
    const _KX_ERROR le = convertErrorToLegacy(e);
    EXPECT_EQ(std::memcmp(&le, &e, sizeof(e)), 0);
}

TEST(SignalAndStateFills, SignalBlockTakesAtMostEightBytes)
{
    const Bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    _KXC_SIGNAL s;
    fillSignalBytes(s, 1, 5, 3, ten.data(), 10);
    EXPECT_EQ(s.isArray, 1u);
    EXPECT_EQ(s.arrayLength, 8u);
    EXPECT_EQ(s.array[7], 8);
    EXPECT_EQ(s.value, 0u);
    fillSignalValue(s, 1, 5, 3, 0xFFFFFFFFFFull);
    EXPECT_EQ(s.isArray, 0u);
    EXPECT_EQ(s.value, 0xFFFFFFFFFFull);

    _KXC_MACROSTATE m;
    fillMacroState(m, 2, 1, 0xFFFF, 7, 99);
    EXPECT_EQ(m.macro, 65535u);
    EXPECT_EQ(m.info, 7u);
}

// ---- DTL reassembly ---------------------------------------------------------

namespace {

struct DtlRun {
    DTLState state;
    static inline _KXC_DTL record;
    DTLSegmentOutcome step(uint8_t nad, uint32_t length, uint16_t id, uint16_t remaining, uint8_t fill = 0xAB)
    {
        const Bytes segment(length, fill);
        return stepDTLSegment(state, true, nad, segment.data(), length, id, remaining, record);
    }
};

} // namespace

TEST(DtlReassembly, TwoSegmentsMakeOneRecord)
{
    DtlRun run;
    run.state.responseStatus = 3;
    EXPECT_EQ(run.step(5, 6, 1, 4).kind, DTLSegmentOutcome::Incomplete);
    EXPECT_EQ(run.step(5, 4, 1, 0, 0xCD).kind, DTLSegmentOutcome::Complete);
    EXPECT_EQ(run.record.length, 10);
    EXPECT_EQ(run.record.nad, 5);
    EXPECT_EQ(run.record.status, 0u);
    EXPECT_EQ(run.record.data[5], 0xAB);
    EXPECT_EQ(run.record.data[6], 0xCD);
    EXPECT_EQ(run.record.data[10], 0);
    EXPECT_EQ(run.state.responseStatus.load(), 0u);
    EXPECT_FALSE(run.state.buffer);
}

TEST(DtlReassembly, MismatchIgnoresTheRestAndEndsWithStatusOne)
{
    DtlRun run;
    run.step(5, 6, 1, 4);
    EXPECT_EQ(run.step(5, 2, 1, 3).kind, DTLSegmentOutcome::Incomplete);
    ASSERT_TRUE(run.state.buffer);
    EXPECT_EQ(run.state.buffer->getError(), 1u);
    EXPECT_EQ(run.step(5, 2, 1, 0).kind, DTLSegmentOutcome::SequenceError);
    EXPECT_EQ(run.state.responseStatus.load(), 1u);
    EXPECT_FALSE(run.state.buffer);

    // A mismatching segment that completes the message still makes it.
    DtlRun completing;
    completing.step(5, 6, 1, 4);
    EXPECT_EQ(completing.step(5, 4, 1, 5).kind, DTLSegmentOutcome::Complete);
}

TEST(DtlReassembly, OtherMessageReplacesAndLongAnnouncementIsCapped)
{
    DtlRun run;
    run.step(5, 6, 1, 4);
    const DTLSegmentOutcome other = run.step(6, 2, 2, 2);
    EXPECT_TRUE(other.droppedOther);
    EXPECT_EQ(run.state.buffer->getNad(), 6u);

    DtlRun longer;
    EXPECT_EQ(longer.step(5, 100, 1, 5000).kind, DTLSegmentOutcome::Incomplete);
    EXPECT_EQ(longer.state.buffer->getExpected(), 4096u);
    EXPECT_EQ(longer.state.buffer->getError(), 1u);

    DTLReassemblyBuffer buffer;
    buffer.init(1, 100000, 1);
    EXPECT_EQ(buffer.getExpected(), 4096u);
    const Bytes big(5000, 1);
    EXPECT_EQ(buffer.append(big.data(), 5000), 4096);
    EXPECT_TRUE(buffer.isComplete());
    DTLReassemblyBuffer none;
    none.init(1, 0, 1);
    EXPECT_EQ(none.append(big.data(), 7), 7);
    EXPECT_FALSE(none.hasData());
}

// ---- "m" payloads and the macro result store ----------------------------------

TEST(MacroPayloadDecoder, Vectors)
{
    struct Case {
        Bytes payload;
        MacroPayload::Outcome outcome;
        uint16_t macro;
        uint32_t status;
        uint64_t value;
        std::string text;
        uint32_t state;
    } cases[] = {
        {{0x40, 0x00, 0x05}, MacroPayload::Ok, 4101, 0, 0, "", 1},
        {{0x00, 0x22, 0x07, 0x01, 0x2C}, MacroPayload::Ok, 7, 1, 300, "", 0},
        {{0x00, 0x32, 0x07, 0x01, 0x2C}, MacroPayload::Ok, 7, 1, 0xFFFFFFFFFFFFFED4ull, "", 0},
        {{0x01, 0x41, 0x09, 0x6F, 0x6B}, MacroPayload::Ok, 9, 2, 0x6F, "k", 0},
        {{0x00, 0x00, 0x85}, MacroPayload::Ok, 133, 0, 0, "", 1},
        {{0x00, 0x01, 0x05, 0x2A}, MacroPayload::Ok, 5, 0, 42, "", 1},
        {{0x00, 0x11, 0x05, 0x2A}, MacroPayload::Ok, 5, 0, uint64_t(-42), "", 1},
        {{0x00, 0xE1, 0x05, 0x2A}, MacroPayload::Ok, 5, 7, 42, "", 0},
        {{0x04, 0x01, 0x05, 0x2A}, MacroPayload::Ok, 261, 0, 42, "", 1},
        {{0x01, 0x01, 0x05, 0x2A, 0x68, 0x69}, MacroPayload::Ok, 5, 0, 42, "hi", 1},
        {{0x00, 0x0F, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, MacroPayload::Ok, 5, 0,
         0x08090A0B0C0D0E0Full, "", 1},
        {{0x00, 0x02, 0x05, 0x2A}, MacroPayload::ValueTooSmall, 0, 0, 0, "", 0},
        {{0x00}, MacroPayload::NoFlags, 0, 0, 0, "", 0},
        {{0x00, 0x01}, MacroPayload::NoIndex, 0, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        MacroPayload p;
        ASSERT_EQ(decodeMacroPayload(c.payload.data(), uint32_t(c.payload.size()), p), c.outcome);
        if (c.outcome != MacroPayload::Ok)
            continue;
        EXPECT_EQ(p.macro, c.macro);
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.text), p.textLength), c.text);
        _KXC_MACROSTATE m;
        fillMacroStateFromPayload(m, 3, p, 11);
        EXPECT_EQ(m.state, c.state);
        EXPECT_EQ(m.macro, c.macro);
        EXPECT_EQ(m.info, 0u);
        EXPECT_EQ(m.timestamp, 11u);
    }
}

TEST(MacroResultStoreTest, SetGetEraseAndDefaults)
{
    MacroResultStore store;
    MacroResult out;
    EXPECT_FALSE(store.get(7, out));
    EXPECT_EQ(out.getStatus(), 7u);
    store.set(7, 1, 5, "a");
    store.set(7, 2, 300, "b");
    ASSERT_TRUE(store.get(7, out));
    EXPECT_EQ(out.getStatus(), 2u);
    EXPECT_EQ(out.getValue(), 300u);
    EXPECT_EQ(out.getText(), "b");
    store.erase(7);
    EXPECT_FALSE(store.get(7, out));
    store.set(1, 0, 0, "");
    store.clear();
    EXPECT_FALSE(store.get(1, out));
}

TEST(MacroResultStoreThreaded, WaitEndsWithTheFinishedResult)
{
    MacroResultStore store;
    store.set(4, 0, 0, "");
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        store.set(4, 2, 99, "done");
    });
    MacroResult out;
    EXPECT_TRUE(store.waitForResult(4, std::chrono::seconds(5), out));
    EXPECT_EQ(out.getValue(), 99u);
    producer.join();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.waitForResult(5, std::chrono::milliseconds(30), out));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
