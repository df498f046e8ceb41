// What the library does when it is unloaded (at process exit or dlclose):
// the handle registry is marked as unloading first, so that its end leaves
// every registered object alone. Closing connections or joining threads from
// inside the unload could hang the process.
#include "core/SharedObject.h"

namespace {

__attribute__((destructor)) void unloadLibrary()
{
    SharedObject::Holder& holder = SharedObject::instance();
    SharedObject::setUnloading(holder, true);
    SharedObject::finalize(holder);
}

} // namespace
