#include "diag/ServiceDataCollector.h"

#include "diag/ServiceBase.h"

namespace kestrix {
namespace {

constexpr int kNotReadable = -100095;
constexpr int kNotSet = -100099;

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

} // namespace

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

uint64_t ServiceDataCollector::readNumber(bool response, bool isSigned, int& code) const
{
    bool ok = false;
    const uint32_t n = numberWidth();
    uint64_t value = 0;
    if (isSigned)
        value = static_cast<uint64_t>(response ? service_->getResponseSignedValue(offset_, n, type_, &ok)
                                               : service_->getRequestSignedValue(offset_, n, type_, &ok));
    else
        value = response ? service_->getResponseValue(offset_, n, type_, &ok)
                         : service_->getRequestValue(offset_, n, type_, &ok);
    code = ok ? 0 : kNotReadable;
    return ok ? value : 0;
}

int ServiceDataCollector::writeNumber(bool response, uint64_t value)
{
    const uint32_t n = numberWidth();
    const bool ok = response ? service_->setResponseValue(value, offset_, n, type_, extend_)
                             : service_->setRequestValue(value, offset_, n, type_, extend_);
    return ok ? 0 : kNotSet;
}

std::vector<uint8_t> ServiceDataCollector::readData(bool response, bool& ok, uint32_t capacityBits) const
{
    const uint64_t width = bitWidth(capacityBits);
    ok = false;
    ServiceBase::Bytes bytes = response ? service_->getResponseBytes(offset_, width, type_, &ok)
                                        : service_->getRequestBytes(offset_, width, type_, &ok);
    if (!ok)
        bytes.clear();
    return bytes;
}

int ServiceDataCollector::writeData(bool response, const std::vector<uint8_t>& data)
{
    const uint64_t width = bitWidth(8 * uint64_t{data.size()});
    if (width < 1 || (width + 7) / 8 > data.size())
        return kNotSet;
    const bool ok = response ? service_->setResponseBytes(data, offset_, width, type_, extend_)
                             : service_->setRequestBytes(data, offset_, width, type_, extend_);
    return ok ? 0 : kNotSet;
}

int64_t ServiceDataCollector::mapSignedValueFromRequest(int& code) const
{
    return static_cast<int64_t>(readNumber(false, true, code));
}
int64_t ServiceDataCollector::mapSignedValueFromResponse(int& code) const
{
    return static_cast<int64_t>(readNumber(true, true, code));
}
uint64_t ServiceDataCollector::mapUnsignedValueFromRequest(int& code) const { return readNumber(false, false, code); }
uint64_t ServiceDataCollector::mapUnsignedValueFromResponse(int& code) const { return readNumber(true, false, code); }
int ServiceDataCollector::mapSignedValueToRequest(int64_t value) { return writeNumber(false, static_cast<uint64_t>(value)); }
int ServiceDataCollector::mapSignedValueToResponse(int64_t value) { return writeNumber(true, static_cast<uint64_t>(value)); }
int ServiceDataCollector::mapUnsignedValueToRequest(uint64_t value) { return writeNumber(false, value); }
int ServiceDataCollector::mapUnsignedValueToResponse(uint64_t value) { return writeNumber(true, value); }
std::vector<uint8_t> ServiceDataCollector::mapDataFromRequest(bool& ok, uint32_t capacityBits) const
{
    return readData(false, ok, capacityBits);
}
std::vector<uint8_t> ServiceDataCollector::mapDataFromResponse(bool& ok, uint32_t capacityBits) const
{
    return readData(true, ok, capacityBits);
}
int ServiceDataCollector::mapDataToRequest(const std::vector<uint8_t>& data) { return writeData(false, data); }
int ServiceDataCollector::mapDataToResponse(const std::vector<uint8_t>& data) { return writeData(true, data); }

} // namespace kestrix
