#include "log/LogTargetAbstract.h"

#include "core/ErrorStream.h"
#include "core/MemoryPlatform.h"
#include "core/MessageHandler.h"
#include "core/SpinLook.h"
#include "log/LogFilePaths.h"
#include "log/LogFileSystem.h"
#include "log/LogTargetCSV.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetDpMsgBinary.h"
#include "log/LogTargetLegacyASCII.h"
#include "log/LogTargetLegacyBinary.h"
#include "log/LogTargetThread.h"
#include "log/LogTargetVectorASCII.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <typeinfo>

namespace kestrix {

namespace {

constexpr const char* kStateNames[] = {"Initial", "Managed", "Opening", "Writing",
                                       "Closing", "Closed",  "ClearToDelete"};

using Maker = LogTargetAbstract* (*)(const LogConfig&);

template <class Writer>
LogTargetAbstract* make(const LogConfig& config)
{
    return new Writer(config);
}

// The writer class of each log format; a value without a row gets the null
// writer.
constexpr Maker kMakers[] = {
    &make<LogTargetDpMsgBinary>, // 0 binary message log
    &make<LogTargetVectorASCII>, // 1 ASCII log
    &make<LogTargetLegacyBinary>, // 2 legacy binary log
    &make<LogTargetLegacyASCII>, // 3 legacy ASCII log
    &make<LogTargetCSV>,         // 4 CSV frame log
    &make<LogTargetCSVSignal>,   // 5 CSV signal log
};

std::atomic<int64_t> gDropReportIntervalNs{0};
std::atomic<LogTargetAbstract::Factory> gFactoryOverride{nullptr};

// The copy classes whose records travel inside the queue entry.
template <class Copy>
constexpr bool kInline = std::is_same_v<Copy, ReportWrapperForFrame> || std::is_same_v<Copy, ReportWrapperForSignal> ||
                         std::is_same_v<Copy, ReportWrapperForError> || std::is_same_v<Copy, ReportWrapperForEvent> ||
                         std::is_same_v<Copy, ReportWrapperForMacroState>;

// The copy classes of fixed size that are kept for reuse, with their spare
// list's index (the order of the rows of spareIndexOf).
template <class Copy>
constexpr int kSpareIndex = std::is_same_v<Copy, ReportWrapperForJumboFrame>    ? 0
                            : std::is_same_v<Copy, ReportWrapperForDtlRequest>  ? 1
                            : std::is_same_v<Copy, ReportWrapperForDtlResponse> ? 2
                                                                                : -1;

// The spare list of a copy, or -1: the fixed-size classes are told apart by
// their type and size.
int spareIndexOf(const ReportWrapperBase& copy)
{
    struct Row {
        uint32_t type;
        uint32_t size;
    };
    static constexpr Row kRows[] = {{LogReportFrame, sizeof(_KXC_JUMBO_FRAME) + 8},
                                    {LogReportDtlRequest, sizeof(_KXC_DTL) + 8},
                                    {LogReportDtlResponse, sizeof(_KXC_DTL) + 8}};
    for (int index = 0; index < static_cast<int>(std::size(kRows)); ++index)
        if (kRows[index].type == copy.reportType && kRows[index].size == copy.size)
            return index;
    return -1;
}

// Calls the slot when the copy is of the class its type promises. A final
// class is told by its type alone, which costs no search of the hierarchy.
template <class Copy, class Slot>
bool withCopy(ReportWrapperBase* copy, Slot&& slot)
{
    Copy* typed = nullptr;
    if constexpr (std::is_final_v<Copy>)
        typed = typeid(*copy) == typeid(Copy) ? static_cast<Copy*>(copy) : nullptr;
    else
        typed = dynamic_cast<Copy*>(copy);
    if (typed != nullptr)
        slot(*typed);
    return typed != nullptr;
}

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t dropReportIntervalNs()
{
    const int64_t interval = gDropReportIntervalNs.load(std::memory_order_relaxed);
    return interval > 0 ? interval
                        : std::chrono::duration_cast<std::chrono::nanoseconds>(
                              LogTargetAbstract::kDropReportInterval)
                              .count();
}

} // namespace

void LogTargetAbstract::setFactoryOverride(Factory factory)
{
    gFactoryOverride.store(factory);
}

LogTargetAbstract* LogTargetAbstract::create(const LogConfig& config)
{
    if (const Factory factory = gFactoryOverride.load())
        return factory(config);
    const Maker maker = config.logFormat < std::size(kMakers) ? kMakers[config.logFormat] : &make<LogTargetNull>;
    return maker(config);
}

const char* LogTargetAbstract::getStateName(uint32_t state)
{
    return state < std::size(kStateNames) ? kStateNames[state] : "Unknown";
}

LogTargetAbstract::LogTargetAbstract(const LogConfig& config)
    : config_(config), rotationSize_(std::max(config.maxFilesize, kMinRotationSize))
{
    reportTypeConfigured_ = {false,
                             config_.enableFrames || config_.logFormat == LogFormatCsvSignal,
                             config_.enableSignals,
                             config_.enableErrors,
                             config_.enableEvents,
                             config_.enableDebugs,
                             config_.enableComments,
                             config_.enableMacroStates,
                             config_.enableDtlRequest,
                             config_.enableDtlResponse};
    LogTargetThread::instance().addTarget(this);
}

LogTargetAbstract::~LogTargetAbstract()
{
    // A writer is closed before it is deleted; a file left open (a thread
    // that never ran) is still given back.
    if (stream_.isOpen()) {
        stream_.close();
        LogFilePaths::instance().release(currentFileName_);
    }
}

void LogTargetAbstract::enableAllReportTypes()
{
    std::lock_guard<QueueMutex> queueGuard(queueMutex_);
    std::lock_guard<std::mutex> writeGuard(writeMutex_);
    for (uint32_t type = 1; type < kLogReportTypeCount; ++type)
        reportTypeEnabled_[type].store(true);
}

void LogTargetAbstract::disableAllReportTypes()
{
    std::lock_guard<QueueMutex> queueGuard(queueMutex_);
    std::lock_guard<std::mutex> writeGuard(writeMutex_);
    for (uint32_t type = 1; type < kLogReportTypeCount; ++type)
        reportTypeEnabled_[type].store(false);
}

void LogTargetAbstract::stop()
{
    disableAllReportTypes();
    stopRequested_.store(true);
    LogTargetThread::instance().wake();
}

void LogTargetAbstract::setFileName(const std::string& name)
{
    {
        std::lock_guard<std::mutex> guard(fileNameLock_);
        explicitFileName_ = name;
        reopenPath_.clear();
    }
    nameChanged_.store(true);
    fileNameGiven_.store(true);
    LogTargetThread::instance().wake();
}

void LogTargetAbstract::writeFrame(const _KXC_JUMBO_FRAME&) {}
void LogTargetAbstract::writeSignal(const _KXC_SIGNAL&) {}
void LogTargetAbstract::writeMacroState(const _KXC_MACROSTATE&) {}
void LogTargetAbstract::writeError(const _KXC_ERROR&) {}
void LogTargetAbstract::writeDebug(const char*) {}
void LogTargetAbstract::writeDtlRequest(const _KXC_DTL&) {}
void LogTargetAbstract::writeDtlResponse(const _KXC_DTL&) {}
void LogTargetAbstract::writeEvent(const _KXC_EVENT&) {}
void LogTargetAbstract::writeComment(const std::string&) {}
void LogTargetAbstract::writeHeader() {}
void LogTargetAbstract::writeTrailer() {}

bool LogTargetAbstract::accepts(uint32_t type) const
{
    return !stopRequested_.load(std::memory_order_relaxed) && reportTypeConfigured_[type] &&
           reportTypeEnabled_[type].load(std::memory_order_relaxed);
}

template <class Copy, class Source>
void LogTargetAbstract::queueReport(uint32_t type, const Source& source, int32_t channel, const uint32_t* deviceTime)
{
    // A disabled type costs these loads only; the test is repeated under
    // the locks, where it counts.
    if (!accepts(type))
        return;
    size_t queued = 0;
    {
        std::lock_guard<QueueMutex> queueGuard(queueMutex_);
        if (!accepts(type))
            return;
        // Room is made before the copy, so that a full queue hands its
        // oldest copy to the new report instead of making one.
        trimQueue(chargeOf<Copy>(source));
        if (deviceTime != nullptr)
            stampClock_.unwrap(config_.timestampInMilliseconds ? uint64_t{*deviceTime} * 1000u : uint64_t{*deviceTime});
        else
            stampClock_.setNow();
        currentChannel_ = channel;
        if constexpr (kInline<Copy>) {
            // The record is put into its slot: no entry is built and moved.
            QueueEntry& entry = appendEntry(type, static_cast<uint32_t>(chargeOf<Copy>(source)));
            entry.copy.reset();
            std::memcpy(&entry.record, &source, sizeof source);
            trimQueue();
        } else {
            enqueue(makeCopy<Copy>(source));
        }
        const uint64_t time = stampClock_.getCurrent();
        reportCounts_[0].fetch_add(1, std::memory_order_relaxed);
        reportCounts_[type].fetch_add(1, std::memory_order_relaxed);
        lastReportTimes_[0].store(time, std::memory_order_relaxed);
        lastReportTimes_[type].store(time, std::memory_order_relaxed);
        queued = queue_.size();
    }
    flushDiagnostics();
    // A sleeping thread is woken once a batch is waiting; fewer reports
    // wait for its next look (10 ms at most), so that a producer does not
    // pay a system call per report.
    if (queued >= LogTargetThread::kBatchSize)
        LogTargetThread::instance().wake();
}

uint64_t LogTargetAbstract::chargeOfCopy(uint32_t type, uint32_t size)
{
    using utils::platform::allocationCost;
    // A text keeps its characters apart when they do not fit in the text
    // object itself.
    if (type == LogReportDebug || type == LogReportComment) {
        // Not a constant expression for every compiler's library: read once.
        static const size_t kShortText = std::string().capacity();
        const size_t length = size - 1 - ReportWrapperBase::kOverhead;
        return sizeof(QueueEntry) + allocationCost(sizeof(ReportWrapperString)) +
               (length > kShortText ? allocationCost(length + 1) : 0);
    }
    // A record (or a request's fields) behind the copy's own members.
    return sizeof(QueueEntry) + allocationCost(sizeof(ReportWrapperBase) + size - ReportWrapperBase::kOverhead);
}

template <class Copy, class Source>
uint64_t LogTargetAbstract::chargeOf(const Source& source)
{
    if constexpr (kInline<Copy>)
        return sizeof(QueueEntry);
    else if constexpr (std::is_base_of_v<ReportWrapperString, Copy>)
        return chargeOfCopy(LogReportDebug, static_cast<uint32_t>(source.size() + 1 + ReportWrapperBase::kOverhead));
    else
        return chargeOfCopy(LogReportFrame, sizeof(Copy::record) + ReportWrapperBase::kOverhead);
}

uint32_t LogTargetAbstract::chargeOf(const QueueEntry& entry)
{
    return entry.copy ? static_cast<uint32_t>(chargeOfCopy(entry.copy->reportType, entry.copy->getSize()))
                      : static_cast<uint32_t>(sizeof(QueueEntry));
}

template <class Copy, class Source>
std::unique_ptr<ReportWrapperBase> LogTargetAbstract::makeCopy(const Source& source)
{
    if constexpr (kSpareIndex<Copy> >= 0) {
        auto& spares = spares_[kSpareIndex<Copy>];
        if (!spares.empty()) {
            std::unique_ptr<ReportWrapperBase> copy = std::move(spares.back());
            spares.pop_back();
            std::memcpy(&static_cast<Copy&>(*copy).record, &source, sizeof source);
            return copy;
        }
        copyBytes_ += chargeOf<Copy>(source);
    }
    return std::make_unique<Copy>(source);
}

void LogTargetAbstract::release(QueueEntry& entry)
{
    if (entry.copy)
        release(std::move(entry.copy));
}

void LogTargetAbstract::release(std::unique_ptr<ReportWrapperBase> copy)
{
    const int index = spareIndexOf(*copy);
    if (index < 0)
        return;
    // Up to the queue's limit and one batch that the writer thread holds
    // out of the queue, every copy is kept: the copies that exist never
    // exceed what the queue and the batch can hold, so after the first
    // filling nothing is made anew, however late the thread comes.
    const uint64_t charge = chargeOfCopy(copy->reportType, copy->getSize());
    const uint64_t limit = queueBudget_ + LogTargetThread::kBatchSize * charge;
    if (copyBytes_ <= limit)
        spares_[index].push_back(std::move(copy));
    else
        copyBytes_ -= std::min(charge, copyBytes_);
}

void LogTargetAbstract::recycle(Batch& written)
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    recycleLocked(written);
}

