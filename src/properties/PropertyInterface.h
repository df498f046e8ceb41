#pragma once
// The base of every property descriptor: one constant object per table entry,
// shared by all objects of the class T that owns the table. The object comes
// with each call; the defaults answer "no getter" and "no setter".

#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/PropertyManagerInterface.h"
#include "properties/PropertyResult.h"

namespace utils {

template <class T>
class PropertyManager;

// What a descriptor reads and writes, as the generated reference states it:
// the value type ("u32", "i64", "bool", "text", "bytes", "callback", or
// several joined by "/"; empty when the descriptor does not say).
struct PropertyShape {
    const char* type = "";
    bool readable = false;
    bool writable = false;
};

template <class T>
class PropertyInterface {
public:
    constexpr PropertyInterface() = default;
    virtual ~PropertyInterface() = default;

    virtual PropertyShape shape() const { return {}; }

    virtual int getSigned(T& object, int64_t* value) const
    {
        (void)object; (void)value;
        return property_result::kNoGetter;
    }
    virtual int getUnsigned(T& object, uint64_t* value) const
    {
        (void)object; (void)value;
        return property_result::kNoGetter;
    }
    virtual int getBinary(T& object, uint8_t* buffer, uint32_t* length) const
    {
        (void)object; (void)buffer; (void)length;
        return property_result::kNoGetter;
    }
    virtual int setSigned(T& object, int64_t value) const
    {
        (void)object; (void)value;
        return property_result::kNoSetter;
    }
    virtual int setUnsigned(T& object, uint64_t value) const
    {
        (void)object; (void)value;
        return property_result::kNoSetter;
    }
    virtual int setBinary(T& object, const uint8_t* data, uint32_t length) const
    {
        (void)object; (void)data; (void)length;
        return property_result::kNoSetter;
    }
    virtual int setCallback(T& object, const PropertyCallback& callback) const
    {
        (void)object; (void)callback;
        return property_result::kNoSetter;
    }
};

// The handle-API face of an object. A class that carries two managers (its
// own and its base class's) answers through the part of the class itself;
// both parts run the same combined operations.
template <class C>
std::shared_ptr<PropertyManagerInterface> asPropertyInterface(const std::shared_ptr<C>& object)
{
    if constexpr (std::is_convertible_v<C*, PropertyManagerInterface*>) {
        return object;
    } else {
        return std::static_pointer_cast<PropertyManager<C>>(object);
    }
}

// The single instance of a stateless descriptor type, for the tables:
// &utils::descriptor<utils::PropertyTemplateGetterOnly<Foo, &Foo::getName>>.
template <class D>
inline const D descriptor{};

} // namespace utils
