// The no-struct exports: each calls the record-based function of its name
// with a record of its own and spreads the record's fields over the caller's
// separate outputs (a null output skips its field), or builds the port record
// from separate arguments.

#include "api/ExportFrame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using kestrix::api::failArgument;
using kestrix::api::failNull;
using kestrix::api::openPort;

namespace {

// No report queue holds more records of a kind than this: an array form
// asks for no more in one call.
constexpr int kMaxRecordsPerCall = 2000;

template <class T, class V>
void put(T* out, std::size_t i, V value)
{
    if (out)
        out[i] = static_cast<T>(value);
}

// Copies count bytes (at most limit) to slot i of stride bytes.
void putBytes(uint8_t* out, std::size_t i, std::size_t stride, const uint8_t* bytes, std::size_t count,
              std::size_t limit)
{
    if (out && count > 0)
        std::memcpy(out + i * stride, bytes, std::min(count, limit));
}

// The outputs of a frame or jumbo frame: one array (or single value) per
// field; record i's data at i times Stride.
template <class Record, class Length, std::size_t Stride>
struct FrameOutputs {
    uint32_t* channel;
    uint32_t* timestamp;
    uint32_t* hostTime;
    uint32_t* frameId;
    Length* length;
    uint8_t* data;
    uint16_t* frameFlags;
    uint16_t* busFlags;
    uint8_t* checksum;

    void write(const Record& r, std::size_t i) const
    {
        put(channel, i, r.channel);
        put(timestamp, i, r.timestamp);
        put(hostTime, i, r.hostTime);
        put(frameId, i, r.frameId);
        put(length, i, r.length);
        putBytes(data, i, Stride, r.data, r.length, sizeof r.data);
        put(frameFlags, i, r.frameFlags);
        put(busFlags, i, r.busFlags);
        put(checksum, i, r.checksum);
    }
};

using PlainFrameOutputs = FrameOutputs<_KXC_FRAME, uint8_t, 8>;
using JumboFrameOutputs = FrameOutputs<_KXC_JUMBO_FRAME, uint32_t, 1024>;

struct SignalOutputs {
    uint32_t* index;
    uint32_t* isArray;
    uint64_t* value;
    uint32_t* arrayLength;
    uint8_t* array;
    uint32_t* timestamp;
    uint16_t* channel;

    void write(const _KXC_SIGNAL& r, std::size_t i) const
    {
        put(index, i, r.index);
        put(isArray, i, r.isArray);
        put(value, i, r.value);
        put(arrayLength, i, r.arrayLength);
        putBytes(array, i, sizeof r.array, r.array, r.arrayLength, sizeof r.array);
        put(timestamp, i, r.timestamp);
        put(channel, i, r.channel);
    }
};

// A single record: the wrapped function into a record of our own, then its
// fields on success.
template <class Record, class Call, class Outputs>
int single(Call call, const Outputs& outputs)
{
    Record record;
    std::memset(&record, 0, sizeof record);
    const int code = call(&record);
    if (code == KXC_OK)
        outputs.write(record, 0);
    return code;
}

// An array form: at most kMaxRecordsPerCall records of our own, then the
// fields of those taken.
template <class Record, class Call, class Outputs>
int several(int* size, Call call, const Outputs& outputs)
{
    if (!size)
        return failNull("size");
    if (*size < 1)
        return failArgument("size should be at least 1 (is " + std::to_string(*size) + ")");
    int taken = std::min(*size, kMaxRecordsPerCall);
    std::vector<Record> records(static_cast<std::size_t>(taken));
    const int code = call(records.data(), &taken);
    if (code != KXC_OK)
        return code;
    *size = taken;
    for (int i = 0; i < taken; ++i)
        outputs.write(records[static_cast<std::size_t>(i)], static_cast<std::size_t>(i));
    return KXC_OK;
}

// The first nameLength bytes (at most the whole field) of a 128-byte name.
void putName(char* out, int nameLength, const char (&name)[128])
{
    if (out && nameLength > 0)
        std::memcpy(out, name, std::min<std::size_t>(static_cast<std::size_t>(nameLength), sizeof name));
}

// A name length must not be negative; the wrapped call has run by then, so
// the handle's failure comes first.
int checkNameLength(int nameLength)
{
    if (nameLength < 0)
        return failArgument("nameLength should not be negative (is " + std::to_string(nameLength) + ")");
    return KXC_OK;
}

void copyPortText(char (&field)[256], const char* text)
{
    std::memset(field, 0, sizeof field);
    if (text)
        std::memcpy(field, text, strnlen(text, sizeof field - 1));
}

} // namespace

