// The SDF load, download and info exports: download modes, the version
// check, section hand-out, protocol-0 devices, failed loads and the records.

#include "api/SdfApiFixture.h"
#include "core/ErrorStream.h"
#include "sdf/model/AbstractSchedule.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/SDFFile.h"
#include "sdf/model/SDFSupportBase.h"
#include "simdevice/SimReports.h"
#include "support/ModelBuilder.h"
#include "support/SdfWriting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace kxtest;

namespace {

class TempFile {
public:
    explicit TempFile(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() / ("kx_api_" + tag + std::to_string(::getpid())))
    {
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }
    void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

private:
    std::filesystem::path path_;
};

// A file of LIN sections, each with one frame of two signals; a required
// version above 0 adds a requirement record to every section.
std::shared_ptr<sdf::model::SDFFile> linFile(const std::vector<std::string>& sections, uint32_t required = 0,
                                             const std::string& description = {})
{
    auto file = sdf::model::SDFFile::create(0, "test", 300);
    for (const std::string& name : sections) {
        auto builder = ModelBuilder::lin(name);
        builder.inFile(file).master("Master").slave("Door", 0x10).signal(name + "_A", 8).signal("B", 8);
        builder.frame("Status", 0x10, 2, 1, {{0, 0}, {1, 8}}).schedule("Normal", {0});
        auto section = builder.build();
        section->setDescription(description);
        if (required != 0)
            std::make_shared<sdf::model::SDFSupportBase>(section, "test", required)->setParent(section);
    }
    return file;
}

bool writeFile(const TempFile& file, const std::shared_ptr<sdf::model::SDFFile>& model, uint32_t version = 306)
{
    return writeStreamFile(file.path(), model, version);
}

std::vector<std::string> names(const kxsim::SimDevice& device)
{
    std::vector<std::string> out;
    for (const auto& command : device.received()) {
        if (command.name != "nop")
            out.push_back(command.name);
    }
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

int sectionNumber(KXC_HANDLE channel)
{
    _KXC_CHANNELINFO info{};
    return KXC_getChannelInfo(channel, &info) == 0 ? info.sectionNr : -100;
}

void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

} // namespace

TEST(SDFLoad, DownloadModesAndTheRecords)
{
    ApiDevice api;
    TempFile sdf("modes.sdf");
    ASSERT_TRUE(writeFile(sdf, linFile({"Body"}, 0, "body net")));
    _KXC_SDFINFO info;
    EXPECT_EQ(KXC_getSDFInfo(api.connection, &info), -100010);
    EXPECT_EQ(KXC_downloadSDF(api.connection, 0), -100010);
    EXPECT_STREQ(KXC_getChannelSectionDescription(api.lin), "");
    EXPECT_STREQ(KXC_getChannelSectionDescription(api.connection), "");

    // Conditional: the first time downloads, the second only asks.
    api.device->clearReceived();
    ASSERT_EQ(KXC_loadSDF(api.connection, sdf.path().c_str(), 2), 0);
    ASSERT_TRUE(api.device->downloadImage());
    EXPECT_TRUE(contains(names(*api.device), "download_start"));
    api.device->clearReceived();
    ASSERT_EQ(KXC_loadSDF(api.connection, sdf.path().c_str(), 2), 0);
    EXPECT_EQ(names(*api.device), std::vector<std::string>{"sdfinfo"});
    EXPECT_STREQ(KXC_getChannelSectionDescription(api.lin), "body net");
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "Body_A"), 0);
    // Mode 0 of the download function downloads whatever the device holds.
    api.device->clearReceived();
    EXPECT_EQ(KXC_downloadSDF(api.connection, 0), 0);
    EXPECT_TRUE(contains(names(*api.device), "download_end"));
    api.device->clearReceived();
    EXPECT_EQ(KXC_downloadSDF(api.connection, 2), 0);
    EXPECT_EQ(names(*api.device), std::vector<std::string>{"sdfinfo"});

    ASSERT_EQ(KXC_getSDFInfo(api.connection, &info), 0);
    EXPECT_EQ(std::string(info.filename), sdf.path());
    EXPECT_EQ(info.sectionCount, 1);
    EXPECT_EQ(info.versionMajor * 100 + info.versionMinor, 306);  // the version it was written at
    _KXC_SECTIONINFO section;
    std::memset(&section, 0x5a, sizeof section);
    ASSERT_EQ(KXC_getSectionInfo(api.connection, 0, &section), 0);
    EXPECT_STREQ(section.name, "Body");
    EXPECT_EQ(section.type, 0u);
    EXPECT_EQ(section.sectionNr, 0);
    setSentinel();
    EXPECT_EQ(KXC_getSectionInfo(api.connection, 1, &section), -100008);
    EXPECT_EQ(KXC_getSectionInfo(api.connection, -1, &section), -100008);
    EXPECT_EQ(lastError(), "section number -1 does not exist (the SDF has 1 sections)");

    // A long path is cut to 255 characters; a 128-character section name
    // fills the field without a terminator.
    const std::string name(128, 'N');
    const std::string folder = std::filesystem::temp_directory_path().string() + "/kx_api_" +
                               std::to_string(::getpid()) + std::string(150, 'p');
    const std::string longPath = folder + "/" + std::string(120, 'q');
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(writeStreamFile(longPath, linFile({"Long"}), 306));
    ASSERT_EQ(KXC_loadSDF(api.connection, longPath.c_str(), 0), 0);
    ASSERT_EQ(KXC_getSDFInfo(api.connection, &info), 0);
    EXPECT_EQ(std::string(info.filename), longPath.substr(0, 255));
    std::filesystem::remove_all(folder);
    api.object().setSdfFile(linFile({name}));
    ASSERT_EQ(KXC_getSectionInfo(api.connection, 0, &section), 0);
    EXPECT_EQ(std::string(section.name, sizeof section.name), name);
}