void LogTargetAbstract::recycleLocked(Batch& written)
{
    for (size_t i = 0; i < written.count; ++i)
        release(written[i]);
    if (written.block != nullptr)
        queue_.giveBack(std::exchange(written.block, nullptr));
    written.moved.clear();
    written.count = 0;
}

void LogTargetAbstract::queueFrame(const _KXC_FRAME& frame, int32_t channel)
{
    queueReport<ReportWrapperForFrame>(LogReportFrame, frame, channel, &frame.timestamp);
}

void LogTargetAbstract::queueJumboFrame(const _KXC_JUMBO_FRAME& frame, int32_t channel)
{
    queueReport<ReportWrapperForJumboFrame>(LogReportFrame, frame, channel, &frame.timestamp);
}

void LogTargetAbstract::queueSignal(const _KXC_SIGNAL& signal, int32_t channel)
{
    queueReport<ReportWrapperForSignal>(LogReportSignal, signal, channel, &signal.timestamp);
}

void LogTargetAbstract::queueError(const _KXC_ERROR& error, int32_t channel)
{
    queueReport<ReportWrapperForError>(LogReportError, error, channel, &error.timestamp);
}

void LogTargetAbstract::queueEvent(const _KXC_EVENT& event, int32_t channel)
{
    queueReport<ReportWrapperForEvent>(LogReportEvent, event, channel, &event.timestamp);
}

