#pragma once
// The process-wide handle registry: maps each handle given to callers onto the
// object behind it (held as its handle-API face) and each registered object
// back onto its handle.
//
// Roots (objects whose base item has no living parent) are held strongly,
// everything else weakly, so a child dies with its parent and its handle then
// stops resolving.
//
// The registry makes the handle values itself: odd numbers counted up for the
// whole process, so a value is never given out twice and the handle of an
// object that is gone never reaches a later object, whatever its address. An
// object keeps its value for life. Values are odd so that none equals an
// object address, which callers of registerHandle may choose.
//
// One lock guards both maps: lookups share it, everything
// that changes the maps holds it alone (re-entrant on its thread); object
// code (destroy, detach, destructors) never runs while it is held.

#include <atomic>
#include <list>
#include <memory>

#include "kestrix/kx_export.h"

namespace utils {
class PropertyManagerInterface;
}

class SharedObject {
public:
    // An opaque pointer-sized value; 0 (null) never stands for an object.
    using Handle = void*;
    using Interface = utils::PropertyManagerInterface;
    using InterfacePtr = std::shared_ptr<Interface>;

    struct Holder {
        std::atomic<SharedObject*> registry{nullptr};
        std::atomic<bool> unloading{false};
    };

    // The one holder of the process; the registry is created on first use,
    // which is during the library's static initialisation at the latest.
    static Holder& instance();

    // The object of a handle; empty for 0, an unknown handle or a dead object
    // (whose entries are erased on the way).
    static InterfacePtr lookup(Handle handle);
    // 1 when registered; 0 for a 0 handle, an empty object, or a handle or
    // object that is registered already.
    static int registerHandle(Handle handle, const InterfacePtr& object);
    // The object's handle, registering it under the object's value (a new
    // one on its first registration) when it has none; a temporary handle
    // becomes lasting. 0 on failure.
    static Handle getHandle(const InterfacePtr& object);
    // The object's handle while it has one, lasting or temporary; 0 when it
    // has none. Registers nothing.
    static Handle findHandle(const InterfacePtr& object);
    // The object's handle; a new one is marked temporary. 0 on failure.
    static Handle acquireTemporaryHandle(const InterfacePtr& object);
    // Ends a temporary handle; a lasting handle of a living object stays.
    static void releaseTemporaryHandle(Handle handle);
    // Ends a handle; a root that only the registry held dies.
    static void release(Handle handle);
    // Ends a handle; a destroyable object is detached from its parent and
    // destroyed.
    static void close(Handle handle);
    static void releaseAll();
    // Appends one element per object entry: a root's owner, empty otherwise.
    static void listAll(std::list<InterfacePtr>& out);
    // Erases the entries of the base item at that address (called by the
    // deleters of objects being destroyed); true when an entry was removed.
    KX_API static bool releaseBaseItem(void* item);
    // Erases every entry whose object has died.
    static void purgeExpired();

    static void create(Holder& holder);
    static void destroy(Holder& holder);
    static void setUnloading(Holder& holder, bool unloading);
    // The registry's end at library unload: destroys it only while the holder
    // is not marked unloading.
    static void finalize(Holder& holder);

    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

private:
    struct State;

    SharedObject();
    ~SharedObject();

    static SharedObject* registry();
    // The value an object keeps for life; 0 before its first registration.
    static Handle& keptHandle(Interface& object);
    // A value never given out before in this process.
    static Handle newHandle();

    std::unique_ptr<State> state_;
};
