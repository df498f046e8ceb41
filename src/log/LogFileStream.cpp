#include "log/LogFileStream.h"

#include "log/LogFileSystem.h"

#include <cstring>

namespace kestrix {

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
    onDisk_.store(0, std::memory_order_relaxed);
    failing_ = false;
    broken_ = false;
    error_ = 0;
    reportsOnDisk_ = 0;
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

void LogFileStream::makeRoom()
{
    if (!writeAside())
        writeWhole(false);
}

void LogFileStream::flush()
{
    if (!marks_.empty())
        writeWhole(false);
    else
        settle();
}

void LogFileStream::close()
{
    if (file_ < 0)
        return;
    // What a slot left unfinished still goes out: the file ends with it. A
    // file that failed gets this last try at once.
    endBlock(false);
    if (!marks_.empty())
        writeWhole(true);
    settle();
    stopThread();
    // A close that fails cannot tell which bytes are lost; the byte count
    // stays what the writes reported.
    logfs::close(file_);
    file_ = -1;
    buffer_.clear();
    marks_.clear();
}

void LogFileStream::takeDoneAside()
{
    while (takeAside(false)) {
    }
}

uint64_t LogFileStream::takeLost()
{
    const uint64_t lost = lost_;
    lost_ = 0;
    return lost;
}

bool LogFileStream::takeWritten()
{
    const bool written = written_;
    written_ = false;
    return written;
}

uint64_t LogFileStream::reportsIn(const std::vector<Mark>& marks, size_t upTo)
{
    uint64_t reports = 0;
    for (const Mark& mark : marks)
        if (mark.end <= upTo && mark.report)
            ++reports;
    return reports;
}

void LogFileStream::writeInPlace(const std::vector<Mark>& marks, const char* bytes, size_t whole, bool now)
{
    if (broken_ || (failing_ && !now && std::chrono::steady_clock::now() < retryAt_))
        lost_ += reportsIn(marks, whole);
    else
        noteWrite(marks, whole, logfs::writeAll(file_, bytes, whole));
}

void LogFileStream::writeWhole(bool now)
{
    // Writes reach the file in order: one made aside is done first.
    settle();
    const size_t whole = marks_.back().end;
    writeInPlace(marks_, buffer_.data(), whole, now);
    consume(whole);
}

void LogFileStream::noteWrite(const std::vector<Mark>& marks, size_t whole, logfs::WriteResult result)
{
    const uint64_t before = onDisk_.load(std::memory_order_relaxed);
    if (result.written == whole) {
        onDisk_.store(before + whole, std::memory_order_relaxed);
        reportsOnDisk_ += reportsIn(marks, whole);
        failing_ = false;
        written_ = true;
        return;
    }
    // The blocks that reached the file whole stay; a cut one is removed.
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
    reportsOnDisk_ += reportsIn(marks, kept);
    if (kept != 0)
        written_ = true;
    lost_ += reportsIn(marks, whole) - reportsIn(marks, kept);
    failing_ = true;
    error_ = result.error;
    retryAt_ = std::chrono::steady_clock::now() + kRetryInterval;
}

bool LogFileStream::writeAside()
{
    if (!aside_)
        return false;
    // Outcomes that are in are taken; a full ring waits for its oldest.
    takeDoneAside();
    if (asideCount_ == kAsideWrites)
        takeAside(true);
    // A failing file keeps its writes in place, where their drops and
    // retries are decided.
    if (failing_ || broken_) {
        settle();
        return false;
    }
    if (!thread_) {
        thread_ = std::make_unique<WriteThread>(
            "KX-LogFW", [](const std::tuple<LogFileStream*>& stream) { std::get<0>(stream)->threadBody(); }, this);
        if (thread_->start() != 0) {
            thread_.reset();
            aside_ = false;
            return false;
        }
        // The other buffers, filled while one is written.
        for (Aside& job : asideJobs_)
            job.bytes.reserve(kBufferSize);
    }
    // The full buffer goes to the thread as it is; the bytes of the block
    // being built move to a free buffer, which fills next.
    Aside& job = asideJobs_[asideHanded_ % kAsideWrites];
    const size_t whole = marks_.back().end;
    std::swap(buffer_, job.bytes);
    buffer_.assign(job.bytes.begin() + static_cast<std::ptrdiff_t>(whole), job.bytes.end());
    job.bytes.resize(whole);
    std::swap(marks_, job.marks);
    marks_.clear();
    job.file = file_;
    ++asideHanded_;
    ++asideCount_;
    asideBytes_ += whole;
    {
        std::lock_guard<std::mutex> guard(asideMutex_);
        asidePosted_ = asideHanded_;
    }
    asideCondition_.notify_all();
    return true;
}

bool LogFileStream::takeAside(bool wait)
{
    if (asideCount_ == 0)
        return false;
    // The writes are done in order: the oldest is done once the count of
    // done writes reaches its own.
    const uint64_t oldest = asideHanded_ - asideCount_;
    const uint64_t needed = oldest + 1;
    if (asideDone_.load(std::memory_order_acquire) < needed) {
        if (!wait)
            return false;
        std::unique_lock<std::mutex> guard(asideMutex_);
        asideCondition_.wait(guard, [&] { return asideDone_.load(std::memory_order_relaxed) >= needed; });
    }
    Aside& job = asideJobs_[oldest % kAsideWrites];
    --asideCount_;
    asideBytes_ -= job.bytes.size();
    // A write skipped after a failure (handed over before the failure was
    // known) is what a write in place would have been then.
    if (job.skipped)
        writeInPlace(job.marks, job.bytes.data(), job.bytes.size(), false);
    else
        noteWrite(job.marks, job.bytes.size(), job.result);
    job.bytes.clear();
    job.marks.clear();
    if (asideCount_ == 0) {
        std::lock_guard<std::mutex> guard(asideMutex_);
        asideFailed_ = false;
    }
    return true;
}

void LogFileStream::settle()
{
    while (takeAside(true)) {
    }
}

void LogFileStream::threadBody()
{
    std::unique_lock<std::mutex> guard(asideMutex_);
    uint64_t next = asideDone_.load(std::memory_order_relaxed);
    for (;;) {
        asideCondition_.wait(guard, [&] { return asidePosted_ > next || quit_; });
        if (asidePosted_ == next)
            return;
        // The owner does not touch a job between handing it over and
        // finding it done.
        Aside& job = asideJobs_[next % kAsideWrites];
        job.skipped = asideFailed_;
        guard.unlock();
        if (!job.skipped) {
            job.result = logfs::writeAll(job.file, job.bytes.data(), job.bytes.size());
        }
        guard.lock();
        if (!job.skipped && job.result.written != job.bytes.size())
            asideFailed_ = true;
        asideDone_.store(++next, std::memory_order_release);
        asideCondition_.notify_all();
    }
}

void LogFileStream::stopThread()
{
    if (!thread_)
        return;
    {
        std::lock_guard<std::mutex> guard(asideMutex_);
        quit_ = true;
    }
    asideCondition_.notify_all();
    thread_.reset();
    quit_ = false;
}

void LogFileStream::consume(size_t count)
{
    const size_t rest = buffer_.size() - count;
    if (rest != 0)
        std::memmove(buffer_.data(), buffer_.data() + count, rest);
    buffer_.resize(rest);
    size_t keep = 0;
    for (const Mark& mark : marks_)
        if (mark.end > count)
            marks_[keep++] = {mark.end - count, mark.report};
    marks_.resize(keep);
}

} // namespace kestrix
