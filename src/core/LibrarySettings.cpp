#include "core/LibrarySettings.h"

#include <atomic>

namespace utils {
namespace {

std::atomic<bool> gUseUtf8Paths{false};
std::atomic<bool> gTimeoutHandling{true};

} // namespace

bool getUseUTF8Paths() { return gUseUtf8Paths.load(); }
void setUseUTF8Paths(bool enabled) { gUseUtf8Paths.store(enabled); }
bool getTimeoutHandlingEnabled() { return gTimeoutHandling.load(); }
void setTimeoutHandlingEnabled(bool enabled) { gTimeoutHandling.store(enabled); }

File openLibraryFile(const std::string& path, std::ios_base::openmode mode, bool utf8)
{
    return File::open(path, mode, utf8 || getUseUTF8Paths());
}

} // namespace utils
