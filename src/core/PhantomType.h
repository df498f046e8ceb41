#pragma once
// Gives one value type several distinct identities: phantom_type_int<T, 0>
// and phantom_type_int<T, 1> hold the same T but are different types, so that
// callbacks of DTL requests and responses (or a debug text and any other text)
// cannot be mixed up.

#include <utility>

namespace utils {

template <class T, int Tag>
struct phantom_type_int {
    using value_type = T;
    static constexpr int tag = Tag;

    T value{};

    phantom_type_int() = default;
    explicit phantom_type_int(const T& v) : value(v) {}
    explicit phantom_type_int(T&& v) : value(std::move(v)) {}

    T& get() { return value; }
    const T& get() const { return value; }
};

} // namespace utils