KXC_HANDLE KXCns_openPort(uint32_t portNr, uint32_t type, const char* name, const char* device)
{
    _KXC_PORTINFO port;
    port.portNr = portNr;
    port.type = type;
    copyPortText(port.name, name);
    copyPortText(port.device, device);
    return openPort("KXCns_openPort", port);
}

KXC_HANDLE KXCns_openURL(const char* url)
{
    _KXC_PORTINFO port;
    std::memset(&port, 0, sizeof port);
    if (KXC_convertUrl(url, &port) != KXC_OK)
        return nullptr;
    return KXC_openPort(port);
}

int KXCns_getTargetID(KXC_HANDLE handle, uint16_t* hwtype, uint16_t* version, uint16_t* flags, uint32_t* snum,
                      uint32_t* heap, uint32_t* spare, char* name, int nameLength)
{
    _KXC_TARGETID target;
    if (const int code = KXC_getTargetID(handle, &target); code != KXC_OK)
        return code;
    if (const int code = checkNameLength(nameLength); code != KXC_OK)
        return code;
    put(hwtype, 0, target.hwtype);
    put(version, 0, target.version);
    put(flags, 0, target.flags);
    put(snum, 0, target.snum);
    put(heap, 0, target.heap);
    put(spare, 0, target.spare);
    putName(name, nameLength, target.name);
    return KXC_OK;
}

int KXCns_getChannelInfo(KXC_HANDLE handle, uint16_t* id, uint16_t* type, char* name, int nameLength,
                         uint32_t* maxbaudrate, uint32_t* attribute1, uint32_t* attribute2, uint32_t* attribute3,
                         int32_t* sectionNr)
{
    _KXC_CHANNELINFO info;
    if (const int code = KXC_getChannelInfo(handle, &info); code != KXC_OK)
        return code;
    if (const int code = checkNameLength(nameLength); code != KXC_OK)
        return code;
    put(id, 0, info.id);
    put(type, 0, info.type);
    putName(name, nameLength, info.name);
    put(maxbaudrate, 0, info.maxbaudrate);
    put(attribute1, 0, info.attribute1);
    put(attribute2, 0, info.attribute2);
    put(attribute3, 0, info.attribute3);
    put(sectionNr, 0, info.sectionNr);
    return KXC_OK;
}

int KXCns_getSDFInfo(KXC_HANDLE handle, char* filename, uint16_t* sectionCount, uint16_t* versionMajor,
                     uint16_t* versionMinor)
{
    _KXC_SDFINFO info;
    const int code = KXC_getSDFInfo(handle, &info);
    if (code != KXC_OK)
        return code;
    putBytes(reinterpret_cast<uint8_t*>(filename), 0, 0, reinterpret_cast<const uint8_t*>(info.filename),
             sizeof info.filename, sizeof info.filename);
    put(sectionCount, 0, info.sectionCount);
    put(versionMajor, 0, info.versionMajor);
    put(versionMinor, 0, info.versionMinor);
    return KXC_OK;
}

int KXCns_getSectionInfo(KXC_HANDLE handle, int infoAboutSectionNr, char* name, uint32_t* type, uint16_t* sectionNr)
{
    _KXC_SECTIONINFO info;
    const int code = KXC_getSectionInfo(handle, infoAboutSectionNr, &info);
    if (code != KXC_OK)
        return code;
    putBytes(reinterpret_cast<uint8_t*>(name), 0, 0, reinterpret_cast<const uint8_t*>(info.name), sizeof info.name,
             sizeof info.name);
    put(type, 0, info.type);
    put(sectionNr, 0, info.sectionNr);
    return KXC_OK;
}

