// Bus and schedule commands, the cached values, node simulation and the raw
// LIN master request and slave response functions, against the simulated
// device.

#include "ChannelLink.h"

#include "device/DebugLogFolder.h"
#include "sdf/model/AbstractNode.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

namespace kxtest {
namespace {

// A LIN section: a master and two slaves, one frame, five schedules.
std::shared_ptr<sdf::model::AbstractSection> fiveSchedules()
{
    ModelBuilder b = ModelBuilder::lin();
    // Node 0 is the master and nodes 1 and 2 are the slaves, so 9 is a node number that does not
    // exist.
    b.master("Master").slave("Door", 0x10).slave("Seat", 0x11).signal("S", 8).frame("F", 0x10, 1, 1, {{0, 0}});
    // The schedules are numbered 0 to 4: 4 is the last valid number and 5 the first missing one.
    for (int i = 0; i < 5; ++i)
        b.schedule("Table" + std::to_string(i), {0});
    return b.build();
}

// Each test gets a new link, and with it a channel that has no section until the test sets one. A
// test takes the error texts after each step it expects to fail, so a text is matched to the call
// that caused it.
class ChannelBusThreaded : public ::testing::Test {
protected:
    ChannelLink link{4};
    ErrorTexts errors;
};

// A schedule number is checked on the host against the loaded section. The refused calls must
// leave an error text and send nothing.
TEST_F(ChannelBusThreaded, ScheduleNumbersMustExistNegativeOnesPass)
{
    Channel& lin = link.lin();
    const std::string missing = "can not execute schedmode command for schedule number 5. Schedule does not exist";
    EXPECT_EQ(lin.executeSchedmode(5).getCode(), -100008);  // no section yet
    EXPECT_EQ(errors.take(), std::vector<std::string>{missing});
    // Without a section the start has its own code, -100010, while schedmode reports the number as
    // a wrong parameter.
    EXPECT_EQ(lin.executeStartSchedule(1).getCode(), -100010);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"can not start a schedule without a loaded sdf"});
    // Drops what has arrived so far, so that the check for an empty list below covers only the
    // calls after the section was set.
    link.takeReceived();

    lin.setSection(fiveSchedules());
    EXPECT_EQ(lin.executeSchedmode(5, 1).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{missing});
    EXPECT_EQ(lin.executeSchedule(7).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{
                                 "can not execute schedule command for schedule number 7. Schedule does not exist"});
    EXPECT_TRUE(link.takeReceived().empty());

    EXPECT_EQ(lin.executeSchedmode(4).getCode(), 0);
    // As a signed number this is -1. It passes the check although no such schedule exists, and
    // goes out as a 16-bit -1.
    EXPECT_EQ(lin.executeSchedmode(0xFFFFFFFFu, 2).getCode(), 0);
    EXPECT_EQ(lin.executeSchedule(4).getCode(), 0);
    EXPECT_EQ(lin.executeStartSchedule(1).getCode(), 0);
    const auto sent = link.takeReceived();
    ASSERT_EQ(sent.size(), 4u);
    // The list keeps the order of the calls, so index 1 is the schedmode with -1 and index 3 the
    // start.
    EXPECT_EQ(hex(sent[1].bytes), hex(command("schedmode", 1, {E::i16(-1), E::i16(2)})));
    EXPECT_EQ(hex(sent[3].bytes), hex(command("start", 1, {E::i16(1, "schedule")})));
}

TEST_F(ChannelBusThreaded, InjectTakesAtMost1024DataBytes)
{
    // One element for each data byte; 1024 is the last length that is sent, 1025 the first that is
    // refused on the host.
    const std::vector<uint32_t> full(1024, 0x5A), over(1025, 0x5A);
    EXPECT_EQ(link.can().executeInject(0, 0x123, -1, full, 0, 0, -1).getCode(), 0);
    EXPECT_EQ(link.takeReceived().size(), 1u);
    EXPECT_EQ(link.can().executeInject(0, 0x123, -1, over, 0, 0, -1).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"Can not handle more than 1024 bytes of frame data"});
    EXPECT_TRUE(link.takeReceived().empty());
}

