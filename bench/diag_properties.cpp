// The property walk through the levels of a diagnostic object: reads of a
// UDS service by a name of its own level (a number, and the number and bytes
// of a memory address), of the fourth level ("padding") and
// by a name no level knows; a service's name from its protocol; "padding" of
// a first-frame object (asked of the protocol behind it); the full listing of
// a UDS service; and "rsp_data" of a 4 KiB response. Each reports the heap
// allocations per call; the *Manager cases call the object's face directly,
// without path and handle registry.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "channel/Channel.h"
#include "core/SharedObject.h"
#include "diag/Protocol_ISO_TP.h"
#include "kestrix/kestrix.h"

namespace {

struct Fixture {
    std::shared_ptr<kestrix::Channel> channel = std::make_shared<kestrix::Channel>(nullptr, 1, kestrix::ChannelCAN);
    KXC_HANDLE channelHandle = SharedObject::getHandle(channel->getPropertyManager());
    KXC_HANDLE protocol = nullptr;
    KXC_HANDLE service = nullptr;
    KXC_HANDLE firstFrame = nullptr;
    KXC_HANDLE memory = nullptr;
    std::shared_ptr<utils::PropertyManagerInterface> serviceFace;
    std::shared_ptr<utils::PropertyManagerInterface> firstFrameFace;

    Fixture()
    {
        KXC_createHandle(channelHandle, "new_iso_tp_protocol=diag", &protocol);
        KXC_createHandle(protocol, "new_readdatabyidentifier=rdbi", &service);
        KXC_createHandle(protocol, "new_readmemorybyaddress=rmba req_memoryaddress=305419896", &memory);
        std::vector<uint8_t> response(4096);
        response[0] = 0x62;
        response[1] = 0xF1;
        response[2] = 0x90;
        KXC_setBinary(service, "rsp_data", response.data(), static_cast<uint32_t>(response.size()));
        serviceFace = SharedObject::lookup(static_cast<SharedObject::Handle>(service));
        auto iso = std::dynamic_pointer_cast<kestrix::Protocol_ISO_TP>(
            SharedObject::lookup(static_cast<SharedObject::Handle>(protocol))->getSharedBaseItem());
        _KXC_JUMBO_FRAME frame{};
        frame.length = 4;
        frame.data[0] = 0x03;
        firstFrameFace = iso->makeFirstFrameObject(iso, frame);
        firstFrame = SharedObject::getHandle(firstFrameFace);
    }
    ~Fixture()
    {
        for (KXC_HANDLE handle : {firstFrame, memory, service, protocol, channelHandle})
            KXC_releaseHandle(handle);
    }
};

// Runs call per iteration and reports its allocations per call.
template <class Call>
void measure(benchmark::State& state, Call&& call)
{
    int result = 0;
    const uint64_t before = kxbench::allocations();
    for (auto _ : state) {
        result = call();
        benchmark::DoNotOptimize(result);
    }
    const uint64_t made = kxbench::allocations() - before;
    state.counters["allocs_per_call"] =
        static_cast<double>(made) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["result"] = result;
}

void ServiceOwnLevel(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    measure(state, [&] { return KXC_getUnsignedNumber(f.service, "rsp_dataidentifier", &value); });
}
BENCHMARK(ServiceOwnLevel);

// A number-and-bytes name of the service's own level, both faces.
void ServiceOwnLevelAddress(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    measure(state, [&] { return KXC_getUnsignedNumber(f.memory, "req_memoryaddress", &value); });
}
BENCHMARK(ServiceOwnLevelAddress);

void ServiceOwnLevelAddressBytes(benchmark::State& state)
{
    Fixture f;
    uint8_t buffer[16];
    measure(state, [&] {
        uint32_t length = sizeof buffer;
        return KXC_getBinary(f.memory, "req_memoryaddress", buffer, &length);
    });
}
BENCHMARK(ServiceOwnLevelAddressBytes);

void ServiceFourthLevel(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    measure(state, [&] { return KXC_getUnsignedNumber(f.service, "padding", &value); });
}
BENCHMARK(ServiceFourthLevel);

void ServiceMiss(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    measure(state, [&] { return KXC_getUnsignedNumber(f.service, "no_such_name", &value); });
}
BENCHMARK(ServiceMiss);

void ServiceOwnLevelManager(benchmark::State& state)
{
    Fixture f;
    const std::string name = "rsp_dataidentifier";
    uint64_t value = 0;
    measure(state, [&] { return f.serviceFace->getUnsigned(name, &value); });
}
BENCHMARK(ServiceOwnLevelManager);

void ServiceFourthLevelManager(benchmark::State& state)
{
    Fixture f;
    const std::string name = "padding";
    uint64_t value = 0;
    measure(state, [&] { return f.serviceFace->getUnsigned(name, &value); });
}
BENCHMARK(ServiceFourthLevelManager);

void ServiceMissManager(benchmark::State& state)
{
    Fixture f;
    const std::string name = "no_such_name";
    uint64_t value = 0;
    measure(state, [&] { return f.serviceFace->getUnsigned(name, &value); });
}
BENCHMARK(ServiceMissManager);

void ServiceFromProtocol(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    measure(state, [&] { return KXC_getUnsignedNumber(f.protocol, "service=0 rsp_dataidentifier", &value); });
}
BENCHMARK(ServiceFromProtocol);

void FirstFramePadding(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    measure(state, [&] { return KXC_getUnsignedNumber(f.firstFrame, "padding", &value); });
}
BENCHMARK(FirstFramePadding);

void DiscoverAllOfService(benchmark::State& state)
{
    Fixture f;
    std::vector<char> buffer(4096);
    measure(state, [&] {
        uint32_t size = static_cast<uint32_t>(buffer.size());
        return KXC_discover(f.service, "all", buffer.data(), &size);
    });
}
BENCHMARK(DiscoverAllOfService);

void ResponseData4KiB(benchmark::State& state)
{
    Fixture f;
    std::vector<uint8_t> buffer(4096);
    measure(state, [&] {
        uint32_t length = static_cast<uint32_t>(buffer.size());
        return KXC_getBinary(f.service, "rsp_data", buffer.data(), &length);
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(ResponseData4KiB);

} // namespace
