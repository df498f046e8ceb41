/*
 * Hands received reports from the pushing thread to subscribers, a callback thread or polling
 * callers. A push runs the channel's subscribers at once, then puts the report in the callback
 * queue if a callback slot is registered, or else in the queue of its kind, where takes copy
 * records out. Each queue has its own mutex, bounded list and drop counter; the callback thread
 * collects the counters and turns losses into error reports. Pooled reports may be freed on
 * another thread than the one that allocated them. The callback thread works on a shared State,
 * which lets a callback destroy the owning object.
 */
#include "channel/ReportQueueThread.h"

#include "channel/Channel.h"
#include "channel/ChannelHost.h"
#include "channel/ReportRecords.h"
#include "core/DurationMeasurement.h"
#include "core/ErrorCodes.h"
#include "core/LogDumper.h"
#include "core/SpinLook.h"
#include "core/Timeout.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace kestrix {

// ---- pooled report storage -------------------------------------------------

namespace {

// The pool pointer stands in front of every report, keeping its alignment.
constexpr std::size_t kReportHeader = alignof(std::max_align_t);
constexpr std::size_t kBlocksPerSlab = 256;

// Works on the first bytes of the block, not of the object: callers step back by kReportHeader
// first.
ReportPool*& poolOfBlock(void* block)
{
    return *static_cast<ReportPool**>(block);
}

} // namespace

// Uses the same header as a pooled block. The null pool pointer tells operator delete to return
// the block to the heap, so a report is deleted the same way wherever it came from.
void* ReceivedReportBase::operator new(std::size_t size)
{
    void* block = ::operator new(size + kReportHeader);
    poolOfBlock(block) = nullptr;
    return static_cast<char*>(block) + kReportHeader;
}

void* ReceivedReportBase::operator new(std::size_t size, ReportPool& pool)
{
    // An object too large for the pool's blocks goes to the heap instead; its null header keeps
    // the later delete correct.
    if (size > pool.objectSize())
        return operator new(size);
    void* block = pool.allocate();
    // While a block is free, its list link lies over these same first bytes, so the pool pointer
    // has to be written again at each allocation.
    poolOfBlock(block) = &pool;
    return static_cast<char*>(block) + kReportHeader;
}

void ReceivedReportBase::operator delete(void* object)
{
    if (!object)
        return;
    void* block = static_cast<char*>(object) - kReportHeader;
    if (ReportPool* pool = poolOfBlock(block))
        pool->release(block);
    else
        ::operator delete(block);
}

// Called by the language when a constructor throws inside new (pool). The header decides the
// route, so the pool argument is not needed, and an object that fell back to the heap is handled
// too.
void ReceivedReportBase::operator delete(void* object, ReportPool&)
{
    operator delete(object);
}

// A block is object plus header, rounded up to a multiple of the header, so that each block of a
// slab starts aligned. With a 16-byte header and a 40-byte object: (40 + 16 + 15) / 16 * 16 = 64.
ReportPool::ReportPool(std::size_t objectSize)
    : objectSize_(objectSize),
      blockSize_((objectSize + kReportHeader + kReportHeader - 1) / kReportHeader * kReportHeader)
{
}

// Frees whole slabs along the chain stored in their first bytes, without looking at which blocks
// are in use, so no report from this pool may outlive it.
ReportPool::~ReportPool()
{
    void* slab = slabList_;
    while (slab) {
        // The link has to be read before the slab that holds it is freed.
        void* next = *static_cast<void**>(slab);
        ::operator delete(slab);
        slab = next;
    }
}

// Must be called with allocateMutex_ held, since it changes the slab chain and count. The new
// blocks go in front of the given list, and the new head is returned.
ReportPool::FreeBlock* ReportPool::carveSlab(FreeBlock* list)
{
    // A slab: its link to the previous slab, then its blocks.
    char* slab = static_cast<char*>(::operator new(kReportHeader + blockSize_ * kBlocksPerSlab));
    *reinterpret_cast<void**>(slab) = slabList_;
    slabList_ = slab;
    ++slabs_;
    // Runs from the last block to the first, so that the list hands blocks out in rising address
    // order.
    for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(slab + kReportHeader + i * blockSize_);
        block->next = list;
        list = block;
    }
    return list;
}

// Serves two lists: the first thread to allocate becomes the owner and uses ownerFree_ without a
// lock, while other threads share free_ under allocateMutex_. An empty list is refilled from the
// blocks that release() gave back and, failing that, from a new slab.
void* ReportPool::allocate()
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id owner = owner_.load(std::memory_order_relaxed);
    // If another thread wins this exchange, owner receives that thread's id and the caller takes
    // the locked path below.
    if (owner == std::thread::id{} && owner_.compare_exchange_strong(owner, self, std::memory_order_relaxed))
        owner = self;
    FreeBlock** list = &ownerFree_;
    std::unique_lock<std::mutex> guard(allocateMutex_, std::defer_lock);
    if (owner != self) {
        guard.lock();
        list = &free_;
    }
    // Takes the whole returned list in one exchange. Since single blocks are not popped from it, a
    // block freed and reused meanwhile cannot corrupt the links. Acquire pairs with the release
    // order in release(), which makes the links written there visible here.
    if (!*list)
        *list = returned_.exchange(nullptr, std::memory_order_acquire);
    // The owner arrives here without the mutex and needs it for the slab bookkeeping; other
    // threads hold it already.
    if (!*list) {
        if (!guard.owns_lock())
            guard.lock();
        *list = carveSlab(nullptr);
    }
    FreeBlock* block = *list;
    *list = block->next;
    // The next block was most likely last written on a consumer's core.
    if (*list)
        __builtin_prefetch(*list, 1);
    return block;
}

