/*
 * Plays the bus for a protocol engine. Read-backs of the library's frames and frames from a
 * simulated peer share one ring, which a single thread empties into processFrame in order of due
 * time. The peer sees a library frame only after the engine has processed its read-back, and the
 * replies join the same ring. mutex_ guards the shared state and is released around the gate and
 * processFrame, so a call from there into post or inject does not deadlock.
 */
#include "support/IsoTpTestBus.h"

#include "channel/ProtocolBase.h"

#include <algorithm>
#include <cstring>

namespace kxtest {
namespace {

// Only the address is used, as a non-null pointer for tickets.
int ticketMark = 0;

} // namespace

IsoTpTestBus::IsoTpTestBus(std::shared_ptr<kestrix::ProtocolBase> protocol)
    : protocol_(std::move(protocol)), ring_(256)
{
    out_.reserve(64);
    // Started in the body, when all members exist, because run uses them at once.
    thread_ = std::thread([this] { run(); });
}

IsoTpTestBus::~IsoTpTestBus()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Set under the lock, so that run cannot miss it between testing its condition and going
        // to sleep. Frames still queued are dropped.
        stop_ = true;
    }
    signal_.notify_all();
    thread_.join();
}

void IsoTpTestBus::setPeer(std::shared_ptr<kxsim::SimIsoTpNode> peer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    peer_ = std::move(peer);
}

void IsoTpTestBus::setGate(Gate ready)
{
    std::lock_guard<std::mutex> guard(mutex_);
    gate_ = std::move(ready);
}

// Adds a delivery at the tail; the caller holds mutex_. The delay counts from the previous entry's
// due time or from now, whichever is later: behind a frame due in 20 ms, a delay of 5 gives 25 ms.
// So due times do not fall along the ring unless a delay is negative.
void IsoTpTestBus::enqueue(uint32_t frameId, const uint8_t* data, std::size_t length, bool own, int delayMs)
{
    // A full ring is unrolled into one of twice the size: with 256 entries and head_ at 10, entry
    // 10 moves to index 0 and entry 9 to index 255.
    if (count_ == ring_.size()) {
        std::vector<Delivery> grown(ring_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i)
            grown[i] = ring_[(head_ + i) % ring_.size()];
        ring_ = std::move(grown);
        head_ = 0;
    }
    Delivery& d = ring_[(head_ + count_) % ring_.size()];
    const auto last = count_ ? ring_[(head_ + count_ - 1) % ring_.size()].due : std::chrono::steady_clock::now();
    d.due = std::max(last, std::chrono::steady_clock::now()) + std::chrono::milliseconds(delayMs);
    d.frame.frameId = frameId;
    d.frame.length = static_cast<uint32_t>(std::min<std::size_t>(length, sizeof d.frame.data));
    // Slots are reused, so the bytes past the new length are cleared of the earlier frame.
    std::memset(d.frame.data, 0, sizeof d.frame.data);
    std::memcpy(d.frame.data, data, d.frame.length);
    d.frame.frameFlags = own ? 2 : 0;
    d.fromLibrary = own;
    ++count_;
    signal_.notify_all();
}

void IsoTpTestBus::put(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data, uint32_t length,
                       bool posted, uint32_t separation, int32_t fill)
{
    uint8_t bytes[1024];
    const std::size_t n = std::min<std::size_t>(data.size(), sizeof bytes);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(data[i]);
    std::lock_guard<std::mutex> guard(mutex_);
    // Recorded before the returns below, so polls and frames without a read-back appear too.
    // length is the caller's figure, which with inject may differ from the number of bytes.
    if (recording_)
        records_.push_back({posted, flags, frameId, length, std::vector<uint8_t>(bytes, bytes + n), separation, fill});
    if (flags & 0x4) {  // a LIN header poll: the slave answers or stays silent
        kxsim::Bytes frame;
        if (peer_ && peer_->onPoll(frameId, frame))
            enqueue(frameId, frame.data(), frame.size(), false, 0);
        return;
    }
    if (frameId == 0xFFFFFFFFu)
        return;
    // A high nibble of 3 marks ISO-TP flow control, in the first byte or, behind an address byte,
    // in the second: 30 00 00 and F1 30 00 00 both match. A posted frame is never taken for one.
    const bool flowControl = n > 0 && ((bytes[0] >> 4) == 3 || (n > 1 && (bytes[1] >> 4) == 3)) && !posted;
    // Without a read-back the frame does not reach the peer either, as run passes on only what
    // comes through the ring.
    if (dropReadBack_ || (dropFlowReadBack_ && flowControl))
        return;
    enqueue(frameId, bytes, n, true, 0);
}

