// Fuzzes the device command language: the input is a command line, cut into
// statements and parsed, which must stay within 8 bytes of working memory
// per byte of line beyond a small fixed base; then short lines run through
// the command table on a LIN, a CAN and the device channel of a connection
// whose transport answers every command at once.

#include "channel/Channel.h"
#include "channel/CommandParser.h"
#include "channel/KXCCommandsHandler.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"
#include "dp/DpCodec.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// ---- Working memory of the parse, counted on the fuzzing thread ----

thread_local bool counting = false;
// Net bytes requested while counting is on, without the headers; peak holds the highest value live
// has reached since both were last zeroed.
thread_local int64_t live = 0;
thread_local int64_t peak = 0;

// Sits directly in front of every block handed out, so that release can learn the size from the
// pointer alone. Two 8-byte fields make 16 bytes, which preserves the alignment malloc gives.
struct Header {
    std::size_t size;
    std::size_t counted;
};
constexpr std::size_t kHeader = sizeof(Header);
static_assert(kHeader == 16, "blocks stay 16-byte aligned");

// Takes its memory from malloc because operator new itself ends up here. A request for 100 bytes
// takes 116 from malloc, adds 100 to live and returns the address 16 bytes in.
void* allocate(std::size_t size)
{
    auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!base)
        throw std::bad_alloc();
    auto* header = reinterpret_cast<Header*>(base);
    header->size = size;
    // Remembered per block, so that freeing one made before counting began does not pull live
    // below what the parse really holds.
    header->counted = counting ? 1 : 0;
    if (counting) {
        live += static_cast<int64_t>(size);
        if (live > peak)
            peak = live;
    }
    return base + kHeader;
}

// Accepts only null or a pointer from allocate, as it steps back 16 bytes to reach the header and
// the address malloc returned.
void release(void* p) noexcept
{
    if (!p)
        return;
    auto* base = static_cast<unsigned char*>(p) - kHeader;
    auto* header = reinterpret_cast<Header*>(base);
    if (header->counted && counting)
        live -= static_cast<int64_t>(header->size);
    std::free(base);
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// ---- A transport that answers each command with its name, chid and 0 ----

class EchoTransport : public kestrix::BaseDeviceConnection {
public:
    EchoTransport() : BaseDeviceConnection(98u) {}
    // Has to happen in this destructor: by the time the base destructor runs, the mutex and the
    // queue are gone and virtual calls no longer reach this class.
    ~EchoTransport() override { closeAndWait(); }

    // Never blocks. It hands out at most length bytes and returns 0 on an empty queue; what does
    // not fit stays queued for the next read.
    int32_t read(uint8_t* buffer, uint32_t length) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(answers_.size()));
        for (uint32_t i = 0; i < n; ++i) {
            buffer[i] = answers_.front();
            answers_.pop_front();
        }
        return static_cast<int32_t>(n);
    }

    // Builds the answer within the write itself, so it is already queued when the caller starts
    // waiting. A message without a readable name gets no answer, yet the write still reports its
    // full length.
    int32_t writeRaw(const uint8_t* data, uint32_t length) override
    {
        char name[40] = {};
        if (DP_getMessageName(data, static_cast<int>(length), name, sizeof name) == 0) {
            int chid = -1;
            if (DP_Context* reader = DP_openReader(data, static_cast<int>(length))) {
                if (DP_getElements(reader, DP_NAME, name, DP_NAMED_INT, "chid", &chid, DP_MORE) != 0)
                    chid = -1;
                DP_closeReader(reader);
            }
            alignas(8) uint8_t buffer[256];
            DP_Context* writer = DP_initWriter(buffer, sizeof buffer);
            // A chid that is absent or negative is left out of the answer, which then holds just
            // the name and the 0.
            const int rc = chid >= 0
                               ? DP_addElements(writer, DP_NAME, name, DP_NAMED_SHORT, "chid", chid, DP_INT, 0, DP_END)
                               : DP_addElements(writer, DP_NAME, name, DP_INT, 0, DP_END);
            if (rc == 0) {
                std::lock_guard<std::mutex> guard(mutex_);
                // Copied to the back of the queue, as the message lives in a local buffer and
                // answers must keep the order of their commands.
                answers_.insert(answers_.end(), writer->message, writer->message + writer->length);
                readable_.notify_all();
            }
        }
        return static_cast<int32_t>(length);
    }

    Readiness waitReadable(int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is tested before sleeping, so an answer queued earlier returns at once,
        // and a wakeup without data or close goes back to waiting.
        readable_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !answers_.empty() || closed_; });
        return answers_.empty() ? Readiness::TimedOut : Readiness::Readable;
    }

    uint32_t getDefaultTimeout() const override { return 20; }
    bool open() override { return true; }
    // Wakes a waiting reader so that it need not sit out its timeout; with nothing queued it then
    // gets TimedOut.
    void close() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
        readable_.notify_all();
    }
    bool isClosed() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return closed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable readable_;
    std::deque<uint8_t> answers_;
    bool closed_ = false;
};

