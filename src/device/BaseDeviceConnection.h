#pragma once
// The byte transport between the library and one device: a serial port or a
// network socket. It knows nothing of DP messages beyond logging them.

#include "device/ConnectionType.h"
#include "core/LogDumper.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace kestrix {

class BaseDeviceConnection {
public:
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
    // Waits up to timeoutMs for bytes to read; true when some may be there.
    // Lets the receiver sleep on the descriptor instead of polling it.
    virtual bool waitReadable(int timeoutMs);
    // Whether waitReadable sleeps on a descriptor and wakes as bytes arrive
    // (otherwise it only sleeps).
    virtual bool waitsForBytes() const { return false; }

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
};

} // namespace kestrix
