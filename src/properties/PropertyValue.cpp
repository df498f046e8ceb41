#include "properties/PropertyValue.h"

#include "core/NumberConversion.h"

#include <charconv>
#include <cstring>

namespace utils::property_value {

int writeNumberText(uint64_t bits, bool asSigned, uint8_t* buffer, uint32_t* length)
{
    if (buffer == nullptr || length == nullptr) {
        return property_result::kInvalidArgument;
    }
    char text[32];
    const auto written = asSigned
        ? std::to_chars(text, text + sizeof text, static_cast<int64_t>(bits))
        : std::to_chars(text, text + sizeof text, bits);
    const auto n = static_cast<uint32_t>(written.ptr - text);
    // The digits and their terminating zero must fit, or nothing is written.
    if (*length < n + 1) {
        return property_result::kInvalidArgument;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    *length = n + 1;
    return property_result::kOk;
}

bool readNumberText(const uint8_t* data, uint32_t length, bool flag, int64_t& value)
{
    std::string_view text(reinterpret_cast<const char*>(data), data ? length : 0);
    // A caller may count the terminating zero of a C text.
    if (!text.empty() && text.back() == '\0') {
        text.remove_suffix(1);
    }
    if (utils::readInteger(text, utils::number_form::TrimmedDecimal, value)) {
        return true;
    }
    const std::string_view word = utils::withoutBlanks(text);
    if (flag && (word == "true" || word == "false")) {
        value = word == "true" ? 1 : 0;
        return true;
    }
    return false;
}

int writeText(std::string_view text, uint8_t* buffer, uint32_t* length)
{
    if (length == nullptr) {
        return property_result::kInvalidArgument;
    }
    const uint32_t capacity = *length;
    const auto n = static_cast<uint32_t>(text.size());
    *length = n + 1;
    if (buffer == nullptr) {
        return property_result::kOk;
    }
    if (capacity > n) {
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        return property_result::kOk;
    }
    if (capacity > 0) {
        std::memcpy(buffer, text.data(), capacity - 1);
        buffer[capacity - 1] = 0;
    }
    return property_result::kBufferTooSmall;
}

int writeBytes(const Bytes& bytes, uint8_t* buffer, uint32_t* length, int status)
{
    if (length == nullptr) {
        return property_result::kInvalidArgument;
    }
    const uint32_t capacity = *length;
    const auto n = static_cast<uint32_t>(bytes.size());
    *length = n;
    if (buffer == nullptr) {
        return status;
    }
    if (capacity >= n) {
        if (n > 0) {
            std::memcpy(buffer, bytes.data(), n);
        }
        return status;
    }
    if (capacity > 0) {
        std::memcpy(buffer, bytes.data(), capacity);
    }
    return property_result::kBufferTooSmall;
}

} // namespace utils::property_value