TEST(SDFLoad, FailedLoadsKeepThePreviousModel)
{
    LoadedDevice api;
    ASSERT_EQ(api.loaded, 0);
    _KXC_SDFINFO info;
    ASSERT_EQ(KXC_getSDFInfo(api.connection, &info), 0);
    EXPECT_EQ(info.filename[0], '\0');
    const int speed = api.signal("Speed");
    ASSERT_GE(speed, 0);

    TempFile empty("empty");
    empty.write("");
    TempFile notSdf("garbage");
    notSdf.write("no sdf at all");
    TempFile stopped("stopped.ldf");
    stopped.write("LIN_description_file ; LIN_protocol_version = ");
    const std::string missing = "/nonexistent/kx.sdf";
    struct Case {
        bool ldf;
        std::string path;
        std::string text;  // empty: the parser's own message
    };
    const Case cases[] = {
        {false, missing, "could not open file \"" + missing + "\""},
        {false, empty.path(), "file \"" + empty.path() + "\" has size 0"},
        {false, notSdf.path(),
         "could not load sdf " + notSdf.path() + "\nthe file holds 13 bytes, fewer than the 21 of the smallest SDF file"},
        {true, missing, "file \"" + missing + "\" not open"},
        {true, empty.path(), "file \"" + empty.path() + "\" has size 0"},
        {true, stopped.path(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        setSentinel();
        EXPECT_EQ(c.ldf ? KXC_loadLDF(api.connection, c.path.c_str(), 1) : KXC_loadSDF(api.connection, c.path.c_str(), 0),
                  -100007);
        if (c.text.empty()) {
            EXPECT_NE(lastError(), "sentinel");
        } else {
            EXPECT_EQ(lastError(), c.text);
        }
        EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "Speed"), speed);
        EXPECT_EQ(KXC_getSDFInfo(api.connection, &info), 0);
    }
    // A file the reader refuses says why, after the first line.
    const auto written = writeFileForm(linFile({"Body"}), 306).bytes;
    for (const auto& refused : refusedStreams(written, "Body")) {
        SCOPED_TRACE(refused.what);
        TempFile broken("broken.sdf");
        broken.write(std::string(refused.bytes.begin(), refused.bytes.end()));
        EXPECT_EQ(KXC_loadSDF(api.connection, broken.path().c_str(), 0), -100007);
        EXPECT_TRUE(isLoadFailureText(lastError(), broken.path(), refused)) << lastError();
        EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "Speed"), speed);
    }
    EXPECT_EQ(KXC_loadSDF(api.connection, nullptr, 0), -100008);
    EXPECT_EQ(lastError(), "filename should not be null");
    EXPECT_EQ(KXC_loadLDF(api.connection, nullptr, 0), -100008);

    // Syntax errors the parser recovers from load.
    TempFile recovered("recovered.ldf");
    recovered.write("LIN_description_file; LIN_protocol_version = \"2.1\"; LIN_language_version = \"2.1\";\n"
                    "LIN_speed = 19.2 kbps; Nodes { Master: M, 5 ms, 0.1 ms; Slaves: S; }\n"
                    "Signals { A: 8, 0, M, S; B: 8.0, 0, M; }\nFrames { F: 0x01, M, 1 { A, 0; } }\n"
                    "Schedule_tables { T { F delay 10 ms; } }\n");
    setSentinel();
    EXPECT_EQ(KXC_loadLDF(api.connection, recovered.path().c_str(), 0), 0);
    EXPECT_NE(lastError().find("syntax error"), std::string::npos) << lastError();
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "A"), 0);
}

