#pragma once
// The library-wide settings of bus-traffic logging.

#include <atomic>

namespace kestrix {

class LogConfig {
public:
    // "global_sdf_log_enabled": whether the "[LOG]" lines of the device's
    // debug reports are carried out. On by default.
    static bool getGlobalSdfLogEnabled() { return globalSdfLogEnabled().load(); }
    static void setGlobalSdfLogEnabled(bool enabled) { globalSdfLogEnabled().store(enabled); }

private:
    static std::atomic<bool>& globalSdfLogEnabled();
};

} // namespace kestrix
