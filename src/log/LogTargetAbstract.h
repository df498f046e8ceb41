#pragma once
// The base of every log writer. It keeps its own copy of the log
// configuration, a bounded queue of reports (small records in the entries,
// the others as copies), the output file with its opening, closing and
// rotation by size, the counters and times that the log file shows, the
// table of registered channels, and the state that the log writer thread
// drives. A format only turns single reports into bytes: it overrides the
// report slots (and the header and trailer) and hands its output to
// writeString, writeBlock or writeFilled.
//
// Threads: producers call the queue operations (under the owning log file's
// mutex); the owner calls the switches, registerChannel and the getters; the
// log writer thread does everything else. Lock order: the thread's lock,
// queueMutex, writeMutex, fileMutex, then the list of open paths or the
// file stream's own lock (innermost: taken inside the stream's calls only).
//
// Two clocks: the producers stamp each report with the stamping clock under
// queueMutex; the writer thread sets the slot clock to the report's time
// under writeMutex while a slot runs. So a producer never waits for a slot
// or a rotation, and the slots still see the time and channel of their
// report and the start of the measurement.

#include "core/SpinLook.h"
#include "kestrix/kx_records.h"
#include "log/LogConfig.h"
#include "log/LogFaultSink.h"
#include "log/LogFileStream.h"
#include "log/LogTimestamp.h"
#include "log/ReportRing.h"
#include "log/ReportWrapper.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrix {

class LogTargetThread;

enum LogTargetState : uint32_t {
    LogTargetInitial = 0,
    LogTargetManaged = 1,
    LogTargetOpening = 2,
    LogTargetWriting = 3,
    LogTargetClosing = 4,
    LogTargetClosed = 5,
    LogTargetClearToDelete = 6,
};

class LogTargetAbstract {
public:
    static constexpr size_t kCacheLine = 64;
    // A rotation never starts a new file below this size, whatever a loaded
    // configuration text stored.
    static constexpr uint64_t kMinRotationSize = 10240;
    // A failed open is tried again after this long.
    static constexpr std::chrono::seconds kOpenRetryInterval{1};
    // The open file is looked at this often (and at each close) for whether
    // it was removed.
    static constexpr std::chrono::seconds kRemovalCheckInterval{1};
    // Drops write one line, then none until this long has passed.
    static constexpr std::chrono::seconds kDropReportInterval{10};

    // The writer for the configuration's logFormat (never null), owned by
    // the caller.
    static LogTargetAbstract* create(const LogConfig& config);
    // Test seam: while set, create makes every writer with this function.
    using Factory = LogTargetAbstract* (*)(const LogConfig& config);
    static void setFactoryOverride(Factory factory);
    static const char* getStateName(uint32_t state);

    // Copies the configuration and registers with the log writer thread;
    // every report type starts off.
    explicit LogTargetAbstract(const LogConfig& config);
    LogTargetAbstract(const LogTargetAbstract&) = delete;
    LogTargetAbstract& operator=(const LogTargetAbstract&) = delete;
    // Deletes what is still queued. By then the writer is closed and out of
    // the thread's list.
    virtual ~LogTargetAbstract();

    virtual void enableAllReportTypes();
    // Disabled, the writer takes nothing more but keeps its queue and its
    // file (the log file's "stop"): what waits for the retry of a full
    // disk still reaches the file once the disk takes it.
    virtual void disableAllReportTypes();
    // Disables every type and asks the thread to finish the writer (the
    // log file's destroy): what waits for a full disk's retry is tried at
    // once, and what the disk still refuses is dropped, counted.
    virtual void stop();
    // A non-empty name replaces the given one; either way the writer may
    // now open its file. A name handed over while the open fails is tried
    // at once; one handed over while a file is open starts the next file.
    virtual void setFileName(const std::string& name);

    // Report slots, run on the log writer thread under writeMutex while the
    // current time and channel are the report's. They do nothing here.
    virtual void writeFrame(const _KXC_JUMBO_FRAME& frame);
    virtual void writeSignal(const _KXC_SIGNAL& signal);
    virtual void writeMacroState(const _KXC_MACROSTATE& state);
    virtual void writeError(const _KXC_ERROR& error);
    virtual void writeDebug(const char* text);
    virtual void writeDtlRequest(const _KXC_DTL& message);
    virtual void writeDtlResponse(const _KXC_DTL& message);
    virtual void writeEvent(const _KXC_EVENT& event);
    virtual void writeComment(const std::string& text);
    // Right after a file was opened and right before it is closed.
    virtual void writeHeader();
    virtual void writeTrailer();

