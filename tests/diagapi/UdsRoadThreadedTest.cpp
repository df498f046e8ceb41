// The diagnostic road with named properties against the simulated ECU's UDS
// server: every road in-process over a pseudo-terminal (the C code of
// kx_uds_road, run here so that the test can drive the ECU's tester), and the
// first two roads by the program kx_uds_road on libkestrix.so over TCP and
// UDP, given the simulated device's address.

#include "uds_road.h"

#include "api/ApiFixture.h"
#include "simdevice/SimEcu.h"
#include "simdevice/SimUdsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint16_t kCan = 2;

kxsim::UdsServerConfig roadServer()
{
    kxsim::UdsServerConfig c;
    const std::string record = KX_ROAD_RECORD;
    c.dids[0xF190] = kxsim::Bytes(record.begin(), record.end());
    c.routines[0xFF01] = {3, 30, 0x02, {0xCD, 0xEF}};
    c.maxBlockLength = 130;  // several TransferData blocks for the download
    c.dtcs = {{0x123456, 0x2F, 0x20, 0x05, {}, {}}, {0x0A0B0C, 0x08, 0x40, 0x7F, {}, {}}};
    return c;
}

kxsim::IsoTpNodeConfig servedNode(const std::shared_ptr<kxsim::SimUdsServer>& server)
{
    kxsim::IsoTpNodeConfig node;
    node.flow = {{0, 16, 0}};
    kxsim::SimUdsServer::serve(node, server);
    return node;
}

// The ECU around a server, on the CAN channel of a simulated device.
struct RoadEcu {
    RoadEcu(kxsim::SimDevice& device) : ecu(device, true), server(std::make_shared<kxsim::SimUdsServer>(roadServer()))
    {
        ecu.setPeer(kCan, servedNode(server));
    }
    kxsim::SimEcu ecu;
    std::shared_ptr<kxsim::SimUdsServer> server;
};

struct Steps {
    RoadEcu* ecu = nullptr;
    std::thread tester;
    Clock::time_point testerPresentStopped;
};

void onStep(int step, void* user)
{
    auto& steps = *static_cast<Steps*>(user);
    switch (step) {
    case 103: steps.testerPresentStopped = Clock::now(); break;
    case 6: {
        // The ECU turns tester: ids swapped, one request after the service waits.
        kxsim::IsoTpNodeConfig tester;
        tester.receiveId = 2;
        tester.sendId = 1;
        steps.ecu->ecu.setPeer(kCan, tester);
        steps.tester = std::thread([&steps] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            steps.ecu->ecu.peerSends(kCan, {0x22, 0xF1, 0x90});
        });
        break;
    }
    case 106: steps.tester.join(); break;
    default: break;
    }
}

TEST(UdsRoadThreaded, EveryRoadOverAPseudoTerminal)
{
    kxtest::ApiDevice api(kxsim::LinkKind::Pty);
    ASSERT_NE(api.connection, nullptr);
    RoadEcu ecu(*api.device);
    Steps steps;
    steps.ecu = &ecu;
    EXPECT_EQ(kxUdsRoad(api.connection, 6, &onStep, &steps, stderr), 0);

    EXPECT_EQ(ecu.server->session(), 3);
    EXPECT_TRUE(ecu.server->unlocked());
    const auto times = ecu.server->testerPresentTimes();
    EXPECT_GE(times.size(), 4u);
    EXPECT_LE(times.size(), 8u);
    for (const auto& t : times)
        EXPECT_LT(t, steps.testerPresentStopped);
    kxsim::Bytes image(KX_ROAD_DOWNLOAD_SIZE);
    for (unsigned i = 0; i < KX_ROAD_DOWNLOAD_SIZE; ++i)
        image[i] = kxRoadDownloadByte(i);
    EXPECT_EQ(ecu.server->memory(KX_ROAD_DOWNLOAD_ADDRESS, KX_ROAD_DOWNLOAD_SIZE), image);
    EXPECT_TRUE(ecu.server->dtcs().empty());
    const auto files = ecu.server->files();
    ASSERT_EQ(files.count(KX_ROAD_FILE), 1u);
    EXPECT_EQ(files.at(KX_ROAD_FILE).size(), 16u);
    ecu.ecu.withPeer(kCan, [](kxsim::SimIsoTpNode& tester) {
        ASSERT_EQ(tester.received().size(), 1u);
        EXPECT_EQ(tester.received()[0], (kxsim::Bytes{0x62, 0xF1, 0x90, 0xA1, 0xB2, 0xC3}));
    });
}

// The program on the shared library, against a device started here.
void runProgram(kxsim::LinkKind kind, const char* scheme)
{
    kxsim::SimDevice device(kind, kxtest::apiDeviceConfig());
    device.start();
    RoadEcu ecu(device);
    const std::string command = std::string(KX_UDS_ROAD_PROGRAM) + " " + scheme + " 127.0.0.1:" +
                                std::to_string(device.port()) + " 2 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, out))
        text += line;
    const int status = pclose(out);
    device.stop();
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("uds road: 0 checks failed"), std::string::npos) << text;
    EXPECT_EQ(ecu.server->session(), 3);
    EXPECT_TRUE(ecu.server->unlocked());
}

TEST(UdsRoadThreaded, ProgramOverTcp) { runProgram(kxsim::LinkKind::Tcp, "tcp"); }

TEST(UdsRoadThreaded, ProgramOverUdp) { runProgram(kxsim::LinkKind::Udp, "udp"); }

} // namespace
