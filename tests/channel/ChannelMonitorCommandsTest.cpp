// Monitor, macro, diagnostic transport and direct-mode commands beyond their
// wire form.

#include "ChannelLink.h"

#include "channel/MacroResultStore.h"
#include "device/DebugLogFolder.h"
#include "sdf/model/Macro.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kxtest {
namespace {

class ChannelMonitorThreaded : public ::testing::Test {
protected:
    void SetUp() override { link.takeReceived(); }

    ChannelLink link{4};
    ErrorTexts errors;
};

std::vector<uint8_t> counting(std::size_t n)
{
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i);
    return v;
}

// The expected "dtlmsg" chunk of a request for NAD 0x10.
Bytes chunk(const std::vector<uint8_t>& data, std::size_t from, std::size_t size, int counter, int remaining)
{
    std::vector<Element> elements{E::byte(0), E::byte(0x10),
                                  E::bin(std::vector<uint8_t>(data.begin() + from, data.begin() + from + size))};
    if (counter >= 0) {
        elements.push_back(E::u16(static_cast<uint16_t>(counter)));
        elements.push_back(E::u16(static_cast<uint16_t>(remaining)));
    }
    return command("dtlmsg", kLinChannel, elements);
}

TEST_F(ChannelMonitorThreaded, DtlMessagesFrom400BytesOnGoInNumberedChunks)
{
    Channel& lin = link.lin();
    struct Case {
        std::size_t length;
        std::vector<std::pair<std::size_t, int>> chunks;  // (size, remaining); -1: unsplit
    };
    const Case cases[] = {
        {399, {{399, -1}}},
        {400, {{400, 0}}},
        {1000, {{400, 600}, {400, 200}, {200, 0}}},
    };
    int counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::vector<uint8_t> data = counting(c.length);
        EXPECT_EQ(lin.sendDTLRequest(0x10, static_cast<uint32_t>(c.length), data.data()).getCode(), 0);
        if (c.length >= 400)
            ++counter;
        const auto sent = link.takeReceived();
        ASSERT_EQ(sent.size(), c.chunks.size());
        std::size_t from = 0;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto [size, remaining] = c.chunks[i];
            EXPECT_EQ(hex(sent[i].bytes), hex(chunk(data, from, size, remaining < 0 ? -1 : counter, remaining)));
            from += size;
        }
        EXPECT_EQ(lin.getDTLRequestStatus(), 2u);
    }
    EXPECT_EQ(lin.getDTLResponseStatus(), 0u);
}

TEST_F(ChannelMonitorThreaded, OnlyChunksAnsweredWithZeroMarkTheMessageSent)
{
    Channel& lin = link.lin();
    const std::vector<uint8_t> data = counting(1000);
    link.answerOnce("dtlmsg", 5);
    EXPECT_EQ(lin.sendDTLRequest(0x10, 1000, data.data()).getCode(), 5);
    EXPECT_EQ(link.takeReceived().size(), 1u);
    EXPECT_EQ(lin.getDTLRequestStatus(), 0u);

    // The first chunk passes, the second is refused: the first sets 2.
    link.answerOnce("dtlmsg", 0);
    link.answerOnce("dtlmsg", 6);
    EXPECT_EQ(lin.sendDTLResponse(0x10, 1000, data.data()).getCode(), 6);
    EXPECT_EQ(link.takeReceived().size(), 2u);
    EXPECT_EQ(lin.getDTLResponseStatus(), 2u);
}

TEST_F(ChannelMonitorThreaded, DtlLengthsThatCannotBeSentAreRefused)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.sendDTLRequest(0x10, 5, nullptr).getCode(), -100008);
    const std::vector<uint8_t> big = counting(65936);
    EXPECT_EQ(lin.sendDTLRequest(0x10, 65936, big.data()).getCode(), -100008);
    EXPECT_EQ(errors.take(), (std::vector<std::string>{"data should not be null", "DTL message too long"}));
    EXPECT_TRUE(link.takeReceived().empty());
    // The longest message: its first remainder just fits 16 bits.
    EXPECT_EQ(lin.sendDTLRequest(0x10, 65935, big.data()).getCode(), 0);
    const auto sent = link.takeReceived();
    ASSERT_EQ(sent.size(), 165u);
    EXPECT_EQ(hex(sent[0].bytes), hex(chunk(big, 0, 400, 1, 65535)));
    EXPECT_EQ(hex(sent[164].bytes), hex(chunk(big, 65600, 335, 1, 0)));
}

