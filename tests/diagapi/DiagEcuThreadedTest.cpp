// The diagnostic road through the C API against the simulated ECU behind the
// simulated device, over a pseudo-terminal, TCP and UDP on 127.0.0.1.

#include "DiagApiFixture.h"

#include "api/ApiFixture.h"
#include "diag/DiagFixture.h"
#include "simdevice/SimEcu.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace kxtest;

namespace {

constexpr uint16_t kLinChannel = 1;
constexpr uint16_t kCanChannel = 2;

struct Counters {
    std::atomic<int> requestComplete{0};
    std::atomic<int> responseComplete{0};
    std::atomic<int> receiveFlow{0};
    std::atomic<int> sendFlow{0};
    std::atomic<int> wrongHandle{0};
    KXC_HANDLE service = nullptr;
};

template <std::atomic<int> Counters::*Field>
void count(KXC_HANDLE object, void* user)
{
    auto& counters = *static_cast<Counters*>(user);
    ++(counters.*Field);
    // The object passed is the service itself, its handle the caller's.
    if (object != counters.service || getU(object, "state").code != KXC_OK)
        ++counters.wrongHandle;
}

struct FirstFrame {
    std::mutex mutex;
    std::condition_variable signal;
    int calls = 0;
    uint64_t frameId = 0;
    Bytes payload;
    std::string protocolName;
};

void onFirstFrame(KXC_HANDLE object, void* user)
{
    auto& seen = *static_cast<FirstFrame*>(user);
    const uint64_t id = getU(object, "frame_id").value;
    const Bytes payload = getBytes(object, "payload_no_nad").value;
    const std::string name = getText(object, "name");
    std::lock_guard<std::mutex> guard(seen.mutex);
    ++seen.calls;
    seen.frameId = id;
    seen.payload = payload;
    seen.protocolName = name;
    seen.signal.notify_all();
}

struct Done {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
    int code = 1;
};

void onDone(int code, KXC_HANDLE, void* user)
{
    auto& d = *static_cast<Done*>(user);
    std::lock_guard<std::mutex> guard(d.mutex);
    d.code = code;
    d.done = true;
    d.signal.notify_all();
}

struct DiagEcuThreaded : ::testing::TestWithParam<kxsim::LinkKind> {
    DiagEcuThreaded() : api(GetParam()), ecu(*api.device, true) {}

    kxsim::IsoTpNodeConfig node(bool lin) const
    {
        kxsim::IsoTpNodeConfig config;
        config.receiveId = lin ? 0x3C : 1;
        config.sendId = lin ? 0x3D : 2;
        config.padding = lin ? 0xFF : 0xCC;
        config.lin = lin;
        config.nad = lin ? 0x7F : -1;
        return config;
    }

