/*
 * Checks the basic properties of signals and the reading of their values from frame bytes, least
 * significant bit first. Limits and initial values follow from size and sign, and are compared as
 * 64-bit patterns. The frame tests pair good reads with refused ones and check that a refusal
 * leaves the output alone. Further tests cover the macro's local signals, byte array signals and
 * the rule that records why a signal needs a newer SDF version.
 */
#include "ModelFixtures.h"

#include "sdf/model/LocalMacroSignal.h"
#include "sdf/model/SDFSupportBase.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using namespace kxtest;

namespace {

// Builds a signal outside any section, so only size, flags and initial value affect the result.
AbstractSignal makeSignal(int32_t size, uint32_t flags = 0, uint64_t init = 0)
{
    return AbstractSignal(0, "s", size, flags, init, AbstractSignal::NO_CODING);
}

constexpr uint32_t SIGNED = AbstractSignal::FLAG_SIGNED;

} // namespace

TEST(Signal, LimitsFollowTheSize)
{
    struct Case { int32_t size; uint32_t flags; uint64_t max, min; };
    // Negative limits appear as unsigned two's complement patterns. A signed 12-bit signal runs
    // from -2048, which is ~0x7FF, to 2047. A signed single bit holds only 0 and -1, so its
    // maximum is 0 and its minimum has all bits set.
    const Case cases[] = {
        {64, 0, UINT64_MAX, 0},
        {64, SIGNED, uint64_t{INT64_MAX}, uint64_t{1} << 63},
        {1, SIGNED, 0, UINT64_MAX},
        {8, 0, 0xFF, 0},
        {12, SIGNED, 0x7FF, ~uint64_t{0x7FF}},
    };
    for (const auto& c : cases) {
        auto s = makeSignal(c.size, c.flags);
        EXPECT_EQ(s.maximum(), c.max) << c.size;
        EXPECT_EQ(s.minimum(), c.min) << c.size;
    }
    // The initial value is cut to the size first and then sign-extended: one set bit in a signed
    // 1-bit signal reads as -1, while 0x1FF in 8 unsigned bits loses its ninth bit.
    EXPECT_EQ(makeSignal(1, SIGNED, 1).initval(), -1);
    EXPECT_EQ(makeSignal(8, 0, 0x1FF).initval(), 0xFF);
    // Sizes from a file outside 1..64 give a defined mask, no undefined shift.
    for (int32_t size : {0, -5, 65, std::numeric_limits<int32_t>::min()})
        (void)makeSignal(size, SIGNED, 0x80).initval();
}

TEST(Signal, SystemVariablesAreNeverSigned)
{
    // Only bit 0x02 is dropped from the flags; the other bits, 0x60, survive. The name with a
    // single @ below shows that both @ signs are needed for this.
    AbstractSignal sys(0, "@@SYS_TIME", 16, 0x62, 0, AbstractSignal::NO_CODING);
    EXPECT_EQ(sys.getFlags(), 0x60u);
    AbstractSignal user(0, "@SYS", 16, 0x62, 0, AbstractSignal::NO_CODING);
    EXPECT_EQ(user.getFlags(), 0x62u);
}

TEST(Signal, CloneKeepsTheSignExtendedInitialValue)
{
    // In 4 bits, 0x8 is binary 1000, so it is stored as -8 and the clone must carry the extended
    // value. The coding number 5 is not taken over, and the clone has no signal number yet, hence
    // -1.
    AbstractSignal s(3, "s", 4, SIGNED | AbstractSignal::FLAG_RESET_ON_BUS, 0x8, 5);
    auto copy = std::static_pointer_cast<AbstractSignal>(s.clone());
    EXPECT_EQ(copy->getName(), "s");
    EXPECT_EQ(copy->size(), 4);
    EXPECT_EQ(copy->getFlags(), s.getFlags());
    EXPECT_EQ(copy->getInitialValue(), uint64_t(-8));
    EXPECT_EQ(copy->getCodingNumber(), AbstractSignal::NO_CODING);
    EXPECT_EQ(copy->signalNr(), -1);
}

