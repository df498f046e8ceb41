#pragma once
// The output file of a log writer with its buffers. The bytes of each block
// (one report's output, a header, a trailer) are collected in a buffer of
// kBufferSize and written whole; a full buffer is written by a thread of the
// stream's own ("KX-LogFW") while the log writer fills the next one, so that
// the kernel's part of a write (a page for each 4 KB on tmpfs) does not hold
// up the formatting.
//
// What the stream keeps true, whichever thread writes:
// - Order: whole blocks reach the file in the order they were ended, one
//   write at a time (busy_): the unwritten blocks of a failed write first,
//   then the oldest waiting buffer. Full buffers are written by the
//   stream's thread, and a full buffer that finds both places taken waits
//   for it (the log writer writing meanwhile would only wait for the disk
//   itself, and leave the thread idle); a flush and a close write what no
//   one is writing on the log writer's own thread, and so does every write
//   of a file written in place (no thread). Each goes through writeOut, the
//   one function that writes and counts.
// - One way to fail: a write that fails part-way keeps the whole blocks that
//   reached the file and cuts off a cut one (when the cut fails, the file is
//   broken: it takes nothing more and every later block is lost). The
//   blocks that did not reach the file become the unwritten blocks, as far
//   as the unwritten limit takes them (the oldest first; the reports of the
//   rest are counted lost), and the file holds every later write back until
//   its retry, kRetryInterval later on the stream's clock, which writes the
//   unwritten blocks first; a retry that fails keeps them again.
// - Waiting, not lost: while the file holds back, the unwritten blocks and the
//   buffers that were handed over wait (two buffers at most, in order), and
//   the buffer being filled stays; the log writer takes no more reports from
//   its queue (isWaiting), which keeps them within its budget. A buffer that
//   fills while the file holds back and both places are taken (a retry that
//   failed while the log writer filled it) takes the place of the oldest
//   waiting one, which joins the unwritten blocks as far as the unwritten
//   limit takes its blocks: only what the limit cannot hold is lost.
// - Closing: only the close, and a log writer that stops for good (its log
//   file is destroyed: endHold), end the hold: from then on everything is
//   tried at once. Each buffer of the unwritten blocks then gets one more
//   try, a write each; what fails that try too is counted lost, since no
//   retry comes. A log file's "stop" ends no hold: what waits for the retry
//   still reaches the file once the disk takes it.
// - Counts: bytesOnDisk is what the file holds; each report of a block is on
//   disk (reportsOnDisk), counted lost (takeLost), or still in a buffer or
//   among the unwritten blocks.
// - Memory: the buffer being filled and the two that may wait, kBufferSize
//   each (a file that only ever flushes uses the first), and the unwritten
//   blocks (a failed write's, and waiting buffers' that made room), at most
//   the unwritten limit: the log writer sets it to its memory budget and
//   charges bytesUnwritten against its queue. The unwritten blocks are a
//   chain of buffers, oldest first, written a buffer a write: a waiting
//   buffer joins it as it is (moved, not copied), a failed write's blocks
//   are copied into it once, and only a retry that the disk takes in part
//   moves the rest of its one buffer forward. So what is kept is not
//   copied again as the chain grows, and the chain's buffers take at most
//   the limit and one buffer (the room of a buffer that the limit cuts,
//   and what each buffer had left free when it filled, less than a block).
//   Each block also has a mark of 16 bytes beside its bytes.
// - Threads: the log writer thread calls everything (other threads only
//   bytesOnDisk, bytesUnwritten and setUnwrittenLimit); the stream's thread
//   only writes what waits. The waiting buffers, the unwritten blocks, the
//   failure and its retry are under mutex_, touched during a write only by
//   the one making it; the counts and the limit are atomic. The thread
//   lives from the first full buffer to the close.

#include "core/LambdaThread.h"
#include "core/Prefetch.h"
#include "log/LogFileSystem.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrix {

class LogFileStream {
public:
    static constexpr size_t kBufferSize = 262144;
    static constexpr size_t kPrefetchAhead = 1024; // bytes
    static constexpr std::chrono::seconds kRetryInterval{1};

