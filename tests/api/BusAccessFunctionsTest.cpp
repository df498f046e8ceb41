// The DTL, raw, monitor and direct-mode exports against the simulated
// device: what they send, what they refuse before sending, and the reads
// from the direct-mode queue.

#include "api/ApiFixture.h"
#include "core/ErrorStream.h"
#include "simdevice/SimReports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace kxtest;

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

std::vector<std::string> names(const kxsim::SimDevice& device)
{
    std::vector<std::string> out;
    for (const auto& command : device.received())
        out.push_back(command.name);
    return out;
}

kxsim::Reply failing(int32_t code)
{
    kxsim::Reply reply;
    reply.code = code;
    return reply;
}

const kxsim::ReceivedCommand* lastNamed(const std::vector<kxsim::ReceivedCommand>& received, const std::string& name)
{
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

} // namespace

TEST(BusAccess, DtlRawAndMonitorCommands)
{
    ApiDevice api;
    EXPECT_EQ(KXC_getDTLRequestStatus(api.lin), 0);
    EXPECT_EQ(KXC_getDTLResponseStatus(api.lin), 0);
    const uint8_t request[] = {0x22, 0xF1, 0x90};
    EXPECT_EQ(KXC_sendDTLRequest(api.lin, 0x0A, 3, request), 0);
    EXPECT_EQ(KXC_getDTLRequestStatus(api.lin), 2);
    EXPECT_EQ(KXC_getDTLResponseStatus(api.lin), 0);
    EXPECT_EQ(KXC_sendDTLResponse(api.lin, 0x0A, 3, request), 0);
    EXPECT_EQ(KXC_getDTLResponseStatus(api.lin), 2);
    EXPECT_EQ(KXC_setDTLMode(api.lin, 1), 0);
    EXPECT_EQ(KXC_setDTLMode(api.lin, 3), -100008);

    // Captured slave responses: none after the update.
    const uint8_t frame[8] = {0x3C, 1, 2, 3, 4, 5, 6, 7};
    uint8_t taken[8];
    EXPECT_EQ(KXC_sendRawMasterRequest(api.lin, frame, 1), 0);
    EXPECT_EQ(KXC_updRawSlaveResponse(api.lin), 0);
    EXPECT_EQ(KXC_getRawSlaveResponse(api.lin, taken, 1), -100009);
    const uint8_t mask[8] = {0xFF};
    EXPECT_EQ(KXC_sendRawSlaveResponse(api.lin, frame, mask, frame, 8), 0);

    // Monitor: mon_set_xmit is LIN only, mon_set and mon_xmit reach the
    // device on CAN too.
    const int data[] = {1, 2, -1};
    api.device->clearReceived();
    EXPECT_EQ(KXC_mon_set_xmit(api.can, 0x100, data, 3, 10), -100002);
    EXPECT_EQ(KXC_mon_set(api.can, 0x100, data, 3), 0);
    EXPECT_EQ(KXC_mon_xmit(api.can, 0x100, 10), 0);
    EXPECT_EQ(names(*api.device), (std::vector<std::string>{"mon_set", "mon_xmit"}));
    EXPECT_EQ(KXC_mon_set(api.channel0, 1, data, 3), -100002);
    EXPECT_EQ(KXC_mon_xmit(api.channel0, 1, 10), -100002);

    api.device->clearReceived();
    EXPECT_EQ(KXC_mon_set_xmit(api.lin, 0x10, data, 3, 10), 0);
    api.device->setReplyOnce("mon_set", failing(9));
    EXPECT_EQ(KXC_mon_set_xmit(api.lin, 0x10, data, 3, 10), 9);
    EXPECT_EQ(names(*api.device), (std::vector<std::string>{"mon_set", "mon_xmit", "mon_set"}));

    api.device->clearReceived();
    const std::vector<int> tooMany(1025, 1);
    EXPECT_EQ(KXC_mon_set(api.lin, 0x10, tooMany.data(), 1025), -100008);
    EXPECT_EQ(KXC_mon_set(api.lin, 0x10, nullptr, 2), -100008);
    EXPECT_EQ(lastError(), "databytes should not be null");
    EXPECT_EQ(KXC_mon_set_xmit(api.lin, 0x10, nullptr, 2, 1), -100008);
    EXPECT_EQ(KXC_sendDTLRequest(api.lin, 1, 4, nullptr), -100008);
    EXPECT_EQ(lastError(), "data should not be null");
    EXPECT_EQ(KXC_sendRawMasterRequest(api.lin, nullptr, 1), -100008);
    EXPECT_EQ(KXC_getRawSlaveResponse(api.lin, nullptr, 8), -100008);
    EXPECT_EQ(KXC_sendRawSlaveResponse(api.lin, frame, nullptr, frame, 8), -100008);
    EXPECT_EQ(names(*api.device), std::vector<std::string>{});
}

