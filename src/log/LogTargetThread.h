#pragma once
// The one log writer thread of the process ("KX-LogWT"). It drives every
// writer's state machine, writes each writer's queued reports into its file
// in order (a writer keeps the thread while it has work), retires closed
// writers and shares the global log memory budget among the writers.
//
// Made on first use and never destroyed. It runs until the library unloads:
// then writers with a file write their queue and close it, and the unload
// waits about a second at most. A later registration starts it again.

#include "core/AbstractThread.h"
#include "kestrix/kx_records.h"
#include "log/LogTargetAbstract.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace kestrix {

class LogTargetThread : public utils::AbstractThread {
public:
    static constexpr std::chrono::milliseconds kIdleSleep{10};
    static constexpr std::chrono::milliseconds kEmptySleep{100};
    static constexpr std::chrono::milliseconds kUnloadWait{1000};
    static constexpr size_t kBatchSize = 256;
    // When a writer whose queue held this much has ended (its memory is
    // freed with the writer), the allocator gives what it holds free back
    // to the system once no log has started for kGiveBackDelay: a log that
    // follows soon takes the freed memory again instead of having its
    // pages faulted in anew.
    static constexpr uint64_t kGiveBackBytes = uint64_t{1} << 20;
    static constexpr std::chrono::milliseconds kGiveBackDelay{200};

    static LogTargetThread& instance();

    // Appends the writer, makes it "Managed", shares the budget anew and
    // starts the thread when it is not running.
    void addTarget(LogTargetAbstract* writer);
    // Whether the thread runs and will go on stepping its writers.
    bool isActive() const;
    // For an owner whose writer the thread will never finish (it is not
    // running): takes the writer out of the list and discards its queue,
    // counted as dropped. The owner then deletes it.
    void disposeInactive(LogTargetAbstract* writer);
    // Wakes the thread when it sleeps; costs nothing otherwise.
    void wake();
    size_t getWriterCount();

    // The library's unload step (also for tests): writers with a file write
    // their queue and close it, those without discard theirs; waits at most
    // kUnloadWait for the thread to finish.
    void finishAtUnload();

    // A plain frame in the jumbo layout: the fields copied, the valid data
    // bytes copied and the rest of the data zero; the length kept as it came.
    static _KXC_JUMBO_FRAME convertFrame(const _KXC_FRAME& frame);
    // The same into a record that is reused: only its first dirty data
    // bytes can be non-zero; answers how many are now. Inline: the writer
    // thread converts every plain frame.
    static uint32_t convertFrame(const _KXC_FRAME& frame, _KXC_JUMBO_FRAME& jumbo, uint32_t dirty)
    {
        const uint32_t valid = validDataLength(frame);
        jumbo.channel = frame.channel;
        jumbo.timestamp = frame.timestamp;
        jumbo.hostTime = frame.hostTime;
        jumbo.frameId = frame.frameId;
        jumbo.length = frame.length;
        std::memcpy(jumbo.data, frame.data, valid);
        if (dirty > valid)
            std::memset(jumbo.data + valid, 0, dirty - valid);
        jumbo.frameFlags = frame.frameFlags;
        jumbo.busFlags = frame.busFlags;
        jumbo.checksum = frame.checksum;
        return valid;
    }

    // Test seam: while set, a registration does not start the thread.
    void setStartBlocked(bool blocked) { startBlocked_.store(blocked); }
    // Whether freed memory is to go back to the system once the delay has
    // passed with no log started, and how often it went back.
    bool isGiveBackPending();
    uint64_t getGiveBackCount() const { return giveBacks_.load(); }
    // Test seam: the delay (zero or less restores kGiveBackDelay).
    void setGiveBackDelay(std::chrono::milliseconds delay);

protected:
    void threadFunction() override;

private:
    LogTargetThread();
    ~LogTargetThread() override = default;

    void run();
    bool step(LogTargetAbstract* writer);
    struct Written {
        bool any = false;  // at least one entry was written
        bool more = false; // a full batch was written: more may be waiting
    };
    Written writeQueued(LogTargetAbstract* writer);
    bool retireClosed();
    void splitMemory();
    void finishWriters();
    void sleepFor(std::chrono::milliseconds duration);
    // Gives freed memory back once its delay has passed; answers how long
    // the thread may rest at most before the next look (up to most).
    std::chrono::milliseconds giveBackWhenDue(std::chrono::milliseconds most);

    std::mutex lock_;
    std::vector<LogTargetAbstract*> writers;
    // Under lock_: a writer that held kGiveBackBytes ended since memory last
    // went back; when it goes back (armed by a writer's end, disarmed by a
    // log that starts).
    bool memoryFreed_ = false;
    std::atomic<bool> giveBackArmed_{false}; // also read without lock_
    std::chrono::steady_clock::time_point giveBackAt_{};
    std::chrono::milliseconds giveBackDelay_{kGiveBackDelay};
    std::atomic<uint64_t> giveBacks_{0};
    // The entries being written; used by the thread only.
    LogTargetAbstract::Batch batch_;

    std::mutex sleepLock_;
    std::condition_variable sleepCondition_;
    std::atomic<bool> sleeping_{false};
    bool wakeRequested_ = false;

    std::atomic<bool> finishRequested_{false};
    std::atomic<bool> finished_{false};
    std::condition_variable finishedCondition_;
    std::atomic<bool> startBlocked_{false};
};

} // namespace kestrix
