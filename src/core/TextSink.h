#pragma once
// Appends text into a caller's fixed buffer: never writes beyond its size,
// keeps it zero-terminated, and remembers whether anything had to be cut.

#include <cstddef>
#include <string_view>

namespace utils {

class TextSink {
public:
    // size must be at least 1.
    TextSink(char* buffer, size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }

    void append(std::string_view text);
    // printf-style; the format must come from constant data of the library.
    void appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    size_t length() const { return length_; }
    bool wasCut() const { return cut_; }

private:
    char* buffer_;
    size_t size_;
    size_t length_ = 0;
    bool cut_ = false;
};

} // namespace utils
