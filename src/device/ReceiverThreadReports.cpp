// The report handlers of the receiver, one per report message name. Each
// reads its message, fills a report record (taken from the connection's
// report pools) and hands it on. A refusal writes one line at level 6 and
// leaves every queue, cache and store as it was. "sdfhash" is accepted and
// needs nothing.

#include "device/ReceiverThread.h"

#include "channel/Channel.h"
#include "channel/ReceivedReport.h"
#include "channel/ReportQueueThread.h"
#include "channel/ReportRecords.h"
#include "core/DurationMeasurement.h"
#include "core/ErrorCodes.h"
#include "core/TextHelpers.h"
#include "device/Connection.h"
#include "log/LogConfig.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace kestrix {
namespace {

constexpr int32_t kEventHwState = 1;
constexpr int32_t kEventFirmwareRestart = 5;
constexpr int32_t kEventBusSpeed = 6;
// The library's error status of a firmware restart: the connection was lost.
constexpr uint16_t kStatusConnectionLost = 1;
// A "frep" carries at most the identifier, 8 data bytes and the checksum.
constexpr uint32_t kMaxFrepBytes = 10;
constexpr uint32_t kMaxFrameData = 8;
// Frame kind bit of the copy of an SDF-indexed frame.
constexpr uint16_t kSdfIndexedKind = 0x40;
constexpr std::size_t kDebugTextSize = 512;
constexpr std::string_view kLogPrefix = "[LOG]";

// The reader stands on the message's end, with nothing behind it.
bool atEnd(const DP_Context* reader)
{
    return reader->remaining == 1 && DP_getElementType(reader) == DP_END;
}

bool startsWith(const char* text, std::string_view prefix)
{
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// The key under which an "x" report remembers its data: the frame id on a
// LIN channel, the whole identifier field on any other.
uint32_t storeKey(const CompactFrame& parts, uint16_t kind)
{
    return kind == ChannelLIN ? (parts.idField & 0xFF) : parts.idField;
}

// The id of the SDF frame an "x" trailer names; keep when there is none.
template <class Record>
void markSdfIndexed(Record& record, const Channel& channel, uint16_t index)
{
    record.frameFlags = static_cast<uint16_t>(record.frameFlags | kSdfIndexedKind);
    if (std::shared_ptr<sdf::model::AbstractSection> section = channel.section()) {
        if (std::shared_ptr<sdf::model::AbstractFrame> frame = section->getFrameByIndex(index))
            record.frameId = frame->frameId().id;
    }
}

// Hands a compact frame to its channel; with a trailer a copy follows that
// carries the SDF frame's id and only feeds the signal decoding.
template <class Record>
void deliverCompact(ReportQueueThread& queues, Channel& channel, const CompactFrame& parts, ReportType type,
                    Record& record)
{
    const uint32_t number = channel.getNumber();
    ReceivedReport<Record>* frame = queues.makeReport(type, number, record);
    ReceivedReport<Record>* indexed = nullptr;
    if (parts.hasTrailer) {
        markSdfIndexed(record, channel, parts.sdfFrameIndex);
        indexed = queues.makeReport(type, number, record);
    }
    if constexpr (std::is_same_v<Record, _KXC_FRAME>) {
        channel.processFrameReport(frame, false);
        if (indexed)
            channel.processFrameReport(indexed, true);
    } else {
        channel.processJumboFrameReport(frame, false);
        if (indexed)
            channel.processJumboFrameReport(indexed, true);
    }
}

} // namespace

bool ReceiverThread::refuse(const char* line)
{
    if (LogDumper* debugLog = log())
        debugLog->log(6, line);
    return false;
}

ReportQueueThread& ReceiverThread::reports()
{
    return owner_->getReportQueues();
}

bool ReceiverThread::HandleSdfHash(ReceivedMessage&)
{
    return true;
}

bool ReceiverThread::HandleFREP(ReceivedMessage& message)
{
    Channel* channel = message.channel;
    if (!channel)
        return refuse("HandleFREP: Channel is not valid");
    int32_t deviceTime = 0;
    uint8_t flags = 0;
    if (DP_getValue(message.reader, DP_LONG, &deviceTime, nullptr) != 0 ||
        DP_getValue(message.reader, DP_BYTE, &flags, nullptr) != 0)
        return refuse("HandleFREP: Could not parse timestamp or flags");
    uint8_t bytes[kMaxFrepBytes];
    const auto count = static_cast<uint32_t>(DP_getByteRun(message.reader, bytes, kMaxFrepBytes));
    _KXC_FRAME record{};
    if (!atEnd(message.reader) ||
        !fillFrameFromFrep(record, channel->getNumber(), static_cast<uint32_t>(deviceTime), flags, bytes, count,
                           hostTimeNow()))
        return refuse("HandleFREP: Could not parse frame data");
    channel->processFrameReport(reports().makeReport(ReportFrame, channel->getNumber(), record), false);
    return true;
}

bool ReceiverThread::HandleXREP(ReceivedMessage& message)
{
    const uint8_t* block = nullptr;
    unsigned int length = 0;
    CompactFrame parts;
    if (DP_getValue(message.reader, DP_BIN, &block, &length) != 0 || !atEnd(message.reader) || length == 0 ||
        !parseCompactFrame(block, length, parts))
        return refuse("HandleXREP: Could not parse binary frame data");
    if (parts.hasTrailer && parts.extensionType != 0)
        return refuse("HandleXREP: Invalid extension type found!");
    const uint32_t number = parts.channel();
    Channel* channel = owner_->findChannelByNumber(number);
    if (!channel)
        return refuse("HandleXREP: Channel could not be found");
    if (channel->isDownloadActive())
        return refuse("HandleXREP: Download is active");
    message.channelNumber = static_cast<int32_t>(number);
    message.channel = channel;
    const uint16_t kind = channel->getKind();
    const uint32_t hostTime = hostTimeNow();
    ReportQueueThread& queues = reports();

    if (parts.dataLength > kMaxFrameData) {
        // Jumbo frames are never remembered.
        // The fill clears the data behind the bytes it copies.
        _KXC_JUMBO_FRAME& record = jumboScratch_;
        fillFrameFromCompact(record, parts, kind, parts.data, parts.dataLength, hostTime);
        deliverCompact(queues, *channel, parts, ReportJumboFrame, record);
        return true;
    }

    const uint8_t* data = parts.data;
    uint32_t dataLength = parts.dataLength;
    const uint32_t key = storeKey(parts, kind);
    if (!parts.reusesData()) {
        if (!parts.keepsDataOut())
            storeFrameData(number, key, data, static_cast<int32_t>(dataLength));
    } else if (lookupFrameData(number, key, data, dataLength) != 0 || dataLength == 0) {
        return refuse("HandleXREP: Empty frame data object");
    }
    _KXC_FRAME record{};
    fillFrameFromCompact(record, parts, kind, data, dataLength, hostTime);
    deliverCompact(queues, *channel, parts, ReportFrame, record);
    return true;
}

bool ReceiverThread::HandleSREP(ReceivedMessage& message)
{
    Channel* channel = message.channel;
    if (!channel)
        return refuse("HandleSREP: Channel could not be found");
    int32_t deviceTime = 0;
    if (message.channelNumber != -1 && DP_getElements(message.reader, DP_LONG, &deviceTime, DP_MORE) != 0)
        return refuse("HandleSREP: Could not parse timestamp");
    int signal = 0;
    if (DP_getElements(message.reader, DP_INT, &signal, DP_MORE) != 0)
        return refuse("HandleSREP: Could not parse signal index");
    const uint16_t number = channel->getNumber();
    _KXC_SIGNAL record{};
    unsigned int value32 = 0;
    unsigned long long value64 = 0;
    const uint8_t* bytes = nullptr;
    unsigned int count = 0;
    if (DP_getElements(message.reader, DP_UINT, &value32, DP_MORE) == 0)
        fillSignalValue(record, number, static_cast<uint32_t>(deviceTime), static_cast<uint32_t>(signal), value32);
    else if (DP_getElements(message.reader, DP_ULLONG, &value64, DP_MORE) == 0)
        fillSignalValue(record, number, static_cast<uint32_t>(deviceTime), static_cast<uint32_t>(signal), value64);
    else if (DP_getElements(message.reader, DP_BIN, &bytes, &count, DP_MORE) == 0)
        fillSignalBytes(record, number, static_cast<uint32_t>(deviceTime), static_cast<uint32_t>(signal), bytes,
                        count);
    else
        return refuse("HandleSREP: Could not parse signal value");
    if (DP_getElements(message.reader, DP_END) != 0)
        return refuse("HandleSREP: Could not parse signal DP End");
    if (signal < 0) {
        if (!channel->section())
            return refuse("HandleSREP: Signal report in pure monitor mode");
        return refuse("HandleSREP: Signal is not in SDF");
    }
    const int stored = channel->storeReportedSignal(record);
    if (stored == KX_ERR_NO_SDF)
        return refuse("HandleSREP: Signal report in pure monitor mode");
    if (stored != 0)
        return refuse("HandleSREP: Signal is not in SDF");
    reports().pushReport(reports().makeReport(ReportSignal, number, record));
    return true;
}

bool ReceiverThread::HandleErrREP(ReceivedMessage& message)
{
    int32_t deviceTime = 0;
    int16_t type = 0;
    int16_t status = 0;
    if (DP_getElements(message.reader, DP_LONG, &deviceTime, DP_SHORT, &type, DP_SHORT, &status, DP_END) != 0)
        return refuse("HandleErrREP: Could not parse timestamp, type or status");
    _KXC_ERROR record{};
    fillError(record, static_cast<uint32_t>(deviceTime), type, static_cast<uint16_t>(status));
    notifyErrorCallbacks(record);
    if (!message.channel && !owner_->findChannelByNumber(0))
        return refuse("HandleErrREP: Could not find channel");
    reports().pushReport(reports().makeReport(ReportError, static_cast<uint32_t>(message.channelNumber), record));
    return true;
}

bool ReceiverThread::HandleEVRep(ReceivedMessage& message)
{
    int32_t deviceTime = 0;
    int32_t event = 0;
    long long data = 0;
    if (DP_getElements(message.reader, DP_LONG, &deviceTime, DP_INT, &event, DP_LLONG, &data, DP_END) != 0)
        return refuse("HandleEVRep: Could not parse timestamp, event or data");
    _KXC_EVENT record{};
    fillEvent(record, static_cast<uint32_t>(deviceTime), event, data, hostTimeNow());
    notifyEventCallbacks(record);
    if (!message.channel && !owner_->findChannelByNumber(0))
        return refuse("HandleEVRep: Could not find channel");
    // Once pushed, the report may be consumed and freed on another thread:
    // the code and data used below are the local copies.
    reports().pushReport(reports().makeReport(ReportEvent, static_cast<uint32_t>(message.channelNumber), record));
    if (message.channel) {
        if (event == kEventHwState)
            message.channel->setCachedHwState(static_cast<uint32_t>(data));
        else if (event == kEventBusSpeed)
            message.channel->setCachedBusSpeed(static_cast<uint32_t>(data));
    }
    if (event == kEventFirmwareRestart)
        createErrorReport(-1, kStatusConnectionLost);
    return true;
}

bool ReceiverThread::HandleMREP(ReceivedMessage& message)
{
    if (!message.channel)
        return refuse("HandleMREP: Channel of macro state is not set");
    uint8_t state = 0;
    uint16_t macro = 0;
    uint16_t info = 0;
    if (DP_getElements(message.reader, DP_BYTE, &state, DP_SHORT, &macro, DP_SHORT, &info, DP_MORE) != 0)
        return refuse("HandleMREP: Could not parse DP Message");
    int32_t deviceTime = 0;
    if (DP_getElements(message.reader, DP_LONG, &deviceTime, DP_END) != 0) {
        refuse("HandleMREP: Could not parse timestamp");
        deviceTime = 0;
    }
    const auto number = static_cast<uint32_t>(message.channelNumber);
    _KXC_MACROSTATE record{};
    fillMacroState(record, number, state, macro, info, static_cast<uint32_t>(deviceTime));
    reports().pushReport(reports().makeReport(ReportMacroState, number, record));
    return true;
}

bool ReceiverThread::HandleM(ReceivedMessage& message)
{
    if (!message.channel)
        return refuse("HandleM: Channel of macro state is not set");
    if (!message.payload)
        return refuse("HandleM: Not a new report");
    MacroPayload payload;
    switch (decodeMacroPayload(message.recordData, message.recordLength, payload)) {
    case MacroPayload::NoFlags: return refuse("HandleM: No macro flags");
    case MacroPayload::NoIndex: return refuse("HandleM: No macro index");
    case MacroPayload::ValueTooSmall: return refuse("HandleM: Value size too small");
    case MacroPayload::Ok: break;
    }
    message.channel->getMacroResultStore().set(
        payload.macro, payload.status, payload.value,
        std::string(reinterpret_cast<const char*>(payload.text), payload.text ? payload.textLength : 0));
    const auto number = static_cast<uint32_t>(message.channelNumber);
    _KXC_MACROSTATE record{};
    fillMacroStateFromPayload(record, number, payload, static_cast<uint32_t>(message.deviceTime));
    reports().pushReport(reports().makeReport(ReportMacroState, number, record));
    return true;
}

bool ReceiverThread::HandleDREP(ReceivedMessage& message)
{
    if (!message.channel)
        return refuse("HandleDREP: Channel could not be found");
    char text[kDebugTextSize];
    if (DP_getElements(message.reader, DP_STR, text, static_cast<int>(sizeof(text)), DP_END) != 0)
        return false;
    if (!startsWith(text, kLogPrefix)) {
        reports().pushReport(new ReceivedReportDebug(static_cast<uint32_t>(message.channelNumber), text));
        return true;
    }
    // Markers of the device's crash handling, no log commands.
    if (startsWith(text, "[LOG]crash1") || startsWith(text, "[LOG]crash2"))
        return true;
    const std::string description = "LogCommand: \"" + utils::replaceLineBreaks(text, "\\n") + "\"";
    if (LogConfig::getGlobalSdfLogEnabled()) {
        DurationMeasurement duration(log(), description.c_str(), 50000, 20000);
        owner_->getLogParser().parseDebugMessage(message.channel, text + kLogPrefix.size());
    } else if (LogDumper* debugLog = log()) {
        debugLog->logf(3, "%s, Ignored due to GlobalSdfLog disabled", description.c_str());
    }
    return true;
}

bool ReceiverThread::HandleDTL(ReceivedMessage& message, bool response)
{
    Channel* channel = message.channel;
    if (!channel)
        return false;
    uint8_t status = 0;
    uint8_t nad = 0;
    if (DP_getElements(message.reader, DP_BYTE, &status, DP_BYTE, &nad, DP_MORE) != 0)
        return false;
    DTLState& dtl = channel->getDTLState();
    dtl.status(response).store(status);
    const uint8_t* data = nullptr;
    unsigned int length = 0;
    if (DP_getElements(message.reader, DP_BIN, &data, &length, DP_MORE) != 0)
        return true;  // a status only
    uint16_t messageId = 0;
    uint16_t remaining = 0;
    if (DP_getElements(message.reader, DP_USHORT, &messageId, DP_USHORT, &remaining, DP_MORE) != 0)
        return refuse("HandleDTL: Could not parse MsgID or remaining");
    _KXC_DTL& record = dtlScratch_;
    std::memset(&record, 0, sizeof(record));
    const DTLSegmentOutcome outcome =
        stepDTLSegment(dtl, response, nad, data, length, messageId, remaining, record);
    if (outcome.droppedOther)
        refuse("HandleDTL: Data for wrong msgid or nad, DTL sequence error");
    if (outcome.kind == DTLSegmentOutcome::Complete) {
        // A message announced with 0 bytes has no data block to export from.
        record.status = 0;
        record.nad = nad;
        reports().pushReport(reports().makeReport(response ? ReportDTLResponse : ReportDTLRequest,
                                                  static_cast<uint32_t>(message.channelNumber), record));
    }
    return true;
}

bool ReceiverThread::HandleDMRep(ReceivedMessage& message)
{
    if (!message.channel)
        return refuse("HandleDMRep: Channel could not be found");
    const uint8_t* data = nullptr;
    unsigned int length = 0;
    if (DP_getElements(message.reader, DP_BIN, &data, &length, DP_END) != 0)
        return refuse("HandleDMRep: Could not parse data");
    if (length == 0)
        return refuse("HandleDMRep: Data length is zero");
    message.channel->getDirectModeBuffer().append(data, length);
    return true;
}

} // namespace kestrix
