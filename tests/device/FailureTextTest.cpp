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

} // namespace
} // namespace kxtest