int KXCns_getLastFrame(KXC_HANDLE handle, int frameNr, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                       uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags, uint16_t* busFlags,
                       uint8_t* checksum)
{
    return single<_KXC_FRAME>([&](_KXC_FRAME* r) { return KXC_getLastFrame(handle, frameNr, r); },
                              PlainFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags,
                                                busFlags, checksum});
}

int KXCns_getNextFrame(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                       uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags, uint16_t* busFlags,
                       uint8_t* checksum)
{
    return single<_KXC_FRAME>([&](_KXC_FRAME* r) { return KXC_getNextFrame(handle, r); },
                              PlainFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags,
                                                busFlags, checksum});
}

int KXCns_getNextFrameTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                              uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags,
                              uint16_t* busFlags, uint8_t* checksum, uint32_t timeout_ms)
{
    return single<_KXC_FRAME>(
        [&](_KXC_FRAME* r) { return KXC_getNextFrameTimeout(handle, r, static_cast<int>(timeout_ms)); },
        PlainFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags, busFlags, checksum});
}

int KXCns_getNextJumboFrame(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                            uint32_t* frameId, uint32_t* length, uint8_t* data, uint16_t* frameFlags,
                            uint16_t* busFlags, uint8_t* checksum)
{
    return single<_KXC_JUMBO_FRAME>([&](_KXC_JUMBO_FRAME* r) { return KXC_getNextJumboFrame(handle, r); },
                                    JumboFrameOutputs{channel, timestamp, hostTime, frameId, length, data,
                                                      frameFlags, busFlags, checksum});
}

int KXCns_getNextJumboFrameTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                                   uint32_t* frameId, uint32_t* length, uint8_t* data, uint16_t* frameFlags,
                                   uint16_t* busFlags, uint8_t* checksum, uint32_t timeout_ms)
{
    return single<_KXC_JUMBO_FRAME>(
        [&](_KXC_JUMBO_FRAME* r) { return KXC_getNextJumboFrameTimeout(handle, r, static_cast<int>(timeout_ms)); },
        JumboFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags, busFlags, checksum});
}

int KXCns_getNextSignal(KXC_HANDLE handle, uint32_t* index, uint32_t* isArray, uint64_t* value,
                        uint32_t* arrayLength, uint8_t* array, uint32_t* timestamp, uint16_t* channel)
{
    return single<_KXC_SIGNAL>([&](_KXC_SIGNAL* r) { return KXC_getNextSignal(handle, r); },
                               SignalOutputs{index, isArray, value, arrayLength, array, timestamp, channel});
}

int KXCns_getNextBusError(KXC_HANDLE handle, uint32_t* timestamp, uint16_t* type, uint16_t* status)
{
    _KXC_ERROR error;
    const int code = KXC_getNextBusError(handle, &error);
    if (code != KXC_OK)
        return code;
    put(timestamp, 0, error.timestamp);
    put(type, 0, error.type);
    put(status, 0, error.status);
    return KXC_OK;
}

namespace {

int nextDtl(int (*twin)(KXC_HANDLE, _KXC_DTL*), KXC_HANDLE handle, uint32_t* status, uint8_t* nad,
            uint32_t* length, uint8_t* data)
{
    _KXC_DTL message;
    const int code = twin(handle, &message);
    if (code != KXC_OK)
        return code;
    put(status, 0, message.status);
    put(nad, 0, message.nad);
    put(length, 0, message.length);
    if (message.length > 0)
        putBytes(data, 0, 0, message.data, static_cast<std::size_t>(message.length), sizeof message.data);
    return KXC_OK;
}

} // namespace

int KXCns_getNextDTLRequest(KXC_HANDLE handle, uint32_t* status, uint8_t* nad, uint32_t* length, uint8_t* data)
{
    return nextDtl(KXC_getNextDTLRequest, handle, status, nad, length, data);
}

int KXCns_getNextDTLResponse(KXC_HANDLE handle, uint32_t* status, uint8_t* nad, uint32_t* length, uint8_t* data)
{
    return nextDtl(KXC_getNextDTLResponse, handle, status, nad, length, data);
}

