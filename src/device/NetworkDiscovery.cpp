/*
 * Finds devices by UDP broadcast and fills the caller's array with one record per device address.
 * A run sends two queries from a socket on each wired adapter, then collects replies until the
 * time is up or the array is full. A reply with a MAC address opens a second socket for that
 * device, over which it is asked for its switch mode and connector port; the answers correct the
 * type and port already written in its record. Follow-ups still open after the first phase get a
 * second one of the same length. Everything runs on the calling thread, driven by poll and
 * deadlines, and only the current DiscoveryPlace is shared between threads.
 */
#include "device/NetworkDiscovery.h"

#include "core/ErrorStream.h"
#include "core/NumberConversion.h"
#include "device/NetDeviceConnection.h"
#include "device/socket_posix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <strings.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace kestrix {
namespace {

constexpr std::size_t kDatagramLimit = 4096;
constexpr const char* kVersionedQuery = "Tolvaris device query; MAC: ff-ff-ff-ff-ff-ff; VERSION: 2;";
constexpr const char* kPlainQuery = "Tolvaris device query; MAC: ff-ff-ff-ff-ff-ff";
constexpr uint32_t kUdpType = 1;
constexpr uint32_t kTcpType = 2;
constexpr uint32_t kTcpDefaultPort = 2048;
// FollowUp::state packs three things: the low 16 bits count the queries sent, and bits 16 and 17
// record that a switch mode and a usable connector port have arrived.
constexpr uint32_t kSwitchModeBit = 1u << 16;
constexpr uint32_t kConnectorPortBit = 1u << 17;
constexpr uint32_t kQueryCountMask = 0xFFFFu;
constexpr int64_t kRetryStepMs = 1000;
// Longest name that still takes the suffix whole: 231 characters, 5 for "\MAC:" and at most 17 for
// the address make 253, within the 255 a record field holds.
constexpr std::size_t kMaxNameForSuffix = 231;

// The steady clock keeps the deadlines right when the system time is changed during a run.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void reportSocketError(const char* what, const char* category, const char* separator, int error)
{
    debug::ErrorStream("", 0, "", category) << what << error << separator << std::strerror(error);
}

// True only when the text and its zero went out as one datagram. An address that is not dotted
// IPv4 text fails before anything is sent.
bool sendDatagram(int socket, const std::string& address, uint16_t port, const std::string& text)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return false;
    // The terminating zero travels with the text.
    return ::sendto(socket, text.c_str(), text.size() + 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                    sizeof(to)) == static_cast<ssize_t>(text.size() + 1);
}