TEST_F(ChannelMonitorThreaded, DtlmodeChecksTheRangeBeforeTheChannel)
{
    EXPECT_EQ(link.can().executeDtlmode(3).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"mode 3 not supported, should be within [0, 2]"});
    EXPECT_EQ(link.can().executeDtlmode(2).getCode(), -100002);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"dtl mode only available on LIN bus"});
    // The text command checks the range as the function does.
    EXPECT_EQ(link.lin().executeDtlmodeCommand(3).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"mode 3 not supported, should be within [0, 2]"});
    EXPECT_TRUE(link.takeReceived().empty());
    EXPECT_EQ(link.lin().executeDtlmodeCommand(2).getCode(), 0);
    EXPECT_EQ(link.takeReceived().size(), 1u);
}

TEST_F(ChannelMonitorThreaded, MacroExecTakesTenParametersAndForgetsTheLastResult)
{
    Channel& lin = link.lin();
    lin.getMacroResultStore().set(3, 2, 9, "old");
    EXPECT_EQ(lin.executeMacroExec(3, std::vector<int64_t>(11, 1)).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"macro_exec maximum parameter count exceeded"});
    EXPECT_TRUE(link.takeReceived().empty());
    kestrix::MacroResult kept;
    EXPECT_TRUE(lin.getMacroResultStore().get(3, kept));

    EXPECT_EQ(lin.executeMacroExec(3, std::vector<int64_t>(10, 1)).getCode(), 0);
    EXPECT_EQ(link.takeReceived().size(), 1u);
    kestrix::MacroResult gone;
    EXPECT_FALSE(lin.getMacroResultStore().get(3, gone));
}

TEST_F(ChannelMonitorThreaded, MacroResultAnswersFromTheStoreByStatus)
{
    Channel& can = link.can();
    const int32_t codes[] = {150, 0, 0, 155, 156, -100006, -100006, 153, -100006};
    for (uint32_t status = 0; status < std::size(codes); ++status) {
        SCOPED_TRACE(status);
        can.getMacroResultStore().set(0x1234, status, 0x0000000500000007ull, "");
        const CommandResult result = can.executeMacroResult(0x41234);  // the low 16 bits address the store
        EXPECT_EQ(result.getCode(), codes[status]);
        const std::vector<CommandResultEntry> entries = result.getResults();
        ASSERT_EQ(entries.size(), 3u);
        for (const CommandResultEntry& e : entries) {
            EXPECT_EQ(e.kind, CommandResultEntry::Integer);
            EXPECT_EQ(e.length, 4u);
            EXPECT_TRUE(e.name.empty());
        }
        EXPECT_EQ(entries[0].asInt32(), 0x41234);
        EXPECT_EQ(entries[1].asInt32(), 5);
        EXPECT_EQ(entries[2].asInt32(), 7);
    }
    EXPECT_TRUE(link.takeReceived().empty());
    // Without a stored result the device is asked.
    link.answerOnce("macro_result", 0, {E::i32(1), E::i32(0), E::i32(42)});
    EXPECT_EQ(can.executeMacroResult(2).getResults().size(), 3u);
    EXPECT_EQ(link.takeReceived().size(), 1u);
}

