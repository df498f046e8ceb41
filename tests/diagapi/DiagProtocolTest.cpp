// The protocol's properties, children and create entries, and the
// first-frame object, through the handle API on stand-alone channels.

#include "DiagApiFixture.h"

#include "channel/ProtocolBase.h"

#include <atomic>

using namespace kestrix;
using namespace kxtest;

namespace {

TEST(DiagProtocol, DefaultsByChannelKind)
{
    StandAloneProtocol lin(ChannelLIN);
    StandAloneProtocol can(ChannelCAN);
    struct Case { const char* name; uint64_t lin; uint64_t can; };
    const Case cases[] = {
        {"node_address", 127, static_cast<uint64_t>(-1)}, {"req_frame_id", 60, 1}, {"rsp_frame_id", 61, 2},
        {"padding", 255, 204}, {"lin_version", 1, 0}, {"extend_frameid", 1, 0}, {"isolated_from_sdf", 1, 1},
        {"slave_only", 0, 0}, {"timeout_response", 1000, 1000}, {"timeout_frame", 50, 50},
        {"req_slottime", 20, 20}, {"rsp_slottime", 20, 20}, {"blocksize", 0, 0}, {"optimize", 0, 0},
        {"frame_length", 8, 8}, {"max_flow_wait", 10, 10}, {"max_continue_count", 10, 10},
        {"service_count", 0, 0}, {"index", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getU(lin.protocol, c.name).value, c.lin) << c.name;
        EXPECT_EQ(getU(can.protocol, c.name).value, c.can) << c.name;
    }
    EXPECT_EQ(getS(can.protocol, "node_address").value, -1);
    EXPECT_EQ(getText(can.protocol, "name"), "diag");
    EXPECT_EQ(getU(can.channelHandle, "protocol_count").value, 1u);
    EXPECT_EQ(getText(can.channelHandle, "protocol=diag name"), "diag");
}

TEST(DiagProtocol, SettersRefuseWhatTheChannelForbids)
{
    StandAloneProtocol lin(ChannelLIN);
    StandAloneProtocol can(ChannelCAN);
    struct Case { bool onLin; const char* name; int64_t value; int code; };
    const Case cases[] = {
        {true, "extend_frameid", 1, KXC_ERR_SET_FAILED}, {false, "lin_version", 2, KXC_ERR_SET_FAILED},
        {false, "slave_only", 1, KXC_ERR_SET_FAILED},     {true, "blocksize", 4, KXC_ERR_SET_FAILED},
        {true, "lin_version", 4, KXC_ERR_SET_FAILED},     {true, "lin_version", 256, KXC_ERR_INVALID_ARGUMENT},
        {false, "padding", 256, KXC_ERR_INVALID_ARGUMENT}, {false, "optimize", 2, KXC_ERR_INVALID_ARGUMENT},
        {false, "node_address", 70000, KXC_ERR_INVALID_ARGUMENT}, {false, "node_address", -3, KXC_ERR_SET_FAILED},
        {false, "node_address", 512, KXC_ERR_SET_FAILED}, {false, "index", 1, KXC_ERR_NO_SETTER},
        {false, "service_count", 1, KXC_ERR_NO_SETTER},
    };
    for (const Case& c : cases) {
        KXC_HANDLE p = c.onLin ? lin.protocol : can.protocol;
        const uint64_t before = getU(p, c.name).value;
        EXPECT_EQ(KXC_setSignedNumber(p, c.name, c.value), c.code) << c.name << " " << c.value;
        EXPECT_EQ(getU(p, c.name).value, before) << c.name;
    }
    for (int64_t nad : {-2, 511}) {
        EXPECT_EQ(KXC_setSignedNumber(can.protocol, "node_address", nad), KXC_OK);
        EXPECT_EQ(getS(can.protocol, "node_address").value, nad);
    }
    EXPECT_EQ(getU(can.protocol, "ff_callback").code, KXC_ERR_NO_GETTER);
    EXPECT_EQ(KXC_setUnsignedNumber(can.protocol, "blocksize", 8), KXC_OK);
    EXPECT_EQ(KXC_setUnsignedNumber(lin.protocol, "slave_only", 1), KXC_OK);
    EXPECT_EQ(getU(lin.protocol, "slave_only").value, 1u);
    EXPECT_EQ(getU(lin.protocol, "lin_version").value, 1u);
    EXPECT_EQ(setBytes(can.protocol, "name", {'a', ' ', 'b'}), KXC_OK);
    EXPECT_EQ(getText(can.protocol, "name"), "a b");
}

TEST(DiagProtocol, FrameIdsFollowTheChannel)
{
    StandAloneProtocol lin(ChannelLIN);
    StandAloneProtocol can(ChannelCAN);
    struct Case { bool onLin; int extended; uint64_t id; int code; };
    const Case cases[] = {
        {true, -1, 63, KXC_OK},          {true, -1, 64, KXC_ERR_SET_FAILED},
        {false, 0, 2047, KXC_OK},        {false, 0, 2048, KXC_ERR_SET_FAILED},
        {false, 1, 2048, KXC_OK},        {false, 1, 0x1FFFFFFF, KXC_OK},
        {false, 1, 0x20000000, KXC_ERR_SET_FAILED}, {false, 0, 0x20000000, KXC_ERR_SET_FAILED},
        {false, 0, 0x100000000, KXC_ERR_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        KXC_HANDLE p = c.onLin ? lin.protocol : can.protocol;
        if (c.extended >= 0) {
            ASSERT_EQ(KXC_setUnsignedNumber(p, "extend_frameid", static_cast<uint64_t>(c.extended)), KXC_OK);
        }
        for (const char* name : {"req_frame_id", "rsp_frame_id"}) {
            const uint64_t before = getU(p, name).value;
            EXPECT_EQ(KXC_setUnsignedNumber(p, name, c.id), c.code) << name << " " << c.id;
            EXPECT_EQ(getU(p, name).value, c.code == KXC_OK ? c.id : before);
        }
    }
    // A protocol without its channel refuses what needs one.
    auto protocol = objectOf<ProtocolBase>(can.protocol);
    protocol->setParent(nullptr);
    EXPECT_EQ(KXC_setUnsignedNumber(can.protocol, "req_frame_id", 5), KXC_ERR_SET_FAILED);
    EXPECT_EQ(KXC_setUnsignedNumber(can.protocol, "blocksize", 5), KXC_ERR_SET_FAILED);
    EXPECT_EQ(KXC_setUnsignedNumber(can.protocol, "isolated_from_sdf", 0), KXC_OK);
    EXPECT_EQ(getS(can.protocol, "index").value, -1);
}

TEST(DiagProtocol, ServicesCopyTheSettingsOfTheirTime)
{
    StandAloneProtocol can(ChannelCAN);
    KXC_HANDLE before = can.create("new_service=before");
    ASSERT_EQ(KXC_setUnsignedNumber(can.protocol, "timeout_response", 700), KXC_OK);
    ASSERT_EQ(KXC_setSignedNumber(can.protocol, "node_address", 300), KXC_OK);
    KXC_HANDLE after = can.create("new_service=after");
    ASSERT_EQ(KXC_setSignedNumber(can.protocol, "node_address", -2), KXC_OK);
    KXC_HANDLE last = can.create("new_service");
    ASSERT_TRUE(before && after && last);
    EXPECT_EQ(getU(before, "timeout_response").value, 1000u);
    EXPECT_EQ(getU(after, "timeout_response").value, 700u);
    EXPECT_EQ(getS(after, "req_node_address").value, 44);
    EXPECT_EQ(getS(after, "rsp_node_address").value, 44);
    EXPECT_EQ(getS(last, "req_node_address").value, -1);
    EXPECT_EQ(getText(last, "name"), "");
    EXPECT_EQ(getS(last, "service_id").value, -1);
    EXPECT_EQ(getBytes(last, "req_data").value, Bytes{});

    EXPECT_EQ(can.serviceCount(), 3u);
    EXPECT_EQ(getText(can.protocol, "service=1 name"), "after");
    EXPECT_EQ(getText(can.protocol, "service=after name"), "after");
    EXPECT_EQ(getS(can.protocol, "service=2 index").value, 2);
    EXPECT_EQ(getU(can.protocol, "service=3 index").code, KXC_ERR_PATH_PARAMETER);
    EXPECT_EQ(getU(can.protocol, "service=nobody index").code, KXC_ERR_PATH_PARAMETER);
    EXPECT_EQ(getU(can.protocol, "service index").code, KXC_ERR_PATH_PARAMETER);

    KXC_HANDLE reset = can.create("new_ecureset=reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(getText(reset, "name"), "reset");
    EXPECT_EQ(getBytes(reset, "req_data").value, (Bytes{0x11, 0x01}));
    EXPECT_EQ(getBytes(reset, "rsp_data").value, (Bytes{0x51}));
    EXPECT_EQ(can.serviceCount(), 4u);
}

TEST(DiagProtocol, CreateKeysOfTheCatalogue)
{
    struct Case { const char* key; int64_t id; int64_t responseId; Bytes request; Bytes response; };
    const Case cases[] = {
        {"new_service", -1, -1, {}, {}},
        {"new_diagnosticsessioncontrol", 0x10, 0x50, {0x10, 0x01}, {0x50}},
        {"new_ecureset", 0x11, 0x51, {0x11, 0x01}, {0x51}},
        {"new_securityaccess", 0x27, 0x67, {0x27, 0x01}, {0x67}},
        {"new_communicationcontrol", 0x28, 0x68, {0x28, 0x00, 0x01}, {0x68}},
        {"new_testerpresent", 0x3E, 0x7E, {0x3E, 0x80}, {0x7E}},
        {"new_accesstimingparameter", 0x83, 0xC3, {0x83, 0x03}, {0xC3}},
        {"new_secureddatatransmission", 0x84, 0xC4, {0x84}, {0xC4}},
        {"new_controldtcsetting", 0x85, 0xC5, {0x85, 0x01}, {0xC5}},
        {"new_responseonevent", 0x86, 0xC6, {0x86}, {0xC6}},
        {"new_linkcontrol", 0x87, 0xC7, {0x87}, {0xC7}},
        {"new_readdatabyidentifier", 0x22, 0x62, {0x22}, {0x62}},
        {"new_readmemorybyaddress", 0x23, 0x63, {0x23}, {0x63}},
        {"new_readscalingdatabyidentifier", 0x24, 0x64, {0x24}, {0x64}},
        {"new_readdatabyperiodicidentifier", 0x2A, 0x6A, {0x2A}, {0x6A}},
        {"new_dynamicallydefinedataidentifier", 0x2C, 0x6C, {0x2C}, {0x6C}},
        {"new_writedatabyidentifier", 0x2E, 0x6E, {0x2E}, {0x6E}},
        {"new_writememorybyaddress", 0x3D, 0x7D, {0x3D}, {0x7D}},
        {"new_cleardiagnosticinfromation", 0x14, 0x54, {0x14}, {0x54}},
        {"new_readdtcinformation", 0x19, 0x59, {0x19}, {0x59}},
        {"new_inputoutputcontrolbyidentifier", 0x2F, 0x6F, {0x2F}, {0x6F}},
        {"new_routinecontrol", 0x31, 0x71, {0x31}, {0x71}},
        {"new_requestdownload", 0x34, 0x74, {0x34}, {0x74}},
        {"new_requestupload", 0x35, 0x75, {0x35}, {0x75}},
        {"new_transferdata", 0x36, 0x76, {0x36, 0x00}, {0x76, 0x00}},
        {"new_requesttransferexit", 0x37, 0x77, {0x37}, {0x77}},
        {"new_requestfiletransfer", 0x38, 0x78, {0x38}, {0x78}},
    };
    StandAloneProtocol can(ChannelCAN);
    uint64_t count = 0;
    for (const Case& c : cases) {
        const std::string path = std::string(c.key) + "=" + c.key + " timeout_frame=77";
        KXC_HANDLE service = can.create(path.c_str());
        ASSERT_NE(service, nullptr) << c.key;
        EXPECT_EQ(can.serviceCount(), ++count);
        EXPECT_EQ(getText(service, "name"), c.key);
        EXPECT_EQ(getU(service, "timeout_frame").value, 77u) << c.key;
        EXPECT_EQ(getS(service, "service_id").value, c.id) << c.key;
        EXPECT_EQ(getS(service, "rsp_service_id").value, c.responseId) << c.key;
        EXPECT_EQ(getBytes(service, "req_data").value, c.request) << c.key;
        EXPECT_EQ(getBytes(service, "rsp_data").value, c.response) << c.key;
        // A failing trailing token takes the new service away again.
        const std::string failing = std::string(c.key) + "=x padding=300";
        EXPECT_EQ(can.create(failing.c_str()), nullptr) << c.key;
        EXPECT_EQ(can.serviceCount(), count);
    }
    EXPECT_EQ(getU(can.protocol, "service=new_testerpresent timeout_response").value, 0u);
    KXC_HANDLE handle = nullptr;
    for (const char* near : {"new_cleardiagnosticinfromatiom", "new_cleardiagnosticinformation", "new_servic"})
        EXPECT_EQ(KXC_createHandle(can.protocol, near, &handle), KXC_ERR_PATH_COMPONENT) << near;
    EXPECT_EQ(can.serviceCount(), count);
}

// ---- the first-frame object ----------------------------------------------------------

struct FirstFrameSeen {
    int calls = 0;
    KXC_HANDLE handle = nullptr;
    uint64_t nad = 0;
    int nadCode = 0;
    Bytes payloadNad;
    int noNadCode = 0;
    uint64_t frameId = 0;
    uint32_t dataLength = 0;
    std::string protocolName;
    std::string firstService;
    int executeCode = 0;
    std::string properties;
};

void onFirstFrame(KXC_HANDLE object, void* user)
{
    auto& seen = *static_cast<FirstFrameSeen*>(user);
    ++seen.calls;
    seen.handle = object;
    const auto nad = getU(object, "nad");
    seen.nad = nad.value;
    seen.nadCode = nad.code;
    seen.payloadNad = getBytes(object, "payload_nad").value;
    seen.noNadCode = getBytes(object, "payload_no_nad").code;
    seen.frameId = getU(object, "frame_id").value;
    seen.dataLength = static_cast<uint32_t>(getBytes(object, "frame_data", 4096).value.size());
    seen.protocolName = getText(object, "name");
    seen.firstService = getText(object, "service=0 name");
    seen.executeCode = KXC_execute(object, "execute");
    seen.properties = listing(object, "property");
}

TEST(DiagFirstFrame, TheCallbackReadsTheFrameAndTheProtocol)
{
    StandAloneProtocol can(ChannelCAN);
    ASSERT_NE(can.create("new_service=first"), nullptr);
    ASSERT_EQ(KXC_setSignedNumber(can.protocol, "node_address", 0x7F), KXC_OK);
    FirstFrameSeen seen;
    ASSERT_EQ(KXC_setCallback(can.protocol, "ff_callback", &onFirstFrame, &seen), KXC_OK);
    auto protocol = objectOf<ProtocolBase>(can.protocol);
    _KXC_JUMBO_FRAME frame = jumboFrame(0x7E8, {0x7F, 0x10, 0x14, 0x22, 0xF1, 0x90});
    protocol->processFrame(frame);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.nad, 0x7Fu);
    EXPECT_EQ(seen.nadCode, KXC_OK);
    EXPECT_EQ(seen.payloadNad, (Bytes{0x22, 0xF1, 0x90}));
    EXPECT_EQ(seen.noNadCode, KXC_ERR_VALUE_NOT_READABLE);
    EXPECT_EQ(seen.frameId, 0x7E8u);
    EXPECT_EQ(seen.dataLength, 6u);
    EXPECT_EQ(seen.protocolName, "diag");
    EXPECT_EQ(seen.firstService, "first");
    EXPECT_EQ(seen.executeCode, KXC_ERR_PATH_COMPONENT);
    const char* kOwn = "nad payload_nad payload_no_nad bus_flags frame_data frame_flags frame_id ";
    EXPECT_EQ(seen.properties, kOwn + listing(can.protocol, "property"));
    // The handle ended with the callback.
    EXPECT_EQ(getU(seen.handle, "frame_id").code, KXC_ERR_INVALID_HANDLE);

    // A length field beyond the record gives the record's 1024 bytes.
    _KXC_JUMBO_FRAME escaped = jumboFrame(0x7E8, {0x7F, 0x10, 0x00, 0x00, 0x01, 0x00, 0x00});
    escaped.length = 5000;
    protocol->processFrame(escaped);
    ASSERT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.dataLength, 1024u);

    // Not a first frame: no call.
    protocol->processFrame(jumboFrame(0x7E8, {0x7F, 0x21, 0x01}));
    EXPECT_EQ(seen.calls, 2);
    ASSERT_EQ(KXC_setCallback(can.protocol, "ff_callback", nullptr, nullptr), KXC_OK);
    protocol->processFrame(jumboFrame(0x7E8, {0x7F, 0x10, 0x14, 0x22, 0xF1, 0x90}));
    EXPECT_EQ(seen.calls, 2);
}

TEST(DiagFirstFrame, FlagsAndMissingNad)
{
    StandAloneProtocol can(ChannelCAN);
    struct Seen { uint64_t frameFlags; uint64_t busFlags; int nadCode; int writeCode; } seen{};
    auto read = [](KXC_HANDLE object, void* user) {
        auto& s = *static_cast<Seen*>(user);
        s.frameFlags = getU(object, "frame_flags").value;
        s.busFlags = getU(object, "bus_flags").value;
        s.nadCode = getU(object, "nad").code;
        s.writeCode = KXC_setUnsignedNumber(object, "frame_id", 1);
    };
    ASSERT_EQ(KXC_setCallback(can.protocol, "ff_callback", read, &seen), KXC_OK);
    _KXC_JUMBO_FRAME frame = jumboFrame(5, {0x03, 0x22, 0xF1, 0x90});
    frame.frameFlags = 0x8002;
    frame.busFlags = 7;
    ASSERT_EQ(KXC_setSignedNumber(can.protocol, "node_address", -2), KXC_OK);
    objectOf<ProtocolBase>(can.protocol)->processFrame(frame);
    EXPECT_EQ(seen.frameFlags, 0xFFFF8002u);
    EXPECT_EQ(seen.busFlags, 7u);
    EXPECT_EQ(seen.nadCode, KXC_ERR_VALUE_NOT_READABLE);
    EXPECT_EQ(seen.writeCode, KXC_ERR_NO_SETTER);
}

} // namespace
