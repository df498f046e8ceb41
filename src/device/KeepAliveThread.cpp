#include "device/KeepAliveThread.h"

#include "channel/Transaction.h"
#include "core/ErrorCatalog.h"
#include "core/LibrarySettings.h"
#include "core/MessageHandler.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"

#include <chrono>

namespace kestrix {
namespace {

constexpr const char* kStateNames[] = {"WaitingForNextCommand", "CommandInProgress", "TimedOut"};
// Library error status of a command time-out: the connection is lost.
constexpr uint16_t kStatusConnectionLost = 1;
constexpr int32_t kTimeoutIncreaseEvent = 7;
constexpr int kNotEstablishedPollMs = 100;

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

KeepAliveThread::KeepAliveThread(Connection* owner) : utils::AbstractThread("", false), owner_(owner) {}

KeepAliveThread::~KeepAliveThread()
{
    stop();
    join();
}

const char* KeepAliveThread::stateName(int32_t state)
{
    if (state < 0 || state >= static_cast<int32_t>(std::size(kStateNames)))
        return "Unknown";
    return kStateNames[state];
}

KeepAliveThread::State KeepAliveThread::getState() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return state_;
}

LogDumper* KeepAliveThread::log() const
{
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    return transport ? &transport->getDebugLog() : nullptr;
}

bool KeepAliveThread::isEstablished() const
{
    return owner_ && owner_->isState(ConnectionState::Established);
}

void KeepAliveThread::setState(State state)
{
    if (LogDumper* debugLog = log())
        debugLog->logf(3, "State changed from %s to %s", stateName(state_), stateName(state));
    state_ = state;
}

int KeepAliveThread::start()
{
    std::lock_guard<std::mutex> guard(mutex_);
    const int rc = utils::AbstractThread::start();
    setState(WaitingForNextCommand);
    lastActivity_ = steadyNanoseconds();
    return rc;
}

void KeepAliveThread::stop()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        utils::AbstractThread::stop();
        setState(TimedOut);
    }
    wake_.notify_all();
}

void KeepAliveThread::onTransactionSent(const std::shared_ptr<Transaction>& transaction)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!isEstablished() || state_ == TimedOut)
        return;
    watched_ = transaction;
    lastActivity_ = steadyNanoseconds();
    setState(CommandInProgress);
}

void KeepAliveThread::onTransactionFinished(const std::shared_ptr<Transaction>& transaction)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (!isEstablished() || state_ == WaitingForNextCommand || state_ == TimedOut || !transaction)
        return;
    LogDumper* debugLog = log();
    // A "nop" that gave way to a later command ends while that one is in
    // progress: its time-out still counts, its answer leaves the later
    // command watched.
    const bool overtaken = watched_ && watched_ != transaction;
    if (watched_ && transaction != nop_ && watched_->getCommandName() != transaction->getCommandName() &&
        debugLog)
        debugLog->logf(3, "Unexpected transaction: Expected command=\"%s\", Received command=\"%s\"",
                       watched_->getCommandName().c_str(), transaction->getCommandName().c_str());
    bool answered;
    std::string timeoutText;
    {
        std::lock_guard<std::mutex> timeoutGuard(transaction->getTimeout().getMutex());
        answered = transaction->isAnswered();
        if (!answered)
            timeoutText = transaction->getTimeout().toString();
    }
    if (!answered) {
        if (debugLog)
            debugLog->logf(3,
                           "Transaction (\"%s\") timed out, creating error report, trigger "
                           "connection loss, %s",
                           transaction->getCommandName().c_str(), timeoutText.c_str());
        onTimeout();
    } else if (!overtaken) {
        setState(WaitingForNextCommand);
    }
    if (!overtaken || state_ == TimedOut)
        watched_.reset();
    if (transaction == nop_)
        nop_.reset();
}

void KeepAliveThread::onTimeout()
{
    setState(TimedOut);
    LogDumper* debugLog = log();
    if (utils::getTimeoutHandlingEnabled() &&
        owner_->getTimeoutHandlingEnabled()) {
        owner_->getReceiver().createErrorReport(-1, kStatusConnectionLost);
        char text[1024];
        if (formatErrorText(0xFFFF, kStatusConnectionLost, text, sizeof(text), 1) > 0 && debugLog)
            debugLog->logf(2, "Timeout error: %s", text);
        return;
    }
    if (debugLog)
        debugLog->log(3, "Connection timeout cancelled due to setting");
    setState(WaitingForNextCommand);
}

