#include "device/TransactionQueue.h"

#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"
#include "core/ProcessorLoad.h"
#include "core/SpinLook.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace kestrix {
namespace {

// The transaction this thread sleeps on the transport for: an answer it
// reads and matches itself needs no wake-up.
thread_local const Transaction* tAwaitedOnBytes = nullptr;

// Whether a processor this process may use is idle, looked at once in 50 ms
// at most by any thread (the one that finds the answer stale samples it for
// all; one that finds another sampling keeps the last answer).
bool processorsToSpare()
{
    static std::atomic<int64_t> sampledAt{-1000};
    static std::atomic<bool> spare{false};
    static std::mutex samplerMutex;
    // Never destroyed: a connection's thread may wait while the process ends.
    static auto* const sampler = new utils::platform::ProcessorSampler();
    const int64_t now = utils::Timeout::steadyMilliseconds();
    int64_t at = sampledAt.load(std::memory_order_relaxed);
    if (now - at >= 50 && sampledAt.compare_exchange_strong(at, now)) {
        const std::unique_lock<std::mutex> guard(samplerMutex, std::try_to_lock);
        if (guard.owns_lock())
            spare.store(sampler->sampleSpare(), std::memory_order_relaxed);
    }
    return spare.load(std::memory_order_relaxed);
}

} // namespace

// Keeps the link's reader away from its bytes (keepReaderAway) while a
// caller will sleep on them: from before its command leaves until its sleep
// on the link ends. No caller sleeps before that sleep, nor between its
// steps, so an answer that came meanwhile (the caller not yet asleep, or
// looking) would wake the receiver, which reads and matches it and then
// wakes the caller: two wake-ups where none was needed. Kept away, the
// answer waits for the caller's next look or sleep; reports read with it
// still go to the receiver (readForWaiter asks for its pass).
class TransactionQueue::ReaderAway {
public:
    // transport: the one the caller sleeps on, or nullptr. The caller looks
    // before it sleeps only where the reader is away and a processor of
    // the process is idle.
    explicit ReaderAway(BaseDeviceConnection* transport)
        : transport_(transport && transport->keepReaderAway() ? transport : nullptr),
          looks_(transport_ && processorsToSpare())
    {
    }
    ~ReaderAway() { end(); }
    ReaderAway(const ReaderAway&) = delete;
    ReaderAway& operator=(const ReaderAway&) = delete;

    // Whether the caller looks at the link before it sleeps on it.
    bool looks() const { return looks_; }
    // Puts the reader back: bytes already there wake it at once.
    void end()
    {
        looks_ = false;
        if (transport_)
            std::exchange(transport_, nullptr)->letReaderWait();
    }

private:
    BaseDeviceConnection* transport_;
    bool looks_;
};

TransactionQueue::TransactionQueue(Connection* owner) : owner_(owner) {}

TransactionQueue::~TransactionQueue() = default;

void TransactionQueue::applyDefaultTimeout(Transaction& transaction)
{
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    if (!transport)
        return;
    // The length becomes the transport's default, whatever it was.
    utils::Timeout& timeout = transaction.getTimeout();
    timeout.extend(static_cast<int64_t>(transport->getDefaultTimeout()) - timeout.getTimeout());
}

std::shared_ptr<Transaction> TransactionQueue::createTransaction(uint32_t channel,
                                                                 const std::string& name)
{
    int32_t chid = static_cast<int32_t>(channel);
    if (!owner_ || owner_->protocolSupportVersion() < 1)
        chid = Transaction::kNoChannel;
    auto transaction =
        std::make_shared<Transaction>(chid, name, static_cast<int32_t>(getMessageBufferSize()));
    applyDefaultTimeout(*transaction);
    return transaction;
}

std::shared_ptr<Transaction> TransactionQueue::createRawTransaction(const std::string& name,
                                                                    const uint8_t* raw,
                                                                    int32_t length,
                                                                    uint32_t channel)
{
    auto transaction = std::make_shared<Transaction>(static_cast<int32_t>(channel), name,
                                                     static_cast<int32_t>(getMessageBufferSize()), raw, length);
    applyDefaultTimeout(*transaction);
    return transaction;
}

int TransactionQueue::finishCommand(const std::shared_ptr<Transaction>& transaction)
{
    if (!transaction || !transaction->writer_)
        return -1;
    if (transaction->complete_)
        return 0;
    const int rc = DP_endMessage(transaction->writer_);
    transaction->complete_ = rc == 0;
    return rc;
}

