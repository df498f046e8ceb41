#pragma once
// One property with three faces: the signed operations use one accessor
// pair, the unsigned operations another, the byte operations a third (a byte
// vector, raw). Each pair is an ordinary descriptor with its usual rules, so
// a 64-bit pair takes every value and a narrower pair keeps its range check.

#include "properties/PropertyTemplate.h"

namespace utils {

template <class T, auto SignedGetter, auto SignedSetter, auto UnsignedGetter, auto UnsignedSetter,
          auto BytesGetter, auto BytesSetter>
class PropertyMultitypeTemplate : public PropertyInterface<T> {
    using SignedPair = PropertyTemplate<T, SignedGetter, SignedSetter>;
    using UnsignedPair = PropertyTemplate<T, UnsignedGetter, UnsignedSetter>;
    using BytesPair = PropertyTemplate<T, BytesGetter, BytesSetter>;
    static_assert(property_value::getterCategory<BytesGetter>() == property_value::Category::Bytes
                      || property_value::isAbsent<BytesGetter>,
                  "the byte getter must deliver a byte vector");
    static_assert(property_value::setterCategory<BytesSetter>() == property_value::Category::Bytes
                      || property_value::isAbsent<BytesSetter>,
                  "the byte setter must take a byte vector");

public:
    constexpr PropertyMultitypeTemplate() = default;

    // A number (the signed pair's type) that also reads and writes as bytes.
    PropertyShape shape() const override
    {
        const PropertyShape number = signedPair_.shape();
        return {number.type[0] == 'i' ? kSignedOrBytes : kNumberOrBytes,
                number.readable || bytesPair_.shape().readable, number.writable || bytesPair_.shape().writable};
    }

    int getSigned(T& object, int64_t* value) const override
    {
        return signedPair_.getSigned(object, value);
    }
    int setSigned(T& object, int64_t value) const override
    {
        return signedPair_.setSigned(object, value);
    }
    int getUnsigned(T& object, uint64_t* value) const override
    {
        return unsignedPair_.getUnsigned(object, value);
    }
    int setUnsigned(T& object, uint64_t value) const override
    {
        return unsignedPair_.setUnsigned(object, value);
    }
    int getBinary(T& object, uint8_t* buffer, uint32_t* length) const override
    {
        return bytesPair_.getBinary(object, buffer, length);
    }
    int setBinary(T& object, const uint8_t* data, uint32_t length) const override
    {
        return bytesPair_.setBinary(object, data, length);
    }

private:
    static constexpr const char* kSignedOrBytes = "i64/bytes";
    static constexpr const char* kNumberOrBytes = "u64/bytes";

    SignedPair signedPair_;
    UnsignedPair unsignedPair_;
    BytesPair bytesPair_;
};

} // namespace utils
