// Device discovery against the discovery responder on 127.0.0.1: replies
// into records, follow-up answers into transport types and ports, retries,
// and a discovered record opened over TCP. No datagram leaves 127.0.0.1.

#include "device/NetworkDiscovery.h"

#include "device/SimFixture.h"
#include "simdevice/SimDiscovery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>

namespace {

using kestrix::DiscoveryPlace;

// Runs network discovery against a local responder and checks the records it fills in and the
// queries it sends. The Discovery fixture replaces the adapter list, the broadcast address, the
// port and the send function, so discovery runs its normal course but can only reach the
// responder. A test first scripts the device replies and the follow-up answers, then calls run()
// and looks at the records and the recorded sends. The parsing functions are tested on their own
// without any socket.
constexpr const char* kLoopback = "127.0.0.1";

struct Sent {
    std::string address;
    std::string text;
};

// The responder and a place that sends only to it, recording every send.
struct Discovery {
    // Declared before the place, which takes its port from it. The send function keeps a pointer
    // to this object, so it must stay where it was constructed.
    kxsim::SimDiscovery responder;
    std::mutex mutex;
    std::vector<Sent> sent;
    DiscoveryPlace place;

    Discovery()
    {
        place.broadcastAddress = kLoopback;
        place.port = responder.port();
        place.adapters = [] { return std::set<std::string>{kLoopback}; };
        place.send = [this](int socket, const std::string& address, uint16_t port, const std::string& text) {
            {
                // Held only while recording, not during the send itself.
                std::lock_guard<std::mutex> guard(mutex);
                sent.push_back({address, text});
            }
            EXPECT_EQ(address, kLoopback);
            // A wrong address or port returns false and nothing is sent.
            return address == kLoopback && port == responder.port() && sendTo(socket, port, text);
        };
    }

    static bool sendTo(int socket, uint16_t port, const std::string& text)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The length includes the terminating zero, which is part of each query.
        return ::sendto(socket, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) > 0;
    }

    std::vector<std::string> followUpQueries()
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<std::string> out;
        for (const Sent& s : sent) {
            // Only follow-up queries begin this way; the general device queries are recorded too
            // but left out here.
            if (s.text.rfind("ZuloK", 0) == 0)
                out.push_back(s.text);
        }
        return out;
    }

    int32_t run(std::vector<_KXC_PORTINFO>& records, int32_t capacity, int32_t timeoutMs)
    {
        // At least one record is allocated, so that data() is a usable pointer even for capacity
        // 0. The capacity is a local copy, so what discovery writes to it does not reach the
        // caller.
        records.assign(std::max(capacity, 1), _KXC_PORTINFO{});
        return kestrix::discoverNetworkDevices(records.data(), &capacity, timeoutMs, place);
    }
};

const std::string kBench = "KESTRIX-DX-II; IP: 127.0.0.1; MAC: 00-11-22-33-44-55; NAME: Bench A;";

TEST(DiscoveryTexts, RepliesFollowUpsAndPorts)
{
    kestrix::DeviceReply reply;
    ASSERT_TRUE(kestrix::parseDeviceReply(kBench, reply));
    EXPECT_EQ(reply.name, "Bench A");
    EXPECT_EQ(reply.address, "127.0.0.1");
    EXPECT_EQ(reply.mac, "00-11-22-33-44-55");
    EXPECT_EQ(reply.protocol, 0);
    EXPECT_FALSE(reply.kestrixNX);
    // The device type is recognised in lower case as well.
    ASSERT_TRUE(kestrix::parseDeviceReply("kestrix-nx; IP: 10.0.0.5;", reply));
    EXPECT_TRUE(reply.kestrixNX);
    // A protocol number too large for 32 bits becomes the largest value, and an incomplete MAC is
    // dropped. The same reply object is used again, so this also shows that the MAC from the first
    // parse does not linger.
    ASSERT_TRUE(kestrix::parseDeviceReply("D; IP: 1.2.3.4; PROTOCOL: 99999999999; MAC: 00-11", reply));
    EXPECT_EQ(reply.protocol, INT32_MAX);
    EXPECT_EQ(reply.mac, "");
    EXPECT_FALSE(kestrix::parseDeviceReply("no address here", reply));
    EXPECT_FALSE(kestrix::parseDeviceReply("", reply));

    // The last field may lack its closing ";" and then runs to the end of the text. A missing
    // start marker gives an empty text.
    EXPECT_EQ(kestrix::textBetween("A: 1; B: 2", "B: ", ";"), "2");
    EXPECT_EQ(kestrix::textBetween("A: 1; B: 2", "C: ", ";"), "");
    const auto answer = kestrix::parseFollowUpAnswer("SWITCH_MODE: client; DLL_CONNECTOR_PORT: 6000;");
    EXPECT_EQ(answer.switchMode, "client");
    EXPECT_EQ(answer.connectorPort, "6000");

    // Leading blanks, a plus sign and trailing letters are tolerated, so " +80x" is 80. Zero
    // stands for no usable port: out of range, negative, not a number or empty.
    const std::pair<const char*, uint32_t> ports[] = {{"6000", 6000}, {" +80x", 80}, {"0", 0},     {"65536", 0},
                                                      {"-5", 0},      {"abc", 0},    {"", 0},      {"99999999999999", 0}};
    for (const auto& [text, port] : ports)
        EXPECT_EQ(kestrix::connectorPortValue(text), port) << text;
}