    // Queue operations: copy the report when its type is enabled in the
    // configuration and at run time and no stop was asked for, stamp it,
    // count it and queue it. Nothing touches a file here.
    void queueFrame(const _KXC_FRAME& frame, int32_t channel);
    void queueJumboFrame(const _KXC_JUMBO_FRAME& frame, int32_t channel);
    void queueSignal(const _KXC_SIGNAL& signal, int32_t channel);
    void queueError(const _KXC_ERROR& error, int32_t channel);
    void queueEvent(const _KXC_EVENT& event, int32_t channel);
    void queueDebug(const char* text, int32_t channel);
    void queueComment(const std::string& text, int32_t channel);
    void queueMacroState(const _KXC_MACROSTATE& state, int32_t channel);
    void queueDtlRequest(const _KXC_DTL& message, int32_t channel);
    void queueDtlResponse(const _KXC_DTL& message, int32_t channel);

    // Sets the kind and, when the name is not empty, the name of a channel.
    void registerChannel(int32_t channel, int32_t kind, const std::string& name);
    int32_t getCurrentChannel() const { return slotChannel_; }
    // The registered kind (0 when none) and name (empty when none) of the
    // current channel.
    int32_t getCurrentChannelKind() const;
    const std::string& getCurrentChannelName() const;
    void setCurrentChannel(int32_t channel);
    // The stamping clock's current time becomes now (and the start of the
    // measurement while it has none).
    void updateClock();
    // Sets the slot clock's current time (and the start while unset); the
    // caller, the writer thread, holds writeMutex.
    void setCurrentTime(uint64_t microseconds);
    // The slot clock: the time of the report being written.
    const LogTimestamp& getClock() const { return slotClock_; }
    const LogConfig& getConfig() const { return config_; }

    // The output of the slots. With the rotation flag, a block that takes
    // the file past maxFilesize is the file's last: the file is closed and
    // the next one opened right after it; while a failed write waits for
    // its retry, the first block after a write that succeeds is. Headers
    // are never tested. What a slot hands over reaches the file whole or
    // not at all: a report whose bytes do not reach it is counted as
    // dropped.
    void writeString(const std::string& text, bool rotation);
    void writeBlock(const void* bytes, int32_t count, bool rotation);
    // The same for a slot that puts its text into the file's buffer itself:
    // fill gets room for up to most bytes and answers the end of what it
    // put there. It is not called while no file is open.
    template <class Fill>
    void writeFilled(size_t most, bool rotation, Fill&& fill);

    // Writer thread only (or a caller that drives the slots itself): open
    // closes the current file first; flushFile writes what waits in the
    // file's buffer, so that the byte count and the file show it, and
    // trims the queue to the room that a failed write's unwritten blocks
    // leave in the budget (none of the writer's locks held).
    bool open();
    void close();
    void flushFile();
    bool isFileOpen();
    // How many opens were tried, and whether the last one made a file.
    uint32_t getOpenAttempts() const { return openAttempts_.load(); }
    bool lastOpenSucceeded() const { return lastOpenSucceeded_.load(); }

    // Where the writer reports that its file cannot be created or written.
    void setFaultSink(std::shared_ptr<LogFaultSink> sink);
    // Writes the lines posted for the error stream (the last one becomes
    // the library's last error); any thread, with none of the writer's
    // locks held.
    void flushDiagnostics();

    // Queue side. enqueue expects queueMutex held.
    void setMemoryShare(uint64_t bytes);

    uint32_t getState() const { return state_.load(); }
    void setState(uint32_t state) { state_.store(state); }
    bool isFileNameGiven() const { return fileNameGiven_.load(); }
    bool isStopRequested() const { return stopRequested_.load(); }

    // Read without the writer's locks.
    uint64_t getBytesWritten() const { return stream_.bytesOnDisk(); }
    uint64_t getReportCount(uint32_t index) const;
    uint64_t getLastReportTime(uint32_t index) const;
    uint64_t getTimestampStart() const { return stampClock_.getStart(); }
    // Reports taken but never written: trimmed by the bound, discarded at
    // retirement or unload (still held because no file could be opened),
    // whose bytes did not reach the file, or that were in a file removed
    // while open.
    uint64_t getCountDropped() const { return droppedCount_.load(std::memory_order_relaxed); }
    uint64_t getQueuedBytes();
    size_t getQueuedCount();
    uint64_t getMemoryShare();
    // Writer thread only.
    const std::string& getCurrentFileName() const { return currentFileName_; }

