#pragma once
// The keep-alive thread of a connection: sends "nop" to a device that has
// not been sent a command for about a second, and supervises every command
// executed through the transaction queue. A command that times out raises
// the library's error report for a lost connection (type -1, status 1) while
// both time-out switches are on; after that the thread ends. A device event
// 7 lengthens the time-out of the command in progress.
//
// Lock order: the command mutex (held by the observers' caller), then this
// thread's mutex, then the watched transaction's time-out mutex, then the
// queue mutexes.

#include "core/AbstractThread.h"
#include "kestrix/kx_records.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kestrix {

class Connection;
class LogDumper;
class Transaction;

class KeepAliveThread : public utils::AbstractThread {
public:
    enum State : int32_t {
        WaitingForNextCommand = 0,
        CommandInProgress = 1,
        TimedOut = 2,
    };
    // A "nop" is due once more than this many nanoseconds passed since the
    // last command was sent.
    static constexpr int64_t kIdleLimitNs = 1000999999;

    explicit KeepAliveThread(Connection* owner);
    ~KeepAliveThread() override;

    // Starts the thread; WaitingForNextCommand from now on.
    int start() override;
    // Requests the stop and sets TimedOut, which ends the loop.
    void stop() override;

    // The transaction queue's observers; on the thread that executes the
    // command, which holds the command mutex.
    void onTransactionSent(const std::shared_ptr<Transaction>& transaction);
    void onTransactionFinished(const std::shared_ptr<Transaction>& transaction);
    // The link to the device is known dead (on the receiver thread): the
    // lost connection is reported as after a time-out, and the thread ends.
    void onLinkLost(const std::string& reason);
    // The receiver's callbacks, on the receiver thread.
    void onEvent(const _KXC_EVENT& event);
    void onError(const _KXC_ERROR&) {}

    State getState() const;
    // "WaitingForNextCommand", "CommandInProgress", "TimedOut".
    static const char* stateName(int32_t state);

protected:
    void threadFunction() override;

private:
    // Called with mutex_ held.
    void onTimeout();
    void setState(State state);
    bool isEstablished() const;
    // Sleeps up to ms, cut short by stop.
    void pause(int ms);
    // Sleeps until that steady-clock time, cut short by stop or TimedOut.
    void pauseUntil(int64_t steadyNs);
    void sendNop();
    LogDumper* log() const;

    Connection* owner_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = WaitingForNextCommand;
    int64_t lastActivity_ = 0;  // steady-clock ns
    std::shared_ptr<Transaction> watched_;
    std::shared_ptr<Transaction> nop_;  // this thread's own, until it ends
};

} // namespace kestrix