bool TransactionQueue::send(const std::shared_ptr<Transaction>& transaction)
{
    if (!transaction)
        return false;
    std::unique_lock<std::mutex> timeoutLock(transaction->timeout_.getMutex());
    if (!transaction->complete_) {
        // A message without its end tag never goes out.
        transaction->resultCode_ = KX_ERR_INVALID_PARAMETER;
        return false;
    }
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        transaction->answered_ = false;
        transaction->linkFailure_ = false;
        transaction->settled_.store(false, std::memory_order_relaxed);
        transaction->timeout_.reset();
        if (linkLost(transport)) {
            failForLostLink(*transaction);
            return false;
        }
        addPending(transaction);
        pendingCount_.store(static_cast<int32_t>(pending_.size()), std::memory_order_release);
        transaction->timeout_.start();
        // Only the receiver gives up a posted transaction: it must wake in time.
        if (transaction->posted_ && transport &&
            utils::Timeout::steadyMilliseconds() + transaction->timeout_.remaining() < receiverWakeAt_) {
            receiverWakeAt_ = 0;
            transport->wakeReader();
        }
        sendSignal_.notify_all();
    }
    timeoutLock.unlock();
    // Written without a lock: the transaction is pending before its bytes
    // leave, so its answer finds it, and the receiver matching that answer
    // does not wait for this thread. The command mutex keeps the writes in
    // the order of the pending list.
    if (transport)
        transport->write(transaction->getMessage(), transaction->getMessageLength());
    // The write failed: the transport reported it, and the receiver is
    // woken to give up the other pending commands.
    if (transport && transport->isLost()) {
        timeoutLock.lock();
        if (!transaction->answered_ && takeOutOfPending(transaction)) {
            failForLostLink(*transaction);
            return false;
        }
    }
    return true;
}

bool TransactionQueue::linkLost(BaseDeviceConnection* transport) const
{
    return linkLost_ || (transport && transport->isLost()) ||
           (closed_.load() && std::this_thread::get_id() != closingThread_);
}

void TransactionQueue::failForLostLink(Transaction& transaction)
{
    transaction.linkFailure_ = true;
    transaction.resultCode_ = KX_ERR_TIMEOUT;
    transaction.settled_.store(true, std::memory_order_release);
}

void TransactionQueue::reportLostLink()
{
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    if (transport && closed_.load())
        debug::ErrorStream("", 0, "", transport->errorCategory())
            << "the connection to device " << transport->getName() << " was closed";
    else if (transport && transport->isLost())
        debug::ErrorStream("", 0, "", transport->errorCategory()) << transport->lostReason();
}

void TransactionQueue::failAll()
{
    failPending([this] { linkLost_ = true; });
}

void TransactionQueue::close()
{
    failPending([this] {
        closed_.store(true);
        closingThread_ = std::this_thread::get_id();
    });
}

template <class Mark>
void TransactionQueue::failPending(Mark mark)
{
    std::list<std::shared_ptr<Transaction>> failed;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        mark();
        failed.swap(pending_);
        pendingCount_.store(0, std::memory_order_release);
    }
    for (const std::shared_ptr<Transaction>& transaction : failed) {
        {
            std::lock_guard<std::mutex> lock(transaction->timeout_.getMutex());
            if (!transaction->answered_)
                failForLostLink(*transaction);
        }
        transaction->timeout_.getCondition().notify_all();
    }
    wakeWaiter();
}

void TransactionQueue::wakeWaiter()
{
    if (BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr)
        transport->wakeWaiter();
}

std::unique_lock<std::mutex> TransactionQueue::lockCommands()
{
    // A command that waits for its turn ends the wait of a transaction that
    // gives way (the keep-alive "nop"), so that its own time-out is not
    // spent behind that one's answer.
    commandsWaiting_.fetch_add(1);
    // The one that gives way marks itself before it looks for waiting
    // commands: either it sees this one, or this one sees the mark.
    if (givesWay_.load()) {
        std::lock_guard<std::mutex> guard(givingWayMutex_);
        if (givingWay_) {
            std::lock_guard<std::mutex> lock(givingWay_->timeout_.getMutex());
            givingWay_->timeout_.getCondition().notify_all();
        }
    }
    std::unique_lock<std::mutex> command(owner_->getCommandMutex());
    commandsWaiting_.fetch_sub(1);
    return command;
}

