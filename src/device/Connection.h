#pragma once
// The connection to one device that speaks DP messages over a serial, UDP or
// TCP transport: it owns the transport, the receiver, keep-alive and
// user-callback threads, the report queues, the log command interpreter, the
// transaction queue and the command builder, runs the start-up sequence and
// holds the channels as its children.

#include "channel/ChannelHost.h"
#include "channel/CommandResult.h"
#include "channel/ReportQueueThread.h"
#include "device/ConnectionBase.h"
#include "device/KeepAliveThread.h"
#include "device/KestrixProtocolHandler.h"
#include "device/LogParser.h"
#include "device/ReceiverThread.h"
#include "device/TransactionQueue.h"
#include "kestrix/kx_records.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdf::model {
class AbstractSection;
class SDFFile;
} // namespace sdf::model

namespace kestrix {

class Channel;

// Reads a whole model file through the root's file opener. An empty file, or
// one that does not open, is reported (the latter with openText, or silently
// when it is null) and answers false.
bool readWholeFile(const std::string& path, const char* openText, std::vector<uint8_t>& bytes);

// Its handle face (ConnectionProperties.cpp) answers alike through the
// connection's own manager part and the base's: its own table, then the
// loaded SDF file. Its channels reach it through ChannelHost.
class Connection : public utils::DerivedPropertyManager<Connection, ConnectionBase>, public ChannelHost {
public:
    using ChannelList = std::vector<std::shared_ptr<Channel>>;

    // Takes ownership of the transport, which the base opens. With the
    // transport open the three threads run from here on.
    explicit Connection(BaseDeviceConnection* transport);
    ~Connection() override;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;
    // The SDF file's face, an empty entry while none is loaded.
    utils::FurtherManagers getFurtherManagers() override;
    // Lists the SDF file's names once, after the connection's own.
    void discover(const std::string& kind, std::string& out) override;
    using DerivedPropertyManager::discover;

    // The start-up sequence: silences the device, identifies it, fixes the
    // protocol version and the largest command, and creates the channels.
    bool initialize() override;
    // Silences the device, closes the log files the device created, stops
    // the threads and closes the transport.
    bool close() override;

    // Called by the receiver after each pass: the first time the transport
    // reports a dead link, the lost connection is reported (as after a
    // time-out), every pending command fails at once, later ones fail
    // without waiting, and waiting polls and direct-mode reads return.
    void checkLink();
    bool isLinkLost() const { return linkLost_.load(); }

    // Thread names "KX-RecvT ", "KX-UserC ", "KX-KeepA " and the port tag.
    void setThreadNames(const std::string& portName);
    // The tag of a port name: "/dev/tty" dropped from a longer name, any
    // other name of 8 or more characters cut to its first 7.
    static std::string threadTag(const std::string& portName);

    // The first LIN channel, cached once found; null without one. The
    // channel's handle is registered.
    Channel* getDefaultChannel();
    // The channel with that number (compared as 16-bit), its handle
    // registered; null when none.
    Channel* getChannelByNumber(uint32_t number);
    // The same lookups without registering a handle, for the receive path.
    Channel* findDefaultChannel();
    Channel* findChannelByNumber(uint32_t number);

    ChannelList getChannels() const;
    ChannelList getLINChannels() const;
    ChannelList getCANChannels() const;
    uint64_t getLINChannelCount() const { return getLINChannels().size(); }
    uint64_t getCANChannelCount() const { return getCANChannels().size(); }
    uint64_t get_channel_count() const;
    std::shared_ptr<Channel> getLINChannelByIndex(uint64_t index) const;
    std::shared_ptr<Channel> getCANChannelByIndex(uint64_t index) const;
    std::shared_ptr<Channel> getChannelByIndex(uint64_t index) const;
    // The first channel of that list whose name equals the text exactly.
    std::shared_ptr<Channel> getLINChannelByName(const std::string& name) const;
    std::shared_ptr<Channel> getCANChannelByName(const std::string& name) const;
    std::shared_ptr<Channel> getChannelByName(const std::string& name) const;
    // Attaches a channel (under the connection mutex).
    void addChannel(const std::shared_ptr<Channel>& channel);

