// What a failure leaves as the last error: the catalogue's text and, after
// it, what actually went wrong (no device over UDP, a dead link, a command
// nobody answered, a file the device cannot take).

#include "api/ApiFixture.h"
#include "core/ErrorStream.h"
#include "support/ModelBuilder.h"
#include "support/SdfWriting.h"
#include "sdf/model/SDFFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <unistd.h>

namespace kxtest {
namespace {

using kxsim::LinkKind;

void setSentinel()
{
    debug::ErrorStream("", 0, "", "default") << "sentinel";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(FailureTextThreaded, OpenNetOnATcpDeviceSaysNothingAnsweredOverUdp)
{
    kxsim::SimDevice device(LinkKind::Tcp, apiDeviceConfig());
    device.start();
    setSentinel();
    EXPECT_EQ(KXC_openNet("127.0.0.1", device.port()), nullptr);
    EXPECT_EQ(lastError(), "silence failed with code -100022: nothing answered over UDP at 127.0.0.1:" +
                               std::to_string(device.port()) + " (a TCP device is opened with KXC_openPort)");
}

TEST(FailureTextThreaded, AnUnansweredCommandOverUdpSaysSo)
{
    ApiDevice api(LinkKind::Udp);
    ASSERT_NE(api.connection, nullptr);
    kxsim::Reply silent;
    silent.mode = kxsim::Reply::NoAnswer;
    api.device->setReply("status", silent);
    setSentinel();
    EXPECT_EQ(KXC_sendCommand(api.lin, "status"), KXC_ERR_TIMEOUT);
    EXPECT_EQ(lastError(), "A timeout has occurred. No answer to \"status\" from 127.0.0.1:" +
                               std::to_string(api.device->port()) + " within 2000 ms.");
}

struct LinkCase {
    const char* label;
    LinkKind link;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.label;
}

class DownloadCutThreaded : public ::testing::TestWithParam<LinkCase> {};

// The device goes away while the download waits for an answer: the text
// starts with the link's failure, before the time-out code the wait ends
// with.
TEST_P(DownloadCutThreaded, TheLastErrorNamesTheDeadLink)
{
    auto device = std::make_unique<kxsim::SimDevice>(GetParam().link, apiDeviceConfig());
    device->start();
    KXC_HANDLE connection = openThroughApi(GetParam().link, *device);
    ASSERT_NE(connection, nullptr);
    kxsim::DownloadScript script;
    script.silentAt = 1;
    device->setDownloadScript(script);
    auto loading = std::async(std::launch::async, [&] {
        return KXC_loadLDF(connection, KX_SOURCE_DIR "/tools/kx_demo.ldf", KXC_DOWNLOAD_ALWAYS);
    });
    ASSERT_TRUE(waitFor([&] { return device->downloadMessages() > 1; }, 10000));
    device.reset();
    EXPECT_NE(loading.get(), KXC_OK);
    const std::string text = lastError();
    EXPECT_TRUE(contains(text, "Error occured on this DPMSG: [ ")) << text;
    EXPECT_FALSE(contains(text, "DPMSG: [  ]")) << "the message is not printed";
    EXPECT_FALSE(contains(text, "A timeout has occurred")) << "no time-out occurred: " << text;
    EXPECT_EQ(text.rfind("The link to the device is lost: could not ", 0), 0u) << "the lost link comes first: " << text;
    EXPECT_EQ(KXC_close(connection), KXC_OK);
    kestrix::setSerialPortPathResolver({});
}

INSTANTIATE_TEST_SUITE_P(Links, DownloadCutThreaded,
                         ::testing::Values(LinkCase{"Tcp", LinkKind::Tcp}, LinkCase{"Pty", LinkKind::Pty}),
                         [](const auto& info) { return std::string(info.param.label); });

std::shared_ptr<sdf::model::SDFFile> canFile()
{
    auto file = sdf::model::SDFFile::create(0, "test", 300);
    auto builder = ModelBuilder::can("CAN1");
    builder.inFile(file).node("Gateway").signal("Speed", 16);
    builder.frame("Status", 0x100, 8, 0, {{0, 0}});
    builder.build();
    return file;
}

// A device of protocol 0 takes only a section of SDF version 2.00, which a CAN
// section never is: loaded alone or downloaded, the text names the section
// and what it needs.
TEST(FailureTextThreaded, ACanFileRefusedByTheDeviceSaysWhy)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kx_failure_text_can" + std::to_string(::getpid()) + ".sdf"))
                                 .string();
    ASSERT_TRUE(writeStreamFile(path, canFile(), 306));
    ApiDevice api(LinkKind::Udp, [](kxsim::DeviceConfig& config) {
        config = kxsim::DeviceConfig{};
        config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    });
    ASSERT_NE(api.connection, nullptr);
    for (int mode : {0, KXC_DOWNLOAD_ALWAYS}) {  // 0: load without download
        SCOPED_TRACE(mode);
        setSentinel();
        EXPECT_EQ(KXC_loadSDF(api.connection, path.c_str(), mode), KXC_ERR_SDF_VERSION);
        const std::string text = lastError();
        EXPECT_EQ(text.rfind("The SDF is a SDFv3, but the Kestrix device does only support SDFv2. The device takes "
                             "one section of SDF version 2.00, and every section of the file needs a later one "
                             "(section \"CAN1\" needs 3.",
                             0),
                  0u)
            << text;
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace kxtest
