#include "core/NamedValueList.h"

#include "core/NumberConversion.h"

#include <algorithm>

namespace utils {

namespace {

PropertyTokenList::const_iterator findKey(const PropertyTokenList& list, const std::string& key)
{
    return std::find_if(list.begin(), list.end(), [&](const PropertyToken& t) { return t.key == key; });
}

} // namespace

std::string NamedValueList::take(PropertyTokenList& list, const std::string& key, const std::string& defaultText)
{
    const auto it = findKey(list, key);
    if (it == list.end())
        return defaultText;
    std::string value = it->value;
    list.erase(it);
    return value;
}

int64_t NamedValueList::takeNumber(PropertyTokenList& list, const std::string& key, int64_t defaultNumber)
{
    const auto it = findKey(list, key);
    if (it == list.end())
        return defaultNumber;
    const int64_t value = toInteger(it->value);
    list.erase(it);
    return value;
}

bool NamedValueList::contains(const PropertyTokenList& list, const std::string& key)
{
    return findKey(list, key) != list.end();
}

} // namespace utils
