// Fuzzes the ISO-TP frame receiver: frame sequences from the input go to
// receiveFrame of a service whose direction is opened as by a transfer, in
// each role, with NAD and frame length from the input; every frame also goes
// through the protocol's first-frame detection and the first-frame object's
// payloads. No crash, no read outside the record, no message above the cap.

#include "channel/Channel.h"
#include "diag/ISO_TP_FirstFrameObject.h"
#include "diag/Protocol_ISO_TP.h"
#include "diag/ServiceISOTP.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace kestrix;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Opens a direction without a transfer: the state bits a transfer sets.
class OpenedService : public ServiceISOTP {
public:
    using ServiceISOTP::ServiceISOTP;
    void open(uint32_t bits)
    {
        std::lock_guard<std::mutex> guard(waitMutex());
        changeState(~uint32_t{ServiceSettingBits}, bits);
    }
};

constexpr uint32_t kDirections[] = {
    ServiceRunning | ServiceResponseInProgress | ServiceResponseFrameAwaited,      // tester, response
    ServiceRunning | ServiceRequestInProgress | ServiceRequestFrameAwaited,        // node, request
    ServiceRunning | ServiceFlowAwaitedOnResponseId | ServiceRequestInProgress,    // sender awaiting flow control
    ServiceRunning | ServiceRequestInProgress | ServiceResponseInProgress | ServiceFlowAwaitedOnRequestId,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static std::shared_ptr<Channel> channel = std::make_shared<Channel>(nullptr, 1, ChannelCAN);
    static std::shared_ptr<Protocol_ISO_TP> protocol =
        std::dynamic_pointer_cast<Protocol_ISO_TP>(channel->create_ISO_TP_Protocol("fuzz", {}));

    const uint8_t mode = data[0];
    const uint8_t setup = data[1];
    const uint32_t frameLengths[] = {8, 64, 4, 1024, 5, 12, 2, 2000};
    protocol->setNAD(static_cast<int16_t>((setup & 0x3) == 0 ? -1 : (setup & 0x3) == 1 ? -2 : (setup & 0x3) == 2 ? 0x7F : 0x17E));
    protocol->setFrameLength(frameLengths[(setup >> 2) & 7]);
    protocol->setOptimize((setup & 0x20) != 0);

    auto service = std::make_shared<OpenedService>("fuzz", *protocol);
    service->setParent(protocol);
    service->setIsSimulatingRequest((mode & 0x1) != 0);
    service->setIsSimulatingResponse((mode & 0x2) != 0);
    if (mode & 0x4)
        service->setServiceID(static_cast<int16_t>(data[2]));
    service->open(kDirections[(mode >> 3) & 3]);

    int callbacks = 0;
    protocol->setFirstFrameCallback([&](std::shared_ptr<utils::PropertyManagerInterface> object) {
        ++callbacks;
        auto* ff = dynamic_cast<ISO_TP_FirstFrameObject*>(object.get());
        check(ff != nullptr);
        int code = 0;
        (void)ff->getFFNAD(code);
        check(ff->getFFPayLoad(code).size() <= 1024);
        check(ff->getFFPayLoadNoNAD(code).size() <= 1024);
        check(ff->getFFData().size() <= 1024);
    });
    protocol->addRunningService(service);

    // Frames: length byte (times 5 above 200 for long ones), flag byte, id
    // selector, then the data bytes (zero beyond the input).
    size_t at = 3;
    _KXC_JUMBO_FRAME frame{};
    while (at + 3 <= size) {
        const uint32_t lengthByte = data[at];
        frame = _KXC_JUMBO_FRAME{};
        frame.length = lengthByte > 200 ? (lengthByte - 200) * 20 : lengthByte;
        frame.frameFlags = data[at + 1];
        frame.frameId = data[at + 2] & 1 ? service->getResponseFrameID() : service->getRequestFrameID();
        at += 3;
        const size_t n = std::min<size_t>({frame.length, sizeof frame.data, size - at});
        std::copy(data + at, data + at + n, frame.data);
        at += n;
        (void)protocol->isFirstFrame(frame);
        protocol->processFrame(frame);
        check(service->getRequestDataSize() <= ServiceISOTP::kMaxReceivedBytes);
        check(service->getResponseDataSize() <= ServiceISOTP::kMaxReceivedBytes);
    }
    protocol->removeRunningService(service.get());
    protocol->setFirstFrameCallback({});
    service->setParent(nullptr);
    return 0;
}
