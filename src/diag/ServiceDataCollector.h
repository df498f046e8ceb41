#pragma once
// A bit field of a service's request or response, configured step by step
// along one property path ("mapping offset=16 length=16 type=2 response").
// It lives only as long as the path is evaluated.

#include "properties/PropertyManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrix {

class ServiceBase;

class ServiceDataCollector : public utils::PropertyManager<ServiceDataCollector>,
                             public std::enable_shared_from_this<ServiceDataCollector> {
public:
    static constexpr uint32_t kLengthNotSet = 0xFFFFFFFFu;

    explicit ServiceDataCollector(std::shared_ptr<ServiceBase> service);

    bool isValid() override { return false; }

    // Steps: each answers the collector itself, or empty when it fails.
    utils::PropertyManagerPtr followOffset(uint64_t offset);
    utils::PropertyManagerPtr followLength(uint64_t length);
    utils::PropertyManagerPtr followMappingType(uint64_t type);
    utils::PropertyManagerPtr followMappingTypeNames(const std::string& names);
    utils::PropertyManagerPtr followExtendIndex(uint64_t value);
    utils::PropertyManagerPtr followExtend(const std::string& text);

    uint64_t getOffset() const { return offset_; }
    uint32_t getLength() const { return length_; }
    uint32_t getType() const { return type_; }
    bool getExtend() const { return extend_; }

    // Numbers: 0, or -100095 (read) / -100099 (write).
    int mapSignedValueFromRequest(int64_t& value) const;
    int mapSignedValueFromResponse(int64_t& value) const;
    int mapUnsignedValueFromRequest(uint64_t& value) const;
    int mapUnsignedValueFromResponse(uint64_t& value) const;
    int mapSignedValueToRequest(int64_t value);
    int mapSignedValueToResponse(int64_t value);
    int mapUnsignedValueToRequest(uint64_t value);
    int mapUnsignedValueToResponse(uint64_t value);
    // Bytes: buffer may be null (only the size); *size is capacity in, the
    // field's byte count out. 0, -100095 or -100017 (buffer too small).
    int mapDataFromRequest(uint8_t* buffer, uint32_t* size) const;
    int mapDataFromResponse(uint8_t* buffer, uint32_t* size) const;
    int mapDataToRequest(const uint8_t* data, uint32_t length);
    int mapDataToResponse(const uint8_t* data, uint32_t length);

private:
    uint32_t numberWidth() const { return length_ <= 64 ? length_ : 64; }
    uint64_t byteWidth(uint64_t bytes) const { return length_ != kLengthNotSet ? length_ : 8 * bytes; }
    utils::PropertyManagerPtr self() { return shared_from_this(); }
    int readNumber(bool response, bool isSigned, uint64_t& value) const;
    int writeNumber(bool response, uint64_t value);
    int readData(bool response, uint8_t* buffer, uint32_t* size) const;
    int writeData(bool response, const uint8_t* data, uint32_t length);

    std::shared_ptr<ServiceBase> service_;
    uint64_t offset_ = 0;
    uint32_t length_ = kLengthNotSet;
    uint32_t type_ = 0;
    bool extend_ = true;
};

} // namespace kestrix