// The channel pointers are raw and rely on the connection keeping its channels, since the local
// shared_ptr ends with each loop pass.
struct Device {
    std::shared_ptr<kestrix::Connection> connection;
    std::vector<kestrix::Channel*> channels;

    Device() : connection(std::make_shared<kestrix::Connection>(new EchoTransport()))
    {
        connection->setProtocolSupportVersion(4);
        connection->setState(kestrix::ConnectionState::Established);
        const uint16_t kinds[][2] = {{0, kestrix::ChannelDevice}, {1, kestrix::ChannelLIN}, {2, kestrix::ChannelCAN}};
        for (const auto& k : kinds) {
            auto channel = std::make_shared<kestrix::Channel>(connection.get(), k[0], k[1]);
            connection->addChannel(channel);
            channels.push_back(channel.get());
        }
    }
};

Device& device()
{
    // Built on first use, which comes after counting is switched off, and kept for later inputs,
    // so state left by one line can affect the next.
    static Device d;
    return d;
}

constexpr std::size_t kMaxStatementsRun = 16;
constexpr int64_t kFixedBase = 512;

} // namespace

// These replacements belong together: each form of new puts a header before the block, and each
// form of delete expects one there.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Copied before counting starts, so the line itself does not weigh on the peak.
    const std::string line(reinterpret_cast<const char*>(data), size);
    kestrix::utility::EmptyLogger quiet;

    live = peak = 0;
    counting = true;
    std::size_t statementCount = 0;
    {
        // The enclosing block frees the ranges while counting is still on, so their sizes come off
        // live again.
        auto cut = kestrix::splitCommandLine(quiet, line.c_str(), kestrix::kNoLengthLimit);
        statementCount = cut.second.size();
        for (const kestrix::StatementRange& range : cut.second) {
            // Both ends are positions of bytes within the line, hence strictly below size.
            check(range.first <= range.second && range.second < size);
            auto parsed = kestrix::parseCommandLine(quiet, line, range.first, range.second, kestrix::kChannelFromCall);
            if (!parsed.first) {
                // A rejected statement must not leave a half-filled command behind.
                check(parsed.second.getName().empty() && parsed.second.getArguments().empty());
                continue;
            }
            for (const auto& arg : parsed.second.getArguments())
                check(arg.getKind() >= 1 && arg.getKind() <= 7);
        }
    }
    counting = false;
    // A line of 100 bytes may reach 512 + 800 = 1312 bytes, an empty one 512.
    check(peak <= kFixedBase + 8 * static_cast<int64_t>(size));

    // Lines with more than 16 statements are still parsed and measured above, but not run, which
    // bounds the time spent on one input.
    if (statementCount == 0 || statementCount > kMaxStatementsRun)
        return 0;
    for (kestrix::Channel* channel : device().channels) {
        kestrix::KXCCommandsHandlerArgs args(channel);
        kestrix::KXCCommandsHandler::getInstance().executeCommandLine(line.c_str(), args, quiet);
    }
    return 0;
}
