#include "core/SharedObject.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/BaseItem.h"
#include "core/PropertyManagerInterface.h"

namespace {

using Handle = SharedObject::Handle;
using Interface = SharedObject::Interface;
using InterfacePtr = SharedObject::InterfacePtr;

// What holds a handle: the owner's own hold, the holds made by
// SharedObject::hold, and the handles lent to running callbacks.
enum class Hold { Owner, Counted, Lent };

// A cache line of its own each, so that lending the handles of different
// objects from different threads does not pass one line between them.
struct alignas(64) HandleEntry {
    utils::BaseItem* baseItem = nullptr; // identity only, never dereferenced
    Interface* interface = nullptr;      // key of the object entry
    std::weak_ptr<Interface> object;
    // Whether the handle may outlive a callback it was lent to (the object's
    // keepsHandle, asked at registration).
    bool keeps = true;
    bool owned = false;
    uint64_t counted = 0;
    // Changed under the shared lock too (a callback's handle of an object
    // that has one), so that lending it does not wait for the writer side.
    std::atomic<uint32_t> lent{0};

    void add(Hold hold)
    {
        switch (hold) {
        case Hold::Owner:
            owned = true;
            break;
        case Hold::Counted:
            ++counted;
            break;
        case Hold::Lent:
            lent.fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }

    // Gives one lent handle back; false when none is lent.
    bool giveBack()
    {
        uint32_t current = lent.load(std::memory_order_relaxed);
        while (current > 0 && !lent.compare_exchange_weak(current, current - 1, std::memory_order_relaxed)) {
        }
        return current > 0;
    }

    bool held() const { return owned || counted > 0 || lent.load(std::memory_order_relaxed) > 0; }
};

struct ObjectEntry {
    InterfacePtr owner; // set for roots only
    Handle handle = nullptr;
};

// What registration needs to know of an object, asked before the lock is
// taken so that no object code runs under it.
struct Registration {
    utils::BaseItem* baseItem = nullptr;
    bool root = false;
    bool keepsHandle = true;
};

Registration describe(const InterfacePtr& object)
{
    Registration reg;
    reg.keepsHandle = object->keepsHandle();
    if (const std::shared_ptr<utils::BaseItem> base = object->getSharedBaseItem()) {
        reg.baseItem = base.get();
        reg.root = !base->getParent();
    }
    return reg;
}

// A barrier that the writer of a Dekker-style handshake runs on behalf of
// every thread of the process: once it returns, each other thread has passed
// a full memory barrier, so its stores before that point are visible and its
// loads after it see the writer's stores. This lets readers enter with plain
// stores. Where the kernel does not offer it, readers fence themselves.
class ProcessBarrier {
public:
    static bool available()
    {
        static const bool registered = registerProcess();
        return registered;
    }

    static void run()
    {
        if (barrier() != 0 && (!registerProcess() || barrier() != 0)) {
            // Cannot happen once registered; were it to, no reader could be
            // trusted to have been seen, so stop rather than corrupt.
            std::abort();
        }
    }

private:
    static long barrier() { return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

    static bool registerProcess()
    {
        const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        return commands >= 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) &&
               syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }
};

// The registry's lock: many readers (lookups) at once without touching a
// shared cache line, one writer at a time, re-entrant for the writer.
//
// Every thread that reads has a counter of its own, written by that thread
// only: a reader raises it and proceeds unless a writer is in, and lowers it
// with a release store when done. A writer takes the recursive mutex,
// announces itself and waits until every counter is down. Between raising
// the counter and testing for a writer the reader needs a full barrier, as
// the writer does between announcing itself and reading the counters; the
// writer runs the process-wide barrier for both (or, without it, each side
// fences itself). So either the reader sees the writer and backs off, or the
// writer sees the reader and waits for it. The counters live as long as the
// process and pass to new threads when theirs end.
//
// Lock order: the writer mutex first, then the readers' counters; a thread
// that holds the writer side reads without its counter (its own lookups
// inside a registration), so lookups never wait on their own thread.
class RegistryLock {
public:
    RegistryLock() : asymmetric_(ProcessBarrier::available()) {}

    void lock()
    {
        writer_.lock();
        if (depth_++ > 0) {
            return;
        }
        writerIn_.store(true);
        if (asymmetric_ && othersMayRead()) {
            ProcessBarrier::run();
        }
        for (const ReaderCount* count = counts().load(); count; count = count->next) {
            while (count->readers.load(std::memory_order_acquire) != 0) {
                std::this_thread::yield();
            }
        }
        thisThread().writing = this;
    }