TEST(Signal, LocalMacroSignals)
{
    BusSection s;
    LocalMacroSignal::createAll(s.bus);
    // The local signals are children of the bus, so they are found there by type and do not add to
    // the signal count of the section.
    auto locals = s.bus->getChildrenCopy(typeid(LocalMacroSignal));
    ASSERT_EQ(locals.size(), 14u);
    auto first = std::static_pointer_cast<LocalMacroSignal>(locals[0]);
    EXPECT_EQ(first->signalNr(), -2);
    EXPECT_EQ(first->getIndex(), -2);
    EXPECT_EQ(first->getName(), "__Return");
    EXPECT_TRUE(first->isSigned());
    EXPECT_TRUE(first->isVirtual());
    EXPECT_EQ(std::static_pointer_cast<LocalMacroSignal>(locals[4])->getName(), "__LocalVariable2");
    EXPECT_EQ(s.section->getSignalCount(), 0u); // not bus signals
    EXPECT_EQ(first->clone()->getName(), "__Return");
    // A local signal made from just a name does not pass that name on to its clone, unlike the
    // ones made by createAll.
    EXPECT_EQ(LocalMacroSignal("x").clone()->getName(), "Unknown Localvariable");
    bool valid = false;
    EXPECT_TRUE(first->isEmulated(valid));
}

TEST(Signal, ValueFromFrameData)
{
    struct Case { const char* what; int32_t size; uint32_t flags; uint32_t start; std::vector<uint8_t> data; uint64_t value; };
    // Start 4 over the bytes 0x21, 0x43 reads 0x4321 shifted right by 4 and cut to 8 bits, which
    // is 0x32. In the last case 64 bits from bit 4 end at bit 67, so the top nibble has to come
    // from a ninth byte.
    const Case cases[] = {
        {"intel nibble-crossing byte", 8, 0, 4, {0x21, 0x43}, 0x32},
        {"signed 4-bit 1000", 4, SIGNED, 0, {0x08}, uint64_t(-8)},
        {"signed 4-bit 0111", 4, SIGNED, 0, {0x07}, 7},
        {"single bit", 1, 0, 15, {0x00, 0x80}, 1},
        {"whole 8 bytes", 64, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201},
        {"64 bits across nine bytes", 64, 0, 4, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x0F},
         0xFFEDCBA987654321},
    };
    for (const auto& c : cases) {
        auto s = makeSignal(c.size, c.flags);
        uint64_t value = 0;
        EXPECT_EQ(s.getValueFromFrameData(c.data.data(), uint32_t(c.data.size()), c.start, value), 0) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
}

TEST(Signal, CANFDPayloadsAreReadInsideTheirBounds)
{
    std::array<uint8_t, 64> fd{};
    // Each byte holds its own index, so the value tells which bytes were read: 0x3F3E is byte 63
    // above byte 62.
    for (size_t i = 0; i < fd.size(); ++i)
        fd[i] = uint8_t(i);
    auto s16 = makeSignal(16);
    uint64_t value = 0;
    EXPECT_EQ(s16.getValueFromFrameData(fd.data(), 64, 62 * 8, value), 0);
    EXPECT_EQ(value, 0x3F3Eu);

    // Anything that reaches past the payload is refused and leaves the value alone.
    struct Bad { int32_t size; uint32_t start; uint32_t length; };
    // The last case guards against wrap-around: 0xFFFFFFF8 + 8 is 0 in 32 bits and would look like
    // an end inside the payload. Bad{8, 1, 1} misses by a single bit, and an empty payload refuses
    // even one bit.
    for (auto b : {Bad{16, 63 * 8, 64}, Bad{8, 64 * 8, 64}, Bad{8, 1, 1}, Bad{64, 8, 8}, Bad{1, 0, 0},
                   Bad{0, 0, 64}, Bad{65, 0, 64}, Bad{-1, 0, 64}, Bad{8, 0xFFFFFFF8u, 64}}) {
        auto s = makeSignal(b.size);
        value = 42;
        EXPECT_NE(s.getValueFromFrameData(fd.data(), b.length, b.start, value), 0)
            << b.size << " at " << b.start << " in " << b.length;
        EXPECT_EQ(value, 42u);
    }
    EXPECT_NE(s16.getValueFromFrameData(nullptr, 8, 0, value), 0);
}

