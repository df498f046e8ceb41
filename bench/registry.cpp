// Handle registry lookups per second, from one thread and from eight threads
// sharing the registry's one recursive mutex.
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

    Population()
    {
        handles.push_back(SharedObject::getHandle(root));
        for (int i = 0; i < 63; ++i) {
            children.push_back(std::make_shared<Object>());
            children.back()->setParent(root);
            handles.push_back(SharedObject::getHandle(children.back()));
        }
    }
    ~Population() { SharedObject::releaseAll(); }
};

Population* population = nullptr;

void RegistryLookup(benchmark::State& state)
{
    if (state.thread_index() == 0) {
        population = new Population;
    }
    // Google Benchmark starts the timed loop of all threads together, after
    // thread 0's setup.
    size_t i = static_cast<size_t>(state.thread_index());
    for (auto _ : state) {
        const auto& handles = population->handles;
        benchmark::DoNotOptimize(SharedObject::lookup(handles[i++ % handles.size()]));
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        delete population;
        population = nullptr;
    }
}

} // namespace

BENCHMARK(RegistryLookup)->Threads(1)->Threads(8)->UseRealTime();