// Cuts the text to 255 bytes, so the field is zero-terminated whatever the length.
void copyText(char (&field)[256], const std::string& text)
{
    const std::size_t n = std::min(text.size(), sizeof(field) - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

struct BroadcastSocket {
    int fd;
    std::string adapter;
};

// A device whose follow-up ended: its descriptor may serve another socket now.
constexpr int kFollowUpEnded = -2;

// What is known of one device address. followUp is kInvalidSocket while no follow-up could be
// opened, a descriptor while one runs, and kFollowUpEnded afterwards, which keeps a later reply
// from opening another. record is the index in the caller's array.
struct Device {
    int followUp = socket_posix::kInvalidSocket;
    int32_t record = 0;
    int32_t protocol = 0;
};

// One running follow-up. firstMs is when it began; both the retries and the time-out are measured
// from it, not from the latest query.
struct FollowUp {
    std::string mac;
    std::string address;
    uint32_t state = 0;
    int32_t protocol = 0;
    int64_t firstMs = 0;
    int32_t record = 0;
};

// One discovery from start to end. The records belong to the caller; the run owns the sockets in
// broadcast_ and pending_ and closes them before run() returns.
class DiscoveryRun {
public:
    DiscoveryRun(_KXC_PORTINFO* records, int32_t capacity, int32_t timeoutMs, const DiscoveryPlace& place)
        : records_(records), capacity_(capacity), timeoutMs_(timeoutMs), place_(place)
    {
        // A place without a sender of its own gets the real one, so send() can call it unchecked.
        if (!place_.send)
            place_.send = sendDatagram;
    }

    int32_t run();

private:
    bool send(int fd, const std::string& address, const std::string& text)
    {
        return place_.send(fd, address, place_.port, text);
    }
    void sendFollowUpQuery(int fd, const FollowUp& followUp);
    void handleReply(std::string_view datagram, const std::string& adapter);
    void handleFollowUp(int fd);
    void handleFollowUps();
    void closeFollowUp(int fd);
    // Waits until a socket is readable or the next deadline passed.
    void waitForDatagrams(bool withBroadcast, int64_t phaseEndMs);

    _KXC_PORTINFO* records_;
    int32_t capacity_;
    int32_t timeoutMs_;
    DiscoveryPlace place_;
    int32_t count_ = 0;
    std::vector<BroadcastSocket> broadcast_;
    // Keyed by the address text of the reply, which is what makes two replies come from the same
    // device; pending_ is keyed by descriptor.
    std::map<std::string, Device> devices_;
    std::map<int, FollowUp> pending_;
    std::vector<pollfd> pollScratch_;
};

// Asks the device directly and by broadcast as well. Send failures are ignored here because
// handleFollowUp repeats the query while no answer comes. Protocol 0 is asked for the switch mode
// alone.
void DiscoveryRun::sendFollowUpQuery(int fd, const FollowUp& followUp)
{
    const std::string text = followUp.protocol == 0
                                 ? place_.accessWord + "; MAC: " + followUp.mac + "; Get; SWITCH_MODE;"
                                 : place_.accessWord + "; MAC: " + followUp.mac + ";Get;SWITCH_MODE;DLL_CONNECTOR_PORT";
    send(fd, followUp.address, text);
    send(fd, place_.broadcastAddress, text);
}

// Needs count_ < capacity_, which run() checks before each read, since a new device is written at
// records_[count_] without a further test.
void DiscoveryRun::handleReply(std::string_view datagram, const std::string& adapter)
{
    DeviceReply reply;
    if (!parseDeviceReply(datagram, reply) || reply.kestrixNX)
        return;
    bool isNew = false;
    auto found = devices_.find(reply.address);
    if (found == devices_.end()) {
        found = devices_.emplace(reply.address, Device{socket_posix::kInvalidSocket, count_, reply.protocol}).first;
        _KXC_PORTINFO& record = records_[count_];
        record.portNr = place_.port;
        record.type = kUdpType;
        copyText(record.name, reply.name);
        copyText(record.device, reply.address);
        // A known device is handled again only if its protocol rose: after a reply with protocol
        // 0, one with 2 passes and leads to the fuller query, while a repeated 0 or 2 stops here.
        isNew = true;
    } else if (found->second.protocol >= reply.protocol) {
        return;
    } else {
        // A later reply with a higher protocol keeps the record's name.
        found->second.protocol = reply.protocol;
    }
    Device& device = found->second;
    if (!reply.mac.empty()) {
        _KXC_PORTINFO& record = records_[device.record];
        if (isNew && std::strlen(record.name) <= kMaxNameForSuffix)
            copyText(record.name, std::string(record.name) + "\\MAC:" + reply.mac);
        // For a known device this is reached with kInvalidSocket when its earlier reply had no MAC
        // address or its socket could not be created, so a reply with a higher protocol tries
        // again.
        if (isNew || device.followUp == socket_posix::kInvalidSocket) {
            int error = 0;
            const int fd = socket_posix::createSocket(true, error);
            if (fd == socket_posix::kInvalidSocket) {
                reportSocketError("socket ", "network.list", " ", error);
            } else {
                device.followUp = fd;
                pending_[fd] = FollowUp{reply.mac, reply.address, 1, reply.protocol, nowMs(), device.record};
                // Binding to the adapter that heard the reply makes the queries leave from the
                // same local address. On failure bindBroadcastSocket has already closed the
                // descriptor, so the entry must go without a second close.
                if (!bindBroadcastSocket(fd, adapter)) {
                    pending_.erase(fd);
                    device.followUp = kFollowUpEnded;
                }
            }
        }
        // Serves both a follow-up just opened and one still running, which is asked again at once
        // under the higher protocol. An ended one is not in pending_ and is left alone.
        auto follow = pending_.find(device.followUp);
        if (device.followUp >= 0 && follow != pending_.end()) {
            follow->second.protocol = reply.protocol;
            sendFollowUpQuery(follow->first, follow->second);
        }
    }
    if (isNew)
        ++count_;
}

// The device is marked before the descriptor is closed and its entry erased, because the address
// is read from that entry. References to the entry are dead on return.
void DiscoveryRun::closeFollowUp(int fd)
{
    auto device = devices_.find(pending_.at(fd).address);
    if (device != devices_.end())
        device->second.followUp = kFollowUpEnded;
    int error = 0;
    socket_posix::closeSocket(fd, error);
    pending_.erase(fd);
}

void DiscoveryRun::handleFollowUp(int fd)
{
    FollowUp& p = pending_.at(fd);
    uint8_t buffer[kDatagramLimit];
    const std::size_t n = socket_posix::receiveSome(fd, buffer, sizeof(buffer));
    // Nothing has arrived: the follow-up either expires or, when due, repeats its query. The count
    // starts at 1, so repeats fall due 1000 ms after the start, then 2000, then 3000.
    if (n == 0) {
        const int64_t since = nowMs() - p.firstMs;
        if (static_cast<double>(since) > static_cast<double>(timeoutMs_)) {
            closeFollowUp(fd);
        } else if (since >= static_cast<int64_t>(p.state & kQueryCountMask) * kRetryStepMs) {
            // Raises the count within its 16 bits, so a carry cannot reach the two flags.
            p.state = (p.state & ~kQueryCountMask) | (((p.state & kQueryCountMask) + 1) & kQueryCountMask);
            sendFollowUpQuery(fd, p);
        }
        return;
    }
    const FollowUpAnswer answer =
        parseFollowUpAnswer(std::string_view(reinterpret_cast<const char*>(buffer), n));
    _KXC_PORTINFO& record = records_[p.record];
    if (!answer.switchMode.empty()) {
        p.state |= kSwitchModeBit;
        // Only the first letter counts, in either case. The default port must not replace a
        // connector port that came in an earlier datagram; one that comes later, or in this same
        // datagram, replaces the default below.
        if (answer.switchMode[0] == 'c' || answer.switchMode[0] == 'C') {
            record.type = kTcpType;
            if (!(p.state & kConnectorPortBit))
                record.portNr = kTcpDefaultPort;
        }
    }
    // A value that is no port number is ignored.
    if (const uint32_t port = connectorPortValue(answer.connectorPort)) {
        p.state |= kConnectorPortBit;
        record.portNr = port;
    }
    // Protocol 0 was never asked for a connector port, so its switch mode alone completes it.
    // Other protocols wait for both values or the time-out.
    const bool both = (p.state & kSwitchModeBit) && (p.state & kConnectorPortBit);
    if (both || ((p.state & kSwitchModeBit) && p.protocol == 0))
        closeFollowUp(fd);
}

void DiscoveryRun::handleFollowUps()
{
    // Works on a copy of the descriptors because handleFollowUp may erase entries from pending_,
    // which would invalidate an iterator in a loop over the map.
    std::vector<int> fds;
    fds.reserve(pending_.size());
    for (const auto& [fd, p] : pending_)
        fds.push_back(fd);
    for (int fd : fds) {
        if (pending_.count(fd))
            handleFollowUp(fd);
    }
}

void DiscoveryRun::waitForDatagrams(bool withBroadcast, int64_t phaseEndMs)
{
    const int64_t now = nowMs();
    int64_t deadline = phaseEndMs;
    for (const auto& [fd, p] : pending_) {
        deadline = std::min(deadline, p.firstMs + static_cast<int64_t>(p.state & kQueryCountMask) * kRetryStepMs);
        // The extra millisecond matters: a follow-up expires only when more than timeoutMs_ has
        // passed, so waking exactly at the limit would find it still alive.
        deadline = std::min(deadline, p.firstMs + timeoutMs_ + 1);
    }
    pollScratch_.clear();
    if (withBroadcast) {
        for (const BroadcastSocket& b : broadcast_)
            pollScratch_.push_back({b.fd, POLLIN, 0});
    }
    for (const auto& [fd, p] : pending_)
        pollScratch_.push_back({fd, POLLIN, 0});
    // A deadline already passed gives 0, so poll only looks; a single wait lasts at most a second.
    // The caller's loops check the time again after it.
    const int64_t wait = std::max<int64_t>(0, deadline - now);
    ::poll(pollScratch_.data(), pollScratch_.size(), static_cast<int>(std::min<int64_t>(wait, 1000)));
}

int32_t DiscoveryRun::run()
{
    const std::set<std::string> adapters = place_.adapters ? place_.adapters() : getAdapterAddresses();
    for (const std::string& adapter : adapters) {
        int error = 0;
        const int fd = socket_posix::createSocket(true, error);
        if (fd == socket_posix::kInvalidSocket) {
            reportSocketError("socket ", "network.list", " ", error);
            continue;
        }
        // No close here: bindBroadcastSocket closes the socket itself when it fails.
        if (!bindBroadcastSocket(fd, adapter))
            continue;
        if (!send(fd, place_.broadcastAddress, kVersionedQuery) || !send(fd, place_.broadcastAddress, kPlainQuery)) {
            reportSocketError("sendto ", "network.list", ": ", errno);
            socket_posix::closeSocket(fd, error);
            continue;
        }
        broadcast_.push_back({fd, adapter});
    }
    // Without a usable adapter the run ends at once instead of waiting out the time.
    if (broadcast_.empty())
        return 0;
    // Sockets are read in descriptor order, which decides the order of records when several have
    // replies waiting.
    std::sort(broadcast_.begin(), broadcast_.end(),
              [](const BroadcastSocket& a, const BroadcastSocket& b) { return a.fd < b.fd; });

    uint8_t buffer[kDatagramLimit];
    const int64_t start = nowMs();
    while (static_cast<double>(nowMs() - start) < static_cast<double>(timeoutMs_) && count_ < capacity_) {
        waitForDatagrams(true, start + timeoutMs_);
        for (const BroadcastSocket& b : broadcast_) {
            // Drains the socket, but checks the room before each datagram, as one pass can fill
            // the array.
            while (count_ < capacity_) {
                const std::size_t n = socket_posix::receiveSome(b.fd, buffer, sizeof(buffer));
                if (n == 0)
                    break;
                handleReply(std::string_view(reinterpret_cast<const char*>(buffer), n), b.adapter);
            }
        }
        handleFollowUps();
    }
    // Follow-ups begun late in the first phase get time to finish here. No new devices are taken,
    // and the loop ends early once pending_ is empty.
    const int64_t second = nowMs();
    while (!pending_.empty() && static_cast<double>(nowMs() - second) < static_cast<double>(timeoutMs_)) {
        waitForDatagrams(false, second + timeoutMs_);
        handleFollowUps();
    }

    int error = 0;
    for (const BroadcastSocket& b : broadcast_)
        socket_posix::closeSocket(b.fd, error);
    for (const auto& [fd, p] : pending_)
        socket_posix::closeSocket(fd, error);
    return count_;
}

} // namespace

// Makes the socket non-blocking, allows broadcasts on it, which the system otherwise refuses to
// send, and binds it to the local address. It takes over the socket on failure: false means it is
// already closed and the error reported.
bool bindBroadcastSocket(int socket, const std::string& address)
{
    const int on = 1;
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; the devices' replies come back to it.
    local.sin_port = 0;
    // Stands for an address that is no IPv4 text, a case in which inet_pton sets no errno.
    int error = EINVAL;
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) == 1) {
        if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0)
            return true;
        error = errno;
    }
    reportSocketError("bind ", "network.init", ": ", error);
    int ignored = 0;
    socket_posix::closeSocket(socket, ignored);
    return false;
}

