/*
 * Answers UDP datagrams on the loopback address from a thread that lives as long as the object.
 * Each datagram is recorded and its answers are picked under mutex_, so scripts can be changed and
 * the record read while the thread runs. The answers then go back to the port the datagram came
 * from.
 */
#include "simdevice/SimDiscovery.h"

#include "simdevice/SimSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace kxsim {

SimDiscovery::SimDiscovery()
{
    fd_ = loopbackSocket(false, port_);
    thread_ = std::thread([this] { run(); });
}

SimDiscovery::~SimDiscovery()
{
    // The thread uses fd_ until it ends, so it is joined before the socket is closed.
    running_.store(false);
    thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

void SimDiscovery::setReplies(std::vector<std::string> replies)
{
    std::lock_guard<std::mutex> guard(mutex_);
    replies_ = std::move(replies);
}

void SimDiscovery::setFollowUpAnswers(std::vector<std::string> answers)
{
    std::lock_guard<std::mutex> guard(mutex_);
    followUps_ = std::move(answers);
    nextFollowUp_ = 0;
}

std::vector<DiscoveryDatagram> SimDiscovery::received() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return received_;
}

// The size + 1 sends the terminating zero too: "abc" goes out as 4 bytes.
void SimDiscovery::answer(const std::string& text, uint16_t toPort)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(toPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd_, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

void SimDiscovery::run()
{
    char buffer[8192];
    while (running_.load()) {
        pollfd p{fd_, POLLIN, 0};
        // The 10 ms limit lets the loop see running_ turn false even when nothing arrives.
        if (::poll(&p, 1, 10) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        // One byte of the buffer stays free for the zero written below.
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof(buffer) - 1, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n <= 0)
            continue;
        buffer[n] = 0;
        const std::string text(buffer);
        const uint16_t fromPort = ntohs(from.sin_port);
        std::vector<std::string> out;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            received_.push_back({text, static_cast<std::size_t>(n), fromPort, std::chrono::steady_clock::now()});
            if (text.rfind("Tolvaris device query", 0) == 0)
                out = replies_;
            else if (nextFollowUp_ < followUps_.size())
                out.push_back(followUps_[nextFollowUp_++]);
        }
        for (const std::string& o : out)
            answer(o, fromPort);
    }
}

} // namespace kxsim
