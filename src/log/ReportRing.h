#pragma once
// A first-in first-out queue on a chain of fixed blocks of slots, each
// block with the sum of the weights its entries were queued with. Growing
// adds a block and moves nothing, however far the queue runs ahead of the
// writer thread; a block that empties is kept for the next one, up to the
// number of blocks its owner sets, so that after the first filling a stream
// of reports costs no allocation for the queue itself. The writer's memory
// limit bounds the number of entries, and so the storage.
//
// The first blocks are made one by one; a queue that grows beyond them
// makes its blocks in regions of a huge page each (where the system has
// them: a page fault a region instead of one every 4 KB while a fast
// producer runs ahead). A region goes once all its blocks are kept spares
// beyond the number to keep. A slot that an entry left holds a value moved
// from or reset, which owns nothing: a region goes without its slots being
// destroyed one by one (a look at every byte of it).

#include "core/MemoryPlatform.h"
#include "core/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace kestrix {

template <class T>
class ReportRing {
public:
    static constexpr size_t kBlockSlots = 256;
    static constexpr size_t kKeptBlocks = 8; // until setKeptBlocks
    static constexpr size_t kPrefetchAhead = 12; // slots

    ReportRing() = default;
    ReportRing(const ReportRing&) = delete;
    ReportRing& operator=(const ReportRing&) = delete;
    ~ReportRing()
    {
        clear();
        // The one block an empty queue keeps in place.
        if (head_ != nullptr)
            giveBlock(std::exchange(head_, nullptr));
        tail_ = nullptr;
        setKeptBlocks(0);
    }

