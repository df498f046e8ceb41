// The connection's start-up sequence against the simulated device over a
// pseudo-terminal, byte for byte; its failures; channel lookups; closing.

#include "DebugLogFolder.h"
#include "SimFixture.h"
#include "WireBytes.h"
#include "core/ErrorCodes.h"
#include "core/SharedObject.h"
#include "root/NullHandleClass.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimReports.h"
#include "support/ModelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace kxtest {
namespace {

using kestrix::Channel;
using kestrix::Connection;
using kxsim::LinkKind;
using kxsim::Reply;

// Takes connections through start-up, failed start-up, lookups, section assignment and closing,
// and compares the bytes the simulated device received, the log lines and the resulting state.
// Most tests describe a device with a config, let OpenedDevice run the whole start-up and then
// look at its connection, which is empty when start-up failed. Scripted replies go in through a
// callback, since start-up is over once OpenedDevice has been constructed. Where a log folder or
// the root's switch is used, it is declared before the device so that it outlives the connection.
constexpr const char* kLog = "debug_port77";

// Sets the root's time-out switch for one scope.
class RootTimeoutSwitch {
public:
    // The switch lives in the process-wide root, so an instance has to exist before the connection
    // under test is opened. The destructor sets true instead of the earlier value, so these scopes
    // do not nest.
    explicit RootTimeoutSwitch(bool on) { kestrix::NullHandleClass::getInstance()->setTimeoutHandlingEnabled(on); }
    ~RootTimeoutSwitch() { kestrix::NullHandleClass::getInstance()->setTimeoutHandlingEnabled(true); }
};

// The kind codes in the channel list are 99 for the device channel, 0 for LIN and 1 for CAN.
// Version 321 differs from the fallbacks 200 and 300 checked below, so a test can tell a value
// read from the device from a substituted one.
kxsim::DeviceConfig device(uint16_t hardwareType, uint16_t firmware, const char* name)
{
    kxsim::DeviceConfig config;
    config.hardwareType = hardwareType;
    config.firmwareVersion = firmware;
    config.name = name;
    config.sdfVersion = 321;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1"}};
    return config;
}

// Keeps the raw bytes in order of arrival, so that the comparisons do not depend on any parsing of
// the commands.
std::vector<Bytes> wire(const kxsim::SimDevice& device)
{
    std::vector<Bytes> out;
    for (const kxsim::ReceivedCommand& c : device.received())
        out.push_back(c.bytes);
    return out;
}

// The start-up lines of the log, in order.
std::vector<std::string> startupLines(const DebugLogFolder& logs)
{
    // No prefix may be the beginning of another one: the inner loop does not stop at a match, so
    // such a line would be listed twice.
    static const char* kPrefixes[] = {"Initialize communication", "Request ", "Patched info", "Connection established"};
    std::vector<std::string> out;
    for (const std::string& line : logs.lines(kLog)) {
        for (const char* prefix : kPrefixes) {
            // Searching backwards from position 0 can only match at the start of the line, which
            // makes this a "starts with" test.
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
    }
    return out;
}

// The first five fields set up the device and the root; the last two are the results expected from
// them.
struct StartupCase {
    const char* label;
    uint16_t hardwareType;
    uint16_t firmware;
    const char* name;
    bool timeoutHandling;
    int32_t protocolVersion;
    uint32_t messageSize;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes of
// the struct.
void PrintTo(const StartupCase& c, std::ostream* os)
{
    *os << c.label;
}

class ConnectionStartupThreaded : public ::testing::TestWithParam<StartupCase> {};

// Builds the expected commands and log lines from the case, step by step as the protocol version
// allows. For "v0" that gives 3 commands; for "v5" it gives 9: silence, nop 4, targetid, nop 5,
// sysinfo, three channel queries and debug.
TEST_P(ConnectionStartupThreaded, SequenceIsByteExactInOrder)
{
    const StartupCase& c = GetParam();
    // Has to come before the device is opened, because the connection is expected to start with
    // this setting.
    RootTimeoutSwitch rootSwitch(c.timeoutHandling);
    DebugLogFolder logs;
    OpenedDevice open(LinkKind::Pty, device(c.hardwareType, c.firmware, c.name), logs.place());
    ASSERT_TRUE(open.connection);
    Connection& connection = *open.connection;
    EXPECT_TRUE(connection.isState(kestrix::ConnectionState::Established));
    EXPECT_EQ(connection.protocolSupportVersion(), c.protocolVersion);
    EXPECT_EQ(connection.getTransactionQueue().getMessageBufferSize(), c.messageSize);
    EXPECT_EQ(connection.getName(), c.name);
    EXPECT_EQ(connection.getTimeoutHandlingEnabled(), c.timeoutHandling);

    const Bytes chid0 = join({field("chid"), i16(0)});
    // Version 4 is asked for first whatever the device is, even for the version 0 case, because
    // the target ID that decides the final version is only requested afterwards.
    std::vector<Bytes> expected{msg("silence", {i16(0)}), msg("nop", {u8(4)}), msg("targetid")};
    std::vector<std::string> lines{"Initialize communication", "Request protocol version 4", "Request target ID",
                                   std::string("Patched info: hwtype=") + std::to_string(c.hardwareType) +
                                       " name=\"" + c.name + "\""};
    // Only versions above 4 need a second "nop"; version 4 was already requested by the first one.
    if (c.protocolVersion >= 5) {
        expected.push_back(msg("nop", {u8(static_cast<uint8_t>(c.protocolVersion))}));
        lines.push_back("Request protocol version " + std::to_string(c.protocolVersion) +
                        ", since firmware is compatible");
    }
    // A version 0 device is asked for neither its system information nor its channels, which is
    // why the last part of this test expects substitutes for both.
    if (c.protocolVersion >= 1) {
        expected.push_back(msg("sysinfo", {chid0, i16(0)}));
        lines.push_back("Request sysinfo");
        // One query for each of the three channels that device() configures.
        for (int16_t i = 0; i < 3; ++i)
            expected.push_back(msg("channel", {i16(i)}));
        // The "debug" command with 999 belongs to start-up only when time-out handling is off, and
        // it comes last.
        if (!c.timeoutHandling)
            expected.push_back(msg("debug", {chid0, i16(999)}));
    }
    lines.push_back("Connection established");
    std::vector<Bytes> got = wire(*open.device);
    // The keep-alive thread may have sent its first "nop" meanwhile.
    got.resize(std::min(got.size(), expected.size()));
    // Stops at the shorter list, so a missing command shows up in the size check below and not as
    // an access past the end.
    for (std::size_t i = 0; i < expected.size() && i < got.size(); ++i)
        EXPECT_EQ(hex(got[i]), hex(expected[i])) << "command " << i;
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(startupLines(logs), lines);

    // The simulator is configured with three channels and version 321 here too. Two channels, the
    // plain name "LIN" and version 200 show that the connection filled these in itself.
    if (c.protocolVersion == 0) {
        EXPECT_EQ(connection.getSupportredSDFVersion(), 200u);
        ASSERT_EQ(connection.get_channel_count(), 2u);
        const auto channels = connection.getChannels();
        EXPECT_EQ(channels[0]->getNumber(), 0);
        EXPECT_EQ(channels[0]->getKind(), kestrix::ChannelDevice);
        EXPECT_EQ(channels[0]->getName(), "DEVICE");
        EXPECT_EQ(channels[1]->getNumber(), 1);
        EXPECT_EQ(channels[1]->getKind(), kestrix::ChannelLIN);
        EXPECT_EQ(channels[1]->getName(), "LIN");
    } else {
        EXPECT_EQ(connection.getSupportredSDFVersion(), 321u);
        ASSERT_EQ(connection.get_channel_count(), 3u);
        EXPECT_EQ(connection.getLINChannels().at(0)->getName(), "LIN1");
        EXPECT_EQ(connection.getCANChannels().at(0)->getName(), "CAN1");
    }
}

// The two 0x500 cases differ in firmware, 500 against 513, and cover both message sizes at the
// same protocol version. Both settings of the time-out switch occur among the cases.
INSTANTIATE_TEST_SUITE_P(
    ProtocolVersions, ConnectionStartupThreaded,
    ::testing::Values(StartupCase{"v0", 0x100, 0, "Kestrix", false, 0, 512},
                      StartupCase{"v4_512", 0x500, 500, "Kestrix-DX-II", true, 4, 512},
                      StartupCase{"v4_5120", 0x500, 513, "Kestrix-DX-II", false, 4, 5120},
                      StartupCase{"v5", 0x501, 615, "Kestrix-HX-II", false, 5, 5120},
                      StartupCase{"v6", 0x501, 617, "Kestrix-HX-II", true, 6, 5120}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ConnectionStartupNetworkThreaded, UdpAndTcpDevicesAreHandedOutEstablished)
{
    for (LinkKind kind : {LinkKind::Udp, LinkKind::Tcp}) {
        OpenedDevice open(kind, device(0x501, 617, "Kestrix-HX-II"));
        ASSERT_TRUE(open.connection);
        EXPECT_TRUE(open.connection->isState(kestrix::ConnectionState::Established));
        EXPECT_EQ(open.connection->protocolSupportVersion(), 6);
        EXPECT_EQ(open.connection->get_channel_count(), 3u);
        EXPECT_EQ(open.connection->getKeepAlive().getName(), "KX-KeepA 127.0.0");
    }
}

TEST(ConnectionStartupFailureThreaded, SilenceDecidesAndTargetIdFallsBack)
{
    {
        // "silence" answered with -1 passes; "targetid" refused gives the
        // substitute identity (a protocol version 0 device here).
        OpenedDevice open(LinkKind::Pty, device(0x501, 617, "Kestrix-HX-II"), {}, [](kxsim::SimDevice& d) {
            Reply minusOne;
            minusOne.code = -1;
            d.setReply("silence", minusOne);
            Reply refused;
            refused.code = -5;
            d.setReply("targetid", refused);
        });
        ASSERT_TRUE(open.connection);
        const _KXC_TARGETID id = open.connection->getTargetId();
        // None of these values come from the configured device, which is 0x501 with firmware 617.
        EXPECT_EQ(id.hwtype, 0x100);
        EXPECT_EQ(id.version, 0);
        EXPECT_EQ(id.snum, 0xFFFFFFFFu);
        EXPECT_EQ(id.heap, 0xFFFFFFFFu);
        EXPECT_EQ(id.spare, 0u);
        EXPECT_STREQ(id.name, "Kestrix");
        EXPECT_EQ(open.connection->getName(), "Kestrix");
        // The simulator's own table gives the expected version for the substitute identity, the
        // same pair as in the "v0" case above.
        EXPECT_EQ(open.connection->protocolSupportVersion(), kxsim::protocolVersionOf(0x100, 0));
        EXPECT_EQ(open.connection->get_channel_count(), 2u);
    }
    {
        // Protocol version 4 without a usable "sysinfo" answer: 300.
        OpenedDevice open(LinkKind::Pty, device(0x500, 500, "Kestrix-DX-II"), {}, [](kxsim::SimDevice& d) {
            Reply failing;
            failing.code = -1;
            d.setReply("sysinfo", failing);
        });
        ASSERT_TRUE(open.connection);
        // Neither the configured 321 nor the 200 of a version 0 device.
        EXPECT_EQ(open.connection->getSupportredSDFVersion(), 300u);
    }
    {
        // A "silence" that times out fails the connection: nothing handed out.
        DebugLogFolder logs;
        OpenedDevice open(LinkKind::Pty, device(0x501, 617, "Kestrix-HX-II"), logs.place(), [](kxsim::SimDevice& d) {
            Reply none;
            none.mode = Reply::NoAnswer;
            d.setReply("silence", none);
        });
        EXPECT_FALSE(open.connection);
        // Only "silence" itself was sent; start-up did not go on to "nop".
        EXPECT_EQ(open.device->received().size(), 1u);
        std::vector<std::string> states;
        for (const std::string& line : logs.lines(kLog)) {
            if (line.rfind("ConnectionState changed", 0) == 0)
                states.push_back(line);
        }
        // The list is compared whole, so an Established state in between or a further change after
        // Error would fail too.
        EXPECT_EQ(states, (std::vector<std::string>{"ConnectionState changed from Uninitialized to Connected",
                                                    "ConnectionState changed from Connected to Error"}));
    }
}

TEST(ConnectionThreadNames, TagsFollowThePortName)
{
    struct Case {
        const char* port;
        const char* tag;
    };
    // A leading "/dev/tty" is dropped if something follows it, and other names are cut to seven
    // characters. "/dev/tty" alone has nothing after the prefix, so it is cut like the others to
    // "/dev/tt".
    for (const Case& c : {Case{"/dev/ttyUSB0", "USB0"}, Case{"COM12", "COM12"}, Case{"/dev/tty", "/dev/tt"},
                          Case{"127.0.0.1:400", "127.0.0"}, Case{"1234567", "1234567"}})
        EXPECT_EQ(Connection::threadTag(c.port), c.tag) << c.port;

    LinkedDevice link(LinkKind::Pty, 0);
    link.connection->setThreadNames("/dev/ttyACM3");
    EXPECT_EQ(link.connection->getReceiver().getName(), "KX-RecvT ACM3");
    EXPECT_EQ(link.connection->getKeepAlive().getName(), "KX-KeepA ACM3");
}

TEST(ConnectionLookupsThreaded, ListsCountsNamesAndNumbers)
{
    kxsim::DeviceConfig config;
    // The CAN channel comes before the LIN ones and both LIN channels share a name, so that index,
    // number and name lookups give different answers.
    config.channels = {{0, 99, "DEVICE"}, {1, 1, "CAN"}, {2, 0, "LIN"}, {3, 0, "LIN"}};
    LinkedDevice link(LinkKind::Pty, 4, config);
    Connection& c = *link.connection;
    EXPECT_EQ(c.get_channel_count(), 4u);
    EXPECT_EQ(c.getLINChannelCount(), 2u);
    EXPECT_EQ(c.getCANChannelCount(), 1u);
    ASSERT_NE(c.getDefaultChannel(), nullptr);
    // The default is the first LIN channel, not the channel with the lowest number.
    EXPECT_EQ(c.getDefaultChannel()->getNumber(), 2);
    // The index counts within the kind: LIN index 1 is channel 3, and index 2 is past the end and
    // gives an empty result.
    EXPECT_EQ(c.getLINChannelByIndex(1)->getNumber(), 3);
    EXPECT_FALSE(c.getLINChannelByIndex(2));
    EXPECT_EQ(c.getCANChannelByIndex(0)->getNumber(), 1);
    EXPECT_EQ(c.getChannelByIndex(0)->getNumber(), 0);
    // Of two channels with the same name the first is returned. Names are case-sensitive, and a
    // lookup for one kind does not see channels of the other.
    EXPECT_EQ(c.getLINChannelByName("LIN")->getNumber(), 2);
    EXPECT_FALSE(c.getLINChannelByName("lin"));
    EXPECT_FALSE(c.getCANChannelByName("LIN"));
    EXPECT_EQ(c.getChannelByName("DEVICE")->getNumber(), 0);
    // The lookups that hand a channel out register its handle.
    Channel* device = c.getChannelByNumber(0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(SharedObject::findHandle(device->getPropertyManager()));
    EXPECT_TRUE(SharedObject::findHandle(c.getDefaultChannel()->getPropertyManager()));
    // Channel 3 was reached by index above and by findChannelByNumber here, and neither registers
    // a handle. Fetching it with getChannelByNumber earlier in this test would break the check.
    EXPECT_FALSE(SharedObject::findHandle(c.findChannelByNumber(3)->getPropertyManager()));
    // 65536 has zero in its low 16 bits, so a number cut to 16 bits would wrongly find channel 0.
    EXPECT_EQ(c.getChannelByNumber(65536), nullptr);
    EXPECT_EQ(c.getChannelByNumber(4), nullptr);
}

TEST(ConnectionSectionsThreaded, SectionsGoToTheNextFreeChannelOfTheirKind)
{
    kxsim::DeviceConfig config = device(0x501, 617, "Kestrix-HX-II");
    // L1 keeps sections off (attribute2 bit 0); L3 carries other bits only.
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "L1", 20000, 0, 1, 0}, {2, 0, "L2"}, {3, 1, "C1"},
                       {4, 0, "L3", 20000, 1, 2, 1}};
    OpenedDevice open(LinkKind::Pty, config);
    ASSERT_TRUE(open.connection);
    auto file = std::make_shared<sdf::model::SDFFile>(0, "test", 300);
    std::vector<std::shared_ptr<sdf::model::AbstractSection>> sections;
    // Three LIN sections compete for the two LIN channels that accept one.
    for (const char* name : {"A", "B", "C"})
        sections.push_back(ModelBuilder::lin(name).inFile(file).build());
    sections.push_back(ModelBuilder::can("CAN").inFile(file).build());
    // The result is 0 although section "C" is left without a channel.
    EXPECT_EQ(open.connection->assignSections(file), 0);
    auto sectionOf = [&](uint32_t number) { return open.connection->getChannelByNumber(number)->section(); };
    // Channel 1 is skipped, so "A" goes to 2 and "B" to 4. The CAN section, last in the list,
    // still gets channel 3 because each kind is matched on its own.
    EXPECT_EQ(sectionOf(1), nullptr);
    EXPECT_EQ(sectionOf(2), sections[0]);
    EXPECT_EQ(sectionOf(4), sections[1]);  // "C" finds no channel left
    EXPECT_EQ(sectionOf(3), sections[3]);
    EXPECT_EQ(sectionOf(0), nullptr);
    // A null file is accepted and also answers 0.
    EXPECT_EQ(open.connection->assignSections(nullptr), 0);
}

TEST(ConnectionCloseThreaded, SilencesClosesAndStops)
{
    DebugLogFolder logs;
    OpenedDevice open(LinkKind::Pty, device(0x501, 617, "Kestrix-HX-II"), logs.place());
    ASSERT_TRUE(open.connection);
    Connection& c = *open.connection;
    // Drops the start-up commands, so that what is found below was sent after this point.
    open.device->clearReceived();
    c.destroy();
    EXPECT_TRUE(c.isState(kestrix::ConnectionState::Closed));
    const std::vector<Bytes> got = wire(*open.device);
    ASSERT_FALSE(got.empty());
    // Channel -1 and no mode: the bare message.
    EXPECT_EQ(hex(got.back()), hex(msg("silence")));
    EXPECT_TRUE(c.getTransport()->isClosed());
    EXPECT_FALSE(c.getReceiver().isRunning());
    EXPECT_FALSE(c.getKeepAlive().isRunning());
    EXPECT_TRUE(logs.contains(kLog, "Close connection, silence device"));
    // A second shutdown does nothing.
    open.device->clearReceived();
    c.destroy();
    EXPECT_TRUE(open.device->received().empty());
}

TEST(ConnectionCloseThreaded, CloseWhileTheDeviceStreamsReports)
{
    namespace rep = kxsim::reports;
    OpenedDevice open(LinkKind::Pty, device(0x501, 617, "Kestrix-HX-II"));
    ASSERT_TRUE(open.connection);
    open.connection->getChannelByNumber(1)->setDefaultModes(1, 1);
    std::atomic<bool> streaming{true};
    // From here on the name "device" means this thread and hides the helper function of the same
    // name.
    std::thread device([&] {
        for (uint32_t i = 0; streaming.load(); ++i) {
            open.device->send(rep::frep(1, static_cast<int32_t>(i), 0x04, {0x21, static_cast<uint8_t>(i)}));
            open.device->send(rep::x(-1, rep::xBlock(0x01, 0x00, rep::linIdField(0, 0, 0x22), i, {1, 2})));
            open.device->send(rep::evrep(1, 0, 3, i));
            open.device->send(rep::m(1, i, {0x00, 0x01, 0x05, 0x2A}));
        }
    });
    std::thread consumer([&] {
        _KXC_FRAME frames[16];
        while (streaming.load())
            open.connection->getReportQueues().takeReports(frames, kestrix::ReportFrame, 16, 1, 5);
    });
    // Lets both threads get going, so that the close happens in the middle of traffic.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    open.connection->destroy();
    // These checks must not be ASSERTs: leaving the test with the threads unjoined would end the
    // whole process.
    EXPECT_TRUE(open.connection->isState(kestrix::ConnectionState::Closed));
    EXPECT_FALSE(open.connection->getReceiver().isRunning());
    // Cleared only after the close, so reports keep coming and being taken throughout it. Both
    // threads use "open" by reference and have to be joined before it goes.
    streaming = false;
    consumer.join();
    device.join();
}

} // namespace
} // namespace kxtest