void TransactionQueue::setGivingWay(const std::shared_ptr<Transaction>& transaction)
{
    std::lock_guard<std::mutex> guard(givingWayMutex_);
    givingWay_ = transaction;
    givesWay_.store(transaction != nullptr);
}

bool TransactionQueue::waitForAnswerOrTurn(const std::shared_ptr<Transaction>& transaction)
{
    utils::Timeout& timeout = transaction->timeout_;
    std::unique_lock<std::mutex> lock(timeout.getMutex());
    while (!transaction->answered_ && !transaction->linkFailure_ && !timeout.isTimeout()) {
        if (commandsWaiting_.load() > 0)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout.remaining());
        timeout.getCondition().wait_until(lock, deadline);
    }
    return false;
}

int32_t TransactionQueue::execute(const std::shared_ptr<Transaction>& transaction, bool givesWay)
{
    if (!transaction)
        return KX_ERR_DATA_NOT_AVAILABLE;
    std::unique_lock<std::mutex> command = lockCommands();
    {
        std::lock_guard<std::mutex> timeoutGuard(transaction->timeout_.getMutex());
        applyDefaultTimeout(*transaction);
        transaction->posted_ = false;
    }
    // One that gives way waits for the receiver's match first: its answer
    // must wake the receiver.
    ReaderAway away(givesWay ? nullptr : sleptOnTransport());
    const bool sent = send(transaction);
    if (!sent) {
        if (transaction->linkFailure_)
            reportLostLink();
        return transaction->resultCode_;
    }
    {
        std::lock_guard<std::mutex> guard(sentObserversMutex_);
        for (auto& [name, observer] : sentObservers_)
            observer(transaction);
    }
    if (givesWay) {
        setGivingWay(transaction);
        const bool commandWaits = waitForAnswerOrTurn(transaction);
        setGivingWay(nullptr);
        // The waiting command goes out now; this one's answer is still
        // matched and waited for, beside it.
        if (commandWaits)
            command.unlock();
    }
    waitForAnswer(transaction, away);
    {
        std::lock_guard<std::mutex> guard(finishedObserversMutex_);
        for (auto& [name, observer] : finishedObservers_)
            observer(transaction);
    }
    std::lock_guard<std::mutex> timeoutGuard(transaction->timeout_.getMutex());
    return transaction->resultCode_;
}

void TransactionQueue::post(const std::shared_ptr<Transaction>& transaction)
{
    if (!transaction)
        return;
    bool failed;
    {
        std::unique_lock<std::mutex> command = lockCommands();
        {
            std::lock_guard<std::mutex> timeoutGuard(transaction->timeout_.getMutex());
            transaction->posted_ = true;
        }
        failed = !send(transaction) && transaction->linkFailure_;
    }
    if (failed)
        reportLostLink();
}

void TransactionQueue::logTimeout(Transaction& transaction)
{
    if (BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr)
        transport->getDebugLog().logf(3, "Command \"%s\" timed out, %s",
                                      transaction.commandName_.c_str(),
                                      transaction.timeout_.toString().c_str());
}

void TransactionQueue::reportTimeout(const Transaction& transaction)
{
    // The time-out is all a caller learns (over UDP a device that is gone
    // shows only so), so the last error names what went unanswered.
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    debug::ErrorStream("", 0, "", transport ? transport->errorCategory() : "default")
        << "A timeout has occurred. No answer to \"" << transaction.commandName_ << "\" from "
        << (transport ? transport->getName() : std::string("the device")) << " within "
        << transaction.timeout_.getTimeout() << " ms.";
}

BaseDeviceConnection* TransactionQueue::sleptOnTransport()
{
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    return transport && transport->waiterSleepsOnBytes() ? transport : nullptr;
}

void TransactionQueue::awaitBriefly(const Transaction& transaction, ReaderAway& away)
{
    ReceiverThread* receiver = owner_ ? &owner_->getReceiver() : nullptr;
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    if (receiver && transport && transport->waiterSleepsOnBytes())
        awaitOnBytes(transaction, *transport, *receiver, away);
    away.end();
}

