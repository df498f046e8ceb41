// The legacy KX_ exports that do more than forward: the polls with their
// record conversions, the commands with the retry on the device's channel
// and the answer channel, the command with name placeholders, the decoder of
// legacy frame records, the device search, the legacy callbacks and the last
// error.

#include "api/ExportFrame.h"
#include "api/LegacyChannel.h"
#include "channel/Channel.h"
#include "channel/ReceivedReport.h"
#include "channel/ReportRecords.h"
#include "core/MessageHandler.h"
#include "device/Connection.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/Macro.h"
#include "sdf/model/SignalMap.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

using namespace kestrix;
using namespace kestrix::api;

namespace kestrix::api {

LegacyCall resolveLegacy(KXC_HANDLE handle)
{
    LegacyCall call;
    call.connection = resolveConnection(handle);
    if (call.connection)
        call.channel = call.connection->getDefaultChannel();
    return call;
}

} // namespace kestrix::api

namespace {

// ---- polls ------------------------------------------------------------------------------

// The channel step, the caller's pointer, the twin into a record of our own,
// then the conversion into the caller's memory.
template <class Legacy, class Record, class Twin, class Convert>
int pollLegacy(KXC_HANDLE handle, Legacy* out, const char* name, Twin twin, Convert convert)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    if (!out)
        return failNull(name);
    Record record;
    std::memset(&record, 0, sizeof record);
    const int code = twin(call.handle(), &record);
    if (code != KXC_OK)
        return code;
    return convert(*out, record);
}

int toLegacyFrame(_KX_FRAME& out, const _KXC_FRAME& in)
{
    _KX_FRAME converted;
    convertFrameToLegacy(converted, in);
    out = converted;
    return KXC_OK;
}

int toLegacySignal(_KX_SIGNAL& out, const _KXC_SIGNAL& in)
{
    // The legacy record holds 8 bits of the number.
    if (static_cast<int32_t>(in.index) > 255)
        return failWith(KXC_ERR_NO_ANSWER_DATA, "signal number " + std::to_string(in.index) +
                                                    " does not fit the 8 bits of the legacy record");
    _KX_SIGNAL converted;
    convertSignalToLegacy(converted, in);
    out = converted;
    return KXC_OK;
}

int toLegacyError(_KX_ERROR& out, const _KXC_ERROR& in)
{
    out = convertErrorToLegacy(in);
    return KXC_OK;
}

// The conversion copies `length` data bytes: the rest of the record is
// zeroed first, so that nothing of the stack reaches the caller.
_KX_DTL& legacyDtl(_KX_DTL& out, const _KXC_DTL& in)
{
    std::memset(&out, 0, sizeof out);
    return convertDTLToLegacy(out, in);
}

int toLegacyDtl(_KX_DTL& out, const _KXC_DTL& in)
{
    _KX_DTL converted;
    out = legacyDtl(converted, in);
    return KXC_OK;
}

// The twin into a 64-bit value of our own; its low 16 bits on success.
template <class Twin>
int valueLow16(KXC_HANDLE handle, uint16_t* value, Twin twin)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    if (!value)
        return failNull("value");
    uint64_t wide = 0;
    const int code = twin(call.handle(), &wide);
    if (code == KXC_OK)
        *value = static_cast<uint16_t>(wide);
    return code;
}

// ---- commands ----------------------------------------------------------------------------

// Sends on the default channel, and once more on channel 0 when the default
// channel refuses; the channel that answered becomes the answer channel.
int sendLegacyCommand(const LegacyCall& call, const char* command)
{
    int code = KXC_sendCommand(call.handle(), command);
    call.connection->setLegacyAnswerChannel(call.channel);
    if (code == KXC_ERR_INVALID_HANDLE) {
        Channel* device = call.connection->getChannelByNumber(0);
        code = KXC_sendCommand(channelHandle(device), command);
        call.connection->setLegacyAnswerChannel(device);
    }
    return code;
}

constexpr std::size_t kCommandText = 512;

// The number a placeholder letter names in the section; false when the
// section holds no such item.
bool placeholderNumber(const sdf::model::AbstractSection& section, char kind, const char* name, long& number)
{
    if (!name)
        return false;
    switch (kind) {
    case 'M':
        if (const std::shared_ptr<sdf::model::Macro> macro = section.getMacroByName(name)) {
            number = macro->getIndex();
            return true;
        }
        return false;
    case 'S':
        if (const std::shared_ptr<sdf::model::AbstractSignal> signal = section.getSignalByName(name)) {
            number = signal->signalNr();
            return true;
        }
        return false;
    default:
        if (const std::shared_ptr<sdf::model::AbstractFrame> frame = section.getFrameByName(name)) {
            number = frame->frameNr();
            return true;
        }
        return false;
    }
}

