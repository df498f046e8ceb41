#pragma once
// The only reader of a connection's transport: reads into the receive
// buffer, cuts the stream into DP messages, hands answers to the transaction
// queue at once and dispatches reports to their handlers after each read.

#include "core/AbstractThread.h"
#include "core/ErrorCodes.h"
#include "device/ReceiveBuffer.h"
#include "device/ReceivedMessage.h"
#include "kestrix/kx_records.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kestrix {

class Connection;
class ReportQueueThread;

class ReceiverThread : public utils::AbstractThread {
public:
    using Handler = bool (ReceiverThread::*)(ReceivedMessage&);
    using ErrorCallback = std::function<void(const _KXC_ERROR&)>;
    using EventCallback = std::function<void(const _KXC_EVENT&)>;

    // Results of extractNextDPMsg.
    enum Extract : int32_t {
        ExtractMessage = 0,
        ExtractNoStart = 1,
        ExtractIncomplete = 2,
        ExtractInvalid = 3,
        ExtractUnknownError = 4,
    };
    // Results of dispatchReport.
    enum Dispatch : int32_t {
        DispatchHandled = 0,
        DispatchRefused = 1,
        DispatchNoHandler = 2,
        DispatchWrongState = 3,
    };
    // Library error statuses raised here.
    static constexpr uint16_t kStatusInvalidMessage = 2;
    static constexpr uint16_t kStatusUnexpectedMessage = 4;
    // A message lost on the way: a datagram the system dropped or cut.
    static constexpr uint16_t kStatusLost = LibraryErrorReportQueueFull;
    // With a pending transaction a report pass ends after this many reports.
    static constexpr int kReportsBeforeYield = 11;
    // How often a pass tries the pass mutex a waiting caller holds before
    // it sleeps on it.
    static constexpr int kPassLookTries = 200;

    explicit ReceiverThread(Connection* owner);
    ~ReceiverThread() override;

    void threadFunction() override;
    // Requests the stop and ends a running idle wait.
    void stop() override;

    // One read pass and one report pass; false when nothing was read and no
    // report handled (the caller then waits).
    bool runPass();
    // What readForWaiter did.
    enum class WaiterRead {
        Read,            // bytes read, the answers among them matched
        Empty,           // the transport held nothing
        LeftToReceiver,  // another pass runs, or bytes stay: this thread
                         // reads them
        Refused,         // this thread itself, a thread that does not run,
                         // or a transport that is not read this way
    };
    // A read pass for a caller waiting for its answer, woken by the bytes
    // on the transport: it reads what the transport holds and matches
    // answers itself instead of waiting for this thread to be scheduled;
    // the reports read are handled by this thread.
    WaiterRead readForWaiter();
    // Cuts the next message of the unread bytes into block.
    int32_t extractNextDPMsg(std::vector<uint8_t>& block);
    // Reads the name and the channel of the message in message.raw.
    bool HandleNewReport(ReceivedMessage& message);
    static bool isReport(const ReceivedMessage& message);
    int32_t dispatchReport(ReceivedMessage& message);
    // Queues a library error report (channel 0, steady-clock time); 1
    // without an owner.
    int32_t createErrorReport(int16_t errorType, uint16_t status);
    int32_t getWaitTime(int32_t pendingTransactions) const;

    // The frame data store of the "x" reports.
    int32_t storeFrameData(uint64_t key, uint32_t subKey, const uint8_t* bytes, int32_t length);
    // The stored block, or -100009 when the key has none.
    int32_t lookupFrameData(uint64_t key, uint32_t subKey, const uint8_t*& bytes,
                            uint32_t& length) const;

    void addErrorCallback(const std::string& name, ErrorCallback callback);
    void addEventCallback(const std::string& name, EventCallback callback);
    // Remove the first entry of that name; the others keep their order.
    void removeErrorCallback(const std::string& name);
    void removeEventCallback(const std::string& name);
    // Log the record's catalogue text (level 3), then call the callbacks in
    // registration order, holding the list's mutex: a callback must not
    // change its own list.
    void notifyErrorCallbacks(const _KXC_ERROR& record);
    void notifyEventCallbacks(const _KXC_EVENT& record);

