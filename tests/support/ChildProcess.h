#pragma once
// Work run in a child process of the test, optionally as another user: for
// what holds for the whole process (a file-size limit, a signal that ends
// it) or needs a second uid. The child's answer comes back through a pipe.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kxtest {

// The uid and gid of the user that owns nothing ("nobody").
constexpr uid_t kNobody = 65534;

// True where a child can take another uid (the test runs as root).
bool canChangeUser();

class ChildProcess {
public:
    // Forks; the child takes user's uid and gid (and no other groups) when
    // one is given, runs work, sends its answer and ends. A child that cannot
    // take the user ends with status 3 and no answer.
    explicit ChildProcess(const std::function<std::string()>& work, std::optional<uid_t> user = std::nullopt);
    // Kills a child that is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    struct Outcome {
        bool ended = false; // within the wait; else the child was killed
        int status = 0;     // waitpid's status
        std::string answer; // what work returned, when it returned
    };
    // Reads the answer and waits for the end, at most wait long in all.
    Outcome finish(std::chrono::seconds wait = std::chrono::seconds(60));

private:
    pid_t child_ = -1;
    int answer_ = -1;
};

// Runs work in a child (as user when given) and gives its answer; empty
// when the child did not answer.
std::string runInChild(const std::function<std::string()>& work, std::optional<uid_t> user = std::nullopt);

} // namespace kxtest
