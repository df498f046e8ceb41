#include "log/LogFileStream.h"

#include "log/LogFileSystem.h"

#include <cstring>

namespace kestrix {

namespace {

std::atomic<LogFileStream::Clock> gClock{nullptr};
std::atomic<LogFileStream::BufferFigures*> gFigures{nullptr};

std::chrono::steady_clock::time_point clockNow()
{
    const LogFileStream::Clock clock = gClock.load(std::memory_order_relaxed);
    return clock != nullptr ? clock() : std::chrono::steady_clock::now();
}

} // namespace

void LogFileStream::setClock(Clock clock)
{
    gClock.store(clock, std::memory_order_relaxed);
}

void LogFileStream::setBufferFigures(BufferFigures* figures)
{
    gFigures.store(figures, std::memory_order_relaxed);
}

void LogFileStream::noteCopied(size_t bytes)
{
    if (BufferFigures* figures = gFigures.load(std::memory_order_relaxed))
        figures->copied.fetch_add(bytes, std::memory_order_relaxed);
}

void LogFileStream::noteHeld(size_t freed, size_t taken)
{
    BufferFigures* figures = gFigures.load(std::memory_order_relaxed);
    if (figures == nullptr || freed == taken)
        return;
    const uint64_t held = figures->held.fetch_add(taken - freed, std::memory_order_relaxed) + taken - freed;
    uint64_t peak = figures->peak.load(std::memory_order_relaxed);
    while (held > peak && !figures->peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
}

LogFileStream::LogFileStream()
{
    buffer_.reserve(kBufferSize);
    marks_.reserve(256);
}

LogFileStream::~LogFileStream()
{
    close();
}

void LogFileStream::attach(int file)
{
    close();
    file_ = file;
    handed_ = 0;
    onDisk_.store(0, std::memory_order_relaxed);
    lostBytes_.store(0, std::memory_order_relaxed);
    reportsOnDisk_.store(0, std::memory_order_relaxed);
    failing_.store(false, std::memory_order_relaxed);
    holding_.store(false, std::memory_order_relaxed);
    retryPending_.store(false, std::memory_order_relaxed);
    error_.store(0, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> guard(mutex_);
    broken_ = false;
    closing_ = false;
}

bool LogFileStream::isRemoved() const
{
    return file_ >= 0 && logfs::isRemoved(file_);
}

void LogFileStream::append(const void* bytes, size_t count)
{
    if (count == 0)
        return;
    if (char* at = claim(count)) {
        std::memcpy(at, bytes, count);
        commit(at + count);
    }
}

void LogFileStream::flush()
{
    if (!marks_.empty()) {
        handOver(true);
        return;
    }
    Lock lock(mutex_);
    waitUntil(lock, [this] { return !anyWaiting() || held(); });
}

void LogFileStream::close()
{
    if (file_ < 0)
        return;
    // What a slot left unfinished still goes out: the file ends with it. A
    // file that failed gets this last try at once.
    endBlock(false);
    endHold();
    flush();
    stopThread();
    // A close that fails cannot tell which bytes are lost; the byte count
    // stays what the writes reported.
    logfs::close(file_);
    file_ = -1;
    buffer_.clear();
    marks_.clear();
}

void LogFileStream::endHold()
{
    if (file_ < 0)
        return;
    Lock lock(mutex_);
    if (closing_)
        return;
    closing_ = true;
    retryPending_.store(false, std::memory_order_relaxed);
    letWaitingGo(lock);
}

bool LogFileStream::isHoldEnded()
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return closing_;
}

uint64_t LogFileStream::reportsIn(const std::vector<Mark>& marks, size_t upTo)
{
    uint64_t reports = 0;
    for (const Mark& mark : marks)
        if (mark.end <= upTo && mark.report)
            ++reports;
    return reports;
}

bool LogFileStream::held() const
{
    return failing_.load(std::memory_order_relaxed) && !broken_ && !closing_ && clockNow() < retryAt_;
}

bool LogFileStream::stillHolding()
{
    Lock lock(mutex_);
    if (held())
        return true;
    letWaitingGo(lock);
    return false;
}

void LogFileStream::letWaitingGo(Lock& lock)
{
    holding_.store(false, std::memory_order_relaxed);
    // What waits goes now, on the stream's thread or here.
    if (thread_)
        condition_.notify_all();
    else
        waitUntil(lock, [this] { return !anyWaiting() || held(); });
}

void LogFileStream::handOver(bool all)
{
    const size_t whole = marks_.back().end;
    // A full buffer starts the stream's thread; without one every write is
    // made here.
    if (aside_ && !all && !thread_ && !startThread())
        aside_ = false;
    Lock lock(mutex_);
    if (all && held())
        return;
    if (!anyWaiting() && !busy_ && !held() && (all || !thread_)) {
        handed_ += whole;
        writeOut(lock, marks_, buffer_.data(), whole, false);
        // A failed write's unwritten blocks get their try at once once the
        // hold has ended.
        waitUntil(lock, [this] { return !anyWaiting() || held(); });
        lock.unlock();
        consume(whole);
        return;
    }
    // The thread writes what waits while the next buffer fills.
    waitUntil(lock, [this] { return count_ < kWaitingBuffers || (held() && !busy_); }, !thread_);
    // Both places are taken while the file holds back: the oldest waiting
    // buffer joins the unwritten blocks, and its place takes this one.
    if (count_ == kWaitingBuffers)
        keepOldestWaiting();
    // The full buffer waits as it is; the bytes of the block being built
    // move to the free one, which fills next.
    Waiting& place = waiting_[(first_ + count_) % kWaitingBuffers];
    std::swap(buffer_, place.bytes);
    buffer_.reserve(kBufferSize);
    buffer_.assign(place.bytes.data() + whole, place.bytes.size() - whole);
    place.bytes.resize(whole);
    std::swap(marks_, place.marks);
    marks_.clear();
    ++count_;
    handed_ += whole;
    if (thread_)
        condition_.notify_all();
    if (all || !thread_)
        waitUntil(lock, [this] { return !anyWaiting() || held(); });
}

template <class Done>
void LogFileStream::waitUntil(Lock& lock, Done done, bool write)
{
    while (!done()) {
        if (write && anyWaiting() && !busy_ && !held()) {
            writeOldest(lock);
            continue;
        }
        // The thread may sleep since it saw the hold whose retry is due now.
        if (!write)
            condition_.notify_all();
        condition_.wait(lock);
    }
}

void LogFileStream::writeOldest(Lock& lock)
{
    // What is written stays where it waits until its write is done; no one
    // else touches it meanwhile.
    if (!unwritten_.empty()) {
        Waiting& front = unwritten_.front();
        writeOut(lock, front.marks, front.bytes.data(), front.bytes.size(), true);
        condition_.notify_all();
        return;
    }
    Waiting& oldest = waiting_[first_];
    writeOut(lock, oldest.marks, oldest.bytes.data(), oldest.bytes.size(), false);
    oldest.bytes.clear();
    oldest.marks.clear();
    first_ = (first_ + 1) % kWaitingBuffers;
    --count_;
    condition_.notify_all();
}

void LogFileStream::writeOut(Lock& lock, const std::vector<Mark>& marks, const char* bytes, size_t whole,
                             bool retried)
{
    busy_ = true;
    const bool broken = broken_;
    lock.unlock();
    logfs::WriteResult result;
    if (!broken)
        result = logfs::writeAll(file_, bytes, whole);
    lock.lock();
    noteWrite(marks, bytes, whole, broken, retried, result);
    busy_ = false;
}

void LogFileStream::noteWrite(const std::vector<Mark>& marks, const char* bytes, size_t whole, bool broken,
                              bool retried, logfs::WriteResult result)
{
    if (broken) {
        countLost(marks, 0, whole);
    } else if (result.written == whole) {
        onDisk_.fetch_add(whole, std::memory_order_relaxed);
        reportsOnDisk_.fetch_add(reportsIn(marks, whole), std::memory_order_relaxed);
        failing_.store(false, std::memory_order_relaxed);
        holding_.store(false, std::memory_order_relaxed);
        retryPending_.store(false, std::memory_order_relaxed);
        written_.store(true, std::memory_order_relaxed);
    } else {
        // The blocks that reached the file whole stay; a cut one is removed.
        const uint64_t before = onDisk_.load(std::memory_order_relaxed);
        size_t kept = 0;
        for (const Mark& mark : marks)
            if (mark.end <= result.written)
                kept = mark.end;
        size_t onFile = kept;
        if (result.written > kept && !logfs::truncate(file_, before + kept)) {
            // The cut block stays as the file's end; nothing may follow it.
            broken_ = true;
            onFile = result.written;
        }
        onDisk_.store(before + onFile, std::memory_order_relaxed);
        reportsOnDisk_.fetch_add(reportsIn(marks, kept), std::memory_order_relaxed);
        if (kept != 0)
            written_.store(true, std::memory_order_relaxed);
        error_.store(result.error, std::memory_order_relaxed);
        retryAt_ = clockNow() + kRetryInterval;
        holding_.store(!broken_ && !closing_, std::memory_order_relaxed);
        retryPending_.store(!broken_ && !closing_, std::memory_order_relaxed);
        failing_.store(true, std::memory_order_relaxed);
        if (!broken_) {
            keepUnwritten(marks, bytes, kept, whole, retried);
            return;
        }
        // The cut block's bytes are on the file, its report is not.
        lostBytes_.fetch_add(whole - onFile, std::memory_order_relaxed);
        lost_.fetch_add(reportsIn(marks, whole) - reportsIn(marks, kept), std::memory_order_relaxed);
    }
    // The first buffer of the unwritten blocks reached the file, or is lost
    // with the broken one.
    if (retried)
        popUnwritten();
}

void LogFileStream::countLost(const std::vector<Mark>& marks, size_t from, size_t whole)
{
    lostBytes_.fetch_add(whole - from, std::memory_order_relaxed);
    lost_.fetch_add(reportsIn(marks, whole) - reportsIn(marks, from), std::memory_order_relaxed);
}

void LogFileStream::keepUnwritten(const std::vector<Mark>& marks, const char* bytes, size_t from, size_t whole,
                                  bool retried)
{
    const uint64_t limit = unwrittenLimit_.load(std::memory_order_relaxed);
    if (retried) {
        Waiting& front = unwritten_.front();
        // Once the hold has ended, each buffer of the unwritten blocks has
        // one last try.
        if (closing_) {
            countLost(front.marks, from, whole);
            popUnwritten();
            return;
        }
        dropFront(front.bytes, front.marks, from);
        trimUnwritten(limit);
        return;
    }
    // A write is made of the unwritten blocks while there are any.
    const size_t fit = std::max(from, wholeWithin(marks, limit >= SIZE_MAX - from ? SIZE_MAX : from + limit));
    countLost(marks, fit, whole);
    if (fit == from)
        return;
    Waiting& kept = unwritten_.emplace_back();
    kept.bytes.assign(bytes + from, fit - from);
    for (const Mark& mark : marks)
        if (mark.end > from && mark.end <= fit)
            kept.marks.push_back({mark.end - from, mark.report});
    unwrittenSize_ += fit - from;
    unwrittenBytes_.store(unwrittenSize_, std::memory_order_relaxed);
}

void LogFileStream::keepOldestWaiting()
{
    Waiting& oldest = waiting_[first_];
    const uint64_t limit = unwrittenLimit_.load(std::memory_order_relaxed);
    const size_t fit = wholeWithin(oldest.marks, limit > unwrittenSize_ ? limit - unwrittenSize_ : 0);
    countLost(oldest.marks, fit, oldest.bytes.size());
    if (fit != 0) {
        // The buffer joins the chain as it is; its place gets a new one.
        cutTo(oldest, fit);
        const size_t marks = oldest.marks.capacity();
        unwritten_.push_back(std::exchange(oldest, Waiting{}));
        unwrittenSize_ += fit;
        oldest.bytes.reserve(kBufferSize);
        oldest.marks.reserve(marks);
    } else {
        oldest.bytes.clear();
        oldest.marks.clear();
    }
    unwrittenBytes_.store(unwrittenSize_, std::memory_order_relaxed);
    first_ = (first_ + 1) % kWaitingBuffers;
    --count_;
}

void LogFileStream::trimUnwritten(uint64_t limit)
{
    // The oldest blocks stay: past the first one the limit cannot hold,
    // every later one is lost.
    uint64_t kept = 0;
    bool cut = false;
    for (Waiting& buffer : unwritten_) {
        const uint64_t room = cut || limit <= kept ? 0 : limit - kept;
        size_t fit = buffer.bytes.size();
        if (fit > room) {
            fit = wholeWithin(buffer.marks, room);
            cut = true;
        }
        countLost(buffer.marks, fit, buffer.bytes.size());
        cutTo(buffer, fit);
        kept += fit;
    }
    while (!unwritten_.empty() && unwritten_.back().bytes.size() == 0)
        unwritten_.pop_back();
    unwrittenSize_ = kept;
    unwrittenBytes_.store(kept, std::memory_order_relaxed);
}

void LogFileStream::popUnwritten()
{
    unwrittenSize_ -= unwritten_.front().bytes.size();
    unwritten_.pop_front();
    unwrittenBytes_.store(unwrittenSize_, std::memory_order_relaxed);
}

size_t LogFileStream::wholeWithin(const std::vector<Mark>& marks, uint64_t room)
{
    size_t end = 0;
    for (const Mark& mark : marks) {
        if (mark.end > room)
            break;
        end = mark.end;
    }
    return end;
}

void LogFileStream::cutTo(Waiting& waiting, size_t size)
{
    waiting.bytes.resize(size);
    while (!waiting.marks.empty() && waiting.marks.back().end > size)
        waiting.marks.pop_back();
}

bool LogFileStream::startThread()
{
    thread_ = std::make_unique<WriteThread>(
        "KX-LogFW", [](const std::tuple<LogFileStream*>& stream) { std::get<0>(stream)->threadBody(); }, this);
    if (thread_->start() == 0)
        return true;
    thread_.reset();
    return false;
}

void LogFileStream::threadBody()
{
    Lock lock(mutex_);
    for (;;) {
        condition_.wait(lock, [this] { return quit_ || (anyWaiting() && !busy_ && !held()); });
        // The close wrote everything before it asked the thread to end.
        if (quit_)
            return;
        writeOldest(lock);
    }
}

void LogFileStream::stopThread()
{
    if (!thread_)
        return;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        quit_ = true;
    }
    condition_.notify_all();
    thread_.reset();
    quit_ = false;
}

void LogFileStream::consume(size_t count)
{
    dropFront(buffer_, marks_, count);
}

void LogFileStream::dropFront(Bytes& bytes, std::vector<Mark>& marks, size_t count)
{
    bytes.dropFront(count);
    size_t keep = 0;
    for (const Mark& mark : marks)
        if (mark.end > count)
            marks[keep++] = {mark.end - count, mark.report};
    marks.resize(keep);
}

} // namespace kestrix
