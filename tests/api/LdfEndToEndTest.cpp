// An LDF through the C API alone, end to end: load and download it, find its
// frames, signals and nodes by name with what the LDF declares (read with
// the LDF parser, independently of the conversion), let the device send its
// unconditional frames and compare the values decoded with the bytes sent.
// Runs on the project's own LDF and on every file of the public corpus; a
// public file with a negative delay plays the rest of its schedule.

#include "api/SdfApiFixture.h"
#include "ldf/Frames.h"
#include "ldf/LINDescriptionFile.h"
#include "ldf/Nodes.h"
#include "ldf/ParseLDF.h"
#include "ldf/SignalEncodingTypes.h"
#include "ldf/Signals.h"

#include "support/LdfCorpus.h"
#include "support/SdfWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace kxtest;

namespace {

// The LSB-first bits of the frame data at the LDF offset.
uint64_t bitsAt(const uint8_t* data, std::size_t length, uint32_t offset, uint32_t size)
{
    uint64_t value = 0;
    for (uint32_t bit = 0; bit < size && bit < 64; ++bit) {
        const uint32_t at = offset + bit;
        if (at / 8 < length && (data[at / 8] >> (at % 8)) & 1u)
            value |= uint64_t{1} << bit;
    }
    return value;
}

std::vector<std::string> nodeNames(const ldf::LINDescriptionFile& root)
{
    std::vector<std::string> names;
    if (root.nodes.master)
        names.push_back(root.nodes.master->getName());
    for (const auto& slave : root.nodes.slaves)
        names.push_back(slave->getName());
    return names;
}

// Only "sdfinfo" was sent (and the keep-alive's "nop").
bool onlyAsked(const kxsim::SimDevice& device)
{
    for (const auto& command : device.received()) {
        if (command.name != "sdfinfo" && command.name != "nop")
            return false;
    }
    return true;
}

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

TEST(LdfEndToEnd, EveryFileLoadsDownloadsAndDecodesWhatTheDeviceSends)
{
    for (const std::string& path : ldfFiles()) {
        SCOPED_TRACE(path);
        ldf::LINDescriptionFile root;
        {
            std::ifstream in(path, std::ios::binary);
            ASSERT_EQ(ldf::parseLDF(&in, &root), 0);
        }
        ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
            kxsim::configureForProtocolVersion(config, 6);
            config.sdfVersion = 321;
            config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
            // The frames the device sends are this test's own.
            config.playDownloads = false;
        });
        ASSERT_NE(api.lin, nullptr);
        ASSERT_EQ(KXC_loadLDF(api.connection, path.c_str(), 1), 0);
        ASSERT_TRUE(api.device->downloadImage());
        EXPECT_EQ(api.device->lastDownloadFailure(), "");

        _KXC_SDFINFO info;
        ASSERT_EQ(KXC_getSDFInfo(api.connection, &info), 0);
        EXPECT_STREQ(info.filename, "");
        ASSERT_GE(info.sectionCount, 1);
        int linSections = 0;
        for (int n = 0; n < info.sectionCount; ++n) {
            _KXC_SECTIONINFO section;
            ASSERT_EQ(KXC_getSectionInfo(api.connection, n, &section), 0);
            EXPECT_EQ(section.sectionNr, n);
            linSections += section.type == 0 ? 1 : 0;
        }
        EXPECT_EQ(linSections, 1);
        EXPECT_NE(KXC_getChannelSectionDescription(api.lin), nullptr);

        // What the LDF declares, found by name.
        for (const std::string& name : nodeNames(root))
            EXPECT_GE(KXC_SDF_getNodeNr(api.lin, name.c_str()), 0) << name;
        std::map<std::string, int> signalNumbers;
        for (const auto& signal : root.signals) {
            const int number = KXC_SDF_getSignalNr(api.lin, signal->getName().c_str());
            ASSERT_GE(number, 0) << signal->getName();
            EXPECT_EQ(KXC_getSignalSize(api.lin, number), int(signal->getSize())) << signal->getName();
            // Byte arrays are arrays, but a converted BCD or ASCII signal is
            // read as one scalar value.
            if (!signal->isInitValueArray()) {
                EXPECT_EQ(KXC_isSignalArray(api.lin, number), 0) << signal->getName();
            }
            signalNumbers[signal->getName()] = number;
            ASSERT_EQ(KXC_sendCommand(api.lin, ("dissignal " + std::to_string(number) + " 1").c_str()), 0);
        }
        std::vector<kxsim::ScheduledFrame> schedule;
        for (const auto& frame : root.frames) {
            const int number = KXC_SDF_getFrameNr(api.lin, frame->getName().c_str());
            ASSERT_GE(number, 0) << frame->getName();
            int id = -1, size = -1;
            ASSERT_EQ(KXC_getFrameDetails(api.lin, number, &id, &size, nullptr, nullptr), 0);
            EXPECT_EQ(id, frame->getId()) << frame->getName();
            EXPECT_EQ(size, frame->getLength()) << frame->getName();
            kxsim::ScheduledFrame scheduled;
            scheduled.id = static_cast<uint8_t>(frame->getId());
            for (int i = 0; i < frame->getLength(); ++i)
                scheduled.data.push_back(static_cast<uint8_t>(0x5A + 37 * i + frame->getId()));
            scheduled.periodMs = 5;
            schedule.push_back(scheduled);
        }
        api.device->updateConfig([&](kxsim::DeviceConfig& config) { config.schedule = schedule; });