// Pushes the block on the returned list without a lock, from whichever thread deletes the report.
// An allocating thread picks it up once its own list is empty.
void ReportPool::release(void* block)
{
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = returned_.load(std::memory_order_relaxed);
    // A failed exchange stores the current head in freed->next, so the retry already links to the
    // right block.
    while (!returned_.compare_exchange_weak(freed->next, freed, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    }
}

std::size_t ReportPool::slabCount() const
{
    std::lock_guard<std::mutex> guard(allocateMutex_);
    return slabs_;
}

// ---- fill-level monitor ----------------------------------------------------

QueueLevelMonitor::QueueLevelMonitor(std::string name, LogDumper* log, uint32_t step, uint32_t warnLevel,
                                     uint32_t errorLevel)
    : name_(std::move(name)), log_(log), step_(step), warnLevel_(warnLevel), errorLevel_(errorLevel)
{
}

// Band 0 is the empty queue, band 1 holds lengths 1 to step_ - 1, and each further band spans
// step_ lengths. With a step of 5, length 4 is in band 1, 5 in band 2 and 10 in band 3. The step
// must not be zero.
uint32_t QueueLevelMonitor::band(std::size_t length) const
{
    return length == 0 ? 0 : static_cast<uint32_t>(length / step_ + 1);
}

// Acts only when the length enters a higher band than the current one, so growth within a band
// stays quiet. The fields have no lock of their own; the queue's mutex guards them.
void QueueLevelMonitor::increase(std::size_t length)
{
    if (length == 0 || !log_)
        return;
    const uint32_t b = band(length);
    if (b <= currentBand_)
        return;
    currentBand_ = b;
    if (length >= warnLevel_) {
        // The logged number is the upper edge of the band, not the exact length: with a step of 5,
        // length 5 is in band 2 and is logged as 10.
        log_->logf(length < errorLevel_ ? 3 : 6, "\"%s\" count increased to %d", name_.c_str(),
                   static_cast<int>(b * step_));
        warned_ = true;
    }
}

void QueueLevelMonitor::decrease(std::size_t length)
{
    if (!log_)
        return;
    const uint32_t b = band(length);
    if (b >= currentBand_)
        return;
    // The band follows the length down even when nothing is logged, so that a later rise is
    // noticed again.
    currentBand_ = b;
    // Below the warning level, only the first fall after a warning is logged. It closes the
    // warning in the log, and warned_ is then cleared.
    if (!warned_ && length < warnLevel_)
        return;
    log_->logf(length < errorLevel_ ? 3 : 6, "\"%s\" count decreased to %d", name_.c_str(),
               static_cast<int>(b * step_));
    if (length < warnLevel_)
        warned_ = false;
}

// ---- report list -----------------------------------------------------------

namespace {

// Takes a queue's mutex, trying a little before the thread sleeps on it: the
// other side holds it only for a few list operations, and a sleep and a
// wake-up cost far more.
std::mutex& lockQueue(std::mutex& mutex)
{
    // Returns with the mutex held, so callers must hand it to a guard with std::adopt_lock; a
    // plain guard would lock it a second time.
    utils::lockAfterLook(mutex, 64);
    return mutex;
}

} // namespace

// Creates the entry of a channel beyond the direct array on first use. Lookups that must leave the
// map unchanged go through findEnds().
ReportList::Ends& ReportList::endsOf(uint32_t channel)
{
    return channel < kDirectChannels ? direct_[channel] : others_[channel];
}

const ReportList::Ends* ReportList::findEnds(uint32_t channel) const
{
    if (channel < kDirectChannels)
        return &direct_[channel];
    const auto it = others_.find(channel);
    return it == others_.end() ? nullptr : &it->second;
}

// Links the report into two lists: one in arrival order over all channels, used to drop the
// oldest, and one per channel, used by takes. The links sit in the report itself, so a report can
// be in only one ReportList at a time.
void ReportList::pushBack(ReceivedReportBase* report)
{
    report->next_ = nullptr;
    report->prev_ = tail_;
    (tail_ ? tail_->next_ : head_) = report;
    tail_ = report;
    Ends& ends = endsOf(report->channel_);
    report->nextOfChannel_ = nullptr;
    report->prevOfChannel_ = ends.tail;
    (ends.tail ? ends.tail->nextOfChannel_ : ends.head) = report;
    ends.tail = report;
    ++size_;
}

// Removes a report from any position without walking either list. The report must be in this list.
// Where it has no neighbour on one side, the head or tail moves instead.
void ReportList::unlink(ReceivedReportBase* report)
{
    (report->prev_ ? report->prev_->next_ : head_) = report->next_;
    (report->next_ ? report->next_->prev_ : tail_) = report->prev_;
    Ends& ends = endsOf(report->channel_);
    (report->prevOfChannel_ ? report->prevOfChannel_->nextOfChannel_ : ends.head) = report->nextOfChannel_;
    (report->nextOfChannel_ ? report->nextOfChannel_->prevOfChannel_ : ends.tail) = report->prevOfChannel_;
    // With the links cleared, a caller that walks the list has to fetch the successor before it
    // unlinks.
    report->prev_ = report->next_ = report->prevOfChannel_ = report->nextOfChannel_ = nullptr;
    --size_;
}

ReceivedReportBase* ReportList::popFront()
{
    ReceivedReportBase* report = head_;
    if (report)
        unlink(report);
    return report;
}

// Returns null both for a channel that has no entry and for one whose reports are all gone.
ReceivedReportBase* ReportList::firstOfChannel(uint32_t channel) const
{
    const Ends* ends = findEnds(channel);
    return ends ? ends->head : nullptr;
}

// A negative channel empties the whole list. The reports go to the bin instead of being deleted
// here, so the caller can dispose of them after it has released the queue's mutex.
void ReportList::removeChannel(int64_t channel, ReportBin& bin)
{
    if (channel < 0) {
        while (ReceivedReportBase* report = popFront())
            bin.add(report);
        return;
    }
    ReceivedReportBase* report = firstOfChannel(static_cast<uint32_t>(channel));
    while (report) {
        ReceivedReportBase* next = report->nextOfChannel_;
        unlink(report);
        bin.add(report);
        report = next;
    }
}

void ReportList::clear()
{
    while (ReceivedReportBase* report = popFront())
        delete report;
}

// ---- the queues and the user-callback thread --------------------------------

namespace {

// Indexed by report kind; the extra last entry names the callback queue.
constexpr std::array<const char*, kReportKindCount + 1> kTypeNames = {
    "Frame report", "Jumbo Frame report", "Signal report",      "Error report",       "Event report",
    "Debug report", "Macro state report", "DTL request report", "DTL response report", "Callback",
};

#define KX_MANAGER_NAMES(PREFIX)                                                                        \
    {                                                                                                   \
        PREFIX "<FrameReport>::process", PREFIX "<JumboFrameReport>::process",                          \
            PREFIX "<SignalReport>::process", PREFIX "<ErrorReport>::process",                          \
            PREFIX "<EventReport>::process", PREFIX "<DebugReport>::process",                           \
            PREFIX "<MacroStateReport>::process", PREFIX "<DTLRequestReport>::process",                 \
            PREFIX "<DTLResponseReport>::process"                                                       \
    }
constexpr std::array<const char*, kReportKindCount> kIntNames = KX_MANAGER_NAMES("IntCallbackManager");
constexpr std::array<const char*, kReportKindCount> kExtNames = KX_MANAGER_NAMES("ExtCallbackManager");
#undef KX_MANAGER_NAMES

std::shared_ptr<Channel> connectionChannel(void* context, uint32_t number)
{
    auto* connection = static_cast<ChannelHost*>(context);
    if (!connection)
        return {};
    return connection->channelAt(number);
}

// The value that subscribers and slots of kind K receive, copied from the report.
template <ReportType K>
bool copyValue(const ReceivedReportBase& report, typename ReportKindTraits<K>::Value& out)
{
    using Value = typename ReportKindTraits<K>::Value;
    if constexpr (K == ReportDebug) {
        const auto* debug = dynamic_cast<const ReceivedReportDebug*>(&report);
        if (!debug)
            return false;
        out.value = debug->getText();
        return true;
    } else if constexpr (K == ReportDTLRequest || K == ReportDTLResponse) {
        const auto* dtl = report.as<_KXC_DTL>();
        if (!dtl)
            return false;
        out.value = dtl->getRecord();
        return true;
    } else if constexpr (K == ReportJumboFrame) {
        if (const auto* jumbo = report.as<_KXC_JUMBO_FRAME>()) {
            out = jumbo->getRecord();
            return true;
        }
        // A plain frame queued for jumbo readers keeps its small record until it is delivered, and
        // is widened here.
        if (const auto* frame = report.as<_KXC_FRAME>()) {
            convertFrameToJumboFrame(out, frame->getRecord());
            return true;
        }
        return false;
    } else {
        const auto* held = report.as<Value>();
        if (!held)
            return false;
        out = held->getRecord();
        return true;
    }
}

} // namespace

// Equal neighbours pass; only a falling pair makes the static_assert fail.
constexpr bool ReportQueueThread::poolSizesAscend()
{
    for (std::size_t i = 1; i < kPoolCount; ++i)
        if (kPoolSizes[i - 1] > kPoolSizes[i])
            return false;
    return true;
}
// Held through shared_ptr by both the object and the callback thread, and freed by whichever lets
// go last. That is why the queues, pools and flags that the thread uses live here and not in the
// object.
struct ReportQueueThread::State {
    static_assert(poolSizesAscend(), "a record takes the first pool that holds it");

    explicit State(ChannelHost* owner) : connection(owner), resolverContext(owner)
    {
        LogDumper* transportLog = owner ? owner->debugLog() : nullptr;
        log.store(transportLog);
        // Polling queues warn from 5 reports and use the higher log level from 50. The callback
        // queue has both limits at 2000, so its first message already has the higher level.
        for (std::size_t q = 0; q < kQueueCount; ++q) {
            const bool callback = q == kCallbackQueue;
            queues[q].monitor = QueueLevelMonitor(std::string("ReportQueue:") + kTypeNames[q], transportLog,
                                                  callback ? 100 : 5, callback ? 2000 : 5, callback ? 2000 : 50);
        }
        for (std::size_t size : kPoolSizes)
            pools.emplace_back(std::make_unique<ReportPool>(size));
    }

    // Gives null when there is no log or it is not open; callers then skip measuring and logging
    // altogether.
    LogDumper* openLog() const
    {
        LogDumper* l = log.load(std::memory_order_acquire);
        return l && l->isOpen() ? l : nullptr;
    }
    std::shared_ptr<Channel> channelOf(uint32_t number) const { return resolver(resolverContext, number); }

    ChannelHost* connection;
    std::atomic<LogDumper*> log{nullptr};
    ChannelResolver resolver = &connectionChannel;
    void* resolverContext;
    Queue queues[kQueueCount];
    // Sorted by object size; fixed after construction.
    std::vector<std::unique_ptr<ReportPool>> pools;
    // A polling queue counted a drop since the callback thread last looked;
    // under the callback queue's mutex.
    bool pollingDrops = false;
    // Error reports the error polling queue dropped with no error callback
    // to report them to.
    std::atomic<uint64_t> lostErrorReports{0};
    std::atomic<bool> stop{false};
    // Once wakeTakers() has set this, takes still hand out what is queued but no longer wait.
    std::atomic<bool> linkLost{false};
    // Set by the destructor when it runs on the callback thread itself: the
    // connection and its debug log are gone once the callback returns.
    std::atomic<bool> ownerGone{false};
    std::atomic<std::thread::id> threadId{};
};

ReportQueueThread::ReportQueueThread(ChannelHost* owner)
    : utils::AbstractThread("RQT"), state_(std::make_shared<State>(owner))
{
    // Plain pointers to pools that State owns, valid as long as state_ is held.
    for (std::size_t i = 0; i < kPoolCount; ++i)
        pools_[i] = state_->pools[i].get();
}

ReportQueueThread::~ReportQueueThread()
{
    stop();
    joinThread();
}

int ReportQueueThread::start()
{
    state_->stop.store(false);
    // The thread gets its own reference, because it may outlive this object. threadEntry() frees
    // the ticket; if the thread did not start, nobody else would, so it is freed here.
    auto* ticket = new std::shared_ptr<State>(state_);
    if (startNative(&ReportQueueThread::threadEntry, ticket) != 0) {
        delete ticket;
        return -1;
    }
    return 0;
}

void ReportQueueThread::stop()
{
    utils::AbstractThread::stop();
    // Set before the flush, which then takes each queue's mutex and notifies. The callback thread
    // thus either sees the flag in its wait condition or is already waiting and gets woken; in the
    // other order it could sleep on.
    state_->stop.store(true);
    flush(-1);
}

// A thread cannot join itself, so if a callback destroys the object, the thread is detached and
// ends by itself, as stop() has already set the flag that run() tests. A thread that was not
// started leaves the default id, which equals no running thread's id.
void ReportQueueThread::joinThread()
{
    if (state_->threadId.load() == std::this_thread::get_id()) {
        state_->ownerGone.store(true);
        detach();
    } else {
        join();
    }
}

void* ReportQueueThread::threadEntry(void* ticket)
{
    // The reference in this frame keeps State alive until run() returns, even if a callback
    // destroys the ReportQueueThread meanwhile.
    std::shared_ptr<State> state = std::move(*static_cast<std::shared_ptr<State>*>(ticket));
    delete static_cast<std::shared_ptr<State>*>(ticket);
    run(state);
    return nullptr;
}

void ReportQueueThread::threadFunction()
{
    run(state_);
}

// A null resolver restores the default lookup together with its context, because
// connectionChannel() casts the context to ChannelHost. Both fields are plain and change one after
// the other, so no other thread may be resolving channels during this call.
void ReportQueueThread::setChannelResolver(ChannelResolver resolver, void* context)
{
    state_->resolver = resolver ? resolver : &connectionChannel;
    state_->resolverContext = resolver ? context : state_->connection;
}

void ReportQueueThread::setDebugLog(LogDumper* log)
{
    state_->log.store(log);
    for (Queue& queue : state_->queues) {
        // Each monitor keeps its own copy of the log pointer and uses it under the queue's mutex,
        // so the copy is replaced under that mutex too.
        std::lock_guard<std::mutex> guard(queue.mutex);
        queue.monitor.setLog(log);
    }
}

const char* ReportQueueThread::getReportTypeName(uint32_t type)
{
    return type < kReportKindCount ? kTypeNames[type] : "Unknown";
}

// An index out of range yields queue 0 instead of reading past the array.
ReportQueueThread::Queue& ReportQueueThread::getQueue(ReportType type)
{
    const std::size_t index = static_cast<std::size_t>(type);
    return state_->queues[index < kQueueCount ? index : 0];
}

uint64_t ReportQueueThread::lostErrorReports() const
{
    return state_->lostErrorReports.load();
}

std::size_t ReportQueueThread::queuedCount(uint32_t queue)
{
    Queue& q = state_->queues[queue < kQueueCount ? queue : 0];
    std::lock_guard<std::mutex> guard(q.mutex);
    return q.reports.size();
}

bool ReportQueueThread::hasExternalCallback(const ReceivedReportBase& report)
{
    if (report.getType() >= kReportKindCount)
        return false;
    const std::shared_ptr<Channel> channel = state_->channelOf(report.getChannel());
    return channel && channel->getCallbackSlot(report.getType()).isRegistered();
}

namespace {

// How an append bounds the queue.
enum class Bound {
    // Every drop is a loss (the callback queue).
    Lossy,
    // A drop is a loss once the application reads the dropped report's
    // channel from the queue.
    Polled,
    // As Polled, for the jumbo-frame queue: a plain frame's copy is lost only
    // when the frame queue of its channel is not read (there it counts).
    PolledCopies,
    // A full queue refuses the new report instead (loss reports, which must
    // not push out the reports they stand beside).
    Refusing,
};

// Whether a dropped report counts as a loss.
bool isLoss(const ReceivedReportBase& dropped, Bound bound, const ReportQueueThread::Queue& queue,
            const ReportQueueThread::Queue* frames)
{
    if (bound == Bound::Lossy)
        return true;
    const uint32_t channel = dropped.getChannel();
    if (!queue.isRead(channel))
        return false;
    // Example: the copy of a plain frame does not count if the application reads that channel from
    // the frame queue, where the frame itself is accounted for. A true jumbo frame counts in
    // either case.
    return bound != Bound::PolledCopies || !dropped.as<_KXC_FRAME>() || !frames->isRead(channel);
}

// What an append did: whether its counted drops made the queue's unreported
// count nonzero, and whether a full queue refused the report.
struct Appended {
    bool firstCounted = false;
    bool refused = false;
};

// Appends the report, dropping the oldest beyond the bound (or refusing
// it); the drops that are losses are counted, to be reported. frames: the
// frame queue, for PolledCopies. A refused report stays the caller's.
Appended appendTo(ReportQueueThread::Queue& queue, ReceivedReportBase* report, uint32_t channel, bool wakeOne,
                  Bound bound, const ReportQueueThread::Queue* frames = nullptr)
{
    // Declared before the guard and so destroyed after the mutex is released: dropped reports are
    // not disposed of under the lock.
    ReportBin dropped;
    Appended appended;
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(lockQueue(queue.mutex), std::adopt_lock);
        if (bound == Bound::Refusing && queue.reports.size() >= ReportQueueThread::kMaxQueued) {
            appended.refused = true;
            return appended;
        }
        queue.reports.pushBack(report);
        queue.monitor.increase(queue.reports.size());
        uint64_t counted = 0;
        // The new report is already in, so the list briefly holds kMaxQueued + 1. The oldest goes
        // whatever its channel, which means that a busy channel can push out the reports of a
        // quiet one.
        while (queue.reports.size() > ReportQueueThread::kMaxQueued) {
            ReceivedReportBase* oldest = queue.reports.popFront();
            counted += isLoss(*oldest, bound, queue, frames);
            dropped.add(oldest);
            queue.monitor.decrease(queue.reports.size());
        }
        if (counted) {
            // Only the step from zero needs a signal; later drops add to a count that the callback
            // thread has yet to collect.
            appended.firstCounted = queue.dropped == 0;
            queue.dropped += counted;
        }
        // The callback queue has one waiter, its thread. A polling taker
        // waits for its own channel: with several waiting, one woken for
        // another channel's report would sleep on while its own waits. One
        // wake-up per wait is enough; the woken take takes all there is.
        const uint32_t key = wakeOne ? 64 : channel;
        if (queue.waiters > 0 && (wakeOne || queue.isAwaited(channel)) && !queue.wakePendingOf(key)) {
            queue.wakePendingOf(key) = true;
            wake = true;
        }
    }
    // Woken outside the lock, so the waiter does not run into it.
    if (wake) {
        if (wakeOne)
            queue.condition.notify_one();
        else
            queue.condition.notify_all();
    }
    return appended;
}

template <ReportType K>
void deliverInternal(Channel& channel, const ReceivedReportBase& report, LogDumper* log)
{
    auto& table = channel.subscribers<K>();
    if (table.empty())
        return;
    std::optional<DurationMeasurement> measurement;
    if (log)
        measurement.emplace(log, kIntNames[K], 20000, 50000);
    typename ReportKindTraits<K>::Value value{};
    // A report whose record does not match its kind reaches no subscriber, so its measurement is
    // cancelled.
    if (!copyValue<K>(report, value)) {
        if (measurement)
            measurement->cancel();
        return;
    }
    table.call(value);
}

template <ReportType K>
void deliverExternal(Channel& channel, const ReceivedReportBase& report, LogDumper* log,
                     const std::atomic<bool>& ownerGone)
{
    CallbackSlot& slot = channel.getCallbackSlot(K);
    // Tested again at delivery, since the callback may have been unregistered while the report
    // waited in the queue. The report is then not delivered.
    if (!slot.isRegistered())
        return;
    std::optional<DurationMeasurement> measurement;
    if (log)
        measurement.emplace(log, kExtNames[K], 1, 50000);
    typename ReportKindTraits<K>::Value value{};
    const bool delivered = copyValue<K>(report, value) && slot.deliver(&value);
    // A callback that closed the connection took the debug log with it.
    if (measurement && (!delivered || ownerGone.load()))
        measurement->cancel();
}

// Turns a kind known at run time into a template argument, so that each delivery is compiled for
// its own value type. An unknown kind does nothing.
template <template <ReportType> class Step, class... Args>
void byKind(ReportType kind, Args&&... args)
{
    switch (kind) {
    case ReportFrame: Step<ReportFrame>::run(args...); break;
    case ReportJumboFrame: Step<ReportJumboFrame>::run(args...); break;
    case ReportSignal: Step<ReportSignal>::run(args...); break;
    case ReportError: Step<ReportError>::run(args...); break;
    case ReportEvent: Step<ReportEvent>::run(args...); break;
    case ReportDebug: Step<ReportDebug>::run(args...); break;
    case ReportMacroState: Step<ReportMacroState>::run(args...); break;
    case ReportDTLRequest: Step<ReportDTLRequest>::run(args...); break;
    case ReportDTLResponse: Step<ReportDTLResponse>::run(args...); break;
    default: break;
    }
}

// A struct is needed because the template parameter Step of byKind() cannot take a function
// template.
template <ReportType K>
struct InternalStep {
    static void run(Channel& channel, const ReceivedReportBase& report, LogDumper* log)
    {
        deliverInternal<K>(channel, report, log);
    }
};

template <ReportType K>
struct ExternalStep {
    static void run(Channel& channel, const ReceivedReportBase& report, LogDumper* log,
                    const std::atomic<bool>& ownerGone)
    {
        deliverExternal<K>(channel, report, log, ownerGone);
    }
};

} // namespace

