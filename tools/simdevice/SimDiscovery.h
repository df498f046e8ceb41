#pragma once
// A discovery responder on UDP 127.0.0.1 with an ephemeral port: it answers
// every device query with its scripted replies and every follow-up query
// with the next scripted follow-up answer (none left: silence), and records
// what it received.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kxsim {

struct DiscoveryDatagram {
    std::string text;      // up to the first zero byte
    std::size_t length;    // bytes received, the zero included
    uint16_t fromPort;
    std::chrono::steady_clock::time_point arrival;
};

class SimDiscovery {
public:
    SimDiscovery();
    ~SimDiscovery();
    SimDiscovery(const SimDiscovery&) = delete;
    SimDiscovery& operator=(const SimDiscovery&) = delete;

    uint16_t port() const { return port_; }
    // Replies sent for each device query, in order.
    void setReplies(std::vector<std::string> replies);
    // Answers to follow-up queries, one per query, in order.
    void setFollowUpAnswers(std::vector<std::string> answers);
    std::vector<DiscoveryDatagram> received() const;

private:
    void run();
    void answer(const std::string& text, uint16_t toPort);

    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> running_{true};
    mutable std::mutex mutex_;
    std::vector<std::string> replies_;
    std::vector<std::string> followUps_;
    std::size_t nextFollowUp_ = 0;
    std::vector<DiscoveryDatagram> received_;
    std::thread thread_;
};

} // namespace kxsim
