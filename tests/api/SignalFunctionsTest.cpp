// The signal and frame value exports: test numbers, stored values and their
// kinds, names, and the variable commands "varrd" and "varwr".

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

using namespace kxtest;

namespace {

using Bytes = std::vector<uint8_t>;

void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

TEST(SignalValues, TestNumbersAnswerWithoutASection)
{
    ApiDevice api;
    uint64_t value = 0;
    int64_t stamp = -1;
    EXPECT_EQ(KXC_getSignalValue(api.lin, -1, &value), 0);
    EXPECT_EQ(value, 4711u);
    EXPECT_EQ(KXC_getSignalValueWithTimestamp(api.lin, -1, &value, &stamp), 0);
    EXPECT_EQ(stamp, 0);
    std::array<uint8_t, 8> bytes{};
    EXPECT_EQ(KXC_getSignalArray(api.lin, -1, bytes.data()), 0);
    EXPECT_EQ(bytes, (std::array<uint8_t, 8>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));

    // -2 counts per function and handle.
    uint64_t first = 0, next = 0, timed = 0;
    ASSERT_EQ(KXC_getSignalValue(api.lin, -2, &first), 0);
    ASSERT_EQ(KXC_getSignalValue(api.lin, -2, &next), 0);
    EXPECT_EQ(next, (first + 1) & 0xFFFF);
    ASSERT_EQ(KXC_getSignalValueWithTimestamp(api.lin, -2, &timed, nullptr), 0);
    ASSERT_EQ(KXC_getSignalValue(api.lin, -2, &next), 0);
    EXPECT_EQ(next, (first + 2) & 0xFFFF);
    ASSERT_EQ(KXC_getSignalValueWithTimestamp(api.lin, -2, &next, &stamp), 0);
    EXPECT_EQ(next, (timed + 1) & 0xFFFF);
    EXPECT_EQ(stamp, 0);

    // The pattern raises its first b + 1 bytes while its first byte b is not
    // negative, and stays once it reached 0x80 7F 7E ... 79.
    std::array<uint8_t, 8> previous{};
    ASSERT_EQ(KXC_getSignalArray(api.lin, -2, previous.data()), 0);
    for (int call = 0; call < 300; ++call) {
        std::array<uint8_t, 8> current{};
        ASSERT_EQ(KXC_getSignalArray(api.lin, -2, current.data()), 0);
        std::array<uint8_t, 8> expected = previous;
        const int b = static_cast<int8_t>(previous[0]);
        for (int i = 0; b >= 0 && i < std::min(b + 1, 8); ++i)
            ++expected[static_cast<std::size_t>(i)];
        ASSERT_EQ(current, expected) << "call " << call;
        previous = current;
    }
    EXPECT_EQ(previous, (std::array<uint8_t, 8>{0x80, 0x7F, 0x7E, 0x7D, 0x7C, 0x7B, 0x7A, 0x79}));
}

TEST(SignalValues, StoredValuesByNumberAndNameWithTheirKinds)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    const int speed = api.signal("Speed");
    const int position = api.signal("Position");
    const int temperature = api.signal("Temperature");
    ASSERT_GE(speed, 0);
    ASSERT_GE(position, 0);
    ASSERT_EQ(KXC_isSignalArray(api.lin, position), 1);

    uint64_t value = 0;
    std::array<uint8_t, 8> bytes{};
    _KXC_FRAME frame;
    setSentinel();
    // Nothing received since the section was assigned.
    EXPECT_EQ(KXC_getSignalValue(api.lin, speed, &value), -100009);
    EXPECT_EQ(KXC_getLastFrame(api.lin, api.frame("Command"), &frame), -100009);
    EXPECT_EQ(KXC_getSignalValue(api.lin, 1000, &value), -100008);
    EXPECT_EQ(lastError(), "signal number 1000 does not exist");

    ASSERT_TRUE(api.reportEverySignal());
    const int64_t before = nowMs();
    ASSERT_TRUE(api.receive(0x10, {0x34, 0x12, 0x05}));
    ASSERT_TRUE(api.receive(0x21, {0x07, 0xA1, 0xB2, 0xC3}));
    const int64_t after = nowMs();
    EXPECT_EQ(KXC_getSignalValue(api.lin, speed, &value), 0);
    EXPECT_EQ(value, 0x1234u);
    int64_t stamp = 0;
    EXPECT_EQ(KXC_getSignalValueWithTimestamp(api.lin, speed, &value, &stamp), 0);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(KXC_getSignalValueWithTimestamp(api.lin, speed, &value, nullptr), 0);
    value = 0;
    EXPECT_EQ(KXC_getSignalValueByName(api.lin, "Speed", &value), 0);
    EXPECT_EQ(value, 0x1234u);

