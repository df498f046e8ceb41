// The handle faces of a connection and its channels, against the simulated
// device over a pseudo-terminal: a device channel, two LIN and one CAN.

#include "SimFixture.h"
#include "channel/ProtocolBase.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "root/NullHandleClass.h"
#include "sdf/model/SDFFile.h"

#include <gtest/gtest.h>

#include <string>

namespace kxtest {
namespace {

using kestrix::Channel;
using kxsim::LinkKind;

kxsim::DeviceConfig fourChannels()
{
    kxsim::DeviceConfig config;
    config.hardwareType = 0x501;
    config.firmwareVersion = 617;
    config.name = "Kestrix-HX-II";
    config.sdfVersion = 321;
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 0, "LIN2"}, {3, 1, "CAN1"}};
    return config;
}

std::string text(KXC_HANDLE handle, const char* path, int* code = nullptr)
{
    char buffer[2048] = {};
    uint32_t length = sizeof(buffer);
    const int result = KXC_getBinary(handle, path, reinterpret_cast<uint8_t*>(buffer), &length);
    if (code)
        *code = result;
    return buffer;
}

int64_t number(KXC_HANDLE handle, const char* path)
{
    int64_t value = -12345;
    const int result = KXC_getSignedNumber(handle, path, &value);
    return result == 0 ? value : result;
}

class ConnectionFace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(open.connection);
        handle = SharedObject::getHandle(open.connection->getPropertyManager());
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        if (open.connection)
            SharedObject::release(handle);
    }
    OpenedDevice open{LinkKind::Pty, fourChannels()};
    KXC_HANDLE handle = nullptr;
};

TEST_F(ConnectionFace, CountsChildrenAndTheirFailures)
{
    EXPECT_EQ(number(handle, "channel_count"), 4);
    EXPECT_EQ(number(handle, "lin_channel_count"), 2);
    EXPECT_EQ(number(handle, "can_channel_count"), 1);
    EXPECT_EQ(text(handle, "name"), "Kestrix-HX-II");
    EXPECT_EQ(number(handle, "name"), -100097);
    EXPECT_EQ(number(handle, "supported_sdf_version"), 321);
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "channel_count", 1), -100098);
    struct Case {
        const char* path;
        int64_t result;  // the channel's "index", or the code
    };
    const Case cases[] = {
        {"channel=0 index", 0},
        {"channel=0x3 index", 3},
        {"lin_channel=1 index", 2},
        {"lin_channel=\"LIN2\" index", 2},
        {"can_channel=0 index", 3},
        {"channel=\"CAN1\" index", 3},
        {"can_channel=1 index", -101100},
        {"channel=4 index", -101100},
        {"channel=-1 index", -101100},
        {"lin_channel=\"CAN1\" index", -101100},
        {"lin_channel=\"lin2\" index", -101100},
        {"channel index", -101100},
        {"sdf name", -101100},
        {"sdf=1 name", -101100},
        {"no_such index", -100100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number(handle, c.path), c.result) << c.path;
}

TEST_F(ConnectionFace, SdfChildAndNameStayTheConnections)
{
    auto first = std::make_shared<sdf::model::SDFFile>(0, "first", 300);
    open.connection->setSdfFile(first);
    KXC_HANDLE sdf = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "sdf", &sdf), 0);
    EXPECT_EQ(SharedObject::lookup(sdf), first->getPropertyManager());
    EXPECT_EQ(text(handle, "name"), "Kestrix-HX-II");
    auto second = std::make_shared<sdf::model::SDFFile>(0, "second", 300);
    open.connection->setSdfFile(second);
    ASSERT_EQ(KXC_createHandle(handle, "sdf", &sdf), 0);
    EXPECT_EQ(SharedObject::lookup(sdf), second->getPropertyManager());
    EXPECT_EQ(number(handle, "no_such_name"), -100100);
    open.connection->setSdfFile(nullptr);
}

TEST_F(ConnectionFace, TimeoutSwitchAndDestroy)
{
    EXPECT_EQ(number(handle, "timeout_handling_enabled"), 1);
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "timeout_handling_enabled", 2), -100096);
    EXPECT_EQ(number(handle, "timeout_handling_enabled"), 1);
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "timeout_handling_enabled", 0), 0);
    EXPECT_FALSE(open.connection->getTimeoutHandlingEnabled());
    char listing[1024];
    uint32_t size = sizeof(listing);
    ASSERT_EQ(KXC_discover(handle, "", listing, &size), 0);
    EXPECT_STREQ(listing, "property:=can_channel_count channel_count lin_channel_count name "
                          "protocol_support_version supported_sdf_version timeout_handling_enabled \n"
                          "child:=can_channel channel lin_channel sdf \ncreate:=\nexecute:=");
    KXC_destroy(handle);
    EXPECT_TRUE(open.connection->isState(kestrix::ConnectionState::Closed));
}