    // Test seam for the quiet time of the drop line; zero or less restores
    // kDropReportInterval.
    static void setDropReportInterval(std::chrono::nanoseconds interval);

protected:
    // Queues a request until the writer is stopped, whatever its report
    // types; false when it was not taken.
    bool queueRequest(std::unique_ptr<ReportWrapperRequest> request);

    // The records small enough to travel inside a queue entry.
    union InlineRecord {
        _KXC_FRAME frame;
        _KXC_SIGNAL signal;
        _KXC_ERROR error;
        _KXC_EVENT event;
        _KXC_MACROSTATE macroState;
    };
    // A queued report, one cache line. A frame, signal, error, event or
    // macro state is kept in the entry itself, which the writer thread reads
    // in one go; a text, a jumbo frame, a DTL message or a request has a copy
    // of its own. Its charge (chargeOf) is what it holds in memory: the
    // entry, and the copy with its text.
    struct alignas(kCacheLine) QueueEntry {
        std::unique_ptr<ReportWrapperBase> copy; // empty for a record kept inline
        uint64_t time;
        int32_t channel;
        uint32_t type; // the LogReportType; LogReportAny for a request
        InlineRecord record;
    };
    static_assert(sizeof(QueueEntry) == kCacheLine);
    // The entries that the writer thread takes out of the queue at once: a
    // full block of the queue handed over as it lies, or fewer entries
    // moved out one by one.
    struct Batch {
        ReportRing<QueueEntry>::Block* block = nullptr;
        std::vector<QueueEntry> moved;
        size_t count = 0;
        QueueEntry& operator[](size_t index) { return block != nullptr ? block->slots[index] : moved[index]; }
    };

private:
    friend class LogTargetThread;

