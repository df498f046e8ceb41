// A device connection at work against the simulated device: the device runs
// in this process on a pseudo-terminal, the library opens it as a COM port
// through the connection factory (which runs the start-up sequence),
// prints the device and its channels, sends device commands, receives a few
// reports through the polling queues and closes the connection.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "channel/Channel.h"
#include "channel/CommandResult.h"
#include "channel/ReportQueueThread.h"
#include "core/DeviceTypeCatalog.h"
#include "core/ErrorCatalog.h"
#include "device/Connection.h"
#include "device/DeviceConnection.h"
#include "device/SerialPortPath.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"
#include "simdevice/SimReports.h"

namespace {

// The COM port number that the demo maps to the pseudo-terminal.
constexpr uint32_t kDemoPort = 7;
constexpr int32_t kProtocolVersion = 6;

std::string valueText(const kestrix::CommandResultEntry& entry)
{
    using Entry = kestrix::CommandResultEntry;
    switch (entry.kind) {
    case Entry::Integer: return std::to_string(entry.asInt32());
    case Entry::Integer64: return std::to_string(entry.asInt64());
    case Entry::Text: {
        std::string text(1, '"');
        text += entry.asText();
        text += '"';
        return text;
    }
    case Entry::Binary: {
        std::string text = "bytes";
        char byte[4];
        for (uint64_t i = 0; i < entry.length && i < entry.data.size(); ++i) {
            std::snprintf(byte, sizeof byte, " %02x", entry.data[i]);
            text += byte;
        }
        return text;
    }
    case Entry::Double: {
        double value = 0;
        std::memcpy(&value, entry.data.data(), sizeof value);
        return std::to_string(value);
    }
    }
    return "?";
}

// One line per command: its result code (with the code's text when it is
// not 0) and the values of the answer, named where the device named them.
void printResult(const char* label, const kestrix::TransactionPtr& transaction)
{
    const kestrix::CommandResult result = transaction->getCommandResult();
    std::printf("  %-20s code %d", label, result.getCode());
    // The library's own codes have a text; a device's code stands alone.
    if (result.getCode() <= -100000)
        std::printf(" (%s)", getShortErrorText(result.getCode()));
    for (const kestrix::CommandResultEntry& entry : result.getResults()) {
        std::printf(" %s%s", entry.name.empty() ? "" : (entry.name + "=").c_str(), valueText(entry).c_str());
    }
    std::printf("\n");
}

// A private folder (mode 0700, as the debug log requires) for the
// connection's debug log, removed at the end.
class LogFolder {
public:
    LogFolder()
    {
        char pattern[] = "/tmp/kx_demo_XXXXXX";
        if (::mkdtemp(pattern))
            place_.folder = pattern;
        else
            place_.folder.clear();
    }
    ~LogFolder()
    {
        if (!place_.folder.empty())
            std::filesystem::remove_all(place_.folder);
    }
    const kestrix::DebugLogPlace& place() const { return place_; }

    // The log's lines that contain one of the words, without their time columns.
    std::vector<std::string> linesWith(const std::string& logName, const std::vector<std::string>& words) const
    {
        std::vector<std::string> found;
        std::ifstream in(place_.folder + "/" + logName + ".log");
        for (std::string line; std::getline(in, line);) {
            const std::size_t ms = line.find("ms ");
            const std::string text = ms != std::string::npos && ms + 5 <= line.size() ? line.substr(ms + 5) : line;
            for (const std::string& word : words) {
                if (text.find(word) != std::string::npos) {
                    found.push_back(text);
                    break;
                }
            }
        }
        return found;
    }

private:
    kestrix::DebugLogPlace place_;
};

} // namespace

