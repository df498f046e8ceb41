/*
 * Forks in the constructor: the child writes the string that work returns into a pipe and leaves
 * through _exit, while the parent keeps only the read end. finish drains the pipe first and reaps
 * second, so a child with more output than a pipe holds is not stuck in write while the parent
 * waits for its end. One deadline covers both phases, and the destructor kills and reaps what is
 * left.
 */
#include "support/ChildProcess.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kxtest {

bool canChangeUser()
{
    return ::geteuid() == 0;
}

ChildProcess::ChildProcess(const std::function<std::string()>& work, std::optional<uid_t> user)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ends[0]);
        // Groups and gid go first, since after setresuid the process no longer has the privilege
        // to change them.
        if (user && (::setgroups(0, nullptr) != 0 || ::setresgid(*user, *user, *user) != 0 ||
                     ::setresuid(*user, *user, *user) != 0))
            ::_exit(3);
        const std::string answer = work();
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t done = ::write(ends[1], answer.data() + sent, answer.size() - sent);
            if (done <= 0)
                ::_exit(1);
            sent += static_cast<size_t>(done);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    // After a failed fork both members are negative, so finish skips its loops and returns a
    // default Outcome.
    if (child_ < 0)
        ::close(ends[0]);
    else
        answer_ = ends[0];
}

ChildProcess::~ChildProcess()
{
    if (answer_ >= 0)
        ::close(answer_);
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

ChildProcess::Outcome ChildProcess::finish(std::chrono::seconds wait)
{
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    pollfd readable{answer_, POLLIN, 0};
    while (answer_ >= 0 && std::chrono::steady_clock::now() < deadline) {
        // A timeout only rechecks the deadline, which finish can therefore overrun by about 100
        // ms.
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        char piece[4096];
        const ssize_t got = ::read(answer_, piece, sizeof piece);
        if (got <= 0)
            break;
        outcome.answer.append(piece, static_cast<size_t>(got));
    }
    // The answer ends when the child does; a child still running then is
    // given until the deadline to end.
    while (child_ > 0) {
        const pid_t done = ::waitpid(child_, &outcome.status, WNOHANG);
        if (done == child_) {
            outcome.ended = true;
            // Forgotten once reaped, so that the destructor does not signal a pid the system may
            // have reused.
            child_ = -1;
        } else if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            ::usleep(1000);
        }
    }
    return outcome;
}

std::string runInChild(const std::function<std::string()>& work, std::optional<uid_t> user)
{
    ChildProcess child(work, user);
    return child.finish().answer;
}

} // namespace kxtest