// Replaces each placeholder, left to right, by its item's number in decimal;
// nothing else in the text changes. The text stays below 512 characters.
void substitutePlaceholders(std::string& text, const sdf::model::AbstractSection& section, va_list names)
{
    std::size_t at = 0;
    while ((at = text.find('%', at)) != std::string::npos) {
        if (at + 1 >= text.size())
            return;
        const char kind = text[at + 1];
        if (kind != 'M' && kind != 'S' && kind != 'F') {
            ++at;
            continue;
        }
        const char* name = va_arg(names, const char*);
        long number = 0;
        if (!placeholderNumber(section, kind, name, number)) {
            text[at + 1] = 'i';
            return;
        }
        const std::string digits = std::to_string(number);
        text.replace(at, 2, digits);
        if (text.size() >= kCommandText)
            text.resize(kCommandText - 1);
        at += digits.size();
    }
}

int sendFormatted(KXC_HANDLE handle, const char* format, va_list names)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    if (!format)
        return failNull("format");
    const std::shared_ptr<sdf::model::AbstractSection> section = call.channel->section();
    if (!section)
        return failWith(KXC_ERR_NO_SDF, "the default channel holds no SDF section");
    if (strnlen(format, kCommandText) >= kCommandText)
        return failWith(KXC_ERR_SYNTAX, "format should be shorter than " + std::to_string(kCommandText) +
                                            " characters");
    std::string text(format);
    substitutePlaceholders(text, *section, names);
    return sendLegacyCommand(call, text.c_str());
}

// The handle the legacy answer functions give their twin: the connection's
// own while its last answer holds values, else the answer channel.
KXC_HANDLE answerHandle(KXC_HANDLE handle, bool& valid)
{
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    valid = connection != nullptr;
    if (!connection)
        return nullptr;
    if (!connection->getLastAnswer().empty())
        return handle;
    return channelHandle(connection->getLegacyAnswerChannel());
}

template <class Twin, class... Args>
int forwardToAnswer(KXC_HANDLE handle, Twin twin, Args... args)
{
    bool valid = false;
    const KXC_HANDLE target = answerHandle(handle, valid);
    return valid ? twin(target, args...) : KXC_ERR_INVALID_HANDLE;
}

// ---- legacy callbacks -------------------------------------------------------------------------

constexpr uint32_t kFormLegacy = 4;

template <class Function, class Record>
void callLegacy(const ReportCallback& self, const Record& record)
{
    reinterpret_cast<Function>(self.function)(record);
}

void invokeFrame(const ReportCallback& self, const void* value)
{
    _KX_FRAME frame;
    callLegacy<KX_FRAME_CALLBACK>(self, convertFrameToLegacy(frame, *static_cast<const _KXC_FRAME*>(value)));
}

void invokeSignal(const ReportCallback& self, const void* value)
{
    _KX_SIGNAL signal;
    callLegacy<KX_SIGNAL_CALLBACK>(self, convertSignalToLegacy(signal, *static_cast<const _KXC_SIGNAL*>(value)));
}

void invokeError(const ReportCallback& self, const void* value)
{
    callLegacy<KX_BUSERROR_CALLBACK>(self, convertErrorToLegacy(*static_cast<const _KXC_ERROR*>(value)));
}

void invokeDebug(const ReportCallback& self, const void* value)
{
    reinterpret_cast<KX_DEBUG_CALLBACK>(self.function)(static_cast<const DebugValue*>(value)->get().c_str());
}

template <ReportType Kind>
void invokeDtl(const ReportCallback& self, const void* value)
{
    _KX_DTL message;
    const auto& wrapped = *static_cast<const typename ReportKindTraits<Kind>::Value*>(value);
    callLegacy<KX_DTL_CALLBACK>(self, legacyDtl(message, wrapped.get()));
}

template <class Function>
int registerLegacy(KXC_HANDLE handle, ReportType kind, ReportCallback::Invoke invoke, Function function)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    call.channel->getCallbackSlot(kind).set(makeReportCallback(invoke, function, kFormLegacy));
    return KXC_OK;
}

constexpr int kSearchRoom = 2048;

} // namespace

// ---- pass-throughs -------------------------------------------------------------------------------

KXC_HANDLE KX_open(uint32_t port)
{
    return KXC_open(port);
}

