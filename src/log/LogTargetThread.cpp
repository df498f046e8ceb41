#include "log/LogTargetThread.h"

#include "core/MemoryPlatform.h"
#include "log/LogConfig.h"
#include "log/LogTargetAbstract.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kestrix {

LogTargetThread& LogTargetThread::instance()
{
    // Never destroyed: a thread still running at unload meets no dead object.
    static LogTargetThread* const thread = new LogTargetThread;
    return *thread;
}

LogTargetThread::LogTargetThread() : utils::AbstractThread("KX-LogWT", false) {}

_KXC_JUMBO_FRAME LogTargetThread::convertFrame(const _KXC_FRAME& frame)
{
    _KXC_JUMBO_FRAME jumbo{};
    convertFrame(frame, jumbo, sizeof jumbo.data);
    return jumbo;
}

void LogTargetThread::addTarget(LogTargetAbstract* writer)
{
    std::lock_guard<std::mutex> guard(lock_);
    writers.push_back(writer);
    writer->setState(LogTargetManaged);
    // The new log may take what ended ones freed.
    giveBackArmed_ = false;
    splitMemory();
    if (!isRunning() && !startBlocked_.load()) {
        finishRequested_.store(false);
        finished_.store(false);
        start();
    }
}

bool LogTargetThread::isActive() const
{
    return isRunning() && !finished_.load();
}

void LogTargetThread::disposeInactive(LogTargetAbstract* writer)
{
    std::vector<LogTargetAbstract::Diagnostic> lines;
    bool heldMuch = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        writers.erase(std::remove(writers.begin(), writers.end(), writer), writers.end());
        writer->discardQueue();
        writer->close();
        writer->postDropTotal();
        writer->takeDiagnostics(lines);
        heldMuch = writer->releaseQueueMemory() >= kGiveBackBytes;
        splitMemory();
    }
    LogTargetAbstract::writeDiagnostics(lines);
    if (heldMuch)
        utils::platform::giveBackFreedMemory();
}

void LogTargetThread::wake()
{
    // Only the first caller after the thread fell asleep signals it.
    if (!sleeping_.load(std::memory_order_relaxed) || !sleeping_.exchange(false))
        return;
    std::lock_guard<std::mutex> guard(sleepLock_);
    wakeRequested_ = true;
    sleepCondition_.notify_one();
}

bool LogTargetThread::isGiveBackPending()
{
    std::lock_guard<std::mutex> guard(lock_);
    return giveBackArmed_;
}

void LogTargetThread::setGiveBackDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(lock_);
    giveBackDelay_ = delay.count() > 0 ? delay : kGiveBackDelay;
}

std::chrono::milliseconds LogTargetThread::giveBackWhenDue(std::chrono::milliseconds most)
{
    if (!giveBackArmed_.load(std::memory_order_relaxed))
        return most;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!giveBackArmed_)
            return most;
        const auto now = std::chrono::steady_clock::now();
        if (now < giveBackAt_)
            return std::min(most, std::chrono::ceil<std::chrono::milliseconds>(giveBackAt_ - now));
        giveBackArmed_ = false;
        memoryFreed_ = false;
    }
    utils::platform::giveBackFreedMemory();
    giveBacks_.fetch_add(1);
    return most;
}

size_t LogTargetThread::getWriterCount()
{
    std::lock_guard<std::mutex> guard(lock_);
    return writers.size();
}

void LogTargetThread::sleepFor(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> guard(sleepLock_);
    sleeping_.store(true);
    sleepCondition_.wait_for(guard, duration, [this] { return wakeRequested_ || finishRequested_.load(); });
    wakeRequested_ = false;
    sleeping_.store(false);
}

void LogTargetThread::splitMemory()
{
    if (writers.empty())
        return;
    const uint64_t share = LogConfig::getGlobalMaxLogMemory() / writers.size();
    for (LogTargetAbstract* writer : writers)
        writer->setMemoryShare(share);
}

