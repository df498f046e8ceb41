// Frames whose ids the bus cannot carry, loaded and downloaded through the C
// API and played by the simulated device: they keep their places in the
// frame list but never go on the bus under another id, and a node's
// AssignFrameIdRange gives their places 0xFF.

#include "api/SdfApiFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace kxtest;

namespace {

// F0 to F3 on the ids 0x00 to 0x03, each with its own data byte; H0 (id
// 64) to H3 (0x43) beside them, whose ids cut to six bits would be those of
// F0 to F3.
const std::string kLdf = "LIN_description_file;\n"
                         "LIN_protocol_version = \"2.1\";\n"
                         "LIN_language_version = \"2.1\";\n"
                         "LIN_speed = 19.2 kbps;\n"
                         "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
                         "Signals {\n"
                         "  A0: 8, 0x10, M, S; A1: 8, 0x11, M, S; A2: 8, 0x12, M, S; A3: 8, 0x13, M, S;\n"
                         "  B0: 8, 0xB0, M, S; B1: 8, 0xB1, M, S; B2: 8, 0xB2, M, S; B3: 8, 0xB3, M, S;\n"
                         "}\n"
                         "Frames {\n"
                         "  F0: 0x00, M, 1 { A0, 0; } F1: 0x01, M, 1 { A1, 0; }\n"
                         "  F2: 0x02, M, 1 { A2, 0; } F3: 0x03, M, 1 { A3, 0; }\n"
                         "  H0: 64, M, 1 { B0, 0; } H1: 0x41, M, 1 { B1, 0; }\n"
                         "  H2: 0x42, M, 1 { B2, 0; } H3: 0x43, M, 1 { B3, 0; }\n"
                         "}\n"
                         "Node_attributes {\n"
                         "  S { LIN_protocol = \"2.1\"; configured_NAD = 0x0A; product_id = 0x1E, 0x01;\n"
                         "      configurable_frames { F0 = 0x1000; H0 = 0x1001; F1 = 0x1002; H1 = 0x1003; } }\n"
                         "}\n"
                         "Schedule_tables {\n"
                         "  Normal {\n"
                         "    F0 delay 5 ms; H0 delay 5 ms; F1 delay 5 ms; H1 delay 5 ms;\n"
                         "    F2 delay 5 ms; H2 delay 5 ms; F3 delay 5 ms; H3 delay 5 ms;\n"
                         "  }\n"
                         "  Config {\n"
                         "    AssignFrameIdRange { S, 0 } delay 10 ms;\n"
                         "    AssignFrameId { S, H1 } delay 10 ms;\n"
                         "    AssignFrameId { S, F1 } delay 10 ms;\n"
                         "  }\n"
                         "}\n";

} // namespace

TEST(LdfFrameIdEndToEnd, FramesOffTheBusKeepTheirPlacesAndAreNeverSent)
{
    const DownloadedLdf api(kLdf);
    ASSERT_EQ(api.loaded, 0);

    // The frame list holds all eight, in the file's order.
    EXPECT_EQ(KXC_SDF_getFrameNr(api.lin, "F3"), 3);
    EXPECT_EQ(KXC_SDF_getFrameNr(api.lin, "H0"), 4);
    EXPECT_EQ(KXC_SDF_getFrameNr(api.lin, "H3"), 7);

    // The device was given the four F slots of Normal, and of Config the
    // AssignFrameIdRange with 0xFF in the places of H0 and H1 and the
    // AssignFrameId of F1 (NAD, supplier, message id, protected id).
    const auto section = api.device->channelSection(1);
    ASSERT_TRUE(section);
    const auto& schedules = section->schedules();
    ASSERT_EQ(schedules.size(), 2u);
    std::vector<uint32_t> slots;
    for (const kxsim::SimSlot& slot : schedules[0].slots)
        slots.push_back(slot.frame);
    EXPECT_EQ(slots, (std::vector<uint32_t>{0, 1, 2, 3}));
    ASSERT_EQ(schedules[1].slots.size(), 2u);
    EXPECT_EQ(schedules[1].slots[0].command, "assignFIDRange");
    EXPECT_EQ(schedules[1].slots[0].parameters, (std::vector<int64_t>{0x0A, 0, 0x80, 0xFF, 0xC1, 0xFF}));
    EXPECT_EQ(schedules[1].slots[1].command, "assignFID");
    EXPECT_EQ(schedules[1].slots[1].parameters, (std::vector<int64_t>{0x0A, 0x1E, 0x1002, 0xC1}));

    // On the bus each of the ids 0x00 to 0x03 carries only its own frame's
    // data, and a cycle of Normal is the four F slots.
    ASSERT_EQ(KXC_sendCommand(api.lin, "disframe 0xff 1"), 0);
    ASSERT_EQ(KXC_sendCommand(api.lin, "start schedule=0"), 0);
    std::map<uint32_t, std::vector<uint32_t>> times;
    std::map<uint32_t, std::map<uint8_t, int>> data;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (times[0x00].size() < 12 && std::chrono::steady_clock::now() < deadline) {
        _KXC_FRAME frame;
        if (KXC_getNextFrame(api.lin, &frame) == 0) {
            times[frame.frameId].push_back(frame.timestamp);
            ++data[frame.frameId][frame.data[0]];
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_EQ(KXC_sendCommand(api.lin, "stop"), 0);
    ASSERT_GE(times[0x00].size(), 12u);
    for (uint32_t id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(data[id].size(), 1u);
        EXPECT_GT(data[id][static_cast<uint8_t>(0x10 + id)], 0);
    }
    for (const auto& [id, count] : data)
        EXPECT_LT(id, 4u) << "a frame on id " << id;
    // A device that fell behind on a busy machine skips slots: only the
    // shortest cycle counts.
    uint32_t shortest = ~uint32_t{0};
    for (size_t i = 1; i < times[0x00].size(); ++i)
        shortest = std::min(shortest, times[0x00][i] - times[0x00][i - 1]);
    EXPECT_EQ(shortest, 20000u);
}
