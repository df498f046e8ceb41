#pragma once
// The root object of the handle API: what KXC_createHandle gives for handle 0
// and an empty path. It holds the library-wide time-out handling switch; its
// names come with the root's property table.

#include <atomic>
#include <memory>

#include "properties/PropertyManager.h"

namespace kestrix {

class NullHandleClass : public utils::PropertyManager<NullHandleClass> {
public:
    // The one root object of the process, made on first use.
    static std::shared_ptr<NullHandleClass> getInstance();

    // "timeout_handling_enabled": on by default; each new connection copies
    // it, and a command time-out raises its error report only while it is on.
    bool getTimeoutHandlingEnabled() const { return timeoutHandlingEnabled_.load(); }
    void setTimeoutHandlingEnabled(bool enabled) { timeoutHandlingEnabled_.store(enabled); }

private:
    std::atomic<bool> timeoutHandlingEnabled_{true};
};

} // namespace kestrix
