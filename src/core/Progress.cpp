/*
 * Forwards progress synchronously, so a slow callback holds up the operation that reports it.
 */
#include "core/Progress.h"

void notifyProgress(const ProgressCallback& callback, uint32_t position, uint32_t total,
                    const std::string& text)
{
    if (callback) {
        callback(static_cast<int>(position), static_cast<int>(total), text);
    }
}
