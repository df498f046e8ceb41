// Downloads into the simulated device: the whole file at protocol versions 0
// and 6, the mode-2 skip, failures part-way, the version check, one-section
// downloads, and the SDF loader in front of them.

#include "device/SDFSerializeToDevice.h"

#include "support/DiagnosticsCapture.h"
#include "support/ModelBuilder.h"
#include "support/SdfWriting.h"
#include "device/SimFixture.h"

#include "core/ErrorCodes.h"
#include "sdf/model/SDFSupportBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using kestrix::ConnectionState;
using namespace kestrix;
using kxsim::LinkKind;
using kxtest::OpenedDevice;

// Mode that sends the model without asking the device first: a repeated load of the same file goes
// out again in full.
constexpr uint32_t kDownload = 1;
// Mode that first asks the device with "sdfinfo" and sends the model if the answer does not match
// it. If the question cannot be put, the model is sent anyway.
constexpr uint32_t kSkip = 2;

// A device that speaks the framed download. Versions count in hundredths, as the version test
// shows with 306 printed as 3.06, so sdfVersion 321 means 3.21 and admits models that require 306
// or 310. Tests pass their own channels to remove the LIN channel or to move the device's channel
// from first place.
kxsim::DeviceConfig protocol6(std::vector<kxsim::ChannelConfig> channels = {{0, 99, "DEVICE"},
                                                                            {1, 0, "LIN1"},
                                                                            {2, 1, "CAN1"}})
{
    kxsim::DeviceConfig config;
    config.hardwareType = 0x501;
    config.firmwareVersion = 617;
    config.name = "Kestrix-HX-II";
    config.sdfVersion = 321;
    config.channels = std::move(channels);
    return config;
}

// Sets nothing but the channels. The remaining defaults make the connection report protocol
// version 0, which the protocol 0 test asserts before it relies on it.
kxsim::DeviceConfig protocol0()
{
    kxsim::DeviceConfig config;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    return config;
}

// A file with one LIN section; version > 0 adds a requirement record, which
// makes the stream format 3 of at least that version.
std::shared_ptr<sdf::model::SDFFile> linModel(const std::string& signal = "Speed", uint32_t flags = 0,
                                              uint32_t version = 0, int signals = 2)
{
    auto file = sdf::model::SDFFile::create(flags, "test", 300);
    auto builder = kxtest::ModelBuilder::lin("LIN1");
    builder.inFile(file).master("Master").slave("Door", 0x10).signal(signal, 8);
    // The count includes the named signal, so 2 gives "Speed" and "S1", and 6 adds S1 to S5. The
    // frame below refers to signals 0 and 1, so callers must ask for at least 2.
    for (int i = 1; i < signals; ++i)
        builder.signal("S" + std::to_string(i), 8);
    builder.frame("Status", 0x10, 2, 1, {{0, 0}, {1, 8}}).schedule("Normal", {0});
    auto section = builder.build();
    if (version != 0)
        std::make_shared<sdf::model::SDFSupportBase>(section, "test", version)->setParent(section);
    return file;
}

// Names of the received commands in order of arrival. A "nop" can come at any moment from another
// thread, so leaving it in would make the exact list comparisons depend on timing.
std::vector<std::string> names(const kxsim::SimDevice& device)
{
    std::vector<std::string> out;
    for (const kxsim::ReceivedCommand& c : device.received()) {
        if (c.name != "nop")  // the keep-alive thread's
            out.push_back(c.name);
    }
    return out;
}

// The cast turns the signed result of std::count into the unsigned type the tests compare with
// literals such as 1u.
std::size_t countOf(const std::vector<std::string>& list, const std::string& name)
{
    return static_cast<std::size_t>(std::count(list.begin(), list.end(), name));
}