void LogTargetAbstract::queueDebug(const char* text, int32_t channel)
{
    const std::string_view view = text != nullptr ? std::string_view(text) : std::string_view();
    queueReport<ReportWrapperForDebug>(LogReportDebug, view, channel, nullptr);
}

void LogTargetAbstract::queueComment(const std::string& text, int32_t channel)
{
    queueReport<ReportWrapperForComment>(LogReportComment, std::string_view(text), channel, nullptr);
}

void LogTargetAbstract::queueMacroState(const _KXC_MACROSTATE& state, int32_t channel)
{
    queueReport<ReportWrapperForMacroState>(LogReportMacroState, state, channel, &state.timestamp);
}

void LogTargetAbstract::queueDtlRequest(const _KXC_DTL& message, int32_t channel)
{
    queueReport<ReportWrapperForDtlRequest>(LogReportDtlRequest, message, channel, nullptr);
}

void LogTargetAbstract::queueDtlResponse(const _KXC_DTL& message, int32_t channel)
{
    queueReport<ReportWrapperForDtlResponse>(LogReportDtlResponse, message, channel, nullptr);
}

bool LogTargetAbstract::queueRequest(std::unique_ptr<ReportWrapperRequest> request)
{
    {
        std::lock_guard<QueueMutex> queueGuard(queueMutex_);
        if (stopRequested_.load())
            return false;
        enqueue(std::move(request));
    }
    flushDiagnostics();
    return true;
}

