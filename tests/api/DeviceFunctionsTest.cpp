// Opening, closing, port texts, channels and the device's identity through
// the C API.

#include "api/ApiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace kxtest;

namespace {

// Checks how port texts turn into port records, and how connections are opened, described and
// closed through the C API. The address cases need no device; the others open a simulated one, and
// the identity test repeats itself for each kind of link. The tests on closing keep handles past
// the end of their connection and expect each later call to refuse them. A device's list of
// received commands serves as proof that a refused call really sent nothing.
struct UrlCase {
    const char* url;
    // When this is not 0, the record fields of the row are not compared.
    int code;
    uint32_t portNr;
    // The rows use 0 for a serial port, 1 for udp, 2 for tcp and 3 for ascii.
    uint32_t type;
    const char* device;
    const char* name;
};

} // namespace

TEST(ConvertUrl, TextsGiveTheirPortRecords)
{
    // Spaces are dropped, so "  CO M 7 " is port 7. An address needs four parts of at most 255 and
    // a port made of digits; a bare number must fit its field, which 99999999999 does not. In the
    // last row the final "00" lies behind the 63rd character; read in full, without its spaces,
    // the port would be 2000.
    const UrlCase cases[] = {
        {"COM5", 0, 5, 0, "", ""},
        {"5", 0, 5, 0, "", ""},
        {"  CO M 7 ", 0, 7, 0, "", ""},
        {"serial://COM3", 0, 3, 0, "", ""},
        {"tcp://192.168.0.10:2000", 0, 2000, 2, "192.168.0.10", ""},
        {"udp://10.0.0.1:30004?Box", 0, 30004, 1, "10.0.0.1", "Box"},
        {"ascii://10.0.0.2:4000", 0, 4000, 3, "10.0.0.2", ""},
        {"", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"   ", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"-3", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"COMx", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"xyz://10.0.0.1:80", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"tcp://10.0.0.1", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"tcp://10.0.0:80", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"tcp://10.0.0.256:80", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"tcp://10.0.0.1:8x", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"tcp://1.2.3.4.5:80", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        {"99999999999", KXC_ERR_INVALID_PARAMETER, 0, 0, "", ""},
        // Judged on the first 63 characters: the port is cut to "20".
        {"tcp://192.168.100.100:20                                         00", 0, 20, 2, "192.168.100.100", ""},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        _KXC_PORTINFO info;
        // The fill makes sure that zeros and empty texts found below were written by the call.
        std::memset(&info, 0x5a, sizeof info);
        ASSERT_EQ(KXC_convertUrl(c.url, &info), c.code);
        if (c.code != 0)
            continue;
        EXPECT_EQ(info.portNr, c.portNr);
        EXPECT_EQ(info.type, c.type);
        EXPECT_STREQ(info.device, c.device);
        EXPECT_STREQ(info.name, c.name);
        // A short text does not reach the last byte of the field, so a zero there shows that the
        // rest was cleared too.
        EXPECT_EQ(info.device[255], 0);
    }
    _KXC_PORTINFO info{};
    EXPECT_EQ(KXC_convertUrl(nullptr, &info), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(KXC_convertUrl("COM1", nullptr), KXC_ERR_INVALID_PARAMETER);
    // A failed address leaves the record cleared.
    std::memset(&info, 0x5a, sizeof info);
    EXPECT_EQ(KXC_convertUrl("udp://10.0.0.1:x?Box", &info), KXC_ERR_INVALID_PARAMETER);
    // Had the port been valid, the name would be "Box" and the type 1. Neither may remain from the
    // part of the text that was fine.
    EXPECT_EQ(info.name[0], 0);
    EXPECT_EQ(info.type, 0u);
}

TEST(DeviceFunctions, PortsWithoutTransportsAndTheSerialSearch)
{
    _KXC_PORTINFO negative{};
    // Becomes the largest 32-bit value, which matches none of the types. The address below is
    // valid, so only the type can be the cause.
    negative.type = static_cast<uint32_t>(-1);
    std::strcpy(negative.device, "127.0.0.1");
    EXPECT_EQ(KXC_openPort(negative), nullptr);
    EXPECT_EQ(KXC_openUSB(), nullptr);

    // With a capacity of 0 no record is written and the count comes back.
    _KXC_PORTINFO list[2];
    std::memset(list, 0x5a, sizeof list);
    // The capacity is handed over by pointer and is separate from the result, which is the number
    // of ports found.
    const int zero = 0;
    const int found = KXC_getKestrixPortsTimout(list, &zero, 0);
    // A machine without serial ports gives 0, so only a negative result is an error.
    EXPECT_GE(found, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(list)[0], 0x5a);
    // Without a list and a capacity the call just counts. The test relies on the set of ports
    // staying the same between the two calls.
    EXPECT_EQ(KXC_getKestrixPorts(nullptr, nullptr), found);
    const int two = 2;
    // A null list is refused only once a capacity above 0 asks for records.
    EXPECT_EQ(KXC_getKestrixPortsTimout(nullptr, &two, 0), KXC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(lastError(), "portListToBeFilled should not be null");
}

// The parameter is the kind of link the simulated device is reached by.
class OpenedOver : public ::testing::TestWithParam<kxsim::LinkKind> {};

TEST_P(OpenedOver, ConnectionChannelsAndIdentity)
{
    ApiDevice api(GetParam());
    ASSERT_NE(api.connection, nullptr);
    EXPECT_EQ(KXC_getChannelCount(api.connection), 3);
    ASSERT_NE(api.lin, nullptr);
    EXPECT_EQ(KXC_getChannelHandle(api.connection, 1), api.lin);
    // Three channels have the indexes 0 to 2, so 3 is the first one without a handle.
    EXPECT_EQ(KXC_getChannelHandle(api.connection, 3), nullptr);

    _KXC_CHANNELINFO info;
    std::memset(&info, 0x5a, sizeof info);
    ASSERT_EQ(KXC_getChannelInfo(api.can, &info), 0);
    EXPECT_EQ(info.id, 2);
    EXPECT_EQ(info.type, 1);
    EXPECT_STREQ(info.name, "CAN1");
    EXPECT_EQ(info.maxbaudrate, 500000u);
    // No SDF is loaded, so the channel belongs to no section.
    EXPECT_EQ(info.sectionNr, -1);

    // The expected identity is read from the device's own configuration, so changing that does not
    // break the test.
    const kxsim::DeviceConfig config = api.device->config();
    _KXC_TARGETID target{};
    ASSERT_EQ(KXC_getTargetID(api.connection, &target), 0);
    EXPECT_EQ(target.hwtype, config.hardwareType);
    EXPECT_EQ(KXC_getHWType(api.connection), config.hardwareType);
    EXPECT_EQ(target.snum, config.serialNumber);
    EXPECT_EQ(target.spare, 3u);

    // KXC_Reset on the connection and on its channel 0 send the same command.
    api.device->clearReceived();
    EXPECT_EQ(KXC_Reset(api.connection), 0);
    EXPECT_EQ(KXC_Reset(api.channel0), 0);
    const auto received = api.device->received();
    // Has to stop the test on failure, because the next lines index both entries.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].name, "reset");
    EXPECT_EQ(received[0].bytes, received[1].bytes);
}

// Runs the test above once for each kind listed; a kind that is missing here is not tested by it.
INSTANTIATE_TEST_SUITE_P(Links, OpenedOver,
                         ::testing::Values(kxsim::LinkKind::Pty, kxsim::LinkKind::Udp, kxsim::LinkKind::Tcp));

TEST(DeviceFunctions, CloseAllEndsEveryHandle)
{
    ApiDevice first;
    ApiDevice second;
    ASSERT_NE(first.connection, nullptr);
    ASSERT_NE(second.connection, nullptr);
    // One call ends the connections of both devices; the checks that follow try each of them and a
    // channel.
    EXPECT_EQ(KXC_closeAll(), 0);
    EXPECT_EQ(KXC_getChannelCount(first.connection), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_getChannelCount(second.connection), KXC_ERR_INVALID_HANDLE);
    EXPECT_EQ(KXC_sendCommand(first.lin, "status"), KXC_ERR_INVALID_HANDLE);
    // The connections were closed: the device hears nothing more.
    first.device->clearReceived();
    EXPECT_EQ(KXC_Reset(first.connection), KXC_ERR_INVALID_HANDLE);
    EXPECT_TRUE(first.device->received().empty());
}

// The handles of a closed connection, its own and its channels', answer as
// invalid for ever: none reaches a connection opened later, though that one
// is often made where the closed one was. Each object has one handle value,
// whichever call yields it.
TEST(DeviceFunctions, HandlesOfClosedConnectionsNeverReachLaterOnes)
{
    kxsim::SimDevice device(kxsim::LinkKind::Udp, apiDeviceConfig());
    device.start();
    // The log file takes channel handles as text, and so meets them too.
    KXC_HANDLE root = nullptr;
    // Lives through all rounds, so the same log file is offered both live and closed handles.
    KXC_HANDLE log = nullptr;
    ASSERT_EQ(KXC_createHandle(nullptr, "", &root), 0);
    ASSERT_EQ(KXC_createHandle(root, "new_logfile=handles", &log), 0);
    // Passes the handle as a decimal number in a text, so the log has to turn it back and check it
    // like any other handle.
    const auto assign = [&log](KXC_HANDLE channel, int mode) {
        const std::string text = "assign_channel handle=" + std::to_string(reinterpret_cast<uintptr_t>(channel)) +
                                 " mode=" + std::to_string(mode);
        return KXC_execute(log, text.c_str());
    };
    // Gets three values for each round, in the order connection, channel 0, LIN channel. The loop
    // at the end steps by 3 and depends on that order.
    std::vector<KXC_HANDLE> closed;
    KXC_HANDLE lastConnection = nullptr;
    KXC_HANDLE lastDevice = nullptr;
    KXC_HANDLE lastLin = nullptr;
    // Counts only the "version" commands, so other traffic of the new connection does not disturb
    // the result.
    const auto versionsHeard = [&device] {
        const auto received = device.received();
        return std::count_if(received.begin(), received.end(), [](const auto& c) { return c.name == "version"; });
    };
    // Many rounds of opening and closing give the memory of a closed connection many chances to be
    // used again.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const KXC_HANDLE connection = KXC_openNet("127.0.0.1", device.port());
        ASSERT_NE(connection, nullptr);
        const KXC_HANDLE channel0 = KXC_getChannelHandle(connection, 0);
        const KXC_HANDLE lin = KXC_getChannelHandle(connection, 1);
        KXC_HANDLE byPath = nullptr;
        ASSERT_EQ(KXC_createHandle(connection, "channel=1", &byPath), 0);
        // The path and the index must lead to the same handle value, and asking twice must not
        // create a second one.
        EXPECT_EQ(byPath, lin);
        EXPECT_EQ(KXC_getChannelHandle(connection, 1), lin);
        for (const KXC_HANDLE handle : {connection, channel0, lin}) {
            // Compares with the handles of all earlier rounds and not just the last one: a value
            // is never given out twice.
            ASSERT_EQ(std::count(closed.begin(), closed.end(), handle), 0);
            // If a handle were the object's address, a new object in the same place would bring an
            // old handle back to life.
            ASSERT_FALSE(isAddressOfItsObject(handle));
        }

        // The last connection's handles act on nothing, this one included.
        if (lastConnection) {
            // Comes after the new connection was opened, so its start-up messages are not counted.
            device.clearReceived();
            EXPECT_EQ(KXC_sendCommand(lastDevice, "version"), KXC_ERR_INVALID_HANDLE);
            EXPECT_EQ(KXC_close(lastConnection), KXC_ERR_INVALID_HANDLE);
            EXPECT_EQ(KXC_getChannelCount(lastConnection), KXC_ERR_INVALID_HANDLE);
            EXPECT_EQ(versionsHeard(), 0);
            // The refused close above must not have hit the new connection, which still has its
            // three channels and answers the next command.
            EXPECT_EQ(KXC_getChannelCount(connection), 3);
            EXPECT_EQ(KXC_sendCommand(channel0, "version"), 0);
            EXPECT_EQ(assign(lastLin, 1), KXC_ERR_INVALID_HANDLE);
        }
        // The live handle is accepted in both modes, which shows that the refusal above was due to
        // the old handle and not to the text.
        EXPECT_EQ(assign(lin, 1), 0);
        EXPECT_EQ(assign(lin, 0), 0);
        // The log file stays open while the connection goes, so in the next round it meets the
        // handle of a closed channel.
        EXPECT_EQ(KXC_close(connection), 0);
        closed.insert(closed.end(), {connection, channel0, lin});
        lastConnection = connection;
        lastDevice = channel0;
        lastLin = lin;
    }
    EXPECT_EQ(KXC_destroy(log), 0);
    _KXC_CHANNELINFO info;
    for (size_t i = 0; i < closed.size(); i += 3) {
        // After the last round even the oldest handles must still be refused.
        EXPECT_EQ(KXC_getChannelCount(closed[i]), KXC_ERR_INVALID_HANDLE);
        EXPECT_EQ(KXC_getChannelInfo(closed[i + 1], &info), KXC_ERR_INVALID_HANDLE);
        EXPECT_EQ(KXC_getChannelInfo(closed[i + 2], &info), KXC_ERR_INVALID_HANDLE);
    }
    device.stop();
}

TEST(DeviceFunctions, OpenFailsForNoDevice)
{
    EXPECT_EQ(KXC_openNet(nullptr, 1), nullptr);
    // A port number nobody listens on: the start-up sequence gets no answer.
    kxsim::SimDevice silent(kxsim::LinkKind::Udp, apiDeviceConfig());
    kxsim::Reply none;
    none.mode = kxsim::Reply::NoAnswer;
    // The replies are set before start, so that not even the first start-up message gets an
    // answer.
    silent.setReply("targetid", none);
    silent.setReply("silence", none);
    silent.setReply("version", none);
    silent.start();
    // The port exists and takes messages, but an open without answers has to give null and not a
    // half-open connection.
    EXPECT_EQ(KXC_openNet("127.0.0.1", silent.port()), nullptr);
    silent.stop();
}
