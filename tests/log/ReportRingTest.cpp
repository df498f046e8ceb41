// The block queue of the log writers against std::deque: the same order
// whatever the pushes at either end, the pops, the blocks handed over whole
// and the block boundaries they cross, and the weights a block carries.

#include "log/ReportRing.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>

namespace kestrix {
namespace {

using Ring = ReportRing<std::unique_ptr<int>>;
constexpr int kBlock = static_cast<int>(Ring::kBlockSlots);

void expectSame(Ring& ring, std::deque<int>& model)
{
    ASSERT_EQ(ring.size(), model.size());
    ASSERT_EQ(ring.empty(), model.empty());
    if (!model.empty()) {
        ASSERT_EQ(*ring.front(), model.front());
    }
}

TEST(ReportRing, KeepsTheOrderOfADequeAcrossBlocks)
{
    struct Case {
        const char* what;
        int pushes;      // pushed at the back first
        int fronts;      // then pushed at the front
        int pops;        // then popped
        int morePushes;  // then pushed at the back again
    };
    const Case cases[] = {
        {"one entry", 1, 0, 1, 1},
        {"a full block and one more", kBlock + 1, 0, kBlock, 3},
        {"fronts into an empty queue", 0, kBlock + 2, 1, kBlock},
        {"fronts before a block boundary", kBlock, 1, kBlock + 1, 1},
        {"emptied, then filled again", 3 * kBlock, 0, 3 * kBlock, 2 * kBlock + 5},
        {"a front into an emptied queue", 2, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ring ring;
        ring.setKeptBlocks(1);
        std::deque<int> model;
        int next = 0;
        for (int i = 0; i < c.pushes; ++i, ++next) {
            ring.push_back(std::make_unique<int>(next));
            model.push_back(next);
        }
        for (int i = 0; i < c.fronts; ++i, ++next) {
            ring.push_front(std::make_unique<int>(next));
            model.push_front(next);
        }
        expectSame(ring, model);
        for (int i = 0; i < c.pops; ++i) {
            expectSame(ring, model);
            ring.pop_front();
            model.pop_front();
        }
        for (int i = 0; i < c.morePushes; ++i, ++next) {
            ring.push_back(std::make_unique<int>(next));
            model.push_back(next);
        }
        while (!model.empty()) {
            expectSame(ring, model);
            ring.pop_front();
            model.pop_front();
        }
        expectSame(ring, model);
    }
}

TEST(ReportRing, RandomOperationsMatchADeque)
{
    std::mt19937 random(7);
    Ring ring;
    std::deque<int> model;
    int next = 0;
    int handedOver = 0;
    for (int step = 0; step < 200000; ++step) {
        // Phases that grow the queue over several blocks and empty it again.
        const unsigned pushes = (step / 20000) % 2 == 0 ? 9 : 5;
        const unsigned choice = random() % 16;
        if (choice < pushes || model.empty()) {
            ring.push_back(std::make_unique<int>(next), static_cast<uint64_t>(next));
            model.push_back(next++);
        } else if (choice < pushes + 1) {
            ring.push_front(std::make_unique<int>(next), static_cast<uint64_t>(next));
            model.push_front(next++);
        } else if (choice < 14) {
            ring.pop_front(static_cast<uint64_t>(model.front()));
            model.pop_front();
        } else if (choice < 15) {
            // A full oldest block is handed over with the entries in order.
            const bool full = model.size() > static_cast<size_t>(kBlock);
            Ring::Block* block = ring.takeFullFront();
            if (block != nullptr) {
                ASSERT_TRUE(full);
                ++handedOver;
                // It carries the sum of the weights its entries came with.
                uint64_t weights = 0;
                for (size_t k = 0; k < Ring::kBlockSlots; ++k)
                    weights += static_cast<uint64_t>(model[k]);
                ASSERT_EQ(block->weight, weights);
                for (auto& slot : block->slots) {
                    ASSERT_EQ(*slot, model.front());
                    slot.reset();
                    model.pop_front();
                }
                ring.giveBack(block);
            }
        } else {
            ring.setKeptBlocks(random() % 4);
        }
        expectSame(ring, model);
    }
    EXPECT_GT(handedOver, 0);
    ring.clear();
    expectSame(ring, model = {});
}

TEST(ReportRing, RegionsComeAndGoWithTheQueue)
{
    // A queue that grows over three regions of blocks, hands full blocks
    // over, empties and grows again, with regions to be had and without:
    // the entries come out in order, and the regions freed on the way leave
    // no block in use behind (the address sanitizer sees every access).
    using IntRing = ReportRing<int>;
    const int entries = static_cast<int>(3 * IntRing::kRegionBlocks * IntRing::kBlockSlots + 100);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "no regions" : "regions");
        utils::platform::setHugeRegionsRefused(refused);
        IntRing ring;
        int pushed = 0;
        int expected = 0;
        for (int cycle = 0; cycle < 3; ++cycle) {
            ring.setKeptBlocks(cycle == 1 ? 0 : 2 * IntRing::kRegionBlocks);
            for (int i = 0; i < entries; ++i)
                ring.push_back(pushed++);
            for (int handed = 0; handed < 5; ++handed) {
                IntRing::Block* block = ring.takeFullFront();
                ASSERT_NE(block, nullptr);
                for (const int slot : block->slots)
                    ASSERT_EQ(slot, expected++);
                ring.giveBack(block);
            }
            while (!ring.empty()) {
                ASSERT_EQ(ring.front(), expected++);
                ring.pop_front();
            }
            ASSERT_EQ(expected, pushed);
        }
        utils::platform::setHugeRegionsRefused(false);
    }
}

} // namespace
} // namespace kestrix
