/*
 * Sends whole messages to a device over a serial or network link and keeps the state of that link.
 * write logs the message, then hands it to writeRaw piece by piece; a message that cannot be
 * finished marks the link lost. markLost keeps the first reason, reports it and wakes the reader,
 * so that a blocked wait ends. Two wake descriptors, both also given to readWatch_, let the reader
 * and a waiter be woken separately.
 */
#include "device/BaseDeviceConnection.h"

#include "core/ErrorStream.h"

#include <chrono>
#include <string>
#include <thread>

namespace kestrix {

BaseDeviceConnection::BaseDeviceConnection(uint32_t comPort, const DebugLogPlace& logPlace)
    : name_(std::to_string(comPort)),
      type_(ConnectionType::Serial),
      debugLog_(comPort, logPlace),
      wakeFd_(poll_posix::createWake()),
      waiterWakeFd_(poll_posix::createWake()),
      readWatch_(wakeFd_, waiterWakeFd_)
{
}

BaseDeviceConnection::BaseDeviceConnection(const std::string& address, uint32_t port,
                                           ConnectionType type, const DebugLogPlace& logPlace)
    : name_(address + ":" + std::to_string(port)),
      type_(type),
      debugLog_(address, static_cast<int>(port), logPlace),
      wakeFd_(poll_posix::createWake()),
      waiterWakeFd_(poll_posix::createWake()),
      readWatch_(wakeFd_, waiterWakeFd_)
{
}

BaseDeviceConnection::~BaseDeviceConnection()
{
    poll_posix::closeWake(wakeFd_);
    poll_posix::closeWake(waiterWakeFd_);
}

BaseDeviceConnection::Readiness BaseDeviceConnection::waitReadable(int timeoutMs)
{
    // There is no device descriptor here, hence -1: wakeReader or the timeout ends this wait.
    return poll_posix::waitReadable(-1, wakeFd_, timeoutMs);
}

void BaseDeviceConnection::wakeReader()
{
    poll_posix::signalWake(wakeFd_);
}

void BaseDeviceConnection::wakeWaiter()
{
    poll_posix::signalWake(waiterWakeFd_);
}

const char* BaseDeviceConnection::errorCategory() const
{
    return type_ == ConnectionType::Serial ? "serial.io" : "network.host.cmd";
}

std::string BaseDeviceConnection::lostReason() const
{
    std::lock_guard<std::mutex> guard(lostMutex_);
    return lostReason_;
}

void BaseDeviceConnection::markLost(const std::string& reason)
{
    {
        std::lock_guard<std::mutex> guard(lostMutex_);
        // Tested under the lock, so that of two threads failing at once only the first sets the
        // reason and reports it.
        if (lost_.load())
            return;
        lostReason_ = reason;
        // Set after the reason, so a thread that sees the flag finds the reason in place.
        lost_.store(true, std::memory_order_release);
    }
    debugLog_.logf(6, "Link to the device lost: %s", reason.c_str());
    debug::ErrorStream("", 0, "", errorCategory()) << reason;
    wakeReader();
}

void BaseDeviceConnection::markReadLost(const std::string& what)
{
    markLost("could not read from device " + name_ + ": " + what);
}

void BaseDeviceConnection::logOutgoing(const uint8_t* data, uint32_t length)
{
    switch (type_) {
    case ConnectionType::Serial:
    case ConnectionType::Udp:
    case ConnectionType::Tcp:
        debugLog_.dumpMessages(1, data, length);
        break;
    case ConnectionType::Ascii: {
        // The line without its leading ':' and closing line feed.
        const char* text = reinterpret_cast<const char*>(data);
        // Of seven bytes, a ':', five characters and a line feed, the five are logged. Below two
        // bytes the unsigned length - 2 would wrap, so short texts are logged whole.
        std::string line = length > 2 ? std::string(text + 1, length - 2) : std::string(text, length);
        debugLog_.log(1, line.c_str());
        break;
    }
    }
}

int32_t BaseDeviceConnection::write(const uint8_t* data, uint32_t length)
{
    logOutgoing(data, length);
    uint32_t written = 0;
    {
        // Held for the whole message, so that the pieces of two messages do not interleave.
        std::lock_guard<std::mutex> guard(writeMutex_);
        // A transport takes a limited number of bytes per call (4096 on a
        // serial port): go on until the whole message is out.
        while (written < length) {
            int32_t n = writeRaw(data + written, length - written);
            if (n <= 0)
                break;
            written += static_cast<uint32_t>(n);
        }
    }
    if (written < length) {
        debugLog_.logf(6, "Write incomplete: %u of %u bytes written", written, length);
        // A message cut short leaves the device's framing unknown and the
        // link unusable: the failed write is the sign of a dead link.
        const std::string text = "could not write to device " + name_ + ": " + std::to_string(written) +
                                 " of " + std::to_string(length) + " bytes written";
        // markLost returns early on a link already lost and would drop this text, so it is
        // reported directly.
        if (isLost())
            debug::ErrorStream("", 0, "", errorCategory()) << text;
        else
            markLost(text);
    }
    return static_cast<int32_t>(written);
}

bool BaseDeviceConnection::closeAndWait()
{
    close();
    // There is no time limit: the caller blocks until isClosed turns true.
    while (!isClosed())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    debugLog_.close();
    return isClosed();
}

} // namespace kestrix