    ApiDevice api;
    kxsim::SimEcu ecu;
};

TEST_P(DiagEcuThreaded, ServiceOnCan)
{
    auto config = node(false);
    config.answers[{0x22, 0xF1, 0x90}] = {{{0x62, 0xF1, 0x90, 0x41}, 150}};
    config.answers[{0x22, 0xF1, 0x91}] = {{{0x7F, 0x22, 0x31}}};
    const Bytes longRequest = counting(20, 0x2E);
    const Bytes longResponse = counting(30, 0x6E);
    config.answers[longRequest] = {{longResponse}};
    ecu.setPeer(kCanChannel, config);

    KXC_HANDLE protocol = nullptr;
    ASSERT_EQ(KXC_createHandle(api.connection,
                               "can_channel=0 new_iso_tp_protocol=diag timeout_response=500", &protocol),
              KXC_OK);
    EXPECT_EQ(getU(protocol, "timeout_response").value, 500u);
    KXC_HANDLE raw = nullptr;
    ASSERT_EQ(KXC_createHandle(protocol, "new_service=raw service_id=0x22", &raw), KXC_OK);
    EXPECT_EQ(getU(raw, "timeout_response").value, 500u);
    ASSERT_EQ(setBytes(raw, "req_data", {0x22, 0xF1, 0x90}), KXC_OK);
    ASSERT_EQ(KXC_execute(raw, "execute"), KXC_OK);
    EXPECT_EQ(getBytes(raw, "rsp_data").value, (Bytes{0x62, 0xF1, 0x90, 0x41}));
    EXPECT_EQ(getU(raw, "mapping offset=16 length=16 type=2 response").value, 0xF190u);
    EXPECT_EQ(getU(raw, "mapping offset=24 length=8 response").value, 0x41u);
    EXPECT_EQ(getU(raw, "rsp_service_id").value, 0x62u);

    ASSERT_EQ(setBytes(raw, "req_data", {0x22, 0xF1, 0x91}), KXC_OK);
    EXPECT_EQ(KXC_execute(raw, "execute"), 0x31);
    EXPECT_EQ(getU(raw, "negative_response_code").value, 0x31u);
    EXPECT_EQ(getBytes(raw, "rsp_data").value, (Bytes{0x7F, 0x22, 0x31}));

    // The exchange on a thread of its own, the caller waiting for it.
    ASSERT_EQ(setBytes(raw, "req_data", {0x22, 0xF1, 0x90}), KXC_OK);
    Done done;
    ASSERT_EQ(KXC_execute_async(raw, "execute", &onDone, &done), KXC_OK);
    EXPECT_EQ(KXC_execute(raw, "wait_start timeout=1000"), KXC_OK);
    EXPECT_EQ(KXC_execute(raw, "wait_complete timeout=2000"), KXC_OK);
    {
        std::unique_lock<std::mutex> lock(done.mutex);
        ASSERT_TRUE(done.signal.wait_for(lock, std::chrono::seconds(3), [&] { return done.done; }));
        EXPECT_EQ(done.code, 0);
    }
    EXPECT_EQ(getBytes(raw, "rsp_data").value, (Bytes{0x62, 0xF1, 0x90, 0x41}));

    // Callbacks of a multi-frame exchange: one flow control each way.
    KXC_HANDLE write = nullptr;
    ASSERT_EQ(KXC_createHandle(protocol, "new_writedatabyidentifier=w", &write), KXC_OK);
    Counters counters;
    counters.service = write;
    ASSERT_EQ(KXC_setCallback(write, "req_complete", &count<&Counters::requestComplete>, &counters), KXC_OK);
    ASSERT_EQ(KXC_setCallback(write, "rsp_complete", &count<&Counters::responseComplete>, &counters), KXC_OK);
    ASSERT_EQ(KXC_setCallback(write, "receive_flow", &count<&Counters::receiveFlow>, &counters), KXC_OK);
    ASSERT_EQ(KXC_setCallback(write, "send_flow", &count<&Counters::sendFlow>, &counters), KXC_OK);
    ASSERT_EQ(setBytes(write, "req_data", longRequest), KXC_OK);
    ASSERT_EQ(KXC_execute(write, "execute"), KXC_OK);
    EXPECT_EQ(getBytes(write, "rsp_data").value, longResponse);
    EXPECT_EQ(counters.requestComplete.load(), 1);
    EXPECT_EQ(counters.responseComplete.load(), 1);
    EXPECT_EQ(counters.receiveFlow.load(), 1);
    EXPECT_EQ(counters.sendFlow.load(), 1);
    EXPECT_EQ(counters.wrongHandle.load(), 0);

    // An unsolicited first frame reaches the first-frame callback.
    FirstFrame seen;
    ASSERT_EQ(KXC_setCallback(protocol, "ff_callback", &onFirstFrame, &seen), KXC_OK);
    const Bytes unsolicited = counting(20, 0x10);
    ecu.peerSends(kCanChannel, unsolicited);
    {
        std::unique_lock<std::mutex> lock(seen.mutex);
        ASSERT_TRUE(seen.signal.wait_for(lock, std::chrono::seconds(2), [&] { return seen.calls > 0; }));
        EXPECT_EQ(seen.frameId, 2u);
        EXPECT_EQ(seen.payload, Bytes(unsolicited.begin(), unsolicited.begin() + 6));
        EXPECT_EQ(seen.protocolName, "diag");
    }
    ASSERT_EQ(KXC_setCallback(protocol, "ff_callback", nullptr, nullptr), KXC_OK);

    KXC_destroy(raw);
    KXC_destroy(write);
    EXPECT_EQ(getU(protocol, "service_count").value, 0u);
    KXC_destroy(protocol);
    EXPECT_EQ(getU(api.can, "protocol_count").value, 0u);
}

TEST_P(DiagEcuThreaded, ServiceOnLinWithNad)
{
    auto config = node(true);
    const Bytes record = counting(20, 0x62);
    config.answers[{0x22, 0xF1, 0x90}] = {{record}};
    ecu.setPeer(kLinChannel, config);

    KXC_HANDLE protocol = nullptr;
    ASSERT_EQ(KXC_createHandle(api.connection, "lin_channel=0 new_iso_tp_protocol=diag", &protocol), KXC_OK);
    EXPECT_EQ(getU(protocol, "node_address").value, 0x7Fu);
    KXC_HANDLE service = nullptr;
    ASSERT_EQ(KXC_createHandle(protocol, "new_readdatabyidentifier=rdbi timeout_frame=200", &service), KXC_OK);
    ASSERT_EQ(setBytes(service, "req_data", {0x22, 0xF1, 0x90}), KXC_OK);
    ASSERT_EQ(KXC_execute(service, "execute"), KXC_OK);
    EXPECT_EQ(getBytes(service, "rsp_data").value, record);
    EXPECT_EQ(getU(service, "rsp_node_address").value, 0x7Fu);
    EXPECT_EQ(getU(service, "mapping offset=8 length=8 response").value, record[1]);
    KXC_destroy(service);
    KXC_destroy(protocol);
}

INSTANTIATE_TEST_SUITE_P(Links, DiagEcuThreaded, kAllLinks, linkName);

} // namespace