    // How many emptied blocks are kept for reuse; those beyond go now.
    void setKeptBlocks(size_t blocks)
    {
        keptBlocks_ = blocks;
        // Blocks made one by one go first, then whole regions.
        while (looseSpare_ != nullptr && spareCount_ > keptBlocks_) {
            delete std::exchange(looseSpare_, looseSpare_->next);
            --looseBlocks_;
            --spareCount_;
        }
        for (size_t region = 0; region < regions_.size(); ++region)
            releaseIfSpare(static_cast<int32_t>(region));
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

    T& front() { return head_->slots[headAt_]; }

    struct Block {
        T slots[kBlockSlots];
        Block* next = nullptr;
        Block* previous = nullptr; // on the spare list of region blocks
        uint64_t weight = 0; // of the entries it holds
        int32_t region = -1; // its region in regions_, or -1 (made alone)
    };
    static constexpr size_t kRegionBytes = size_t{2} << 20; // a huge page
    static constexpr size_t kRegionBlocks = kRegionBytes / sizeof(Block);
    static constexpr size_t kLooseBlocks = 8; // made one by one first
    // Hands over the oldest block when it is full and more entries follow
    // it: its entries leave the queue as they lie, without being moved.
    // Null otherwise.
    Block* takeFullFront()
    {
        if (head_ == nullptr || head_ == tail_ || headAt_ != 0)
            return nullptr;
        Block* block = head_;
        head_ = block->next;
        block->next = nullptr;
        count_ -= kBlockSlots;
        return block;
    }
    // Takes back a handed-over block whose entries are done with.
    void giveBack(Block* block) { giveBlock(block); }

    void push_back(T value, uint64_t weight = 0) { append(weight) = std::move(value); }
    // Adds an entry at the end and answers its slot for the caller to fill:
    // it holds a value moved from or reset.
    T& append(uint64_t weight)
    {
        if (tail_ == nullptr || tailEnd_ == kBlockSlots) {
            Block* block = takeBlock();
            if (tail_ == nullptr) {
                head_ = block;
                headAt_ = 0;
            } else {
                tail_->next = block;
            }
            tail_ = block;
            tailEnd_ = 0;
        }
        T& slot = tail_->slots[tailEnd_++];
        // The slots ahead were last read by the writer thread.
        if (tailEnd_ + kPrefetchAhead < kBlockSlots)
            utils::prefetchForWrite(&tail_->slots[tailEnd_ + kPrefetchAhead]);
        tail_->weight += weight;
        ++count_;
        return slot;
    }
    void push_front(T value, uint64_t weight = 0)
    {
        if (head_ == nullptr || headAt_ == 0) {
            Block* block = takeBlock();
            block->next = head_;
            if (head_ == nullptr) {
                tail_ = block;
                tailEnd_ = kBlockSlots;
            }
            head_ = block;
            headAt_ = kBlockSlots;
        }
        head_->slots[--headAt_] = std::move(value);
        head_->weight += weight;
        ++count_;
    }
    // Leaves the slot's value moved from or reset; weight: the one it was
    // queued with.
    void pop_front(uint64_t weight = 0)
    {
        head_->slots[headAt_] = T();
        head_->weight -= weight;
        ++headAt_;
        --count_;
        if (count_ == 0) {
            // The last block stays in place for the next entry.
            if (head_ != tail_)
                giveBlock(std::exchange(head_, tail_));
            head_->next = nullptr;
            head_->weight = 0;
            headAt_ = 0;
            tailEnd_ = 0;
        } else if (headAt_ == kBlockSlots) {
            Block* done = head_;
            head_ = head_->next;
            headAt_ = 0;
            giveBlock(done);
        }
    }
    void clear()
    {
        while (!empty())
            pop_front();
    }

private:
    struct Region {
        void* memory = nullptr;
        size_t made = 0;  // blocks made in it
        size_t spare = 0; // of them, on the spare list
    };

    Block* takeBlock()
    {
        Block* block = looseSpare_;
        if (block != nullptr) {
            looseSpare_ = block->next;
        } else if ((block = regionSpare_) != nullptr) {
            unlinkRegionSpare(block);
            --regions_[static_cast<size_t>(block->region)].spare;
        } else {
            return makeBlock();
        }
        block->next = nullptr;
        block->weight = 0;
        --spareCount_;
        return block;
    }
    // Takes a block off the spare list of region blocks.
    void unlinkRegionSpare(Block* block)
    {
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            regionSpare_ = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        block->previous = nullptr;
    }
    Block* makeBlock()
    {
        if (looseBlocks_ >= kLooseBlocks) {
            if (Block* block = makeInRegion())
                return block;
        }
        ++looseBlocks_;
        return new Block;
    }
    // A block of the region being filled, or of a new one; null when no
    // region can be had.
    Block* makeInRegion()
    {
        if (filling_ < 0 || regions_[static_cast<size_t>(filling_)].made == kRegionBlocks) {
            void* memory = utils::platform::allocateHugeRegion(kRegionBytes);
            if (memory == nullptr)
                return nullptr;
            filling_ = -1;
            for (size_t i = 0; i < regions_.size() && filling_ < 0; ++i)
                if (regions_[i].memory == nullptr)
                    filling_ = static_cast<int32_t>(i);
            if (filling_ < 0) {
                filling_ = static_cast<int32_t>(regions_.size());
                regions_.emplace_back();
            }
            regions_[static_cast<size_t>(filling_)] = Region{memory, 0, 0};
        }
        Region& region = regions_[static_cast<size_t>(filling_)];
        Block* block = ::new (static_cast<char*>(region.memory) + region.made * sizeof(Block)) Block;
        block->region = filling_;
        ++region.made;
        return block;
    }
    void giveBlock(Block* block)
    {
        if (block->region < 0 && spareCount_ >= keptBlocks_) {
            delete block;
            --looseBlocks_;
            return;
        }
        ++spareCount_;
        if (block->region < 0) {
            block->next = looseSpare_;
            looseSpare_ = block;
            return;
        }
        block->previous = nullptr;
        block->next = regionSpare_;
        if (regionSpare_ != nullptr)
            regionSpare_->previous = block;
        regionSpare_ = block;
        ++regions_[static_cast<size_t>(block->region)].spare;
        releaseIfSpare(block->region);
    }
    // Frees a region whose blocks are all spares beyond those to keep; its
    // blocks leave the spare list one by one, wherever they lie on it.
    void releaseIfSpare(int32_t index)
    {
        Region& region = regions_[static_cast<size_t>(index)];
        if (region.memory == nullptr || region.spare != region.made || spareCount_ < keptBlocks_ + region.made)
            return;
        Block* const blocks = static_cast<Block*>(region.memory);
        for (size_t i = 0; i < region.made; ++i)
            unlinkRegionSpare(&blocks[i]);
        spareCount_ -= region.made;
        utils::platform::freeHugeRegion(region.memory, kRegionBytes);
        region = Region{};
        if (filling_ == index)
            filling_ = -1;
    }

    Block* head_ = nullptr; // the oldest entry's block
    size_t headAt_ = 0;     // the oldest entry's slot in it
    Block* tail_ = nullptr; // the block that takes the next entry
    size_t tailEnd_ = 0;    // its first free slot
    size_t count_ = 0;
    // The emptied blocks kept for reuse: those made one by one (taken
    // first), and the region blocks, on a list that a region's blocks leave
    // from wherever they lie when it goes.
    Block* looseSpare_ = nullptr;
    Block* regionSpare_ = nullptr;
    size_t spareCount_ = 0;
    size_t keptBlocks_ = kKeptBlocks;
    size_t looseBlocks_ = 0; // blocks made one by one that exist
    std::vector<Region> regions_;
    int32_t filling_ = -1; // the region new blocks are made in
};

} // namespace kestrix
