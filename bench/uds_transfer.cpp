// A 64 KiB download to the simulated ECU's UDS server per link (0 pty, 1 TCP,
// 2 UDP): RequestDownload, TransferData messages of 4095 bytes (4093 data
// bytes each) and RequestTransferExit, built through the UDS service
// classes' accessors; beside it the same request bytes sent as plain ISO-TP
// services, so that the difference is what the UDS layer adds. Link 3 is the
// in-process bus (no device, no sockets), where the engine's own cost shows.
//
// BM_UdsRequestsLoaded: 1,000 ReadDataByIdentifier requests per link, with
// single- and multi-frame answers in turn, each for a data identifier of its
// own, while twice as many busy loops as processors run. It counts the
// failures by kind, those whose last error does not name the service, and
// the answers that belong to another request. Every frame comes back from
// the bus in this rig, so each -100203 is a frame reported missing that came.

#include "CounterNames.h"
#include "channel/Channel.h"
#include "device/Connection.h"
#include "device/SimFixture.h"
#include "device/TransactionQueue.h"
#include "diag/Protocol_ISO_TP.h"
#include "diag/Service_UDS_RequestDownload.h"
#include "diag/Service_UDS_RequestTransferExit.h"
#include "diag/Service_UDS_TransferData.h"
#include "simdevice/SimEcu.h"
#include "simdevice/SimUdsServer.h"
#include "core/ErrorCodes.h"
#include "core/MessageHandler.h"
#include "support/IsoTpTestBus.h"

#include "BusyLoops.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every run of this program carries all of its counters.
constexpr const char* kCounters[] = {"requests", "failed", "readBackMissing", "frameOrder", "noFrame",
                                      "otherFailures", "withoutText", "wrongAnswers", "busyLoops"};

using namespace kestrix;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kCan = 2;
constexpr std::size_t kImage = 64 * 1024;
constexpr uint32_t kAddress = 0x8000;

kxsim::LinkKind linkOf(int64_t n)
{
    return n == 0 ? kxsim::LinkKind::Pty : n == 1 ? kxsim::LinkKind::Tcp : kxsim::LinkKind::Udp;
}

Bytes image()
{
    Bytes bytes(kImage);
    for (std::size_t i = 0; i < kImage; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    return bytes;
}

kxsim::UdsServerConfig imageConfig()
{
    kxsim::UdsServerConfig config;
    config.memory.resize(kAddress + kImage);
    return config;
}

// The simulated device with the UDS server on its CAN channel.
struct Rig {
    explicit Rig(int64_t link, const kxsim::UdsServerConfig& serverConfig = imageConfig())
    {
        server = std::make_shared<kxsim::SimUdsServer>(serverConfig);
        Channel* channel = nullptr;
        if (link == 3) {
            standAlone = std::make_shared<Channel>(nullptr, 1, ChannelCAN);
            channel = standAlone.get();
        } else {
            kxsim::DeviceConfig config;
            config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {kCan, 1, "CAN1"}};
            device = std::make_unique<kxtest::LinkedDevice>(linkOf(link), 4, config);
            device->connection->getTransactionQueue().setMessageBufferSize(5120);
            channel = device->connection->getChannelByNumber(kCan);
            channel->executeNop();
            ecu = std::make_unique<kxsim::SimEcu>(*device->device, true);
        }
        protocol = std::dynamic_pointer_cast<Protocol_ISO_TP>(channel->create_ISO_TP_Protocol("bench", {}));
        protocol->setRequestSlotTime(0);
        protocol->setResponseSlotTime(0);
        kxsim::IsoTpNodeConfig node;
        node.receiveId = protocol->getRequestFrameID();
        node.sendId = protocol->getResponseFrameID();
        node.frameLength = protocol->getFrameLength();
        node.padding = protocol->getPaddingByte();
        kxsim::SimUdsServer::serve(node, server);
        if (ecu) {
            ecu->setPeer(kCan, node);
        } else {
            bus = std::make_shared<kxtest::IsoTpTestBus>(protocol);
            bus->setRecording(false);
            bus->setPeer(std::make_shared<kxsim::SimIsoTpNode>(node));
        }
    }
    ~Rig()
    {
        for (const auto& s : services)
            s->setLink(nullptr);
        bus.reset();
        ecu.reset();
        device.reset();
    }
    template <class S>
    std::shared_ptr<S> make(std::shared_ptr<ServiceBase> (Protocol_ISO_TP::*factory)(const std::string&,
                                                                                   utils::PropertyTokenList&))
    {
        utils::PropertyTokenList none;
        auto s = std::dynamic_pointer_cast<S>(((*protocol).*factory)("bench", none));
        if (bus) {
            s->setLink(bus);
            services.push_back(s);
        }
        return s;
    }
    bool sameImage(const Bytes& data) const { return server->memory(kAddress, kImage) == data; }

    std::unique_ptr<kxtest::LinkedDevice> device;
    std::unique_ptr<kxsim::SimEcu> ecu;
    std::shared_ptr<Channel> standAlone;
    std::shared_ptr<kxtest::IsoTpTestBus> bus;
    std::vector<std::shared_ptr<ServiceISOTP>> services;
    std::shared_ptr<kxsim::SimUdsServer> server;
    std::shared_ptr<Protocol_ISO_TP> protocol;
};

