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
    if (file_ < 0 || count == 0)
        return;
    if (!marks_.empty() && buffer_.size() + count > kBufferSize)
        writeWhole(false);
    const auto* first = static_cast<const char*>(bytes);
    buffer_.insert(buffer_.end(), first, first + count);
}

void LogFileStream::endBlock(bool report)
{
    const size_t start = marks_.empty() ? 0 : marks_.back().end;
    if (buffer_.size() > start)
        marks_.push_back({buffer_.size(), report});
}

void LogFileStream::flush()
{
    if (!marks_.empty())
        writeWhole(false);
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
    // A close that fails cannot tell which bytes are lost; the byte count
    // stays what the writes reported.
    logfs::close(file_);
    file_ = -1;
    buffer_.clear();
    marks_.clear();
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

uint64_t LogFileStream::reportsIn(size_t upTo) const
{
    uint64_t reports = 0;
    for (const Mark& mark : marks_)
        if (mark.end <= upTo && mark.report)
            ++reports;
    return reports;
}

void LogFileStream::writeWhole(bool now)
{
    const size_t whole = marks_.back().end;
    if (broken_ || (failing_ && !now && std::chrono::steady_clock::now() < retryAt_)) {
        lost_ += reportsIn(whole);
        consume(whole);
        return;
    }
    const logfs::WriteResult result = logfs::writeAll(file_, buffer_.data(), whole);
    const uint64_t before = onDisk_.load(std::memory_order_relaxed);
    if (result.written == whole) {
        onDisk_.store(before + whole, std::memory_order_relaxed);
        reportsOnDisk_ += reportsIn(whole);
        failing_ = false;
        written_ = true;
        consume(whole);
        return;
    }
    // The blocks that reached the file whole stay; a cut one is removed.
    size_t kept = 0;
    for (const Mark& mark : marks_)
        if (mark.end <= result.written)
            kept = mark.end;
    size_t onFile = kept;
    if (result.written > kept && !logfs::truncate(file_, before + kept)) {
        // The cut block stays as the file's end; nothing may follow it.
        broken_ = true;
        onFile = result.written;
    }
    onDisk_.store(before + onFile, std::memory_order_relaxed);
    reportsOnDisk_ += reportsIn(kept);
    if (kept != 0)
        written_ = true;
    lost_ += reportsIn(whole) - reportsIn(kept);
    failing_ = true;
    error_ = result.error;
    retryAt_ = std::chrono::steady_clock::now() + kRetryInterval;
    consume(whole);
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
