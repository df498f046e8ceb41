#pragma once
// Create descriptors: make a new object below an object of T through a
// factory member function (name text, token list) -> shared pointer to R.
// The factory may read or take tokens from the list.

#include <memory>
#include <string>

#include "properties/PropertyInterface.h"
#include "properties/PropertyValue.h"

namespace utils {

template <class T>
class PropertyCreateInterface {
public:
    constexpr PropertyCreateInterface() = default;
    virtual ~PropertyCreateInterface() = default;

    virtual std::shared_ptr<PropertyManagerInterface> create(T& object, const std::string& name,
                                                             PropertyTokenList& tokens) const = 0;
};

template <class T, auto Factory, class R>
class PropertyCreateTemplate : public PropertyCreateInterface<T> {
public:
    constexpr PropertyCreateTemplate() = default;

    std::shared_ptr<PropertyManagerInterface> create(T& object, const std::string& name,
                                                     PropertyTokenList& tokens) const override
    {
        std::shared_ptr<R> made = (object.*Factory)(name, tokens);
        return asPropertyInterface(made);
    }
};

// The create descriptor named by the factory's type: R is what it returns.
template <class T, auto Factory>
class PropertyCreate
    : public PropertyCreateTemplate<
          T, Factory,
          typename std::remove_cvref_t<
              typename property_value::MemberFunction<decltype(Factory)>::Result>::element_type> {
public:
    constexpr PropertyCreate() = default;
};

} // namespace utils
