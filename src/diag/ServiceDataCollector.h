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

    // Numbers: reads give code 0, or -100095 with the value 0; writes answer
    // 0 or -100099.
    int64_t mapSignedValueFromRequest(int& code) const;
    int64_t mapSignedValueFromResponse(int& code) const;
    uint64_t mapUnsignedValueFromRequest(int& code) const;
    uint64_t mapUnsignedValueFromResponse(int& code) const;
    int mapSignedValueToRequest(int64_t value);
    int mapSignedValueToResponse(int64_t value);
    int mapUnsignedValueToRequest(uint64_t value);
    int mapUnsignedValueToResponse(uint64_t value);
    // Bytes, least significant first. Without a length set, a read takes
    // capacityBits (eight times the caller's buffer) and a write the bits given.
    std::vector<uint8_t> mapDataFromRequest(bool& ok, uint32_t capacityBits) const;
    std::vector<uint8_t> mapDataFromResponse(bool& ok, uint32_t capacityBits) const;
    int mapDataToRequest(const std::vector<uint8_t>& data);
    int mapDataToResponse(const std::vector<uint8_t>& data);

private:
    uint32_t numberWidth() const { return length_ <= 64 ? length_ : 64; }
    uint64_t bitWidth(uint64_t bits) const { return length_ != kLengthNotSet ? length_ : bits; }
    utils::PropertyManagerPtr self() { return shared_from_this(); }
    uint64_t readNumber(bool response, bool isSigned, int& code) const;
    int writeNumber(bool response, uint64_t value);
    std::vector<uint8_t> readData(bool response, bool& ok, uint32_t capacityBits) const;
    int writeData(bool response, const std::vector<uint8_t>& data);

    std::shared_ptr<ServiceBase> service_;
    uint64_t offset_ = 0;
    uint32_t length_ = kLengthNotSet;
    uint32_t type_ = 0;
    bool extend_ = true;
};

} // namespace kestrix