    // The clock of the retries; test seam: null restores the steady clock.
    using Clock = std::chrono::steady_clock::time_point (*)();
    static void setClock(Clock clock);

    LogFileStream();
    LogFileStream(const LogFileStream&) = delete;
    LogFileStream& operator=(const LogFileStream&) = delete;
    ~LogFileStream();

    // Takes an empty file that was just created.
    void attach(int file);
    bool isOpen() const { return file_ >= 0; }

    // Adds bytes to the block being built; a full buffer hands its whole
    // blocks over first.
    void append(const void* bytes, size_t count);
    // Room for up to most bytes at the end of the block being built, for a
    // writer that puts its text there itself (a full buffer hands its whole
    // blocks over first); commit takes the end of what was put. Null when no
    // file is open.
    // Inline, as endBlock: a writer calls them for every row.
    char* claim(size_t most)
    {
        if (file_ < 0)
            return nullptr;
        if (!marks_.empty() && buffer_.size() + most > kBufferSize)
            handOver(false);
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
    // Writes the whole blocks that wait and waits for their writes; nothing
    // while the file holds back.
    void flush();
    // Writes what waits, at once also after a failure, and closes the file.
    void close();
    // For a log writer that stops for good: ends the hold of a failed file,
    // and every write from now on is tried at once, as the close tries
    // them.
    void endHold();
    // Whether endHold (or the close) ended the hold of this file.
    bool isHoldEnded();
    // Whether full buffers are written by the stream's own thread (the
    // default); off, every write is made in place.
    void setWritesAside(bool aside) { aside_ = aside; }

    // What the file holds, also for other threads.
    uint64_t bytesOnDisk() const { return onDisk_.load(std::memory_order_relaxed); }
    // What the file holds and what waits for it.
    uint64_t bytesHanded() const { return handed_ - lostBytes_.load(std::memory_order_relaxed) + buffer_.size(); }
    // Reports whose bytes reached the file since it was attached.
    uint64_t reportsOnDisk() const { return reportsOnDisk_.load(std::memory_order_relaxed); }
    // The bytes of the unwritten blocks, which wait for the retry; also for
    // other threads.
    uint64_t bytesUnwritten() const { return unwrittenBytes_.load(std::memory_order_relaxed); }
    // The most bytes of unwritten blocks that wait for the retry (no limit
    // until set); any thread.
    void setUnwrittenLimit(uint64_t bytes) { unwrittenLimit_.store(bytes, std::memory_order_relaxed); }
    // Whether the open file was removed from its folder.
    bool isRemoved() const;
    // Whether the last write failed.
    bool isFailing() const { return failing_.load(std::memory_order_relaxed); }
    // Whether a failed file holds its writes back until its retry: a writer
    // keeps its reports queued meanwhile. Once the retry is due, the writes
    // that wait are let go. Inline: a writer asks before every report.
    bool isWaiting() { return holding_.load(std::memory_order_relaxed) && stillHolding(); }
    // Whether a failed write waits for a retry that may still take its
    // blocks (not once a write succeeds, the file broke or the hold
    // ended): the file is not to be closed meanwhile, since a close tries
    // them once more and loses them on a disk that is still full.
    bool isRetryPending() const { return retryPending_.load(std::memory_order_relaxed); }
    // errno's value of the last failed write.
    int lastError() const { return error_.load(std::memory_order_relaxed); }
    // Test seam: the bytes the stream's buffers copy (from one to another,
    // or within one) and hold, counted while set; null counts nothing.
    struct BufferFigures {
        std::atomic<uint64_t> copied{0};
        std::atomic<uint64_t> held{0};
        std::atomic<uint64_t> peak{0};
    };
    static void setBufferFigures(BufferFigures* figures);

    // Whether takeLost or takeWritten has something, or a write failed.
    bool hasNews() const
    {
        return lost_.load(std::memory_order_relaxed) != 0 || written_.load(std::memory_order_relaxed) ||
               failing_.load(std::memory_order_relaxed);
    }
    // Reports whose bytes did not reach the file since the last call.
    uint64_t takeLost() { return lost_.exchange(0, std::memory_order_relaxed); }
    // Whether a write reached the file since the last call.
    bool takeWritten() { return written_.exchange(false, std::memory_order_relaxed); }

private:
    struct Mark {
        size_t end;  // offset in the buffer just behind the block
        bool report; // the block carries one report
    };

    // A byte buffer whose growth leaves the new bytes unset: the buffer
    // grows by the room that claim gives, which its writer then fills.
    class Bytes {
    public:
        Bytes() = default;
        Bytes(Bytes&& other) noexcept { swap(other); }
        Bytes& operator=(Bytes&& other) noexcept
        {
            Bytes gone(std::move(*this));
            swap(other);
            return *this;
        }
        ~Bytes() { noteHeld(capacity_, 0); }
        void swap(Bytes& other) noexcept
        {
            std::swap(bytes_, other.bytes_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
        }
        char* data() { return bytes_.get(); }
        size_t size() const { return size_; }
        size_t capacity() const { return capacity_; }
        void reserve(size_t capacity)
        {
            if (capacity > capacity_)
                grow(capacity);
        }
        void resize(size_t size)
        {
            if (size > capacity_)
                grow(std::max(size, 2 * capacity_));
            size_ = size;
        }
        void clear() { size_ = 0; }
        // The bytes of another buffer.
        void assign(const char* first, size_t count)
        {
            reserve(count);
            if (count != 0)
                std::memcpy(bytes_.get(), first, count);
            noteCopied(count);
            size_ = count;
        }
        // Drops the first count bytes.
        void dropFront(size_t count)
        {
            const size_t rest = size_ - count;
            if (rest != 0)
                std::memmove(bytes_.get(), bytes_.get() + count, rest);
            noteCopied(rest);
            size_ = rest;
        }

    private:
        void grow(size_t capacity)
        {
            std::unique_ptr<char[]> bigger(new char[capacity]);
            noteHeld(0, capacity);
            if (size_ != 0)
                std::memcpy(bigger.get(), bytes_.get(), size_);
            noteCopied(size_);
            bytes_ = std::move(bigger);
            noteHeld(capacity_, 0);
            capacity_ = capacity;
        }

        std::unique_ptr<char[]> bytes_;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };

    // The figures of setBufferFigures.
    static void noteCopied(size_t bytes);
    static void noteHeld(size_t freed, size_t taken);

    // A full buffer's whole blocks waiting for the file.
    struct Waiting {
        Bytes bytes;
        std::vector<Mark> marks;
    };
    // Buffers that may wait at once: while one is written, the next can
    // wait for it, so that the log writer does not wait for every write.
    static constexpr size_t kWaitingBuffers = 2;
    using Lock = std::unique_lock<std::mutex>;

    // Hands the whole blocks over: written here when nothing waits and no
    // thread takes them (or all: a flush), else to wait for the file; all:
    // waits for every write. Nothing while the file holds back and all.
    void handOver(bool all);
    // Waits until done holds; meanwhile, with write, writes what waits here
    // whenever it may be written and no one writes it (else the stream's
    // thread writes it).
    template <class Done>
    void waitUntil(Lock& lock, Done done, bool write = true);
    // Writes the whole blocks (whole bytes) and counts the outcome; retried:
    // they are the unwritten blocks. Called with the lock, which it lets go
    // during the write.
    void writeOut(Lock& lock, const std::vector<Mark>& marks, const char* bytes, size_t whole, bool retried);
    // Writes the unwritten blocks, else the oldest waiting buffer and frees
    // its place.
    void writeOldest(Lock& lock);
    // Whether unwritten blocks or a full buffer wait (lock held).
    bool anyWaiting() const { return count_ != 0 || !unwritten_.empty(); }
    // Whether the file holds its writes back now (lock held).
    bool held() const;
    // The hold is over (lock held): what waits goes now.
    void letWaitingGo(Lock& lock);
    // isWaiting's look under the lock.
    bool stillHolding();
    bool startThread();
    void stopThread();
    void threadBody();
    // Counts a write's outcome: the bytes and reports that reached the file,
    // a cut block removed, and what did not reach it kept as the unwritten
    // blocks or counted lost (lock held).
    void noteWrite(const std::vector<Mark>& marks, const char* bytes, size_t whole, bool broken, bool retried,
                   logfs::WriteResult result);
    // Keeps the blocks from..whole of a failed write as the unwritten ones,
    // the oldest up to the limit, and counts the rest lost; retried: they
    // are the first buffer of the unwritten blocks already (lock held).
    void keepUnwritten(const std::vector<Mark>& marks, const char* bytes, size_t from, size_t whole, bool retried);
    // Moves the oldest waiting buffer behind the unwritten blocks, cut to
    // what the unwritten limit takes (the rest counted lost), and frees its
    // place; lock held, the file holding back.
    void keepOldestWaiting();
    // Cuts the unwritten blocks to the oldest that the limit takes and
    // counts the rest lost (lock held).
    void trimUnwritten(uint64_t limit);
    // Ends the first buffer of the unwritten blocks, written or lost.
    void popUnwritten();
    // Counts the blocks from..whole lost (lock held).
    void countLost(const std::vector<Mark>& marks, size_t from, size_t whole);
    // The end of the last of the blocks that end within room bytes (0 for
    // none).
    static size_t wholeWithin(const std::vector<Mark>& marks, uint64_t room);
    // Cuts the buffer to its first size bytes, whole blocks.
    static void cutTo(Waiting& waiting, size_t size);
    // Drops the first whole blocks (count bytes) from the buffer.
    void consume(size_t count);
    // Drops the first count bytes, whole blocks, from bytes and its marks.
    static void dropFront(Bytes& bytes, std::vector<Mark>& marks, size_t count);
    static uint64_t reportsIn(const std::vector<Mark>& marks, size_t upTo);

    // The log writer's own.
    int file_ = -1;
    Bytes buffer_;
    std::vector<Mark> marks_;
    // Bytes of whole blocks written or handed over since the attach.
    uint64_t handed_ = 0;
    bool aside_ = true;

    // Counts, written where a write is made.
    std::atomic<uint64_t> onDisk_{0};
    std::atomic<uint64_t> lostBytes_{0}; // of those handed over
    std::atomic<uint64_t> reportsOnDisk_{0};
    std::atomic<uint64_t> lost_{0};
    std::atomic<bool> written_{false};
    std::atomic<bool> failing_{false};
    // A failure holds the writes back; cleared once its retry is let go.
    std::atomic<bool> holding_{false};
    std::atomic<bool> retryPending_{false};
    std::atomic<int> error_{0};
    std::atomic<uint64_t> unwrittenBytes_{0};
    std::atomic<uint64_t> unwrittenLimit_{UINT64_MAX};

    // Under mutex_.
    std::mutex mutex_;
    std::condition_variable condition_;
    std::array<Waiting, kWaitingBuffers> waiting_;
    size_t first_ = 0; // the oldest waiting buffer
    size_t count_ = 0; // how many wait
    // The blocks of a failed write that did not reach the file, and behind
    // them waiting buffers that made room while the file held back, one
    // buffer each, oldest first; written first at the retry, a buffer a
    // write; empty when none. unwrittenSize_ is their bytes.
    std::deque<Waiting> unwritten_;
    uint64_t unwrittenSize_ = 0;
    // A write is being made (of the unwritten blocks when there are any,
    // else of waiting_[first_] when any waits).
    bool busy_ = false;
    // A cut block could not be removed: the file takes nothing more.
    bool broken_ = false;
    // The close or a stopping writer ended the hold: everything is tried at
    // once.
    bool closing_ = false;
    bool quit_ = false;
    std::chrono::steady_clock::time_point retryAt_{};

    // The stream's thread ("KX-LogFW"), while its file is open.
    using WriteThread = utils::LambdaThread<void (*)(const std::tuple<LogFileStream*>&), LogFileStream*>;
    std::unique_ptr<WriteThread> thread_;
};

} // namespace kestrix