TEST(DiscoveryThreaded, ReplyGivesOneRecordAndTheFollowUpItsTransport)
{
    struct Case {
        const char* answer;
        uint32_t type;
        int32_t port;  // -1: the discovery port
    };
    // "client" in either spelling gives type 2 and "server" type 1. Port 2048 is used when the
    // answer names none or an unusable one: 70000 is above 65535, so it counts as none.
    const Case cases[] = {
        {"SWITCH_MODE: client; DLL_CONNECTOR_PORT: 6000;", 2, 6000},
        {"SWITCH_MODE: client;", 2, 2048},
        {"SWITCH_MODE: server;", 1, -1},
        {"SWITCH_MODE: client; DLL_CONNECTOR_PORT: 70000;", 2, 2048},
        {"SWITCH_MODE: Client; DLL_CONNECTOR_PORT: none;", 2, 2048},
    };
    for (const Case& c : cases) {
        Discovery d;
        d.responder.setReplies({kBench});
        d.responder.setFollowUpAnswers({c.answer});
        std::vector<_KXC_PORTINFO> records;
        ASSERT_EQ(d.run(records, 4, 300), 1) << c.answer;
        EXPECT_STREQ(records[0].name, "Bench A\\MAC:00-11-22-33-44-55");
        EXPECT_STREQ(records[0].device, "127.0.0.1");
        EXPECT_EQ(records[0].type, c.type) << c.answer;
        // The responder's port is known only at run time, so the table marks it with -1.
        EXPECT_EQ(records[0].portNr, c.port < 0 ? d.responder.port() : static_cast<uint32_t>(c.port)) << c.answer;
        const auto queries = d.followUpQueries();
        ASSERT_FALSE(queries.empty());
        EXPECT_EQ(queries[0], "ZuloK; MAC: 00-11-22-33-44-55; Get; SWITCH_MODE;");
        // Both device queries, each with its zero byte.
        const auto got = d.responder.received();
        // The follow-up queries arrive at the same responder, so there can be more than two.
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[0].text, "Tolvaris device query; MAC: ff-ff-ff-ff-ff-ff; VERSION: 2;");
        // The text has 58 characters, and its zero byte makes 59.
        EXPECT_EQ(got[0].length, 59u);
        EXPECT_EQ(got[1].length, 46u);
    }
}

