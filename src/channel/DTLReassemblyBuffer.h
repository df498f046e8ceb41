#pragma once
// Collects one diagnostic transport message from its segments, and the
// per-channel DTL state that the "qrep" and "rrep" handlers step through.

#include "kestrix/kx_records.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace kestrix {

class DTLReassemblyBuffer {
public:
    static constexpr uint32_t kMaxLength = 4096;

    // A length above 4096 is recorded, and allocated, as 4096.
    void init(uint32_t nad, int expectedLength, uint32_t messageId);
    void release();
    // Copies what fits below the expected length; without a block returns
    // count and collects nothing.
    int append(const uint8_t* bytes, int count);
    bool isComplete() const { return filled_ == expected_; }
    // Nothing without a block; the caller clears the record before.
    void exportTo(_KXC_DTL& out) const;

    uint32_t getNad() const { return nad_; }
    uint32_t getExpected() const { return expected_; }
    uint32_t getMessageId() const { return messageId_; }
    uint32_t getFilled() const { return filled_; }
    uint32_t getError() const { return error_; }
    void setError(uint32_t error) { error_ = error; }
    bool hasData() const { return data_ != nullptr; }

private:
    uint32_t nad_ = 0;
    uint32_t expected_ = 0;
    uint32_t messageId_ = 0;
    uint32_t filled_ = 0;
    uint32_t error_ = 0;
    std::unique_ptr<uint8_t[]> data_;
};

// The DTL state of a channel: the two status words, the one reassembly
// buffer that requests and responses share, and the counter of split
// messages that the DTL send commands number.
struct DTLState {
    std::atomic<uint32_t> requestStatus{0};
    std::atomic<uint32_t> responseStatus{0};
    std::unique_ptr<DTLReassemblyBuffer> buffer;
    std::atomic<uint32_t> messageCounter{0};

    std::atomic<uint32_t>& status(bool response) { return response ? responseStatus : requestStatus; }
};

// One data segment of a "qrep" ("rrep" with response true), after the
// handler stored the status byte. Complete: record holds the message to
// queue (status 0 set); SequenceError: the message was dropped (status 1).
struct DTLSegmentOutcome {
    enum Kind { Incomplete, Complete, SequenceError };
    Kind kind = Incomplete;
    // A buffer of another NAD or message id was dropped first ("HandleDTL:
    // Data for wrong msgid or nad, DTL sequence error").
    bool droppedOther = false;
};
DTLSegmentOutcome stepDTLSegment(DTLState& state, bool response, uint8_t nad, const uint8_t* segment,
                                 uint32_t length, uint16_t messageId, uint16_t remaining, _KXC_DTL& record);

} // namespace kestrix