// An absent start gives an empty string; an absent end gives everything after the start, since
// substr accepts npos as its length. "SWITCH_MODE: Client;" yields "Client".
std::string textBetween(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t at = text.find(start);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(at + start.size());
    return std::string(rest.substr(0, rest.find(end)));
}

bool parseDeviceReply(std::string_view datagram, DeviceReply& reply)
{
    // Read as text up to its length (or its first zero byte).
    const std::string text(datagram.substr(0, std::min(datagram.find('\0'), datagram.size())));
    char first[256] = {};
    char address[64] = {};
    if (std::sscanf(text.c_str(), "%255[^;]; IP: %63[^;];", first, address) != 2)
        return false;
    reply.name = first;
    reply.address = address;
    // Judged by the leading field, before a NAME field can replace the name.
    reply.kestrixNX = strcasecmp(first, "KESTRIX-NX") == 0;
    if (const char* at = std::strstr(text.c_str(), "NAME: ")) {
        char name[256] = {};
        if (std::sscanf(at, "NAME: %255[^;]", name) == 1)
            reply.name = name;
    }
    reply.protocol = 0;
    if (const char* at = std::strstr(text.c_str(), "PROTOCOL: ")) {
        // The leading number, saturating at the 32-bit range; none is 0.
        int64_t value = 0;
        utils::readInteger(at + std::strlen("PROTOCOL: "),
                           utils::number_form::LeadingDecimal.within(INT32_MIN, INT32_MAX).saturating(), value);
        reply.protocol = static_cast<int32_t>(value);
    }
    reply.mac.clear();
    if (const char* at = std::strstr(text.c_str(), "MAC: ")) {
        char g[6][3] = {};
        // All six groups are needed; with fewer, mac stays empty, and handleReply then adds no
        // suffix and opens no follow-up.
        if (std::sscanf(at, "MAC: %2[^-]-%2[^-]-%2[^-]-%2[^-]-%2[^-]-%2s", g[0], g[1], g[2], g[3], g[4], g[5]) == 6)
            reply.mac = std::string(g[0]) + "-" + g[1] + "-" + g[2] + "-" + g[3] + "-" + g[4] + "-" + g[5];
    }
    return true;
}

