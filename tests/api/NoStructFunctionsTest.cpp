// The no-struct exports: records spread over separate outputs, the array
// forms with their strides and counts, the port record built from values.

#include "api/CompanionFixture.h"
#include "channel/ReportQueueThread.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kxtest;

namespace {

struct FramesDevice : ApiDevice {
    FramesDevice() { KXC_sendCommand(lin, "disframe 0xff 1"); }

    int queued(kestrix::ReportType kind) { return static_cast<int>(object().getReportQueues().queuedCount(kind)); }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            sendFrame(static_cast<uint8_t>(0x20 + i), {static_cast<uint8_t>(i + 1), 0xEE});
        ASSERT_TRUE(waitFor([&] { return queued(kestrix::ReportFrame) >= count; }, 2000));
    }
    void signal(uint32_t index, uint64_t value)
    {
        _KXC_SIGNAL record{};
        record.index = index;
        record.value = value;
        record.channel = 1;
        auto& queues = object().getReportQueues();
        queues.pushReport(queues.makeReport(kestrix::ReportSignal, 1, record));
    }
};

} // namespace

TEST(NoStructFunctions, OpeningFromValuesAndTexts)
{
    EXPECT_EQ(KXCns_openURL("bogus://1.2.3.4:5"), nullptr);
    EXPECT_EQ(KXCns_openURL(nullptr), nullptr);
    ApiDevice api;
    const std::string url = "udp://127.0.0.1:" + std::to_string(api.device->port());
    const KXC_HANDLE byUrl = KXCns_openURL(url.c_str());
    ASSERT_NE(byUrl, nullptr);
    EXPECT_EQ(KXC_getChannelCount(byUrl), 3);
    EXPECT_EQ(KXC_close(byUrl), 0);
    const std::string longName(300, 'n');
    const KXC_HANDLE byValues = KXCns_openPort(api.device->port(), 1, longName.c_str(), "127.0.0.1");
    ASSERT_NE(byValues, nullptr);
    EXPECT_EQ(KXC_close(byValues), 0);
    EXPECT_EQ(KXCns_openPort(0, 1, nullptr, nullptr), nullptr);
}