// Owns a path, not an open file: the constructor creates nothing, and the destructor removes
// whatever the test wrote there. The process id keeps test processes running side by side apart,
// and the tag separates the files within one process, so two live objects need different tags.
class TempFile {
public:
    explicit TempFile(const std::string& tag) : path_(std::filesystem::temp_directory_path() /
                                                      ("kx_dl_" + tag + std::to_string(::getpid()) + ".sdf"))
    {
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(SDFSerializeToDevice, OnlyEndedMessagesAreKept)
{
    // There is no connection behind this sink, so the test exercises the buffering and counting
    // alone.
    kestrix::SDFSerializeToDevice sink(nullptr);
    // A name the format refuses gives no message, and ending it fails.
    EXPECT_EQ(sink.getBuffer(""), nullptr);
    // The refused name left no open message, so there is nothing to end, and the failed call must
    // not raise the count.
    EXPECT_NE(sink.messageDone(), 0);
    EXPECT_EQ(sink.messageCount(), 0u);

    DP_Context* writer = sink.getBuffer("m");
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(DP_addElements(writer, DP_INT, 7, DP_MORE), 0);
    // Read before messageDone, which ends the message with one more byte. The total is therefore
    // expected to be one above the length the writer shows here.
    const auto length = static_cast<uint32_t>(writer->length) + 1;
    EXPECT_EQ(sink.messageDone(), 0);
    EXPECT_EQ(sink.messageCount(), 1u);
    EXPECT_EQ(sink.totalBytes(), length);
}

// One run of the whole-file test. The label becomes the last part of the test's name, so it must
// be unique and made of letters, digits and underscores.
struct LinkCase {
    const char* label;
    LinkKind kind;
    uint32_t version;  // requirement record, 0 none (format 2 stream)
};

// Holds nothing but the parameter; each run opens a device of its own, so no image carries over
// between links.
class DownloadThreaded : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DownloadThreaded, WholeFileIsFramedCheckedAndAssigned)
{
    const LinkCase& c = GetParam();
    OpenedDevice open(c.kind, protocol6());
    ASSERT_TRUE(open.connection);
    kestrix::Connection& connection = *open.connection;
    auto file = linModel("Speed", 0, c.version);
    kxtest::ProgressCapture progress;
    // Drops what opening the connection sent, so that index 0 below is the first command of the
    // download itself.
    open.device->clearReceived();

    ASSERT_EQ(connection.downloadSDF(file, kDownload), 0);
    EXPECT_TRUE(connection.isState(ConnectionState::Established));
    EXPECT_EQ(open.device->lastDownloadFailure(), "");
    const auto image = open.device->downloadImage();
    ASSERT_TRUE(image);
    // The two checksums come from opposite ends: the device's from its stored image, the other
    // computed here from the model. Equality shows that the stream arrived whole and unchanged.
    EXPECT_EQ(image->crc, connection.calculateDownloadCRC(file));
    EXPECT_GT(image->messages, 3u);

    const std::vector<std::string> sent = names(*open.device);
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], "reset");
    EXPECT_EQ(sent[1], "download_start");
    EXPECT_EQ(sent.back(), "download_end");
    // The three extra commands are reset, download_start and download_end. An image of 10 messages
    // therefore means 13 names, and a repeated or stray command breaks the equation.
    EXPECT_EQ(sent.size(), image->messages + 3);
    // Messages of a whole-file download carry channel id -1 because they address the device, not
    // one channel. The framing commands and the keep-alive are left out of this check.
    for (const kxsim::ReceivedCommand& r : open.device->received()) {
        if (r.name != "reset" && r.name != "download_start" && r.name != "download_end" && r.name != "nop") {
            EXPECT_EQ(r.chid, -1) << r.name;
        }
    }
    // The same section object is expected, not an equal copy: a successful download also assigns
    // the file's section to the LIN channel on the host side.
    EXPECT_EQ(connection.getLINChannels().at(0)->section(), file->getSectionByIndex(0));
    // Started, one step per message, ended.
    const auto steps = progress.steps();
    // Searching backwards from position 0 can match at the start alone, so this counts the texts
    // that begin with the prefix. One progress step per stored message is required.
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const kxtest::ProgressStep& s) {
                  return s.text.rfind("Sending (", 0) == 0;
              }),
              static_cast<long>(image->messages));
    EXPECT_NE(std::find(steps.begin(), steps.end(), kxtest::ProgressStep{0, 0, "Started download"}), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), kxtest::ProgressStep{0, 0, "Ended Download"}), steps.end());
}