FollowUpAnswer parseFollowUpAnswer(std::string_view datagram)
{
    const std::string_view text = datagram.substr(0, std::min(datagram.find('\0'), datagram.size()));
    return {textBetween(text, "SWITCH_MODE: ", ";"), textBetween(text, "DLL_CONNECTOR_PORT: ", ";")};
}

// Returns 0 for no usable port; the accepted range starts at 1, so 0 cannot be mistaken for a
// value read.
uint32_t connectorPortValue(const std::string& value)
{
    int64_t port = 0;
    if (!utils::readInteger(value, utils::number_form::LeadingDecimal.within(1, 65535), port))
        return 0;
    return static_cast<uint32_t>(port);
}

namespace {

std::mutex placeMutex;
// Call it with placeMutex held, and let no reference outlive the lock. The place is built on first
// use.
DiscoveryPlace& currentPlace()
{
    static DiscoveryPlace place;
    return place;
}

} // namespace

// Hands out a copy, so a run that uses it is not disturbed by a later setDiscoveryPlace.
DiscoveryPlace discoveryPlace()
{
    std::lock_guard<std::mutex> guard(placeMutex);
    return currentPlace();
}

void setDiscoveryPlace(const DiscoveryPlace& place)
{
    std::lock_guard<std::mutex> guard(placeMutex);
    currentPlace() = place;
}

int32_t discoverNetworkDevices(_KXC_PORTINFO* records, const int32_t* capacity, int32_t timeoutMs,
                               const DiscoveryPlace& place)
{
    startWsa();
    // A null array, a null capacity or a negative one counts as no room: the queries still go out,
    // but no reply is read and the result is 0.
    const int32_t room = records && capacity ? std::max(0, *capacity) : 0;
    DiscoveryRun run(records, room, timeoutMs, place);
    const int32_t count = run.run();
    stopWsa();
    return count;
}

} // namespace kestrix
