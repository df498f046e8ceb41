#include "simdevice/SimAsciiServer.h"

#include "simdevice/SimSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace kxsim {

SimAsciiServer::SimAsciiServer()
{
    listener_ = loopbackSocket(true, port_);
    thread_ = std::thread([this] { run(); });
}

SimAsciiServer::~SimAsciiServer()
{
    running_.store(false);
    thread_.join();
    for (int fd : {client_, listener_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void SimAsciiServer::setAnswer(const std::string& command, AsciiAnswer answer)
{
    std::lock_guard<std::mutex> guard(mutex_);
    answers_[command] = std::move(answer);
}

std::string SimAsciiServer::received() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return received_;
}

std::vector<std::string> SimAsciiServer::commands() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return commands_;
}

void SimAsciiServer::run()
{
    std::string line;
    char buffer[4096];
    while (running_.load()) {
        const int fd = client_ >= 0 ? client_ : listener_;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        if (client_ < 0) {
            client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            continue;
        }
        const ssize_t n = ::recv(client_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            ::close(client_);
            client_ = -1;
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            AsciiAnswer answer;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                received_ += c;
                if (c != '\n') {
                    line += c;
                    continue;
                }
                const std::string command = !line.empty() && line[0] == ':' ? line.substr(1) : line;
                commands_.push_back(command);
                line.clear();
                auto it = answers_.find(command);
                if (it == answers_.end())
                    continue;
                answer = it->second;
            }
            for (std::size_t k = 0; k < answer.pieces.size(); ++k) {
                if (k > 0 && answer.gapMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(answer.gapMs));
                ::send(client_, answer.pieces[k].data(), answer.pieces[k].size(), MSG_NOSIGNAL);
            }
        }
    }
}

} // namespace kxsim