TEST_F(ChannelMonitorThreaded, MacroRstrNeedsTheMacroAndAnswersTheStoredText)
{
    Channel& lin = link.lin();
    EXPECT_EQ(lin.executeMacroRstr(0).getCode(), -100010);
    auto section = ModelBuilder::lin().build();
    std::make_shared<sdf::model::Macro>("M0")->setParent(section);
    lin.setSection(section);
    EXPECT_EQ(lin.executeMacroRstr(1).getCode(), -100008);
    EXPECT_EQ(errors.take(), (std::vector<std::string>{"can not get macro without a loaded sdf",
                                                       "can not get macro 1: macro does not exist"}));

    lin.getMacroResultStore().set(0, 2, 0, std::string(511, 't'));
    const CommandResult stored = lin.executeMacroRstr(0);
    EXPECT_EQ(stored.getCode(), 0);
    ASSERT_EQ(stored.getResults().size(), 1u);
    EXPECT_EQ(stored.getResults()[0].kind, CommandResultEntry::Text);
    EXPECT_EQ(stored.getResults()[0].asText(), std::string(511, 't'));
    EXPECT_EQ(stored.getResults()[0].length, 511u);
    lin.getMacroResultStore().set(0, 2, 0, std::string(512, 't'));
    EXPECT_EQ(lin.executeMacroRstr(0).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"the result text of macro 0 has 512 characters, more than 511"});
    EXPECT_TRUE(link.takeReceived().empty());

    lin.getMacroResultStore().erase(0);
    link.answerOnce("macro_rstr", 0, {E::str("from the device")});
    EXPECT_EQ(lin.executeMacroRstr(0).getResults()[0].asText(), "from the device");
    EXPECT_EQ(link.takeReceived().size(), 1u);
}

TEST_F(ChannelMonitorThreaded, MonInitReplacesTheSdfOnlyWhenAnswered)
{
    Channel& lin = link.lin();
    lin.setSection(ModelBuilder::lin().signal("S", 8).frame("F", 0x10, 1, -1, {{0, 0}}).build());
    link.answerOnce("mon_init", 4);
    EXPECT_EQ(lin.executeMonInit(1, 2, 0).getCode(), 4);
    EXPECT_NE(lin.section(), nullptr);
    EXPECT_EQ(lin.executeMonInit(1, 2, 0).getCode(), 0);
    EXPECT_EQ(lin.section(), nullptr);
    EXPECT_EQ(lin.executeGetsig(0, 0).getCode(), -100010);
}

TEST_F(ChannelMonitorThreaded, MonFrameLengthMustMatchItsData)
{
    EXPECT_EQ(link.can().executeMonFrame(0x10, 0, 3, {1, 2}).getCode(), -100008);
    EXPECT_EQ(errors.take(),
              std::vector<std::string>{"specified length of data (3) does not match actual data length (2)"});
    EXPECT_EQ(link.can().executeMonSet(0x10, std::vector<uint32_t>(1025, 1)).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"Can not handle more than 1024 bytes of frame data"});
    EXPECT_TRUE(link.takeReceived().empty());
    EXPECT_EQ(link.can().executeMonFrame(0x10, 0, 0, {}).getCode(), 0);
}

TEST(ChannelDirectModeThreaded, ReceivedBytesReachTheBufferAndAnOverflowIsLogged)
{
    DebugLogFolder logs;
    ChannelLink link(4, threeChannels(), logs.place());
    Channel& lin = link.lin();
    const std::vector<uint8_t> block(kestrix::DirectModeBuffer::kMaxBytes - 4, 0x11);
    lin.receiveDirectModeData(block.data(), block.size());
    EXPECT_FALSE(logs.contains("debug_port77", "Direct mode buffer full"));
    const uint8_t more[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    lin.receiveDirectModeData(more, sizeof more);
    EXPECT_TRUE(logs.contains("debug_port77", "Direct mode buffer full: dropped the oldest 6 bytes"));
    EXPECT_EQ(lin.getDirectModeBuffer().size(), kestrix::DirectModeBuffer::kMaxBytes);
}

TEST(ChannelDirectModeThreaded, ClosingTheConnectionWakesADirectModeReader)
{
    ChannelLink link(4);
    kestrix::DirectModeBuffer& buffer = link.lin().getDirectModeBuffer();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::thread reader([&] {
        EXPECT_EQ(buffer.waitFor(8, start + std::chrono::seconds(30)), kestrix::DirectModeBuffer::WaitResult::Closed);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    link.connection->shutdown();
    reader.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(buffer.isClosed());
}

} // namespace
} // namespace kxtest