void LogTargetAbstract::registerChannel(int32_t channel, int32_t kind, const std::string& name)
{
    std::lock_guard<std::mutex> guard(writeMutex_);
    registeredChannelKinds_[channel] = kind;
    if (!name.empty())
        registeredChannelNames_[channel] = name;
    if (channel >= 0 && channel < kKindTableSize) {
        channelKinds_[channel] = kind;
        const auto named = registeredChannelNames_.find(channel);
        channelNames_[channel] = named != registeredChannelNames_.end() ? &named->second : nullptr;
    }
}

int32_t LogTargetAbstract::getCurrentChannelKind() const
{
    if (slotChannel_ >= 0 && slotChannel_ < kKindTableSize)
        return channelKinds_[slotChannel_];
    const auto found = registeredChannelKinds_.find(slotChannel_);
    return found != registeredChannelKinds_.end() ? found->second : 0;
}

const std::string& LogTargetAbstract::getCurrentChannelName() const
{
    static const std::string kNone;
    if (slotChannel_ >= 0 && slotChannel_ < kKindTableSize)
        return channelNames_[slotChannel_] != nullptr ? *channelNames_[slotChannel_] : kNone;
    const auto found = registeredChannelNames_.find(slotChannel_);
    return found != registeredChannelNames_.end() ? found->second : kNone;
}

void LogTargetAbstract::setCurrentChannel(int32_t channel)
{
    std::lock_guard<QueueMutex> queueGuard(queueMutex_);
    std::lock_guard<std::mutex> writeGuard(writeMutex_);
    currentChannel_ = channel;
    slotChannel_ = channel;
}

void LogTargetAbstract::updateClock()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    stampClock_.setNow();
}

void LogTargetAbstract::setCurrentTime(uint64_t microseconds)
{
    slotClock_.setCurrent(microseconds);
}

uint64_t LogTargetAbstract::takeMeasurementStart()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    if (!stampClock_.hasStart())
        stampClock_.setNow();
    return stampClock_.getStart();
}

void LogTargetAbstract::writeString(const std::string& text, bool rotation)
{
    if (text.size() > static_cast<size_t>(INT32_MAX))
        return;
    writeBlock(text.data(), static_cast<int32_t>(text.size()), rotation);
}

void LogTargetAbstract::writeBlock(const void* bytes, int32_t count, bool rotation)
{
    if (count < 1 || bytes == nullptr)
        return;
    const auto size = static_cast<size_t>(count);
    writeFilled(size, rotation, [&](char* out) {
        std::memcpy(out, bytes, size);
        return out + size;
    });
}