TEST(DiscoveryThreaded, IgnoredRepliesEmptyRunsAndLongNames)
{
    {
        Discovery d;
        // The first reply has an address but comes from a device type that is passed over; the
        // second has no address at all.
        d.responder.setReplies({"KESTRIX-NX; IP: 127.0.0.1;", "garbage"});
        std::vector<_KXC_PORTINFO> records;
        EXPECT_EQ(d.run(records, 4, 200), 0);
    }
    {
        Discovery d;
        d.responder.setReplies({kBench});
        std::vector<_KXC_PORTINFO> records;
        // Without room for a record the reply is not followed up either.
        EXPECT_EQ(d.run(records, 0, 200), 0);
        EXPECT_EQ(d.followUpQueries().size(), 0u);
    }
    {
        Discovery d;
        d.place.adapters = [] { return std::set<std::string>{}; };
        std::vector<_KXC_PORTINFO> records;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(d.run(records, 4, 2000), 0);
        // With no adapter there is nothing to wait for, so the call returns long before its 2000
        // ms are over.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    }
    {
        Discovery d;
        // "\MAC:" and the address would add 22 characters and make 254. The record is expected to
        // hold the name alone, uncut and without that suffix.
        const std::string name(232, 'n');
        d.responder.setReplies({"D; IP: 127.0.0.1; MAC: 00-11-22-33-44-55; NAME: " + name + ";"});
        d.responder.setFollowUpAnswers({"SWITCH_MODE: server;"});
        std::vector<_KXC_PORTINFO> records;
        ASSERT_EQ(d.run(records, 1, 300), 1);
        EXPECT_EQ(std::string(records[0].name), name);
    }
}

TEST(DiscoveryThreaded, HigherProtocolLaterAsksAgainInTheLongFormAndKeepsTheName)
{
    Discovery d;
    d.responder.setReplies({"D; IP: 127.0.0.1; MAC: 00-11-22-33-44-55; NAME: First;",
                            "D; IP: 127.0.0.1; MAC: 00-11-22-33-44-55; NAME: Second; PROTOCOL: 1;"});
    // No answers, so that the device stays open to a second question. The time-out of 300 ms is
    // shorter than the one-second repeat, so the second round can only come from the higher
    // protocol.
    d.responder.setFollowUpAnswers({});
    std::vector<_KXC_PORTINFO> records;
    // Both replies carry the same MAC and therefore share one record, which keeps the first name.
    ASSERT_EQ(d.run(records, 4, 300), 1);
    EXPECT_STREQ(records[0].name, "First\\MAC:00-11-22-33-44-55");
    const auto queries = d.followUpQueries();
    ASSERT_GE(queries.size(), 4u);
    EXPECT_EQ(queries[0], "ZuloK; MAC: 00-11-22-33-44-55; Get; SWITCH_MODE;");
    // Each question goes out twice, to the device and to the broadcast address, so the second
    // question starts at index 2.
    EXPECT_EQ(queries[2], "ZuloK; MAC: 00-11-22-33-44-55;Get;SWITCH_MODE;DLL_CONNECTOR_PORT");
}

TEST(DiscoveryThreaded, SilentDeviceIsAskedOncePerSecondUntilTheTimeOut)
{
    Discovery d;
    d.responder.setReplies({kBench});
    std::vector<_KXC_PORTINFO> records;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(d.run(records, 1, 2500), 1);
    const auto took = std::chrono::steady_clock::now() - start;
    // Asked at 0, 1 and 2 s, each time to the device and the broadcast address.
    EXPECT_EQ(d.followUpQueries().size(), 6u);
    // A device that does not answer makes discovery use its whole time-out. The bounds leave 100
    // ms below it and a second above for a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(2400));
    EXPECT_LT(took, std::chrono::milliseconds(3500));
    // Without any answer the record keeps type 1.
    EXPECT_EQ(records[0].type, 1u);
}

TEST(DiscoveryThreaded, DiscoveredTcpRecordOpensEstablished)
{
    kxsim::DeviceConfig config;
    config.hardwareType = 0x501;
    config.firmwareVersion = 617;
    config.name = "Kestrix-HX-II";
    config.sdfVersion = 321;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    kxsim::SimDevice device(kxsim::LinkKind::Tcp, config);
    device.start();
    Discovery d;
    d.responder.setReplies({kBench});
    // The answer names the port the simulated TCP device really listens on, so the record leads to
    // it and not to the responder.
    d.responder.setFollowUpAnswers({"SWITCH_MODE: client; DLL_CONNECTOR_PORT: " + std::to_string(device.port()) + ";"});
    std::vector<_KXC_PORTINFO> records;
    ASSERT_EQ(d.run(records, 1, 500), 1);
    // The type is passed on to create() below, so the test stops here if it is not the TCP one.
    ASSERT_EQ(records[0].type, 2u);
    auto connection = kestrix::ConnectionBase::create(
        new kestrix::NetDeviceConnection(records[0].device, records[0].portNr, kestrix::ConnectionType::Tcp),
        records[0].type);
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->isState(kestrix::ConnectionState::Established));
    // The connection is closed while the device is still there to take its last commands.
    connection.reset();
    device.stop();
}

} // namespace