int KXCns_getVersionString(char* buffer, int length)
{
    if (!buffer)
        return failNull("buffer");
    if (length < 1)
        return failArgument("length should be at least 1 (is " + std::to_string(length) + ")");
    const char* version = KXC_getVersionString();
    std::memcpy(buffer, version, strnlen(version, static_cast<std::size_t>(length)));
    return KXC_OK;
}

int KXCns_getNextFrames(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                        uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags, uint16_t* busFlags,
                        uint8_t* checksum, int* size)
{
    return several<_KXC_FRAME>(size, [&](_KXC_FRAME* r, int* n) { return KXC_getNextFrames(handle, r, n); },
                               PlainFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags,
                                                 busFlags, checksum});
}

int KXCns_getNextFramesTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                               uint32_t* frameId, uint8_t* length, uint8_t* data, uint16_t* frameFlags,
                               uint16_t* busFlags, uint8_t* checksum, uint32_t timeout_ms, int* size)
{
    return several<_KXC_FRAME>(
        size,
        [&](_KXC_FRAME* r, int* n) { return KXC_getNextFramesTimeout(handle, r, static_cast<int>(timeout_ms), n); },
        PlainFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags, busFlags, checksum});
}

int KXCns_getNextJumboFrames(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                             uint32_t* frameId, uint32_t* length, uint8_t* data, uint16_t* frameFlags,
                             uint16_t* busFlags, uint8_t* checksum, int* size)
{
    return several<_KXC_JUMBO_FRAME>(
        size, [&](_KXC_JUMBO_FRAME* r, int* n) { return KXC_getNextJumboFrames(handle, r, n); },
        JumboFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags, busFlags, checksum});
}

int KXCns_getNextJumboFramesTimeout(KXC_HANDLE handle, uint32_t* channel, uint32_t* timestamp, uint32_t* hostTime,
                                    uint32_t* frameId, uint32_t* length, uint8_t* data, uint16_t* frameFlags,
                                    uint16_t* busFlags, uint8_t* checksum, uint32_t timeout_ms, int* size)
{
    return several<_KXC_JUMBO_FRAME>(
        size,
        [&](_KXC_JUMBO_FRAME* r, int* n) {
            return KXC_getNextJumboFramesTimeout(handle, r, static_cast<int>(timeout_ms), n);
        },
        JumboFrameOutputs{channel, timestamp, hostTime, frameId, length, data, frameFlags, busFlags, checksum});
}

int KXCns_getNextSignals(KXC_HANDLE handle, uint32_t* index, uint32_t* isArray, uint64_t* value,
                         uint32_t* arrayLength, uint8_t* array, uint32_t* timestamp, uint16_t* channel, int* size)
{
    return several<_KXC_SIGNAL>(size, [&](_KXC_SIGNAL* r, int* n) { return KXC_getNextSignals(handle, r, n); },
                                SignalOutputs{index, isArray, value, arrayLength, array, timestamp, channel});
}

int KXCns_getNextSignalsForNumber(KXC_HANDLE handle, uint32_t* index, uint32_t* isArray, uint64_t* value,
                                  uint32_t* arrayLength, uint8_t* array, uint32_t* timestamp, uint16_t* channel,
                                  int size, uint32_t signalNumber)
{
    if (size < 1)
        return failArgument("KXCns_getNextSignalsForNumber: size should be a positive value (is " +
                            std::to_string(size) + ")");
    std::vector<_KXC_SIGNAL> records(static_cast<std::size_t>(std::min(size, kMaxRecordsPerCall)));
    const int taken = KXC_getNextSignalsForNumber(handle, records.data(), static_cast<int>(records.size()),
                                                  static_cast<int>(signalNumber));
    const SignalOutputs outputs{index, isArray, value, arrayLength, array, timestamp, channel};
    for (int i = 0; i < taken; ++i)
        outputs.write(records[static_cast<std::size_t>(i)], static_cast<std::size_t>(i));
    return taken;
}
