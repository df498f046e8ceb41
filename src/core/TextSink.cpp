/*
 * Both ways of appending write at length_ and share one limit, size_ - 1, which leaves the
 * terminator its byte.
 */
#include "core/TextSink.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace utils {

void TextSink::append(std::string_view text)
{
    const size_t room = size_ - 1 - length_;
    const size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), n);
    length_ += n;
    buffer_[length_] = '\0';
    if (n < text.size())
        cut_ = true;
}

void TextSink::appendFormat(const char* format, ...)
{
    const size_t room = size_ - 1 - length_;
    va_list args;
    va_start(args, format);
    // The result is the full length wanted: with room for 2, "abcd" gives 4, and length_ grows by
    // 2.
    const int needed = std::vsnprintf(buffer_ + length_, room + 1, format, args);
    va_end(args);
    if (needed < 0) {
        // Drops whatever the failed call left behind the old text.
        buffer_[length_] = '\0';
        return;
    }
    if (static_cast<size_t>(needed) > room) {
        cut_ = true;
        length_ += room;
    } else {
        length_ += static_cast<size_t>(needed);
    }
}

} // namespace utils
