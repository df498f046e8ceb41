#pragma once
// The entries of the device command language, in registration order.

#include "channel/KXCCommandsHandler.h"

#include <span>

namespace kestrix {

inline constexpr std::size_t kCommandCount = 78;

std::span<const CommandRow> commandReference();

} // namespace kestrix
