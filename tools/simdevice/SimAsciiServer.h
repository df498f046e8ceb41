#pragma once
// A device that speaks text lines, on TCP 127.0.0.1 with an ephemeral port:
// it takes one client, records each command line (the text between ":" and
// the line feed) and answers a scripted command with its pieces, gapMs
// apart; unscripted commands get no answer.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kxsim {

struct AsciiAnswer {
    std::vector<std::string> pieces;
    int gapMs = 0;
};

class SimAsciiServer {
public:
    SimAsciiServer();
    ~SimAsciiServer();
    SimAsciiServer(const SimAsciiServer&) = delete;
    SimAsciiServer& operator=(const SimAsciiServer&) = delete;

    uint16_t port() const { return port_; }
    void setAnswer(const std::string& command, AsciiAnswer answer);
    // Every byte the client sent, in order.
    std::string received() const;
    std::vector<std::string> commands() const;

private:
    void run();

    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> running_{true};
    mutable std::mutex mutex_;
    std::map<std::string, AsciiAnswer> answers_;
    std::string received_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

} // namespace kxsim
