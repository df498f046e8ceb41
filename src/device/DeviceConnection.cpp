#include "device/DeviceConnection.h"

#include "device/SerialPortPath.h"
#include "device/poll_posix.h"
#include "device/port_list_linux.h"
#include "device/serial_posix.h"
#include "core/ErrorStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kestrix {
namespace {

// How long a write waits for room in the driver's queue.
constexpr int kWriteWaitMs = 1000;

struct ProductRow {
    const char* productId;
    const char* productName;
};

// In lookup order.
constexpr ProductRow kProducts[] = {
    {"81e2", "Kestrix Interface"},
    {"86da", "Kestrix-HX-Ultra"},
    {"8218", "Vesk-IN"},
    {"8867", "Vesk-4"},
    {"886A", "Kestrix-DX-II"},
};

const char* findProductName(const std::string& productId)
{
    const std::string id = productId.substr(0, 4);
    for (const ProductRow& row : kProducts) {
        const std::size_t n = std::strlen(row.productId);
        if (n == id.size() &&
            std::equal(id.begin(), id.end(), row.productId, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return row.productName;
    }
    return nullptr;
}

void copyText(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

DeviceConnection::DeviceConnection(uint32_t port, const DebugLogPlace& logPlace)
    : BaseDeviceConnection(port, logPlace), port_(port)
{
}

DeviceConnection::~DeviceConnection()
{
    closeAndWait();
}

bool DeviceConnection::open()
{
    int error = 0;
    int fd = serial_posix::openPort(serialPortPath(port_), error);
    if (fd < 0) {
        debug::ErrorStream("", 0, "", "serial.io")
            << "Error opening COM-Port " << port_ << " code: " << error
            << " msg: " << serial_posix::errorText(error);
        return false;
    }
    if (!serial_posix::configurePort(fd, kBaudRate)) {
        serial_posix::closePort(fd);
        return false;
    }
    readWatch().watch(fd);
    fd_.open(fd);
    return true;
}

void DeviceConnection::release(int fd)
{
    readWatch().forget(fd);
    serial_posix::closePort(fd);
}

void DeviceConnection::close()
{
    release(fd_.close());
}

int32_t DeviceConnection::read(uint8_t* buffer, uint32_t length)
{
    if (!buffer)
        return 0;
    const int fd = fd_.take();
    if (fd < 0)
        return 0;
    int error = 0;
    const long n = serial_posix::readSome(fd, buffer, std::min(length, kMaxTransfer), error);
    release(fd_.giveBack());
    // A read of nothing is no sign on a terminal; an error (EIO once the
    // other side is gone) is.
    if (n < 0) {
        markReadLost(serial_posix::errorText(error));
        return 0;
    }
    return static_cast<int32_t>(n);
}

int32_t DeviceConnection::writeRaw(const uint8_t* data, uint32_t length)
{
    if (!data)
        return 0;
    const int fd = fd_.take();
    if (fd < 0)
        return 0;
    int error = 0;
    const std::size_t n = serial_posix::writeSome(fd, data, std::min(length, kMaxTransfer), kWriteWaitMs, error);
    release(fd_.giveBack());
    return static_cast<int32_t>(n);
}

DeviceConnection::Readiness DeviceConnection::waitReadable(int timeoutMs)
{
    const int fd = isLost() ? -1 : fd_.take();
    if (fd < 0)
        return BaseDeviceConnection::waitReadable(timeoutMs);
    const Readiness readiness = readWatch().waitAsReader(fd, timeoutMs);
    release(fd_.giveBack());
    noteHangUp(readiness);
    return readiness;
}

bool DeviceConnection::keepReaderAway()
{
    const int fd = isLost() ? -1 : fd_.take();
    if (fd < 0)
        return false;
    const bool paused = readWatch().pauseReader(fd);
    release(fd_.giveBack());
    return paused;
}

void DeviceConnection::letReaderWait()
{
    const int fd = fd_.take();
    if (fd < 0)
        return;
    readWatch().resumeReader(fd);
    release(fd_.giveBack());
}

bool DeviceConnection::waitForBytes(int timeoutMs)
{
    const int fd = isLost() ? -1 : fd_.take();
    if (fd < 0)
        return false;
    const Readiness readiness = readWatch().waitAsWaiter(fd, timeoutMs);
    release(fd_.giveBack());
    // A hang-up that wakes a waiter may leave the receiver asleep.
    noteHangUp(readiness);
    return readiness == Readiness::Readable;
}

void DeviceConnection::noteHangUp(Readiness readiness)
{
    if (readiness == Readiness::HungUp)
        markReadLost("the device hung up");
}

int32_t DeviceConnection::enumeratePorts(_KXC_PORTINFO* records, const int32_t* capacity)
{
    return enumeratePorts(records, capacity, "/sys");
}

int32_t DeviceConnection::enumeratePorts(_KXC_PORTINFO* records, const int32_t* capacity,
                                         const std::string& sysfsRoot)
{
    if (capacity && *capacity < 0)
        return 0;
    const std::vector<port_list::SerialPortCandidate> candidates =
        port_list::listCandidates(sysfsRoot);
    if (!capacity || *capacity == 0)
        return static_cast<int32_t>(candidates.size());
    if (!records)
        return 0;
    int32_t written = 0;
    for (const port_list::SerialPortCandidate& candidate : candidates) {
        if (written >= *capacity)
            break;
        const char* productName = findProductName(candidate.productId);
        if (!productName)
            continue;
        _KXC_PORTINFO& record = records[written++];
        record.portNr = candidate.portNumber;
        record.type = static_cast<uint32_t>(ConnectionType::Serial);
        copyText(record.name, sizeof(record.name), productName);
        copyText(record.device, sizeof(record.device), candidate.portName);
    }
    return written;
}

} // namespace kestrix
