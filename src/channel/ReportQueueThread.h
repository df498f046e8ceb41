#pragma once
// The report queues of a connection and its user-callback thread. A pushed
// report goes first to the channel's internal subscribers, then to the
// callback queue when the application registered a callback of its kind on
// its channel, else to the polling queue of its kind (a frame also, widened,
// to the jumbo-frame queue when taken). Each queue holds at most 2000
// reports, dropping the oldest. A drop is a loss when the report was on its
// way to the application: every drop of the callback queue, and a polling
// queue's drop of a channel that the application has taken from or waited
// on (until then the queue's bound is silent; nothing ever takes events,
// debug texts and macro states). A plain frame's jumbo copy is lost only when
// the application reads the jumbo-frame queue and not the frame queue of its
// channel, so a frame counts once. The user-callback thread reports every
// loss as a library error report (type -1, status 3, one a loss) to the error
// callback of the device's channel, else into the error polling queue while
// it has room. Error reports the error polling queue drops, and loss reports
// it has no room for, go to that callback as well, and without one are
// counted (lostErrorReports) rather than queued, which would push out real
// errors. A queue's reports are linked in arrival order and, per channel,
// among their own channel's reports, so a take touches only its channel's
// reports.

#include "channel/ReceivedReport.h"
#include "core/AbstractThread.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace kestrix {

class Channel;
class ChannelHost;
class LogDumper;

// Fixed-size blocks for pooled reports: slabs grown on demand, blocks reused.
// Producers take blocks from one list, consumers give them back to another,
// so the two sides meet only when the first list runs dry and takes the
// second over. The first thread to allocate (the receiver, in a connection)
// owns a list of its own and takes blocks without a lock; other producers
// share a list under the mutex.
class ReportPool {
public:
    explicit ReportPool(std::size_t objectSize);
    ~ReportPool();
    ReportPool(const ReportPool&) = delete;
    ReportPool& operator=(const ReportPool&) = delete;

    std::size_t objectSize() const { return objectSize_; }
    // A block for an object of at most objectSize bytes (behind its header).
    void* allocate();
    void release(void* block);
    std::size_t slabCount() const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // A slab's blocks, linked in front of list; needs allocateMutex_.
    FreeBlock* carveSlab(FreeBlock* list);

    std::size_t objectSize_;
    std::size_t blockSize_;
    std::atomic<std::thread::id> owner_{};
    FreeBlock* ownerFree_ = nullptr; // the owner's alone
    mutable std::mutex allocateMutex_; // free_, slabs_, slabList_
    FreeBlock* free_ = nullptr;
    std::size_t slabs_ = 0;
    void* slabList_ = nullptr;
    // Given back without a lock (a push onto a list that allocate takes
    // over whole, so no block is ever popped from it alone).
    std::atomic<FreeBlock*> returned_{nullptr};
};

// Writes a line into the connection's debug log when a queue's fill level
// crosses a step.
class QueueLevelMonitor {
public:
    QueueLevelMonitor() : QueueLevelMonitor("Unknown", nullptr, 25, 25, 75) {}
    QueueLevelMonitor(std::string name, LogDumper* log, uint32_t step, uint32_t warnLevel,
                      uint32_t errorLevel);

    void increase(std::size_t length);
    void decrease(std::size_t length);

    void setLog(LogDumper* log) { log_ = log; }
    const std::string& getName() const { return name_; }

private:
    uint32_t band(std::size_t length) const;

    std::string name_;
    LogDumper* log_;
    uint32_t step_;
    uint32_t warnLevel_;
    uint32_t errorLevel_;
    uint32_t currentBand_ = 0;
    bool warned_ = false;
};

class ReportBin;

// The reports of one queue in arrival order, with a sublist per channel.
// The list owns its reports; every operation needs the queue's mutex.
class ReportList {
public:
    class iterator {
    public:
        explicit iterator(ReceivedReportBase* at) : at_(at) {}
        ReceivedReportBase* operator*() const { return at_; }
        iterator& operator++()
        {
            at_ = at_->next_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        ReceivedReportBase* at_;
    };

    ReportList() = default;
    ~ReportList() { clear(); }
    ReportList(const ReportList&) = delete;
    ReportList& operator=(const ReportList&) = delete;

