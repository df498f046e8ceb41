#include "channel/DTLReassemblyBuffer.h"

#include <algorithm>
#include <cstring>

namespace kestrix {

void DTLReassemblyBuffer::init(uint32_t nad, int expectedLength, uint32_t messageId)
{
    nad_ = nad;
    const int clamped = std::clamp(expectedLength, 0, static_cast<int>(kMaxLength));
    expected_ = static_cast<uint32_t>(clamped);
    messageId_ = messageId;
    filled_ = 0;
    error_ = 0;
    // A longer announced message gets the 4096 bytes it can be recorded in.
    data_.reset(clamped > 0 ? new uint8_t[static_cast<size_t>(clamped)] : nullptr);
}

void DTLReassemblyBuffer::release()
{
    data_.reset();
}

int DTLReassemblyBuffer::append(const uint8_t* bytes, int count)
{
    if (!data_)
        return count;
    if (count <= 0 || !bytes)
        return 0;
    const uint32_t room = expected_ - filled_;
    const uint32_t taken = std::min(static_cast<uint32_t>(count), room);
    std::memcpy(data_.get() + filled_, bytes, taken);
    filled_ += taken;
    return static_cast<int>(taken);
}

void DTLReassemblyBuffer::exportTo(_KXC_DTL& out) const
{
    if (!data_)
        return;
    out.status = error_;
    out.nad = static_cast<uint8_t>(nad_);
    const uint32_t length = std::min(filled_, kMaxLength);
    out.length = static_cast<int32_t>(length);
    std::memcpy(out.data, data_.get(), length);
}

DTLSegmentOutcome stepDTLSegment(DTLState& state, bool response, uint8_t nad, const uint8_t* segment,
                                 uint32_t length, uint16_t messageId, uint16_t remaining, _KXC_DTL& record)
{
    DTLSegmentOutcome outcome;
    std::atomic<uint32_t>& status = state.status(response);
    auto& buffer = state.buffer;
    if (buffer && (buffer->getNad() != nad || buffer->getMessageId() != messageId)) {
        buffer.reset();
        outcome.droppedOther = true;
    }
    const uint32_t announced = static_cast<uint32_t>(remaining) + length;
    if (!buffer) {
        buffer = std::make_unique<DTLReassemblyBuffer>();
        buffer->init(nad, static_cast<int>(std::min<uint32_t>(announced, 0x7FFFFFFF)), messageId);
    }
    if (!buffer->getError()) {
        if (announced != buffer->getExpected() - buffer->getFilled())
            buffer->setError(1);
        buffer->append(segment, static_cast<int>(length));
    } else if (remaining == 0) {
        buffer.reset();
        status.store(1);
        outcome.kind = DTLSegmentOutcome::SequenceError;
        return outcome;
    }
    if (buffer->isComplete()) {
        buffer->setError(0);
        std::memset(&record, 0, sizeof(record));
        buffer->exportTo(record);
        // A message announced with no bytes has no block to export.
        record.nad = nad;
        status.store(0);
        buffer.reset();
        outcome.kind = DTLSegmentOutcome::Complete;
    }
    return outcome;
}

} // namespace kestrix