TEST(SDFLoad, SectionsGoToEligibleChannelsOfTheirKind)
{
    ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1", 20000, 0, 1}, {2, 0, "LIN2"}, {3, 0, "LIN3"}};
    });
    KXC_HANDLE lin1 = KXC_getChannelHandle(api.connection, 1);
    KXC_HANDLE lin2 = KXC_getChannelHandle(api.connection, 2);
    KXC_HANDLE lin3 = KXC_getChannelHandle(api.connection, 3);
    TempFile two("two.sdf");
    ASSERT_TRUE(writeFile(two, linFile({"First", "Second"})));
    ASSERT_EQ(KXC_loadSDF(api.connection, two.path().c_str(), 0), 0);
    EXPECT_EQ(KXC_SDF_getSignalNr(lin1, "First_A"), -100010);  // attribute2 bit 0 keeps it off
    EXPECT_EQ(KXC_SDF_getSignalNr(lin2, "First_A"), 0);
    EXPECT_EQ(KXC_SDF_getSignalNr(lin3, "Second_A"), 0);
    EXPECT_EQ(sectionNumber(lin3), 1);
    // One section: the third channel keeps the section of the old model, and
    // its channel record names that section, not none.
    TempFile one("one.sdf");
    ASSERT_TRUE(writeFile(one, linFile({"Only"})));
    ASSERT_EQ(KXC_loadSDF(api.connection, one.path().c_str(), 0), 0);
    EXPECT_EQ(KXC_SDF_getSignalNr(lin2, "Only_A"), 0);
    EXPECT_EQ(KXC_SDF_getSignalNr(lin3, "Second_A"), 0);
    EXPECT_EQ(KXC_getFrameCount(lin3), 1);
    EXPECT_EQ(sectionNumber(lin2), 0);
    EXPECT_EQ(sectionNumber(lin3), 1);
    int32_t flat = -5;
    ASSERT_EQ(KXCns_getChannelInfo(lin3, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, &flat), 0);
    EXPECT_EQ(flat, 1);
    // A download takes every section away first.
    ASSERT_EQ(KXC_downloadSDF(api.connection, 1), 0);
    EXPECT_EQ(KXC_SDF_getSignalNr(lin3, "Second_A"), -100010);
    EXPECT_EQ(sectionNumber(lin3), -1);
    EXPECT_EQ(KXC_SDF_getSignalNr(lin2, "Only_A"), 0);
}