        ASSERT_EQ(KXC_sendCommand(api.lin, "start"), 0);
        _KXC_FRAME polled;
        EXPECT_TRUE(waitFor([&] { return KXC_getNextFrame(api.lin, &polled) == 0; }));
        _KXC_SIGNAL report;
        if (!root.signals.empty()) {
            EXPECT_TRUE(waitFor([&] { return KXC_getNextSignal(api.lin, &report) == 0; }));
        }
        // Every frame once at least, then the bus stops and the values rest.
        for (const auto& frame : root.frames) {
            const int number = KXC_SDF_getFrameNr(api.lin, frame->getName().c_str());
            _KXC_FRAME last;
            EXPECT_TRUE(waitFor([&] { return KXC_getLastFrame(api.lin, number, &last) == 0; })) << frame->getName();
        }
        ASSERT_EQ(KXC_sendCommand(api.lin, "stop"), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

        // A signal in one frame only holds that frame's value.
        std::map<const ldf::GenericSignal*, int> frameCount;
        for (const auto& frame : root.frames) {
            for (const ldf::SignalOffset& entry : frame->getSignals())
                ++frameCount[entry.signal()];
        }
        for (const auto& frame : root.frames) {
            _KXC_FRAME last;
            ASSERT_EQ(KXC_getLastFrame(api.lin, KXC_SDF_getFrameNr(api.lin, frame->getName().c_str()), &last), 0);
            for (const ldf::SignalOffset& entry : frame->getSignals()) {
                const auto* signal = dynamic_cast<const ldf::Signal*>(entry.signal());
                if (!signal || frameCount[signal] != 1)
                    continue;
                const int number = signalNumbers[signal->getName()];
                SCOPED_TRACE(frame->getName() + "." + signal->getName());
                if (KXC_isSignalArray(api.lin, number) == 1) {
                    uint8_t bytes[8] = {};
                    ASSERT_EQ(KXC_getSignalArray(api.lin, number, bytes), 0);
                    for (uint32_t i = 0; i < signal->getSize() / 8 && i < 8; ++i) {
                        EXPECT_EQ(bytes[i], bitsAt(last.data, last.length, entry.getOffset() + 8 * i, 8)) << i;
                    }
                } else {
                    uint64_t value = 0;
                    ASSERT_EQ(KXC_getSignalValue(api.lin, number, &value), 0);
                    EXPECT_EQ(value, bitsAt(last.data, last.length, entry.getOffset(), signal->getSize()));
                }
            }
        }
        // Encoded signals have texts (or no range for the value; a
        // representation may name an encoding type the file lacks).
        int encoded = 0;
        if (root.signalRepresentations) {
            for (const auto& representation : *root.signalRepresentations) {
                for (const auto& signal : representation.getSignals()) {
                    char text[64];
                    size_t textSize = sizeof text;
                    uint64_t value = 0;
                    const int number = signalNumbers[signal->getName()];
                    KXC_getSignalValue(api.lin, number, &value);
                    const int code = KXC_encodeSignal(api.lin, number, value, text, &textSize, nullptr, nullptr);
                    EXPECT_TRUE(code == 0 || code == -100001 || code == -100016) << signal->getName() << ": " << code;
                    if (code == 0) {
                        EXPECT_EQ(textSize, std::strlen(text));
                    }
                    encoded += code == 0 ? 1 : 0;
                }
            }
            EXPECT_GT(encoded, 0);
        }

        api.device->clearReceived();
        EXPECT_EQ(KXC_downloadSDF(api.connection, 2), 0);
        EXPECT_TRUE(onlyAsked(*api.device));

        // The converted model as an SDF file, loaded with the conditional
        // download twice: the second time the device holds it.
        const std::string sdf =
            (std::filesystem::temp_directory_path() / ("kx_api_e2e" + std::to_string(::getpid()))).string();
        ASSERT_TRUE(writeStreamFile(sdf, api.object().sdfFile(), 306));
        ASSERT_EQ(KXC_loadSDF(api.connection, sdf.c_str(), 2), 0);
        api.device->clearReceived();
        ASSERT_EQ(KXC_loadSDF(api.connection, sdf.c_str(), 2), 0);
        EXPECT_TRUE(onlyAsked(*api.device));
        std::filesystem::remove(sdf);
        for (const auto& frame : root.frames)
            EXPECT_GE(KXC_SDF_getFrameNr(api.lin, frame->getName().c_str()), 0) << frame->getName();
    }
}

