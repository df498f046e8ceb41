#include "properties/PropertyManager.h"

#include <array>

#include "core/BaseItem.h"
#include "core/NumberConversion.h"

namespace utils::property_manager {

namespace {

// The kinds of names, in the order of the tables and of the full listing.
constexpr std::array<std::string_view, 4> kKinds = {"property", "child", "create", "execute"};

} // namespace

int discoverTableIndex(std::string_view kind)
{
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (kind.starts_with(kKinds[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int discoverInto(PropertyManagerInterface& object, const std::string& kind, char* buffer,
                 uint32_t* size)
{
    if (size == nullptr) {
        return property_result::kInvalidArgument;
    }
    std::string text;
    if (kind.empty() || kind == "all") {
        for (size_t i = 0; i < kKinds.size(); ++i) {
            if (i > 0) {
                text += '\n';
            }
            const std::string word(kKinds[i]);
            text += word;
            text += ":=";
            object.discover(word, text);
        }
    } else {
        object.discover(kind, text);
    }
    // The text rules, except that a short buffer is an invalid argument here.
    const int written = property_value::writeText(text, reinterpret_cast<uint8_t*>(buffer), size);
    return written == property_result::kBufferTooSmall ? property_result::kInvalidArgument : written;
}

int applySetting(PropertyManagerInterface& object, PropertyTokenList& tokens)
{
    if (tokens.empty()) {
        return property_result::kNotFound;
    }
    const PropertyToken& token = tokens.front();
    int result = property_result::kNotFound;
    switch (token.kind) {
    case PropertyToken::Number: {
        bool ok = false;
        int64_t base = 0;
        const int64_t number = toInteger(token.value, &ok, &base);
        if (!ok) {
            return property_result::kInvalidArgument;
        }
        result = token.value.starts_with('-')
            ? object.setSigned(token.key, number)
            : object.setUnsigned(token.key, static_cast<uint64_t>(number));
        break;
    }
    case PropertyToken::Text:
        result = object.setBinary(token.key, reinterpret_cast<const uint8_t*>(token.value.data()),
                                  static_cast<uint32_t>(token.value.size()));
        break;
    default:
        return property_result::kNotFound;
    }
    tokens.pop_front();
    return result;
}

bool readIndex(const std::string& text, uint64_t& index)
{
    bool ok = false;
    int64_t base = 0;
    const int64_t number = toInteger(text, &ok, &base);
    if (!ok || number < 0) {
        return false;
    }
    index = static_cast<uint64_t>(number);
    return true;
}

void detach(PropertyManagerInterface& object)
{
    if (const std::shared_ptr<BaseItem> item = object.getSharedBaseItem()) {
        item->setParent(nullptr);
    }
}

} // namespace utils::property_manager
