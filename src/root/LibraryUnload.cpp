// What the library does when it is unloaded (at process exit or dlclose):
// the handle registry is marked as unloading first, so that its end leaves
// every registered object alone. Closing connections or joining threads from
// inside the unload could hang the process. The log writer thread is asked
// to complete the files it has open, waiting a second at most.
#include "core/SharedObject.h"
#include "log/LogTargetThread.h"

namespace {

__attribute__((destructor)) void unloadLibrary()
{
    SharedObject::Holder& holder = SharedObject::instance();
    SharedObject::setUnloading(holder, true);
    SharedObject::finalize(holder);
    kestrix::LogTargetThread::instance().finishAtUnload();
}

} // namespace