void ReportQueueThread::processInternal(Channel& channel, const ReceivedReportBase& report)
{
    if (!channel.hasSubscribers(report.getType()))
        return;
    byKind<InternalStep>(report.getType(), channel, report, state_->openLog());
}

void ReportQueueThread::processExternal(const ReceivedReportBase& report)
{
    const std::shared_ptr<Channel> channel = state_->channelOf(report.getChannel());
    if (!channel)
        return;
    byKind<ExternalStep>(report.getType(), *channel, report, state_->openLog(), state_->ownerGone);
}

// Takes ownership of the report. If its channel is not found, the report is still queued for
// polling, but no subscriber or callback sees it.
void ReportQueueThread::pushReport(ReceivedReportBase* report)
{
    if (!report)
        return;
    const std::shared_ptr<Channel> channel = state_->channelOf(report->getChannel());
    deliver(report, channel.get());
}

void ReportQueueThread::pushReport(ReceivedReportBase* report, Channel& channel)
{
    if (report)
        deliver(report, &channel);
}

// Subscribers run first, on the pushing thread, while the report is still owned here. A registered
// callback then gets the report alone: it does not also go to a polling queue.
void ReportQueueThread::deliver(ReceivedReportBase* report, Channel* channel)
{
    const ReportType kind = report->getType();
    if (kind >= kReportKindCount) {
        delete report;
        return;
    }
    State& state = *state_;
    if (channel) {
        processInternal(*channel, *report);
        if (channel->getCallbackSlot(kind).isRegistered()) {
            appendTo(state.queues[kCallbackQueue], report, report->getChannel(), true, Bound::Lossy);
            return;
        }
    }
    // The jumbo copy of a plain frame keeps the 32-byte record; takers and
    // callbacks widen it.
    ReceivedReportBase* jumbo = nullptr;
    if (kind == ReportFrame) {
        if (const auto* frame = report->as<_KXC_FRAME>())
            jumbo = makeReport(ReportJumboFrame, report->getChannel(), frame->getRecord());
    }
    // Read before the append, as is the record for the jumbo copy: once the report is queued, a
    // taker may free it at any moment.
    const uint32_t number = report->getChannel();
    bool firstCounted = appendTo(state.queues[kind], report, number, false, Bound::Polled).firstCounted;
    if (jumbo)
        firstCounted |= appendTo(state.queues[ReportJumboFrame], jumbo, number, false, Bound::PolledCopies,
                                 &state.queues[ReportFrame])
                            .firstCounted;
    if (firstCounted)
        noteDrops(state);
}

