#pragma once
// The commands of one connection: creates transactions, sends them one at a
// time, keeps those that await an answer, matches each answer to the first
// pending transaction of the same name and channel, and lets callers wait.

#include "channel/Transaction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kestrix {

class BaseDeviceConnection;
class Connection;
class ReceiverThread;

class TransactionQueue {
public:
    using Observer = std::function<void(const std::shared_ptr<Transaction>&)>;

    static constexpr uint32_t kInitialMessageSize = 512;

    explicit TransactionQueue(Connection* owner);
    ~TransactionQueue();

    // A transaction whose message is open for more elements. On a device of
    // protocol version 0 the channel becomes -1: no "chid" is sent.
    std::shared_ptr<Transaction> createTransaction(uint32_t channel, const std::string& name);
    // A transaction whose message is the raw bytes; the channel is kept.
    std::shared_ptr<Transaction> createRawTransaction(const std::string& name, const uint8_t* raw,
                                                      int32_t length, uint32_t channel);
    // Appends the message end. 0, or the writer's failure (no room left).
    int finishCommand(const std::shared_ptr<Transaction>& transaction);

    // Sends, waits for the answer or the time-out, one command at a time;
    // answers the result code. A transaction that gives way (the keep-alive
    // "nop") lets a command that comes meanwhile go out before its answer:
    // it goes on waiting for that answer beside the command, and its
    // observers run as usual when the wait ends.
    int32_t execute(const std::shared_ptr<Transaction>& transaction, bool givesWay = false);
    // Sends without waiting; the caller may wait later with waitForAnswer.
    void post(const std::shared_ptr<Transaction>& transaction);
    // Makes the transaction pending and writes it. A message that is not
    // complete is never written: its result code becomes -100008 and false
    // is answered. On a lost link nothing is written and the transaction
    // fails at once (-100022); so does one whose write fails. Takes the
    // transaction's time-out mutex; callers hold the command mutex.
    bool send(const std::shared_ptr<Transaction>& transaction);
    int32_t waitForAnswer(const std::shared_ptr<Transaction>& transaction);
    void removePending(const std::shared_ptr<Transaction>& transaction);
    int32_t getPendingCount();

    // Called by a read pass for every message that is not a report; true
    // when a pending transaction took it.
    bool matchAnswer(const char* name, int32_t channel, const DP_Context* reader);

    // Gives up posted transactions whose time-out ran out without an
    // answer (result -100022), so that nothing stays pending forever.
    // Answers how many were given up. Called by the receiver only.
    int32_t expirePosted();

    // The link is lost: every pending transaction fails at once (-100022)
    // and wakes its waiter; later sends fail without writing.
    void failAll();
    // The connection closes: the same, and the failures say so; only the
    // closing thread may still send (its last words to the device) until
    // failAll.
    void close();

    // The receiver's wait on the transport: milliseconds until the first
    // posted transaction runs out (-1 for none). A later post that runs out
    // sooner wakes the receiver.
    int armExpiryWait();

    // The receiver's idle wait: while nothing is pending, waits up to
    // timeoutMs for the next send or a wake-up.
    void waitForSend(int timeoutMs);
    // Ends a running idle wait at once (the receiver is asked to stop).
    void wakeIdleWait();

    void addSentObserver(const std::string& name, Observer observer);
    void addFinishedObserver(const std::string& name, Observer observer);

    // Set by the start-up sequence while the other threads already run.
    uint32_t getMessageBufferSize() const { return messageSize_.load(); }
    void setMessageBufferSize(uint32_t size) { messageSize_.store(size); }

private:
    using ObserverList = std::vector<std::pair<std::string, Observer>>;

    void applyDefaultTimeout(Transaction& transaction);
    void logTimeout(Transaction& transaction);
    // Makes the time-out of a command waited for the last error.
    void reportTimeout(const Transaction& transaction);
    // Marks it failed for the lost link; needs its time-out mutex.
    void failForLostLink(Transaction& transaction);
    // Makes the lost link's failure the last error of a command that failed
    // for it.
    void reportLostLink();
    // Needs mutex_.
    bool linkLost(BaseDeviceConnection* transport) const;
    // Runs mark under the queue mutex, then fails every pending transaction.
    template <class Mark>
    void failPending(Mark mark);
    class ReaderAway;
    // The transport a waiter sleeps on until its answer's bytes come (the
    // reader is kept away from it meanwhile); else nullptr.
    BaseDeviceConnection* sleptOnTransport();
    int32_t waitForAnswer(const std::shared_ptr<Transaction>& transaction, ReaderAway& away);
    // Before a waiter sleeps on its time-out it sleeps on the transport
    // (after a look where away says so); it ends away.
    void awaitBriefly(const Transaction& transaction, ReaderAway& away);
    // Where the waiter sleeps on the transport's bytes: that long at most,
    // in steps of that many milliseconds.
    static constexpr int kAwaitOnBytesMs = 50;
    static constexpr int kAwaitOnBytesStepMs = 5;
    // How long a waiter looks at the transport before it sleeps, where the
    // process has a processor to spare, and how it pauses between looks.
    static constexpr std::chrono::microseconds kLookBeforeSleep{50};
    static constexpr int kPausesBetweenLooks = 50;
    // How often a waiter looks for the receiver's match before it sleeps.
    static constexpr int kSettleLookTries = 400;
    // Ends a waiter's sleep on the transport.
    void wakeWaiter();
    void awaitOnBytes(const Transaction& transaction, BaseDeviceConnection& transport, ReceiverThread& receiver,
                      ReaderAway& away);
    // The command mutex, for execute and post.
    std::unique_lock<std::mutex> lockCommands();
    void setGivingWay(const std::shared_ptr<Transaction>& transaction);
    // Waits like waitForAnswer, but only until another command waits for
    // the command mutex: true then.
    bool waitForAnswerOrTurn(const std::shared_ptr<Transaction>& transaction);
    // Puts it in pending_, and takes it out, in list nodes kept in spare_
    // once made: a command allocates none. Both need mutex_.
    void addPending(const std::shared_ptr<Transaction>& transaction);
    void erasePending(std::list<std::shared_ptr<Transaction>>::iterator position);
    // Removes it when it is still pending; true when it was.
    bool takeOutOfPending(const std::shared_ptr<Transaction>& transaction);

    std::mutex mutex_;
    std::list<std::shared_ptr<Transaction>> pending_;
    std::list<std::shared_ptr<Transaction>> spare_;  // empty nodes, guarded by mutex_
    std::atomic<int32_t> pendingCount_{0};  // pending_.size()
    std::condition_variable sendSignal_;
    bool linkLost_ = false;  // guarded by mutex_
    std::atomic<bool> closed_{false};
    std::thread::id closingThread_;  // guarded by mutex_
    // When the receiver wakes at the latest (steady ms), guarded by mutex_.
    int64_t receiverWakeAt_ = 0;
    uint64_t wakeups_ = 0;  // guarded by mutex_
    Connection* owner_;
    std::atomic<uint32_t> messageSize_{kInitialMessageSize};
    std::mutex sentObserversMutex_;
    ObserverList sentObservers_;
    std::mutex finishedObserversMutex_;
    ObserverList finishedObservers_;
    std::vector<std::shared_ptr<Transaction>> expiryScratch_;
    // Commands waiting for the command mutex, and the transaction that gives
    // way to them while it holds the mutex.
    std::atomic<int32_t> commandsWaiting_{0};
    std::mutex givingWayMutex_;
    std::shared_ptr<Transaction> givingWay_;
    std::atomic<bool> givesWay_{false};  // givingWay_ is set
};

} // namespace kestrix