    // Gives each section of the model to the next free channel of its kind
    // whose second further attribute has bit 0 clear; always 0.
    int32_t assignSections(const std::shared_ptr<sdf::model::SDFFile>& sdf);
    // Whether the hand-out above gives a section of that kind to the channel.
    static bool takesSection(const Channel& channel, uint16_t kind);

    // Writes the model into the device (format 2 at protocol version 0, the
    // framed device stream otherwise); mode 2 skips it when the device holds
    // this model already. Then assigns the sections. 0 or an error code.
    int32_t downloadSDF(const std::shared_ptr<sdf::model::SDFFile>& file, uint32_t mode);
    // Writes one section into one channel, which holds it on success; a
    // section the hand-out would not give that channel is refused
    // (-100008) before anything is sent.
    int32_t downloadSection(const std::shared_ptr<sdf::model::AbstractSection>& section, Channel* channel);
    // The "crcdownload" that downloadSDF sends for the model at protocol
    // version 1 or more; nothing is sent. 0 without a model or on a writer
    // error.
    uint32_t calculateDownloadCRC(const std::shared_ptr<sdf::model::SDFFile>& file);
    // Reads an SDF file into the connection's model, then downloads it (mode
    // other than 0) or assigns its sections (mode 0).
    int32_t loadSDF(const std::string& path, uint32_t mode);
    // Reads an LDF file and converts it into the connection's model, then
    // downloads or assigns it as loadSDF does. A parse that stopped or a
    // failed conversion keeps the previous model: -100007.
    int32_t loadLDF(const std::string& path, uint32_t mode);

    std::vector<CommandResultEntry> getLastAnswer() const;
    void setLastAnswer(const std::vector<CommandResultEntry>& answer);

    void addLogComment(const std::string& comment, uint64_t channel);

    bool getTimeoutHandlingEnabled() const { return timeoutHandlingEnabled_.load(); }
    void setTimeoutHandlingEnabled(bool enabled) { timeoutHandlingEnabled_.store(enabled); }

    // The target-id name; replaced (never changed in place) when a download
    // reads the identity again, so a reference stays valid for the
    // connection's life.
    const std::string& getName() const override { return *name_.load(std::memory_order_acquire); }
    uint32_t getSupportredSDFVersion() const { return supportedSdfVersion_.load(); }
    int32_t protocolSupportVersion() const override { return protocolVersion_.load(); }
    void setProtocolSupportVersion(int32_t version) { protocolVersion_.store(version); }
    int32_t getDeviceType() const { return deviceType_.load(); }
    // The loaded model, read and replaced under its own lock.
    std::shared_ptr<sdf::model::SDFFile> sdfFile() const
    {
        std::lock_guard<std::mutex> guard(sdfMutex_);
        return sdf_;
    }
    void setSdfFile(const std::shared_ptr<sdf::model::SDFFile>& sdf)
    {
        std::lock_guard<std::mutex> guard(sdfMutex_);
        sdf_ = sdf;
    }