void ReportQueueThread::noteDrops(State& state)
{
    Queue& queue = state.queues[kCallbackQueue];
    {
        // The flag is part of the wait condition in run(), so it changes under that queue's mutex.
        // Otherwise the change could fall between the test and the sleep, and the wake-up would be
        // lost.
        std::lock_guard<std::mutex> guard(queue.mutex);
        state.pollingDrops = true;
    }
    queue.condition.notify_one();
}

// A negative channel clears every queue. Waiting takers are woken as well, but one that finds
// nothing waits on until its deadline, unless the stop or the lost link ends its wait.
void ReportQueueThread::flush(int channel)
{
    for (Queue& queue : state_->queues) {
        // Declared before the guard, so the removed reports are disposed of after the mutex is
        // released.
        ReportBin removed;
        std::lock_guard<std::mutex> guard(queue.mutex);
        queue.reports.removeChannel(channel, removed);
        queue.condition.notify_all();
        queue.monitor.decrease(queue.reports.size());
    }
}

void ReportQueueThread::wakeTakers()
{
    state_->linkLost.store(true);
    for (Queue& queue : state_->queues) {
        // Under the lock: a taker tests the flag under it before it waits.
        std::lock_guard<std::mutex> guard(queue.mutex);
        queue.condition.notify_all();
    }
}

