#pragma once
// The output file of a log writer with its buffer. The bytes of each block
// (one report's output, a header, a trailer) are collected and written
// whole, and the stream knows which blocks reached the file: a write that
// fails part-way (a full disk) cuts the file back to the end of its last
// whole block, so that the file stays readable, and the reports of the
// blocks that did not reach it are counted as lost. The byte count is what
// the file holds.
//
// After a failed write the stream takes nothing for a while: the blocks
// handed to it meanwhile are lost (counted) without a system call, and the
// next write is tried after the retry interval. Its writer holds its reports
// back meanwhile (isWaiting).
//
// A buffer that fills while the file takes its writes is written by a
// thread of the stream's own while the next one fills, so that the kernel's
// part of a write (a page for each 4 KB on tmpfs) does not hold up the
// formatting. Up to two such writes wait, done one after the other in
// order; their outcomes are taken in, in order, before the next write in
// place, at flush and close, and when hasNews finds them done, so the
// counts and the cut-back are those of writes made in place. A failing
// file is written in place, and so is every file when the thread cannot be
// started. The thread lives while its file is open.
//
// Used by the log writer thread only.

#include "core/LambdaThread.h"
#include "core/Prefetch.h"
#include "log/LogFileSystem.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrix {

class LogFileStream {
public:
    static constexpr size_t kBufferSize = 262144;
    static constexpr size_t kPrefetchAhead = 1024; // bytes
    static constexpr std::chrono::seconds kRetryInterval{1};

    LogFileStream();
    LogFileStream(const LogFileStream&) = delete;
    LogFileStream& operator=(const LogFileStream&) = delete;
    ~LogFileStream();

    // Takes an empty file that was just created.
    void attach(int file);
    bool isOpen() const { return file_ >= 0; }

    // Adds bytes to the block being built; a full buffer writes its whole
    // blocks first.
    void append(const void* bytes, size_t count);
    // Room for up to most bytes at the end of the block being built, for a
    // writer that puts its text there itself (a full buffer writes its whole
    // blocks first); commit takes the end of what was put. Null when no file
    // is open.
    // Inline, as endBlock: a writer calls them for every row.
    char* claim(size_t most)
    {
        if (file_ < 0)
            return nullptr;
        if (!marks_.empty() && buffer_.size() + most > kBufferSize)
            makeRoom();
        const size_t size = buffer_.size();
        buffer_.resize(size + most);
        return buffer_.data() + size;
    }
    void commit(const char* end)
    {
        buffer_.resize(static_cast<size_t>(end - buffer_.data()));
        // The buffer was last read where its write was made, by the stream's
        // thread: the lines ahead are fetched for the next blocks' stores,
        // two for each block (as long as most lines of text).
        const size_t ahead = buffer_.size() + kPrefetchAhead;
        if (ahead + 64 < buffer_.capacity()) {
            utils::prefetchForWrite(buffer_.data() + ahead);
            utils::prefetchForWrite(buffer_.data() + ahead + 64);
        }
    }
    // Ends the block being built (nothing when it holds no byte); report
    // says whether it carries one report.
    void endBlock(bool report)
    {
        const size_t start = marks_.empty() ? 0 : marks_.back().end;
        if (buffer_.size() > start)
            marks_.push_back({buffer_.size(), report});
    }
    // Writes the whole blocks that wait (after a write made aside is done).
    void flush();
    // Writes what waits and closes the file.
    void close();
    // Whether full buffers are written by the stream's own thread (the
    // default); off, every write is made in place.
    void setWritesAside(bool aside) { aside_ = aside; }

    // What the file holds, also for other threads.
    uint64_t bytesOnDisk() const { return onDisk_.load(std::memory_order_relaxed); }
    // What the file holds and what waits for it.
    uint64_t bytesHanded() const { return onDisk_.load(std::memory_order_relaxed) + asideBytes_ + buffer_.size(); }
    // Reports whose bytes reached the file since it was attached.
    uint64_t reportsOnDisk() const { return reportsOnDisk_; }
    // Whether the open file was removed from its folder.
    bool isRemoved() const;
    // Whether the last write failed.
    bool isFailing() const { return failing_; }
    // Whether a failed file waits for its next try: the blocks handed to it
    // now would be lost.
    bool isWaiting() const { return failing_ && !broken_ && std::chrono::steady_clock::now() < retryAt_; }
    // errno's value of the last failed write.
    int lastError() const { return error_; }
    // Whether takeLost or takeWritten has something, or a write failed;
    // takes in the outcome of a write made aside that is done.
    bool hasNews()
    {
        // The oldest write made aside is done once the done count passes
        // the writes handed over before it.
        if (asideCount_ != 0 && asideDone_.load(std::memory_order_acquire) > asideHanded_ - asideCount_)
            takeDoneAside();
        return lost_ != 0 || written_ || failing_;
    }
    // Reports whose bytes did not reach the file since the last call.
    uint64_t takeLost();
    // Whether a write reached the file since the last call.
    bool takeWritten();

private:
    struct Mark {
        size_t end;  // offset in the buffer just behind the block
        bool report; // the block carries one report
    };

