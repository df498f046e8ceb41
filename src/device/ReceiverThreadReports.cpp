// The report handlers of the receiver, one per report message name. Each
// reads its message, fills a report record and hands it on; a refusal
// writes one line at level 6 and leaves every queue, cache and store as it
// was. "sdfhash" is accepted and needs nothing.

#include "device/ReceiverThread.h"

#include "channel/Channel.h"
#include "channel/ReceivedReport.h"
#include "channel/ReportQueueThread.h"
#include "device/Connection.h"

#include <chrono>

namespace kestrix {
namespace {

constexpr int32_t kEventHwState = 1;
constexpr int32_t kEventFirmwareRestart = 5;
constexpr int32_t kEventBusSpeed = 6;
// The library's error status of a firmware restart: the connection was lost.
constexpr uint16_t kStatusConnectionLost = 1;

uint32_t hostMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

bool ReceiverThread::refuse(const char* line)
{
    if (LogDumper* debugLog = log())
        debugLog->log(6, line);
    return false;
}

bool ReceiverThread::HandleSdfHash(ReceivedMessage&)
{
    return true;
}

bool ReceiverThread::HandleErrREP(ReceivedMessage& message)
{
    _KXC_ERROR record{};
    int32_t timestamp = 0;
    int16_t type = 0;
    int16_t status = 0;
    if (DP_getElements(message.reader, DP_LONG, &timestamp, DP_SHORT, &type, DP_SHORT, &status, DP_END) != 0)
        return refuse("HandleErrREP: Could not parse timestamp, type or status");
    record.timestamp = static_cast<uint32_t>(timestamp);
    record.type = type;
    record.status = static_cast<uint16_t>(status);
    notifyErrorCallbacks(record);
    if (!message.channel && !owner_->findChannelByNumber(0))
        return refuse("HandleErrREP: Could not find channel");
    owner_->getReportQueues().pushReport(
        new ReceivedReport<_KXC_ERROR>(ReportError, static_cast<uint32_t>(message.channelNumber), record));
    return true;
}

bool ReceiverThread::HandleEVRep(ReceivedMessage& message)
{
    _KXC_EVENT record{};
    int32_t timestamp = 0;
    int32_t event = 0;
    long long data = 0;
    if (DP_getElements(message.reader, DP_LONG, &timestamp, DP_INT, &event, DP_LLONG, &data, DP_END) != 0)
        return refuse("HandleEVRep: Could not parse timestamp, event or data");
    record.timestamp = static_cast<uint32_t>(timestamp);
    record.event = event;
    record.data = data;
    record.hostTime = hostMilliseconds();
    notifyEventCallbacks(record);
    if (!message.channel && !owner_->findChannelByNumber(0))
        return refuse("HandleEVRep: Could not find channel");
    // Once pushed, the report may be consumed and freed on another thread.
    owner_->getReportQueues().pushReport(
        new ReceivedReport<_KXC_EVENT>(ReportEvent, static_cast<uint32_t>(message.channelNumber), record));
    if (message.channel) {
        if (event == kEventHwState) {
            // CH1 message.channel->setCachedHwState(static_cast<uint32_t>(data));
        } else if (event == kEventBusSpeed) {
            // CH1 message.channel->setCachedBusSpeed(static_cast<uint32_t>(data));
        }
    }
    if (event == kEventFirmwareRestart)
        createErrorReport(-1, kStatusConnectionLost);
    return true;
}

bool ReceiverThread::HandleXREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleFREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleSREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleMREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleDREP(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleDTL(ReceivedMessage&, bool) { return false; }
bool ReceiverThread::HandleDMRep(ReceivedMessage&) { return false; }
bool ReceiverThread::HandleM(ReceivedMessage&) { return false; }

} // namespace kestrix