    bytes.fill(0xEE);
    EXPECT_EQ(KXC_getSignalArray(api.lin, position, bytes.data()), 0);
    EXPECT_EQ(bytes, (std::array<uint8_t, 8>{0xA1, 0xB2, 0xC3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    bytes.fill(0);
    EXPECT_EQ(KXC_getSignalArrayByName(api.lin, "Position", bytes.data()), 0);
    EXPECT_EQ(bytes[2], 0xC3);
    EXPECT_EQ(KXC_getSignalArrayWithTimestamp(api.lin, position, bytes.data(), &stamp), 0);
    EXPECT_GE(stamp, before);

    EXPECT_EQ(KXC_getSignalArray(api.lin, speed, bytes.data()), -100013);
    EXPECT_EQ(KXC_getSignalValue(api.lin, position, &value), -100014);
    EXPECT_EQ(KXC_getSignalValue(api.lin, temperature, &value), -100009);

    EXPECT_EQ(KXC_getLastFrame(api.lin, api.frame("Command"), &frame), 0);
    EXPECT_EQ(frame.frameId, 0x10u);
    EXPECT_EQ(frame.length, 3);
    EXPECT_EQ(frame.data[1], 0x12);

    const std::pair<const char*, std::function<int()>> refused[] = {
        {"signal \"speed\" does not exist", [&] { return KXC_getSignalValueByName(api.lin, "speed", &value); }},
        {"signal \"Speed \" does not exist", [&] { return KXC_getSignalArrayByName(api.lin, "Speed ", bytes.data()); }},
        {"value should not be null", [&] { return KXC_getSignalValue(api.lin, speed, nullptr); }},
        {"value should not be null", [&] { return KXC_getSignalArrayWithTimestamp(api.lin, -1, nullptr, &stamp); }},
        {"signalName should not be null", [&] { return KXC_getSignalValueByName(api.lin, nullptr, &value); }},
        {"frame number 3 does not exist", [&] { return KXC_getLastFrame(api.lin, 3, &frame); }},
        {"frame parameter should not be null", [&] { return KXC_getLastFrame(api.lin, 0, nullptr); }},
    };
    for (const auto& [text, call] : refused) {
        setSentinel();
        EXPECT_EQ(call(), -100008) << text;
        EXPECT_EQ(lastError(), text);
    }
    // Without a section, and on the device's own channel.
    EXPECT_EQ(KXC_getSignalValue(api.can, 0, &value), -100010);
    EXPECT_EQ(KXC_getSignalValueByName(api.can, "Speed", &value), -100010);
    EXPECT_EQ(KXC_getLastFrame(api.can, 0, &frame), -100010);
    EXPECT_EQ(KXC_getLastFrame(api.can, 0, nullptr), -100010);
    EXPECT_EQ(KXC_getSignalValue(api.channel0, 0, &value), -100002);
    EXPECT_EQ(KXC_setsig(api.channel0, 0, 1), -100002);
}

TEST(SignalValues, VariablesReadAndWriteThroughTheDevice)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    const int position = api.signal("Position");

    struct ReadCase {
        Bytes block;
        int length;
        Bytes expected;  // the buffer afterwards (0xEE untouched)
    };
    const ReadCase reads[] = {
        {{0, 1, 2, 3, 4}, 10, {1, 2, 3, 4, 0xEE}},
        {{0, 1, 2, 3, 4}, 2, {1, 2, 0xEE, 0xEE, 0xEE}},
        {{1, 0x81, 0x02, 0x05, 0x80}, 10, {0x01, 0x05, 0xEE, 0xEE, 0xEE}},  // the unfinished varint is dropped
        {{2, 1, 2}, 10, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {{0}, 10, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {{0, 9}, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const ReadCase& c : reads) {
        kxsim::Reply reply;
        reply.values = {kxsim::Element::bin(c.block)};
        api.device->setReplyOnce("varrd", reply);
        Bytes buffer(5, 0xEE);
        EXPECT_EQ(KXC_varRead(api.lin, position, buffer.data(), c.length), 0);
        EXPECT_EQ(buffer, c.expected);
    }
    kxsim::Reply failed;
    failed.code = 7;
    failed.values = {kxsim::Element::bin({0, 1, 2})};
    api.device->setReplyOnce("varrd", failed);
    Bytes buffer(5, 0xEE);
    EXPECT_EQ(KXC_varRead(api.lin, position, buffer.data(), 5), 7);
    EXPECT_EQ(buffer, Bytes(5, 0xEE));

    // 0xFF widens to 2^64 - 1, so the command goes out as varints.
    api.device->clearReceived();
    const uint8_t data[] = {0x01, 0xFF};
    EXPECT_EQ(KXC_varWrite(api.lin, position, data, 2), 0);
    const auto received = api.device->received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().name, "varwr");
    const Bytes allOnes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    const Bytes& sent = received.back().bytes;
    EXPECT_NE(std::search(sent.begin(), sent.end(), allOnes.begin(), allOnes.end()), sent.end());

    // The checks: no section, no such signal, null pointers with a length.
    setSentinel();
    EXPECT_EQ(KXC_varRead(api.can, 0, buffer.data(), 1), -100002);
    EXPECT_EQ(KXC_varWrite(api.can, 0, data, 1), -100002);
    EXPECT_EQ(KXC_varRead(api.lin, 1000, buffer.data(), 1), -100008);
    EXPECT_EQ(KXC_varWrite(api.lin, -1, data, 1), -100008);
    EXPECT_EQ(lastError(), "signal number -1 does not exist");
    EXPECT_EQ(KXC_varRead(api.lin, position, nullptr, 4), -100008);
    EXPECT_EQ(lastError(), "dstbuf should not be null");
    EXPECT_EQ(KXC_varWrite(api.lin, position, nullptr, 4), -100008);
    EXPECT_EQ(lastError(), "data should not be null");
    api.device->clearReceived();
    EXPECT_EQ(KXC_varWrite(api.lin, position, nullptr, 0), 0);
    EXPECT_EQ(KXC_varRead(api.lin, position, nullptr, 0), 0);
    EXPECT_EQ(api.device->received().size(), 2u);
}
