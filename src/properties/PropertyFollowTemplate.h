#pragma once
// Child descriptors: step from an object of T to one of its children by
// index, by name or without argument. A form whose accessor is absent
// (nullptr) gives no object.

#include <memory>
#include <string>

#include "properties/PropertyInterface.h"
#include "properties/PropertyValue.h"

namespace utils {

template <class T>
class PropertyFollowInterface {
public:
    using Result = std::shared_ptr<PropertyManagerInterface>;

    constexpr PropertyFollowInterface() = default;
    virtual ~PropertyFollowInterface() = default;

    virtual Result followIndex(T& object, uint64_t index) const
    {
        (void)object; (void)index;
        return {};
    }
    virtual Result followName(T& object, const std::string& name) const
    {
        (void)object; (void)name;
        return {};
    }
    virtual Result followVoid(T& object) const
    {
        (void)object;
        return {};
    }
};

template <class T, auto IndexAccessor, auto NameAccessor, auto VoidAccessor>
class PropertyFollowTemplate : public PropertyFollowInterface<T> {
    using Result = typename PropertyFollowInterface<T>::Result;

public:
    constexpr PropertyFollowTemplate() = default;

    Result followIndex(T& object, uint64_t index) const override
    {
        if constexpr (property_value::isAbsent<IndexAccessor>) {
            return PropertyFollowInterface<T>::followIndex(object, index);
        } else {
            return asPropertyInterface((object.*IndexAccessor)(index));
        }
    }
    Result followName(T& object, const std::string& name) const override
    {
        if constexpr (property_value::isAbsent<NameAccessor>) {
            return PropertyFollowInterface<T>::followName(object, name);
        } else {
            return asPropertyInterface((object.*NameAccessor)(name));
        }
    }
    Result followVoid(T& object) const override
    {
        if constexpr (property_value::isAbsent<VoidAccessor>) {
            return PropertyFollowInterface<T>::followVoid(object);
        } else {
            return asPropertyInterface((object.*VoidAccessor)());
        }
    }
};

// A child reached by a number only.
template <class T, auto IndexAccessor>
class PropertyFollowIndex : public PropertyFollowTemplate<T, IndexAccessor, nullptr, nullptr> {
public:
    constexpr PropertyFollowIndex() = default;
};

// A child reached by a number or by a name (the token's kind decides).
template <class T, auto IndexAccessor, auto NameAccessor>
class PropertyFollowIndexName
    : public PropertyFollowTemplate<T, IndexAccessor, NameAccessor, nullptr> {
public:
    constexpr PropertyFollowIndexName() = default;
};

// A child reached by its key alone.
template <class T, auto VoidAccessor>
class PropertyFollowVoid : public PropertyFollowTemplate<T, nullptr, nullptr, VoidAccessor> {
public:
    constexpr PropertyFollowVoid() = default;
};

} // namespace utils