IsoTpTestBus::Ticket IsoTpTestBus::post(uint32_t flags, uint32_t frameId, const std::vector<uint32_t>& data,
                                        uint32_t separation, int32_t fill)
{
    put(flags, frameId, data, static_cast<uint32_t>(data.size()), true, separation, fill);
    // The aliasing constructor with an empty owner gives a ticket that is not null but owns
    // nothing, so no copy frees the mark.
    return Ticket(Ticket(), &ticketMark);
}

int32_t IsoTpTestBus::waitForAnswer(const Ticket& ticket)
{
    return ticket.get() ? postAnswer_ : 0;
}

int32_t IsoTpTestBus::inject(uint32_t flags, uint32_t frameId, uint32_t length, const std::vector<uint32_t>& data,
                             uint32_t separation, int32_t fill)
{
    put(flags, frameId, data, length, false, separation, fill);
    return injectAnswer_;
}

void IsoTpTestBus::send(uint32_t frameId, const std::vector<uint8_t>& data, int delayMs)
{
    std::lock_guard<std::mutex> guard(mutex_);
    enqueue(frameId, data.data(), data.size(), false, delayMs);
}

void IsoTpTestBus::peerSends(const std::vector<uint8_t>& message, int delayMs)
{
    std::lock_guard<std::mutex> guard(mutex_);
    out_.clear();
    // Needs a peer set beforehand.
    peer_->sendMessage(message, delayMs, out_);
    for (const auto& f : out_)
        enqueue(f.id, f.data.data(), f.data.size(), false, f.delayMs);
}

std::vector<BusRecord> IsoTpTestBus::records() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return records_;
}

void IsoTpTestBus::clearRecords()
{
    std::lock_guard<std::mutex> guard(mutex_);
    records_.clear();
}

std::vector<std::vector<uint8_t>> IsoTpTestBus::postedFrames() const
{
    std::vector<std::vector<uint8_t>> frames;
    // records takes the lock itself and returns a copy; locking here as well would deadlock.
    for (const BusRecord& r : records())
        if (r.posted)
            frames.push_back(r.data);
    return frames;
}

bool IsoTpTestBus::awaitDelivery(uint64_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Waits only for frames due at the time of the call. The front is enough to test, since later
    // entries are not due earlier.
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return !busy_ && (count_ == 0 || ring_[head_].due > now); });
}

void IsoTpTestBus::drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Has no time limit and waits for delayed frames too.
    idle_.wait(lock, [this] { return count_ == 0 && !busy_; });
}

void IsoTpTestBus::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    _KXC_JUMBO_FRAME frame{};
    for (;;) {
        signal_.wait(lock, [this] { return stop_ || count_ > 0; });
        if (stop_)
            return;
        const Delivery& front = ring_[head_];
        if (front.due > std::chrono::steady_clock::now()) {
            signal_.wait_until(lock, front.due);
            continue;
        }
        // Copied while locked, because enqueue may replace ring_ once the lock is released.
        frame = front.frame;
        const bool fromLibrary = front.fromLibrary;
        if (!fromLibrary && gate_) {
            // Asked without the lock: the gate reads the engine's state.
            const Gate gate = gate_;
            const auto limit = std::chrono::steady_clock::now() + kGateLimit;
            lock.unlock();
            // When the limit passes, the frame is delivered all the same.
            while (!gate(frame) && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lock.lock();
            if (stop_)
                return;
        }
        // The frame stays in the ring until the gate is done, and busy_ is set under the same
        // lock, so a waiter never finds the bus idle with a frame under way.
        head_ = (head_ + 1) % ring_.size();
        --count_;
        busy_ = true;
        lock.unlock();
        protocol_->processFrame(frame);
        lock.lock();
        if (fromLibrary && peer_) {
            out_.clear();
            peer_->onFrame(frame.frameId, frame.data, frame.length, out_);
            for (const auto& f : out_)
                enqueue(f.id, f.data.data(), f.data.size(), false, f.delayMs);
        }
        // Cleared after the replies are queued, so drain waits for them as well.
        busy_ = false;
        idle_.notify_all();
    }
}

} // namespace kxtest