int main()
{
    std::printf("libkestrix demo: open the simulated device, send commands, receive reports\n\n");

    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, kProtocolVersion);
    config.channels = {{0, 99, "DEVICE"}, {1, 0, "LIN1"}, {2, 1, "CAN1", 500000}};
    kxsim::SimDevice device(kxsim::LinkKind::Pty, config);
    device.start();
    const std::string ptyPath = device.ptyPath();
    kestrix::setSerialPortPathResolver([ptyPath](uint32_t port) {
        return port == kDemoPort ? ptyPath : "/dev/ttyUSB" + std::to_string(port);
    });
    std::printf("Simulated device on %s, opened as COM port %u\n", ptyPath.c_str(), kDemoPort);

    LogFolder logs;
    const std::string logName = "debug_port" + std::to_string(kDemoPort);
    std::shared_ptr<kestrix::Connection> connection = std::static_pointer_cast<kestrix::Connection>(
        kestrix::ConnectionBase::create(new kestrix::DeviceConnection(kDemoPort, logs.place()), 0));
    if (!connection) {
        std::printf("  the device could not be opened\n");
        device.stop();
        return 1;
    }
    std::printf("Start-up sequence (the connection's debug log):\n");
    for (const std::string& line : logs.linesWith(logName, {"Initialize", "Request", "Patched", "established"}))
        std::printf("  %s\n", line.c_str());
    std::printf("Device \"%s\": protocol version %d, SDF version %u, commands of up to %u bytes\n",
                connection->getName().c_str(), connection->protocolSupportVersion(),
                connection->getSupportredSDFVersion(), connection->getTransactionQueue().getMessageBufferSize());
    for (const std::shared_ptr<kestrix::Channel>& channel : connection->getChannels())
        std::printf("  channel %u: kind %u, \"%s\"\n", channel->getNumber(), channel->getKind(),
                    channel->getName().c_str());

    std::printf("\nCommands:\n");
    kestrix::KestrixProtocolHandlerBase& handler = connection->getProtocolHandler();
    printResult("status on channel 1", handler.status(1));
    kxsim::Reply silent;
    silent.mode = kxsim::Reply::NoAnswer;
    device.setReplyOnce("reset", silent);
    const auto before = std::chrono::steady_clock::now();
    const kestrix::TransactionPtr unanswered = handler.reset(1);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    printResult("reset, not answered", unanswered);
    std::printf("  %-20s gave up after %lld ms\n", "", static_cast<long long>(waited.count()));

    std::printf("\nReports sent by the device:\n");
    kestrix::Channel& lin = *connection->getChannelByNumber(1);
    lin.setDefaultModes(1, 1);  // report every frame
    namespace rep = kxsim::reports;
    device.send({0x55, 0x55, 0x55});
    device.send(rep::frep(1, 1000, 0x00, {0x21, 0x01, 0x02, 0xAA}));
    device.send(rep::evrep(1, 1001, 6, 19200));
    device.send(rep::drep(1, "hello from the device"));
    std::printf("  three garbage bytes, a frame, a bus speed event and a debug text on channel 1\n");

    kestrix::ReportQueueThread& queues = connection->getReportQueues();
    _KXC_FRAME frame{};
    if (queues.takeReports(&frame, kestrix::ReportFrame, 1, 1, 1000) == 1)
        std::printf("  frame 0x%02x on channel %u: %u data bytes %02x %02x, checksum 0x%02x, device time %u\n",
                    frame.frameId, frame.channel, frame.length, frame.data[0], frame.data[1], frame.checksum,
                    frame.timestamp);
    for (int i = 0; i < 200 && queues.queuedCount(kestrix::ReportDebug) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("  the channel's cached bus speed: %d bit/s\n", lin.getCachedBusSpeed());
    std::printf("  queued: %zu event, %zu debug text\n", queues.queuedCount(kestrix::ReportEvent),
                queues.queuedCount(kestrix::ReportDebug));
    {
        kestrix::ReportQueueThread::Queue& errors = queues.getQueue(kestrix::ReportError);
        std::lock_guard<std::mutex> guard(errors.mutex);
        for (const kestrix::ReceivedReportBase* report : errors.reports) {
            if (const auto* error = report->as<_KXC_ERROR>())
                std::printf("  error report of the library: type %d, status %u (%s)\n", error->getRecord().type,
                            error->getRecord().status,
                            error->getRecord().status == 1 ? "the unanswered reset: connection lost" : "other");
        }
    }

    std::printf("\nClosing:\n");
    connection->destroy();
    std::printf("  state %s\n", kestrix::connectionStateName(connection->getState()));
    connection.reset();
    std::string names;
    for (const kxsim::ReceivedCommand& command : device.received())
        names += " " + command.name;
    std::printf("  the device received:%s\n", names.c_str());
    device.stop();
    kestrix::setSerialPortPathResolver({});
    return 0;
}