void TransactionQueue::awaitOnBytes(const Transaction& transaction, BaseDeviceConnection& transport,
                                    ReceiverThread& receiver, ReaderAway& away)
{
    // A waiter that looks for its answer by yielding or spinning can lose
    // the processor for milliseconds on a busy machine. Instead it sleeps on
    // the transport, as a plain reader of the device would: the answer's
    // bytes wake it and it reads them itself, which saves the hand-over from
    // the receiver. When the receiver is reading them already, it is woken
    // when the answer is matched. The steps are short, so that a failure
    // that wakes nobody here is seen soon.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAwaitOnBytesMs);
    tAwaitedOnBytes = &transaction;
    bool receiverReads = false;
    // With a processor of its own to spare it looks at the transport a
    // short while before it sleeps: the answer mostly comes within the
    // bound, and finds this thread running instead of costing its sleep and
    // wake-up. Processors that are all busy (the machine's, or the few a
    // mask or a quota leaves the process) give no looks: a thread that
    // spends its share looking is served last once it must wait, and takes
    // the processor from the thread that brings its answer.
    if (away.looks()) {
        const auto looksUntil = std::chrono::steady_clock::now() + kLookBeforeSleep;
        while (!transaction.settled_.load() && !transport.isLost() && std::chrono::steady_clock::now() < looksUntil) {
            if (!transport.waitForBytes(0)) {
                for (int i = 0; i < kPausesBetweenLooks; ++i)
                    utils::cpuRelax();
                continue;
            }
            const ReceiverThread::WaiterRead read = receiver.readForWaiter();
            if (read == ReceiverThread::WaiterRead::LeftToReceiver || read == ReceiverThread::WaiterRead::Refused) {
                receiverReads = true;
                break;
            }
        }
    }
    while (!receiverReads && !transaction.settled_.load() && !transport.isLost() &&
           std::chrono::steady_clock::now() < until) {
        // Marked only while it sleeps: a match that comes while this thread
        // runs needs no wake-up, which would cost the next wait a return.
        transaction.waiterOnBytes_.store(true);
        const bool bytes = !transaction.settled_.load() && transport.waitForBytes(kAwaitOnBytesStepMs);
        transaction.waiterOnBytes_.store(false);
        if (!bytes)
            continue;
        const ReceiverThread::WaiterRead read = receiver.readForWaiter();
        if (read == ReceiverThread::WaiterRead::LeftToReceiver || read == ReceiverThread::WaiterRead::Refused) {
            receiverReads = true;
            break;
        }
    }
    away.end();
    tAwaitedOnBytes = nullptr;
    // Bytes this thread could not read are mostly being read by the
    // receiver: its match follows within microseconds, sooner than a sleep
    // on the time-out and its wake-up.
    for (int i = 0; receiverReads && i < kSettleLookTries && !transaction.settled_.load(); ++i)
        utils::cpuRelax();
}

int32_t TransactionQueue::waitForAnswer(const std::shared_ptr<Transaction>& transaction)
{
    if (!transaction)
        return KX_ERR_DATA_NOT_AVAILABLE;
    ReaderAway away(sleptOnTransport());
    return waitForAnswer(transaction, away);
}

int32_t TransactionQueue::waitForAnswer(const std::shared_ptr<Transaction>& transaction, ReaderAway& away)
{
    bool answered;
    bool linkFailure;
    int32_t code;
    awaitBriefly(*transaction, away);
    {
        utils::Timeout& timeout = transaction->timeout_;
        std::unique_lock<std::mutex> lock(timeout.getMutex());
        if (transaction->answered_)
            return transaction->resultCode_;
        // The remaining time is taken afresh after each deadline, so a
        // time-out lengthened meanwhile is honoured.
        while (!transaction->answered_ && !transaction->linkFailure_ && !timeout.isTimeout()) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout.remaining());
            timeout.getCondition().wait_until(lock, deadline);
        }
        linkFailure = !transaction->answered_ && transaction->linkFailure_;
        if (!transaction->answered_ && !linkFailure) {
            logTimeout(*transaction);
            transaction->resultCode_ = KX_ERR_TIMEOUT;
        }
        answered = transaction->answered_;
        code = transaction->resultCode_;
    }
    if (linkFailure) {
        if (BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr)
            transport->getDebugLog().logf(3, "Command \"%s\" failed, %s", transaction->commandName_.c_str(),
                                          closed_.load() ? "the connection was closed"
                                                         : "the link to the device is lost");
        reportLostLink();
    } else if (!answered) {
        removePending(transaction);
        reportTimeout(*transaction);
    }
    return code;
}

void TransactionQueue::addPending(const std::shared_ptr<Transaction>& transaction)
{
    if (spare_.empty()) {
        pending_.push_back(transaction);
        return;
    }
    spare_.front() = transaction;
    pending_.splice(pending_.end(), spare_, spare_.begin());
}

void TransactionQueue::erasePending(std::list<std::shared_ptr<Transaction>>::iterator position)
{
    position->reset();
    spare_.splice(spare_.begin(), pending_, position);
}

