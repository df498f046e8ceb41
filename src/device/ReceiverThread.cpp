#include "device/ReceiverThread.h"

#include "channel/Channel.h"
#include "channel/ReceivedReport.h"
#include "channel/ReportQueueThread.h"
#include "core/ErrorCatalog.h"
#include "core/ErrorCodes.h"
#include "core/SpinLook.h"
#include "core/StringHash.h"
#include "device/BaseDeviceConnection.h"
#include "device/Connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace kestrix {
namespace {

struct ReportRow {
    const char* name;
    std::size_t length;
    uint32_t hash;
    ReceiverThread::Handler handler;
    bool anyState; // handled whatever state the connection is in
};

constexpr uint32_t hashOf(const char* name)
{
    return utils::hashString(name, std::char_traits<char>::length(name));
}

constexpr ReportRow row(const char* name, ReceiverThread::Handler handler, bool anyState = false)
{
    return {name, std::char_traits<char>::length(name), hashOf(name), handler, anyState};
}

// Report message names and their handlers; every other message is an answer.
constexpr ReportRow kReportTable[] = {
    row("x", &ReceiverThread::HandleXREP),
    row("frep", &ReceiverThread::HandleFREP),
    row("srep", &ReceiverThread::HandleSREP),
    row("mrep", &ReceiverThread::HandleMREP),
    row("erep", &ReceiverThread::HandleErrREP, true),
    row("drep", &ReceiverThread::HandleDREP),
    row("qrep", &ReceiverThread::HandleQREP),
    row("rrep", &ReceiverThread::HandleRREP),
    row("sdfhash", &ReceiverThread::HandleSdfHash),
    row("dmrep", &ReceiverThread::HandleDMRep),
    row("evrep", &ReceiverThread::HandleEVRep, true),
    row("m", &ReceiverThread::HandleM),
};

// Set while the receiver's own pass runs on this thread.
thread_local bool tReceiverPass = false;

struct ReceiverPass {
    ReceiverPass() { tReceiverPass = true; }
    ~ReceiverPass() { tReceiverPass = false; }
    ReceiverPass(const ReceiverPass&) = delete;
    ReceiverPass& operator=(const ReceiverPass&) = delete;
};

constexpr bool hashesDistinct()
{
    for (std::size_t i = 0; i < std::size(kReportTable); ++i)
        for (std::size_t j = i + 1; j < std::size(kReportTable); ++j)
            if (kReportTable[i].hash == kReportTable[j].hash)
                return false;
    return true;
}
static_assert(hashesDistinct(), "report names must have distinct hashes");

// The row of a message name, -1 for none; the hash picks the row, the name
// confirms it.
int16_t findReportRow(const char* name, std::size_t length)
{
    const uint32_t hash = utils::hashString(name, length);
    for (const ReportRow& r : kReportTable) {
        if (r.hash == hash)
            return r.length == length && std::memcmp(r.name, name, length) == 0
                       ? static_cast<int16_t>(&r - kReportTable)
                       : -1;
    }
    return -1;
}

// Connection states in which reports are not handled at all.
bool dropsReports(int32_t state)
{
    switch (static_cast<ConnectionState>(state)) {
    case ConnectionState::Connected:
    case ConnectionState::Established:
    case ConnectionState::SectionDownloading:
        return false;
    default:
        return true;
    }
}

uint32_t steadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint64_t readBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

void ReceiverThread::MessageRing::push(ReceivedMessage* message)
{
    if (count_ == slots_.size()) {
        // Grow, keeping the order: unroll the ring into one twice as large.
        // The size stays a power of two, so positions wrap with a mask.
        std::vector<ReceivedMessage*> larger(slots_.empty() ? 64 : slots_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i)
            larger[i] = slots_[(head_ + i) & (slots_.size() - 1)];
        slots_.swap(larger);
        head_ = 0;
    }
    slots_[(head_ + count_) & (slots_.size() - 1)] = message;
    ++count_;
}

ReceivedMessage* ReceiverThread::MessageRing::pop()
{
    if (count_ == 0)
        return nullptr;
    ReceivedMessage* message = slots_[head_];
    head_ = (head_ + 1) & (slots_.size() - 1);
    --count_;
    return message;
}

ReceiverThread::ReceiverThread(Connection* owner)
    : utils::AbstractThread("", false), owner_(owner), buffer_(owner)
{
}

ReceiverThread::~ReceiverThread()
{
    stop();
    join();
}

void ReceiverThread::stop()
{
    utils::AbstractThread::stop();
    // Only a running thread waits; after its join the owner's transaction
    // queue may already be gone (the destructor stops again).
    if (owner_ && isRunning()) {
        owner_->getTransactionQueue().wakeIdleWait();
        if (BaseDeviceConnection* transport = owner_->getTransport())
            transport->wakeReader();
    }
}

LogDumper* ReceiverThread::log() const
{
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    return transport ? &transport->getDebugLog() : nullptr;
}

ReceivedMessage* ReceiverThread::acquireMessage()
{
    if (free_.empty()) {
        pool_.push_back(std::make_unique<ReceivedMessage>());
        return pool_.back().get();
    }
    ReceivedMessage* message = free_.back();
    free_.pop_back();
    return message;
}

void ReceiverThread::releaseMessage(ReceivedMessage* message)
{
    message->reset();
    free_.push_back(message);
}

void ReceiverThread::logWithDump(const char* format, const ReceivedMessage& message)
{
    if (LogDumper* debugLog = log()) {
        debugLog->logf(6, format, message.name, message.channelNumber);
        debugLog->dumpBytes(6, message.raw.data(), static_cast<uint32_t>(message.raw.size()));
    }
}

int32_t ReceiverThread::extractNextDPMsg(std::vector<uint8_t>& block)
{
    const int available = static_cast<int>(buffer_.unreadLength());
    const int start = DP_findMessageStart(buffer_.unread(), available);
    if (start < 0)
        return ExtractNoStart;
    if (start > 0) {
        if (LogDumper* debugLog = log()) {
            debugLog->log(6, "Communication garbage between DPMsgs:");
            debugLog->dumpBytes(6, buffer_.unread(), static_cast<uint32_t>(start));
        }
        buffer_.consume(static_cast<uint64_t>(start));
    }
    const int length = DP_getMessageLengthStrict(buffer_.unread(), available - start);
    if (length == -1)
        return ExtractNoStart;
    if (length == -2)
        return ExtractIncomplete;
    if (length == -3) {
        if (LogDumper* debugLog = log())
            debugLog->log(6, "DPMsg was not valid, skip DPMsg Header and then remove garbage to get "
                             "next message");
        buffer_.consume(1);
        queueLibraryErrors(kStatusInvalidMessage, 1);
        return ExtractInvalid;
    }
    if (length > 0) {
        if (LogDumper* debugLog = log())
            debugLog->dumpMessages(0, buffer_.unread(), static_cast<uint32_t>(length));
        block.assign(buffer_.unread(), buffer_.unread() + length);
        buffer_.consume(static_cast<uint64_t>(length));
        return ExtractMessage;
    }
    if (LogDumper* debugLog = log())
        debugLog->log(6, "Unknown DPMsg error, so just skip the header token of the invalid message");
    buffer_.consume(1);
    return ExtractUnknownError;
}

bool ReceiverThread::HandleNewReport(ReceivedMessage& message)
{
    message.reader = DP_initReader(&message.readerStorage, message.raw.data(), static_cast<int>(message.raw.size()));
    const int nameLength =
        message.reader ? DP_takeMessageName(message.reader, message.name, ReceivedMessage::kNameSize) : -1;
    if (nameLength < 0) {
        if (LogDumper* debugLog = log()) {
            debugLog->log(6, "Could not parse DPMsg name:");
            debugLog->dumpBytes(6, message.raw.data(), static_cast<uint32_t>(message.raw.size()));
        }
        return false;
    }
    message.reportRow = findReportRow(message.name, static_cast<std::size_t>(nameLength));
    if (message.name[0] == 'm' && message.name[1] == '\0') {
        const uint8_t* block = nullptr;
        unsigned int blockLength = 0;
        if (DP_getElements(message.reader, DP_BIN, &block, &blockLength, DP_END) != 0 ||
            blockLength <= 7) {
            if (LogDumper* debugLog = log()) {
                debugLog->log(6, "HandleNewReport: Could not parse binary data:");
                debugLog->dumpBytes(0, message.raw.data(), static_cast<uint32_t>(message.raw.size()));
            }
            return false;
        }
        const uint64_t header = readBigEndian64(block);
        message.payload = block;
        message.payloadLength = blockLength;
        message.channelNumber = static_cast<int32_t>((header >> 48) & 0x3F);
        message.deviceTime = static_cast<int32_t>(header & 0xFFFFFFFFu);
        message.recordData = block + 8;
        message.recordLength = blockLength - 8;
        message.channel = owner_ ? owner_->findChannelByNumber(static_cast<uint32_t>(message.channelNumber))
                                 : nullptr;
        return true;
    }
    int chid = -1;
    if (DP_getNamedInt(message.reader, "chid", &chid) == 0) {
        message.channelNumber = chid;
        message.channel = owner_ ? owner_->findChannelByNumber(static_cast<uint32_t>(chid)) : nullptr;
    } else {
        message.channelNumber = -1;
        message.channel = owner_ ? owner_->findDefaultChannel() : nullptr;
    }
    return true;
}

bool ReceiverThread::isReport(const ReceivedMessage& message)
{
    return message.reportRow >= 0;
}

int32_t ReceiverThread::dispatchReport(ReceivedMessage& message)
{
    if (message.reportRow < 0)
        return DispatchNoHandler;
    const ReportRow* report = &kReportTable[message.reportRow];
    if (!report->anyState && owner_) {
        const int32_t state = owner_->getState();
        if (dropsReports(state))
            return DispatchWrongState;
        if (state == static_cast<int32_t>(ConnectionState::SectionDownloading) && message.channel &&
            message.channel->isDownloadActive())
            return DispatchWrongState;
    }
    if ((this->*report->handler)(message))
        return DispatchHandled;
    if (LogDumper* debugLog = log()) {
        debugLog->logf(6, "Could not handle received message: %s", message.name);
        debugLog->dumpBytes(6, message.raw.data(), static_cast<uint32_t>(message.raw.size()));
    }
    return DispatchRefused;
}

int32_t ReceiverThread::createErrorReport(int16_t errorType, uint16_t status)
{
    if (!owner_)
        return 1;
    _KXC_ERROR record{};
    record.timestamp = steadyMilliseconds();
    record.type = errorType;
    record.status = status;
    owner_->getReportQueues().pushReport(
        new ReceivedReport<_KXC_ERROR>(ReportError, 0, record));
    return 0;
}

int32_t ReceiverThread::getWaitTime(int32_t pendingTransactions) const
{
    const int32_t state = owner_ ? owner_->getState() : 0;
    switch (static_cast<ConnectionState>(state)) {
    case ConnectionState::Uninitialized:
    case ConnectionState::Closing:
    case ConnectionState::Closed:
    case ConnectionState::Error:
        return 50;
    case ConnectionState::SectionDownloading:
    case ConnectionState::SdfDownloading:
        return 0;
    case ConnectionState::Connected:
    case ConnectionState::Established:
        return pendingTransactions > 0 ? 1 : 10;
    }
    return 1;
}

ReceiverThread::ReadCounts ReceiverThread::readMessages()
{
    const std::size_t queuedBefore = queued_.size();
    uint64_t dataRead = buffer_.fill();
    bool cut = dataRead > 0;
    if (dataRead == 0 && buffer_.getReadOffset() == 0 &&
        ReceiveBuffer::kSize - buffer_.getFillLength() <= ReceiveBuffer::kReadRoom) {
        // Full without a complete message: nothing could ever be read
        // again. Drop up to the next possible message start and go on.
        const uint64_t dropped = buffer_.dropToNextStart();
        if (LogDumper* debugLog = log())
            debugLog->logf(6, "Receiver buffer dropped %lu bytes that hold no complete message",
                           static_cast<unsigned long>(dropped));
        queueLibraryErrors(kStatusInvalidMessage, 1);
        dataRead = buffer_.fill();
        cut = true;
    }
    int parsed = 0;
    int answers = 0;
    if (cut) {
        while (buffer_.unreadLength() > 0) {
            queueLibraryErrors(kStatusLost, buffer_.takeLosses(false));
            ReceivedMessage* message = acquireMessage();
            const int32_t result = extractNextDPMsg(message->raw);
            if (result == ExtractNoStart || result == ExtractIncomplete) {
                releaseMessage(message);
                break;
            }
            if (result != ExtractMessage) {
                releaseMessage(message);
                continue;
            }
            ++parsed;
            if (!HandleNewReport(*message)) {
                releaseMessage(message);
                continue;
            }
            if (isReport(*message)) {
                queued_.push(message);
                continue;
            }
            ++answers;
            if (!owner_ || !owner_->getTransactionQueue().matchAnswer(message->name, message->channelNumber,
                                                                      message->reader)) {
                logWithDump("Received message was no report and not an answer to a transaction: "
                            "\"%s\" on channel \"%d\":",
                            *message);
                queueLibraryErrors(kStatusUnexpectedMessage, 1);
            }
            releaseMessage(message);
        }
    }
    // Losses whose place was not reached (no bytes after them) come last.
    queueLibraryErrors(kStatusLost, buffer_.takeLosses(true));
    return {dataRead, parsed, answers, static_cast<int>(queued_.size() - queuedBefore)};
}

bool ReceiverThread::runPass()
{
    const ReceiverPass receiverPass;
    // A waiting caller holds the pass for one read at most: this thread
    // looks again a little before it sleeps on the mutex, so that the
    // caller's release mostly costs it no wake-up call.
    utils::lockAfterLook(passMutex_, kPassLookTries);
    std::unique_lock<std::mutex> lock(passMutex_, std::adopt_lock);
    // This read sees every byte of a waiter's request made before it.
    passRequested_.store(false);
    const ReadCounts counts = readMessages();
    int handled = 0;
    while (!queued_.empty()) {
        ReceivedMessage* message = queued_.pop();
        dispatchQueued(*message);
        releaseMessage(message);
        ++handled;
        // An answer behind these reports must not wait for all of them.
        if (handled >= kReportsBeforeYield && owner_ &&
            owner_->getTransactionQueue().getPendingCount() > 0)
            break;
    }

    if (counts.dataRead == 0 && handled == 0) {
        // Drops behind the last datagram are looked for only here, before
        // this thread sleeps: no read of a waiting caller pays for them. A
        // pass follows that reports them.
        BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
        return transport && transport->noteDropsBehindLast();
    }
    logPass(counts, handled);
    return true;
}

void ReceiverThread::queueLibraryErrors(uint16_t status, uint32_t count)
{
    if (count == 0)
        return;
    ReceivedMessage* entry = acquireMessage();
    entry->libraryStatus = status;
    entry->libraryErrors = count;
    queued_.push(entry);
}

void ReceiverThread::dispatchQueued(ReceivedMessage& message)
{
    if (message.libraryErrors > 0) {
        if (message.libraryStatus == kStatusLost) {
            if (LogDumper* debugLog = log())
                debugLog->logf(6, "%u messages lost on the way from the device", message.libraryErrors);
        }
        for (uint32_t i = 0; i < message.libraryErrors; ++i)
            createErrorReport(-1, message.libraryStatus);
        return;
    }
    switch (dispatchReport(message)) {
    case DispatchNoHandler:
        logWithDump("Received message has no known report type: \"%s\" on channel \"%d\":", message);
        break;
    case DispatchWrongState:
        logWithDump("Received message was not handled due to wrong connection state: \"%s\" on "
                    "channel \"%d\":",
                    message);
        break;
    case DispatchRefused:
        logWithDump("Received message could not be handled: \"%s\" on channel \"%d\":", message);
        break;
    default:
        break;
    }
}

ReceiverThread::WaiterRead ReceiverThread::readForWaiter()
{
    // The receiver's own thread never waits here: it is the one that reads.
    if (tReceiverPass)
        return WaiterRead::Refused;
    BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr;
    if (!transport || !transport->waiterSleepsOnBytes())
        return WaiterRead::Refused;
    std::unique_lock<std::mutex> lock(passMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        // The running pass may have read before these bytes came.
        requestPass();
        return WaiterRead::LeftToReceiver;
    }
    if (!waitersMayRead_)
        return WaiterRead::Refused;
    const ReadCounts counts = readMessages();
    // Reports are handled by the receiver, in the order read; after more
    // than the answer it also looks for drops behind the last datagram.
    // Bytes left on the transport are its to read: they woke only this
    // thread.
    if (!queued_.empty() || counts.parsed > 1 || !buffer_.emptiedTransport())
        requestPass();
    if (counts.dataRead == 0 && counts.queued == 0)
        return buffer_.emptiedTransport() ? WaiterRead::Empty : WaiterRead::LeftToReceiver;
    logPass(counts, 0);
    return WaiterRead::Read;
}

void ReceiverThread::requestPass()
{
    passRequested_.store(true);
    if (idle_.load()) {
        if (BaseDeviceConnection* transport = owner_ ? owner_->getTransport() : nullptr)
            transport->wakeReader();
    }
}

void ReceiverThread::logPass(const ReadCounts& counts, int handled)
{
    if (LogDumper* debugLog = log())
        debugLog->logf(3,
                       "DataRead: %04d, DPMsgParsed: %03d, CMDResp: %01d, RepQueued: %03d, "
                       "RepProc: %03d, RepLeft: %03d",
                       static_cast<int>(counts.dataRead), counts.parsed, counts.answers, counts.queued,
                       handled, static_cast<int>(queued_.size()));
}

void ReceiverThread::idleWait()
{
    TransactionQueue& transactions = owner_->getTransactionQueue();
    transactions.expirePosted();
    BaseDeviceConnection* transport = owner_->getTransport();
    if (transport && transport->waitsForBytes()) {
        // Sleeps on the transport until bytes arrive (an answer or a report
        // is read at once), the next posted command runs out, or a stop. A
        // dead link is not watched any more: its descriptor would wake every
        // wait, and nothing can come from it.
        transport->waitReadable(transactions.armExpiryWait());
        return;
    }
    // A transport without a descriptor is looked at again after the wait
    // time of the state, or at once after a send.
    const int32_t pending = transactions.getPendingCount();
    const int32_t wait = getWaitTime(pending);
    if (wait > 0 && pending == 0) {
        transactions.waitForSend(wait);
    } else if (transport) {
        transport->waitReadable(wait > 0 ? wait : 1);
    } else {
        std::this_thread::sleep_for(std::chrono::microseconds(1));
    }
}

void ReceiverThread::setWaitersMayRead(bool may)
{
    std::lock_guard<std::mutex> guard(passMutex_);
    waitersMayRead_ = may;
}

void ReceiverThread::threadFunction()
{
    // Waiting callers read only while this thread runs: it handles the
    // reports they read, and the transport closes after it stopped.
    setWaitersMayRead(true);
    while (!isStopRequested()) {
        const bool busy = runPass();
        if (owner_)
            owner_->checkLink();
        if (busy)
            continue;
        if (!owner_)
            break;
        // A request made after this look finds the thread idle and wakes it.
        idle_.store(true);
        if (!passRequested_.load())
            idleWait();
        idle_.store(false);
    }
    setWaitersMayRead(false);
    frameData_.clear();
    while (!queued_.empty())
        releaseMessage(queued_.pop());
    setStopped();
}

int32_t ReceiverThread::storeFrameData(uint64_t key, uint32_t subKey, const uint8_t* bytes,
                                       int32_t length)
{
    std::vector<uint8_t>& block = frameData_[{key, subKey}];
    if (length <= 0 || !bytes)
        block.clear();
    else
        block.assign(bytes, bytes + length);
    return 0;
}

int32_t ReceiverThread::lookupFrameData(uint64_t key, uint32_t subKey, const uint8_t*& bytes,
                                        uint32_t& length) const
{
    auto it = frameData_.find({key, subKey});
    if (it == frameData_.end())
        return KX_ERR_DATA_NOT_AVAILABLE;
    bytes = it->second.data();
    length = static_cast<uint32_t>(it->second.size());
    return 0;
}

void ReceiverThread::addErrorCallback(const std::string& name, ErrorCallback callback)
{
    std::lock_guard<std::mutex> guard(errorCallbacksMutex_);
    errorCallbacks_.emplace_back(name, std::move(callback));
}

void ReceiverThread::addEventCallback(const std::string& name, EventCallback callback)
{
    std::lock_guard<std::mutex> guard(eventCallbacksMutex_);
    eventCallbacks_.emplace_back(name, std::move(callback));
}

namespace {

template <class List>
void removeFirstNamed(List& list, const std::string& name)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != list.end())
        list.erase(it);
}

} // namespace