int KX_close(KXC_HANDLE handle)
{
    return KXC_close(handle);
}

int KX_closeAll(void)
{
    return KXC_closeAll();
}

int KX_sendRaw(KXC_HANDLE handle, const uint8_t* command, const uint32_t* length)
{
    return KXC_sendRaw(handle, command, length);
}

void KX_getVersion(int* major, int* minor)
{
    KXC_getVersion(major, minor);
}

const char* KX_getVersionString(void)
{
    return KXC_getVersionString();
}

int KX_loadSDF(KXC_HANDLE handle, const char* filename, int download)
{
    return KXC_loadSDF(handle, filename, download);
}

int KX_downloadSDF(KXC_HANDLE handle)
{
    return KXC_downloadSDF(handle, 1);
}

int KX_getTargetID(KXC_HANDLE handle, _KXC_TARGETID* targetID)
{
    if (!resolveConnection(handle))
        return KXC_ERR_INVALID_HANDLE;
    if (!targetID)
        return failNull("targetID");
    _KXC_TARGETID record;
    const int code = KXC_getTargetID(handle, &record);
    if (code == KXC_OK)
        *targetID = record;
    return code;
}

const char* KX_getLastError(void)
{
    // A copy per thread: the store may replace its text at any time.
    thread_local std::string text;
    text = debug::getMessageHandler().getLastError();
    return text.c_str();
}

int KX_searchKestrix(void)
{
    _KXC_PORTINFO port;
    const int capacity = 1;
    if (KXC_getKestrixPortsTimout(&port, &capacity, 0) != 1)
        return failWith(KXC_ERR_COM_PORT, "no serial Kestrix device was found");
    return static_cast<int>(port.portNr);
}

int KX_searchKestrixPorts(_KXC_PORTINFO* ports, const int* count)
{
    if (count && *count < 0)
        return 0;
    if (count && *count == 0)
        return KXC_getKestrixPortsTimout(nullptr, count, 0);
    if (count && !ports)
        return failNull("ports");
    // No more records than the room of a search without a count.
    const int room = count ? std::min(*count, kSearchRoom) : kSearchRoom;
    std::vector<_KXC_PORTINFO> found(static_cast<std::size_t>(room));
    const int result = KXC_getKestrixPortsTimout(found.data(), &room, 0);
    if (count && result > 0)
        std::copy_n(found.begin(), result, ports);
    return result;
}

// ---- polls ------------------------------------------------------------------------------------

int KX_getNextFrame(KXC_HANDLE handle, _KX_FRAME* framedata)
{
    return pollLegacy<_KX_FRAME, _KXC_FRAME>(handle, framedata, "framedata", KXC_getNextFrame, toLegacyFrame);
}

int KX_getNextFrameTimeout(KXC_HANDLE handle, _KX_FRAME* framedata, int timeout_ms)
{
    auto twin = [timeout_ms](KXC_HANDLE channel, _KXC_FRAME* record) {
        return KXC_getNextFrameTimeout(channel, record, timeout_ms);
    };
    return pollLegacy<_KX_FRAME, _KXC_FRAME>(handle, framedata, "framedata", twin, toLegacyFrame);
}

int KX_getLastFrame(KXC_HANDLE handle, int frameNr, _KX_FRAME* framedata)
{
    auto twin = [frameNr](KXC_HANDLE channel, _KXC_FRAME* record) { return KXC_getLastFrame(channel, frameNr, record); };
    return pollLegacy<_KX_FRAME, _KXC_FRAME>(handle, framedata, "framedata", twin, toLegacyFrame);
}

int KX_getNextSignal(KXC_HANDLE handle, _KX_SIGNAL* signaldata)
{
    return pollLegacy<_KX_SIGNAL, _KXC_SIGNAL>(handle, signaldata, "signaldata", KXC_getNextSignal, toLegacySignal);
}

int KX_getNextBusError(KXC_HANDLE handle, _KX_ERROR* errordata)
{
    return pollLegacy<_KX_ERROR, _KXC_ERROR>(handle, errordata, "errordata", KXC_getNextBusError, toLegacyError);
}

int KX_getNextDTLRequest(KXC_HANDLE handle, _KX_DTL* frame)
{
    return pollLegacy<_KX_DTL, _KXC_DTL>(handle, frame, "frame", KXC_getNextDTLRequest, toLegacyDtl);
}

int KX_getNextDTLResponse(KXC_HANDLE handle, _KX_DTL* frame)
{
    return pollLegacy<_KX_DTL, _KXC_DTL>(handle, frame, "frame", KXC_getNextDTLResponse, toLegacyDtl);
}