void KeepAliveThread::onLinkLost(const std::string& reason)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (state_ == TimedOut)
            return;
        if (LogDumper* debugLog = log())
            debugLog->logf(3, "Link to the device lost, creating error report, trigger connection loss, %s",
                           reason.c_str());
        onTimeout();
        // Nothing can keep a dead link alive: no "nop" follows, whatever
        // the switches say.
        if (state_ != TimedOut)
            setState(TimedOut);
    }
    wake_.notify_all();
}

void KeepAliveThread::onEvent(const _KXC_EVENT& event)
{
    if (event.event != kTimeoutIncreaseEvent)
        return;
    std::lock_guard<std::mutex> guard(mutex_);
    LogDumper* debugLog = log();
    if (!watched_) {
        if (debugLog)
            debugLog->log(3, "Timeout increase not possile due to missing transaction");
        return;
    }
    int64_t total;
    {
        utils::Timeout& timeout = watched_->getTimeout();
        std::lock_guard<std::mutex> timeoutGuard(timeout.getMutex());
        timeout.extend(event.data);
        total = timeout.getTimeout();
    }
    if (debugLog)
        debugLog->logf(3, "Command (\"%s\") timeout increased by +%dms to a total timeout of %dms",
                       watched_->getCommandName().c_str(), static_cast<int>(event.data),
                       static_cast<int>(total));
}

void KeepAliveThread::pause(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return isStopRequested(); });
}

void KeepAliveThread::pauseUntil(int64_t steadyNs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::chrono::steady_clock::time_point until{std::chrono::nanoseconds(steadyNs)};
    wake_.wait_until(lock, until, [this] { return isStopRequested() || state_ == TimedOut; });
}

void KeepAliveThread::sendNop()
{
    TransactionQueue& queue = owner_->getTransactionQueue();
    std::shared_ptr<Transaction> nop = queue.createTransaction(Transaction::kNoChannel, "nop");
    const int32_t version = owner_->protocolSupportVersion();
    if (version > 0 && nop->getWriter())
        DP_addElements(nop->getWriter(), DP_INT, static_cast<int>(version), DP_MORE);
    if (queue.finishCommand(nop) != 0)
        return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        nop_ = nop;
    }
    // A command queued while the "nop" is outstanding does not wait for its
    // answer. An unanswered "nop" is reported as a lost connection; its
    // time-out text would only overwrite the caller's last error.
    const debug::LastErrorKept keep;
    (void)queue.execute(nop, true);
}

void KeepAliveThread::threadFunction()
{
    // Sleeps until the next thing is due: the "nop" once the idle limit has
    // passed since the last command was sent, or the run-out of the
    // command in progress. A command sent meanwhile only moves these later,
    // so waking at the old time and looking again is enough.
    while (!isStopRequested()) {
        if (!isEstablished()) {
            pause(kNotEstablishedPollMs);
            continue;
        }
        bool nopDue = false;
        int64_t wakeAt = steadyNanoseconds() + kIdleLimitNs;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (state_ == TimedOut)
                break;
            if (state_ == CommandInProgress && watched_) {
                utils::Timeout& timeout = watched_->getTimeout();
                std::unique_lock<std::mutex> timeoutGuard(timeout.getMutex());
                // An answer that came after the deadline is no lost connection.
                if (!watched_->isAnswered() && timeout.isTimeout()) {
                    const std::string timeoutText = timeout.toString();
                    timeoutGuard.unlock();
                    if (LogDumper* debugLog = log())
                        debugLog->logf(3,
                                       "Command (\"%s\") timed out, creating error report, "
                                       "trigger connection loss, %s",
                                       watched_->getCommandName().c_str(), timeoutText.c_str());
                    onTimeout();
                } else if (!watched_->isAnswered()) {
                    // Just past the run-out, as isTimeout counts whole milliseconds.
                    wakeAt = steadyNanoseconds() + (timeout.remaining() + 1) * 1000000;
                }
            } else if (state_ == WaitingForNextCommand) {
                nopDue = steadyNanoseconds() - lastActivity_ > kIdleLimitNs;
                wakeAt = lastActivity_ + kIdleLimitNs + 1;
            }
        }
        if (nopDue)
            sendNop();
        else
            pauseUntil(wakeAt);
    }
    setStopped();
}
} // namespace kestrix