    void unlock()
    {
        if (--depth_ == 0) {
            thisThread().writing = nullptr;
            writerIn_.store(false, std::memory_order_release);
        }
        writer_.unlock();
    }

    // Answers the counter raised, or null when this thread is the writer.
    std::atomic<uint32_t>* lockShared()
    {
        ThreadState& self = thisThread();
        if (self.writing == this) {
            return nullptr;
        }
        std::atomic<uint32_t>& readers = self.count->readers;
        const uint32_t outer = readers.load(std::memory_order_relaxed);
        for (;;) {
            if (asymmetric_) {
                readers.store(outer + 1, std::memory_order_relaxed);
                // The writer's process barrier orders the store before the
                // test; the compiler must not move them either.
                std::atomic_signal_fence(std::memory_order_seq_cst);
            } else {
                readers.store(outer + 1);
            }
            if (!writerIn_.load(asymmetric_ ? std::memory_order_acquire : std::memory_order_seq_cst)) {
                return &readers;
            }
            readers.store(outer, std::memory_order_release);
            while (writerIn_.load(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
        }
    }

    static void unlockShared(std::atomic<uint32_t>* readers)
    {
        if (readers) {
            readers->store(readers->load(std::memory_order_relaxed) - 1, std::memory_order_release);
        }
    }

private:
    // Whether another thread holds a counter. One that takes a counter after
    // this test fences before its first read (thisThread), so it sees the
    // writer announced; only threads holding one can be inside unseen.
    static bool othersMayRead()
    {
        const ReaderCount* own = thisThread().count;
        for (const ReaderCount* count = counts().load(); count; count = count->next) {
            if (count != own && count->taken.load()) {
                return true;
            }
        }
        return false;
    }

    // A line pair each: the adjacent-line prefetch would otherwise share them.
    struct alignas(128) ReaderCount {
        std::atomic<uint32_t> readers{0};
        std::atomic<bool> taken{true};
        ReaderCount* next = nullptr; // fixed once the count is in the list
    };

    // The counts of all threads, newest first; never freed.
    static std::atomic<ReaderCount*>& counts()
    {
        static std::atomic<ReaderCount*> head{nullptr};
        return head;
    }

    // A free count of an ended thread, or a new one added to the list.
    static ReaderCount* takeCount()
    {
        for (ReaderCount* count = counts().load(); count; count = count->next) {
            bool taken = false;
            if (count->taken.compare_exchange_strong(taken, true)) {
                return count;
            }
        }
        auto* count = new ReaderCount;
        count->next = counts().load();
        while (!counts().compare_exchange_weak(count->next, count)) {
        }
        return count;
    }

    // What a thread knows of its own use of the lock: its counter (taken at
    // its first read) and the lock whose writer side it holds. Trivial, so
    // that reaching it costs no initialisation check.
    struct ThreadState {
        ReaderCount* count = nullptr;
        const RegistryLock* writing = nullptr;
    };

    // Frees a thread's counter when the thread ends.
    struct CountRelease {
        ReaderCount* count;
        ~CountRelease() { count->taken.store(false); }
    };

    static ThreadState& thisThread()
    {
        thread_local ThreadState state;
        if (!state.count) {
            state.count = takeCount();
            thread_local const CountRelease release{state.count};
            // Orders taking the counter before this thread's first test for a
            // writer: a writer that did not see the counter taken is seen.
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
        return state;
    }

    const bool asymmetric_; // readers rely on the writer's process barrier
    std::recursive_mutex writer_;
    size_t depth_ = 0; // guarded by writer_
    std::atomic<bool> writerIn_{false};
};

class SharedGuard {
public:
    explicit SharedGuard(RegistryLock& lock) : readers_(lock.lockShared()) {}
    ~SharedGuard() { RegistryLock::unlockShared(readers_); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;

private:
    std::atomic<uint32_t>* const readers_;
};

} // namespace

struct SharedObject::State {
    // Lookups take it shared; everything that changes the maps takes it
    // exclusively (re-entrant on one thread).
    RegistryLock lock;
    std::unordered_map<Handle, HandleEntry> handles;
    std::unordered_map<Interface*, ObjectEntry> objects;

    // Erases a handle entry together with the object entry that points back
    // at it, under the lock, and answers the owner that the entry held: the
    // caller drops it after the lock (the entries of a dead object own
    // nothing).
    [[nodiscard]] InterfacePtr takeOut(std::unordered_map<Handle, HandleEntry>::iterator it)
    {
        InterfacePtr owner;
        const auto object = objects.find(it->second.interface);
        if (object != objects.end() && object->second.handle == it->first) {
            owner = std::move(object->second.owner);
            objects.erase(object);
        }
        handles.erase(it);
        return owner;
    }

    void eraseDead(std::unordered_map<Handle, HandleEntry>::iterator it)
    {
        [[maybe_unused]] const InterfacePtr none = takeOut(it);
    }

    // The entry of a handle whose object lives; a dead entry counts as absent
    // and is erased, so that an object at a recycled address can register.
    HandleEntry* liveHandle(Handle handle)
    {
        const auto it = handles.find(handle);
        if (it == handles.end()) {
            return nullptr;
        }
        if (it->second.object.expired()) {
            eraseDead(it);
            return nullptr;
        }
        return &it->second;
    }

    ObjectEntry* liveObject(Interface* key)
    {
        const auto it = objects.find(key);
        if (it == objects.end()) {
            return nullptr;
        }
        const Handle handle = it->second.handle;
        if (!liveHandle(handle)) {
            // liveHandle erased a dead pair; an object entry without its
            // handle entry is erased here.
            objects.erase(key);
            return nullptr;
        }
        return &objects.find(key)->second;
    }

    // A new entry pair for an object that has none, holding nothing yet.
    HandleEntry& insert(Handle handle, const InterfacePtr& object, const Registration& reg)
    {
        HandleEntry& entry = handles.try_emplace(handle).first->second;
        entry.baseItem = reg.baseItem;
        entry.interface = object.get();
        entry.object = object;
        entry.keeps = reg.keepsHandle;
        objects[object.get()] = ObjectEntry{reg.root ? object : InterfacePtr(), handle};
        return entry;
    }

    InterfacePtr lookup(Handle handle)
    {
        if (!handle) {
            return {};
        }
        {
            SharedGuard reading(lock);
            const auto it = handles.find(handle);
            if (it == handles.end()) {
                return {};
            }
            if (InterfacePtr object = it->second.object.lock()) {
                return object;
            }
        }
        // A dead entry is erased on the writer side; it is looked up again
        // there, as another thread may have erased or replaced it meanwhile.
        std::lock_guard<RegistryLock> guard(lock);
        const HandleEntry* entry = liveHandle(handle);
        return entry ? entry->object.lock() : InterfacePtr();
    }

    int registerHandle(Handle handle, const InterfacePtr& object)
    {
        if (!handle || !object) {
            return 0;
        }
        const Registration reg = describe(object);
        std::lock_guard<RegistryLock> guard(lock);
        if (liveHandle(handle) || liveObject(object.get())) {
            return 0;
        }
        insert(handle, object, reg).add(Hold::Owner);
        Handle& kept = keptHandle(*object);
        if (!kept) {
            kept = handle;
        }
        return 1;
    }

    Handle handleOf(const InterfacePtr& object, Hold hold)
    {
        if (!object) {
            return nullptr;
        }
        if (hold != Hold::Counted) {
            if (const Handle held = heldHandle(object.get(), hold)) {
                return held;
            }
        }
        const Registration reg = describe(object);
        std::lock_guard<RegistryLock> guard(lock);
        if (ObjectEntry* existing = liveObject(object.get())) {
            handles.find(existing->handle)->second.add(hold);
            return existing->handle;
        }
        Handle& kept = keptHandle(*object);
        const Handle handle = kept ? kept : newHandle();
        if (liveHandle(handle)) {
            return nullptr; // a caller registered that value for another object
        }
        insert(handle, object, reg).add(hold);
        kept = handle;
        return handle;
    }

    // The live handle entry of a registered object; the caller holds the
    // lock, shared or alone.
    std::pair<const Handle, HandleEntry>* registeredEntry(Interface* key)
    {
        const auto object = objects.find(key);
        if (object == objects.end()) {
            return nullptr;
        }
        const auto entry = handles.find(object->second.handle);
        return entry == handles.end() || entry->second.object.expired() ? nullptr : &*entry;
    }

    Handle findHandle(Interface* key)
    {
        SharedGuard reading(lock);
        const auto* entry = registeredEntry(key);
        return entry ? entry->first : nullptr;
    }

    // The handle of a live registered object when the hold asked for needs
    // no writer: the owner's hold that it has already, or a lent one, which
    // is counted atomically. Read under the shared lock, as most requests are
    // repeats and callbacks mostly concern objects that have a handle.
    Handle heldHandle(Interface* key, Hold hold)
    {
        SharedGuard reading(lock);
        auto* entry = registeredEntry(key);
        if (!entry || (hold == Hold::Owner && !entry->second.owned)) {
            return nullptr;
        }
        if (hold == Hold::Lent) {
            entry->second.add(Hold::Lent);
        }
        return entry->first;
    }

    // Gives a lent handle back under the shared lock; true when nothing more
    // is to be done: there is no such handle or nothing was lent, or another
    // hold is left on a handle that may outlive the callback.
    bool givenBackWhileHeld(Handle handle)
    {
        SharedGuard reading(lock);
        const auto it = handles.find(handle);
        if (it == handles.end()) {
            return true;
        }
        HandleEntry& entry = it->second;
        return entry.keeps && (!entry.giveBack() || entry.held());
    }

    void releaseTemporaryHandle(Handle handle)
    {
        if (!handle || givenBackWhileHeld(handle)) {
            return;
        }
        // Declared before the lock, so that the reference is dropped after it.
        InterfacePtr object;
        InterfacePtr owner;
        {
            std::lock_guard<RegistryLock> guard(lock);
            const auto it = handles.find(handle);
            if (it == handles.end()) {
                return;
            }
            object = it->second.object.lock();
            if (object && it->second.keeps && it->second.held()) {
                return; // lent again or held meanwhile
            }
            owner = takeOut(it);
        }
        if (owner) {
            if (object) {
                object->destroy();
            }
            object.reset();
            owner.reset();
            purgeExpired();
        }
    }

    // Ends a hold of a live entry on the writer side (end answers whether
    // the entry had it) and takes the entry out when none is left; the owner
    // it held is dropped after the lock. False when nothing ended.
    template <class End>
    bool endHold(Handle handle, End&& end)
    {
        if (!handle) {
            return false;
        }
        InterfacePtr owner;
        {
            std::lock_guard<RegistryLock> guard(lock);
            HandleEntry* entry = liveHandle(handle);
            if (!entry || !end(*entry)) {
                return false;
            }
            if (!entry->held()) {
                owner = takeOut(handles.find(handle));
            }
        }
        dropOwner(std::move(owner));
        return true;
    }

    void endCountedHold(Handle handle)
    {
        endHold(handle, [](HandleEntry& entry) {
            if (entry.counted == 0) {
                return false;
            }
            --entry.counted;
            return true;
        });
    }

    bool releaseOwn(Handle handle)
    {
        return endHold(handle, [](HandleEntry& entry) { return std::exchange(entry.owned, false); });
    }

    // Drops the registry's last reference to a root after its entry went:
    // the root may die with its children, whose dead entries the purge then
    // erases at once.
    void dropOwner(InterfacePtr owner)
    {
        if (owner) {
            purgeExpired();
            owner.reset();
            purgeExpired();
        }
    }

    void release(Handle handle)
    {
        if (!handle) {
            return;
        }
        InterfacePtr owner;
        {
            std::lock_guard<RegistryLock> guard(lock);
            const auto it = handles.find(handle);
            if (it == handles.end()) {
                return;
            }
            owner = takeOut(it);
        }
        dropOwner(std::move(owner));
    }

    void close(Handle handle)
    {
        if (!handle) {
            return;
        }
        InterfacePtr object = lookup(handle);
        if (!object || !object->isDestroyable()) {
            object.reset();
            endCountedHold(handle);
            return;
        }
        release(handle);
        if (const std::shared_ptr<utils::BaseItem> base = object->getSharedBaseItem()) {
            base->setParent(nullptr);
        }
        object->destroy();
        object.reset();
        purgeExpired();
    }

    void releaseAll()
    {
        std::vector<Handle> all;
        {
            std::lock_guard<RegistryLock> guard(lock);
            all.reserve(handles.size());
            for (const auto& [handle, entry] : handles) {
                all.push_back(handle);
            }
        }
        for (const Handle handle : all) {
            release(handle);
        }
    }

    void listAll(std::list<InterfacePtr>& out)
    {
        std::lock_guard<RegistryLock> guard(lock);
        for (const auto& [key, entry] : objects) {
            out.push_back(entry.owner);
        }
    }

    bool releaseBaseItem(void* item)
    {
        if (!item) {
            return false;
        }
        InterfacePtr owner; // dropped after the lock, should a caller name a live root
        std::lock_guard<RegistryLock> guard(lock);
        for (auto it = handles.begin(); it != handles.end(); ++it) {
            if (it->second.baseItem != item) {
                continue;
            }
            if (objects.count(it->second.interface) == 0) {
                continue;
            }
            owner = takeOut(it);
            return true;
        }
        return false;
    }

    void purgeExpired()
    {
        std::lock_guard<RegistryLock> guard(lock);
        for (auto it = handles.begin(); it != handles.end();) {
            const auto next = std::next(it);
            if (it->second.object.expired()) {
                eraseDead(it);
            }
            it = next;
        }
    }
};

SharedObject::SharedObject() : state_(std::make_unique<State>()) {}

SharedObject::~SharedObject() = default;

SharedObject::Holder& SharedObject::instance()
{
    // Never destroyed by a static destructor: the library's unload routine
    // decides what happens to the registry.
    static Holder* const holder = [] {
        auto* made = new Holder;
        create(*made);
        return made;
    }();
    return *holder;
}

SharedObject* SharedObject::registry()
{
    return instance().registry.load(std::memory_order_acquire);
}

SharedObject::Handle& SharedObject::keptHandle(Interface& object)
{
    return object.registryHandle_.value;
}

SharedObject::Handle SharedObject::newHandle()
{
    // Process-wide, so that a registry made again after its end (the library
    // reloaded) gives no value twice either. A 64-bit count does not wrap.
    static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "handle values lie above 32 bits");
    static constexpr uint64_t kFirst = (uint64_t{1} << 32) + 1;
    static std::atomic<uint64_t> issued{0};
    const uint64_t n = issued.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(kFirst + 2 * n));
}

SharedObject::InterfacePtr SharedObject::lookup(Handle handle)
{
    SharedObject* r = registry();
    return r ? r->state_->lookup(handle) : InterfacePtr();
}

int SharedObject::registerHandle(Handle handle, const InterfacePtr& object)
{
    SharedObject* r = registry();
    return r ? r->state_->registerHandle(handle, object) : 0;
}

SharedObject::Handle SharedObject::getHandle(const InterfacePtr& object)
{
    SharedObject* r = registry();
    return r ? r->state_->handleOf(object, Hold::Owner) : nullptr;
}

SharedObject::Handle SharedObject::hold(const InterfacePtr& object)
{
    SharedObject* r = registry();
    return r ? r->state_->handleOf(object, Hold::Counted) : nullptr;
}

SharedObject::Handle SharedObject::findHandle(const InterfacePtr& object)
{
    SharedObject* r = registry();
    return r && object ? r->state_->findHandle(object.get()) : nullptr;
}

SharedObject::Handle SharedObject::acquireTemporaryHandle(const InterfacePtr& object)
{
    SharedObject* r = registry();
    return r ? r->state_->handleOf(object, Hold::Lent) : nullptr;
}

void SharedObject::releaseTemporaryHandle(Handle handle)
{
    if (SharedObject* r = registry()) {
        r->state_->releaseTemporaryHandle(handle);
    }
}

void SharedObject::endHold(Handle handle)
{
    if (SharedObject* r = registry()) {
        r->state_->endCountedHold(handle);
    }
}

bool SharedObject::releaseOwn(Handle handle)
{
    SharedObject* r = registry();
    return r ? r->state_->releaseOwn(handle) : false;
}

void SharedObject::release(Handle handle)
{
    if (SharedObject* r = registry()) {
        r->state_->release(handle);
    }
}

void SharedObject::close(Handle handle)
{
    if (SharedObject* r = registry()) {
        r->state_->close(handle);
    }
}

void SharedObject::releaseAll()
{
    if (SharedObject* r = registry()) {
        r->state_->releaseAll();
    }
}

void SharedObject::listAll(std::list<InterfacePtr>& out)
{
    if (SharedObject* r = registry()) {
        r->state_->listAll(out);
    }
}

bool SharedObject::releaseBaseItem(void* item)
{
    SharedObject* r = registry();
    return r ? r->state_->releaseBaseItem(item) : false;
}

void SharedObject::purgeExpired()
{
    if (SharedObject* r = registry()) {
        r->state_->purgeExpired();
    }
}

void SharedObject::create(Holder& holder)
{
    if (!holder.registry.load()) {
        holder.registry.store(new SharedObject, std::memory_order_release);
    }
}

void SharedObject::destroy(Holder& holder)
{
    SharedObject* r = holder.registry.load();
    if (!r) {
        return;
    }
    // Objects that die here may still call releaseBaseItem, so the registry
    // stays reachable until every handle is released.
    r->state_->releaseAll();
    holder.registry.store(nullptr);
    delete r;
}

void SharedObject::setUnloading(Holder& holder, bool unloading)
{
    holder.unloading.store(unloading);
}

void SharedObject::finalize(Holder& holder)
{
    if (!holder.unloading.load()) {
        destroy(holder);
    }
}

namespace {
// The registry exists once the library's static initialisation has run.
[[maybe_unused]] const bool registryCreated = (SharedObject::instance(), true);
} // namespace