    TransactionQueue& getTransactionQueue() { return transactions_; }
    ReceiverThread& getReceiver() { return receiver_; }
    ReportQueueThread& getReportQueues() override { return reportQueues_; }
    void reportLibraryError(uint16_t status) override { LogParser::deliverError(*this, status); }
    KeepAliveThread& getKeepAlive() { return keepAlive_; }
    LogParser& getLogParser() { return logParser_; }
    KestrixProtocolHandlerBase& getProtocolHandler() override { return *protocolHandler_; }
    std::mutex& getCommandMutex() { return commandMutex_; }
    std::mutex& getConnectionMutex() { return connectionMutex_; }
    // A copy of the device identity: a download reads it again while other
    // threads may read it.
    _KXC_TARGETID getTargetId() const override;
    // Publishes the identity and its name to the other threads.
    void setTargetId(const _KXC_TARGETID& id);
    // What its channels send through: the transaction queue.
    std::shared_ptr<Transaction> createTransaction(uint32_t channel, const std::string& name) override
    {
        return transactions_.createTransaction(channel, name);
    }
    int finishTransaction(const std::shared_ptr<Transaction>& transaction) override
    {
        return transactions_.finishCommand(transaction);
    }
    int32_t executeTransaction(const std::shared_ptr<Transaction>& transaction) override
    {
        return transactions_.execute(transaction);
    }
    int32_t waitForTransaction(const std::shared_ptr<Transaction>& transaction) override
    {
        return transactions_.waitForAnswer(transaction);
    }
    // The channel child at that position (not the channel number).
    std::shared_ptr<Channel> channelAt(uint32_t index) const override;
    LogDumper* debugLog() const override { return log(); }
    Channel* getLegacyAnswerChannel() const { return legacyAnswerChannel_.load(); }
    void setLegacyAnswerChannel(Channel* channel) { legacyAnswerChannel_.store(channel); }

private:
    void startThreads();
    void stopThreads();
    void identifyDevice();
    void createChannels();
    ChannelList channelsOfKind(uint16_t kind) const;
    Channel* registered(Channel* channel);
    LogDumper* log() const;
    // Reads "targetid" again and takes the device's name from it.
    void refreshTargetId();
    // A "download_start" without answer: the target identity read again and
    // the text that the device's image may be gone; returns code.
    int32_t failUnansweredStart(int32_t code);
    int32_t downloadSectionLocked(const std::shared_ptr<sdf::model::AbstractSection>& section, Channel& channel);

    ReceiverThread receiver_;
    ReportQueueThread reportQueues_;
    KeepAliveThread keepAlive_;
    LogParser logParser_;
    TransactionQueue transactions_;
    std::unique_ptr<KestrixProtocolHandler> protocolHandler_;
    std::atomic<Channel*> defaultChannel_{nullptr};
    // The first channel of each number below 64, set when it is attached:
    // the receiver finds a message's channel without a lock. Channels stay
    // attached as long as the connection lives.
    static constexpr uint32_t kDirectChannels = 64;
    std::array<std::atomic<Channel*>, kDirectChannels> channelsByNumber_{};
    // Every attached channel in the order attached, for the receiver's other
    // lookups without a lock: each attachment publishes a new list, and the
    // lists it replaces live as long as the connection.
    struct ChannelSnapshot {
        std::vector<Channel*> channels;
    };
    std::atomic<const ChannelSnapshot*> channelSnapshot_{nullptr};
    std::vector<std::unique_ptr<const ChannelSnapshot>> channelSnapshots_; // guarded by connectionMutex_
    std::atomic<Channel*> legacyAnswerChannel_{nullptr};
    mutable std::mutex lastAnswerMutex_;
    std::vector<CommandResultEntry> lastAnswer_;
    mutable std::mutex connectionMutex_;
    // The start-up sequence and a download's refresh write the identity;
    // commands, the handle API and the other threads read it.
    mutable std::mutex targetIdMutex_;
    _KXC_TARGETID targetId_{};
    std::atomic<int32_t> deviceType_{0};
    std::atomic<const std::string*> name_;
    std::vector<std::unique_ptr<const std::string>> names_; // guarded by targetIdMutex_
    std::mutex commandMutex_;
    // Loads and downloads of this connection, one at a time.
    std::recursive_mutex loadMutex_;
    mutable std::mutex sdfMutex_;
    std::shared_ptr<sdf::model::SDFFile> sdf_;
    std::atomic<uint32_t> supportedSdfVersion_{0};
    std::atomic<int32_t> protocolVersion_{0};
    std::atomic<bool> timeoutHandlingEnabled_{true};
    std::atomic<bool> linkLost_{false};
};

} // namespace kestrix
