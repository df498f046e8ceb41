/*
 * Stands in for a real output: getBuffer opens a message in the scratch buffer, the writer fills
 * it, and messageDone closes it and copies it out before the next getBuffer overwrites it.
 * messageDone therefore needs a getBuffer that succeeded.
 */
#include "support/CapturingSink.h"

namespace kxtest {

namespace {
constexpr uint32_t kContextBytes = sizeof(DP_Context);
}

// Rounds up to whole 8-byte words, so 513 bytes take 65.
CapturingSink::CapturingSink(uint32_t room, bool keep)
    : room_(room), keep_(keep), scratch_((kContextBytes + room + 7) / 8)
{
}

DP_Context* CapturingSink::getBuffer(const char* messageName)
{
    current_ = DP_initWriter(scratch_.data(), kContextBytes + room_);
    if (current_ == nullptr || DP_addElements(current_, DP_NAME, messageName, DP_MORE) != 0) {
        current_ = nullptr;
    }
    return current_;
}

int CapturingSink::messageDone()
{
    const int result = DP_endMessage(current_);
    if (result != 0) {
        return result;
    }
    const auto length = static_cast<size_t>(current_->length);
    if (keep_) {
        // Must come before the insert, while the size is still the message's offset.
        starts_.push_back(bytes_.size());
        bytes_.insert(bytes_.end(), current_->message, current_->message + length);
    }
    ++count_;
    byteCount_ += length;
    return 0;
}

void CapturingSink::reportError(const char*, int32_t, const char*, uint32_t messageIndex, uint32_t elementIndex,
                                int32_t errorCode, const char* text)
{
    errors_.push_back({messageIndex, elementIndex, errorCode, text != nullptr ? text : ""});
}

std::span<const uint8_t> CapturingSink::message(size_t index) const
{
    const size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
    // at throws for an index past the last message, and for every index when keep is false.
    return std::span<const uint8_t>(bytes_).subspan(starts_.at(index), end - starts_.at(index));
}

void CapturingSink::clear()
{
    bytes_.clear();
    starts_.clear();
    errors_.clear();
    count_ = 0;
    byteCount_ = 0;
}

} // namespace kxtest