void LogTargetAbstract::rotateFile(bool held)
{
    if (held)
        releaseFile();
    // A stopping writer's next file does not hold back either.
    bool holdEnded = false;
    bool retryPending = false;
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        holdEnded = stream_.isHoldEnded();
        // The writes under way end first: one that fails keeps its blocks
        // for the retry in this file, which then stays, instead of having
        // the close try them once more and lose them on a full disk.
        stream_.flush();
        retryPending = stream_.isRetryPending();
    }
    if (!retryPending) {
        close();
        open();
        if (holdEnded)
            endFileHold();
    }
    if (held)
        holdFile();
}

void LogTargetAbstract::holdFile()
{
    fileMutex_.lock();
    batchFileLockOwner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void LogTargetAbstract::releaseFile()
{
    batchFileLockOwner_.store(std::thread::id(), std::memory_order_relaxed);
    fileMutex_.unlock();
}

void LogTargetAbstract::resetCounters()
{
    for (uint32_t index = 0; index < kLogReportTypeCount; ++index) {
        reportCounts_[index].store(0, std::memory_order_relaxed);
        lastReportTimes_[index].store(0, std::memory_order_relaxed);
    }
}

bool LogTargetAbstract::open()
{
    close();
    std::string given;
    std::string reopen;
    {
        std::lock_guard<std::mutex> guard(fileNameLock_);
        given = explicitFileName_;
        reopen = reopenPath_;
    }
    OpenedLogFile opened;
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        opened = LogFilePaths::instance().open(reopen.empty() ? config_.makeFileName(given) : reopen);
        currentFileName_ = opened.path;
        if (opened.file >= 0) {
            stream_.attach(opened.file);
            // The counters describe the file that is open now. Reports are
            // counted when queued, and those queued before the first file
            // opened are written into it, so they stay counted; so do those
            // of a removed file, which were counted as dropped.
            if (hadFile_ && reopen.empty())
                resetCounters();
            hadFile_ = true;
        }
    }
    if (opened.file >= 0 && !reopen.empty()) {
        std::lock_guard<std::mutex> guard(fileNameLock_);
        if (reopenPath_ == reopen)
            reopenPath_.clear();
    }
    if (opened.file < 0) {
        // Posted before the outcome is published, so that a caller that
        // waits for it finds the text.
        openFailure_ = "the file \"" + opened.path + "\" could not be opened: " + opened.reason;
        if (!openFailing_)
            postDiagnostic("Could not open log file \"" + opened.path + "\": " + opened.reason);
        openFailing_ = true;
        raiseFault(LogFaultSink::kCreateFailed);
        nextOpenAttempt_ = std::chrono::steady_clock::now() + kOpenRetryInterval;
        lastOpenSucceeded_.store(false);
        openAttempts_.fetch_add(1);
        return false;
    }
    lastOpenSucceeded_.store(true);
    openAttempts_.fetch_add(1);
    nextRemovalCheck_ = std::chrono::steady_clock::now() + kRemovalCheckInterval;
    openFailing_ = false;
    faultBurst_ = false;
    inHeader_ = true;
    writeHeader();
    inHeader_ = false;
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        stream_.endBlock(false);
    }
    return true;
}

void LogTargetAbstract::close()
{
    writeTrailer();
    uint64_t lost = 0;
    bool removed = false;
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        if (!stream_.isOpen())
            return;
        // The removal is looked for before the last bytes go out: once the
        // file is closed it cannot be told.
        removed = stream_.isRemoved();
        stream_.close();
        LogFilePaths::instance().release(currentFileName_);
        if (removed)
            lost = stream_.reportsOnDisk();
    }
    noteFileOutcome();
    if (!removed)
        return;
    // What the file held went with it: those reports are counted as lost,
    // and the removal is reported as a file that cannot be written.
    noteDropped(lost, "the file \"" + currentFileName_ + "\" was removed while it was written");
    postDiagnostic("Log file \"" + currentFileName_ + "\" was removed while it was written; the " +
                   std::to_string(lost) + " reports in it are lost");
    raiseFault(LogFaultSink::kWriteFailed);
}

void LogTargetAbstract::reopenIfRemoved()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRemovalCheck_)
        return;
    nextRemovalCheck_ = now + kRemovalCheckInterval;
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        if (!stream_.isRemoved())
            return;
    }
    {
        std::lock_guard<std::mutex> guard(fileNameLock_);
        reopenPath_ = currentFileName_;
    }
    // The close counts and reports the removed file; the open takes its
    // path again (or fails, and is tried every second like any other).
    open();
}

void LogTargetAbstract::retryNow()
{
    openFailing_ = false;
    faultBurst_ = false;
    nextOpenAttempt_ = {};
}