// The override is kept in the node of the section and changes only after the device has answered
// with 0.
TEST_F(ChannelBusThreaded, NodeSimulationSetsTheOverrideOnlyWhenTheDeviceAgrees)
{
    Channel& lin = link.lin();
    // The two commands refuse a missing section with different codes, -100010 for set and -100008
    // for get.
    EXPECT_EQ(lin.executeSetnodesimu(1, 0).getCode(), -100010);
    EXPECT_EQ(lin.executeGetnodesimu(1).getCode(), -100008);
    EXPECT_EQ(errors.take(),
              (std::vector<std::string>{"can not execute setnodesimu without a loaded sdf",
                                        "can not execute getnodesimu without a loaded sdf"}));
    const auto section = fiveSchedules();
    lin.setSection(section);
    // The channel works on the same section object, so this pointer shows what the command
    // changed.
    const auto node = section->getNodeByIndex(1);

    // Mode 0 gives the override 1 and mode 3 gives 2.
    EXPECT_EQ(lin.executeSetnodesimu(1, 0).getCode(), 0);
    EXPECT_EQ(node->getEmulationMode(), 1u);
    EXPECT_EQ(lin.executeSetnodesimu(1, 3).getCode(), 0);
    EXPECT_EQ(node->getEmulationMode(), 2u);
    // The device refuses the next setnodesimu once. Its code 5 is returned, and the override stays
    // 2 instead of going to 1.
    link.answerOnce("setnodesimu", 5);
    EXPECT_EQ(lin.executeSetnodesimu(1, 0).getCode(), 5);
    EXPECT_EQ(node->getEmulationMode(), 2u);
    EXPECT_EQ(lin.executeSetnodesimu(9, 0).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"node 9 does not exist"});
    EXPECT_EQ(lin.executeGetnodesimu(2).getCode(), 0);
}

// The request counter of the flag word: bits 13 and up.
uint32_t counterOf(const kxsim::ReceivedCommand& sent)
{
    // sendmasterreq: "chid", 8 bytes, the flag word.
    const std::vector<uint8_t>& b = sent.bytes;
    // The flag word is the last element before the end tag: i16 or i32.
    const std::size_t end = b.size() - 1;
    // A 16-bit element is the tag 0x82 and two bytes, high byte first: 82 20 01 holds 0x2001,
    // which is counter 1.
    if (b[end - 3] == 0x82)
        return static_cast<uint32_t>(static_cast<uint16_t>(b[end - 2] << 8 | b[end - 1])) >> 13;
    // From counter 4 on, the word no longer fits a signed 16-bit value: 4 << 13 | 1 is 0x8001. It
    // then takes four bytes, high byte first. Their upper two are 0 for the words sent here, so
    // the test above cannot take one of them for the tag.
    return (uint32_t{b[end - 4]} << 24 | uint32_t{b[end - 3]} << 16 | uint32_t{b[end - 2]} << 8 | b[end - 1]) >> 13;
}

// The counter goes back to 1 after 7, so 0 marks only the first request after updRawSlaveResponse.
// Nine requests are needed to see the wrap.
TEST_F(ChannelBusThreaded, RawMasterRequestCounterRunsZeroThenOneToSeven)
{
    Channel& lin = link.lin();
    const uint8_t data[8] = {0x3C, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(lin.updRawSlaveResponse().getCode(), 0);
    std::vector<uint32_t> counters;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(lin.sendRawMasterRequest(data, 1).getCode(), 0);
        const auto sent = link.takeReceived();
        ASSERT_EQ(sent.size(), 1u);
        counters.push_back(counterOf(sent[0]));
    }
    EXPECT_EQ(counters, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 1}));

    // A refused request leaves the active state as it was.
    link.answerOnce("sendmasterreq", 3);
    // A successful request would have moved the counter from 1 to 2.
    EXPECT_EQ(lin.sendRawMasterRequest(data, 1).getCode(), 3);
    EXPECT_EQ(lin.getRawMasterState().requestCounter, 1u);
}

