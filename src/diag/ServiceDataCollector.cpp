#include "diag/ServiceDataCollector.h"

#include "diag/ServiceBase.h"

#include <algorithm>
#include <cstring>

namespace kestrix {
namespace {

constexpr int kNotReadable = -100095;
constexpr int kNotSet = -100099;
constexpr int kBufferTooSmall = -100017;

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

} // namespace

ServiceDataCollector::ServiceDataCollector(std::shared_ptr<ServiceBase> service) : service_(std::move(service)) {}

utils::PropertyManagerPtr ServiceDataCollector::followOffset(uint64_t offset)
{
    offset_ = offset;
    return self();
}

utils::PropertyManagerPtr ServiceDataCollector::followLength(uint64_t length)
{
    length_ = static_cast<uint32_t>(length);
    return self();
}

utils::PropertyManagerPtr ServiceDataCollector::followMappingType(uint64_t type)
{
    if (type > 3)
        return {};
    type_ = static_cast<uint32_t>(type);
    return self();
}

utils::PropertyManagerPtr ServiceDataCollector::followMappingTypeNames(const std::string& names)
{
    if (contains(names, "intel"))
        type_ &= ~2u;
    else if (contains(names, "motorola"))
        type_ |= 2u;
    else
        return {};
    if (contains(names, "sawtooth"))
        type_ &= ~1u;
    else if (contains(names, "sequential"))
        type_ |= 1u;
    else
        return {};
    return self();
}

utils::PropertyManagerPtr ServiceDataCollector::followExtendIndex(uint64_t value)
{
    if (value > 1)
        return {};
    extend_ = value == 1;
    return self();
}

utils::PropertyManagerPtr ServiceDataCollector::followExtend(const std::string& text)
{
    if (contains(text, "true"))
        extend_ = true;
    else if (contains(text, "false"))
        extend_ = false;
    else
        return {};
    return self();
}

int ServiceDataCollector::readNumber(bool response, bool isSigned, uint64_t& value) const
{
    bool ok = false;
    const uint32_t n = numberWidth();
    if (isSigned)
        value = static_cast<uint64_t>(response ? service_->getResponseSignedValue(offset_, n, type_, &ok)
                                               : service_->getRequestSignedValue(offset_, n, type_, &ok));
    else
        value = response ? service_->getResponseValue(offset_, n, type_, &ok)
                         : service_->getRequestValue(offset_, n, type_, &ok);
    if (!ok) {
        value = 0;
        return kNotReadable;
    }
    return 0;
}

int ServiceDataCollector::writeNumber(bool response, uint64_t value)
{
    const uint32_t n = numberWidth();
    const bool ok = response ? service_->setResponseValue(value, offset_, n, type_, extend_)
                             : service_->setRequestValue(value, offset_, n, type_, extend_);
    return ok ? 0 : kNotSet;
}

int ServiceDataCollector::readData(bool response, uint8_t* buffer, uint32_t* size) const
{
    if (!size)
        return kNotReadable;
    const uint64_t width = byteWidth(*size);
    bool ok = false;
    const ServiceBase::Bytes bytes = response ? service_->getResponseBytes(offset_, width, type_, &ok)
                                              : service_->getRequestBytes(offset_, width, type_, &ok);
    if (!ok) {
        *size = 0;
        return kNotReadable;
    }
    const uint32_t capacity = *size;
    *size = static_cast<uint32_t>(bytes.size());
    if (!buffer)
        return 0;
    std::memcpy(buffer, bytes.data(), std::min<std::size_t>(capacity, bytes.size()));
    return capacity < bytes.size() ? kBufferTooSmall : 0;
}

int ServiceDataCollector::writeData(bool response, const uint8_t* data, uint32_t length)
{
    const uint64_t width = byteWidth(length);
    if (width < 1 || (width + 7) / 8 > length || !data)
        return kNotSet;
    const ServiceBase::Bytes value(data, data + length);
    const bool ok = response ? service_->setResponseBytes(value, offset_, width, type_, extend_)
                             : service_->setRequestBytes(value, offset_, width, type_, extend_);
    return ok ? 0 : kNotSet;
}

int ServiceDataCollector::mapSignedValueFromRequest(int64_t& value) const
{
    uint64_t raw = 0;
    const int result = readNumber(false, true, raw);
    value = static_cast<int64_t>(raw);
    return result;
}

int ServiceDataCollector::mapSignedValueFromResponse(int64_t& value) const
{
    uint64_t raw = 0;
    const int result = readNumber(true, true, raw);
    value = static_cast<int64_t>(raw);
    return result;
}

int ServiceDataCollector::mapUnsignedValueFromRequest(uint64_t& value) const { return readNumber(false, false, value); }
int ServiceDataCollector::mapUnsignedValueFromResponse(uint64_t& value) const { return readNumber(true, false, value); }
int ServiceDataCollector::mapSignedValueToRequest(int64_t value) { return writeNumber(false, static_cast<uint64_t>(value)); }
int ServiceDataCollector::mapSignedValueToResponse(int64_t value) { return writeNumber(true, static_cast<uint64_t>(value)); }
int ServiceDataCollector::mapUnsignedValueToRequest(uint64_t value) { return writeNumber(false, value); }
int ServiceDataCollector::mapUnsignedValueToResponse(uint64_t value) { return writeNumber(true, value); }
int ServiceDataCollector::mapDataFromRequest(uint8_t* buffer, uint32_t* size) const { return readData(false, buffer, size); }
int ServiceDataCollector::mapDataFromResponse(uint8_t* buffer, uint32_t* size) const { return readData(true, buffer, size); }
int ServiceDataCollector::mapDataToRequest(const uint8_t* data, uint32_t length) { return writeData(false, data, length); }
int ServiceDataCollector::mapDataToResponse(const uint8_t* data, uint32_t length) { return writeData(true, data, length); }

} // namespace kestrix
