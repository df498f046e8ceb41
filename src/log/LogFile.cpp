#include "log/LogFile.h"

#include "channel/Channel.h"
#include "channel/ChannelHost.h"
#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"
#include "core/NamedValueList.h"
#include "core/SharedObject.h"
#include "core/TextHelpers.h"
#include "log/LogFaultSink.h"
#include "log/LogFileSystem.h"
#include "log/LogTargetAbstract.h"
#include "log/LogTargetCSVSignal.h"
#include "log/LogTargetThread.h"
#include "properties/PropertyValue.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/TovrinUISignal.h"
#include "sdf/model/TovrinUISubmenuEntry.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace kestrix {

namespace {

// The callback of each report kind, in the order of ReportType.
constexpr auto kCallbacks =
    std::make_tuple(&LogFile::onFrameReport, &LogFile::onJumboFrameReport, &LogFile::onSignalReport,
                    &LogFile::onErrorReport, &LogFile::onEventReport, &LogFile::onDebugReport,
                    &LogFile::onMacroStateReport, &LogFile::onDtlRequestReport, &LogFile::onDtlResponseReport);
static_assert(std::tuple_size_v<decltype(kCallbacks)> == kReportKindCount);

template <size_t... Kinds>
void subscribeKinds(Channel& channel, LogFile* file, uint64_t key, std::index_sequence<Kinds...>)
{
    (channel.subscribers<static_cast<ReportType>(Kinds)>().add(
         key,
         [file](const auto* report, int32_t number) { (file->*std::get<Kinds>(kCallbacks))(report, number); }),
     ...);
}

template <size_t... Kinds>
void unsubscribeKinds(Channel& channel, uint64_t key, std::index_sequence<Kinds...>)
{
    (channel.subscribers<static_cast<ReportType>(Kinds)>().remove(key), ...);
}

// The channel behind a handle, or empty.
std::shared_ptr<Channel> channelOf(uint64_t handle)
{
    if (handle == 0)
        return {};
    const SharedObject::InterfacePtr object = SharedObject::lookup(reinterpret_cast<SharedObject::Handle>(handle));
    if (!object)
        return {};
    return std::dynamic_pointer_cast<Channel>(object->getSharedBaseItem());
}

// The columns of a CSV signal log: the signal entries of the root menu of
// each channel's section, in menu order (submenus are not entered).
void registerSignalColumns(LogTargetCSVSignal& writer, const std::vector<std::shared_ptr<Channel>>& channels)
{
    for (const std::shared_ptr<Channel>& channel : channels) {
        const std::shared_ptr<sdf::model::AbstractSection> section = channel->section();
        const auto root = section ? section->getMenuRoot() : nullptr;
        if (!root)
            continue;
        root->forEachChild<sdf::model::TovrinUIElementBase>([&](const auto& entry) {
            const auto shown = std::dynamic_pointer_cast<sdf::model::TovrinUISignal>(entry);
            const std::shared_ptr<sdf::model::AbstractSignal> signal = shown ? shown->getSignal() : nullptr;
            if (signal)
                writer.registerSignal(static_cast<uint32_t>(signal->signalNr()), signal->getName(), channel->id());
        });
    }
}

// Reports the writer's file faults as the library's log file error reports
// on channel 0 of each connection whose channels the log file subscribed.
// It holds the connections weakly: the writer and its faults may outlive
// them.
class ConnectionFaultReporter final : public LogFaultSink {
public:
    explicit ConnectionFaultReporter(const std::vector<std::shared_ptr<Channel>>& channels)
    {
        std::vector<const utils::BaseItem*> seen;
        for (const std::shared_ptr<Channel>& channel : channels) {
            const std::shared_ptr<utils::BaseItem> parent = channel->getParent();
            if (!dynamic_cast<ChannelHost*>(parent.get()) ||
                std::find(seen.begin(), seen.end(), parent.get()) != seen.end())
                continue;
            seen.push_back(parent.get());
            connections_.push_back(parent);
        }
    }

