// Handle registry lookups per second, from 1, 2, 4 and 8 threads sharing
// one registry (the figure is the total of all threads), each thread on
// handles of its own and all threads on the same handles; a callback's
// handle lent and given back for objects that have one, the same ways; and
// what a write (a temporary handle made and given back) costs beside them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/BaseItem.h"
#include "core/PropertyManagerInterface.h"
#include "core/SharedObject.h"
#include "support/NullInterface.h"

namespace {

class Object : public utils::BaseItem, public kxtest::NullInterface {
public:
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }
};

// A connection-like root with channel-like children, as an application
// holds them: 1 root and 63 children registered.
struct Population {
    std::shared_ptr<Object> root = std::make_shared<Object>();
    std::vector<std::shared_ptr<Object>> children;
    std::vector<SharedObject::Handle> handles;
    std::vector<SharedObject::InterfacePtr> faces; // in the order of handles

    Population()
    {
        faces.push_back(root);
        for (int i = 0; i < 63; ++i) {
            children.push_back(std::make_shared<Object>());
            children.back()->setParent(root);
            faces.push_back(children.back());
        }
        for (const SharedObject::InterfacePtr& face : faces) {
            handles.push_back(SharedObject::getHandle(face));
        }
    }
    ~Population() { SharedObject::releaseAll(); }
};

Population* population = nullptr;

enum class Use { Lookup, Lend };

// Each thread's loop over a range of the handles: its own 8 (as threads
// that poll their own channels) or all 64 in turn, where threads meet on
// the same objects and their reference counts.
void handleLoop(benchmark::State& state, bool ownHandles, Use use)
{
    if (state.thread_index() == 0) {
        population = new Population;
    }
    // Google Benchmark starts the timed loop of all threads together, after
    // thread 0's setup.
    const size_t first = static_cast<size_t>(state.thread_index()) * 8 % 64;
    const size_t count = ownHandles ? 8 : 64;
    size_t i = 0;
    for (auto _ : state) {
        const size_t at = (first + i++ % count) % population->handles.size();
        if (use == Use::Lookup) {
            benchmark::DoNotOptimize(SharedObject::lookup(population->handles[at]));
        } else {
            const SharedObject::Handle lent = SharedObject::acquireTemporaryHandle(population->faces[at]);
            benchmark::DoNotOptimize(lent);
            SharedObject::releaseTemporaryHandle(lent);
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        delete population;
        population = nullptr;
    }
}

void RegistryLookup(benchmark::State& state)
{
    handleLoop(state, true, Use::Lookup);
}

void RegistryLookupSharedObjects(benchmark::State& state)
{
    handleLoop(state, false, Use::Lookup);
}

void RegistryLentHandle(benchmark::State& state)
{
    handleLoop(state, true, Use::Lend);
}

void RegistryLentHandleSharedObjects(benchmark::State& state)
{
    handleLoop(state, false, Use::Lend);
}

// The writer side: a temporary handle made and given back for an object
// that holds none, as a for-each callback gets one per object; from one
// thread while 0 or 7 other threads look up their own handles.
void RegistryTemporaryHandle(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        population = new Population;
        auto object = std::make_shared<Object>();
        for (auto _ : state) {
            const SharedObject::Handle handle = SharedObject::acquireTemporaryHandle(object);
            SharedObject::releaseTemporaryHandle(handle);
        }
        state.SetItemsProcessed(state.iterations());
        delete population;
        population = nullptr;
        return;
    }
    const size_t first = static_cast<size_t>(state.thread_index()) * 8 % 64;
    size_t i = 0;
    for (auto _ : state) {
        if (population)
            benchmark::DoNotOptimize(SharedObject::lookup(population->handles[first + i++ % 8]));
    }
}

} // namespace

BENCHMARK(RegistryTemporaryHandle)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(RegistryLookup)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(RegistryLookupSharedObjects)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(RegistryLentHandle)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(RegistryLentHandleSharedObjects)->Threads(1)->Threads(8)->UseRealTime();