bool TransactionQueue::takeOutOfPending(const std::shared_ptr<Transaction>& transaction)
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = std::find(pending_.begin(), pending_.end(), transaction);
    if (it == pending_.end())
        return false;
    erasePending(it);
    pendingCount_.store(static_cast<int32_t>(pending_.size()), std::memory_order_release);
    return true;
}

void TransactionQueue::removePending(const std::shared_ptr<Transaction>& transaction)
{
    takeOutOfPending(transaction);
}

int32_t TransactionQueue::getPendingCount()
{
    // Written under the queue mutex whenever the list changes; the receiver
    // asks after every report of a long pass without taking the mutex.
    return pendingCount_.load(std::memory_order_acquire);
}

bool TransactionQueue::matchAnswer(const char* name, int32_t channel, const DP_Context* reader)
{
    if (!name || !reader || !reader->message)
        return false;
    std::shared_ptr<Transaction> transaction;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const std::shared_ptr<Transaction>& t) {
                                   return t->channel_ == channel && t->commandName_ == name;
                               });
        if (it == pending_.end())
            return false;
        transaction = *it;
        erasePending(it);
        pendingCount_.store(static_cast<int32_t>(pending_.size()), std::memory_order_release);
    }
    utils::Timeout& timeout = transaction->timeout_;
    {
        std::lock_guard<std::mutex> lock(timeout.getMutex());
        transaction->takeAnswer(reader->message, static_cast<uint32_t>(reader->length));
        timeout.stop();
        transaction->answered_ = true;
        if (transaction->completion_)
            transaction->completion_(transaction);
    }
    // Marked settled once the mutex is free: a caller looking for the mark
    // takes the mutex next and must not fall asleep on it.
    transaction->settled_.store(true);
    timeout.getCondition().notify_all();
    if (transaction->waiterOnBytes_.load() && tAwaitedOnBytes != transaction.get())
        wakeWaiter();
    return true;
}

int32_t TransactionQueue::expirePosted()
{
    // Only the receiver calls this: the scratch list keeps its storage.
    std::vector<std::shared_ptr<Transaction>>& candidates = expiryScratch_;
    candidates.clear();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (const auto& t : pending_) {
            // Written before the transaction became pending, under this mutex.
            if (t->posted_)
                candidates.push_back(t);
        }
    }
    int32_t expired = 0;
    for (const auto& transaction : candidates) {
        std::lock_guard<std::mutex> lock(transaction->timeout_.getMutex());
        if (!transaction->posted_ || transaction->answered_ || !transaction->timeout_.isTimeout())
            continue;
        // Time-out mutex, then queue mutex: the order of send.
        if (!takeOutOfPending(transaction))
            continue;
        logTimeout(*transaction);
        transaction->resultCode_ = KX_ERR_TIMEOUT;
        transaction->timeout_.getCondition().notify_all();
        ++expired;
    }
    candidates.clear();
    return expired;
}

int TransactionQueue::armExpiryWait()
{
    std::lock_guard<std::mutex> guard(mutex_);
    int64_t wait = -1;
    for (const auto& t : pending_) {
        // Read without the time-out mutex: the values are atomic, and a
        // length changed meanwhile only makes the receiver look again.
        if (t->posted_) {
            const int64_t remaining = t->timeout_.remaining() + 1;
            wait = wait < 0 ? remaining : std::min(wait, remaining);
        }
    }
    receiverWakeAt_ = wait < 0 ? INT64_MAX : utils::Timeout::steadyMilliseconds() + wait;
    return static_cast<int>(std::min<int64_t>(wait, INT32_MAX));
}

void TransactionQueue::waitForSend(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!pending_.empty())
        return;
    const uint64_t wakeups = wakeups_;
    sendSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return !pending_.empty() || wakeups_ != wakeups; });
}

void TransactionQueue::wakeIdleWait()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++wakeups_;
    }
    sendSignal_.notify_all();
}

void TransactionQueue::addSentObserver(const std::string& name, Observer observer)
{
    std::lock_guard<std::mutex> guard(sentObserversMutex_);
    sentObservers_.emplace_back(name, std::move(observer));
}

void TransactionQueue::addFinishedObserver(const std::string& name, Observer observer)
{
    std::lock_guard<std::mutex> guard(finishedObserversMutex_);
    finishedObservers_.emplace_back(name, std::move(observer));
}

} // namespace kestrix