// Takes a batch under the callback queue's mutex, then reports losses and delivers without it, so
// a slow callback does not hold up the threads that push.
void ReportQueueThread::run(const std::shared_ptr<State>& state)
{
    state->threadId.store(std::this_thread::get_id());
    Queue& queue = state->queues[kCallbackQueue];
    std::array<ReceivedReportBase*, kCallbackBatch> batch{};
    // Delivery goes through a face over the shared state, never through the
    // object, which a callback may destroy.
    while (!state->stop.load()) {
        std::size_t count = 0;
        uint64_t drops = 0;
        bool pollingDrops = false;
        {
            std::unique_lock<std::mutex> lock(lockQueue(queue.mutex), std::adopt_lock);
            if (queue.reports.empty()) {
                // Sleeps until a report or a polling queue's drop comes, or
                // the stop's flush wakes it.
                ++queue.waiters;
                queue.condition.wait(lock, [&] {
                    return state->stop.load() || !queue.reports.empty() || state->pollingDrops;
                });
                --queue.waiters;
                queue.wakePendingOf(64) = false;
            }
            while (count < batch.size() && !queue.reports.empty()) {
                batch[count++] = queue.reports.popFront();
                queue.monitor.decrease(queue.reports.size());
            }
            drops = std::exchange(queue.dropped, 0);
            // Cleared before the polling counters are read. A drop that comes in between is either
            // still included in them or finds its counter at zero and raises the flag again.
            pollingDrops = std::exchange(state->pollingDrops, false);
        }
        uint64_t lostErrors = 0;
        if (pollingDrops)
            drops += takePollingDrops(*state, lostErrors);
        // Reports of one channel come in runs: one lookup serves a run.
        std::shared_ptr<Channel> channel;
        uint32_t number = 0;
        LogDumper* log = count || drops || lostErrors ? state->openLog() : nullptr;
        // The dropped reports were older than the batch: their report comes first.
        if (drops && !state->stop.load())
            reportDrops(*state, drops, log, false);
        if (lostErrors && !state->stop.load())
            reportDrops(*state, lostErrors, log, true);
        for (std::size_t i = 0; i < count; ++i) {
            ReceivedReportBase* report = batch[i];
            // A callback may stop the thread in mid-batch; the rest of the batch is then freed
            // without delivery.
            if (!state->stop.load()) {
                if (!channel || number != report->getChannel()) {
                    number = report->getChannel();
                    channel = state->channelOf(number);
                }
                if (channel)
                    byKind<ExternalStep>(report->getType(), *channel, *report, log, state->ownerGone);
            }
            delete report;
        }
    }
}