    // The start of the measurement, taken now when nothing set it yet.
    uint64_t takeMeasurementStart();
    // Whether a report of the type would be queued now.
    bool accepts(uint32_t type) const;
    template <class Copy, class Source>
    void queueReport(uint32_t type, const Source& source, int32_t channel, const uint32_t* deviceTime);
    void enqueue(std::unique_ptr<ReportWrapperBase> copy);
    // Queues an entry of the type and charge with the stamping clock's time
    // and the current channel, and answers it for its report (a slot that
    // holds a copy moved from or reset); queueMutex held.
    QueueEntry& appendEntry(uint32_t type, uint32_t charge);
    // Drops the oldest entries beyond the limit, leaving room for an entry
    // of that charge; queueMutex held.
    void trimQueue(uint64_t room = 0);
    // Empties the queue; the number of reports (requests do not count).
    // queueMutex held.
    uint64_t dropAll();
    // The producers and the writer thread hold the queue's lock for a few
    // microseconds at most: a short look takes it without the sleep and
    // wake-up of a blocked lock, which on a busy machine can cost the
    // sleeper milliseconds before it runs again.
    static constexpr int kQueueLookTries = 200;
    using QueueMutex = utils::LookMutex<kQueueLookTries>;
    // Takes back what batch holds (its written entries' copies, its block),
    // then fills it with up to limit of the oldest entries (one lock for
    // both); false when the queue was empty.
    bool takeOldest(Batch& batch, size_t limit);
    // Puts entries taken out but not written back in front of the queue.
    void putBack(Batch& batch, size_t from);
    // Takes back the copies of written entries for reuse; deletes the rest.
    void recycle(Batch& written);
    // The same with queueMutex held.
    void recycleLocked(Batch& written);
    // The queue charge of a report: the memory it holds while queued, its
    // entry and, for a copy, the copy's allocation and its text's, so that
    // the memory limit bounds what the queue holds.
    template <class Copy, class Source>
    static uint64_t chargeOf(const Source& source);
    // The charge of a queued entry.
    static uint32_t chargeOf(const QueueEntry& entry);
    // The charge of a copy of the type and size (ReportWrapperBase::size).
    static uint64_t chargeOfCopy(uint32_t type, uint32_t size);
    // A copy of the record: a kept one refilled, or a new one.
    template <class Copy, class Source>
    std::unique_ptr<ReportWrapperBase> makeCopy(const Source& source);
    // Keeps a copy that is done with for reuse, or deletes it; queueMutex
    // held.
    void release(std::unique_ptr<ReportWrapperBase> copy);
    // Releases the entry's copy, if it has one; queueMutex held.
    void release(QueueEntry& entry);
    // Deletes every queued copy unwritten (counted as dropped) and resets
    // the clock.
    void discardQueue();
    // Frees the queue's kept blocks and copies, for a writer that ends;
    // answers the most its queue held (charges).
    uint64_t releaseQueueMemory();
    // The most its queue held (charges).
    uint64_t getPeakQueuedBytes();
    // Counts what the file lost and starts or ends a burst of failures;
    // writer thread.
    void noteFileOutcome();
    // Starts a burst of failures with this status unless one runs.
    void raiseFault(uint16_t status);
    // Hands a raised fault to the sink; writer thread, no lock held.
    void deliverFault();
    // Counts drops for the cause (the first cause is kept for the last
    // line). followUp: the drops follow from a failure already posted (no
    // file, a failing write), whose text stays the last error; so do those
    // of a burst of failures that runs.
    void noteDropped(uint64_t count, std::string_view cause, bool followUp = false);
    // Posts a line for the error stream; the thread or the producer writes
    // it once no lock is held.
    struct Diagnostic {
        std::string text;
        bool followUp; // leaves the last error as it is
    };
    void postDiagnostic(std::string text, bool followUp = false);
    void takeDiagnostics(std::vector<Diagnostic>& out);
    static void writeDiagnostics(const std::vector<Diagnostic>& lines);
    // A last drop line when drops came after the line posted last; it names
    // the first cause beside the total.
    void postDropTotal();
    // Writer thread: whether setFileName handed over a name since the last
    // call.
    bool takeNameChange() { return nameChanged_.exchange(false); }
    // Writer thread: when the open file was removed (looked at once per
    // kRemovalCheckInterval), the next file of the same path is opened.
    void reopenIfRemoved();
    // Writer thread: a new name was handed over while the open failed; the
    // next try comes now and a failure is reported anew.
    void retryNow();
    // Writer thread only: the stream is only changed there.
    bool hasStream() const { return stream_.isOpen(); }
    // Writer thread only: the file failed and holds its writes back until
    // its next try.
    bool isFileWaiting() { return stream_.isWaiting(); }
    // Writer thread only: a failed write waits for a retry in the open file.
    bool isRetryPending() const { return stream_.isRetryPending(); }
    // Writer thread, for a writer that stops (its log file is destroyed):
    // the file's hold ends, and everything handed to it is tried at once,
    // as its close would.
    void endFileHold();
    // Copies the entry's report to its slot; writer thread, which holds
    // writeMutex (once for a batch of entries).
    void dispatch(const QueueEntry& entry);
    // Writer thread: holds fileMutex_ over a batch of entries, so that the
    // slots' writes do not take it for every row (a rotation lets it go
    // while the files change).
    void holdFile();
    void releaseFile();
    bool holdsFile() const { return batchFileLockOwner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    // Closes the file that a block took past the size limit and opens the
    // next; held: the caller holds the file for a batch.
    void rotateFile(bool held);
    void resetCounters();

    const LogConfig config_;
    std::map<int32_t, int32_t> registeredChannelKinds_;
    // The kinds of the channels below kKindTableSize, read for every row
    // without a map lookup (0 where none is registered, as in the map).
    static constexpr int32_t kKindTableSize = 64;
    std::array<int32_t, kKindTableSize> channelKinds_{};
    // Their names, pointing into registeredChannelNames_ (null for none).
    std::array<const std::string*, kKindTableSize> channelNames_{};
    std::map<int32_t, std::string> registeredChannelNames_;
    // The fields that each report touches are grouped by the thread that
    // writes them, one cache line apart, so that a producer and the writer
    // thread do not take each other's lines for every report.
    // Writer thread (the slots).
    alignas(kCacheLine) LogTimestamp slotClock_;
    std::mutex writeMutex_;
    int32_t slotChannel_ = 0;
    // Producer side, under queueMutex.
    alignas(kCacheLine) LogTimestamp stampClock_;
    int32_t currentChannel_ = 0;
    std::array<std::atomic<uint64_t>, kLogReportTypeCount> reportCounts_{};
    std::array<std::atomic<uint64_t>, kLogReportTypeCount> lastReportTimes_{};
    alignas(kCacheLine) std::string explicitFileName_;
    std::string currentFileName_;
    uint64_t memoryShare_ = 0;
    // The queue's memory budget: the smaller of maxMemorysize and the share.
    uint64_t queueBudget_ = 0;
    alignas(kCacheLine) QueueMutex queueMutex_;
    ReportRing<QueueEntry> queue_;
    // Copies of the fixed-size records too large for an entry (jumbo frames,
    // DTL messages) that were written or dropped, kept for reuse by class,
    // so that a steady stream of reports allocates nothing whatever the
    // writer thread's pace. The charges of the copies that exist (queued,
    // being written or kept) stay within the queue's limit and one batch of
    // the writer thread.
    std::array<std::vector<std::unique_ptr<ReportWrapperBase>>, 3> spares_;
    uint64_t copyBytes_ = 0;
    uint64_t queuedBytes_ = 0;
    uint64_t peakQueuedBytes_ = 0;
    alignas(kCacheLine) std::mutex fileMutex_;
    LogFileStream stream_;
    // The thread that holds fileMutex_ for a batch of entries (the writer
    // thread while it dispatches), whose slots then write without taking it.
    std::atomic<std::thread::id> batchFileLockOwner_{};
    // Read by the producers for every report.
    alignas(kCacheLine) std::atomic<uint32_t> state_{LogTargetInitial};
    std::atomic<bool> fileNameGiven_{false};
    std::atomic<bool> stopRequested_{false};
    std::array<std::atomic<bool>, kLogReportTypeCount> reportTypeEnabled_{};
    // Whether the configuration records a type at all.
    std::array<bool, kLogReportTypeCount> reportTypeConfigured_{};
    const uint64_t rotationSize_;

    // Writer thread state: the last plain frame in the jumbo layout, kept so
    // that a conversion touches only the bytes it needs.
    alignas(kCacheLine) _KXC_JUMBO_FRAME converted_{};
    uint32_t convertedDirty_ = 0;
    std::mutex fileNameLock_;
    bool inHeader_ = false;
    // The report being dispatched is one that counts (not a request).
    bool dispatchingReport_ = false;
    // The slot being dispatched handed bytes over.
    bool slotWrote_ = false;
    bool openFailing_ = false;
    // Why the last open failed (the writer thread's own).
    std::string openFailure_;
    // Set by setFileName, taken by the writer thread.
    std::atomic<bool> nameChanged_{false};
    // The path of a file that was removed while open: the next open takes
    // it again instead of a new name (under fileNameLock_).
    std::string reopenPath_;
    std::chrono::steady_clock::time_point nextRemovalCheck_{};
    // A burst of file failures runs (set on the writer thread, read by
    // producers whose drops follow it).
    std::atomic<bool> faultBurst_{false};
    std::atomic<uint32_t> openAttempts_{0};
    std::atomic<bool> lastOpenSucceeded_{false};
    std::mutex faultLock_;
    std::shared_ptr<LogFaultSink> faultSink_;
    std::atomic<uint16_t> pendingFault_{0};
    // A file was open before the current one (the writer thread's own).
    bool hadFile_ = false;
    std::chrono::steady_clock::time_point nextOpenAttempt_{};

    alignas(kCacheLine) std::atomic<uint64_t> droppedCount_{0};
    std::atomic<int64_t> lastDropNs_{INT64_MIN};
    // The total that the writer's last line gave.
    std::atomic<uint64_t> postedDropTotal_{0};
    // Why reports were dropped first (under diagnosticsLock_, set once).
    std::string firstDropCause_;
    std::atomic<bool> dropCauseKept_{false};
    std::mutex diagnosticsLock_;
    std::vector<Diagnostic> diagnostics_;
    std::atomic<bool> diagnosticsPending_{false};
    // Keeps the fields of a format's own class off the lines above.
    alignas(kCacheLine) char lineEnd_ = 0;
};

template <class Fill>
void LogTargetAbstract::writeFilled(size_t most, bool rotation, Fill&& fill)
{
    bool rotate = false;
    const bool held = holdsFile();
    {
        std::unique_lock<std::mutex> guard(fileMutex_, std::defer_lock);
        if (!held)
            guard.lock();
        char* const begin = stream_.claim(most);
        if (begin == nullptr)
            return;
        const char* const end = fill(begin);
        stream_.commit(end);
        if (end == begin)
            return;
        slotWrote_ = true;
        // The header's own block never starts a new file, so that a header
        // larger than the limit cannot rotate without end; nor does a block
        // while a failed write waits for its retry, whose blocks the close
        // would lose on a disk that is still full (the file rotates at the
        // first block after a write that succeeds).
        rotate = rotation && !inHeader_ && stream_.bytesHanded() > rotationSize_ && !stream_.isRetryPending();
        // The block that crosses the limit is the last of its file.
        if (rotate)
            stream_.endBlock(dispatchingReport_);
    }
    if (rotate)
        rotateFile(held);
}

// The writer of a format value without a format of its own: it opens and
// closes its files by the usual rules and writes nothing into them.
class LogTargetNull final : public LogTargetAbstract {
public:
    explicit LogTargetNull(const LogConfig& config) : LogTargetAbstract(config) {}
};

} // namespace kestrix
