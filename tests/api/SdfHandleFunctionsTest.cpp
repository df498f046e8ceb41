// SDF file handles and their enumerators: files written by the SDF writer
// and LDF files opened into models of the caller's own, their sections, and
// their download into the simulated device.

#include "api/CompanionFixture.h"
#include "kestrix/kestrix_internal.hpp"
#include "sdf/model/LINSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace kxtest;

namespace {

void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

std::vector<std::string> macroLines(KXC_HANDLE section)
{
    std::vector<std::string> lines;
    EXPECT_EQ(SDF_macroInfos(section, [&](const SDF_MACROINFO& m) {
                  lines.push_back(std::to_string(m.macroNr) + " " + std::to_string(m.index) + " " + m.name +
                                  (m.autostart ? " autostart" : ""));
              }),
              0);
    return lines;
}

} // namespace

TEST(SdfHandles, OpenFailuresLeaveNothingAndTheirTexts)
{
    const TempFile missing("missing.sdf");
    const TempFile empty("empty.sdf");
    empty.write("");
    const TempFile garbage("garbage.sdf");
    garbage.write(std::string(64, 'x'));
    struct Case {
        const char* what;
        KXC_HANDLE (*open)(const char*);
        const char* path;
        std::string text;
    };
    const Case cases[] = {
        {"SDF_open null", SDF_open, nullptr, "path should not be null"},
        {"SDF_open missing", SDF_open, missing.c_str(), "could not open file \"" + missing.path() + "\""},
        {"SDF_openLDF missing", SDF_openLDF, missing.c_str(), "could not open file \"" + missing.path() + "\""},
        {"SDF_open empty", SDF_open, empty.c_str(), "file \"" + empty.path() + "\" has size 0"},
        {"SDF_openLDF empty", SDF_openLDF, empty.c_str(), "file \"" + empty.path() + "\" has size 0"},
        {"SDF_openLDF no LDF", SDF_openLDF, garbage.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSentinel();
        EXPECT_EQ(c.open(c.path), nullptr);
        if (!c.text.empty()) {
            EXPECT_EQ(lastError(), c.text);
        } else {
            EXPECT_NE(lastError(), "sentinel");
        }
    }
    // A file that no reader takes or reads says why.
    const TempFile good("good.sdf");
    writeCompanionSdf(good);
    std::ifstream in(good.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& refused : refusedStreams(bytes, "LIN1")) {
        SCOPED_TRACE(refused.what);
        const TempFile broken("broken.sdf");
        broken.write(std::string(refused.bytes.begin(), refused.bytes.end()));
        setSentinel();
        EXPECT_EQ(SDF_open(broken.c_str()), nullptr);
        EXPECT_TRUE(isLoadFailureText(lastError(), broken.path(), refused)) << lastError();
    }
}

TEST(SdfHandles, SectionsOfAWrittenFile)
{
    const TempFile file("model.sdf");
    writeCompanionSdf(file);
    const KXC_HANDLE sdf = SDF_open(file.c_str());
    ASSERT_NE(sdf, nullptr);
    EXPECT_EQ(kestrix::api::resolveSdf(sdf)->getName(), file.path());
    EXPECT_EQ(SDF_getSectionCount(sdf), 2);
    EXPECT_EQ(SDF_getSectionHandle(sdf, -1), nullptr);
    EXPECT_EQ(SDF_getSectionHandle(sdf, 2), nullptr);
    const KXC_HANDLE lin = SDF_getSectionHandle(sdf, 1);
    ASSERT_NE(lin, nullptr);
    EXPECT_EQ(SDF_getSectionHandle(sdf, 1), lin);

    SDF_SECTIONINFO info;
    std::memset(&info, 0x5a, sizeof info);
    ASSERT_EQ(SDF_getSectionInfo(lin, &info), 0);
    EXPECT_EQ(info.sectionNr, 1);
    EXPECT_EQ(info.type, 0u);
    EXPECT_STREQ(info.name, "LIN1");
    EXPECT_EQ(static_cast<uint8_t>(info.name[5]), 0x5a) << "bytes behind the text stay";
    EXPECT_EQ(SDF_getSectionInfo(sdf, &info), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_getSectionInfo(lin, nullptr), KXC_ERR_INVALID_PARAMETER);

    EXPECT_EQ(macroLines(lin), (std::vector<std::string>{"0 0 Start", "1 1 Stop autostart", "2 2 Third"}));
    std::vector<SDF_SIGNALINFO> signals;
    EXPECT_EQ(SDF_signalInfos(lin, [&](const SDF_SIGNALINFO& s) { signals.push_back(s); }), 0);
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_EQ(signals[0].name, "Speed");
    EXPECT_EQ(signals[0].maxValue, 127u);
    EXPECT_EQ(signals[0].minValue, -128);
    EXPECT_EQ(signals[0].initValue, -1);
    EXPECT_EQ(signals[0].size, 8);
    EXPECT_EQ(signals[0].flags & 2u, 2u);
    EXPECT_EQ(signals[2].signalNr, 2);
    EXPECT_EQ(signals[2].maxValue, 0xFFFFFFu);

    // The device section: no bus description, one sequence, no macros.
    const KXC_HANDLE device = SDF_getSectionHandle(sdf, 0);
    EXPECT_EQ(SDF_signalInfos(device, [](const SDF_SIGNALINFO&) { FAIL(); }), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_TRUE(macroLines(device).empty());
    std::vector<std::string> steps;
    EXPECT_EQ(SDF_sequences(device,
                            [&](const std::string& name, const std::vector<SDF_SEQUENCE_COMMAND>& commands) {
                                for (const auto& c : commands)
                                    steps.push_back(name + ": " + c.command + " -> " + c.expect);
                            }),
              0);
    EXPECT_EQ(steps, (std::vector<std::string>{"Init: version -> ok", "Init: status -> "}));
    EXPECT_EQ(SDF_sequences(lin, [](const std::string&, const std::vector<SDF_SEQUENCE_COMMAND>&) { FAIL(); }), 0);

    // Wrong kinds, and the section handles the section enumerator hands over.
    EXPECT_EQ(SDF_macroInfos(sdf, [](const SDF_MACROINFO&) {}), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_sectionInfos(lin, [](void*, const SDF_SECTIONINFO&) {}), KXC_ERR_NO_SDF_HANDLE);
    std::vector<void*> handed;
    EXPECT_EQ(SDF_sectionInfos(sdf, [&](void* h, const SDF_SECTIONINFO& i) {
                  handed.push_back(h);
                  EXPECT_EQ(i.sectionNr, static_cast<int>(handed.size()) - 1);
              }),
              0);
    EXPECT_EQ(handed, (std::vector<void*>{device, lin}));
    EXPECT_THROW(SDF_macroInfos(lin, {}), std::bad_function_call);

    EXPECT_EQ(SDF_close(sdf), 0);
    EXPECT_EQ(SDF_close(sdf), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_getSectionInfo(lin, &info), KXC_ERR_NO_SDF_HANDLE) << "the model died with its handle";
}

// A closed model's handles, the file's and its sections', answer as invalid
// for ever: closing one again frees nothing, not the model opened after it.
TEST(SdfHandles, HandlesOfClosedModelsNeverReachLaterOnes)
{
    const TempFile file("reopened.sdf");
    writeCompanionSdf(file);
    std::vector<KXC_HANDLE> closed;
    SDF_SECTIONINFO info;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const KXC_HANDLE sdf = SDF_open(file.c_str());
        ASSERT_NE(sdf, nullptr);
        const KXC_HANDLE lin = SDF_getSectionHandle(sdf, 1);
        ASSERT_NE(lin, nullptr);
        for (const KXC_HANDLE handle : {sdf, lin}) {
            ASSERT_EQ(std::count(closed.begin(), closed.end(), handle), 0);
            ASSERT_FALSE(isAddressOfItsObject(handle));
        }
        if (!closed.empty()) {
            EXPECT_EQ(SDF_close(closed[closed.size() - 2]), KXC_ERR_NO_SDF_HANDLE);
            EXPECT_EQ(SDF_getSectionInfo(closed.back(), &info), KXC_ERR_NO_SDF_HANDLE);
            EXPECT_EQ(SDF_getSectionCount(sdf), 2);
            EXPECT_EQ(SDF_getSectionInfo(lin, &info), 0);
        }
        EXPECT_EQ(SDF_close(sdf), 0);
        closed.insert(closed.end(), {sdf, lin});
    }
    for (size_t i = 0; i < closed.size(); i += 2) {
        EXPECT_EQ(SDF_getSectionCount(closed[i]), KXC_ERR_NO_SDF_HANDLE);
        EXPECT_EQ(SDF_getSectionInfo(closed[i + 1], &info), KXC_ERR_NO_SDF_HANDLE);
    }
}

TEST(SdfHandles, TextsAreCutAndNoAutostartMeansNone)
{
    auto file = sdf::model::SDFFile::create(0, "", 300);
    auto lin = ModelBuilder::lin(std::string(70, 'n')).inFile(file).build();
    lin->setDescription(std::string(5000, 'd'));
    std::make_shared<sdf::model::Macro>("Only")->setParent(lin);
    const KXC_HANDLE sdf = kestrix::api::handleOf(file);
    int calls = 0;
    EXPECT_EQ(SDF_sectionInfos(sdf, [&](void*, const SDF_SECTIONINFO& info) {
                  ++calls;
                  EXPECT_EQ(std::string(info.name), std::string(63, 'n'));
                  EXPECT_EQ(std::string(info.description), std::string(4095, 'd'));
                  EXPECT_EQ(info.description[4095], '\0');
              }),
              0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(macroLines(SDF_getSectionHandle(sdf, 0)), (std::vector<std::string>{"0 0 Only"}));
    EXPECT_EQ(SDF_close(sdf), 0);
}

TEST(SdfHandles, DownloadsIntoTheSimulatedDevice)
{
    ApiDevice api;
    const TempFile file("download.sdf");
    writeCompanionSdf(file);
    const KXC_HANDLE sdf = SDF_open(file.c_str());
    ASSERT_NE(sdf, nullptr);

    // The connection handle is checked first.
    setSentinel();
    EXPECT_EQ(SDF_downloadToDevice(api.lin, api.lin, 0), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(lastError(), "invalid connection handle");
    EXPECT_EQ(SDF_downloadToDevice(api.lin, api.connection, 0), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(lastError(), "invalid sdf handle");

    // Mode -1 assigns and sends nothing.
    EXPECT_EQ(SDF_downloadToDevice(sdf, api.connection, -1), 0);
    EXPECT_EQ(api.device->downloadMessages(), 0u);
    EXPECT_EQ(KXC_getSignalCount(api.lin), 3);

    ASSERT_EQ(SDF_downloadToDevice(sdf, api.connection, 0), 0);
    ASSERT_TRUE(api.device->downloadImage());
    const uint32_t sent = api.device->downloadMessages();
    EXPECT_GT(sent, 0u);
    EXPECT_EQ(api.device->downloadImage()->crc, static_cast<uint32_t>(__calculateDownloadCRCExt(api.connection, sdf)));
    // The device reports what it holds: mode 2 sends nothing again.
    EXPECT_EQ(SDF_downloadToDevice(sdf, api.connection, 2), 0);
    EXPECT_EQ(api.device->downloadMessages(), sent);

    // One section into one channel, from a model the connection does not hold.
    const KXC_HANDLE other = SDF_open(file.c_str());
    const KXC_HANDLE otherLin = SDF_getSectionHandle(other, 1);
    EXPECT_EQ(SDF_downloadSectionToChannel(api.lin, api.lin), KXC_ERR_NO_SDF_HANDLE);
    EXPECT_EQ(SDF_downloadSectionToChannel(otherLin, api.connection), KXC_ERR_INVALID_HANDLE);
    ASSERT_EQ(SDF_downloadSectionToChannel(otherLin, api.lin), 0);
    EXPECT_TRUE(api.device->channelImage(1));
    EXPECT_EQ(__getSection(api.lin), kestrix::api::resolveSection(otherLin));
    EXPECT_EQ(SDF_close(other), 0);

    // Closing the handle after the download: the connection keeps the model.
    const KXC_HANDLE lin = SDF_getSectionHandle(sdf, 1);
    EXPECT_EQ(SDF_close(sdf), 0);
    SDF_SECTIONINFO info;
    EXPECT_EQ(SDF_getSectionInfo(lin, &info), 0);
    EXPECT_EQ(KXC_getSignalCount(api.can), KXC_ERR_NO_SDF);
    EXPECT_EQ(SDF_downloadToDevice(nullptr, api.connection, -1), KXC_ERR_NO_SDF_HANDLE);
}

// A section goes only into a channel that the hand-out would give it to: the
// CAN channel and the device's own channel refuse a LIN section before
// anything is sent, and keep what they held.
TEST(SdfHandles, ASectionIsRefusedByAChannelOfAnotherKind)
{
    ApiDevice api;
    const TempFile file("kinds.sdf");
    writeCompanionSdf(file);
    const KXC_HANDLE sdf = SDF_open(file.c_str());
    const KXC_HANDLE lin = SDF_getSectionHandle(sdf, 1);
    ASSERT_NE(lin, nullptr);
    struct Case { KXC_HANDLE channel; const char* text; };
    const Case cases[] = {
        {api.can, "The section \"LIN1\" is a LIN section and channel 2 (\"CAN1\") is a CAN channel"},
        {api.channel0, "The section \"LIN1\" is a LIN section and channel 0 (\"DEVICE\") is a device channel"},
    };
    for (const Case& c : cases) {
        const auto held = __getSection(c.channel);
        api.device->clearReceived();
        setSentinel();
        EXPECT_EQ(SDF_downloadSectionToChannel(lin, c.channel), KXC_ERR_INVALID_PARAMETER);
        EXPECT_NE(lastError().find(c.text), std::string::npos) << lastError();
        for (const auto& command : api.device->received())
            EXPECT_EQ(command.name, "nop") << "sent for a refused section";
        EXPECT_EQ(__getSection(c.channel), held);
    }
    ASSERT_EQ(SDF_downloadSectionToChannel(lin, api.lin), 0);
    EXPECT_EQ(SDF_close(sdf), 0);
}

TEST(SdfHandles, LdfFilesOpenIntoModels)
{
    const TempFile file("small.ldf");
    file.write(kCompanionLdf);
    const KXC_HANDLE sdf = SDF_openLDF(file.c_str());
    ASSERT_NE(sdf, nullptr);
    EXPECT_EQ(kestrix::api::resolveSdf(sdf)->getName(), "") << "the name is not set from the path";
    ASSERT_EQ(SDF_getSectionCount(sdf), 2);
    std::vector<std::string> names;
    EXPECT_EQ(SDF_signalInfos(SDF_getSectionHandle(sdf, 1),
                              [&](const SDF_SIGNALINFO& s) { names.push_back(s.name + "/" + std::to_string(s.size)); }),
              0);
    EXPECT_EQ(names, (std::vector<std::string>{"A/8", "B/4"}));
    EXPECT_EQ(SDF_close(sdf), 0);

    // A parse that gave up loads nothing and keeps the parser's message.
    file.write(kCompanionLdf.substr(0, kCompanionLdf.find("Frames")));
    setSentinel();
    EXPECT_EQ(SDF_openLDF(file.c_str()), nullptr);
    EXPECT_EQ(lastError().rfind("Line: ", 0), 0u) << lastError();
}

TEST(SdfHandles, CorpusLdfFiles)
{
    const std::filesystem::path folder = std::filesystem::path(KX_CORPUS_DIR) / "ldf";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no corpus";
    ApiDevice api;
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ldf")
            continue;
        SCOPED_TRACE(entry.path().string());
        testing::internal::CaptureStderr();
        const KXC_HANDLE sdf = SDF_openLDF(entry.path().c_str());
        testing::internal::GetCapturedStderr();
        if (!sdf)
            continue;  // the parser refused it (a node capability file, for instance)
        ++opened;
        ASSERT_EQ(SDF_getSectionCount(sdf), 2);
        const KXC_HANDLE lin = SDF_getSectionHandle(sdf, 1);
        int signals = 0;
        EXPECT_EQ(SDF_signalInfos(lin, [&](const SDF_SIGNALINFO& s) { EXPECT_EQ(s.signalNr, signals++); }), 0);
        EXPECT_EQ(signals, kestrix::api::resolveSection(lin)->getSimplified()->getChildCount(
                               typeid(sdf::model::AbstractSignal)));
        SDF_SECTIONINFO info;
        EXPECT_EQ(SDF_getSectionInfo(lin, &info), 0);
        EXPECT_EQ(info.type, 0u);
        EXPECT_EQ(SDF_downloadToDevice(sdf, api.connection, 0), 0);
        EXPECT_EQ(api.device->downloadImage()->crc,
                  static_cast<uint32_t>(__calculateDownloadCRCExt(api.connection, sdf)));
        EXPECT_EQ(SDF_close(sdf), 0);
    }
    EXPECT_GT(opened, 0);
}