// Covers both stream formats over the pty and format 3 over TCP. Both required versions, 306 and
// 310, lie below the 321 of the simulated device, so the version check lets them pass.
INSTANTIATE_TEST_SUITE_P(Links, DownloadThreaded,
                         ::testing::Values(LinkCase{"pty_format2", LinkKind::Pty, 0},
                                           LinkCase{"pty_format3", LinkKind::Pty, 310},
                                           LinkCase{"tcp_format3", LinkKind::Tcp, 306}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DownloadSkipThreaded, SecondLoadAsksOnlySdfinfoUntilTheModelChanges)
{
    OpenedDevice open(LinkKind::Pty, protocol6());
    ASSERT_TRUE(open.connection);
    kestrix::Connection& connection = *open.connection;
    TempFile sdf("skip");
    ASSERT_TRUE(kxtest::writeStreamFile(sdf.path(), linModel("Speed", 0, 306), 306));

    // The skip mode on a device that holds no model yet still has to download, which gives the
    // second load something to match.
    ASSERT_EQ(connection.loadSDF(sdf.path(), kSkip), 0);
    EXPECT_EQ(countOf(names(*open.device), "download_end"), 1u);

    open.device->clearReceived();
    ASSERT_EQ(connection.loadSDF(sdf.path(), kSkip), 0);
    EXPECT_EQ(names(*open.device), (std::vector<std::string>{"sdfinfo"}));
    // A skipped download must still assign the section. It is compared with the connection's
    // current file because loadSDF builds its own model from the path.
    EXPECT_EQ(connection.getLINChannels().at(0)->section(), connection.sdfFile()->getSectionByIndex(0));

    // Flags bit 0 changed, then a signal renamed: each downloads again.
    for (const auto& model : {linModel("Speed", 1, 306), linModel("Velocity", 1, 306)}) {
        // The path stays the same while the content changes, so a skip decided by file name would
        // fail here. The second model keeps flags 1, which leaves the signal's name as its one
        // difference from what the device holds by then.
        ASSERT_TRUE(kxtest::writeStreamFile(sdf.path(), model, 306));
        open.device->clearReceived();
        ASSERT_EQ(connection.loadSDF(sdf.path(), kSkip), 0);
        const auto sent = names(*open.device);
        EXPECT_EQ(sent.front(), "sdfinfo");
        EXPECT_EQ(countOf(sent, "download_end"), 1u);
    }
}

// The file has a LIN section but the device offers no LIN channel. Neither the download nor the
// skip may depend on finding a channel to assign the section to.
TEST(DownloadSkipThreaded, WithoutLinChannelTheSkipStillHappensQuickly)
{
    OpenedDevice open(LinkKind::Pty, protocol6({{0, 99, "DEVICE"}, {2, 1, "CAN1"}}));
    ASSERT_TRUE(open.connection);
    kestrix::Connection& connection = *open.connection;
    auto file = linModel("Speed", 0, 306);
    ASSERT_EQ(connection.downloadSDF(file, kDownload), 0);
    open.device->clearReceived();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(connection.downloadSDF(file, kSkip), 0);
    // The limit catches a skip that gives the right result after sitting through a wait. The
    // steady clock keeps changes of the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(names(*open.device), (std::vector<std::string>{"sdfinfo"}));
}

// The skip question needs the device's own channel in first place. Here a LIN channel stands
// there, so no "sdfinfo" goes out and the load falls back to a full download instead of failing.
TEST(DownloadSkipThreaded, FirstChannelThatIsNotTheDevicesRefusesAndTheDownloadGoesOn)
{
    OpenedDevice open(LinkKind::Pty, protocol6({{0, 0, "LIN0"}, {1, 99, "DEVICE"}}));
    ASSERT_TRUE(open.connection);
    auto file = linModel();
    // Leaves the identical model on the device. The second load would therefore be skipped if the
    // question could be asked, which makes the repeated download below meaningful.
    ASSERT_EQ(open.connection->downloadSDF(file, kDownload), 0);
    open.device->clearReceived();
    ASSERT_EQ(open.connection->downloadSDF(file, kSkip), 0);
    const auto sent = names(*open.device);
    EXPECT_EQ(countOf(sent, "sdfinfo"), 0u);
    EXPECT_EQ(countOf(sent, "download_end"), 1u);
}

TEST(DownloadFailureThreaded, FailedOrSilentMessageEndsTheDownloadWithoutImage)
{
    struct Case {
        kxsim::DownloadScript script;
        int32_t expected;
    };
    // Each script sets one position and turns the other off with -1. The first answers message 2
    // with -7, which must come back unchanged; the second leaves message 3 without an answer,
    // which must end in a time-out.
    const Case cases[] = {{{2, -7, -1}, -7}, {{-1, -1, 3}, KX_ERR_TIMEOUT}};
    for (const Case& c : cases) {
        OpenedDevice open(LinkKind::Pty, protocol6());
        ASSERT_TRUE(open.connection);
        kestrix::Connection& connection = *open.connection;
        // Six signals instead of two make the stream longer, so that the scripted failure falls
        // inside it.
        auto file = linModel("Speed", 0, 306, 6);
        ASSERT_EQ(connection.downloadSDF(file, kDownload), 0);
        const uint32_t all = open.device->downloadMessages();
        // The unused position is -1, so the larger value is the one in effect: 2 in the first
        // case, 3 in the second.
        const int at = std::max(c.script.failAt, c.script.silentAt);

        kxtest::DiagnosticsCapture diagnostics;
        open.device->setDownloadScript(c.script);
        open.device->clearReceived();
        // The renamed signal makes this model differ from the one just stored. With the same model
        // the skip mode would send nothing and the script would not be reached.
        auto changed = linModel("Other", 0, 306, 6);
        EXPECT_EQ(connection.downloadSDF(changed, kSkip), c.expected);
        EXPECT_TRUE(connection.isState(ConnectionState::Established));
        // The image of the earlier, successful download is gone too: a failed download does not
        // leave the old model in place.
        EXPECT_FALSE(open.device->downloadImage());
        // Positions count from 0 and the failing message is included, so a failure at 2 gives 3
        // messages. A higher number would mean that sending went on after the failure.
        EXPECT_EQ(open.device->downloadMessages(), static_cast<uint32_t>(at + 1));
        const auto sent = names(*open.device);
        EXPECT_EQ(countOf(sent, "download_end"), 0u);
        // The connection sends one more command after the failed message, so the last name is
        // "targetid" and not part of the model.
        EXPECT_EQ(sent.back(), "targetid");
        // The first download had assigned a section here. The device no longer holds that model,
        // so the host must drop the assignment as well.
        EXPECT_EQ(connection.getLINChannels().at(0)->section(), nullptr);
        const auto errors = diagnostics.errors();
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
            return e.find("sdf.serialize: ") == 0 && e.find("Error occured on this DPMSG: [ ") != std::string::npos;
        }));
        // The statistics are written after a failure too.
        const auto debug = diagnostics.ofKind(debug::MessageKindDebug);
        EXPECT_TRUE(std::any_of(debug.begin(), debug.end(), [&](const std::string& e) {
            return e.rfind("sdf.serialize.stats: Messages: " + std::to_string(at + 1) + " CummulatedActiveTime: ", 0) == 0;
        }));

        // The next load sends the whole model again.
        open.device->setDownloadScript({});
        open.device->clearReceived();
        // The failed attempt left no image to match, so the skip mode has to send everything.
        // Renaming a signal does not change the number of messages, which is why the count of the
        // first download still applies.
        EXPECT_EQ(connection.downloadSDF(changed, kSkip), 0);
        EXPECT_EQ(open.device->downloadMessages(), all);
        EXPECT_TRUE(open.device->downloadImage());
    }
}

