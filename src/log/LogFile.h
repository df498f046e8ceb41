#pragma once
// One bus-traffic log: a log configuration, the channels whose reports it
// records and, once started, one log writer that the log writer thread
// drives. The log file writes nothing itself: it subscribes to its channels'
// report kinds, hands each report to its writer's queue operation and
// carries the seven actions through which an application or the device
// steers it.
//
// Locks: the log file mutex (writer and file name), then the channel-list
// mutex. A channel's subscriber list is taken with neither held: a delivery
// holds that list while the callback takes the log file mutex. The
// configuration has a lock of its own, taken after the log file mutex, so
// that a setter meeting "start" cannot tear the writer's copy.

#include "channel/ReceivedReport.h"
#include "core/BaseItem.h"
#include "kestrix/kx_records.h"
#include "log/LogConfig.h"
#include "log/LogReportType.h"
#include "properties/PropertyManager.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrix {

class Channel;
class LogTargetAbstract;

class LogFile : public utils::BaseItem, public utils::PropertyManager<LogFile> {
public:
    explicit LogFile(const std::string& name = {});
    // Unsubscribes the channels it subscribed, then stops its writer and
    // either waits for it (blockOnDestruction) or leaves it to the thread.
    ~LogFile() override;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    std::shared_ptr<utils::BaseItem> getSharedBaseItem() override { return sharedFromThisOrNull(); }
    bool isDestroyable() override { return true; }
    const std::string& getName() const override { return name_; }
    void setName(const std::string& name) override { name_ = name; }

    // The seven actions; each answers 0 or a library result code.
    int assignChannel(utils::PropertyTokenList& arguments);
    int start(utils::PropertyTokenList& arguments);
    int stop(utils::PropertyTokenList& arguments);
    int addComment(utils::PropertyTokenList& arguments);
    int write(utils::PropertyTokenList& arguments);
    int saveConfig(utils::PropertyTokenList& arguments);
    int loadConfig(utils::PropertyTokenList& arguments);

    // The report callbacks, called by the channels' subscriber lists.
    void onFrameReport(const _KXC_FRAME* report, int32_t channel);
    void onJumboFrameReport(const _KXC_JUMBO_FRAME* report, int32_t channel);
    void onSignalReport(const _KXC_SIGNAL* report, int32_t channel);
    void onErrorReport(const _KXC_ERROR* report, int32_t channel);
    void onEventReport(const _KXC_EVENT* report, int32_t channel);
    void onDebugReport(const DebugValue* report, int32_t channel);
    void onMacroStateReport(const _KXC_MACROSTATE* report, int32_t channel);
    void onDtlRequestReport(const DTLRequestValue* report, int32_t channel);
    void onDtlResponseReport(const DTLResponseValue* report, int32_t channel);

    // Counters and times of the writer's current file; 0 without a writer.
    uint64_t getCountBytesWritten() const;
    uint64_t getTimestampStart() const;
    uint64_t getReportCount(uint32_t type) const;
    uint64_t getReportTime(uint32_t type) const;
    // Reports the writer lost (see LogTargetAbstract::getCountDropped).
    uint64_t getCountDropped() const;
    uint64_t getCountReport() const { return getReportCount(LogReportAny); }
    uint64_t getCountFrame() const { return getReportCount(LogReportFrame); }
    uint64_t getCountSignal() const { return getReportCount(LogReportSignal); }
    uint64_t getCountError() const { return getReportCount(LogReportError); }
    uint64_t getCountEvent() const { return getReportCount(LogReportEvent); }
    uint64_t getCountDebug() const { return getReportCount(LogReportDebug); }
    uint64_t getCountComment() const { return getReportCount(LogReportComment); }
    uint64_t getCountMacroState() const { return getReportCount(LogReportMacroState); }
    uint64_t getCountDTLRequest() const { return getReportCount(LogReportDtlRequest); }
    uint64_t getCountDTLResponse() const { return getReportCount(LogReportDtlResponse); }
    uint64_t getTimestampReport() const { return getReportTime(LogReportAny); }
    uint64_t getTimestampFrame() const { return getReportTime(LogReportFrame); }
    uint64_t getTimestampSignal() const { return getReportTime(LogReportSignal); }
    uint64_t getTimestampError() const { return getReportTime(LogReportError); }
    uint64_t getTimestampEvent() const { return getReportTime(LogReportEvent); }
    uint64_t getTimestampDebug() const { return getReportTime(LogReportDebug); }
    uint64_t getTimestampComment() const { return getReportTime(LogReportComment); }
    uint64_t getTimestampMacroState() const { return getReportTime(LogReportMacroState); }
    uint64_t getTimestampDTLRequest() const { return getReportTime(LogReportDtlRequest); }
    uint64_t getTimestampDTLResponse() const { return getReportTime(LogReportDtlResponse); }

    // The configuration under its lock: a copy, or a change made in place
    // (for the property accessors).
    LogConfig getConfig() const;
    template <class Change>
    auto changeConfig(Change&& change)
    {
        std::lock_guard<std::mutex> guard(configMutex_);
        return change(config_);
    }

    // The property face's accessors (LogFileProperties.cpp): Read gives a
    // value of the configuration, Write stores one (and answers what it
    // answers: nothing, or a result code), each under its lock.
    template <auto Read>
    auto getConfigValue()
    {
        return changeConfig([](const LogConfig& config) { return Read(config); });
    }
    template <auto Write, class V>
    auto setConfigValue(V value)
    {
        return changeConfig([&](LogConfig& config) { return Write(config, std::move(value)); });
    }

    // The value text that a device's log command stores in the property of
    // that name: a number outside the list of a list property becomes the
    // list's default, as it does in a stored configuration; every other
    // text comes back unchanged (the handle API refuses such a number).
    static std::string deviceValueText(std::string_view name, const std::string& value);
    // The "channel" argument of "add": the whole text is one decimal number
    // (white space around it allowed), not negative; 0 names no channel.
    static bool readChannelHandle(const std::string& text, uint64_t& handle);
    // Stores the text of a "channel" argument that is no handle; -100008.
    static int refuseChannelText(const std::string& text);

    // The assigned channels, in order of assignment.
    std::vector<std::shared_ptr<Channel>> getChannels() const;
    bool hasWriter() const;

    // The subscription steps.
    void subscribeChannel(const std::shared_ptr<Channel>& channel);
    void subscribeAllChannels();
    void unsubscribeChannel(const std::shared_ptr<Channel>& channel);
    void unsubscribeAllChannels();

private:
    uint64_t key() const { return reinterpret_cast<uintptr_t>(this); }
    template <class Read>
    uint64_t readWriter(Read&& read) const;
    // Hands a report to the writer's queue operation under the log file mutex.
    template <class Record, void (LogTargetAbstract::*Queue)(const Record&, int32_t)>
    void forward(const Record& report, int32_t channel);
    void disposeWriter();

    std::string name_;
    mutable std::mutex mutex_;
    mutable std::mutex configMutex_;
    LogConfig config_;
    mutable std::mutex channelListMutex_;
    std::vector<std::shared_ptr<Channel>> channels_;
    // The channels that "start" subscribed: the destructor unsubscribes
    // exactly these, whether or not they are still assigned.
    std::vector<std::shared_ptr<Channel>> subscribed_;
    LogTargetAbstract* writer_ = nullptr;
    bool stopped_ = false;
    bool fileNameGiven_ = false;
    // The last "write" answered that its file could not be opened: the
    // next "write" replaces the name.
    bool writeFailed_ = false;
    std::string fileName_;
};

} // namespace kestrix
