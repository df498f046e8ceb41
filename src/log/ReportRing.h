#pragma once
// A first-in first-out queue on a chain of fixed blocks of slots, each
// block with the sum of the weights its entries were queued with. Growing
// adds a block and moves nothing, however far the queue runs ahead of the
// writer thread; a block that empties is kept for the next one, up to the
// number of blocks its owner sets, so that after the first filling a stream
// of reports costs no allocation for the queue itself. The writer's memory
// limit bounds the number of entries, and so the storage.

#include "core/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <utility>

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
        delete head_; // the one block an empty queue keeps in place
        setKeptBlocks(0);
    }

    // How many emptied blocks are kept for reuse; those beyond go now.
    void setKeptBlocks(size_t blocks)
    {
        keptBlocks_ = blocks;
        while (spareCount_ > keptBlocks_) {
            Block* block = spare_;
            spare_ = block->next;
            delete block;
            --spareCount_;
        }
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

    T& front() { return head_->slots[headAt_]; }

    struct Block {
        T slots[kBlockSlots];
        Block* next = nullptr;
        uint64_t weight = 0; // of the entries it holds
    };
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

    Block* takeBlock()
    {
        if (spare_ == nullptr)
            return new Block;
        Block* block = spare_;
        spare_ = block->next;
        block->next = nullptr;
        block->weight = 0;
        --spareCount_;
        return block;
    }
    void giveBlock(Block* block)
    {
        if (spareCount_ >= keptBlocks_) {
            delete block;
            return;
        }
        block->next = spare_;
        spare_ = block;
        ++spareCount_;
    }

    Block* head_ = nullptr; // the oldest entry's block
    size_t headAt_ = 0;     // the oldest entry's slot in it
    Block* tail_ = nullptr; // the block that takes the next entry
    size_t tailEnd_ = 0;    // its first free slot
    size_t count_ = 0;
    Block* spare_ = nullptr;
    size_t spareCount_ = 0;
    size_t keptBlocks_ = kKeptBlocks;
};

} // namespace kestrix