void LogTargetAbstract::flushFile()
{
    {
        std::lock_guard<std::mutex> guard(fileMutex_);
        // Between reports nothing is open; a caller that drives the slots
        // itself ends its block here.
        stream_.endBlock(false);
        stream_.flush();
    }
    noteFileOutcome();
    // The unwritten blocks of a failed write take their part of the budget
    // from the queue now, not only at the next report (no lock of the
    // writer's is held here: the queue's comes first).
    if (stream_.bytesUnwritten() != 0) {
        std::lock_guard<QueueMutex> guard(queueMutex_);
        trimQueue();
    }
}

void LogTargetAbstract::endFileHold()
{
    std::lock_guard<std::mutex> guard(fileMutex_);
    stream_.endHold();
}

void LogTargetAbstract::noteFileOutcome()
{
    if (const uint64_t lost = stream_.takeLost())
        noteDropped(lost, "the file \"" + currentFileName_ + "\" could not be written: " +
                              logfs::errorText(stream_.lastError()));
    if (stream_.isFailing()) {
        if (!faultBurst_)
            postDiagnostic("Could not write log file \"" + currentFileName_ + "\": " +
                           logfs::errorText(stream_.lastError()));
        raiseFault(LogFaultSink::kWriteFailed);
    } else if (stream_.takeWritten()) {
        faultBurst_ = false;
    }
}

void LogTargetAbstract::raiseFault(uint16_t status)
{
    if (faultBurst_)
        return;
    faultBurst_ = true;
    pendingFault_.store(status);
}

void LogTargetAbstract::setFaultSink(std::shared_ptr<LogFaultSink> sink)
{
    std::lock_guard<std::mutex> guard(faultLock_);
    faultSink_ = std::move(sink);
}

void LogTargetAbstract::deliverFault()
{
    const uint16_t status = pendingFault_.exchange(0);
    if (status == 0)
        return;
    std::shared_ptr<LogFaultSink> sink;
    {
        std::lock_guard<std::mutex> guard(faultLock_);
        sink = faultSink_;
    }
    if (sink)
        sink->reportFault(status);
}

bool LogTargetAbstract::isFileOpen()
{
    std::lock_guard<std::mutex> guard(fileMutex_);
    return stream_.isOpen();
}

void LogTargetAbstract::enqueue(std::unique_ptr<ReportWrapperBase> copy)
{
    const auto charge = static_cast<uint32_t>(chargeOfCopy(copy->reportType, copy->getSize()));
    QueueEntry& entry = appendEntry(copy->reportType, charge);
    entry.copy = std::move(copy);
    trimQueue();
}

LogTargetAbstract::QueueEntry& LogTargetAbstract::appendEntry(uint32_t type, uint32_t charge)
{
    QueueEntry& entry = queue_.append(charge);
    entry.time = stampClock_.getCurrent();
    entry.channel = currentChannel_;
    entry.type = type;
    queuedBytes_ += charge;
    peakQueuedBytes_ = std::max(peakQueuedBytes_, queuedBytes_);
    return entry;
}

void LogTargetAbstract::trimQueue(uint64_t room)
{
    // The unwritten blocks of a failed write are part of the budget.
    const uint64_t unwritten = stream_.bytesUnwritten();
    if (queuedBytes_ + room + unwritten <= queueBudget_)
        return;
    const uint64_t limit = queueBudget_ - std::min(queueBudget_, unwritten);
    uint64_t excess = queuedBytes_ + room - std::min(queuedBytes_ + room, limit);
    uint64_t dropped = 0;
    while (!queue_.empty() && excess > 0) {
        const uint64_t charge = chargeOf(queue_.front());
        if (queue_.front().type != LogReportAny)
            ++dropped;
        release(queue_.front());
        queue_.pop_front(charge);
        queuedBytes_ -= std::min(charge, queuedBytes_);
        excess -= std::min(charge, excess);
    }
    noteDropped(dropped, "the log's memory budget was full");
}

void LogTargetAbstract::setMemoryShare(uint64_t bytes)
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    // A smaller limit gives the kept copies back; they are made anew up to
    // the new limit.
    if (std::min(config_.maxMemorysize, bytes) < queueBudget_) {
        for (auto& spares : spares_) {
            for (const auto& copy : spares)
                copyBytes_ -= std::min(chargeOfCopy(copy->reportType, copy->getSize()), copyBytes_);
            spares.clear();
        }
    }
    memoryShare_ = bytes;
    queueBudget_ = std::min(config_.maxMemorysize, bytes);
    stream_.setUnwrittenLimit(queueBudget_);
    // The queue keeps the blocks that its limit can fill with frames (and
    // the two that its ends may use in part), so that after the first
    // filling a stream allocates nothing, whatever the writer thread's pace.
    const uint64_t frames = queueBudget_ / chargeOf<ReportWrapperForFrame>(_KXC_FRAME{});
    queue_.setKeptBlocks(static_cast<size_t>(frames / decltype(queue_)::kBlockSlots + 2));
    trimQueue();
}

