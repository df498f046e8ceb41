#pragma once
// The process-wide handle registry: maps each handle given to callers onto the
// object behind it (held as its handle-API face) and each registered object
// back onto its handle.
//
// Roots (objects whose base item has no living parent) are held strongly,
// everything else weakly, so a child dies with its parent and its handle then
// stops resolving.
//
// An object has one handle value, and the registry counts what holds it: the
// owner's own hold (getHandle: the code that opened or made the object), each
// hold made by hold() (a handle the application asked for) and each handle
// lent to a callback. The value resolves while any hold is left; the entry
// goes with the last one, and a root that only the registry held dies then.
// Ending the application's hold therefore never ends what the owner holds.
//
// The registry makes the handle values itself: odd numbers counted up from
// 2^32 for the whole process, so a value is never given out twice, the handle
// of an object that is gone never reaches a later object, whatever its
// address, and no small integer (a number, an index, an uninitialised int)
// names an object. An object keeps its value for life. Values are odd so that
// none equals an object address, which callers of registerHandle may choose.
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
    // 1 when registered (as the owner's hold); 0 for a 0 handle, an empty
    // object, or a handle or object that is registered already.
    static int registerHandle(Handle handle, const InterfacePtr& object);
    // The object's handle with the owner's hold on it, registering it under
    // the object's value (a new one on its first registration) when it has
    // none; asking again changes nothing. 0 on failure.
    static Handle getHandle(const InterfacePtr& object);
    // The object's handle with one more counted hold on it (a handle the
    // application asked for), registering it as getHandle does. 0 on failure.
    static Handle hold(const InterfacePtr& object);
    // The object's handle while it has one; 0 when it has none. Registers
    // nothing.
    static Handle findHandle(const InterfacePtr& object);
    // The object's handle lent for the length of a callback; registers the
    // object when it has none. 0 on failure.
    static Handle acquireTemporaryHandle(const InterfacePtr& object);
    // Gives a lent handle back. With no other hold left, or for an object
    // that keeps no handle, the entry goes, and a root it held is destroyed.
    static void releaseTemporaryHandle(Handle handle);
    // Ends one hold made by hold(); nothing when the handle has none. With
    // no hold left, the entry goes and a root that only the registry held dies.
    static void endHold(Handle handle);
    // Ends the owner's hold; false when the handle has none (nothing changes).
    static bool releaseOwn(Handle handle);
    // Ends the handle with every hold on it; a root that only the registry
    // held dies.
    static void release(Handle handle);
    // A destroyable object loses every hold and is detached from its parent
    // and destroyed; of any other object one hold made by hold() ends.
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
