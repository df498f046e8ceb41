#pragma once
// The simulated device: the device side of the link over a pseudo-terminal,
// TCP or UDP on 127.0.0.1. It answers every command with its name, the
// echoed "chid", a result code and values (scriptable per command), records
// what it received, and sends reports, garbage and split messages on demand.
// It keeps what was downloaded and plays it on "start" (SimBus).

#include "simdevice/SimBus.h"
#include "simdevice/SimDownload.h"
#include "simdevice/SimLink.h"
#include "simdevice/SimMessage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kxsim {

struct ChannelConfig {
    uint16_t number = 0;
    uint16_t kind = 0;  // 0 LIN, 1 CAN, 99 the device's own channel
    std::string name;
    uint32_t maxBaudRate = 20000;
    uint32_t attribute1 = 0;
    uint32_t attribute2 = 0;
    uint32_t attribute3 = 0;
};

// A frame the device sends on a bus channel again and again between "start"
// and "stop" on that channel (unless the channel plays a downloaded section):
// perPeriod copies every periodMs, the first data byte counting up with each
// one.
struct ScheduledFrame {
    uint16_t channel = 1;
    uint8_t id = 0;
    std::vector<uint8_t> data;
    int periodMs = 10;
    uint32_t perPeriod = 1;
    bool compact = false;  // as an "x" report instead of a "frep"
};

struct DeviceConfig {
    uint16_t hardwareType = 0x100;
    uint16_t firmwareVersion = 0;
    uint16_t build = 1;
    uint16_t flags = 0;
    uint32_t serialNumber = 4711;
    uint32_t heap = 65536;
    std::string name = "Kestrix";
    std::vector<ChannelConfig> channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}};
    int32_t sdfVersion = 300;   // first value of the "sysinfo" answer
    uint32_t sdfKind = 0;       // the two values of the "sdfinfo" answer
    uint32_t sdfCrc = 0;
    std::vector<ScheduledFrame> schedule;
    // A channel with a downloaded section plays that section on "start"
    // instead of its frames of the schedule above.
    bool playDownloads = true;
    // A started CAN channel without a section sends the built-in pattern.
    bool canPattern = false;
    // The time field of reports counts milliseconds instead of microseconds.
    bool millisecondTime = false;
    // The received commands kept for received(); the oldest go first.
    std::size_t historyLimit = 100000;
};

// How the device answers one command.
struct Reply {
    enum Mode {
        Answer,     // name, "chid" as received, code, values
        NoAnswer,   // nothing at all
        WrongChid,  // the answer carries chid + 1
        Raw,        // the bytes of raw instead of an answer
    };
    Mode mode = Answer;
    int32_t code = 0;
    std::vector<Element> values;
    int delayMs = 0;
    // Cut the answer into pieces at these offsets, gapMs apart.
    std::vector<std::size_t> splitAt;
    int gapMs = 0;
    std::vector<uint8_t> raw;
    // Sent right before the answer, e.g. an event that lengthens a time-out.
    std::vector<std::vector<uint8_t>> before;
};

struct ReceivedCommand {
    std::string name;
    int32_t chid = -1;  // -1 without "chid"
    std::vector<uint8_t> bytes;
    std::chrono::steady_clock::time_point arrival;  // when its last byte was read
    // The name of the next message that came in the same read, if any.
    std::string nextInSameRead;
    uint64_t sequence = 0;  // counts from 0 over the device's life
};

class SimDevice {
public:
    explicit SimDevice(LinkKind kind, DeviceConfig config = {});
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    void start();
    void stop();

    // Where the library finds the device.
    std::string ptyPath() const { return link_->path(); }
    uint16_t port() const { return link_->port(); }
    DeviceConfig config() const;
    void updateConfig(const std::function<void(DeviceConfig&)>& change);

    // Replaces the default answer of a command until cleared; once: only for
    // its next occurrence (scripted once-replies go first).
    void setReply(const std::string& command, Reply reply);
    void setReplyOnce(const std::string& command, Reply reply);
    void clearReplies();