    ReceiveBuffer& getReceiveBuffer() { return buffer_; }
    // Reports queued for the next report pass.
    std::size_t getQueuedReportCount() const { return queued_.size(); }

    // Report handlers, one per report message name.
    bool HandleXREP(ReceivedMessage& message);
    bool HandleFREP(ReceivedMessage& message);
    bool HandleSREP(ReceivedMessage& message);
    bool HandleMREP(ReceivedMessage& message);
    bool HandleErrREP(ReceivedMessage& message);
    bool HandleDREP(ReceivedMessage& message);
    // "qrep" with response false, "rrep" with response true.
    bool HandleDTL(ReceivedMessage& message, bool response);
    bool HandleQREP(ReceivedMessage& message) { return HandleDTL(message, false); }
    bool HandleRREP(ReceivedMessage& message) { return HandleDTL(message, true); }
    bool HandleSdfHash(ReceivedMessage& message);
    bool HandleDMRep(ReceivedMessage& message);
    bool HandleEVRep(ReceivedMessage& message);
    bool HandleM(ReceivedMessage& message);

private:
    // A first-in-first-out ring of message records that keeps its storage.
    class MessageRing {
    public:
        bool empty() const { return count_ == 0; }
        std::size_t size() const { return count_; }
        void push(ReceivedMessage* message);
        ReceivedMessage* pop();

    private:
        std::vector<ReceivedMessage*> slots_;
        std::size_t head_ = 0;
        std::size_t count_ = 0;
    };

    struct ReadCounts {
        uint64_t dataRead;
        int parsed;
        int answers;
        int queued;
    };
    // Reads the transport, matches the answers and queues the reports.
    ReadCounts readMessages();
    void logPass(const ReadCounts& counts, int handled);
    // Queues count library error reports among the reports read, so that
    // they keep the order of the bytes.
    void queueLibraryErrors(uint16_t status, uint32_t count);
    // Dispatches one queued record: a report, or library error reports.
    void dispatchQueued(ReceivedMessage& message);
    void setWaitersMayRead(bool may);
    // Makes this thread run one more pass before it sleeps, and wakes it
    // when it sleeps already: bytes that woke a waiter do not wake it.
    void requestPass();
    ReceivedMessage* acquireMessage();
    void releaseMessage(ReceivedMessage* message);
    void idleWait();
    void logWithDump(const char* format, const ReceivedMessage& message);
    // A handler's refusal: the line at level 6, then false.
    bool refuse(const char* line);
    ReportQueueThread& reports();
    LogDumper* log() const;

    Connection* owner_;
    ReceiveBuffer buffer_;
    char reportText_[1024] = {};
    // Records too large for the receiver's stack frame in the hot path.
    _KXC_JUMBO_FRAME jumboScratch_{};
    _KXC_DTL dtlScratch_{};
    std::mutex errorCallbacksMutex_;
    std::vector<std::pair<std::string, ErrorCallback>> errorCallbacks_;
    std::mutex eventCallbacksMutex_;
    std::vector<std::pair<std::string, EventCallback>> eventCallbacks_;
    std::map<std::pair<uint64_t, uint32_t>, std::vector<uint8_t>> frameData_;

    // Held by each pass: the buffer, the queue and the records belong to
    // the pass that holds it.
    std::mutex passMutex_;
    bool waitersMayRead_ = false;  // while the thread runs; under passMutex_
    // A pass is asked for (cleared as a pass begins), and the thread is
    // about to sleep or sleeps.
    std::atomic<bool> passRequested_{false};
    std::atomic<bool> idle_{false};
    MessageRing queued_;
    std::vector<std::unique_ptr<ReceivedMessage>> pool_;  // every record made
    std::vector<ReceivedMessage*> free_;
};

} // namespace kestrix