    void reportFault(uint16_t status) override
    {
        for (const std::weak_ptr<utils::BaseItem>& weak : connections_) {
            std::shared_ptr<utils::BaseItem> item = weak.lock();
            auto* host = dynamic_cast<ChannelHost*>(item.get());
            if (host == nullptr)
                continue;
            host->reportLibraryError(status);
            // A connection that was closed meanwhile ends on a thread of its
            // own: its close may wait for threads that wait for this one.
            if (item.use_count() == 1) {
                try {
                    std::thread([held = std::move(item)] {}).detach();
                } catch (const std::system_error&) {
                    // No thread to be had: it ends here.
                }
            }
        }
    }

private:
    std::vector<std::weak_ptr<utils::BaseItem>> connections_;
};

// How long "write" waits for the writer thread's first try to open the file.
constexpr std::chrono::seconds kOpenWait{1};

// Whether the writer's next open (after the given number of tries) made a
// file; true when the thread does not try within kOpenWait.
bool awaitOpen(const LogTargetAbstract& writer, uint32_t attemptsBefore)
{
    const auto deadline = std::chrono::steady_clock::now() + kOpenWait;
    while (writer.getOpenAttempts() == attemptsBefore) {
        if (!LogTargetThread::instance().isActive() || std::chrono::steady_clock::now() >= deadline)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return writer.lastOpenSucceeded();
}

bool hasOnly(const utils::PropertyTokenList& arguments, std::initializer_list<const char*> keys)
{
    return std::all_of(arguments.begin(), arguments.end(), [&](const utils::PropertyToken& token) {
        return std::any_of(keys.begin(), keys.end(), [&](const char* key) { return token.key == key; });
    });
}

// A refused "load" or "save": its text names the file and the cause.
int refuseConfigFile(int code, const char* action, const std::string& path, const std::string& why)
{
    debug::ErrorStream("", 0, "", "default")
        << action << ": the configuration file \"" << path << "\" " << why;
    return code;
}

} // namespace

LogFile::LogFile(const std::string& name) : name_(name) {}

LogFile::~LogFile()
{
    unsubscribeAllChannels();
    disposeWriter();
}

void LogFile::disposeWriter()
{
    std::lock_guard<std::mutex> guard(mutex_);
    LogTargetAbstract* writer = std::exchange(writer_, nullptr);
    if (writer == nullptr)
        return;
    // Read first: once stopped, a writer that does not block may be deleted
    // by the thread at any moment.
    const bool block = writer->getConfig().blockOnDestruction;
    writer->disableAllReportTypes();
    writer->stop();
    LogTargetThread& thread = LogTargetThread::instance();
    if (!block)
        return;
    // Waits for the thread to hand the writer back; a thread that does not
    // run (a failed start, or after unload) never will, so the writer is
    // then disposed of here, its queue counted as dropped.
    for (;;) {
        if (writer->getState() == LogTargetClearToDelete)
            break;
        if (!thread.isActive()) {
            thread.disposeInactive(writer);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    delete writer;
}

// ---- actions ---------------------------------------------------------------

int LogFile::assignChannel(utils::PropertyTokenList& arguments)
{
    if (arguments.size() > 2)
        return KX_ERR_PARAMETER_COUNT;
    if (!arguments.empty()) {
        const bool handleGiven = utils::NamedValueList::contains(arguments, "handle");
        if (!handleGiven || (arguments.size() == 2 && !utils::NamedValueList::contains(arguments, "mode")))
            return KX_ERR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    const auto handle = static_cast<uint64_t>(utils::NamedValueList::takeNumber(arguments, "handle", 0));
    const std::shared_ptr<Channel> channel = channelOf(handle);
    if (!channel)
        return KX_ERR_INVALID_HANDLE;
    const auto mode = static_cast<uint64_t>(utils::NamedValueList::takeNumber(arguments, "mode", 1));
    if (mode >= 2)
        return KX_ERR_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> listGuard(channelListMutex_);
    const auto found = std::find(channels_.begin(), channels_.end(), channel);
    if (mode == 1 && found == channels_.end())
        channels_.push_back(channel);
    else if (mode == 0 && found != channels_.end())
        channels_.erase(found);
    return KX_OK;
}

int LogFile::start(utils::PropertyTokenList& arguments)
{
    if (!arguments.empty())
        return KX_ERR_PARAMETER_COUNT;
    LogTargetAbstract* writer = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (writer_ != nullptr)
            return KX_OK;
        writer_ = LogTargetAbstract::create(getConfig());
        writer = writer_;
    }
    if (auto* signalWriter = dynamic_cast<LogTargetCSVSignal*>(writer))
        registerSignalColumns(*signalWriter, getChannels());
    // The channels are subscribed without the log file mutex: a delivery
    // that holds a subscriber list and waits for this log file's callback
    // then never waits for a start that waits for that list. The writer
    // takes nothing before its types are enabled below.
    subscribeAllChannels();
    std::vector<std::shared_ptr<Channel>> subscribed;
    {
        std::lock_guard<std::mutex> listGuard(channelListMutex_);
        subscribed = subscribed_;
    }
    writer->setFaultSink(std::make_shared<ConnectionFaultReporter>(subscribed));
    std::lock_guard<std::mutex> guard(mutex_);
    writer->updateClock();
    writer->setCurrentChannel(0);
    if (fileNameGiven_)
        writer->setFileName(fileName_);
    // A "stop" that came while the channels were subscribed holds.
    if (!stopped_)
        writer->enableAllReportTypes();
    return KX_OK;
}

int LogFile::stop(utils::PropertyTokenList& arguments)
{
    if (!arguments.empty())
        return KX_ERR_PARAMETER_COUNT;
    std::lock_guard<std::mutex> guard(mutex_);
    if (writer_ != nullptr) {
        // Nothing more is taken. The writer keeps its queue and its file:
        // what a full disk refuses still waits for its retry, and reaches
        // the file once the disk takes it (or is dropped, counted, when the
        // log file is destroyed first).
        writer_->disableAllReportTypes();
        stopped_ = true;
    }
    return KX_OK;
}

bool LogFile::readChannelHandle(const std::string& text, uint64_t& handle)
{
    int64_t value = 0;
    if (!utils::property_value::readNumberText(reinterpret_cast<const uint8_t*>(text.data()),
                                               static_cast<uint32_t>(text.size()), false, value) ||
        value < 0)
        return false;
    handle = static_cast<uint64_t>(value);
    return true;
}

int LogFile::refuseChannelText(const std::string& text)
{
    debug::ErrorStream("", 0, "", "default")
        << "add: the channel \"" << text << "\" is no channel handle (a decimal number)";
    return KX_ERR_INVALID_PARAMETER;
}

int LogFile::addComment(utils::PropertyTokenList& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return KX_ERR_PARAMETER_COUNT;
    if (!utils::NamedValueList::contains(arguments, "comment"))
        return KX_ERR_INVALID_PARAMETER;
    if (!getConfig().enableComments)
        return KX_ERR_PREVENTED_BY_MODE;
    const std::string comment = utils::normalizeLineBreaks(utils::NamedValueList::take(arguments, "comment", {}));
    int32_t commentChannel = -1;
    if (utils::NamedValueList::contains(arguments, "channel")) {
        const std::string text = utils::NamedValueList::take(arguments, "channel", {});
        uint64_t handle = 0;
        if (!readChannelHandle(text, handle))
            return refuseChannelText(text);
        if (handle != 0) {
            const std::shared_ptr<Channel> channel = channelOf(handle);
            {
                std::lock_guard<std::mutex> listGuard(channelListMutex_);
                if (!channel || std::find(channels_.begin(), channels_.end(), channel) == channels_.end())
                    return KX_ERR_INVALID_HANDLE;
            }
            commentChannel = channel->id();
            if (LogDumper* log = channel->debugLog())
                log->logf(3, "ApplicationComment: %s", comment.c_str());
        }
    }
    std::lock_guard<std::mutex> guard(mutex_);
    if (writer_ == nullptr)
        return KX_ERR_FILE_OPEN;
    writer_->queueComment(comment, commentChannel);
    return KX_OK;
}

int LogFile::write(utils::PropertyTokenList& arguments)
{
    if (arguments.size() > 1)
        return KX_ERR_PARAMETER_COUNT;
    LogTargetAbstract* writer = nullptr;
    uint32_t attempts = 0;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // A log file takes one name; a name whose file could not be opened
        // may be mended by the next "write".
        if (fileNameGiven_ && !writeFailed_)
            return KX_ERR_EXECUTION_FAILED;
        fileName_ = utils::NamedValueList::take(arguments, "filename", {});
        fileNameGiven_ = true;
        writeFailed_ = false;
        if (writer_ == nullptr)
            return KX_OK;
        writer = writer_;
        attempts = writer->getOpenAttempts();
        writer->setFileName(fileName_);
    }
    // The writer thread opens the file. The wait runs without the log file
    // mutex, so that deliveries go on; the writer lives as long as the log
    // file, whose action this is. A file that cannot be created is answered
    // here, its text the last error; the writer keeps the name and tries
    // again every second until a file opens or another "write" names one.
    if (awaitOpen(*writer, attempts))
        return KX_OK;
    writer->flushDiagnostics();
    std::lock_guard<std::mutex> guard(mutex_);
    writeFailed_ = true;
    return KX_ERR_FILE_OPEN;
}

int LogFile::saveConfig(utils::PropertyTokenList& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return KX_ERR_PARAMETER_COUNT;
    if (!utils::NamedValueList::contains(arguments, "config") || !hasOnly(arguments, {"config", "overwrite"}))
        return KX_ERR_INVALID_PARAMETER;
    const std::string path = utils::NamedValueList::take(arguments, "config", {});
    const int64_t overwrite = utils::NamedValueList::takeNumber(arguments, "overwrite", 0);
    if (logfs::exists(path) && overwrite == 0)
        return refuseConfigFile(KX_ERR_INVALID_PARAMETER, "save", path, "exists and overwrite is not set");
    // Without overwrite, a file made by another after the look is not
    // replaced either: the save then fails with that cause.
    std::string why;
    if (!getConfig().saveToFile(path, &why, overwrite != 0))
        return refuseConfigFile(KX_ERR_FILE_OPEN, "save", path, why);
    return KX_OK;
}

int LogFile::loadConfig(utils::PropertyTokenList& arguments)
{
    if (arguments.size() != 1)
        return KX_ERR_PARAMETER_COUNT;
    if (!utils::NamedValueList::contains(arguments, "config"))
        return KX_ERR_INVALID_PARAMETER;
    const std::string path = utils::NamedValueList::take(arguments, "config", {});
    if (!logfs::exists(path))
        return refuseConfigFile(KX_ERR_INVALID_PARAMETER, "load", path, "does not exist");
    if (logfs::isFolder(path) || !std::ifstream(path, std::ios::binary).is_open())
        return refuseConfigFile(KX_ERR_FILE_OPEN, "load", path, "can not be opened");
    // A file that is no configuration (empty, binary, another kind) is
    // refused like one of an unknown version: the settings stay as they are.
    LogConfig loaded;
    std::string why;
    if (!loaded.loadFromFile(path, &why))
        return refuseConfigFile(KX_ERR_DATA_NOT_AVAILABLE, "load", path, "is refused: " + why);
    changeConfig([&](LogConfig& config) { config = std::move(loaded); });
    return KX_OK;
}

// ---- subscription ------------------------------------------------------------

void LogFile::subscribeChannel(const std::shared_ptr<Channel>& channel)
{
    // Runs inside "start", on the thread that made the writer, which is
    // never replaced afterwards: read without the log file mutex.
    if (writer_ != nullptr)
        writer_->registerChannel(channel->id(), static_cast<int32_t>(channel->type()), channel->getLogChannelName());
    {
        std::lock_guard<std::mutex> listGuard(channelListMutex_);
        if (std::find(subscribed_.begin(), subscribed_.end(), channel) != subscribed_.end())
            return;
        subscribed_.push_back(channel);
    }
    subscribeKinds(*channel, this, key(), std::make_index_sequence<kReportKindCount>());
}

// The subscriber lists are changed with no lock of the log file held: a
// delivery holds a list while the callback takes the log file mutex, and
// "assign_channel" holds that mutex while it takes the channel-list mutex.
void LogFile::subscribeAllChannels()
{
    for (const std::shared_ptr<Channel>& channel : getChannels())
        subscribeChannel(channel);
}

void LogFile::unsubscribeChannel(const std::shared_ptr<Channel>& channel)
{
    unsubscribeKinds(*channel, key(), std::make_index_sequence<kReportKindCount>());
}

void LogFile::unsubscribeAllChannels()
{
    std::vector<std::shared_ptr<Channel>> subscribed;
    {
        std::lock_guard<std::mutex> listGuard(channelListMutex_);
        subscribed.swap(subscribed_);
    }
    for (const std::shared_ptr<Channel>& channel : subscribed)
        unsubscribeChannel(channel);
}

// ---- report callbacks ----------------------------------------------------------

template <class Record, void (LogTargetAbstract::*Queue)(const Record&, int32_t)>
void LogFile::forward(const Record& report, int32_t channel)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (writer_ != nullptr)
        (writer_->*Queue)(report, channel);
}

void LogFile::onFrameReport(const _KXC_FRAME* report, int32_t channel)
{
    forward<_KXC_FRAME, &LogTargetAbstract::queueFrame>(*report, channel);
}

void LogFile::onJumboFrameReport(const _KXC_JUMBO_FRAME* report, int32_t channel)
{
    forward<_KXC_JUMBO_FRAME, &LogTargetAbstract::queueJumboFrame>(*report, channel);
}

void LogFile::onSignalReport(const _KXC_SIGNAL* report, int32_t channel)
{
    forward<_KXC_SIGNAL, &LogTargetAbstract::queueSignal>(*report, channel);
}

void LogFile::onErrorReport(const _KXC_ERROR* report, int32_t channel)
{
    forward<_KXC_ERROR, &LogTargetAbstract::queueError>(*report, channel);
}

void LogFile::onEventReport(const _KXC_EVENT* report, int32_t channel)
{
    forward<_KXC_EVENT, &LogTargetAbstract::queueEvent>(*report, channel);
}

void LogFile::onDebugReport(const DebugValue* report, int32_t channel)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (writer_ != nullptr)
        writer_->queueDebug(report->get().c_str(), channel);
}