    iterator begin() const { return iterator(head_); }
    iterator end() const { return iterator(nullptr); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ReceivedReportBase* front() const { return head_; }

    void pushBack(ReceivedReportBase* report);
    // Unlinks and returns the oldest report (null when empty); the caller owns it.
    ReceivedReportBase* popFront();
    // Unlinks report; the caller owns it.
    void unlink(ReceivedReportBase* report);
    // The oldest report of the channel, or null; next of the same channel.
    ReceivedReportBase* firstOfChannel(uint32_t channel) const;
    static ReceivedReportBase* nextOfChannel(const ReceivedReportBase* report) { return report->nextOfChannel_; }
    // Moves every report of the channel (all for a negative channel) to bin.
    void removeChannel(int64_t channel, ReportBin& bin);
    void clear();

private:
    struct Ends {
        ReceivedReportBase* head = nullptr;
        ReceivedReportBase* tail = nullptr;
    };
    static constexpr uint32_t kDirectChannels = 64;
    Ends& endsOf(uint32_t channel);
    const Ends* findEnds(uint32_t channel) const;

    ReceivedReportBase* head_ = nullptr;
    ReceivedReportBase* tail_ = nullptr;
    std::size_t size_ = 0;
    Ends direct_[kDirectChannels];
    std::unordered_map<uint32_t, Ends> others_;
};

// Reports taken out of a queue under its lock and destroyed once the lock is
// released: declare it before the lock.
class ReportBin {
public:
    ReportBin() = default;
    ReportBin(const ReportBin&) = delete;
    ReportBin& operator=(const ReportBin&) = delete;
    ~ReportBin()
    {
        while (head_) {
            ReceivedReportBase* next = head_->next_;
            delete head_;
            head_ = next;
        }
    }
    void add(ReceivedReportBase* report)
    {
        report->next_ = head_;
        head_ = report;
    }

private:
    ReceivedReportBase* head_ = nullptr;
};

class ReportQueueThread : public utils::AbstractThread {
public:
    static constexpr std::size_t kQueueCount = 10;
    static constexpr std::size_t kCallbackQueue = ReportCallbackQueue;
    static constexpr std::size_t kMaxQueued = 2000;
    // Reports that the callback thread takes under one lock.
    static constexpr std::size_t kCallbackBatch = 64;

    struct Queue {
        std::mutex mutex;
        ReportList reports;
        std::condition_variable condition;
        QueueLevelMonitor monitor;
        // Takers waiting on condition (under mutex), in all and by channel:
        // a push wakes them only when one waits for its channel, and each
        // looks for its own channel's reports.
        uint32_t waiters = 0;
        uint32_t waitersByChannel[64] = {};
        uint32_t waitersOfOtherChannels = 0;
        // A wake-up is on its way to the channel's waiters: later pushes of
        // that channel need not wake them again.
        bool wakePending[65] = {};
        // Reports dropped because the queue was full and not yet reported.
        // The callback queue's thread reports them once it has made room,
        // beside the queue, so a report of a loss never pushes out another;
        // a polling queue's first one wakes that thread.
        uint64_t dropped = 0;
        // The application took from the queue or waited on it for the
        // channel (the last one: every channel from 64 on); read without the
        // mutex by the other queue of a frame.
        std::atomic<bool> read[65] = {};

        bool isRead(uint32_t channel) const { return read[channel < 64 ? channel : 64].load(std::memory_order_relaxed); }
        void markRead(uint32_t channel) { read[channel < 64 ? channel : 64].store(true, std::memory_order_relaxed); }

        bool& wakePendingOf(uint32_t channel) { return wakePending[channel < 64 ? channel : 64]; }

        bool isAwaited(uint32_t channel) const
        {
            return channel < 64 ? waitersByChannel[channel] != 0 : waitersOfOtherChannels != 0;
        }
        void addWaiter(uint32_t channel)
        {
            ++waiters;
            ++(channel < 64 ? waitersByChannel[channel] : waitersOfOtherChannels);
        }
        void removeWaiter(uint32_t channel)
        {
            --waiters;
            --(channel < 64 ? waitersByChannel[channel] : waitersOfOtherChannels);
        }
    };

    explicit ReportQueueThread(ChannelHost* owner);
    // From the user-callback thread itself (a close inside a callback) the
    // thread is not joined: it ends after its callback on state it shares.
    ~ReportQueueThread() override;

    int start() override;
    // Requests the stop (no join) and flushes every queue.
    void stop() override;
    // Waits for the thread; from the thread itself it detaches instead.
    void joinThread();