// With download_end refused, all messages have already gone out, yet no image may remain: the
// model counts as stored once the device accepts the end. The device's code -5 must reach the
// caller, and the connection stays usable.
TEST(DownloadRefusalThreaded, RefusedStartOrEndKeepsNoImage)
{
    for (const char* command : {"download_start", "download_end"}) {
        OpenedDevice open(LinkKind::Pty, protocol6());
        ASSERT_TRUE(open.connection);
        kxsim::Reply refuse;
        refuse.code = -5;
        open.device->setReply(command, refuse);
        EXPECT_EQ(open.connection->downloadSDF(linModel(), kDownload), -5) << command;
        EXPECT_FALSE(open.device->downloadImage());
        EXPECT_TRUE(open.connection->isState(ConnectionState::Established));
    }
}

TEST(DownloadVersionThreaded, DeviceBelowTheRequiredVersionIsRefusedWithBothVersions)
{
    kxsim::DeviceConfig config = protocol6();
    // Puts the device at 3.06, just below the 3.10 the model asks for.
    config.sdfVersion = 306;
    OpenedDevice open(LinkKind::Pty, config);
    ASSERT_TRUE(open.connection);
    kxtest::DiagnosticsCapture diagnostics;
    open.device->clearReceived();
    EXPECT_EQ(open.connection->downloadSDF(linModel("Speed", 0, 310), kDownload), KX_ERR_FIRMWARE_TOO_OLD);
    // Comparing the whole list also requires that this is the one error reported, not the first of
    // several.
    EXPECT_EQ(diagnostics.errors(),
              (std::vector<std::string>{"default: sdf version of device (3.06) does not support required version "
                                        "(3.10), please update firmware"}));
    // The version check comes before any traffic: not even "reset" goes out, so the model already
    // on the device is left alone.
    EXPECT_EQ(names(*open.device), std::vector<std::string>{});
    // A null file is an ordinary error with its own code and must not be dereferenced.
    EXPECT_EQ(open.connection->downloadSDF(nullptr, kDownload), KX_ERR_NO_SDF);
}

