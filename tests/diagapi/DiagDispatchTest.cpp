// How a request travels through the parts of a diagnostic object, and what
// the objects list, through the handle API.

#include "DiagApiFixture.h"

#include "channel/ProtocolBase.h"
#include "core/BaseItem.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyPath.h"

using namespace kestrix;
using namespace kxtest;

namespace {

// A base with a writable "level" and a derived class whose own part holds
// "level" read-only.
class Plain : public utils::BaseItem, public utils::PropertyManager<Plain> {
public:
    uint32_t getLevel() const { return level; }
    void setLevel(uint32_t value)
    {
        ++writes;
        level = value;
    }
    uint32_t level = 3;
    int writes = 0;
};

class Sealed : public utils::DerivedPropertyManager<Sealed, Plain> {
public:
    uint32_t getSealedLevel() const { return 70; }
};

[[maybe_unused]] const bool kPlainTables = utils::PropertyManager<Plain>::fillTables(
    {{"level", &utils::descriptor<utils::PropertyTemplate<Plain, &Plain::getLevel, &Plain::setLevel>>}});
[[maybe_unused]] const bool kSealedTables = utils::PropertyManager<Sealed>::fillTables(
    {{"level", &utils::descriptor<utils::PropertyTemplateGetterOnly<Sealed, &Sealed::getSealedLevel>>}});

TEST(DiagDispatch, AnOwnReadOnlyEntryHidesTheWritableBaseEntry)
{
    auto sealed = std::make_shared<Sealed>();
    KXC_HANDLE handle = SharedObject::getHandle(utils::asPropertyInterface(sealed));
    EXPECT_EQ(KXC_setUnsignedNumber(handle, "level", 5), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setBinary(handle, "level", reinterpret_cast<const uint8_t*>("5"), 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(sealed->writes, 0);
    EXPECT_EQ(getU(handle, "level").value, 70u);
    KXC_releaseHandle(handle);
}

struct DiagDispatchTest : ::testing::Test {
    StandAloneProtocol can{ChannelCAN};
};

TEST_F(DiagDispatchTest, NamesNoPartKnowsArePathCodes)
{
    KXC_HANDLE service = can.create("new_service=s");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(KXC_setUnsignedNumber(service, "no_such_name", 1), KXC_ERR_PATH_COMPONENT);
    EXPECT_EQ(KXC_setUnsignedNumber(can.protocol, "service=0 no_such_name", 1), KXC_ERR_PATH_COMPONENT_AT(1));
    EXPECT_EQ(KXC_execute(service, "no_action"), KXC_ERR_PATH_COMPONENT);
    // An entry without the operation ends the walk with its own code.
    EXPECT_EQ(getU(service, "req_complete").code, KXC_ERR_NO_GETTER);
    EXPECT_EQ(KXC_setUnsignedNumber(service, "state", 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(getU(service, "name").code, KXC_ERR_NO_GETTER);
}

TEST_F(DiagDispatchTest, SetPropertyAppliesExactlyTheFrontToken)
{
    KXC_HANDLE service = can.create("new_service=s");
    auto face = SharedObject::lookup(static_cast<SharedObject::Handle>(service));
    ASSERT_TRUE(face);
    utils::PropertyTokenList tokens;
    ASSERT_EQ(utils::parsePropertyPath("padding=1 timeout_frame=2", tokens), KXC_OK);
    EXPECT_EQ(face->setProperty(tokens), KXC_OK);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens.front().key, "timeout_frame");
    EXPECT_EQ(getU(service, "padding").value, 1u);
    EXPECT_EQ(getU(service, "timeout_frame").value, 50u);

    tokens.clear();
    ASSERT_EQ(utils::parsePropertyPath("unknown=1 padding=2", tokens), KXC_OK);
    EXPECT_EQ(face->setProperty(tokens), KXC_ERR_PATH_COMPONENT);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(getU(service, "padding").value, 1u);

    tokens.clear();
    ASSERT_EQ(utils::parsePropertyPath("padding timeout_frame=2", tokens), KXC_OK);
    EXPECT_EQ(face->setProperty(tokens), KXC_ERR_PATH_COMPONENT);
    EXPECT_EQ(tokens.size(), 2u);
    tokens.clear();
    EXPECT_EQ(face->setProperty(tokens), KXC_ERR_PATH_COMPONENT);
}

TEST_F(DiagDispatchTest, CreateWithAFailingTokenLeavesNoService)
{
    KXC_HANDLE handle = nullptr;
    // The code counts the tokens consumed, the failing one included.
    EXPECT_EQ(KXC_createHandle(can.protocol, "new_ecureset=r padding=7 unknown=1", &handle),
              KXC_ERR_PATH_COMPONENT_AT(3));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(can.serviceCount(), 0u);
    EXPECT_EQ(KXC_createHandle(can.protocol, "new_ecureset=r padding=256", &handle),
              KXC_ERR_PATH_COMPONENT_AT(2));
    EXPECT_EQ(can.serviceCount(), 0u);
    KXC_HANDLE made = can.create("new_ecureset=r padding=7 timeout_frame=9");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(getU(made, "padding").value, 7u);
    EXPECT_EQ(getU(made, "timeout_frame").value, 9u);
    EXPECT_EQ(can.serviceCount(), 1u);
}

constexpr const char* kProtocolProperties =
    "blocksize frame_length max_continue_count max_flow_wait node_address optimize "
    "extend_frameid ff_callback index isolated_from_sdf lin_version name padding req_frame_id req_slottime "
    "rsp_frame_id rsp_slottime service_count slave_only timeout_frame timeout_response ";
constexpr const char* kProtocolCreates =
    "new_accesstimingparameter new_cleardiagnosticinfromation new_communicationcontrol new_controldtcsetting "
    "new_diagnosticsessioncontrol new_dynamicallydefinedataidentifier new_ecureset "
    "new_inputoutputcontrolbyidentifier new_linkcontrol new_readdatabyidentifier "
    "new_readdatabyperiodicidentifier new_readdtcinformation new_readmemorybyaddress "
    "new_readscalingdatabyidentifier new_requestdownload new_requestfiletransfer new_requesttransferexit "
    "new_requestupload new_responseonevent new_routinecontrol new_secureddatatransmission new_securityaccess "
    "new_service new_testerpresent new_transferdata new_writedatabyidentifier new_writememorybyaddress ";
constexpr const char* kIsoTpServiceProperties =
    "frame_length max_continue_count max_flow_wait negative_response_code negative_return_code optimize "
    "receive_flow req_blocksize req_flowstate req_node_address rsp_blocksize rsp_flowstate rsp_node_address "
    "rsp_service_id send_flow service_id ";
constexpr const char* kServiceBaseProperties =
    "extend_frameid index isolated_from_sdf lin_version name padding req_complete req_data req_frame_id "
    "req_simulate req_slottime rsp_complete rsp_data rsp_frame_id rsp_simulate rsp_slottime slave_only state "
    "timeout_frame timeout_response ";

TEST_F(DiagDispatchTest, ProtocolListing)
{
    EXPECT_EQ(listing(can.protocol, "property"), kProtocolProperties);
    EXPECT_EQ(listing(can.protocol, "child"), "service ");
    EXPECT_EQ(listing(can.protocol, "childhood"), "service ");
    EXPECT_EQ(listing(can.protocol, "create"), kProtocolCreates);
    EXPECT_EQ(listing(can.protocol, "execute"), "");
    EXPECT_EQ(listing(can.protocol, "propertx"), "");
    const std::string full = std::string("property:=") + kProtocolProperties + "\nchild:=service \ncreate:="
        + kProtocolCreates + "\nexecute:=";
    EXPECT_EQ(listing(can.protocol, ""), full);
    EXPECT_EQ(listing(can.protocol, "all"), full);

    // The string form knows no "all".
    auto face = SharedObject::lookup(static_cast<SharedObject::Handle>(can.protocol));
    std::string text;
    face->discover("all", text);
    EXPECT_EQ(text, "");
}

TEST_F(DiagDispatchTest, ListingCapacityRules)
{
    const uint32_t needed = static_cast<uint32_t>(std::strlen(kProtocolProperties)) + 1;
    uint32_t size = 0;
    EXPECT_EQ(KXC_discover(can.protocol, "property", nullptr, &size), KXC_OK);
    EXPECT_EQ(size, needed);
    std::string buffer(needed + 4, 'x');
    size = needed - 1;
    EXPECT_EQ(KXC_discover(can.protocol, "property", buffer.data(), &size), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(std::string(buffer.c_str()), std::string(kProtocolProperties, needed - 2));
    buffer.assign(needed + 4, 'x');
    size = 0;
    EXPECT_EQ(KXC_discover(can.protocol, "property", buffer.data(), &size), KXC_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(size, needed);
    size = needed;
    EXPECT_EQ(KXC_discover(can.protocol, "property", buffer.data(), &size), KXC_OK);
    EXPECT_STREQ(buffer.c_str(), kProtocolProperties);
    EXPECT_EQ(KXC_discover(can.protocol, "property", buffer.data(), nullptr), KXC_ERR_INVALID_PARAMETER);
    // A path whose every token was a child needs a kind after it.
    ASSERT_NE(can.create("new_service=s"), nullptr);
    size = needed;
    EXPECT_EQ(KXC_discover(can.protocol, "service=0", buffer.data(), &size), KXC_ERR_PATH_COMPONENT_AT(1));
}

TEST_F(DiagDispatchTest, ServiceListingsRunOwnLevelFirst)
{
    KXC_HANDLE plain = can.create("new_service=s");
    ASSERT_NE(plain, nullptr);
    const std::string properties = std::string(kIsoTpServiceProperties) + kServiceBaseProperties;
    EXPECT_EQ(listing(plain, "property"), properties);
    EXPECT_EQ(listing(plain, "child"), "mapping ");
    EXPECT_EQ(listing(plain, "execute"), "execute wait_complete wait_start ");
    // These services' own tables and the UDS base are empty.
    struct Case { const char* path; int64_t id; };
    for (const Case c : {Case{"new_responseonevent=e", 0x86}, Case{"new_readdatabyperiodicidentifier=p", 0x2A},
                         Case{"new_dynamicallydefinedataidentifier=d", 0x2C}}) {
        KXC_HANDLE service = can.create(c.path);
        ASSERT_NE(service, nullptr) << c.path;
        EXPECT_EQ(listing(service, ""), listing(plain, "")) << c.path;
        EXPECT_EQ(getS(service, "service_id").value, c.id);
        EXPECT_EQ(KXC_setUnsignedNumber(service, "padding", 256), KXC_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(KXC_setUnsignedNumber(service, "no_such_name", 1), KXC_ERR_PATH_COMPONENT);
    }
}

TEST_F(DiagDispatchTest, MappingObjectsGetNoHandle)
{
    KXC_HANDLE service = can.create("new_service=s");
    KXC_HANDLE mapping = nullptr;
    EXPECT_EQ(KXC_createHandle(service, "mapping", &mapping), KXC_ERR_VALUE_NOT_READABLE);
    EXPECT_EQ(mapping, nullptr);
    // "mapping" takes no value.
    EXPECT_EQ(getU(service, "mapping=1 request").code, KXC_ERR_PATH_PARAMETER);
    EXPECT_EQ(getU(service, "mapping=a request").code, KXC_ERR_PATH_PARAMETER);
}

} // namespace