uint64_t LogTargetAbstract::dropAll()
{
    uint64_t dropped = 0;
    while (!queue_.empty()) {
        if (queue_.front().type != LogReportAny)
            ++dropped;
        const uint32_t charge = chargeOf(queue_.front());
        release(queue_.front());
        queue_.pop_front(charge);
    }
    queuedBytes_ = 0;
    return dropped;
}

bool LogTargetAbstract::takeOldest(Batch& batch, size_t limit)
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    recycleLocked(batch);
    uint64_t charges = 0;
    // A queue that runs ahead of the thread hands over whole blocks.
    if (limit >= decltype(queue_)::kBlockSlots)
        batch.block = queue_.takeFullFront();
    if (batch.block != nullptr) {
        // The block's entries are not touched under the lock: it knows
        // their charges.
        batch.count = decltype(queue_)::kBlockSlots;
        charges = batch.block->weight;
    } else {
        batch.count = std::min(limit, queue_.size());
        for (size_t i = 0; i < batch.count; ++i) {
            const uint32_t charge = chargeOf(queue_.front());
            charges += charge;
            batch.moved.push_back(std::move(queue_.front()));
            queue_.pop_front(charge);
        }
    }
    queuedBytes_ -= std::min(charges, queuedBytes_);
    return batch.count != 0;
}

void LogTargetAbstract::putBack(Batch& batch, size_t from)
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    for (size_t i = batch.count; i > from; --i) {
        const uint32_t charge = chargeOf(batch[i - 1]);
        queuedBytes_ += charge;
        queue_.push_front(std::move(batch[i - 1]), charge);
    }
    batch.count = from;
    trimQueue();
}

uint64_t LogTargetAbstract::releaseQueueMemory()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    queue_.setKeptBlocks(0);
    for (auto& spares : spares_)
        spares.clear();
    copyBytes_ = 0;
    return peakQueuedBytes_;
}

uint64_t LogTargetAbstract::getPeakQueuedBytes()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    return peakQueuedBytes_;
}

void LogTargetAbstract::discardQueue()
{
    uint64_t discarded = 0;
    {
        std::lock_guard<QueueMutex> queueGuard(queueMutex_);
        discarded = dropAll();
        std::lock_guard<std::mutex> writeGuard(writeMutex_);
        stampClock_.reset();
        slotClock_.reset();
    }
    if (discarded == 0)
        return;
    // Held because no file took them: the open failed, or none was asked for.
    noteDropped(discarded, openFailing_         ? std::string_view(openFailure_)
                           : !isFileNameGiven() ? "the log ended without a file name"
                                                : "the log ended before its file took them");
}

void LogTargetAbstract::noteDropped(uint64_t count, std::string_view cause, bool followUp)
{
    if (count == 0)
        return;
    if (!dropCauseKept_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(diagnosticsLock_);
        if (!dropCauseKept_.load(std::memory_order_relaxed)) {
            firstDropCause_ = cause;
            dropCauseKept_.store(true, std::memory_order_release);
        }
    }
    followUp = followUp || faultBurst_.load();
    const uint64_t total = droppedCount_.fetch_add(count, std::memory_order_relaxed) + count;
    // At most one line per interval, so that a flood of drops does not
    // flood the error stream; each gives the total at its moment, and the
    // writer's end gives the final one.
    const int64_t now = steadyNanoseconds();
    int64_t previous = lastDropNs_.load();
    do {
        if (previous != INT64_MIN && now - previous < dropReportIntervalNs())
            return;
    } while (!lastDropNs_.compare_exchange_weak(previous, now));
    const int64_t intervalMs = dropReportIntervalNs() / 1000000;
    const std::string interval =
        intervalMs % 1000 == 0 ? std::to_string(intervalMs / 1000) + " s" : std::to_string(intervalMs) + " ms";
    postDiagnostic("Log writer dropped reports that were never written; dropped so far: " + std::to_string(total) +
                   " (this line comes at most once in " + interval +
                   " and once more at the end; count_dropped gives the running total)",
                   followUp);
}

void LogTargetAbstract::postDropTotal()
{
    const uint64_t total = droppedCount_.load();
    if (total == 0 || postedDropTotal_.exchange(total) == total)
        return;
    std::string cause;
    {
        std::lock_guard<std::mutex> guard(diagnosticsLock_);
        cause = firstDropCause_;
    }
    postDiagnostic("Log writer ended; reports dropped in all: " + std::to_string(total) + " (the first because " +
                   cause + ")");
}

