#pragma once
// The byte transport between the library and one device: a serial port or a
// network socket. It knows nothing of DP messages beyond logging them.

#include "device/ConnectionType.h"
#include "device/poll_posix.h"
#include "core/LogDumper.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kestrix {

class BaseDeviceConnection {
public:
    using Readiness = poll_posix::Readiness;

    // The bytes placed into the buffer; 0 when nothing was there or the
    // transport is closed. Called by the one reader of the transport only.
    virtual int32_t read(uint8_t* buffer, uint32_t length) = 0;
    // One hand-over to the device; the bytes it took.
    virtual int32_t writeRaw(const uint8_t* data, uint32_t length) = 0;
    virtual ~BaseDeviceConnection();
    // Milliseconds a device command may take on this transport.
    virtual uint32_t getDefaultTimeout() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isClosed() = 0;
    // Waits up to timeoutMs (negative: no limit) for bytes to read, a
    // hang-up or wakeReader. Lets the receiver sleep on the descriptor
    // instead of polling it. Without a descriptor it waits for wakeReader
    // or the time alone.
    virtual Readiness waitReadable(int timeoutMs);
    // Whether waitReadable sleeps on a descriptor and wakes as bytes arrive
    // (otherwise it only sleeps).
    virtual bool waitsForBytes() const { return false; }
    // Whether a read that gave n bytes of the `asked` ones took all the
    // transport had, so that looking again at once would find nothing.
    virtual bool readTookAll(int32_t /*n*/, uint32_t /*asked*/) const { return false; }
    // Whether each read gives whole datagrams, one whose rest is lost when
    // the room is too small.
    virtual bool readsDatagrams() const { return false; }
    // The datagrams lost on the way (dropped by the system for want of
    // room, or cut) since the last call, before the bytes of the last read.
    // Called by the one reader.
    virtual uint32_t takeLostDatagrams() { return 0; }
    // Counts the datagrams the system dropped after the last one read, which
    // no later datagram reports; true when it found new ones.
    // Called by the one reader, when the transport is empty.
    virtual bool noteDropsBehindLast() { return false; }
    // Whether a caller waiting for its answer sleeps until bytes arrive
    // (waitForBytes) and then reads them itself
    // (ReceiverThread::readForWaiter): the device's bytes wake it directly,
    // with no hand-over from the receiver.
    virtual bool waiterSleepsOnBytes() const { return false; }
    // Waits up to timeoutMs for bytes to read or wakeWaiter; false when no
    // bytes came (or the transport cannot tell).
    virtual bool waitForBytes(int /*timeoutMs*/) { return false; }
    // From before a waiter's command leaves until its sleep on the
    // transport ends (a look, waitForBytes(0), included), the reader's wait
    // leaves the bytes to it: false when the transport cannot do so. Each
    // true is ended by letReaderWait.
    virtual bool keepReaderAway() { return false; }
    virtual void letReaderWait() {}
    // Ends the running or the next waitForBytes at once; from any thread.
    void wakeWaiter();
    // Ends the running or the next waitReadable at once; from any thread.
    void wakeReader();

    // The link is known dead: the peer of a stream or a terminal is gone, or
    // a write failed. Once set it stays; the first failure is kept as the
    // reason ("could not read from device …", "could not write to device …").
    bool isLost() const { return lost_.load(std::memory_order_acquire); }
    std::string lostReason() const;
    // The error category of this transport's failures.
    const char* errorCategory() const;

    // Logs the bytes (level 1) and hands all of them to the device, calling
    // writeRaw until none are left or it takes nothing more. Answers the
    // bytes written; fewer than length is also reported as an error.
    int32_t write(const uint8_t* data, uint32_t length);
    // close, then waits until the transport reports closed; closes the log.
    bool closeAndWait();
    LogDumper& getDebugLog() { return debugLog_; }

    const std::string& getName() const { return name_; }
    ConnectionType getType() const { return type_; }

protected:
    // Records the first sign of a dead link, reports it on the error stream
    // and wakes the reader.
    void markLost(const std::string& reason);
    // "could not read from device <name>: " + what.
    void markReadLost(const std::string& what);
    // The transport's descriptor for the receiver's waitReadable and the
    // waiters' waitForBytes: watched from its open until just before it
    // closes.
    poll_posix::ReadWatch& readWatch() { return readWatch_; }

    // A serial port: named by its number, logged as "debug_port<N>".
    explicit BaseDeviceConnection(uint32_t comPort, const DebugLogPlace& logPlace = {});
    // A network device: named "<address>:<port>", logged as "<address>_<port>".
    BaseDeviceConnection(const std::string& address, uint32_t port, ConnectionType type,
                         const DebugLogPlace& logPlace = {});

private:
    void logOutgoing(const uint8_t* data, uint32_t length);

    std::mutex writeMutex_;
    std::string name_;
    ConnectionType type_;
    LogDumper debugLog_;
    const int wakeFd_;
    const int waiterWakeFd_;
    poll_posix::ReadWatch readWatch_;
    std::atomic<bool> lost_{false};
    mutable std::mutex lostMutex_;
    std::string lostReason_;
};

} // namespace kestrix
