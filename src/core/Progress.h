#pragma once
// The progress of a long operation (an SDF download, loading an SDF), handed
// to the one progress callback that a program may register for the library.

#include <cstdint>
#include <functional>
#include <string>

// (position, total, text); may be empty.
using ProgressCallback = std::function<void(int, int, std::string)>;

// Calls callback with the two counts and a copy of text; nothing when the
// callback is empty.
void notifyProgress(const ProgressCallback& callback, uint32_t position, uint32_t total,
                    const std::string& text);
