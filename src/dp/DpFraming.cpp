// Cutting a byte stream into DP messages: element sizes, message starts,
// message lengths (strict for the device link, tolerant for SDF files), names.

#include "dp/DpCodec.h"
#include "dp/DpElement.h"

#include <cstring>

namespace {

enum class Framing { Strict, Tolerant };

int messageLength(const void* buffer, int length, Framing framing)
{
    if (buffer == nullptr || length < 1) {
        return -1;
    }
    const auto* p = static_cast<const uint8_t*>(buffer);
    if (p[0] != DP_TAG_MSG_START) {
        return -1;
    }
    int64_t pos = 1;
    while (pos < length) {
        const uint8_t tag = p[pos];
        if (tag == DP_TAG_MSG_END) {
            return static_cast<int>(pos + 1);
        }
        const int64_t extent = dp::elementExtent(p + pos, length - pos);
        if (extent > 0) {
            if (extent > length - pos) {
                return -2;
            }
            pos += extent;
            continue;
        }
        if (framing == Framing::Strict) {
            return -3;
        }
        // Tolerant: bytes that start no element run up to the next name tag.
        do {
            ++pos;
        } while (pos < length && !dp::isNameTag(p[pos]));
    }
    return -2;
}

} // namespace

int DP_getElementSize(const void* p, int available)
{
    if (p == nullptr || available < 1) {
        return -1;
    }
    const int64_t extent = dp::elementExtent(static_cast<const uint8_t*>(p), available);
    if (extent > available) {
        return -1;
    }
    return static_cast<int>(extent);
}

int DP_findMessageStart(const void* buffer, int length)
{
    if (buffer == nullptr || length < 1) {
        return -1;
    }
    // On a clean stream the next message starts right here.
    if (*static_cast<const uint8_t*>(buffer) == DP_TAG_MSG_START) {
        return 0;
    }
    const void* hit = std::memchr(buffer, DP_TAG_MSG_START, static_cast<size_t>(length));
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const uint8_t*>(hit) - static_cast<const uint8_t*>(buffer));
}

int DP_getMessageLengthStrict(const void* buffer, int length)
{
    return messageLength(buffer, length, Framing::Strict);
}

int DP_getMessageLengthTolerant(const void* buffer, int length)
{
    return messageLength(buffer, length, Framing::Tolerant);
}

int DP_getMessageName(const void* buffer, int length, char* name, int size)
{
    const int start = DP_findMessageStart(buffer, length);
    if (start < 0 || start + 1 >= length) {
        return 1;
    }
    const auto* tag = static_cast<const uint8_t*>(buffer) + start + 1;
    if (!dp::isMessageNameTag(*tag)) {
        return 2;
    }
    const int n = *tag - DP_TAG_MSG_NAME;
    if (n > length - start - 2) {
        return 3;
    }
    if (name == nullptr || size < n + 1) {
        return 4;
    }
    std::memcpy(name, tag + 1, static_cast<size_t>(n));
    name[n] = '\0';
    return 0;
}
