#pragma once
// A first-in first-out queue on one growing ring of slots: it keeps its
// storage when it empties, so that a steady stream of reports costs no
// allocation for the queue itself, however far the queue runs ahead of the
// writer thread. The writer's memory limit bounds the number of entries, and
// so the storage.

#include <cstddef>
#include <utility>
#include <vector>

namespace kestrix {

template <class T>
class ReportRing {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

    T& front() { return slots_[head_]; }

    void push_back(T value)
    {
        grow();
        slots_[(head_ + count_) & (slots_.size() - 1)] = std::move(value);
        ++count_;
    }
    void push_front(T value)
    {
        grow();
        head_ = (head_ + slots_.size() - 1) & (slots_.size() - 1);
        slots_[head_] = std::move(value);
        ++count_;
    }
    // Leaves the slot's value moved from or reset.
    void pop_front()
    {
        slots_[head_] = T();
        head_ = (head_ + 1) & (slots_.size() - 1);
        --count_;
    }
    void clear()
    {
        while (!empty())
            pop_front();
    }

private:
    void grow()
    {
        if (count_ < slots_.size())
            return;
        std::vector<T> larger(slots_.empty() ? 64 : slots_.size() * 2);
        for (size_t i = 0; i < count_; ++i)
            larger[i] = std::move(slots_[(head_ + i) & (slots_.size() - 1)]);
        slots_.swap(larger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

} // namespace kestrix