// Collects and resets the counters, locking one queue at a time. Losses of the error queue are
// kept apart because reportDrops() only counts them when there is no error callback.
uint64_t ReportQueueThread::takePollingDrops(State& state, uint64_t& lostErrors)
{
    uint64_t drops = 0;
    for (std::size_t kind = 0; kind < kReportKindCount; ++kind) {
        Queue& queue = state.queues[kind];
        std::lock_guard<std::mutex> guard(lockQueue(queue.mutex), std::adopt_lock);
        (kind == ReportError ? lostErrors : drops) += std::exchange(queue.dropped, 0);
    }
    return drops;
}

// Makes one error report for each lost report, so 3 drops give 3 reports. Subscribers get it
// first, then the error callback or, without one, the polling error queue.
void ReportQueueThread::reportDrops(State& state, uint64_t count, LogDumper* log, bool lostErrors)
{
    // A report of the device's own channel, as every library error report.
    _KXC_ERROR record{};
    record.timestamp = static_cast<uint32_t>(utils::Timeout::steadyMilliseconds());
    record.type = -1;
    record.status = LibraryErrorReportQueueFull;
    const std::shared_ptr<Channel> channel = state.channelOf(0);
    const bool callback = channel && channel->getCallbackSlot(ReportError).isRegistered();
    // These losses mean that the error queue itself overflowed, so no more reports are put into
    // it. They are tallied and logged, and subscribers are not called either.
    if (lostErrors && !callback) {
        countLostErrors(state, count, log);
        return;
    }
    uint64_t refused = 0;
    // The flag is tested each time round, because a subscriber or callback may stop the thread
    // during the loop.
    for (uint64_t i = 0; i < count && !state.stop.load(); ++i) {
        ReceivedReport<_KXC_ERROR> report(ReportError, 0, record);
        if (channel && channel->hasSubscribers(ReportError))
            deliverInternal<ReportError>(*channel, report, log);
        // Delivered here rather than queued behind the reports that pushed
        // the lost ones out; without an error callback it is polled.
        if (callback) {
            deliverExternal<ReportError>(*channel, report, log, state.ownerGone);
            continue;
        }
        // Pooled, as the receiver's reports: a loss costs no allocation.
        auto* queued = new (*state.pools[poolIndexOf(sizeof(ReceivedReport<_KXC_ERROR>))])
            ReceivedReport<_KXC_ERROR>(ReportError, 0, record);
        const Appended appended = appendTo(state.queues[ReportError], queued, 0, false, Bound::Refusing);
        if (appended.refused) {
            // A refused report was not queued and is still owned here.
            delete queued;
            ++refused;
        } else if (appended.firstCounted) {
            noteDrops(state);
        }
    }
    if (refused)
        countLostErrors(state, refused, log);
}