void LogFile::onMacroStateReport(const _KXC_MACROSTATE* report, int32_t channel)
{
    forward<_KXC_MACROSTATE, &LogTargetAbstract::queueMacroState>(*report, channel);
}

void LogFile::onDtlRequestReport(const DTLRequestValue* report, int32_t channel)
{
    forward<_KXC_DTL, &LogTargetAbstract::queueDtlRequest>(report->get(), channel);
}

void LogFile::onDtlResponseReport(const DTLResponseValue* report, int32_t channel)
{
    forward<_KXC_DTL, &LogTargetAbstract::queueDtlResponse>(report->get(), channel);
}

// ---- counters and state ----------------------------------------------------------

template <class Read>
uint64_t LogFile::readWriter(Read&& read) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return writer_ != nullptr ? read(*writer_) : 0;
}

uint64_t LogFile::getCountBytesWritten() const
{
    return readWriter([](const LogTargetAbstract& writer) { return writer.getBytesWritten(); });
}

uint64_t LogFile::getTimestampStart() const
{
    return readWriter([](const LogTargetAbstract& writer) { return writer.getTimestampStart(); });
}

uint64_t LogFile::getReportCount(uint32_t type) const
{
    return readWriter([type](const LogTargetAbstract& writer) { return writer.getReportCount(type); });
}

uint64_t LogFile::getReportTime(uint32_t type) const
{
    return readWriter([type](const LogTargetAbstract& writer) { return writer.getLastReportTime(type); });
}

uint64_t LogFile::getCountDropped() const
{
    return readWriter([](const LogTargetAbstract& writer) { return writer.getCountDropped(); });
}

LogConfig LogFile::getConfig() const
{
    std::lock_guard<std::mutex> guard(configMutex_);
    return config_;
}

std::vector<std::shared_ptr<Channel>> LogFile::getChannels() const
{
    std::lock_guard<std::mutex> guard(channelListMutex_);
    return channels_;
}

bool LogFile::hasWriter() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return writer_ != nullptr;
}

} // namespace kestrix
