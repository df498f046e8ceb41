#pragma once
// One received DP message on its way through the receiver. Records are
// pooled by the receiver, so their byte storage is reused.

#include "dp/DpCodec.h"

#include <cstdint>
#include <vector>

namespace kestrix {

class Channel;

struct ReceivedMessage {
    static constexpr int kNameSize = 33;

    char name[kNameSize] = {};
    // The name's row in the receiver's report table, found once when the
    // name is read; -1 when the name is no report's (an answer).
    int16_t reportRow = -1;
    // "chid", -1 without it; for "m" the channel of its header.
    int32_t channelNumber = -1;
    // That channel, or the default channel without "chid"; may be null.
    Channel* channel = nullptr;
    // A copy of the whole message.
    std::vector<uint8_t> raw;
    // Over raw, after the name (and after "chid" when there is one); placed
    // in readerStorage, so a queued report keeps it at no cost.
    DP_Context* reader = nullptr;
    DP_Context readerStorage{};
    // "m" only: the byte block, the record data after its 8-byte header, and
    // the device time of the header.
    const uint8_t* payload = nullptr;
    uint32_t payloadLength = 0;
    const uint8_t* recordData = nullptr;
    uint32_t recordLength = 0;
    int64_t deviceTime = 0;
    // In place of a message: this many library error reports of the status,
    // kept among the reports in the order of the bytes that raised them.
    uint32_t libraryErrors = 0;
    uint16_t libraryStatus = 0;

    ReceivedMessage() = default;
    ReceivedMessage(const ReceivedMessage&) = delete;
    ReceivedMessage& operator=(const ReceivedMessage&) = delete;
    ~ReceivedMessage() { reset(); }

    // Back to empty, keeping the byte storage.
    void reset()
    {
        reader = nullptr;
        name[0] = 0;
        reportRow = -1;
        channelNumber = -1;
        channel = nullptr;
        raw.clear();
        payload = nullptr;
        payloadLength = 0;
        recordData = nullptr;
        recordLength = 0;
        deviceTime = 0;
        libraryErrors = 0;
        libraryStatus = 0;
    }
};

} // namespace kestrix