void ReportQueueThread::countLostErrors(State& state, uint64_t count, LogDumper* log)
{
    // fetch_add returns the value before the addition: with 5 counted so far and 3 new ones, it
    // gives 5 and the total is 8.
    const uint64_t total = state.lostErrorReports.fetch_add(count) + count;
    if (log)
        log->logf(6, "\"%s\" lost %llu reports, %llu in all", state.queues[ReportError].monitor.getName().c_str(),
                  static_cast<unsigned long long>(count), static_cast<unsigned long long>(total));
}

// ---- takes ------------------------------------------------------------------

namespace {

template <class Record>
bool copyTaken(const ReceivedReportBase& report, Record& out)
{
    // A jumbo take also accepts plain frames and widens them. In other takes a report with a
    // different record type is not copied, and takeLocked() leaves it in the queue.
    if constexpr (std::is_same_v<Record, _KXC_JUMBO_FRAME>) {
        if (const auto* frame = report.as<_KXC_FRAME>()) {
            convertFrameToJumboFrame(out, frame->getRecord());
            return true;
        }
    }
    if (const auto* held = report.as<Record>()) {
        out = held->getRecord();
        return true;
    }
    return false;
}

// Needs the queue's mutex held. Walks only the given channel's reports, oldest first; those that
// do not match stay queued in their order.
template <class Record, class Match>
int takeLocked(ReportQueueThread::Queue& queue, Record* out, uint32_t maxCount, uint32_t channel, Match match,
               ReportBin& taken)
{
    uint32_t count = 0;
    ReceivedReportBase* report = queue.reports.firstOfChannel(channel);
    while (report && count < maxCount) {
        // Fetched first, because unlink() clears the links of the report.
        ReceivedReportBase* next = ReportList::nextOfChannel(report);
        if (match(*report) && copyTaken(*report, out[count])) {
            ++count;
            queue.reports.unlink(report);
            taken.add(report);
            queue.monitor.decrease(queue.reports.size());
        }
        report = next;
    }
    return static_cast<int>(count);
}

bool anyReport(const ReceivedReportBase&)
{
    return true;
}

} // namespace

