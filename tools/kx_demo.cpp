// The device link at work against the simulated device: the device runs in
// this process on a pseudo-terminal, the library opens it as a COM port with
// its serial transport, sends device commands through its transaction queue,
// prints the answers, receives a few reports and closes the connection.
// The connection start-up sequence is not built yet: the protocol version
// and the connection state are set here by hand, and no channel objects are
// made.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "channel/CommandResult.h"
#include "channel/ReportQueueThread.h"
#include "core/DeviceTypeCatalog.h"
#include "core/ErrorCatalog.h"
#include "device/Connection.h"
#include "device/DeviceConnection.h"
#include "device/SerialPortPath.h"
#include "simdevice/SimCatalog.h"
#include "simdevice/SimDevice.h"

namespace {

// The COM port number that the demo maps to the pseudo-terminal.
constexpr uint32_t kDemoPort = 7;
constexpr int32_t kProtocolVersion = 4;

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
    std::printf("libkestrix demo: the device link against the simulated device\n");
    std::printf("(the connection start-up sequence is not built yet: this program sets the\n"
                " protocol version and the connection state by hand)\n\n");

    kxsim::DeviceConfig config;
    kxsim::configureForProtocolVersion(config, kProtocolVersion);
    kxsim::SimDevice device(kxsim::LinkKind::Pty, config);
    device.start();
    const std::string ptyPath = device.ptyPath();
    kestrix::setSerialPortPathResolver([ptyPath](uint32_t port) {
        return port == kDemoPort ? ptyPath : "/dev/ttyUSB" + std::to_string(port);
    });
    std::printf("Simulated device on %s, opened as COM port %u\n", ptyPath.c_str(), kDemoPort);

    LogFolder logs;
    auto connection =
        std::make_shared<kestrix::Connection>(new kestrix::DeviceConnection(kDemoPort, logs.place()));
    if (!connection->isState(kestrix::ConnectionState::Connected)) {
        std::printf("  the serial transport could not open the port (state %d)\n", connection->getState());
        device.stop();
        return 1;
    }
    std::printf("  serial transport open, receiver thread running, state Connected\n\n");
    kestrix::KestrixProtocolHandlerBase& handler = connection->getProtocolHandler();

    std::printf("Commands (protocol version 0, as a new connection has):\n");
    printResult("nop", handler.nop(0));
    _KXC_TARGETID target{};
    printResult("targetid", handler.targetid(target));
    const DeviceTypeInfo* type = findDeviceType(target.hwtype);
    std::printf("  %-20s hardware type 0x%04x is \"%s\" in the device type catalogue\n", "", target.hwtype,
                type ? type->name : "unknown");

    connection->setProtocolSupportVersion(kProtocolVersion);
    connection->setState(kestrix::ConnectionState::Established);
    std::printf("\nSet by hand: protocol version %d, state Established\n", kProtocolVersion);
    std::printf("Commands (\"chid\" sent from now on):\n");
    printResult("sysinfo", handler.sysinfo(0, 0));
    for (uint32_t index = 0; index <= target.spare; ++index) {
        _KXC_CHANNELINFO info{};
        const std::string label = "channel " + std::to_string(index) + (index == target.spare ? " (none)" : "");
        const kestrix::TransactionPtr answer = handler.channel(index, info);
        if (answer->getResultCode() == 0)
            std::printf("  %-20s code 0: id %u, type %u, \"%s\", up to %u bit/s\n", label.c_str(), info.id,
                        info.type, info.name, info.maxbaudrate);
        else
            printResult(label.c_str(), answer);
    }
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
    device.send({0x55, 0x55, 0x55});
    device.sendReport("sdfhash", 0, {kxsim::Element::bin({0x12, 0x34, 0x56, 0x78})});
    device.sendReport("frep", 1, {kxsim::Element::i32(0x10), kxsim::Element::bin({1, 2})});
    // An answer that no command waits for.
    device.send(kxsim::buildMessage("status", {kxsim::Element::i16(1, "chid"), kxsim::Element::i32(0)}));
    std::printf("  three garbage bytes, \"sdfhash\", \"frep\" on channel 1, a \"status\" answer nobody asked for\n");

    const std::string logName = "debug_port" + std::to_string(kDemoPort);
    const std::vector<std::string> words = {"garbage", "Received message"};
    kestrix::ReportQueueThread::Queue& errors = connection->getReportQueues().getQueue(kestrix::ReportError);
    std::vector<std::string> seen;
    std::size_t errorCount = 0;
    for (int i = 0; i < 200; ++i) {
        seen = logs.linesWith(logName, words);
        {
            std::lock_guard<std::mutex> guard(errors.mutex);
            errorCount = errors.reports.size();
        }
        if (seen.size() >= 3 && errorCount >= 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("What the receiver did (its debug log):\n");
    if (logs.place().folder.empty())
        std::printf("  (no private folder for the debug log could be made)\n");
    for (const std::string& line : seen)
        std::printf("  %s\n", line.c_str());
    std::printf("  (\"sdfhash\" is accepted; the handlers of frame, signal, error and event\n"
                "   reports are not built yet, so such reports are logged and dropped)\n");
    {
        std::lock_guard<std::mutex> guard(errors.mutex);
        for (const auto& report : errors.reports) {
            const auto& record = static_cast<kestrix::ReceivedReport<_KXC_ERROR>&>(*report).getRecord();
            std::printf("  error report queued by the library: type %d, status %u (%s)\n", record.type,
                        record.status, record.status == 4 ? "an unexpected message" : "invalid bytes");
        }
    }

    std::printf("\nClosing:\n");
    const bool closed = connection->close();
    std::printf("  close: %s\n", closed ? "the device was silenced, the transport closed" : "failed");
    connection.reset();
    std::string names;
    for (const kxsim::ReceivedCommand& command : device.received())
        names += " " + command.name;
    std::printf("  the device received:%s\n", names.c_str());
    device.stop();
    kestrix::setSerialPortPathResolver({});
    return 0;
}
