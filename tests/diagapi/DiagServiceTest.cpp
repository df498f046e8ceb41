// The service base, the ISO-TP service and the data mapping through the
// handle API, on services made by the protocol's create entries.

#include "DiagApiFixture.h"

#include "support/IsoTpTestBus.h"

using namespace kestrix;
using namespace kxtest;

namespace {

TEST(DiagService, DefaultsOnAnUnchangedLinProtocol)
{
    StandAloneProtocol lin(ChannelLIN);
    KXC_HANDLE s = lin.create("new_service=s");
    ASSERT_NE(s, nullptr);
    struct Case { const char* name; int64_t value; };
    const Case cases[] = {
        {"state", 8}, {"req_simulate", 1}, {"rsp_simulate", 0}, {"lin_version", 1}, {"extend_frameid", 1},
        {"isolated_from_sdf", 1}, {"slave_only", 0}, {"req_frame_id", 60}, {"rsp_frame_id", 61},
        {"padding", 255}, {"timeout_response", 1000}, {"timeout_frame", 50}, {"req_slottime", 20},
        {"rsp_slottime", 20}, {"index", 0}, {"service_id", -1}, {"rsp_service_id", -1},
        {"negative_response_code", 0}, {"req_flowstate", 0}, {"rsp_flowstate", 0}, {"req_node_address", 127},
        {"rsp_node_address", 127}, {"frame_length", 8}, {"max_flow_wait", 10}, {"max_continue_count", 10},
        {"req_blocksize", 0}, {"rsp_blocksize", 0}, {"optimize", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getS(s, c.name).value, c.value) << c.name;
    EXPECT_EQ(getText(s, "state"), "8");
    EXPECT_EQ(getText(s, "service_id"), "-1");
    EXPECT_EQ(getU(s, "req_complete").code, KXC_ERR_NO_GETTER);
    EXPECT_EQ(getBytes(s, "req_complete").code, KXC_ERR_NO_GETTER);
    EXPECT_EQ(getU(s, "req_data").code, KXC_ERR_NO_GETTER);
    EXPECT_EQ(KXC_setUnsignedNumber(s, "rsp_data", 1), KXC_ERR_NO_SETTER);
    EXPECT_EQ(KXC_setUnsignedNumber(s, "index", 1), KXC_ERR_NO_SETTER);
}

TEST(DiagService, SettersAndTheirChecks)
{
    StandAloneProtocol lin(ChannelLIN);
    StandAloneProtocol can(ChannelCAN);
    KXC_HANDLE l = lin.create("new_service=l");
    KXC_HANDLE c = can.create("new_readdatabyidentifier=c");
    ASSERT_TRUE(l && c);
    struct Case { bool onLin; const char* name; int64_t value; int code; };
    const Case cases[] = {
        {false, "lin_version", 2, KXC_ERR_SET_FAILED},      {false, "slave_only", 1, KXC_ERR_SET_FAILED},
        {true, "extend_frameid", 1, KXC_ERR_SET_FAILED},    {true, "lin_version", 4, KXC_ERR_SET_FAILED},
        {true, "lin_version", 256, KXC_ERR_INVALID_ARGUMENT}, {true, "req_frame_id", 64, KXC_ERR_SET_FAILED},
        {false, "req_frame_id", 0x800, KXC_ERR_SET_FAILED}, {false, "padding", 256, KXC_ERR_INVALID_ARGUMENT},
        {false, "req_simulate", 2, KXC_ERR_INVALID_ARGUMENT}, {false, "timeout_frame", 0x100000000,
                                                               KXC_ERR_INVALID_ARGUMENT},
        {false, "req_node_address", 256, KXC_ERR_SET_FAILED}, {false, "req_node_address", -2, KXC_ERR_SET_FAILED},
        {false, "rsp_node_address", 40000, KXC_ERR_INVALID_ARGUMENT},
        {false, "req_flowstate", 16, KXC_ERR_SET_FAILED},   {false, "req_flowstate", 256, KXC_ERR_INVALID_ARGUMENT},
        {false, "rsp_flowstate", 16, KXC_ERR_SET_FAILED},   {false, "service_id", 40000, KXC_ERR_INVALID_ARGUMENT},
        {false, "rsp_blocksize", 256, KXC_ERR_INVALID_ARGUMENT},
    };
    for (const Case& k : cases) {
        KXC_HANDLE s = k.onLin ? l : c;
        const int64_t before = getS(s, k.name).value;
        EXPECT_EQ(KXC_setSignedNumber(s, k.name, k.value), k.code) << k.name << " " << k.value;
        EXPECT_EQ(getS(s, k.name).value, before) << k.name;
    }
    struct Good { bool onLin; const char* name; int64_t value; };
    const Good good[] = {
        {true, "req_frame_id", 63},   {false, "req_frame_id", 0x7FF}, {false, "extend_frameid", 1},
        {false, "req_frame_id", 0x1FFFFFFF}, {false, "req_node_address", -1}, {false, "req_node_address", 255},
        {false, "req_flowstate", 15}, {false, "rsp_blocksize", 255}, {false, "max_continue_count", 0},
        {false, "frame_length", 64},  {false, "negative_return_code", 0x22}, {false, "rsp_simulate", 1},
    };
    for (const Good& g : good) {
        KXC_HANDLE s = g.onLin ? l : c;
        EXPECT_EQ(KXC_setSignedNumber(s, g.name, g.value), KXC_OK) << g.name;
        EXPECT_EQ(getS(s, g.name).value, g.value) << g.name;
    }
    EXPECT_EQ(getU(c, "negative_response_code").value, 0x22u);
    EXPECT_EQ(getU(c, "state").value, 24u);
    EXPECT_EQ(KXC_setUnsignedNumber(c, "req_frame_id", 0x20000000), KXC_ERR_SET_FAILED);

    // "slave_only" keeps the other bits of the flag word.
    ASSERT_EQ(KXC_setUnsignedNumber(l, "slave_only", 1), KXC_OK);
    EXPECT_EQ(objectOf<ServiceBase>(l)->getFlags(), 0x9009u);
    EXPECT_EQ(getU(l, "slave_only").value, 1u);
    ASSERT_EQ(setBytes(l, "slave_only", {'f', 'a', 'l', 's', 'e'}), KXC_OK);
    EXPECT_EQ(objectOf<ServiceBase>(l)->getFlags(), 9u);
}

TEST(DiagService, ServiceIdsAndNegativeResponse)
{
    StandAloneProtocol can(ChannelCAN);
    KXC_HANDLE s = can.create("new_service=s");
    ASSERT_EQ(KXC_setSignedNumber(s, "service_id", 0x22), KXC_OK);
    EXPECT_EQ(getBytes(s, "req_data").value, (Bytes{0x22}));
    ASSERT_EQ(KXC_setSignedNumber(s, "service_id", -1), KXC_OK);
    EXPECT_EQ(getBytes(s, "req_data").value, (Bytes{0x22}));
    ASSERT_EQ(KXC_setSignedNumber(s, "service_id", 0x22), KXC_OK);

    ASSERT_EQ(KXC_setUnsignedNumber(s, "negative_response_code", 0x31), KXC_OK);
    EXPECT_EQ(getBytes(s, "rsp_data").value, (Bytes{0x7F, 0x22, 0x31}));
    EXPECT_EQ(getU(s, "negative_return_code").value, 0x31u);
    ASSERT_EQ(KXC_setSignedNumber(s, "rsp_service_id", 0x62), KXC_OK);
    EXPECT_EQ(getBytes(s, "rsp_data").value, (Bytes{0x7F, 0x62, 0x31}));
    ASSERT_EQ(KXC_setSignedNumber(s, "rsp_service_id", -1), KXC_OK);
    ASSERT_EQ(KXC_setUnsignedNumber(s, "negative_return_code", 0), KXC_OK);
    EXPECT_EQ(getBytes(s, "rsp_data").value, (Bytes{0x62}));
    ASSERT_EQ(KXC_setSignedNumber(s, "rsp_service_id", 0x50), KXC_OK);
    ASSERT_EQ(KXC_setUnsignedNumber(s, "negative_response_code", 0), KXC_OK);
    EXPECT_EQ(getBytes(s, "rsp_data").value, (Bytes{0x50}));

    ASSERT_EQ(setBytes(s, "req_data", {1, 2, 3}), KXC_OK);
    EXPECT_EQ(getBytes(s, "req_data").value, (Bytes{1, 2, 3}));
    // A short buffer gets what fits; the length reports the whole.
    uint8_t two[2] = {};
    uint32_t length = 2;
    EXPECT_EQ(KXC_getBinary(s, "req_data", two, &length), KXC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(two[1], 2);
    ASSERT_EQ(KXC_setBinary(s, "req_data", nullptr, 0), KXC_OK);
    EXPECT_EQ(getBytes(s, "req_data").value, Bytes{});
    ASSERT_EQ(setBytes(s, "name", {'x'}), KXC_OK);
    EXPECT_EQ(getText(can.protocol, "service=x name"), "x");
}

// Executions on the in-process bus, without a device.
struct DiagServiceRun : ::testing::Test {
    StandAloneProtocol can{ChannelCAN};
    std::shared_ptr<IsoTpTestBus> bus = std::make_shared<IsoTpTestBus>(objectOf<ProtocolBase>(can.protocol));

    KXC_HANDLE linked(const char* path)
    {
        KXC_HANDLE handle = can.create(path);
        if (handle)
            objectOf<ServiceISOTP>(handle)->setLink(bus);
        return handle;
    }
    void TearDown() override
    {
        for (KXC_HANDLE handle : can.made)
            if (auto service = objectOf<ServiceISOTP>(handle))
                service->setLink(nullptr);
    }
    kxsim::IsoTpNodeConfig node() const
    {
        kxsim::IsoTpNodeConfig config;
        config.receiveId = 1;
        config.sendId = 2;
        return config;
    }
};

void countCall(KXC_HANDLE, void* user) { ++*static_cast<int*>(user); }

TEST_F(DiagServiceRun, EmptyRequestAndNoResponsePhase)
{
    KXC_HANDLE s = linked("new_service=s timeout_response=0");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(KXC_execute(s, "execute"), -100201);
    EXPECT_EQ(getU(s, "state").value, 8u);
    EXPECT_EQ(KXC_execute(s, "wait_complete"), KXC_OK);
    EXPECT_EQ(KXC_execute(s, "wait_start"), KXC_ERR_TIMEOUT);
    EXPECT_EQ(KXC_execute(s, "wait_start timeout=-5"), KXC_ERR_TIMEOUT);

    int requests = 0;
    int responses = 0;
    ASSERT_EQ(KXC_setCallback(s, "req_complete", &countCall, &requests), KXC_OK);
    ASSERT_EQ(KXC_setCallback(s, "rsp_complete", &countCall, &responses), KXC_OK);
    ASSERT_EQ(setBytes(s, "req_data", {0x3E, 0x00}), KXC_OK);
    EXPECT_EQ(KXC_execute(s, "execute"), KXC_OK);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(responses, 0);

    KXC_HANDLE m = linked("new_service=m max_continue_count=0");
    ASSERT_EQ(setBytes(m, "req_data", {0x3E, 0x00}), KXC_OK);
    EXPECT_EQ(KXC_execute(m, "execute"), KXC_OK);
}

TEST_F(DiagServiceRun, ResponsePendingCallsTheResponseCallbackPerPhase)
{
    auto config = node();
    // The answers come far enough apart that a loaded machine has the engine
    // listening again before the next one.
    config.answers[{0x31, 0x01}] = {{{0x7F, 0x31, 0x78}}, {{0x7F, 0x31, 0x78}, 300}, {{0x71, 0x01}, 300}};
    bus->setPeer(std::make_shared<kxsim::SimIsoTpNode>(config));
    KXC_HANDLE s = linked("new_routinecontrol=r");
    ASSERT_EQ(setBytes(s, "req_data", {0x31, 0x01}), KXC_OK);
    int requests = 0;
    int responses = 0;
    ASSERT_EQ(KXC_setCallback(s, "req_complete", &countCall, &requests), KXC_OK);
    ASSERT_EQ(KXC_setCallback(s, "rsp_complete", &countCall, &responses), KXC_OK);
    EXPECT_EQ(KXC_execute(s, "execute"), KXC_OK);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(responses, 3);
    EXPECT_EQ(getBytes(s, "rsp_data").value, (Bytes{0x71, 0x01}));
    // A cleared callback is not called again.
    ASSERT_EQ(KXC_setCallback(s, "rsp_complete", nullptr, nullptr), KXC_OK);
    EXPECT_EQ(KXC_execute(s, "execute"), KXC_OK);
    EXPECT_EQ(responses, 3);
}

TEST_F(DiagServiceRun, DestroyDetachesServiceAndProtocol)
{
    KXC_HANDLE s = linked("new_service=s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(can.serviceCount(), 1u);
    objectOf<ServiceISOTP>(s)->setLink(nullptr);
    KXC_destroy(s);
    can.made.clear();
    EXPECT_EQ(can.serviceCount(), 0u);
    EXPECT_EQ(getU(s, "state").code, KXC_ERR_INVALID_HANDLE);
    KXC_destroy(can.protocol);
    EXPECT_EQ(getU(can.channelHandle, "protocol_count").value, 0u);
    can.protocol = nullptr;
}

// ---- mapping --------------------------------------------------------------------------

TEST(DiagMapping, ReadsFieldsOfTheRequest)
{
    StandAloneProtocol can(ChannelCAN);
    KXC_HANDLE s = can.create("new_service=s");
    ASSERT_EQ(setBytes(s, "req_data", {0x22, 0xF1, 0x90}), KXC_OK);
    struct Case { const char* path; int code; uint64_t value; };
    const Case cases[] = {
        {"mapping offset=8 length=16 type=0 request", KXC_OK, 0x90F1},
        {"mapping offset=8 length=16 type=2 request", KXC_OK, 0x22F1},
        {"mapping length=16 offset=8 type=motorola_sawtooth request", KXC_OK, 0x22F1},
        {"mapping offset=8 length=4 request", KXC_OK, 0x1},
        {"mapping offset=12 length=4 request", KXC_OK, 0xF},
        {"mapping request", KXC_ERR_VALUE_NOT_READABLE, 0},
        {"mapping length=0 request", KXC_ERR_VALUE_NOT_READABLE, 0},
        {"mapping offset=12 length=13 type=2 request", KXC_ERR_VALUE_NOT_READABLE, 0},
        {"mapping offset=8 length=8 type=intel_sawtooth response", KXC_ERR_VALUE_NOT_READABLE, 0},
        {"mapping offset=8 length=8 type=motorola-sequential request", KXC_OK, 0x89},
        {"mapping offset=8 length=8 type=3 type=0 request", KXC_OK, 0xF1},
    };
    for (const Case& c : cases) {
        const auto read = getU(s, c.path);
        EXPECT_EQ(read.code, c.code) << c.path;
        EXPECT_EQ(read.value, c.value) << c.path;
    }
    ASSERT_EQ(setBytes(s, "req_data", {0x0A, 0x00, 0x00, 0x00, 0x80}), KXC_OK);
    EXPECT_EQ(getS(s, "mapping length=4 request").value, -6);
    EXPECT_EQ(getS(s, "mapping length=40 request").value, int64_t{0x800000000A} - (int64_t{1} << 40));
    EXPECT_EQ(getU(s, "mapping length=4 request").value, 0xAu);

    // Steps that do not resolve name their token.
    struct Bad { const char* path; int code; };
    const Bad bad[] = {
        {"mapping type=motorola request", KXC_ERR_PATH_PARAMETER_AT(1)},
        {"mapping type=4 request", KXC_ERR_PATH_PARAMETER_AT(1)},
        {"mapping offset=8 type request", KXC_ERR_PATH_PARAMETER_AT(2)},
        {"mapping offset='a' request", KXC_ERR_PATH_PARAMETER_AT(1)},
        {"mapping extend=2 request", KXC_ERR_PATH_PARAMETER_AT(1)},
        {"mapping extend=maybe request", KXC_ERR_PATH_PARAMETER_AT(1)},
        {"mapping offset=8", KXC_ERR_PATH_COMPONENT_AT(2)},
        {"mapping offset=8 length=8 request extra", KXC_ERR_PATH_COMPONENT_AT(3)},
        {"mapping offset=8 nothing", KXC_ERR_PATH_COMPONENT_AT(2)},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(getU(s, b.path).code, b.code) << b.path;
    EXPECT_EQ(KXC_setCallback(s, "mapping request", &countCall, nullptr), KXC_ERR_NO_SETTER);
}

TEST(DiagMapping, FieldsOfAResponseInEveryOrder)
{
    StandAloneProtocol can(ChannelCAN);
    KXC_HANDLE s = can.create("new_service=s");
    ASSERT_EQ(setBytes(s, "rsp_data", {0x00, 0x11, 0x22, 0x33}), KXC_OK);
    struct Case { const char* path; uint64_t value; };
    const Case cases[] = {
        {"mapping offset=16 length=16 type=2 response", 0x1122},
        {"mapping offset=8 length=16 response", 0x2211},
        {"mapping offset=23 length=16 type=2 response", 0x22},
        {"mapping offset=15 length=16 type=1 response", 0x4488},
        {"mapping offset=23 length=16 type=3 response", 0x8844},
    };
    for (const Case& c : cases) {
        const auto read = getU(s, c.path);
        EXPECT_EQ(read.code, KXC_OK) << c.path;
        EXPECT_EQ(read.value, c.value) << c.path;
    }
    EXPECT_EQ(getBytes(s, "mapping offset=16 response", 2).value, (Bytes{0x22, 0x33}));
    EXPECT_EQ(getBytes(s, "mapping offset=16 response", 3).code, KXC_ERR_VALUE_NOT_READABLE);
    // A huge width fails without taking memory for it.
    EXPECT_EQ(getBytes(s, "mapping length=4294967294 response", 16).code, KXC_ERR_VALUE_NOT_READABLE);
}

TEST(DiagMapping, BinaryFaceAndWrites)
{
    StandAloneProtocol can(ChannelCAN);
    KXC_HANDLE s = can.create("new_service=s padding=0xEE");
    ASSERT_EQ(setBytes(s, "req_data", {0x22, 0xF1, 0x90}), KXC_OK);
    // Without a length the caller's capacity sets the width.
    EXPECT_EQ(getBytes(s, "mapping request", 8).code, KXC_ERR_VALUE_NOT_READABLE);
    EXPECT_EQ(getBytes(s, "mapping request", 2).value, (Bytes{0x22, 0xF1}));
    EXPECT_EQ(getBytes(s, "mapping offset=8 length=12 request").value, (Bytes{0xF1, 0x00}));
    uint8_t one = 0;
    uint32_t length = 1;
    EXPECT_EQ(KXC_getBinary(s, "mapping offset=8 length=16 request", &one, &length), KXC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(one, 0xF1);
    length = 0;
    EXPECT_EQ(KXC_getBinary(s, "mapping offset=8 length=16 request", nullptr, &length), KXC_OK);
    EXPECT_EQ(length, 2u);

    EXPECT_EQ(setBytes(s, "mapping offset=8 length=24 request", {1, 2}), KXC_ERR_SET_FAILED);
    EXPECT_EQ(setBytes(s, "mapping offset=8 length=12 request", {0x34, 0xF2}), KXC_OK);
    EXPECT_EQ(getBytes(s, "req_data").value, (Bytes{0x22, 0x34, 0x92}));
    EXPECT_EQ(setBytes(s, "mapping offset=24 response", {0xAB}), KXC_OK);
    EXPECT_EQ(getBytes(s, "rsp_data").value, (Bytes{0xEE, 0xEE, 0xEE, 0xAB}));

    EXPECT_EQ(KXC_setUnsignedNumber(s, "mapping offset=80 length=8 extend=0 request", 5), KXC_ERR_SET_FAILED);
    EXPECT_EQ(getBytes(s, "req_data").value, (Bytes{0x22, 0x34, 0x92}));
    EXPECT_EQ(KXC_setUnsignedNumber(s, "mapping offset=80 length=8 extend=true request", 5), KXC_OK);
    EXPECT_EQ(getBytes(s, "req_data").value,
              (Bytes{0x22, 0x34, 0x92, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x05}));
    EXPECT_EQ(KXC_setUnsignedNumber(s, "mapping offset=12 length=13 type=2 request", 1), KXC_ERR_SET_FAILED);
    // Signed and unsigned write the same bits.
    EXPECT_EQ(KXC_setSignedNumber(s, "mapping offset=24 length=16 type=motorola_sawtooth request", -2), KXC_OK);
    EXPECT_EQ(getU(s, "mapping offset=24 length=16 type=2 request").value, 0xFFFEu);
    EXPECT_EQ(getBytes(s, "req_data").value[2], 0xFF);
    // A field far beyond any message is refused at once, with nothing made.
    EXPECT_EQ(KXC_setUnsignedNumber(s, "mapping offset=80000000000 length=8 request", 1), KXC_ERR_SET_FAILED);
    EXPECT_EQ(setBytes(s, "mapping offset=80000000000 length=8 request", {1}), KXC_ERR_SET_FAILED);
    EXPECT_EQ(getBytes(s, "req_data").value.size(), 11u);
}

} // namespace