// A download cut by a failed message, or by a refused end, asks the device
// for its identity again; when that question fails too, the last error still
// names the step of the download that failed.
TEST(SDFLoad, CutDownloadKeepsItsCauseAsTheLastError)
{
    struct Case {
        kxsim::DownloadScript script;
        const char* refused;  // command answered -5, besides "targetid"
        int expected;
        const char* cause;
    };
    const Case cases[] = {
        {{2, -7, -1}, nullptr, -7, "Error occured on this DPMSG: [ "},
        {{}, "download_end", -5, "download_end failed with code -5"},
    };
    TempFile sdf("cut.sdf");
    ASSERT_TRUE(writeFile(sdf, linFile({"Cut"})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        ApiDevice api;
        kxsim::Reply refuse;
        refuse.code = -5;
        api.device->setReply("targetid", refuse);
        if (c.refused)
            api.device->setReply(c.refused, refuse);
        api.device->setDownloadScript(c.script);
        MessageCollector internals("kxlib.internals");
        setSentinel();
        EXPECT_EQ(KXC_loadSDF(api.connection, sdf.path().c_str(), 1), c.expected);
        EXPECT_TRUE(contains(internals.texts(), "targetid failed with code -5"));
        char text[1024] = {};
        ASSERT_EQ(KXC_getLastError(nullptr, text, sizeof text), 0);
        EXPECT_NE(std::string(text).find(c.cause), std::string::npos) << text;
        // A later error of the same thread replaces it as before.
        setSentinel();
        EXPECT_EQ(lastError(), "sentinel");
    }
}

// A "download_start" that gets no answer may still have been taken: the
// device had its "reset" and drops its image. The channel then holds no
// section (its signals refuse as after any failure part-way), the target
// identity is read again, the text says to download again, and that works.
// An answered refusal keeps the section.
TEST(SDFLoad, AnUnansweredDownloadStartLeavesTheChannelWithoutSection)
{
    struct Case { bool answered; int expected; int sectionAfter; int setsigAfter; };
    const Case cases[] = {{false, KXC_ERR_TIMEOUT, -1, KXC_ERR_NO_SDF}, {true, -5, 0, 0}};
    TempFile sdf("stalled.sdf");
    ASSERT_TRUE(writeFile(sdf, linFile({"Body"})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered ? "refused" : "unanswered");
        ApiDevice api;
        ASSERT_EQ(KXC_loadSDF(api.connection, sdf.path().c_str(), 1), 0);
        ASSERT_EQ(sectionNumber(api.lin), 0);
        ASSERT_EQ(KXC_setsig(api.lin, 0, 1), 0);
        kxsim::Reply reply;
        reply.mode = c.answered ? kxsim::Reply::Answer : kxsim::Reply::NoAnswer;
        reply.code = -5;
        api.device->setReplyOnce("download_start", reply);
        api.device->clearReceived();
        setSentinel();
        EXPECT_EQ(KXC_loadSDF(api.connection, sdf.path().c_str(), 1), c.expected);
        const std::string text = lastError();
        EXPECT_EQ(sectionNumber(api.lin), c.sectionAfter);
        EXPECT_EQ(KXC_setsig(api.lin, 0, 1), c.setsigAfter);
        EXPECT_EQ(contains(names(*api.device), "targetid"), !c.answered);
        EXPECT_EQ(text.find("the SDF must be downloaded again") != std::string::npos, !c.answered) << text;
        ASSERT_EQ(KXC_loadSDF(api.connection, sdf.path().c_str(), 1), 0);
        EXPECT_EQ(sectionNumber(api.lin), 0);
        EXPECT_EQ(KXC_setsig(api.lin, 0, 1), 0);
    }
}

TEST(SDFLoad, VersionChecksOfTheDevice)
{
    // A device of SDF version 3.00 and a model that needs 3.05.
    ApiDevice api;
    TempFile old("old.sdf");
    ASSERT_TRUE(writeFile(old, linFile({"Old"})));
    ASSERT_EQ(KXC_loadSDF(api.connection, old.path().c_str(), 0), 0);
    // The requirement record is the model's own: it is given in memory.
    auto newer = linFile({"New"}, 305);
    newer->setFileName("newer");
    api.object().setSdfFile(newer);
    api.device->clearReceived();
    EXPECT_EQ(KXC_downloadSDF(api.connection, 1), -100015);
    EXPECT_EQ(lastError(),
              "sdf version of device (3.00) does not support required version (3.05), please update firmware");
    EXPECT_FALSE(contains(names(*api.device), "download_start"));
    _KXC_SDFINFO info;
    ASSERT_EQ(KXC_getSDFInfo(api.connection, &info), 0);
    EXPECT_STREQ(info.filename, "newer");
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "Old_A"), 0);

    // A conditional download whose first channel cannot ask "sdfinfo"
    // downloads unconditionally.
    ApiDevice linFirst(kxsim::LinkKind::Udp,
                       [](kxsim::DeviceConfig& config) { config.channels = {{1, 0, "LIN1"}}; });
    linFirst.device->clearReceived();
    setSentinel();
    EXPECT_EQ(KXC_loadSDF(linFirst.connection, old.path().c_str(), 2), 0);
    EXPECT_NE(lastError(), "sentinel");
    EXPECT_TRUE(contains(names(*linFirst.device), "download_end"));
}

TEST(SDFLoad, ProtocolZeroDeviceTakesOnlySectionsOfVersionTwo)
{
    ApiDevice api(kxsim::LinkKind::Udp, [](kxsim::DeviceConfig& config) {
        config = kxsim::DeviceConfig{};
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    });
    ASSERT_NE(api.connection, nullptr);
    api.object().setSdfFile(linFile({"Three"}, 305));
    EXPECT_EQ(KXC_downloadSDF(api.connection, 1), -100023);
    EXPECT_EQ(KXC_SDF_getSignalNr(api.lin, "Three_A"), -100010);
    TempFile two("v2.sdf");
    ASSERT_TRUE(writeFile(two, linFile({"Two"})));
    ASSERT_EQ(KXC_loadSDF(api.connection, two.path().c_str(), 0), 0);
    // The device's own signal reports are read back.
    api.device->send(kxsim::reports::srep(1, 500, 1, kxsim::Element::u32(0x5A)));
    uint64_t value = 0;
    int code = -1;
    for (int i = 0; i < 200 && code != 0; ++i) {
        code = KXC_getSignalValue(api.lin, 1, &value);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(value, 0x5Au);
    api.device->clearReceived();
    EXPECT_EQ(KXC_downloadSDF(api.connection, 2), 0);
    EXPECT_FALSE(contains(names(*api.device), "download_start"));
    EXPECT_FALSE(contains(names(*api.device), "sdfinfo"));
}