// ---- SDF values ------------------------------------------------------------------------------------

int KX_getFrameNrForFrameId(KXC_HANDLE handle, uint8_t frameId)
{
    return forwardToDefaultChannel(handle, KXC_getFrameNrForFrameId, static_cast<unsigned int>(frameId));
}

int KX_getSignalValue(KXC_HANDLE handle, int signalNr, uint16_t* value)
{
    return valueLow16(handle, value, [signalNr](KXC_HANDLE channel, uint64_t* wide) {
        return KXC_getSignalValue(channel, signalNr, wide);
    });
}

int KX_getSignalValueByName(KXC_HANDLE handle, const char* signalName, uint16_t* value)
{
    return valueLow16(handle, value, [signalName](KXC_HANDLE channel, uint64_t* wide) {
        return KXC_getSignalValueByName(channel, signalName, wide);
    });
}

int KX_getSignalsInFrame(KXC_HANDLE handle, int frameNr, _KX_SIGNAL* signalList, int signalListLen)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    if (signalListLen <= 0)
        return KXC_getSignalsInFrame(call.handle(), frameNr, nullptr, signalListLen);
    if (!signalList)
        return failNull("signalList");
    // The list holds no more records than the frame maps signals.
    const int mapped = KXC_getSignalsInFrame(call.handle(), frameNr, nullptr, 0);
    if (mapped < 0)
        return mapped;
    std::vector<_KXC_SIGNAL> records(static_cast<std::size_t>(std::min(signalListLen, mapped)));
    const int filled = KXC_getSignalsInFrame(call.handle(), frameNr, records.data(), static_cast<int>(records.size()));
    for (int i = 0; i < filled && i < static_cast<int>(records.size()); ++i)
        convertSignalToLegacy(signalList[i], records[static_cast<std::size_t>(i)]);
    return filled;
}

// ---- commands and answers -------------------------------------------------------------------------

int KX_sendCommand(KXC_HANDLE handle, const char* command)
{
    const LegacyCall call = resolveLegacy(handle);
    return call ? sendLegacyCommand(call, command) : KXC_ERR_INVALID_HANDLE;
}

int KX_sendCommandD(KXC_HANDLE handle, const char* command)
{
    return KX_sendCommand(handle, command);
}

int KX_sendCommandF(KXC_HANDLE handle, const char* format, ...)
{
    va_list names;
    va_start(names, format);
    const int code = sendFormatted(handle, format, names);
    va_end(names);
    return code;
}

int KX_sendCommandFs(KXC_HANDLE handle, const char* format, ...)
{
    va_list names;
    va_start(names, format);
    const int code = sendFormatted(handle, format, names);
    va_end(names);
    return code;
}

int KX_lastAnswerHasData(KXC_HANDLE handle)
{
    return forwardToAnswer(handle, KXC_lastAnswerHasData);
}

int KX_getAnswerTypeByName(KXC_HANDLE handle, const char* name, int* type, uint64_t* length)
{
    return forwardToAnswer(handle, KXC_getAnswerTypeByName, name, type, length);
}

int KX_getAnswerTypeByIndex(KXC_HANDLE handle, uint32_t index, int* type, uint64_t* length)
{
    return forwardToAnswer(handle, KXC_getAnswerTypeByIndex, index, type, length);
}

int KX_getAnswerByName(KXC_HANDLE handle, const char* name, void* buffer, uint64_t length)
{
    return forwardToAnswer(handle, KXC_getAnswerByName, name, buffer, length);
}

int KX_getAnswerByIndex(KXC_HANDLE handle, uint32_t index, void* buffer, uint64_t length)
{
    return forwardToAnswer(handle, KXC_getAnswerByIndex, index, buffer, length);
}

// ---- signals of legacy frames, reset, monitor ---------------------------------------------------------