TEST(DownloadProtocol0Threaded, FormatTwoStreamAfterResetAndNoFraming)
{
    OpenedDevice open(LinkKind::Pty, protocol0());
    ASSERT_TRUE(open.connection);
    ASSERT_EQ(open.connection->protocolSupportVersion(), 0);
    open.device->clearReceived();
    auto file = linModel();
    ASSERT_EQ(open.connection->downloadSDF(file, kDownload), 0);
    const auto sent = names(*open.device);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "reset");
    EXPECT_EQ(sent.size(), open.device->received().size() - countOf(sent, "nop"));
    EXPECT_EQ(countOf(sent, "download_start") + countOf(sent, "download_end"), 0u);
    EXPECT_EQ(open.connection->getLINChannels().at(0)->section(), file->getSectionByIndex(0));

    // Only sections with requirement records, or only a CAN section without
    // them, which format 2 cannot hold either: nothing but "reset" goes out.
    auto canOnly = sdf::model::SDFFile::create(0, "test", 300);
    // The returned section is not needed, because the builder puts it into canOnly.
    kxtest::ModelBuilder::can("CAN1").inFile(canOnly).signal("Rpm", 16).build();
    for (const auto& model : {linModel("Speed", 0, 306), canOnly}) {
        open.device->clearReceived();
        EXPECT_EQ(open.connection->downloadSDF(model, kDownload), KX_ERR_DEVICE_SDF_V2_ONLY);
        EXPECT_EQ(names(*open.device), (std::vector<std::string>{"reset"}));
    }
}

