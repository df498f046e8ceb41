#pragma once
// The path language of the handle API: blank-separated tokens, each a key or
// key=value with a bare or quoted value, keys lower-cased; and the walk that
// follows the leading child tokens from an object.

#include <memory>
#include <string_view>

#include "core/PropertyManagerInterface.h"

namespace utils {

// Appends the tokens of path to tokens. Returns 0, or -100100 - i when the
// text fails at token i (nothing is appended then).
int parsePropertyPath(std::string_view path, PropertyTokenList& tokens);

// Follows tokens from start while the front token names a child; current
// ends as the last object reached. Returns 0 when every token was consumed,
// -100100 when the front token names no child, -101100 when it names a child
// entry whose argument found no object (the token stays at the front).
int followPropertyPath(const std::shared_ptr<PropertyManagerInterface>& start,
                       PropertyTokenList& tokens,
                       std::shared_ptr<PropertyManagerInterface>& current);

} // namespace utils