// A schedule entry whose delay cannot be waited is left out at load: the
// rest of its table plays at the table's own rate, and the frame of that
// entry is not sent by it.
TEST(LdfEndToEnd, ANegativeDelayLeavesTheRestOfItsTableAtItsRate)
{
    std::string text;
    for (const auto& path : ldfCorpusFiles())
        if (path.filename() == "lin22.ldf")
            text = readWholeText(path);
    if (text.empty())
        GTEST_SKIP() << "no public LDF corpus";
    // The first LSM_Frm2 slot stands in Normal_Schedule: CEM_Frm1, LSM_Frm2,
    // RSM_Frm2 15 ms each, then Node_Status_Event 10 ms.
    const std::string slot = "LSM_Frm2 delay 15 ms;";
    const size_t at = text.find(slot);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, slot.size(), "LSM_Frm2 delay -15 ms;");
    ldf::LINDescriptionFile root;
    {
        std::istringstream in(text);
        ASSERT_EQ(ldf::parseLDF(&in, &root), 0);
    }
    const uint32_t table = root.getScheduleTableIndex("Normal_Schedule");
    ASSERT_NE(table, ldf::LINDescriptionFile::NoIndex);

    const DownloadedLdf api(text);
    ASSERT_EQ(api.loaded, 0);
    ASSERT_EQ(KXC_sendCommand(api.lin, "disframe 0xff 1"), 0);
    ASSERT_EQ(KXC_sendCommand(api.lin, ("start schedule=" + std::to_string(table)).c_str()), 0);

    // Device times of the frames by id, until CEM_Frm1 came 12 times.
    std::map<uint32_t, std::vector<uint32_t>> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen[0x01].size() < 12 && std::chrono::steady_clock::now() < deadline) {
        _KXC_FRAME frame;
        if (KXC_getNextFrame(api.lin, &frame) == 0)
            seen[frame.frameId].push_back(frame.timestamp);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(KXC_sendCommand(api.lin, "stop"), 0);
    ASSERT_GE(seen[0x01].size(), 12u);
    EXPECT_TRUE(seen[0x03].empty()) << seen[0x03].size() << " LSM_Frm2 frames";
    EXPECT_GE(seen[0x05].size(), 10u);
    // One cycle is 40 ms now, as the device stamps its slots; a device that
    // fell behind on a busy machine skips slots, so only the shortest counts.
    uint32_t shortest = ~uint32_t{0};
    for (size_t i = 1; i < seen[0x01].size(); ++i)
        shortest = std::min(shortest, seen[0x01][i] - seen[0x01][i - 1]);
    EXPECT_EQ(shortest, 40000u);
}

// An initial value wider than its signal is reported with the value it is
// cut to, and the bus carries that value: 4 in 2 bits goes out as 0, 13 in
// 3 bits as 5.
TEST(LdfEndToEnd, AnInitialValueWiderThanItsSignalGoesOutAsItsReportSays)
{
    const std::string text = "LIN_description_file;\n"
                             "LIN_protocol_version = \"2.1\";\n"
                             "LIN_language_version = \"2.1\";\n"
                             "LIN_speed = 19.2 kbps;\n"
                             "Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
                             "Signals {\n"
                             "  A: 2, 4, M, S;\n"
                             "  B: 3, 13, M, S;\n"
                             "  C: 3, 1, M, S;\n"
                             "}\n"
                             "Frames { F: 0x10, M, 1 { A, 0; B, 2; C, 5; } }\n"
                             "Schedule_tables { T { F delay 10 ms; } }\n";
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kx_wide_initial" + std::to_string(::getpid()) + ".ldf")).string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
        kxsim::configureForProtocolVersion(config, 6);
        config.sdfVersion = 321;
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    });
    {
        MessageCollector load("default");
        ASSERT_EQ(KXC_loadLDF(api.connection, path.c_str(), 1), 0);
        const std::vector<std::string> texts = load.texts();
        for (const char* report :
             {"Line: 7 - the initial value does not fit the signal: it is cut to 2 bits: 0 (A initial value 4)",
              "Line: 8 - the initial value does not fit the signal: it is cut to 3 bits: 5 (B initial value 13)"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), report), texts.end()) << report;
    }
    std::filesystem::remove(path);
    ASSERT_EQ(KXC_sendCommand(api.lin, "disframe 0xff 1"), 0);
    ASSERT_EQ(KXC_sendCommand(api.lin, "start schedule=0"), 0);
    _KXC_FRAME frame{};
    EXPECT_TRUE(waitFor([&] { return KXC_getNextFrame(api.lin, &frame) == 0; }));
    ASSERT_EQ(KXC_sendCommand(api.lin, "stop"), 0);
    EXPECT_EQ(frame.frameId, 0x10u);
    ASSERT_EQ(frame.length, 1u);
    // A 0, B 5 at bit 2, C 1 at bit 5.
    EXPECT_EQ(frame.data[0], 0x34);
}
