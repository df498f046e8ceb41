#include "log/FormatRun.h"

#include "log/LineFormat.h"
#include "log/LogTargetThread.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kxlogtest {

using namespace kestrix;

LogConfig FormatRun::configFor(uint32_t format)
{
    LogConfig config;
    config.filePath = makeFolder("format");
    config.logFormat = format;
    config.blockOnDestruction = true;
    return config;
}

FormatRun::FormatRun(const LogConfig& config, uint64_t start) : config_(config), clock_(start), start_(start) {}

FormatRun::~FormatRun()
{
    if (writer_ != nullptr)
        finishWriter(writer_);
}

LogTargetAbstract& FormatRun::start(const std::string& linName)
{
    writer_ = LogTargetAbstract::create(config_);
    writer_->registerChannel(kLin, 0, linName);
    writer_->registerChannel(kCan, 1, {});
    writer_->registerChannel(kDevice, 99, {});
    writer_->updateClock();
    writer_->setCurrentChannel(0);
    writer_->setFileName("");
    writer_->enableAllReportTypes();
    return *writer_;
}

_KXC_JUMBO_FRAME makeJumbo(uint32_t channel, uint32_t deviceTime, uint32_t id, const std::vector<uint8_t>& data)
{
    _KXC_JUMBO_FRAME frame{};
    frame.channel = channel;
    frame.timestamp = deviceTime;
    frame.frameId = id;
    frame.length = static_cast<uint32_t>(data.size());
    if (!data.empty())
        std::memcpy(frame.data, data.data(), std::min(data.size(), sizeof frame.data));
    return frame;
}

void FormatRun::frame(int32_t channel, uint32_t deviceTime, uint32_t id, std::vector<uint8_t> data,
                      uint16_t frameFlags, uint16_t busFlags, uint8_t checksum)
{
    _KXC_JUMBO_FRAME frame = makeJumbo(static_cast<uint32_t>(channel), deviceTime, id, data);
    frame.frameFlags = frameFlags;
    frame.busFlags = busFlags;
    frame.checksum = checksum;
    writer_->queueJumboFrame(frame, channel);
}

std::vector<std::string> FormatRun::finish()
{
    finishWriter(std::exchange(writer_, nullptr));
    std::vector<std::string> contents;
    for (const std::string& name : listFiles(config_.filePath))
        contents.push_back(readFile(config_.filePath + name));
    return contents;
}

std::vector<std::string> splitAt(const std::string& text, const std::string& lineEnd)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end; (end = text.find(lineEnd, begin)) != std::string::npos; begin = end + lineEnd.size())
        lines.push_back(text.substr(begin, end - begin));
    if (begin < text.size())
        lines.push_back(text.substr(begin));
    return lines;
}

} // namespace kxlogtest