int KX_getSignalDataFromFrame(KXC_HANDLE handle, const _KX_FRAME* frame, int signalIndex, _KX_SIGNAL* signaldata)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    if (!frame)
        return failNull("frame");
    if (!signaldata)
        return failNull("signaldata");
    const std::shared_ptr<sdf::model::AbstractSection> section = call.channel->section();
    const std::shared_ptr<sdf::model::AbstractSimplified> bus = section ? section->getSimplified() : nullptr;
    if (!bus)
        return failWith(KXC_ERR_NO_SDF, "the default channel holds no SDF section with a bus description");
    const std::shared_ptr<sdf::model::AbstractSignal> signal =
        signalIndex >= 0 ? section->getSignalByIndex(static_cast<uint64_t>(signalIndex)) : nullptr;
    const std::shared_ptr<sdf::model::AbstractFrame> found =
        bus->frameById(sdf::model::AbstractFrame::Id{frame->entries[0].value}, false);
    if (!signal)
        return failArgument("signal number " + std::to_string(signalIndex) + " does not exist");
    if (!found)
        return failArgument("no frame of the section has the id " + std::to_string(frame->entries[0].value));
    const auto& maps = found->getSignalMappings();
    const auto map = std::find_if(maps.begin(), maps.end(),
                                  [&](const std::shared_ptr<sdf::model::SignalMap>& m) { return m->getSignal() == signal; });
    if (map == maps.end())
        return failArgument("signal number " + std::to_string(signalIndex) + " is not in the frame of id " +
                            std::to_string(frame->entries[0].value));
    const uint32_t bit = (*map)->getBitPosition();

    // Entries 1 up to count - 1 hold the data bytes (and last the checksum).
    constexpr std::size_t kEntries = sizeof frame->entries / sizeof frame->entries[0];
    uint8_t data[8] = {};
    uint32_t gathered = 0;
    const std::size_t last = std::min<std::size_t>(frame->count, kEntries);
    for (std::size_t i = 1; i < last && gathered < sizeof data; ++i)
        data[gathered++] = frame->entries[i].value;

    _KX_SIGNAL decoded = *signaldata;
    if (signal->isByteArray()) {
        const int32_t size = signal->size();
        const uint32_t bytes = size <= 0 ? 1 : static_cast<uint32_t>((size + 7) / 8);
        decoded.isArray = 1;
        decoded.arrayLength = std::min<uint32_t>(bytes, sizeof decoded.array);
        if (const int read = signal->getBytesFromFrameData(data, sizeof data, bit, decoded.array, sizeof decoded.array))
            return read;
    } else {
        uint64_t value = 0;
        if (const int read = signal->getValueFromFrameData(data, gathered, bit, value))
            return read;
        decoded.isArray = 0;
        decoded.arrayLength = 0;
        decoded.value = static_cast<uint16_t>(value);
    }
    decoded.index = static_cast<uint8_t>(signal->signalNr());
    *signaldata = decoded;
    return KXC_OK;
}

int KX_flush(KXC_HANDLE handle)
{
    const LegacyCall call = resolveLegacy(handle);
    return call ? call.channel->executeReset().getCode() : KXC_ERR_INVALID_HANDLE;
}

int KX_mon_set_xmit(KXC_HANDLE handle, int frameId, const int* databytes, int len, int slottime)
{
    const LegacyCall call = resolveLegacy(handle);
    if (!call)
        return KXC_ERR_INVALID_HANDLE;
    if (len > 0 && !databytes)
        return failNull("databytes");
    std::vector<uint32_t> data;
    for (int i = 0; i < len; ++i)
        data.push_back(static_cast<uint32_t>(databytes[i]));
    const int code = call.channel->executeMonSet(static_cast<uint32_t>(frameId), data).getCode();
    if (code != KXC_OK)
        return code;
    return call.channel->executeMonXmit(static_cast<uint32_t>(frameId), static_cast<uint32_t>(slottime)).getCode();
}

// ---- legacy callbacks ------------------------------------------------------------------------------------

int KX_registerFrameCallback(KXC_HANDLE handle, KX_FRAME_CALLBACK callback)
{
    return registerLegacy(handle, ReportFrame, invokeFrame, callback);
}

int KX_registerSignalCallback(KXC_HANDLE handle, KX_SIGNAL_CALLBACK callback)
{
    return registerLegacy(handle, ReportSignal, invokeSignal, callback);
}

int KX_registerBusErrorCallback(KXC_HANDLE handle, KX_BUSERROR_CALLBACK callback)
{
    return registerLegacy(handle, ReportError, invokeError, callback);
}

int KX_registerDebugCallback(KXC_HANDLE handle, KX_DEBUG_CALLBACK callback)
{
    return registerLegacy(handle, ReportDebug, invokeDebug, callback);
}

int KX_registerDTLRequestCallback(KXC_HANDLE handle, KX_DTL_CALLBACK callback)
{
    return registerLegacy(handle, ReportDTLRequest, invokeDtl<ReportDTLRequest>, callback);
}

int KX_registerDTLResponseCallback(KXC_HANDLE handle, KX_DTL_CALLBACK callback)
{
    return registerLegacy(handle, ReportDTLResponse, invokeDtl<ReportDTLResponse>, callback);
}