// A protocol with a face of its own, made by the channel's factory hook.
class FaceProtocol : public kestrix::ProtocolBase, public utils::PropertyManager<FaceProtocol> {
public:
    using ProtocolBase::ProtocolBase;
    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override
    {
        return std::static_pointer_cast<utils::PropertyManager<FaceProtocol>>(
            std::static_pointer_cast<FaceProtocol>(getSharedPtr()));
    }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }
    const std::string& getProtocolName() const { return getName(); }
};

[[maybe_unused]] const bool kFaceProtocolTables = utils::PropertyManager<FaceProtocol>::fillTables(
    {{"name", &utils::descriptor<utils::PropertyTemplateGetterOnly<FaceProtocol, &FaceProtocol::getProtocolName>>}});

class ChannelFace : public ConnectionFace {
protected:
    void SetUp() override
    {
        ConnectionFace::SetUp();
        previous = kestrix::ProtocolBase::getIsoTpFactory();
        kestrix::ProtocolBase::setIsoTpFactory([](const std::string& name, Channel&) {
            return std::static_pointer_cast<kestrix::ProtocolBase>(std::make_shared<FaceProtocol>(name));
        });
        ASSERT_EQ(KXC_createHandle(handle, "can_channel=0", &can), 0);
    }
    void TearDown() override
    {
        kestrix::ProtocolBase::setIsoTpFactory(previous);
        ConnectionFace::TearDown();
    }
    kestrix::ProtocolBase::IsoTpFactory previous = nullptr;
    KXC_HANDLE can = nullptr;
};

TEST_F(ChannelFace, PropertiesAndListing)
{
    EXPECT_EQ(text(can, "name"), "CAN1");
    EXPECT_EQ(number(can, "index"), 3);
    uint64_t type = 0;
    EXPECT_EQ(KXC_getUnsignedNumber(can, "type", &type), 0);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(text(can, "type"), "1");
    EXPECT_EQ(number(can, "protocol_count"), 0);
    for (const char* name : {"name", "index", "type", "max_baudrate_supported", "protocol_count"})
        EXPECT_EQ(KXC_setUnsignedNumber(can, name, 1), -100098) << name;
    char buffer[16];
    uint32_t length = sizeof(buffer);
    EXPECT_EQ(KXC_getBinary(can, "log_channel_name", reinterpret_cast<uint8_t*>(buffer), &length), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(KXC_setBinary(can, "log_channel_name", reinterpret_cast<const uint8_t*>("Motor"), 5), 0);
    EXPECT_EQ(text(can, "log_channel_name"), "Motor");
    EXPECT_EQ(number(can, "log_channel_name"), -100097);
    EXPECT_EQ(number(can, "speed"), -100100);
    EXPECT_EQ(number(can, "protocol=0 name"), -101100);
    EXPECT_EQ(number(can, "section name"), -101100);
    char listing[1024];
    uint32_t size = sizeof(listing);
    ASSERT_EQ(KXC_discover(can, "all", listing, &size), 0);
    EXPECT_STREQ(listing, "property:=index log_channel_name max_baudrate_supported name protocol_count type \n"
                          "child:=protocol section \ncreate:=new_iso_tp_protocol \nexecute:=");
}

TEST_F(ChannelFace, IsoTpProtocolsByIndexAndName)
{
    KXC_HANDLE a = nullptr;
    KXC_HANDLE b = nullptr;
    ASSERT_EQ(KXC_createHandle(can, "new_iso_tp_protocol=\"a\"", &a), 0);
    ASSERT_EQ(KXC_createHandle(can, "new_iso_tp_protocol=\"b\"", &b), 0);
    EXPECT_EQ(number(can, "protocol_count"), 2);
    EXPECT_EQ(text(can, "protocol=1 name"), "b");
    EXPECT_EQ(text(can, "protocol=\"a\" name"), "a");
    // A trailing token the protocol refuses: no handle, the protocol leaves the channel.
    KXC_HANDLE c = nullptr;
    EXPECT_NE(KXC_createHandle(can, "new_iso_tp_protocol=\"c\" bogus=1", &c), 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(number(can, "protocol_count"), 2);
    Channel* channel = open.connection->findChannelByNumber(3);
    EXPECT_TRUE(channel->hasProtocolHandler());
    KXC_HANDLE device = nullptr;
    ASSERT_EQ(KXC_createHandle(handle, "channel=0", &device), 0);
    KXC_HANDLE none = nullptr;
    EXPECT_NE(KXC_createHandle(device, "new_iso_tp_protocol=\"x\"", &none), 0);
    EXPECT_EQ(number(device, "protocol_count"), 0);
}

} // namespace
} // namespace kxtest