    // Takes ownership and delivers the report.
    void pushReport(ReceivedReportBase* report);
    // The same for a report of that very channel (no lookup of its number).
    void pushReport(ReceivedReportBase* report, Channel& channel);
    // A pooled report of this connection, for the producers.
    template <class Record>
    ReceivedReport<Record>* makeReport(ReportType type, uint32_t channel, const Record& record)
    {
        constexpr std::size_t pool = poolIndexOf(sizeof(ReceivedReport<Record>));
        if constexpr (pool < kPoolCount)
            return new (*pools_[pool]) ReceivedReport<Record>(type, channel, record);
        else
            return new ReceivedReport<Record>(type, channel, record);
    }
    // Removes every queued report of the channel from all ten queues;
    // negative: all reports.
    void flush(int channel);
    // The link to the device is lost: waiting takes return with what is
    // queued, and later takes do not wait for reports that cannot come.
    void wakeTakers();

    // Copies up to maxCount records of the channel from the polling queue of
    // kind (frame or jumbo frame; frames are widened for the jumbo queue),
    // waiting up to timeoutMs for the first one of that channel.
    template <class Record>
    int takeReports(Record* out, uint32_t kind, uint32_t maxCount, uint32_t channel, int timeoutMs);
    // Signals of the channel with that number (any for a negative one); no wait.
    int takeSignalReports(_KXC_SIGNAL* out, int maxCount, uint32_t channel, int signalNumber);

    Queue& getQueue(ReportType type);
    std::size_t queuedCount(uint32_t queue);
    // Error reports the full error polling queue dropped while the device's
    // channel had no error callback to report them to.
    uint64_t lostErrorReports() const;

    static const char* getReportTypeName(uint32_t type);
    bool hasExternalCallback(const ReceivedReportBase& report);

    // The delivery steps, with their duration lines
    // "IntCallbackManager<...>::process" and "ExtCallbackManager<...>::process".
    void processInternal(Channel& channel, const ReceivedReportBase& report);
    void processExternal(const ReceivedReportBase& report);

    // Test seam: the channel of a report's number (the connection's by default).
    using ChannelResolver = std::shared_ptr<Channel> (*)(void* context, uint32_t number);
    void setChannelResolver(ChannelResolver resolver, void* context);
    // The debug log of the monitors and duration lines (the transport's by default).
    void setDebugLog(LogDumper* log);

protected:
    void threadFunction() override;

private:
    struct State;
    static void* threadEntry(void* ticket);
    static void run(const std::shared_ptr<State>& state);
    void deliver(ReceivedReportBase* report, Channel* channel);
    // Wakes the callback thread to take the polling queues' drops.
    static void noteDrops(State& state);
    // The polling queues' drops, those of the error queue apart.
    static uint64_t takePollingDrops(State& state, uint64_t& lostErrors);
    // The library error reports of count drops, one a drop; of the error
    // queue's own (lostErrors) only to an error callback, else counted.
    static void reportDrops(State& state, uint64_t count, LogDumper* log, bool lostErrors);
    // Error reports that no queue takes: counted, with a debug-log line.
    static void countLostErrors(State& state, uint64_t count, LogDumper* log);

    // The pools' object sizes, ascending: a record of a given size comes from
    // the first pool that holds it, chosen at compile time.
    static constexpr std::size_t kPoolSizes[] = {
        sizeof(ReceivedReport<_KXC_ERROR>), sizeof(ReceivedReport<_KXC_MACROSTATE>),
        sizeof(ReceivedReport<_KXC_EVENT>), sizeof(ReceivedReport<_KXC_FRAME>),
        sizeof(ReceivedReport<_KXC_SIGNAL>), sizeof(ReceivedReport<_KXC_JUMBO_FRAME>),
        sizeof(ReceivedReport<_KXC_DTL>)};
    static constexpr std::size_t kPoolCount = std::size(kPoolSizes);
    static constexpr bool poolSizesAscend();
    // kPoolCount when no pool holds the size.
    static constexpr std::size_t poolIndexOf(std::size_t size)
    {
        for (std::size_t i = 0; i < kPoolCount; ++i)
            if (kPoolSizes[i] >= size)
                return i;
        return kPoolCount;
    }

    std::shared_ptr<State> state_;
    // The pools of state_, by index.
    ReportPool* pools_[kPoolCount] = {};
};

} // namespace kestrix