LogTargetThread::Written LogTargetThread::writeQueued(LogTargetAbstract* writer)
{
    // Entries are taken out in batches, one lock for each, so that the
    // producers meet the queue's lock seldom. Full batches are written one
    // after the other; a short one ends the turn (what arrives meanwhile
    // waits for the next look, or wakes the thread once a batch is full),
    // unless the writer is stopping, which writes everything.
    // A queue block is one batch: a queue that runs ahead hands its blocks over.
    static_assert(ReportRing<LogTargetAbstract::QueueEntry>::kBlockSlots == kBatchSize);
    Written written;
    const bool everything = writer->isStopRequested() || finishRequested_.load();
    for (;;) {
        // A file removed meanwhile is replaced before the next batch: the
        // batch reaches a file that is still there, or the opening step.
        writer->reopenIfRemoved();
        // While a failed file waits for its next try, the queue holds what
        // comes within its budget, also after its owner's "stop"; a
        // stopping writer ends the hold and hands everything over, tried at
        // once. The batch written last is given back by the next take.
        if (everything && writer->hasStream())
            writer->endFileHold();
        if (!writer->hasStream() || (!everything && writer->isFileWaiting()) ||
            !writer->takeOldest(batch_, kBatchSize))
            break;
        const bool full = batch_.count == kBatchSize;
        // The slots' lock and the file's are taken once for the batch; the
        // queue's lock comes before them, so it is let go before the queue
        // is touched.
        std::unique_lock<std::mutex> slots(writer->writeMutex_);
        writer->holdFile();
        // A write that fails holds the file back from the next report on:
        // the rest of the batch waits in the queue for the retry, as what
        // comes after it does.
        size_t dispatched = 0;
        while (dispatched < batch_.count && writer->hasStream() && (everything || !writer->isFileWaiting()))
            writer->dispatch(batch_[dispatched++]);
        writer->releaseFile();
        slots.unlock();
        written.any = written.any || dispatched != 0;
        // So does the rest after a rotation whose next file could not be
        // opened, for the opening step's next try.
        if (dispatched < batch_.count) {
            writer->putBack(batch_, dispatched);
            break;
        }
        if (!full && !everything)
            break;
        written.more = true;
    }
    writer->recycle(batch_);
    return written;
}

bool LogTargetThread::step(LogTargetAbstract* writer)
{
    bool worked = false;
    for (;;) {
        switch (writer->getState()) {
        case LogTargetManaged:
            if (writer->isFileNameGiven()) {
                writer->setState(LogTargetOpening);
                continue;
            }
            if (writer->isStopRequested()) {
                writer->setState(LogTargetClosing);
                continue;
            }
            return worked;
        case LogTargetOpening: {
            // A new name is tried at once, and its failure reported anew.
            if (writer->takeNameChange())
                writer->retryNow();
            if (writer->openFailing_ && std::chrono::steady_clock::now() < writer->nextOpenAttempt_) {
                // No file takes the reports until the next try: the queue
                // keeps them within its memory budget for the file to come.
                if (writer->isStopRequested()) {
                    writer->setState(LogTargetClosing);
                    continue;
                }
                return worked;
            }
            {
                // The header shows the start of the measurement.
                const uint64_t start = writer->takeMeasurementStart();
                std::lock_guard<std::mutex> guard(writer->writeMutex_);
                writer->setCurrentTime(start);
            }
            worked = true;
            if (!writer->open()) {
                if (writer->isStopRequested()) {
                    writer->setState(LogTargetClosing);
                    continue;
                }
                return worked;
            }
            writer->setState(LogTargetWriting);
            continue;
        }
        case LogTargetWriting: {
            if (!writer->hasStream()) {
                writer->setState(LogTargetOpening);
                continue;
            }
            // A name handed over while a file is open starts the next file,
            // once no failed write waits for its retry in this one (as a
            // rotation waits): its close would lose them on a full disk.
            if (!writer->isRetryPending() && writer->takeNameChange()) {
                writer->open();
                worked = true;
                continue;
            }
            // The stop request is read before the queue: whatever was queued
            // before the stop is then seen by this turn and written, not
            // discarded with the closing writer.
            const bool stopping = writer->isStopRequested();
            const Written written = writeQueued(writer);
            // What the turn wrote goes out now, so that the file and its byte
            // count show it while the writer waits for more.
            if (!written.more)
                writer->flushFile();
            if (!writer->hasStream()) {
                writer->setState(LogTargetOpening);
                return true;
            }
            if (!written.any && stopping) {
                writer->setState(LogTargetClosing);
                continue;
            }
            // After a short batch the writer had all there was: the thread
            // may rest until more comes.
            return worked || written.more || (written.any && writer->isStopRequested());
        }
        case LogTargetClosing:
            writer->close();
            writer->setState(LogTargetClosed);
            return true;
        default:
            return worked;
        }
    }
}

