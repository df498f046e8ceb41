#pragma once
// Named arguments of a handle-API action: entries are found by their exact
// key (case-sensitive) and their value text is used.

#include "core/PropertyManagerInterface.h"

#include <cstdint>
#include <string>

namespace utils {

struct NamedValueList {
    // The value text of the first entry with that key, which is removed; the
    // default (list unchanged) when there is none.
    static std::string take(PropertyTokenList& list, const std::string& key, const std::string& defaultText);
    // The value of the first entry with that key read by toInteger without
    // flags (the entry is removed); the default when there is none.
    static int64_t takeNumber(PropertyTokenList& list, const std::string& key, int64_t defaultNumber);
    static bool contains(const PropertyTokenList& list, const std::string& key);
};

} // namespace utils