TEST(NoStructFunctions, SingleRecords)
{
    FramesDevice api;
    uint16_t hwtype = 0, version = 0xFFFF;
    uint32_t snum = 0;
    char name[8];
    std::memset(name, 'x', sizeof name);
    ASSERT_EQ(KXCns_getTargetID(api.connection, &hwtype, nullptr, nullptr, &snum, nullptr, nullptr, name, 0), 0);
    EXPECT_EQ(hwtype, KXC_getHWType(api.connection));
    EXPECT_EQ(snum, 4711u);
    EXPECT_EQ(version, 0xFFFF) << "a null output is skipped";
    EXPECT_EQ(name[0], 'x') << "nameLength 0 writes no name bytes";
    ASSERT_EQ(KXCns_getTargetID(api.connection, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, name, 3), 0);
    EXPECT_EQ(std::string(name, 4), "Kesx");
    EXPECT_EQ(KXCns_getTargetID(api.lin, &hwtype, nullptr, nullptr, nullptr, nullptr, nullptr, name, 8),
              KXC_ERR_INVALID_HANDLE);

    uint16_t type = 0;
    int32_t sectionNr = 0;
    ASSERT_EQ(KXCns_getChannelInfo(api.can, nullptr, &type, name, 8, nullptr, nullptr, nullptr, nullptr, &sectionNr),
              0);
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(name, "CAN1");
    EXPECT_EQ(sectionNr, -1);

    // Every output null: the frame is taken all the same.
    api.frames(2);
    EXPECT_EQ(KXCns_getNextFrame(api.lin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
              0);
    EXPECT_EQ(api.queued(kestrix::ReportFrame), 1);
    uint32_t frameId = 0;
    uint8_t length = 0, checksum = 0;
    uint8_t data[8];
    std::memset(data, 0x77, sizeof data);
    ASSERT_EQ(KXCns_getNextFrameTimeout(api.lin, nullptr, nullptr, nullptr, &frameId, &length, data, nullptr, nullptr,
                                        &checksum, 100),
              0);
    EXPECT_EQ(frameId, 0x21u);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 3), (std::vector<uint8_t>{2, 0xEE, 0x77})) << "length bytes only";
    EXPECT_EQ(KXCns_getNextFrame(api.lin, &frameId, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
              KXC_ERR_NOT_AVAILABLE);

    api.signal(7, 0x1234);
    uint32_t index = 0;
    uint64_t value = 0;
    ASSERT_EQ(KXCns_getNextSignal(api.lin, &index, nullptr, &value, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(value, 0x1234u);

    char text[64];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(KXCns_getVersionString(text, 5), 0);
    EXPECT_EQ(std::string(text, 6), std::string(KXC_getVersionString(), 5) + "x");
    const std::string versionText = KXC_getVersionString();
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(KXCns_getVersionString(text, sizeof text), 0);
    EXPECT_EQ(std::string(text, versionText.size() + 1), versionText + "x");
    EXPECT_EQ(KXCns_getVersionString(text, 0), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXCns_getVersionString(nullptr, 5), KXC_ERR_INVALID_PARAMETER);
}

TEST(NoStructFunctions, ArraysWithStridesAndCounts)
{
    FramesDevice api;
    api.frames(2);
    uint32_t ids[3] = {};
    uint8_t data[3 * 8];
    std::memset(data, 0, sizeof data);
    int size = 0;
    EXPECT_EQ(KXCns_getNextFrames(api.lin, nullptr, nullptr, nullptr, ids, nullptr, data, nullptr, nullptr, nullptr,
                                  &size),
              KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXCns_getNextFrames(api.lin, nullptr, nullptr, nullptr, ids, nullptr, data, nullptr, nullptr, nullptr,
                                  nullptr),
              KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(api.queued(kestrix::ReportFrame), 2) << "nothing taken";
    size = 3;
    ASSERT_EQ(KXCns_getNextFrames(api.lin, nullptr, nullptr, nullptr, ids, nullptr, data, nullptr, nullptr, nullptr,
                                  &size),
              0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(ids[0], 0x20u);
    EXPECT_EQ(ids[1], 0x21u);
    EXPECT_EQ(ids[2], 0u);
    EXPECT_EQ(data[8], 2) << "the second record's data at byte 8";

    // Frames go to the jumbo queue widened; the second record at byte 1024.
    std::vector<uint8_t> jumboData(2 * 1024);
    uint32_t lengths[2] = {};
    size = INT_MAX;  // asks for at most what a queue holds
    ASSERT_EQ(KXCns_getNextJumboFramesTimeout(api.lin, nullptr, nullptr, nullptr, nullptr, lengths, jumboData.data(),
                                              nullptr, nullptr, nullptr, 10, &size),
              0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(lengths[1], 2u);
    EXPECT_EQ(jumboData[1024], 2);
    EXPECT_EQ(jumboData[1025], 0xEE);

    for (uint32_t i = 0; i < 3; ++i)
        api.signal(i % 2, 100 + i);
    uint32_t index[4] = {};
    uint64_t values[4] = {};
    EXPECT_EQ(KXCns_getNextSignalsForNumber(api.lin, index, nullptr, values, nullptr, nullptr, nullptr, nullptr, 0, 0),
              KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXCns_getNextSignalsForNumber(api.lin, index, nullptr, values, nullptr, nullptr, nullptr, nullptr,
                                            INT_MAX, 0),
              2);
    EXPECT_EQ(values[0], 100u);
    EXPECT_EQ(values[1], 102u);
    size = 4;
    ASSERT_EQ(KXCns_getNextSignals(api.lin, index, nullptr, values, nullptr, nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(index[0], 1u);
}

TEST(NoStructFunctions, SdfRecordsAndTheLastFrame)
{
    FramesDevice api;
    char filename[256];
    uint16_t count = 0;
    EXPECT_EQ(KXCns_getSDFInfo(api.connection, filename, &count, nullptr, nullptr), KXC_ERR_NO_SDF);
    assignCompanionModel(api);
    std::memset(filename, 'x', sizeof filename);
    ASSERT_EQ(KXCns_getSDFInfo(api.connection, filename, &count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(filename[255], '\0') << "the whole field";
    char name[128];
    uint32_t type = 9;
    uint16_t sectionNr = 9;
    ASSERT_EQ(KXCns_getSectionInfo(api.connection, 1, name, &type, &sectionNr), 0);
    EXPECT_STREQ(name, "LIN1");
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(sectionNr, 1);

    api.sendFrame(0x10, {1, 2, 3, 4, 5, 6, 7, 8});
    uint32_t frameId = 0;
    ASSERT_TRUE(waitFor([&] {
        return KXCns_getLastFrame(api.lin, 0, nullptr, nullptr, nullptr, &frameId, nullptr, nullptr, nullptr, nullptr,
                                  nullptr) == 0;
    }, 2000));
    EXPECT_EQ(frameId, 0x10u);
}
