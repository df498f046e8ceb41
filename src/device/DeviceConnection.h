#pragma once
// The transport over a serial port: the device's USB-UART bridge.

#include "device/BaseDeviceConnection.h"
#include "device/DescriptorHold.h"
#include "kestrix/kx_records.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kestrix {

class DeviceConnection : public BaseDeviceConnection {
public:
    // Reads and writes move at most this many bytes per call.
    static constexpr uint32_t kMaxTransfer = 4096;
    static constexpr uint32_t kBaudRate = 921000;

    // Not opened here: the connection that takes the transport opens it.
    explicit DeviceConnection(uint32_t port, const DebugLogPlace& logPlace = {});
    ~DeviceConnection() override;

    int32_t read(uint8_t* buffer, uint32_t length) override;
    int32_t writeRaw(const uint8_t* data, uint32_t length) override;
    uint32_t getDefaultTimeout() const override { return 500; }
    bool open() override;
    // Gives back the transport's own hold on the port; the port closes when
    // the last running read or write has given back its hold too.
    void close() override;
    bool isClosed() override { return fd_.isClosed(); }
    Readiness waitReadable(int timeoutMs) override;
    bool waitsForBytes() const override { return true; }
    // A terminal gives all it holds up to the transfer size.
    bool readTookAll(int32_t n, uint32_t asked) const override
    {
        return static_cast<uint32_t>(n) < std::min(asked, kMaxTransfer);
    }
    // A waiting caller sleeps on the port rather than looking: the
    // terminal's line discipline fills it from a kernel worker that often
    // runs on the writer's processor, which a looking writer holds back.
    bool waiterSleepsOnBytes() const override { return true; }
    bool waitForBytes(int timeoutMs) override;
    bool keepReaderAway() override;
    void letReaderWait() override;

    uint32_t getPortNumber() const { return port_; }

    // Lists the ports of the family's devices into records. capacity null or
    // 0: answers the number of candidates and writes nothing; negative: 0;
    // otherwise writes up to capacity records of known products and answers
    // how many. Never writes the capacity.
    static int32_t enumeratePorts(_KXC_PORTINFO* records, const int32_t* capacity);
    // The same below another sysfs root.
    static int32_t enumeratePorts(_KXC_PORTINFO* records, const int32_t* capacity,
                                  const std::string& sysfsRoot);

private:
    // Closes a port whose last hold was given back (fd -1: nothing).
    void release(int fd);
    void noteHangUp(Readiness readiness);

    DescriptorHold fd_;
    uint32_t port_;
};

} // namespace kestrix
