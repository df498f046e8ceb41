#pragma once
// A connection without a device for channel and report-queue tests: a
// transport that does not open (so no receiver thread runs), a private
// debug-log folder, channels added by number, and callback adapters over
// test functions.

#include "channel/Channel.h"
#include "channel/ReportQueueThread.h"
#include "device/Connection.h"
#include "device/DebugLogFolder.h"
#include "device/FakeTransport.h"

#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kxtest {

class ChannelFixture {
public:
    explicit ChannelFixture(int32_t protocolVersion = 1)
    {
        transport_ = new FakeTransport(false, 500, logs_.place());
        connection_ = std::make_shared<kestrix::Connection>(transport_);
        connection_->setProtocolSupportVersion(protocolVersion);
    }

    std::shared_ptr<kestrix::Channel> addChannel(uint16_t number, uint16_t kind)
    {
        auto channel = std::make_shared<kestrix::Channel>(connection_.get(), number, kind);
        connection_->addChannel(channel);
        return channel;
    }

    kestrix::Connection& connection() { return *connection_; }
    std::shared_ptr<kestrix::Connection>& connectionPtr() { return connection_; }
    kestrix::ReportQueueThread& queues() { return connection_->getReportQueues(); }
    // Opens the port's debug log (it opens on its first line).
    kestrix::LogDumper& debugLog() { return transport_->getDebugLog(); }

    // (level letter, text) of every line of the port's debug log.
    std::vector<std::pair<char, std::string>> logLines() const
    {
        std::vector<std::pair<char, std::string>> out;
        std::ifstream in(logs_.place().folder + "/debug_port99.log");
        for (std::string line; std::getline(in, line);) {
            const std::size_t ms = line.find("ms ");
            if (ms != std::string::npos && ms + 5 <= line.size())
                out.emplace_back(line[ms + 3], line.substr(ms + 5));
        }
        return out;
    }
    // The level letter of the first line containing text; 0 when none.
    char levelOf(const std::string& text) const
    {
        for (const auto& [level, line] : logLines())
            if (line.find(text) != std::string::npos)
                return level;
        return 0;
    }
    int countLines(const std::string& text) const
    {
        int n = 0;
        for (const auto& entry : logLines())
            n += entry.second.find(text) != std::string::npos;
        return n;
    }

private:
    DebugLogFolder logs_;
    FakeTransport* transport_;
    std::shared_ptr<kestrix::Connection> connection_;
};

// A callback adapter that calls a test function with the slot's value.
using SlotFunction = std::function<void(const void*)>;

inline kestrix::ReportCallback callbackOf(SlotFunction* function)
{
    kestrix::ReportCallback callback;
    callback.invoke = [](const kestrix::ReportCallback& self, const void* value) {
        (*static_cast<SlotFunction*>(self.user))(value);
    };
    callback.user = function;
    return callback;
}

inline _KXC_FRAME makeFrame(uint32_t channel, uint32_t id, std::vector<uint8_t> data, uint32_t time = 0)
{
    _KXC_FRAME f{};
    f.channel = channel;
    f.frameId = id;
    f.timestamp = time;
    f.length = static_cast<uint8_t>(data.size());
    for (std::size_t i = 0; i < data.size() && i < 8; ++i)
        f.data[i] = data[i];
    f.frameFlags = 2;
    return f;
}

inline kestrix::ReceivedReport<_KXC_FRAME>* frameReport(const _KXC_FRAME& f)
{
    return new kestrix::ReceivedReport<_KXC_FRAME>(kestrix::ReportFrame, f.channel, f);
}

} // namespace kxtest
