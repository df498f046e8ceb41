#include "core/SharedObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "TestItems.h"

using kxtest::Object;

namespace {

class HandleRegistry : public ::testing::Test {
protected:
    void SetUp() override { SharedObject::releaseAll(); }
    void TearDown() override { SharedObject::releaseAll(); }

    static size_t entryCount()
    {
        std::list<SharedObject::InterfacePtr> all;
        SharedObject::listAll(all);
        return all.size();
    }
};

SharedObject::Handle handleValue(uintptr_t v) { return reinterpret_cast<SharedObject::Handle>(v); }

} // namespace

TEST_F(HandleRegistry, NullAndUnknownHandlesResolveToNothing)
{
    auto object = std::make_shared<Object>();
    EXPECT_EQ(SharedObject::lookup(nullptr), nullptr);
    EXPECT_EQ(SharedObject::lookup(handleValue(0x1234)), nullptr);
    EXPECT_EQ(SharedObject::registerHandle(nullptr, object->face()), 0);
    EXPECT_EQ(SharedObject::registerHandle(handleValue(0x1234), nullptr), 0);
    EXPECT_EQ(SharedObject::getHandle(nullptr), nullptr);
    EXPECT_EQ(SharedObject::acquireTemporaryHandle(nullptr), nullptr);
    EXPECT_FALSE(SharedObject::releaseBaseItem(nullptr));
    EXPECT_FALSE(SharedObject::releaseBaseItem(object.get()));
    // Ending unknown handles is harmless.
    SharedObject::release(handleValue(0x1234));
    SharedObject::close(handleValue(0x1234));
    SharedObject::releaseTemporaryHandle(handleValue(0x1234));
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(HandleRegistry, SecondRegistrationOfHandleOrObjectIsRefused)
{
    auto first = std::make_shared<Object>();
    auto second = std::make_shared<Object>();
    const auto h1 = handleValue(0x1000);
    const auto h2 = handleValue(0x2000);
    EXPECT_EQ(SharedObject::registerHandle(h1, first->face()), 1);
    EXPECT_EQ(SharedObject::registerHandle(h1, second->face()), 0);
    EXPECT_EQ(SharedObject::registerHandle(h2, first->face()), 0);
    EXPECT_EQ(SharedObject::lookup(h1), first->face());
    EXPECT_EQ(SharedObject::lookup(h2), nullptr);
    // getHandle answers the existing handle, not the interface address.
    EXPECT_EQ(SharedObject::getHandle(first->face()), h1);
}

// The registry makes the values: odd, so that none is an object address,
// above 32 bits, so that no small integer is one, and one per object for its
// whole life, through every way of asking for it.
TEST_F(HandleRegistry, EachObjectKeepsOneValueOfItsOwn)
{
    auto root = std::make_shared<Object>();
    auto child = std::make_shared<Object>();
    child->setParent(root);
    const auto face = child->face();
    const SharedObject::Handle handle = SharedObject::getHandle(face);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(handle, static_cast<SharedObject::Handle>(face.get()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(handle) % 2, 1u);
    EXPECT_GT(reinterpret_cast<uintptr_t>(handle), uint64_t{1} << 32);
    EXPECT_EQ(SharedObject::getHandle(face), handle);
    EXPECT_EQ(SharedObject::hold(face), handle);
    EXPECT_EQ(SharedObject::acquireTemporaryHandle(face), handle);
    EXPECT_EQ(SharedObject::findHandle(face), handle);
    EXPECT_EQ(SharedObject::lookup(handle), face);
    EXPECT_NE(SharedObject::getHandle(root->face()), handle);

    // Released, the object has no handle; asked again, it gets its value back,
    // also as a temporary handle.
    SharedObject::release(handle);
    EXPECT_EQ(SharedObject::findHandle(face), nullptr);
    EXPECT_EQ(SharedObject::lookup(handle), nullptr);
    const auto temporary = SharedObject::acquireTemporaryHandle(face);
    EXPECT_EQ(temporary, handle);
    SharedObject::releaseTemporaryHandle(temporary);
    EXPECT_EQ(SharedObject::findHandle(face), nullptr);
    EXPECT_EQ(SharedObject::getHandle(face), handle);
    EXPECT_EQ(SharedObject::lookup(handle), face);
}

TEST_F(HandleRegistry, RootsAreHeldAndChildrenDieWithThem)
{
    std::atomic<int> destroyed{0};
    SharedObject::Handle rootHandle;
    SharedObject::Handle childHandle;
    {
        auto root = std::make_shared<Object>(false, &destroyed);
        auto child = std::make_shared<Object>(false, &destroyed);
        child->setParent(root);
        rootHandle = SharedObject::getHandle(root->face());
        childHandle = SharedObject::getHandle(child->face());
        std::list<SharedObject::InterfacePtr> all;
        SharedObject::listAll(all);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(std::count(all.begin(), all.end(), nullptr), 1); // the child is held weakly
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_NE(SharedObject::lookup(childHandle), nullptr);

    SharedObject::release(rootHandle);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(SharedObject::lookup(rootHandle), nullptr);
    // The child's dead entry went with the purge after the root died.
    EXPECT_EQ(entryCount(), 0u);
    EXPECT_EQ(SharedObject::lookup(childHandle), nullptr);
}

TEST_F(HandleRegistry, DeadChildEntryIsErasedByLookupOrPurge)
{
    auto root = std::make_shared<Object>();
    SharedObject::Handle first;
    SharedObject::Handle second;
    {
        auto a = std::make_shared<Object>();
        auto b = std::make_shared<Object>();
        a->setParent(root);
        b->setParent(root);
        first = SharedObject::getHandle(a->face());
        second = SharedObject::getHandle(b->face());
        a->setParent(nullptr);
        b->setParent(nullptr);
    }
    EXPECT_EQ(entryCount(), 2u);
    EXPECT_EQ(SharedObject::lookup(first), nullptr);
    EXPECT_EQ(entryCount(), 1u);
    SharedObject::purgeExpired();
    EXPECT_EQ(entryCount(), 0u);
    EXPECT_EQ(SharedObject::lookup(second), nullptr);
}

TEST_F(HandleRegistry, TemporaryHandleEndsUnlessTheObjectHadOne)
{
    auto root = std::make_shared<Object>();
    auto child = std::make_shared<Object>();
    child->setParent(root);

    // No handle before: the temporary one ends.
    const auto temporary = SharedObject::acquireTemporaryHandle(child->face());
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(SharedObject::lookup(temporary), child->face());
    SharedObject::releaseTemporaryHandle(temporary);
    EXPECT_EQ(SharedObject::lookup(temporary), nullptr);

    // A handle from before survives, and stays lasting.
    const auto lasting = SharedObject::getHandle(child->face());
    EXPECT_EQ(SharedObject::acquireTemporaryHandle(child->face()), lasting);
    SharedObject::releaseTemporaryHandle(lasting);
    EXPECT_EQ(SharedObject::lookup(lasting), child->face());
    SharedObject::release(lasting);

    // Made lasting during the callback: survives.
    const auto promoted = SharedObject::acquireTemporaryHandle(child->face());
    EXPECT_EQ(SharedObject::getHandle(child->face()), promoted);
    SharedObject::releaseTemporaryHandle(promoted);
    EXPECT_EQ(SharedObject::lookup(promoted), child->face());
}

TEST_F(HandleRegistry, TemporaryHandleOfRootDestroysAndDropsIt)
{
    std::atomic<int> destroyed{0};
    std::weak_ptr<Object> watch;
    SharedObject::Handle handle;
    {
        auto root = std::make_shared<Object>(false, &destroyed);
        watch = root;
        handle = SharedObject::acquireTemporaryHandle(root->face());
    }
    auto alive = watch.lock();
    ASSERT_TRUE(alive);
    alive.reset();
    SharedObject::releaseTemporaryHandle(handle);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(entryCount(), 0u);
}

// Each hold is ended by its own operation, and only a hold the handle has
// ends; the entry, and the root that only it held, go with the last.
TEST_F(HandleRegistry, TheHandleResolvesWhileAnyHoldIsLeft)
{
    std::atomic<int> destroyed{0};
    SharedObject::Handle handle;
    {
        const auto face = std::make_shared<Object>(false, &destroyed)->face();
        handle = SharedObject::getHandle(face);
        EXPECT_EQ(SharedObject::hold(face), handle);
        EXPECT_EQ(SharedObject::hold(face), handle);
        EXPECT_EQ(SharedObject::acquireTemporaryHandle(face), handle);
        EXPECT_EQ(SharedObject::acquireTemporaryHandle(face), handle);
    }

    struct Step {
        const char* what;
        void (*end)(SharedObject::Handle);
        bool resolves;
    };
    const auto releaseOwn = [](SharedObject::Handle h) { SharedObject::releaseOwn(h); };
    const Step steps[] = {
        {"a counted hold", &SharedObject::endHold, true},
        {"a lent handle", &SharedObject::releaseTemporaryHandle, true},
        {"the other counted hold", &SharedObject::endHold, true},
        {"no counted hold left", &SharedObject::endHold, true},
        {"a close of what is not destroyable", &SharedObject::close, true},
        {"the owner's hold", releaseOwn, true},
        {"the owner's hold again", releaseOwn, true},
        {"the last lent handle", &SharedObject::releaseTemporaryHandle, false},
    };
    for (const Step& step : steps) {
        step.end(handle);
        EXPECT_EQ(SharedObject::lookup(handle) != nullptr, step.resolves) << step.what;
        EXPECT_EQ(destroyed, step.resolves ? 0 : 1) << step.what;
    }
    EXPECT_EQ(entryCount(), 0u);

    // Only the owner's hold answers that it ended.
    auto other = std::make_shared<Object>(false, &destroyed);
    const SharedObject::Handle counted = SharedObject::hold(other->face());
    other.reset();
    EXPECT_FALSE(SharedObject::releaseOwn(counted));
    EXPECT_NE(SharedObject::lookup(counted), nullptr);
    EXPECT_EQ(SharedObject::getHandle(SharedObject::lookup(counted)), counted);
    EXPECT_TRUE(SharedObject::releaseOwn(counted));
    EXPECT_FALSE(SharedObject::releaseOwn(counted));
    EXPECT_NE(SharedObject::lookup(counted), nullptr);
    SharedObject::endHold(counted);
    EXPECT_EQ(SharedObject::lookup(counted), nullptr);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(HandleRegistry, CloseDetachesDestroyableObjectsBeforeDestroying)
{
    struct Case {
        bool destroyable;
        bool counted; // a hold made by hold() beside the owner's
        int destroyCalls;
        bool resolvesAfter;
        bool parentAfter;
    };
    const Case cases[] = {
        {true, true, 1, false, false},
        {true, false, 1, false, false},
        // Not destroyable: a counted hold ends, the owner's stays.
        {false, true, 0, true, true},
        {false, false, 0, true, true},
    };
    for (const Case& c : cases) {
        auto root = std::make_shared<Object>();
        auto child = std::make_shared<Object>(c.destroyable);
        child->setParent(root);
        const auto handle = SharedObject::getHandle(child->face());
        if (c.counted) {
            SharedObject::hold(child->face());
        }
        SharedObject::close(handle);
        EXPECT_EQ(SharedObject::lookup(handle) != nullptr, c.resolvesAfter);
        EXPECT_EQ(child->destroyCalls, c.destroyCalls);
        if (c.destroyCalls) {
            EXPECT_FALSE(child->parentAtDestroy);
        }
        EXPECT_EQ(child->getParent() != nullptr, c.parentAfter);
        SharedObject::release(handle);
    }
    // A counted hold alone ends with the close.
    auto root = std::make_shared<Object>();
    auto child = std::make_shared<Object>();
    child->setParent(root);
    const auto handle = SharedObject::hold(child->face());
    SharedObject::close(handle);
    EXPECT_EQ(SharedObject::lookup(handle), nullptr);
}

TEST_F(HandleRegistry, ReleaseBaseItemErasesTheEntriesOfThatItem)
{
    auto root = std::make_shared<Object>();
    auto child = std::make_shared<Object>();
    child->setParent(root);
    const auto handle = SharedObject::getHandle(child->face());
    EXPECT_TRUE(SharedObject::releaseBaseItem(static_cast<utils::BaseItem*>(child.get())));
    EXPECT_FALSE(SharedObject::releaseBaseItem(static_cast<utils::BaseItem*>(child.get())));
    EXPECT_EQ(SharedObject::lookup(handle), nullptr);
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(HandleRegistry, ReleaseAllDropsEveryRoot)
{
    std::atomic<int> destroyed{0};
    for (int i = 0; i < 3; ++i) {
        SharedObject::getHandle(std::make_shared<Object>(false, &destroyed)->face());
    }
    EXPECT_EQ(entryCount(), 3u);
    SharedObject::releaseAll();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(entryCount(), 0u);
}

// An object built at the address of a dead one whose entries were never
// purged registers and resolves like any other, under a value of its own:
// the dead object's handle resolves to nothing, then and later.
TEST_F(HandleRegistry, ObjectAtRecycledAddressGetsAValueOfItsOwn)
{
    alignas(Object) unsigned char storage[sizeof(Object)];
    const auto inPlace = [&storage] {
        return std::shared_ptr<Object>(new (storage) Object, [](Object* p) { p->~Object(); });
    };
    auto root = std::make_shared<Object>();
    struct Case {
        const char* name;
        SharedObject::Handle (*obtain)(const SharedObject::InterfacePtr&);
    };
    const Case cases[] = {
        {"getHandle", &SharedObject::getHandle},
        {"acquireTemporaryHandle", &SharedObject::acquireTemporaryHandle},
        // A value the caller chooses: the address, which no made value equals.
        {"registerHandle",
         [](const SharedObject::InterfacePtr& o) {
             return SharedObject::registerHandle(o.get(), o) ? static_cast<SharedObject::Handle>(o.get())
                                                              : nullptr;
         }},
    };
    std::vector<SharedObject::Handle> given;
    for (const Case& c : cases) {
        SharedObject::Handle stale;
        {
            auto old = inPlace();
            old->setParent(root);
            stale = SharedObject::getHandle(old->face());
            old->setParent(nullptr);
        }
        auto fresh = inPlace();
        fresh->setParent(root);
        const SharedObject::Handle handle = c.obtain(fresh->face());
        ASSERT_NE(handle, nullptr) << c.name;
        EXPECT_NE(handle, stale) << c.name;
        EXPECT_EQ(SharedObject::lookup(handle), fresh->face()) << c.name;
        EXPECT_EQ(SharedObject::lookup(stale), nullptr) << c.name;
        EXPECT_EQ(std::count(given.begin(), given.end(), stale), 0) << c.name;
        given.push_back(stale);
        given.push_back(handle);
        SharedObject::release(handle);
        fresh->setParent(nullptr);
    }
}

TEST_F(HandleRegistry, UnloadingLeavesEveryObjectAlone)
{
    SharedObject::Holder& holder = SharedObject::instance();
    std::atomic<int> destroyed{0};
    const auto handle = SharedObject::getHandle(std::make_shared<Object>(false, &destroyed)->face());

    SharedObject::setUnloading(holder, true);
    SharedObject::finalize(holder);
    EXPECT_EQ(destroyed, 0);
    EXPECT_NE(SharedObject::lookup(handle), nullptr);

    // Without the mark, the end of the registry releases everything; the
    // operations then answer as for unknown handles.
    SharedObject::setUnloading(holder, false);
    SharedObject::finalize(holder);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(SharedObject::lookup(handle), nullptr);
    EXPECT_EQ(SharedObject::getHandle(std::make_shared<Object>()->face()), nullptr);
    SharedObject::create(holder);
    EXPECT_NE(SharedObject::getHandle(std::make_shared<Object>()->face()), nullptr);
}

TEST(HandleRegistryThreaded, ConcurrentRegistrationLookupAndRelease)
{
    SharedObject::releaseAll();
    auto root = std::make_shared<Object>();
    std::vector<std::shared_ptr<Object>> children;
    for (int i = 0; i < 16; ++i) {
        children.push_back(std::make_shared<Object>());
        children.back()->setParent(root);
    }
    const auto rootHandle = SharedObject::getHandle(root->face());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                auto& child = children[(t + i) % children.size()];
                const auto h = SharedObject::getHandle(child->face());
                if (SharedObject::lookup(rootHandle) != root->face()) {
                    ++failures;
                }
                if (i % 3 == 0) {
                    SharedObject::release(h);
                }
                const auto temp = SharedObject::acquireTemporaryHandle(child->face());
                SharedObject::releaseTemporaryHandle(temp);
                // Short-lived roots of this thread only.
                const auto own = SharedObject::getHandle(std::make_shared<Object>()->face());
                if (!SharedObject::lookup(own)) {
                    ++failures;
                }
                SharedObject::close(own);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    SharedObject::releaseAll();
}

// Readers resolve handles while another thread registers roots with children
// and ends them all: a lookup answers the object of the handle or nothing,
// and the entries of children that died go, whichever side finds them first.
TEST(HandleRegistryThreaded, LookupsWhileReleaseAllEndsEverything)
{
    SharedObject::releaseAll();
    constexpr int kObjects = 8;
    // Each slot: the latest handle and the face it was made for.
    struct Slot {
        std::mutex mutex;
        SharedObject::Handle handle = nullptr;
        const utils::PropertyManagerInterface* face = nullptr;
    };
    std::vector<Slot> slots(kObjects);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (Slot& slot : slots) {
                    SharedObject::Handle handle;
                    const utils::PropertyManagerInterface* face;
                    {
                        std::lock_guard<std::mutex> guard(slot.mutex);
                        handle = slot.handle;
                        face = slot.face;
                    }
                    const SharedObject::InterfacePtr found = SharedObject::lookup(handle);
                    if (found && found.get() != face) {
                        ++wrong;
                    }
                }
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        // Each round's objects are owned by the registry alone: the roots
        // by their entries, the children by their root.
        auto root = std::make_shared<Object>();
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::make_shared<Object>();
            if (i > 0) {
                object->setParent(root);
            }
            const SharedObject::InterfacePtr face = i > 0 ? object->face() : root->face();
            const SharedObject::Handle handle = SharedObject::getHandle(face);
            std::lock_guard<std::mutex> guard(slots[static_cast<size_t>(i)].mutex);
            slots[static_cast<size_t>(i)].handle = handle;
            slots[static_cast<size_t>(i)].face = face.get();
        }
        root.reset();
        SharedObject::releaseAll();
    }
    done.store(true);
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong, 0);
    std::list<SharedObject::InterfacePtr> left;
    SharedObject::listAll(left);
    EXPECT_TRUE(left.empty());
}

// Callbacks borrow the handle of an object that only lent handles hold while
// counted holds come and go: a lent handle resolves until it is given back,
// and the entry goes once nothing holds it.
TEST(HandleRegistryThreaded, LentHandlesResolveUntilGivenBack)
{
    SharedObject::releaseAll();
    auto root = std::make_shared<Object>();
    auto child = std::make_shared<Object>();
    child->setParent(root);
    const auto face = child->face();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t == 0) {
                    SharedObject::endHold(SharedObject::hold(face));
                    continue;
                }
                const auto lent = SharedObject::acquireTemporaryHandle(face);
                if (SharedObject::lookup(lent) != face) {
                    ++failures;
                }
                SharedObject::releaseTemporaryHandle(lent);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(SharedObject::findHandle(face), nullptr);
}