bool LogTargetThread::retireClosed()
{
    bool worked = false;
    std::vector<LogTargetAbstract::Diagnostic> lines;
    std::vector<LogTargetAbstract*> handedBack;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (;;) {
            const auto closed = std::find_if(writers.begin(), writers.end(), [](LogTargetAbstract* writer) {
                return writer->getState() == LogTargetClosed;
            });
            if (closed == writers.end())
                break;
            LogTargetAbstract* writer = *closed;
            writers.erase(closed);
            writer->discardQueue();
            writer->postDropTotal();
            writer->takeDiagnostics(lines);
            // The queue's memory is freed with the writer: here, or by the
            // owner a writer is handed back to, which deletes it once its
            // wait ends. The allocator keeps it for a log that follows, and
            // gives it back to the system once no log has started for a
            // while. (Freeing it here, before the owner's delete, made the
            // next log in the process run slower.)
            if (writer->getPeakQueuedBytes() >= kGiveBackBytes)
                memoryFreed_ = true;
            if (writer->getConfig().blockOnDestruction)
                handedBack.push_back(writer);
            else
                delete writer;
            splitMemory();
            worked = true;
        }
        if (worked && memoryFreed_) {
            giveBackArmed_ = true;
            giveBackAt_ = std::chrono::steady_clock::now() + giveBackDelay_;
        }
    }
    LogTargetAbstract::writeDiagnostics(lines);
    // Past this point the writer belongs to its owner, whose wait ends only
    // now that the writer's last lines are out.
    for (LogTargetAbstract* writer : handedBack)
        writer->setState(LogTargetClearToDelete);
    return worked;
}

void LogTargetThread::threadFunction()
{
    run();
}

void LogTargetThread::run()
{
    size_t position = 0;
    while (!finishRequested_.load()) {
        LogTargetAbstract* writer = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!writers.empty()) {
                if (position >= writers.size())
                    position = 0;
                writer = writers[position];
            }
        }
        if (writer == nullptr) {
            sleepFor(giveBackWhenDue(kEmptySleep));
            continue;
        }
        bool worked = step(writer);
        writer->flushDiagnostics();
        writer->deliverFault();
        if (!worked)
            ++position;
        if (retireClosed())
            worked = true;
        const std::chrono::milliseconds rest = giveBackWhenDue(kIdleSleep);
        if (!worked)
            sleepFor(rest);
    }
    finishWriters();
}

void LogTargetThread::finishWriters()
{
    std::vector<LogTargetAbstract::Diagnostic> lines;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (LogTargetAbstract* writer : writers) {
            const uint32_t state = writer->getState();
            if (writer->hasStream()) {
                writeQueued(writer);
                writer->close();
                // A stopped writer is done; one whose owner lives on opens a
                // new file if the thread runs again.
                if (writer->isStopRequested())
                    writer->setState(LogTargetClosed);
            } else if (state != LogTargetClosed && state != LogTargetClearToDelete) {
                writer->discardQueue();
            }
            writer->postDropTotal();
            writer->takeDiagnostics(lines);
        }
        finished_.store(true);
    }
    {
        std::lock_guard<std::mutex> guard(sleepLock_);
        finishedCondition_.notify_all();
    }
    LogTargetAbstract::writeDiagnostics(lines);
}

void LogTargetThread::finishAtUnload()
{
    if (!isRunning())
        return;
    finishRequested_.store(true);
    {
        std::lock_guard<std::mutex> guard(sleepLock_);
        sleepCondition_.notify_all();
    }
    bool done = false;
    {
        std::unique_lock<std::mutex> guard(sleepLock_);
        done = finishedCondition_.wait_for(guard, kUnloadWait, [this] { return finished_.load(); });
    }
    // The body returns right after it finished; a thread still busy after
    // the wait is left alone (the library stays mapped).
    if (done)
        join();
}

} // namespace kestrix