// The count 8191 selects continuous mode, in which no number of responses is expected; a smaller
// count is stored as the expected number.
TEST_F(ChannelBusThreaded, RawMasterRequestFlagWordAndContinuousMode)
{
    Channel& lin = link.lin();
    const uint8_t data[8] = {0x3C, 1, 2, 3, 4, 5, 6, 7};
    lin.updRawSlaveResponse();
    ASSERT_EQ(lin.sendRawMasterRequest(data, 8191).getCode(), 0);
    const auto sent = link.takeReceived();
    ASSERT_EQ(sent.size(), 1u);
    // Bits 9 to 11 are cleared from the count before the counter is added at bit 13: 8191 is
    // 0x1FFF and becomes 0x11FF with counter 0.
    const uint32_t flags = (8191u & ~0xE00u) | (0u << 13);
    EXPECT_EQ(hex(sent[0].bytes),
              hex(command("sendmasterreq", 1, {E::bin({0x3C, 1, 2, 3, 4, 5, 6, 7}), E::i16(static_cast<int16_t>(flags))})));
    const Channel::RawMasterState active = lin.getRawMasterState();
    EXPECT_EQ(active.continuous, 1u);
    EXPECT_EQ(active.expected, 0u);
    EXPECT_EQ(active.received, 0u);

    // The second request leaves continuous mode and carries counter 1, so its word is 3 | 0x2000 =
    // 0x2003.
    ASSERT_EQ(lin.sendRawMasterRequest(data, 3).getCode(), 0);
    EXPECT_EQ(lin.getRawMasterState().continuous, 0u);
    EXPECT_EQ(lin.getRawMasterState().expected, 3u);
    const auto second = link.takeReceived();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(hex(second[0].bytes),
              hex(command("sendmasterreq", 1, {E::bin({0x3C, 1, 2, 3, 4, 5, 6, 7}), E::i16(3 | 1 << 13)})));
}

// A LIN slave response to a raw master request, as the receiver hands it
// to the channel: id 0x3D, bus flag bit 4, request counter 1.
void receiveSlaveResponse(Channel& lin, const std::vector<uint8_t>& data)
{
    _KXC_FRAME frame{};
    frame.channel = lin.getNumber();
    frame.frameId = 0x3D;
    // The length is fixed, so callers pass exactly 8 data bytes.
    frame.length = 8;
    std::copy(data.begin(), data.end(), frame.data);
    // The request counter stands in the bus flags from bit 6 up.
    frame.busFlags = 0x10 | (1 << 6);
    // The report is created here and handed over; this function does not delete it.
    lin.processFrameReport(new kestrix::ReceivedReport<_KXC_FRAME>(kestrix::ReportFrame, lin.getNumber(), frame),
                           false);
}

// A request for more bytes than are stored fails with -100009 and consumes nothing. Eight bytes
// are stored and one is taken; asking for 8 then fails, yet the remaining 7 can still be read,
// starting at value 1.
TEST_F(ChannelBusThreaded, RawSlaveResponsesAreTakenWholeOrNotAtAll)
{
    Channel& lin = link.lin();
    uint8_t out[16] = {};
    EXPECT_EQ(lin.getRawSlaveResponse(nullptr, 8).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"data should not be null"});
    EXPECT_EQ(lin.getRawSlaveResponse(out, -1).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"length should not be negative"});

    // One slave response of 8 bytes, as the receiver stores it; a take of
    // one byte leaves 7.
    lin.updRawSlaveResponse();
    receiveSlaveResponse(lin, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(lin.getRawSlaveResponse(out, 1).getCode(), 0);
    EXPECT_EQ(lin.getRawSlaveResponse(out, 8).getCode(), -100009);
    EXPECT_EQ(lin.getRawSlaveResponse(out, 7).getCode(), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 7), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    // The store is empty now, so even one byte is refused.
    EXPECT_EQ(lin.getRawSlaveResponse(out, 1).getCode(), -100009);
}

TEST_F(ChannelBusThreaded, RawSlaveResponseSendChecksItsArguments)
{
    Channel& lin = link.lin();
    // Only the first mask byte is given; the language sets the other seven to 0, as the expected
    // command shows.
    const uint8_t req[8] = {1, 2, 3, 4, 5, 6, 7, 8}, mask[8] = {0xFF}, data[3] = {9, 8, 7};
    // A single null pointer among valid ones is enough for the refusal.
    EXPECT_EQ(lin.sendRawSlaveResponse(req, nullptr, data, 3).getCode(), -100008);
    EXPECT_EQ(errors.take(),
              std::vector<std::string>{"parameters 'reqdata', 'reqmask' and 'data' must not be NULL"});
    EXPECT_EQ(lin.sendRawSlaveResponse(req, mask, data, -2).getCode(), -100008);
    EXPECT_EQ(errors.take(), std::vector<std::string>{"length should not be negative"});
    // Both refusals happen before anything is sent.
    EXPECT_TRUE(link.takeReceived().empty());
    EXPECT_EQ(lin.sendRawSlaveResponse(req, mask, data, 3).getCode(), 0);
    const auto sent = link.takeReceived();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hex(sent[0].bytes), hex(command("sendslaveresp", 1,
                                              {E::bin({1, 2, 3, 4, 5, 6, 7, 8}), E::bin({0xFF, 0, 0, 0, 0, 0, 0, 0}),
                                               E::bin({9, 8, 7})})));
}

} // namespace
} // namespace kxtest
