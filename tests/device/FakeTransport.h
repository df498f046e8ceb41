#pragma once
// A transport for tests: reads hand out scripted chunks (one per read pass
// of the receiver), writes are recorded. Reads and writes work whether or
// not the transport opened: a transport that does not open keeps the
// connection without a receiver thread, so tests drive the passes.

#include "device/BaseDeviceConnection.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace kxtest {

class FakeTransport : public kestrix::BaseDeviceConnection {
public:
    explicit FakeTransport(bool opens = true, uint32_t timeoutMs = 500,
                           const kestrix::DebugLogPlace& logPlace = {})
        : BaseDeviceConnection(99u, logPlace), opens_(opens), timeoutMs_(timeoutMs)
    {
    }
    ~FakeTransport() override { closeAndWait(); }

    // Bytes for the next reads; each chunk is returned by one read, and a
    // read after a chunk returns 0 so that one receiver pass sees one chunk.
    void feed(std::vector<uint8_t> chunk)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        chunks_.push_back(std::move(chunk));
    }

    std::vector<std::vector<uint8_t>> written() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return written_;
    }

    int32_t read(uint8_t* buffer, uint32_t length) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (chunks_.empty() || pauseRead_) {
            pauseRead_ = false;
            return 0;
        }
        std::vector<uint8_t>& chunk = chunks_.front();
        const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(chunk.size()));
        std::memcpy(buffer, chunk.data(), n);
        chunk.erase(chunk.begin(), chunk.begin() + n);
        if (chunk.empty()) {
            chunks_.pop_front();
            pauseRead_ = true;
        }
        return static_cast<int32_t>(n);
    }

    int32_t writeRaw(const uint8_t* data, uint32_t length) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const uint32_t n = std::min(length, maxWrite_);
        if (continueWrite_)
            written_.back().insert(written_.back().end(), data, data + n);
        else
            written_.emplace_back(data, data + n);
        continueWrite_ = n < length;
        return static_cast<int32_t>(n);
    }

    uint32_t getDefaultTimeout() const override { return timeoutMs_; }
    bool open() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = !opens_;
        return opens_;
    }
    void close() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
    }
    bool isClosed() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return closed_;
    }
    Readiness waitReadable(int) override { return Readiness::Readable; }

    // Writes take at most this many bytes per call.
    void setMaxWrite(uint32_t n) { maxWrite_ = n; }

private:
    mutable std::mutex mutex_;
    bool opens_;
    uint32_t timeoutMs_;
    bool closed_ = true;
    bool pauseRead_ = false;
    bool continueWrite_ = false;
    uint32_t maxWrite_ = 0xFFFFFFFFu;
    std::deque<std::vector<uint8_t>> chunks_;
    std::vector<std::vector<uint8_t>> written_;
};

} // namespace kxtest