// Protocol 0 resets the device and sends the section without framing. Protocol 6 frames it and
// leaves out the reset, which suits loading one channel of a device in use.
TEST(DownloadSectionThreaded, OneSectionIntoOneChannel)
{
    for (bool modern : {false, true}) {
        OpenedDevice open(LinkKind::Pty, modern ? protocol6() : protocol0());
        ASSERT_TRUE(open.connection);
        kestrix::Connection& connection = *open.connection;
        auto file = linModel();
        auto section = file->getSectionByIndex(0);
        auto channel = connection.getLINChannels().at(0);
        open.device->clearReceived();
        ASSERT_EQ(connection.downloadSection(section, channel.get()), 0) << modern;
        EXPECT_EQ(channel->section(), section);
        // The channel's download mark must be taken back at the end; left set, the channel would
        // go on looking busy.
        EXPECT_FALSE(channel->isDownloadActive());
        EXPECT_TRUE(connection.isState(ConnectionState::Established));
        const auto sent = names(*open.device);
        EXPECT_EQ(countOf(sent, "reset"), modern ? 0u : 1u);
        EXPECT_EQ(countOf(sent, "download_start"), modern ? 1u : 0u);
        if (modern) {
            EXPECT_EQ(open.device->lastDownloadFailure(), "");
            // A framed section is stored under its channel's number, while the image for whole
            // files stays empty.
            ASSERT_TRUE(open.device->channelImage(channel->getNumber()));
            EXPECT_FALSE(open.device->downloadImage());
        }
    }
}

TEST(LoadSDFThreaded, ErrorsKeepThePreviousModel)
{
    OpenedDevice open(LinkKind::Pty, protocol6());
    ASSERT_TRUE(open.connection);
    kestrix::Connection& connection = *open.connection;
    TempFile good("good");
    ASSERT_TRUE(kxtest::writeStreamFile(good.path(), linModel(), 306));
    // Mode 0 loads the file and assigns its sections without a download, which provides the model
    // the failures below must preserve.
    ASSERT_EQ(connection.loadSDF(good.path(), 0), 0);
    const auto model = connection.sdfFile();
    ASSERT_TRUE(model);
    EXPECT_EQ(connection.getLINChannels().at(0)->section(), model->getSectionByIndex(0));

    TempFile empty("empty");
    std::ofstream(empty.path()).close();
    TempFile garbage("garbage");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadSDF reads it.
    std::ofstream(garbage.path()) << std::string(100, 'x');
    const std::string missing = "/nonexistent/kx.sdf";
    const std::pair<std::string, std::string> cases[] = {
        {missing, "default: could not open file \"" + missing + "\""},
        {empty.path(), "default: file \"" + empty.path() + "\" has size 0"},
        {garbage.path(), "default: could not load sdf " + garbage.path() +
                             "\nits first message is neither \"sdf_begin\" nor \"SDF\""},
    };
    for (const auto& [path, text] : cases) {
        kxtest::DiagnosticsCapture diagnostics;
        // All three failures share one code, so the text is what tells them apart.
        EXPECT_EQ(connection.loadSDF(path, kDownload), KX_ERR_FILE_OPEN) << path;
        const auto errors = diagnostics.errors();
        EXPECT_NE(std::find(errors.begin(), errors.end(), text), errors.end()) << text;
        // The same object must still be there: a new file may replace the current model after it
        // has loaded completely, not before.
        EXPECT_EQ(connection.sdfFile(), model);
    }
}

TEST(LoadSDFThreaded, ProtocolZeroModeZeroAssigns)
{
    OpenedDevice open(LinkKind::Pty, protocol0());
    ASSERT_TRUE(open.connection);
    TempFile sdf("p0");
    ASSERT_TRUE(kxtest::writeStreamFile(sdf.path(), linModel(), 306));
    open.device->clearReceived();
    EXPECT_EQ(open.connection->loadSDF(sdf.path(), 0), 0);
    // Mode 0 keeps the line silent, without even the "reset" that a protocol 0 download begins
    // with.
    EXPECT_EQ(names(*open.device), std::vector<std::string>{});
    EXPECT_NE(open.connection->getLINChannels().at(0)->section(), nullptr);
}

} // namespace