TEST(DirectMode, CommandSequencesAndRefusals)
{
    ApiDevice api;
    api.device->clearReceived();
    EXPECT_EQ(KXC_dmStart(api.lin, 0, 1, 2, 3), -100008);
    EXPECT_EQ(KXC_dmStart(api.can, 9600, 1, 2, 3), -100008);
    EXPECT_EQ(KXC_dmPulse(api.can, 1, 2), -100008);
    EXPECT_EQ(KXC_dmStop(api.can), -100008);
    uint8_t buffer[16];
    EXPECT_EQ(KXC_dmWrite(api.lin, nullptr, 4), -100008);
    EXPECT_EQ(KXC_dmRead(api.lin, nullptr, 4), -100008);
    EXPECT_EQ(KXC_dmRead(api.lin, buffer, 0), -100008);
    EXPECT_EQ(KXC_dmReadTimeout(api.can, buffer, 4, 0), -100008);
    EXPECT_EQ(names(*api.device), std::vector<std::string>{});
    EXPECT_EQ(KXC_dmPrepare(api.can, 1), -100002);
    EXPECT_EQ(KXC_dmReportConfig(api.can, 5, 8), -100002);

    EXPECT_EQ(KXC_dmStart(api.lin, 9600, 1, 0xFFFFFFFF, 0xFFFFFFFF), 0);
    EXPECT_EQ(names(*api.device), (std::vector<std::string>{"dm_config", "dm_config", "dm_open", "dm_rep"}));
    // The second "dm_config" fails: nothing after it is sent.
    api.device->clearReceived();
    api.device->setReplyOnce("dm_config", kxsim::Reply{});
    api.device->setReplyOnce("dm_config", failing(12));
    EXPECT_EQ(KXC_dmStart(api.lin, 9600, 1, 2, 3), 12);
    EXPECT_EQ(names(*api.device), (std::vector<std::string>{"dm_config", "dm_config"}));

    const Bytes big(2000, 0x42);
    api.device->clearReceived();
    EXPECT_EQ(KXC_dmWrite(api.lin, big.data(), 2000), 1023);
    ASSERT_EQ(api.device->received().size(), 1u);
    EXPECT_GE(api.device->received()[0].bytes.size(), 1023u);
    EXPECT_LT(api.device->received()[0].bytes.size(), 1100u);
    api.device->setReplyOnce("dm_send", failing(5));
    EXPECT_EQ(KXC_dmWrite(api.lin, big.data(), 3), -5);

    // "dm_rep" with bytes -1 carries the time-out alone: one element less.
    api.device->clearReceived();
    EXPECT_EQ(KXC_dmReportConfig(api.lin, 5, 8), 0);
    EXPECT_EQ(KXC_dmReportConfig(api.lin, 5, -1), 0);
    const auto received = api.device->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_LT(received[1].bytes.size(), received[0].bytes.size());
    EXPECT_EQ(KXC_dmPrepare(api.lin, 1), 0);
    EXPECT_EQ(KXC_dmDelay(api.lin, 100), 0);
    EXPECT_EQ(lastNamed(api.device->received(), "dm_timer") != nullptr, true);
    EXPECT_EQ(KXC_dmStop(api.lin), 0);
}

TEST(DirectMode, ReadsTakeQueuedBytesWithinTheirTime)
{
    ApiDevice api;
    uint8_t buffer[16] = {};
    // Nothing queued.
    EXPECT_EQ(KXC_dmReadTimeout(api.lin, buffer, 10, 0), -100022);
    auto start = Clock::now();
    EXPECT_EQ(KXC_dmReadTimeout(api.lin, buffer, 10, 100), -100022);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));

    // Bytes from before a start are read like any others; a partial read
    // answers after the deadline with what came.
    api.device->send(kxsim::reports::dmrep(1, {1, 2, 3, 4}));
    ASSERT_EQ(KXC_dmStart(api.lin, 9600, 1, 2, 3), 0);
    start = Clock::now();
    EXPECT_EQ(KXC_dmReadTimeout(api.lin, buffer, 10, 150), 4);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 4}));

    api.device->send(kxsim::reports::dmrep(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    start = Clock::now();
    EXPECT_EQ(KXC_dmReadTimeout(api.lin, buffer, 10, 2000), 10);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(buffer[9], 9);
    // The two left and three more arrive while a blocking read waits.
    api.device->sendAfter(kxsim::reports::dmrep(1, {12, 13, 14}), 50);
    EXPECT_EQ(KXC_dmRead(api.lin, buffer, 5), 5);
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{10, 11, 12, 13, 14}));
}

TEST(DirectModeCloseThreaded, ABlockedReadEndsWhenItsConnectionCloses)
{
    auto api = std::make_unique<ApiDevice>();
    KXC_HANDLE lin = api->lin;
    auto read = std::async(std::launch::async, [lin] {
        uint8_t buffer[4];
        return KXC_dmRead(lin, buffer, sizeof buffer);
    });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    KXC_close(api->connection);
    ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(read.get(), -100003);
}
