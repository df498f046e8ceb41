#include "core/SharedObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

TEST_F(HandleRegistry, GetHandleRegistersUnderTheInterfaceAddress)
{
    auto object = std::make_shared<Object>();
    const auto face = object->face();
    const SharedObject::Handle handle = SharedObject::getHandle(face);
    EXPECT_EQ(handle, static_cast<SharedObject::Handle>(face.get()));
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

TEST_F(HandleRegistry, CloseDetachesDestroyableObjectsBeforeDestroying)
{
    struct Case {
        bool destroyable;
        int destroyCalls;
        bool parentAfter;
    };
    for (const Case c : {Case{true, 1, false}, Case{false, 0, true}}) {
        auto root = std::make_shared<Object>();
        auto child = std::make_shared<Object>(c.destroyable);
        child->setParent(root);
        const auto handle = SharedObject::getHandle(child->face());
        SharedObject::close(handle);
        EXPECT_EQ(SharedObject::lookup(handle), nullptr);
        EXPECT_EQ(child->destroyCalls, c.destroyCalls);
        if (c.destroyCalls) {
            EXPECT_FALSE(child->parentAtDestroy);
        }
        EXPECT_EQ(child->getParent() != nullptr, c.parentAfter);
    }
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
// purged must register and resolve like any other.
TEST_F(HandleRegistry, ObjectAtRecycledAddressRegistersAndResolves)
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
        {"registerHandle",
         [](const SharedObject::InterfacePtr& o) {
             return SharedObject::registerHandle(o.get(), o) ? static_cast<SharedObject::Handle>(o.get())
                                                              : nullptr;
         }},
    };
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
        EXPECT_EQ(handle, stale) << c.name;
        EXPECT_EQ(SharedObject::lookup(handle), fresh->face()) << c.name;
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
    std::vector<std::atomic<SharedObject::Handle>> handles(kObjects);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (int i = 0; i < kObjects; ++i) {
                    // getHandle registers an object under its interface address.
                    const SharedObject::Handle handle = handles[i].load();
                    const SharedObject::InterfacePtr found = SharedObject::lookup(handle);
                    if (found && found.get() != handle) {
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
            handles[i].store(SharedObject::getHandle(i > 0 ? object->face() : root->face()));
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