namespace {

TEST(LoadLDFThreaded, ErrorsAndStoppedParsesKeepThePreviousModel)
{
    OpenedDevice open(LinkKind::Pty, protocol6());
    ASSERT_TRUE(open.connection);
    kestrix::Connection& connection = *open.connection;
    TempFile good("good_ldf");
    ASSERT_TRUE(kxtest::writeStreamFile(good.path(), linModel(), 306));
    ASSERT_EQ(connection.loadSDF(good.path(), 0), 0);
    const auto model = connection.sdfFile();

    TempFile empty("empty_ldf");
    std::ofstream(empty.path()).close();
    TempFile broken("broken_ldf");
    // The text breaks off where the version value should follow, so the parser stops part-way
    // instead of failing to open the file.
    std::ofstream(broken.path()) << "LIN_description_file ; LIN_protocol_version = ";
    const std::string missing = "/nonexistent/kx.ldf";
    const std::pair<std::string, std::string> cases[] = {
        {missing, "default: file \"" + missing + "\" not open"},
        {empty.path(), "default: file \"" + empty.path() + "\" has size 0"},
        {broken.path(), ""},
    };
    for (const auto& [path, text] : cases) {
        kxtest::DiagnosticsCapture diagnostics;
        open.device->clearReceived();
        EXPECT_EQ(connection.loadLDF(path, kSkip), KX_ERR_FILE_OPEN) << path;
        const auto errors = diagnostics.errors();
        ASSERT_FALSE(errors.empty()) << path;
        // The broken file has an empty expected text: for it, some error must be reported, but the
        // wording is left open. For the others the text must be the last error.
        if (!text.empty()) {
            EXPECT_EQ(errors.back(), text);
        }
        EXPECT_EQ(connection.sdfFile(), model);
        // Even in skip mode no "sdfinfo" goes out, because parsing must succeed before the device
        // is contacted.
        EXPECT_EQ(names(*open.device), std::vector<std::string>{}) << path;
    }
}

TEST(LoadLDFCorpusThreaded, EveryCorpusFileDownloadsCheckedAndSkipsTheSecondTime)
{
    const std::filesystem::path dir = std::filesystem::path(KX_CORPUS_DIR) / "ldf";
    // A missing corpus skips the test, but a directory without a matching file fails it at the
    // final count.
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no LDF corpus at " << dir;
    // One device serves the whole corpus, so each file meets the model of the one before it. The
    // order of the directory is unspecified, and a file giving the same model as its predecessor
    // would be skipped and break the count of one download.
    OpenedDevice open(LinkKind::Tcp, protocol6());
    ASSERT_TRUE(open.connection);
    kestrix::Connection& connection = *open.connection;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // The comparison is case-sensitive and the iterator does not enter subdirectories, so
        // files ending in ".LDF" or lying deeper are passed over.
        if (entry.path().extension() != ".ldf")
            continue;
        ++files;
        const std::string path = entry.path().string();
        open.device->clearReceived();
        ASSERT_EQ(connection.loadLDF(path, kSkip), 0) << path;
        EXPECT_EQ(open.device->lastDownloadFailure(), "") << path;
        ASSERT_TRUE(open.device->downloadImage()) << path;
        EXPECT_EQ(countOf(names(*open.device), "download_end"), 1u) << path;
        open.device->clearReceived();
        ASSERT_EQ(connection.loadLDF(path, kSkip), 0) << path;
        EXPECT_EQ(names(*open.device), (std::vector<std::string>{"sdfinfo"})) << path;
    }
    EXPECT_GT(files, 0);
}

} // namespace