    // The commands kept (at most historyLimit, the latest).
    std::vector<ReceivedCommand> received() const;
    // The kept commands whose sequence number is first or above.
    std::vector<ReceivedCommand> receivedFrom(uint64_t first) const;
    void clearReceived();
    // Waits until at least count commands were received since the last
    // clearReceived.
    bool waitForReceived(std::size_t count, int timeoutMs) const;

    // Sends bytes now (one write; one datagram over UDP).
    bool send(const std::vector<uint8_t>& bytes);
    // Sends bytes in pieces cut at the offsets, gapMs apart.
    bool sendSplit(const std::vector<uint8_t>& bytes, const std::vector<std::size_t>& cuts, int gapMs);
    // A report message: name, "chid" when chid is not -1, the elements.
    bool sendReport(const std::string& name, int32_t chid, const std::vector<Element>& elements);

    // Sends bytes delayMs from now, after what is already scheduled for then.
    void sendAfter(std::vector<uint8_t> bytes, int delayMs) { schedule(std::move(bytes), delayMs); }

    // A handler of a command name, called on the device's thread after the
    // command was answered (a bus model that reports what the command does).
    using CommandHandler = std::function<void(const ReceivedCommand&)>;
    void setCommandHandler(const std::string& command, CommandHandler handler);

    // How many frames of the schedule were sent so far.
    uint64_t scheduledFramesSent() const { return scheduledSent_.load(); }
    // How many frames the buses sent from downloaded sections and the
    // built-in CAN pattern.
    uint64_t busFramesSent() const { return busSent_.load(); }
    // The time field of a report sent now: microseconds (or milliseconds)
    // since the device started, in 32 bits.
    uint32_t deviceTime() const;
    // A copy of the section the channel keeps from a download.
    std::optional<SimSection> channelSection(uint16_t channel) const;

    // The answer the device gives to a command by default.
    std::vector<uint8_t> defaultAnswer(const ReceivedCommand& command) const;
    Reply defaultReply(const ReceivedCommand& command) const;

    // Downloads: the kept images and the scripted failures.
    void setDownloadScript(const DownloadScript& script);
    std::optional<SimImage> downloadImage() const;
    std::optional<SimImage> channelImage(int32_t chid) const;
    std::string lastDownloadFailure() const;
    uint32_t downloadMessages() const;
    // The answer message of a reply to a command.
    static std::vector<uint8_t> answerMessage(const ReceivedCommand& command, const Reply& reply);

private:
    struct Outgoing {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
    };

    void run();
    void handleBytes(const uint8_t* data, std::size_t length);
    void handleCommand(ReceivedCommand command);
    void answerCommand(const ReceivedCommand& command);
    void schedule(std::vector<uint8_t> bytes, int delayMs);
    void sendDue();
    void wake();
    Reply replyFor(const ReceivedCommand& command, bool& scripted);
    // "start" and "stop" on a bus channel switch its frames of the schedule.
    void switchSchedule(const ReceivedCommand& command);
    // "setsig" changes the value of a signal the device publishes.
    void writeSignal(const ReceivedCommand& command);
    void keepDownload(const ReceivedCommand& command);
    void sendScheduled();
    int msToNextScheduled() const;

    struct Running {
        ScheduledFrame frame;
        std::chrono::steady_clock::time_point due;
        uint8_t counter = 0;
    };

    DeviceConfig config_;
    std::unique_ptr<SimLink> link_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    int wakePipe_[2] = {-1, -1};
    std::vector<uint8_t> pending_;  // received bytes not yet cut into messages

    mutable std::mutex mutex_;
    mutable std::condition_variable receivedSignal_;
    std::deque<ReceivedCommand> received_;
    uint64_t receivedTotal_ = 0;
    uint64_t receivedAtClear_ = 0;
    std::map<std::string, Reply> replies_;
    std::map<std::string, std::vector<Reply>> onceReplies_;
    std::map<std::string, CommandHandler> handlers_;
    // Held while a handler runs, so that replacing it waits for the call.
    std::mutex handlerCall_;
    std::vector<Outgoing> outgoing_;
    SimDownload download_;
    std::vector<Running> runningFrames_;
    std::atomic<uint64_t> scheduledSent_{0};
    SimBus bus_;
    std::atomic<uint64_t> busSent_{0};
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::mutex writeMutex_;
};

} // namespace kxsim