void LogTargetAbstract::postDiagnostic(std::string text, bool followUp)
{
    std::lock_guard<std::mutex> guard(diagnosticsLock_);
    diagnostics_.push_back({std::move(text), followUp});
    diagnosticsPending_.store(true, std::memory_order_release);
}

void LogTargetAbstract::takeDiagnostics(std::vector<Diagnostic>& out)
{
    if (!diagnosticsPending_.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(diagnosticsLock_);
    for (Diagnostic& line : diagnostics_)
        out.push_back(std::move(line));
    diagnostics_.clear();
    diagnosticsPending_.store(false, std::memory_order_relaxed);
}

void LogTargetAbstract::writeDiagnostics(const std::vector<Diagnostic>& lines)
{
    for (const Diagnostic& line : lines) {
        if (line.followUp) {
            const debug::LastErrorKept keep;
            debug::ErrorStream("", 0, "", "log") << line.text;
        } else {
            debug::ErrorStream("", 0, "", "log") << line.text;
        }
    }
}

void LogTargetAbstract::flushDiagnostics()
{
    if (!diagnosticsPending_.load(std::memory_order_acquire))
        return;
    std::vector<Diagnostic> lines;
    takeDiagnostics(lines);
    writeDiagnostics(lines);
}

void LogTargetAbstract::dispatch(const QueueEntry& entry)
{
    setCurrentTime(entry.time);
    slotChannel_ = entry.channel;
    dispatchingReport_ = entry.type != LogReportAny;
    if (!entry.copy) {
        const InlineRecord& record = entry.record;
        switch (entry.type) {
        case LogReportFrame:
            convertedDirty_ = LogTargetThread::convertFrame(record.frame, converted_, convertedDirty_);
            writeFrame(converted_);
            break;
        case LogReportSignal: writeSignal(record.signal); break;
        case LogReportError: writeError(record.error); break;
        case LogReportEvent: writeEvent(record.event); break;
        case LogReportMacroState: writeMacroState(record.macroState); break;
        default: break;
        }
    } else {
        ReportWrapperBase* copy = entry.copy.get();
        switch (copy->reportType) {
        case LogReportFrame: withCopy<ReportWrapperForJumboFrame>(copy, [this](auto& c) { writeFrame(c.record); }); break;
        case LogReportDebug: withCopy<ReportWrapperForDebug>(copy, [this](auto& c) { writeDebug(c.c_str()); }); break;
        case LogReportComment:
            withCopy<ReportWrapperForComment>(copy, [this](auto& c) { writeComment(std::string(c.c_str())); });
            break;
        case LogReportDtlRequest:
            withCopy<ReportWrapperForDtlRequest>(copy, [this](auto& c) { writeDtlRequest(c.record); });
            break;
        case LogReportDtlResponse:
            withCopy<ReportWrapperForDtlResponse>(copy, [this](auto& c) { writeDtlResponse(c.record); });
            break;
        case LogReportAny: withCopy<ReportWrapperRequest>(copy, [this](auto& c) { c.run(*this); }); break;
        default: break;
        }
    }
    // A slot that wrote nothing (a type its format ignores) ends no block.
    if (slotWrote_) {
        std::unique_lock<std::mutex> fileGuard(fileMutex_, std::defer_lock);
        if (!holdsFile())
            fileGuard.lock();
        stream_.endBlock(dispatchingReport_);
        slotWrote_ = false;
    }
    dispatchingReport_ = false;
    if (stream_.hasNews())
        noteFileOutcome();
}

uint64_t LogTargetAbstract::getReportCount(uint32_t index) const
{
    return index < kLogReportTypeCount ? reportCounts_[index].load(std::memory_order_relaxed) : 0;
}

uint64_t LogTargetAbstract::getLastReportTime(uint32_t index) const
{
    return index < kLogReportTypeCount ? lastReportTimes_[index].load(std::memory_order_relaxed) : 0;
}

uint64_t LogTargetAbstract::getQueuedBytes()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    return queuedBytes_;
}

size_t LogTargetAbstract::getQueuedCount()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    return queue_.size();
}

uint64_t LogTargetAbstract::getMemoryShare()
{
    std::lock_guard<QueueMutex> guard(queueMutex_);
    return memoryShare_;
}

void LogTargetAbstract::setDropReportInterval(std::chrono::nanoseconds interval)
{
    gDropReportIntervalNs.store(interval.count(), std::memory_order_relaxed);
}

} // namespace kestrix
