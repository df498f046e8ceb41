#include "properties/PropertyPath.h"

#include "properties/PropertyResult.h"

namespace utils {

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isQuote(char c) { return c == '"' || c == '\''; }

// The kind is decided on the raw text after "=", before quotes are removed.
uint64_t valueKind(std::string_view raw)
{
    if (raw.empty()) {
        return PropertyToken::Text;
    }
    if (isDigit(raw[0]) || raw[0] == '-' || (raw.size() > 1 && isDigit(raw[1]))) {
        return PropertyToken::Number;
    }
    return PropertyToken::Text;
}

std::string lowerKey(std::string_view key)
{
    std::string lowered(key);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

} // namespace

int parsePropertyPath(std::string_view path, PropertyTokenList& tokens)
{
    PropertyTokenList parsed;
    size_t pos = 0;
    const size_t end = path.size();
    int index = 0;
    while (pos < end) {
        while (pos < end && path[pos] == ' ') {
            ++pos;
        }
        if (pos == end || path[pos] == '=') {
            return property_result::kNotFound - index;
        }
        size_t keyEnd = pos;
        while (keyEnd < end && path[keyEnd] != ' ' && path[keyEnd] != '=') {
            ++keyEnd;
        }
        PropertyToken token;
        token.key = lowerKey(path.substr(pos, keyEnd - pos));
        if (keyEnd == end || path[keyEnd] == ' ') {
            token.kind = PropertyToken::NoValue;
            pos = keyEnd == end ? end : keyEnd + 1;
        } else {
            const size_t valueStart = keyEnd + 1;
            token.kind = valueKind(path.substr(valueStart));
            if (valueStart < end && isQuote(path[valueStart])) {
                const char quote = path[valueStart];
                size_t close = valueStart + 1;
                while (close < end && !(path[close] == quote && close + 1 < end && path[close + 1] == ' ')) {
                    ++close;
                }
                if (close < end) {
                    token.value.assign(path.substr(valueStart + 1, close - valueStart - 1));
                    pos = close + 2;
                } else {
                    // No closing quote before a blank: the value runs to the end,
                    // less a final quote character.
                    size_t valueEnd = end;
                    if (valueEnd > valueStart + 1 && path[valueEnd - 1] == quote) {
                        --valueEnd;
                    }
                    token.value.assign(path.substr(valueStart + 1, valueEnd - valueStart - 1));
                    pos = end;
                }
            } else {
                size_t valueEnd = valueStart;
                while (valueEnd < end && path[valueEnd] != ' ') {
                    ++valueEnd;
                }
                token.value.assign(path.substr(valueStart, valueEnd - valueStart));
                pos = valueEnd == end ? end : valueEnd + 1;
            }
        }
        parsed.push_back(std::move(token));
        ++index;
    }
    tokens.splice(tokens.end(), parsed);
    return property_result::kOk;
}

int followPropertyPath(const std::shared_ptr<PropertyManagerInterface>& start,
                       PropertyTokenList& tokens,
                       std::shared_ptr<PropertyManagerInterface>& current)
{
    current = start;
    while (!tokens.empty()) {
        bool argumentFailed = false;
        std::shared_ptr<PropertyManagerInterface> next = current->follow(tokens, argumentFailed);
        if (!next) {
            return argumentFailed ? property_result::kArgumentNotFound : property_result::kNotFound;
        }
        current = std::move(next);
    }
    return property_result::kOk;
}

} // namespace utils