TEST(Signal, ByteArrays)
{
    ByteArraySignal s("arr", 24);
    const uint8_t data[] = {0x10, 0x32, 0x54, 0x76, 0x98};
    std::array<uint8_t, 8> out;
    out.fill(0xEE);
    // From bit 4, each output byte joins the upper nibble of one byte with the lower nibble of the
    // next: 0x10 and 0x32 give 0x21. The five bytes after the 24 signal bits are set to zero, not
    // left at 0xEE.
    EXPECT_EQ(s.getBytesFromFrameData(data, sizeof data, 4, out.data(), 8), 0);
    EXPECT_EQ(out, (std::array<uint8_t, 8>{0x21, 0x43, 0x65, 0, 0, 0, 0, 0}));

    uint64_t value = 7;
    EXPECT_EQ(s.getValueFromFrameData(data, sizeof data, 0, value), 0); // yields nothing
    EXPECT_EQ(value, 7u);
    out.fill(0xEE);
    // Bits 24 to 47 are wanted but the five bytes end at bit 39. In the next call, 24 bits need
    // three bytes and only two are offered.
    EXPECT_NE(s.getBytesFromFrameData(data, sizeof data, 24, out.data(), 8), 0); // past the frame
    EXPECT_NE(s.getBytesFromFrameData(data, sizeof data, 0, out.data(), 2), 0);  // destination too small
    EXPECT_EQ(out[0], 0xEE);
    auto scalar = makeSignal(8);
    // Asking a scalar signal for bytes succeeds but writes nothing, mirroring the scalar read of a
    // byte array above.
    EXPECT_EQ(scalar.getBytesFromFrameData(data, sizeof data, 0, out.data(), 8), 0);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(Signal, VersionRule)
{
    constexpr uint32_t V = AbstractSignal::FLAG_VIRTUAL, R = AbstractSignal::FLAG_RESET_ON_BUS;
    struct Case { const char* name; int32_t size; uint32_t flags; const char* reason; };
    // A null reason means that no record is expected. Signals without the virtual flag are exempt.
    // The "long" case breaks several conditions but yields a single reason, the length. The @@SYS
    // name lifts the length limit, yet the reset flag is still required.
    const Case cases[] = {
        {"plain", 24, SIGNED, nullptr},
        {"long", 24, V | SIGNED, "the signal 0 length is greater then 16 bits"},
        {"@@SYS_LONG", 24, V | R, nullptr},
        {"@@SYS_LONG", 24, V, "the signal 0 is not marked to be reset on bus start"},
        {"short", 16, V | SIGNED | R, "the signal 0 is signed"},
        {"short", 8, V, "the signal 0 is not marked to be reset on bus start"},
        {"short", 8, V | R, nullptr},
    };
    for (const auto& c : cases) {
        BusSection s;
        auto sig = s.signal(c.name, c.size, c.flags);
        // The update runs twice on purpose: a second run must not add a second record for the same
        // signal.
        sig->updateSDFSupport(s.section);
        sig->updateSDFSupport(s.section);
        auto records = SDFSupportBase::findByItem(s.section, sig);
        if (!c.reason) {
            EXPECT_TRUE(records.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0]->getVersion(), 300);
        EXPECT_EQ(records[0]->getReason(), c.reason);
    }
}