// Waits for the first report only, not until maxCount is reached: with 2 reports queued and a
// maxCount of 10, it returns 2 at once. A timeout of zero or less means no waiting.
template <class Record>
int ReportQueueThread::takeReports(Record* out, uint32_t kind, uint32_t maxCount, uint32_t channel, int timeoutMs)
{
    if (!out || kind >= kReportKindCount)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    Queue& queue = state_->queues[kind];
    // From here on, a dropped report of this channel counts as a loss in this queue, even if this
    // take finds nothing.
    queue.markRead(channel);
    ReportBin taken;
    std::unique_lock<std::mutex> lock(lockQueue(queue.mutex), std::adopt_lock);
    int count = takeLocked(queue, out, maxCount, channel, anyReport, taken);
    if (count > 0 || timeoutMs < 1 || maxCount == 0 || state_->linkLost.load())
        return count;
    queue.addWaiter(channel);
    // The deadline is a fixed point in time, so wake-ups that bring no report do not lengthen the
    // wait.
    while (count == 0) {
        const bool timedOut = queue.condition.wait_until(lock, deadline) == std::cv_status::timeout;
        // While this mark is set, appendTo() sends no further wake-up for the channel; clearing it
        // lets the next append wake a taker again.
        queue.wakePendingOf(channel) = false;
        if (queue.reports.firstOfChannel(channel))
            count = takeLocked(queue, out, maxCount, channel, anyReport, taken);
        // Tested after the take, so a report that arrives just as the time runs out is still
        // returned.
        if (timedOut || state_->stop.load() || state_->linkLost.load())
            break;
    }
    queue.removeWaiter(channel);
    // Reports beyond this take that other waiters of the channel may want.
    if (queue.isAwaited(channel) && queue.reports.firstOfChannel(channel))
        queue.condition.notify_all();
    return count;
}

// The template's body is defined in this source file, so the record types that callers elsewhere
// use have to be instantiated here.
template int ReportQueueThread::takeReports<_KXC_FRAME>(_KXC_FRAME*, uint32_t, uint32_t, uint32_t, int);
template int ReportQueueThread::takeReports<_KXC_JUMBO_FRAME>(_KXC_JUMBO_FRAME*, uint32_t, uint32_t, uint32_t, int);
template int ReportQueueThread::takeReports<_KXC_ERROR>(_KXC_ERROR*, uint32_t, uint32_t, uint32_t, int);
template int ReportQueueThread::takeReports<_KXC_DTL>(_KXC_DTL*, uint32_t, uint32_t, uint32_t, int);

// Does not wait. A negative signalNumber takes any signal; otherwise only matching ones leave the
// queue. With indices 3, 5, 3 queued, signalNumber 3 and maxCount 2, both 3s are taken and the 5
// stays.
int ReportQueueThread::takeSignalReports(_KXC_SIGNAL* out, int maxCount, uint32_t channel, int signalNumber)
{
    if (!out || maxCount <= 0)
        return 0;
    Queue& queue = state_->queues[ReportSignal];
    queue.markRead(channel);
    ReportBin taken;
    std::lock_guard<std::mutex> guard(lockQueue(queue.mutex), std::adopt_lock);
    return takeLocked(
        queue, out, static_cast<uint32_t>(maxCount), channel,
        [signalNumber](const ReceivedReportBase& r) {
            if (signalNumber < 0)
                return true;
            const auto* signal = r.as<_KXC_SIGNAL>();
            return signal && signal->getRecord().index == static_cast<uint32_t>(signalNumber);
        },
        taken);
}

} // namespace kestrix