void ReceiverThread::removeErrorCallback(const std::string& name)
{
    std::lock_guard<std::mutex> guard(errorCallbacksMutex_);
    removeFirstNamed(errorCallbacks_, name);
}

void ReceiverThread::removeEventCallback(const std::string& name)
{
    std::lock_guard<std::mutex> guard(eventCallbacksMutex_);
    removeFirstNamed(eventCallbacks_, name);
}

void ReceiverThread::notifyErrorCallbacks(const _KXC_ERROR& record)
{
    // The text is made only for an open log: errors and events are frequent.
    if (LogDumper* debugLog = log(); debugLog && debugLog->isOpen()) {
        if (formatErrorText(static_cast<uint16_t>(record.type), record.status, reportText_,
                            sizeof(reportText_), 1) > 0)
            debugLog->log(3, reportText_);
    }
    std::lock_guard<std::mutex> guard(errorCallbacksMutex_);
    for (const auto& entry : errorCallbacks_)
        entry.second(record);
}

void ReceiverThread::notifyEventCallbacks(const _KXC_EVENT& record)
{
    if (LogDumper* debugLog = log(); debugLog && debugLog->isOpen()) {
        if (formatEventText(static_cast<uint32_t>(record.event), static_cast<uint64_t>(record.data),
                            reportText_, sizeof(reportText_), 1) > 0)
            debugLog->log(3, reportText_);
    }
    std::lock_guard<std::mutex> guard(eventCallbacksMutex_);
    for (const auto& entry : eventCallbacks_)
        entry.second(record);
}

} // namespace kestrix