    // Leaves the bytes that a resize adds unset: the buffer grows by the
    // room that claim gives, which its writer then fills.
    template <class T>
    struct Uninitialized : std::allocator<T> {
        Uninitialized() = default;
        template <class U>
        Uninitialized(const Uninitialized<U>&) noexcept
        {
        }
        template <class U>
        struct rebind {
            using other = Uninitialized<U>;
        };
        template <class U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Bytes = std::vector<char, Uninitialized<char>>;

    // A buffer's whole blocks written by the stream's thread.
    struct Aside {
        Bytes bytes;
        std::vector<Mark> marks;
        int file = -1;
        logfs::WriteResult result;
        // The thread wrote nothing: a write before it had failed.
        bool skipped = false;
    };
    // Buffers written aside at once: while the thread writes one, the next
    // can wait for it, so that the log writer does not wait for every write.
    static constexpr size_t kAsideWrites = 2;

    // Writes the whole blocks of a full buffer, aside or in place.
    void makeRoom();
    // Writes the whole blocks; now: also while a failed file waits for its
    // next try.
    void writeWhole(bool now);
    // Writes the whole blocks of bytes (whole of them) here and counts the
    // outcome, or drops them (counted as lost) while a failed file waits for
    // its next try (now: it is tried at once) or can take nothing.
    void writeInPlace(const std::vector<Mark>& marks, const char* bytes, size_t whole, bool now);
    // Hands the whole blocks to the stream's thread; false when it cannot
    // take them.
    bool writeAside();
    // Takes in the outcome of the oldest write made aside; wait: waits for
    // it, else only when it is done. False when there is none to take.
    bool takeAside(bool wait);
    // Waits for every write made aside and takes in their outcomes.
    void settle();
    // Takes in the outcomes of the writes made aside that are done.
    void takeDoneAside();
    void stopThread();
    void threadBody();
    // Counts a write's outcome: the bytes and reports that reached the file
    // and those that did not, a cut block removed.
    void noteWrite(const std::vector<Mark>& marks, size_t whole, logfs::WriteResult result);
    // Drops the first whole blocks (count bytes) from the buffer.
    void consume(size_t count);
    static uint64_t reportsIn(const std::vector<Mark>& marks, size_t upTo);

    int file_ = -1;
    Bytes buffer_;
    std::vector<Mark> marks_;
    std::atomic<uint64_t> onDisk_{0};
    bool failing_ = false;
    // A cut block could not be removed: the file takes nothing more.
    bool broken_ = false;
    int error_ = 0;
    std::chrono::steady_clock::time_point retryAt_{};
    uint64_t lost_ = 0;
    uint64_t reportsOnDisk_ = 0;
    bool written_ = false;

    bool aside_ = true;
    // The writes handed to the thread, in a ring by their number; how many
    // were handed over, how many of them wait to be taken in, and their
    // bytes (the owner's own).
    std::array<Aside, kAsideWrites> asideJobs_;
    uint64_t asideHanded_ = 0;
    size_t asideCount_ = 0;
    size_t asideBytes_ = 0;
    // The stream's thread ("KX-LogFW"), while its file is open.
    using WriteThread = utils::LambdaThread<void (*)(const std::tuple<LogFileStream*>&), LogFileStream*>;
    std::unique_ptr<WriteThread> thread_;
    std::mutex asideMutex_;
    std::condition_variable asideCondition_;
    // Writes handed over and done since the thread started; done is set
    // under asideMutex_.
    uint64_t asidePosted_ = 0; // under asideMutex_
    std::atomic<uint64_t> asideDone_{0};
    // A write failed: the thread skips those handed after it until the
    // owner has taken them all in (under asideMutex_).
    bool asideFailed_ = false;
    bool quit_ = false; // under asideMutex_
};

} // namespace kestrix
