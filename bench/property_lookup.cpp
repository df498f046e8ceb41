// Lookups per second of KXC_getUnsignedNumber: a property by name on a class
// with 60 properties, and the same property through a two-step path (a child
// by index, then the name). The manager call alone is measured for comparison.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <utility>

#include "core/BaseItem.h"
#include "core/SharedObject.h"
#include "kestrix/kestrix.h"
#include "properties/PropertyManager.h"

namespace {

// Sets the length of the value array, the number of getter instantiations and the number of
// registered names together. It has to stay above 42, because the benchmarks ask for property_42.
constexpr size_t kProperties = 60;

class WideItem : public utils::BaseItem, public utils::PropertyManager<WideItem> {
public:
    WideItem()
    {
        // Each value is three times its index, so a result shows which property was read:
        // property_42 yields 42 * 3 = 126.
        for (size_t i = 0; i < kProperties; ++i) {
            values[i] = static_cast<uint32_t>(i * 3);
        }
    }
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }

    // The index is a template parameter because each table entry takes a member function pointer
    // as a template argument, so every property needs a getter instantiation of its own.
    template <size_t I>
    uint32_t get() const
    {
        return values[I];
    }

    std::array<uint32_t, kProperties> values{};
};

class Holder : public utils::BaseItem, public utils::PropertyManager<Holder> {
public:
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return getSharedPtr(); }
    std::shared_ptr<WideItem> getItem(uint64_t index) const { return getChild<WideItem>(index); }
};

std::string propertyName(size_t index)
{
    // Two digits for indexes below 100: 7 gives "property_07" and 42 gives "property_42".
    return "property_" + std::to_string(index / 10) + std::to_string(index % 10);
}

template <size_t... I>
bool fillWideItem(std::index_sequence<I...>)
{
    // The pack expands to indexes 0 to 59, and the fold below calls fillTables once per index with
    // a single entry, pairing names[I] with get<I>.
    const std::array<std::string, kProperties> names = {propertyName(I)...};
    (utils::PropertyManager<WideItem>::fillTables(
         {{names[I], &utils::descriptor<utils::PropertyTemplateGetterOnly<WideItem, &WideItem::get<I>>>}}),
     ...);
    return true;
}

// Nothing reads this constant; it exists so that its initialiser fills the tables during static
// initialisation, before a benchmark body looks up a name.
[[maybe_unused]] const bool kWideTables = fillWideItem(std::make_index_sequence<kProperties>{});
// The first table stays empty, since "item" is not a value but a step that takes an index and
// leads on to a child through getItem.
[[maybe_unused]] const bool kHolderTables = utils::PropertyManager<Holder>::fillTables(
    {}, {{"item", &utils::descriptor<utils::PropertyFollowIndex<Holder, &Holder::getItem>>}});

struct Fixture {
    std::shared_ptr<Holder> holder = std::make_shared<Holder>();
    std::shared_ptr<WideItem> item = std::make_shared<WideItem>();
    KXC_HANDLE holderHandle = nullptr;
    KXC_HANDLE itemHandle = nullptr;

    Fixture()
    {
        // Occupies index 0, so that "item=1" resolves to the item added next, the same object that
        // itemHandle refers to.
        holder->addChild(std::make_shared<WideItem>());
        holder->addChild(item);
        holderHandle = SharedObject::getHandle(holder);
        itemHandle = SharedObject::getHandle(item);
    }
    ~Fixture()
    {
        // The handles are released in the destructor body, while both shared pointers are still
        // held; members are destroyed only afterwards.
        KXC_releaseHandle(itemHandle);
        KXC_releaseHandle(holderHandle);
    }
};

void ByName(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    for (auto _ : state) {
        const int rc = KXC_getUnsignedNumber(f.itemHandle, "property_42", &value);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(value);
    }
    // The return code is not checked in the loop; as value starts at 0, a lookup that never stores
    // a result ends here as an error.
    if (value != 126) {
        state.SkipWithError("wrong value");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(ByName);

void ThroughTwoStepPath(benchmark::State& state)
{
    Fixture f;
    uint64_t value = 0;
    for (auto _ : state) {
        const int rc = KXC_getUnsignedNumber(f.holderHandle, "item=1 property_42", &value);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(value);
    }
    if (value != 126) {
        state.SkipWithError("wrong value");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(ThroughTwoStepPath);

// The manager's table lookup and conversion alone, without registry and path.
void ManagerOnly(benchmark::State& state)
{
    Fixture f;
    // Built once outside the loop, so constructing the string is not part of the measured time.
    const std::string name = "property_42";
    uint64_t value = 0;
    for (auto _ : state) {
        const int rc = f.item->getUnsigned(name, &value);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(ManagerOnly);

} // namespace