void BM_UdsDownload(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    Rig rig(state.range(0));
    const Bytes data = image();
    auto download = rig.make<Service_UDS_RequestDownload>(&Protocol_ISO_TP::createNewRequestDownload);
    auto transfer = rig.make<Service_UDS_TransferData>(&Protocol_ISO_TP::createNewTransferData);
    auto exit = rig.make<Service_UDS_RequestTransferExit>(&Protocol_ISO_TP::createNewRequestTransferExit);
    Bytes block;
    for (auto _ : state) {
        download->setRequestDataFormatIdentifier(0);
        download->setRequestMemoryAddress(kAddress);
        download->setRequestMemorySize(kImage);
        if (download->executeService() != 0) {
            state.SkipWithError("RequestDownload failed");
            break;
        }
        const std::size_t step = download->getResponseMaxNumberOfBlockLength() - 2;
        uint8_t counter = 1;
        bool ok = true;
        for (std::size_t at = 0; at < kImage && ok; at += step, ++counter) {
            const std::size_t n = std::min(step, kImage - at);
            block.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
            transfer->setRequestBlockSequenceCounter(counter);
            transfer->setTransferRequestParameterRecord(block);
            ok = transfer->executeService() == 0;
        }
        if (!ok || exit->executeService() != 0) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    if (!rig.sameImage(data))
        state.SkipWithError("image differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImage));
}
BENCHMARK(BM_UdsDownload)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("link")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same messages as plain ISO-TP services with whole request bytes.
void BM_IsoTpSameMessages(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    Rig rig(state.range(0));
    const Bytes data = image();
    auto plain = rig.make<ServiceISOTP>(&Protocol_ISO_TP::createDefaultService);
    const Bytes requestDownload{0x34, 0x00, 0x33, 0x00, 0x80, 0x00, 0x01, 0x00, 0x00};
    std::vector<Bytes> blocks;
    uint8_t counter = 1;
    for (std::size_t at = 0; at < kImage; at += 4093, ++counter) {
        Bytes m{0x36, counter};
        m.insert(m.end(), data.begin() + static_cast<long>(at),
                 data.begin() + static_cast<long>(std::min(kImage, at + 4093)));
        blocks.push_back(std::move(m));
    }
    const auto run = [&](const Bytes& request) {
        plain->setServiceID(request[0]);
        plain->setResponseServiceID(static_cast<int16_t>(request[0] + 0x40));
        plain->setRequestData(request);
        return plain->executeService() == 0;
    };
    for (auto _ : state) {
        bool ok = run(requestDownload);
        for (const Bytes& m : blocks)
            ok = ok && run(m);
        if (!ok || !run({0x37})) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    if (!rig.sameImage(data))
        state.SkipWithError("image differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kImage));
}
BENCHMARK(BM_IsoTpSameMessages)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("link")->Unit(benchmark::kMillisecond)->UseRealTime();

// Data identifiers 0x1000 upwards: the even ones answer in a single frame
// (3 data bytes), the odd ones in seven (40 data bytes); each answer's bytes
// tell its identifier.
constexpr uint16_t kFirstDid = 0x1000;
constexpr int kRequests = 1000;

Bytes didData(uint16_t did)
{
    Bytes data((did & 1) ? 40 : 3);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(did + i * 3);
    return data;
}

void BM_UdsRequestsLoaded(benchmark::State& state)
{
    kxbench::declareCounters(state, kCounters);
    kxsim::UdsServerConfig config;
    for (int i = 0; i < kRequests; ++i)
        config.dids[static_cast<uint16_t>(kFirstDid + i)] = didData(static_cast<uint16_t>(kFirstDid + i));
    Rig rig(state.range(0), config);
    auto service = rig.make<ServiceISOTP>(&Protocol_ISO_TP::createDefaultService);
    service->setServiceID(0x22);
    const kxbench::BusyLoops load;
    int64_t failed = 0, missingReadBack = 0, frameOrder = 0, noFrame = 0, other = 0, unexplained = 0, wrong = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            const auto did = static_cast<uint16_t>(kFirstDid + i);
            service->setRequestData({0x22, static_cast<uint8_t>(did >> 8), static_cast<uint8_t>(did)});
            const int32_t result = service->executeService();
            if (result == 0) {
                Bytes expected{0x62, static_cast<uint8_t>(did >> 8), static_cast<uint8_t>(did)};
                const Bytes data = didData(did);
                expected.insert(expected.end(), data.begin(), data.end());
                wrong += service->getResponseData() != expected;
                continue;
            }
            ++failed;
            missingReadBack += result == KX_ERR_READ_BACK;
            frameOrder += result == KX_ERR_FRAME_ORDER;
            noFrame += result == KX_ERR_FRAME_MISSING;
            other += result != KX_ERR_READ_BACK && result != KX_ERR_FRAME_ORDER && result != KX_ERR_FRAME_MISSING;
            unexplained += debug::getMessageHandler().getLastError().rfind("service \"bench\": ", 0) != 0;
        }
    }
    state.counters["requests"] = static_cast<double>(state.iterations() * kRequests);
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["readBackMissing"] = static_cast<double>(missingReadBack);
    state.counters["frameOrder"] = static_cast<double>(frameOrder);
    state.counters["noFrame"] = static_cast<double>(noFrame);
    state.counters["otherFailures"] = static_cast<double>(other);
    state.counters["withoutText"] = static_cast<double>(unexplained);
    state.counters["wrongAnswers"] = static_cast<double>(wrong);
    state.counters["busyLoops"] = static_cast<double>(load.size());
}
BENCHMARK(BM_UdsRequestsLoaded)->Arg(0)->Arg(1)->Arg(2)->ArgName("link")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
