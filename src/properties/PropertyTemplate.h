#pragma once
// Property descriptors bound to accessor member functions of T. The accessors
// are template arguments (nullptr when absent), so one constant descriptor
// serves every object of T. The getter's value type decides the reading
// forms, the setter's the writing forms (see PropertyValue.h).

#include "properties/PropertyInterface.h"
#include "properties/PropertyValue.h"

namespace utils {

template <class T, auto Getter, auto Setter>
class PropertyTemplate : public PropertyInterface<T> {
    using Category = property_value::Category;
    static constexpr Category kGet = property_value::getterCategory<Getter>();
    static constexpr Category kSet = property_value::setterCategory<Setter>();
    static_assert(property_value::isAbsent<Getter> || kGet != Category::None,
                  "unsupported getter value type");
    static_assert(property_value::isAbsent<Setter> || kSet != Category::None,
                  "unsupported setter value type");

public:
    constexpr PropertyTemplate() = default;

    PropertyShape shape() const override
    {
        return {property_value::accessorTypeName<Getter, Setter>(), !property_value::isAbsent<Getter>,
                !property_value::isAbsent<Setter>};
    }

    int getSigned(T& object, int64_t* value) const override { return readNumberInto(object, value); }

    int getUnsigned(T& object, uint64_t* value) const override { return readNumberInto(object, value); }

    int getBinary(T& object, uint8_t* buffer, uint32_t* length) const override
    {
        if constexpr (kGet == Category::Number) {
            using V = property_value::GetterValue<Getter>;
            if (buffer == nullptr || length == nullptr) {
                return property_result::kInvalidArgument;
            }
            int status = 0;
            const V value = property_value::callGetter<Getter>(object, status);
            const int written = property_value::writeNumberText(
                property_value::widen(value), property_value::printsSigned<V>, buffer, length);
            return written != property_result::kOk ? written : status;
        } else if constexpr (kGet == Category::Text) {
            if (length == nullptr) {
                return property_result::kInvalidArgument;
            }
            int status = 0;
            const std::string text = property_value::callGetter<Getter>(object, status);
            const int written = property_value::writeText(text, buffer, length);
            return written == property_result::kOk ? status : written;
        } else if constexpr (kGet == Category::Bytes) {
            if (length == nullptr) {
                return property_result::kInvalidArgument;
            }
            int status = 0;
            const property_value::Bytes bytes = property_value::callGetter<Getter>(
                object, status, property_value::capacityBits(*length));
            return property_value::writeBytes(bytes, buffer, length, status);
        } else {
            return PropertyInterface<T>::getBinary(object, buffer, length);
        }
    }

    int setSigned(T& object, int64_t value) const override
    {
        return writeNumber(object, static_cast<uint64_t>(value));
    }

    int setUnsigned(T& object, uint64_t value) const override
    {
        return writeNumber(object, value);
    }

    int setBinary(T& object, const uint8_t* data, uint32_t length) const override
    {
        if constexpr (kSet == Category::Number || kSet == Category::Text
                      || kSet == Category::Bytes) {
            if (data == nullptr && length != 0) {
                return property_result::kInvalidArgument;
            }
        }
        if constexpr (kSet == Category::Number) {
            int64_t number = 0;
            constexpr bool kFlag = std::is_same_v<property_value::SetterValue<Setter>, bool>;
            if (!property_value::readNumberText(data, length, kFlag, number)) {
                return property_result::kInvalidArgument;
            }
            return writeNumber(object, static_cast<uint64_t>(number));
        } else if constexpr (kSet == Category::Text) {
            std::string text;
            if (length != 0) {
                text.assign(reinterpret_cast<const char*>(data), length);
            }
            return property_value::callSetter<Setter>(object, std::move(text));
        } else if constexpr (kSet == Category::Bytes) {
            property_value::Bytes bytes;
            if (length != 0) {
                bytes.assign(data, data + length);
            }
            return property_value::callSetter<Setter>(object, std::move(bytes));
        } else {
            return PropertyInterface<T>::setBinary(object, data, length);
        }
    }

    int setCallback(T& object, const PropertyCallback& callback) const override
    {
        if constexpr (kSet == Category::Callback) {
            return property_value::callSetter<Setter>(object, PropertyCallback(callback));
        } else {
            return PropertyInterface<T>::setCallback(object, callback);
        }
    }

private:
    // readNumber, storing the 64 bits as V (both number forms share them).
    template <class V>
    static int readNumberInto(T& object, V* value)
    {
        uint64_t bits = 0;
        const int result = readNumber(object, value != nullptr, bits);
        if (kGet == Category::Number && value != nullptr) {
            *value = static_cast<V>(bits);
        }
        return result;
    }

    // The getter's value as 64 bits, or -100097 when the property has no
    // number getter. A missing destination is refused without calling it.
    static int readNumber(T& object, bool hasDestination, uint64_t& bits)
    {
        if constexpr (kGet == Category::Number) {
            if (!hasDestination) {
                return property_result::kInvalidArgument;
            }
            int status = 0;
            bits = property_value::widen(property_value::callGetter<Getter>(object, status));
            return status;
        } else {
            (void)object; (void)hasDestination; (void)bits;
            return property_result::kNoGetter;
        }
    }

    // Range check by round trip into the setter's type, then the setter.
    static int writeNumber(T& object, uint64_t bits)
    {
        if constexpr (kSet == Category::Number) {
            property_value::SetterValue<Setter> value{};
            if (!property_value::narrow(bits, value)) {
                return property_result::kInvalidArgument;
            }
            return property_value::callSetter<Setter>(object, value);
        } else {
            (void)object; (void)bits;
            return property_result::kNoSetter;
        }
    }
};

// A read-only property: every write answers -100098.
template <class T, auto Getter>
class PropertyTemplateGetterOnly : public PropertyTemplate<T, Getter, nullptr> {
public:
    constexpr PropertyTemplateGetterOnly() = default;
};

// A write-only property, such as a callback: every read answers -100097.
template <class T, auto Setter>
class PropertyTemplateSetterOnly : public PropertyTemplate<T, nullptr, Setter> {
public:
    constexpr PropertyTemplateSetterOnly() = default;
};

} // namespace utils
