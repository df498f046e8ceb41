#include "simdevice/SimDevice.h"

#include "dp/DpCodec.h"
#include "simdevice/SimReports.h"
#include "simdevice/SimStreamReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kxsim {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> bigEndian32(uint32_t v)
{
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

} // namespace

SimDevice::SimDevice(LinkKind kind, DeviceConfig config)
    : config_(std::move(config)), link_(makeLink(kind))
{
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe_[0] = wakePipe_[1] = -1;
}

SimDevice::~SimDevice()
{
    stop();
    for (int fd : wakePipe_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void SimDevice::start()
{
    if (running_.exchange(true))
        return;
    thread_ = std::thread([this] { run(); });
}

void SimDevice::stop()
{
    if (!running_.exchange(false))
        return;
    wake();
    if (thread_.joinable())
        thread_.join();
}

void SimDevice::wake()
{
    if (wakePipe_[1] >= 0) {
        const char c = 1;
        (void)!::write(wakePipe_[1], &c, 1);
    }
}

void SimDevice::setReply(const std::string& command, Reply reply)
{
    std::lock_guard<std::mutex> guard(mutex_);
    replies_[command] = std::move(reply);
}

void SimDevice::setReplyOnce(const std::string& command, Reply reply)
{
    std::lock_guard<std::mutex> guard(mutex_);
    onceReplies_[command].push_back(std::move(reply));
}

void SimDevice::clearReplies()
{
    std::lock_guard<std::mutex> guard(mutex_);
    replies_.clear();
    onceReplies_.clear();
}

std::vector<ReceivedCommand> SimDevice::received() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return {received_.begin(), received_.end()};
}

std::vector<ReceivedCommand> SimDevice::receivedFrom(uint64_t first) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto from = std::partition_point(received_.begin(), received_.end(),
                                           [&](const ReceivedCommand& c) { return c.sequence < first; });
    return {from, received_.end()};
}

void SimDevice::clearReceived()
{
    std::lock_guard<std::mutex> guard(mutex_);
    received_.clear();
    receivedAtClear_ = receivedTotal_;
}

bool SimDevice::waitForReceived(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return receivedSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return receivedTotal_ - receivedAtClear_ >= count; });
}

uint32_t SimDevice::deviceTime() const
{
    SimDeviceClock clock{started_};
    {
        std::lock_guard<std::mutex> guard(mutex_);
        clock.milliseconds = config_.millisecondTime;
    }
    return clock.at(Clock::now());
}

std::optional<SimSection> SimDevice::channelSection(uint16_t channel) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const SimSection* section = bus_.section(channel);
    return section ? std::optional<SimSection>(*section) : std::nullopt;
}

bool SimDevice::send(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> guard(writeMutex_);
    return link_->write(bytes.data(), bytes.size());
}

bool SimDevice::sendSplit(const std::vector<uint8_t>& bytes, const std::vector<std::size_t>& cuts,
                          int gapMs)
{
    std::size_t from = 0;
    std::vector<std::size_t> points = cuts;
    points.push_back(bytes.size());
    for (std::size_t to : points) {
        to = std::min(to, bytes.size());
        if (to <= from)
            continue;
        if (from > 0 && gapMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        if (!send(std::vector<uint8_t>(bytes.begin() + static_cast<long>(from),
                                       bytes.begin() + static_cast<long>(to))))
            return false;
        from = to;
    }
    return true;
}

bool SimDevice::sendReport(const std::string& name, int32_t chid, const std::vector<Element>& elements)
{
    std::vector<Element> all;
    if (chid != -1)
        all.push_back(Element::i32(chid, "chid"));
    all.insert(all.end(), elements.begin(), elements.end());
    return send(buildMessage(name, all));
}

std::vector<uint8_t> SimDevice::answerMessage(const ReceivedCommand& command, const Reply& reply)
{
    std::vector<Element> all;
    if (command.chid >= 0) {
        const int32_t chid = reply.mode == Reply::WrongChid ? command.chid + 1 : command.chid;
        all.push_back(Element::i16(static_cast<int16_t>(chid), "chid"));
    } else if (reply.mode == Reply::WrongChid) {
        all.push_back(Element::i16(1, "chid"));
    }
    all.push_back(Element::i32(reply.code));
    all.insert(all.end(), reply.values.begin(), reply.values.end());
    return buildMessage(command.name, all);
}

DeviceConfig SimDevice::config() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return config_;
}

void SimDevice::updateConfig(const std::function<void(DeviceConfig&)>& change)
{
    std::lock_guard<std::mutex> guard(mutex_);
    change(config_);
}

std::vector<uint8_t> SimDevice::defaultAnswer(const ReceivedCommand& command) const
{
    return answerMessage(command, defaultReply(command));
}

void SimDevice::setDownloadScript(const DownloadScript& script)
{
    std::lock_guard<std::mutex> guard(mutex_);
    download_.setScript(script);
}

std::optional<SimImage> SimDevice::downloadImage() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return download_.image();
}

std::optional<SimImage> SimDevice::channelImage(int32_t chid) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return download_.channelImage(chid);
}

std::string SimDevice::lastDownloadFailure() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return download_.lastFailure();
}

uint32_t SimDevice::downloadMessages() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return download_.streamMessages();
}

Reply SimDevice::defaultReply(const ReceivedCommand& command) const
{
    Reply reply;
    const DeviceConfig c = config();
    if (command.name == "targetid") {
        reply.values = {Element::u16(c.hardwareType, "hwtype"), Element::u16(c.firmwareVersion, "version"),
                        Element::u16(c.build, "build"),         Element::u16(c.flags, "flags"),
                        Element::long32(static_cast<int32_t>(c.serialNumber), "snum"),
                        Element::long32(static_cast<int32_t>(c.heap), "heap"),
                        Element::long32(static_cast<int32_t>(c.channels.size()), "spare"),
                        Element::str(c.name, "name")};
    } else if (command.name == "sysinfo") {
        reply.values = {Element::i32(c.sdfVersion)};
    } else if (command.name == "sdfinfo") {
        // Read big-endian by the library; a kept image answers for itself.
        std::pair<uint32_t, uint32_t> info{c.sdfKind, c.sdfCrc};
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (download_.image())
                info = download_.sdfinfo();
        }
        reply.values = {Element::bin(bigEndian32(info.first)), Element::bin(bigEndian32(info.second))};
    } else if (command.name == "channel" && command.chid < 0) {
        StreamMessage message;
        readStreamMessage(command.bytes, message);
        const std::vector<int64_t> numbers = message.unnamedNumbers();
        const int64_t index = numbers.empty() ? -1 : numbers.front();
        auto it = std::find_if(c.channels.begin(), c.channels.end(),
                               [&](const ChannelConfig& ch) { return ch.number == index; });
        if (it == c.channels.end()) {
            reply.code = -1;
        } else {
            reply.values = {Element::u16(it->number), Element::u16(it->kind), Element::str(it->name),
                            Element::long32(static_cast<int32_t>(it->maxBaudRate)),
                            Element::long32(static_cast<int32_t>(it->attribute1)),
                            Element::long32(static_cast<int32_t>(it->attribute2)),
                            Element::long32(static_cast<int32_t>(it->attribute3))};
        }
    }
    return reply;
}

Reply SimDevice::replyFor(const ReceivedCommand& command, bool& scripted)
{
    scripted = true;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto once = onceReplies_.find(command.name);
        if (once != onceReplies_.end() && !once->second.empty()) {
            Reply reply = std::move(once->second.front());
            once->second.erase(once->second.begin());
            return reply;
        }
        auto it = replies_.find(command.name);
        if (it != replies_.end())
            return it->second;
    }
    scripted = false;
    return defaultReply(command);
}

void SimDevice::switchSchedule(const ReceivedCommand& command)
{
    const bool starts = command.name == "start";
    if ((!starts && command.name != "stop" && command.name != "schedule") || command.chid < 0)
        return;
    StreamMessage message;
    readStreamMessage(command.bytes, message);
    std::lock_guard<std::mutex> guard(mutex_);
    const auto bus = std::find_if(config_.channels.begin(), config_.channels.end(), [&](const ChannelConfig& c) {
        return c.number == command.chid && (c.kind == 0 || c.kind == 1);
    });
    if (bus == config_.channels.end())
        return;
    const auto channel = static_cast<uint16_t>(command.chid);
    if (command.name == "schedule") {
        if (const auto numbers = message.unnamedNumbers(); !numbers.empty())
            bus_.switchSchedule(channel, static_cast<uint32_t>(numbers.front()));
        return;
    }
    std::erase_if(runningFrames_, [&](const Running& r) { return r.frame.channel == command.chid; });
    bus_.stop(channel);
    if (!starts)
        return;
    const auto now = Clock::now();
    std::optional<uint32_t> table;
    if (int64_t number = 0; message.number("schedule", number))
        table = static_cast<uint32_t>(number);
    const bool hasSection = config_.playDownloads && bus_.section(channel);
    if ((hasSection || bus->kind == 1) && bus_.start(channel, bus->kind, table, config_.canPattern, now, hasSection))
        return;
    for (const ScheduledFrame& frame : config_.schedule) {
        if (frame.channel == command.chid)
            runningFrames_.push_back({frame, now + std::chrono::milliseconds(frame.periodMs), 0});
    }
}

void SimDevice::writeSignal(const ReceivedCommand& command)
{
    if (command.name != "setsig" || command.chid < 0)
        return;
    StreamMessage message;
    if (!readStreamMessage(command.bytes, message))
        return;
    // The signal number, then its value as a number or as bytes, lowest first.
    const StreamElement* number = nullptr;
    const StreamElement* value = nullptr;
    for (const StreamElement& e : message.elements) {
        if (!e.field.empty() || e.kind == StreamElement::Marker || e.kind == StreamElement::Text)
            continue;
        (number ? value : number) = &e;
        if (value)
            break;
    }
    if (!number || !value || number->kind != StreamElement::Number)
        return;
    uint64_t v = static_cast<uint64_t>(value->number);
    if (value->kind == StreamElement::Bytes) {
        v = 0;
        for (std::size_t i = value->bytes.size(); i-- > 0;)
            v = (v << 8) | value->bytes[i];
    }
    std::lock_guard<std::mutex> guard(mutex_);
    bus_.setSignal(static_cast<uint16_t>(command.chid), static_cast<uint32_t>(number->number), v);
}

void SimDevice::keepDownload(const ReceivedCommand& command)
{
    // Under the device's lock, right after the download saw the command.
    if (command.name == "download_start") {
        if (const auto chid = download_.activeChannel())
            bus_.forget(*chid);
    }
    if (auto accepted = download_.takeAccepted())
        bus_.load(accepted->first, accepted->second, config_.channels);
}

int SimDevice::msToNextScheduled() const
{
    const auto now = Clock::now();
    int ms = bus_.msToNext(now, 5);
    for (const Running& r : runningFrames_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(r.due - now).count();
        ms = std::min<int>(ms, left < 0 ? 0 : static_cast<int>(left));
    }
    return ms;
}

void SimDevice::sendScheduled()
{
    std::vector<std::vector<uint8_t>> due;
    std::vector<std::vector<uint8_t>> bus;
    const auto deviceTime = static_cast<int32_t>(this->deviceTime());
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto now = Clock::now();
        bus_.due(now, SimDeviceClock{started_, config_.millisecondTime}, bus);
        for (Running& r : runningFrames_) {
            if (r.due > now)
                continue;
            r.due += std::chrono::milliseconds(r.frame.periodMs > 0 ? r.frame.periodMs : 1);
            if (r.due < now)
                r.due = now;  // a late device does not catch up in a burst
            for (uint32_t i = 0; i < r.frame.perPeriod; ++i) {
                std::vector<uint8_t> data = r.frame.data;
                if (!data.empty())
                    data[0] = r.counter;
                ++r.counter;
                // The classic LIN checksum over the data bytes.
                unsigned sum = 0;
                for (uint8_t byte : data)
                    sum = (sum + byte) % 255;
                const auto checksum = static_cast<uint8_t>(~sum);
                if (r.frame.compact) {
                    due.push_back(reports::x(
                        r.frame.channel, reports::xBlock(static_cast<uint8_t>(r.frame.channel & 0x3F), 0,
                                                         reports::linIdField(0, checksum, r.frame.id),
                                                         static_cast<uint32_t>(deviceTime), data)));
                } else {
                    std::vector<uint8_t> bytes;
                    bytes.reserve(data.size() + 2);
                    bytes.push_back(r.frame.id);
                    for (uint8_t byte : data)
                        bytes.push_back(byte);
                    bytes.push_back(checksum);
                    due.push_back(reports::frep(r.frame.channel, deviceTime, 0, bytes));
                }
            }
        }
    }
    for (const std::vector<uint8_t>& bytes : due) {
        send(bytes);
        scheduledSent_.fetch_add(1);
    }
    for (const std::vector<uint8_t>& bytes : bus) {
        send(bytes);
        busSent_.fetch_add(1);
    }
}

void SimDevice::setCommandHandler(const std::string& command, CommandHandler handler)
{
    std::lock_guard<std::mutex> call(handlerCall_);
    std::lock_guard<std::mutex> guard(mutex_);
    if (handler)
        handlers_[command] = std::move(handler);
    else
        handlers_.erase(command);
}

void SimDevice::handleCommand(ReceivedCommand command)
{
    switchSchedule(command);
    writeSignal(command);
    // Held from the look-up to the end of the call: once setCommandHandler
    // has removed a handler, its owner may go.
    std::lock_guard<std::mutex> call(handlerCall_);
    CommandHandler handler;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (const auto found = handlers_.find(command.name); found != handlers_.end())
            handler = found->second;
    }
    answerCommand(command);
    if (handler)
        handler(command);
}

void SimDevice::answerCommand(const ReceivedCommand& command)
{
    bool scripted = false;
    Reply reply = replyFor(command, scripted);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        download_.take(command, scripted, reply);
        keepDownload(command);
        received_.push_back(command);
        received_.back().sequence = receivedTotal_++;
        while (received_.size() > std::max<std::size_t>(config_.historyLimit, 1))
            received_.pop_front();
    }
    receivedSignal_.notify_all();
    for (const std::vector<uint8_t>& bytes : reply.before)
        send(bytes);
    if (reply.mode == Reply::NoAnswer)
        return;
    std::vector<uint8_t> answer = reply.mode == Reply::Raw ? reply.raw : answerMessage(command, reply);
    if (!reply.splitAt.empty()) {
        // Pieces follow each other gapMs apart, the first after the delay.
        std::size_t from = 0;
        int at = reply.delayMs;
        std::vector<std::size_t> points = reply.splitAt;
        points.push_back(answer.size());
        for (std::size_t to : points) {
            to = std::min(to, answer.size());
            if (to <= from)
                continue;
            schedule(std::vector<uint8_t>(answer.begin() + static_cast<long>(from),
                                          answer.begin() + static_cast<long>(to)),
                     at);
            at += reply.gapMs;
            from = to;
        }
        return;
    }
    if (reply.delayMs <= 0)
        send(answer);
    else
        schedule(std::move(answer), reply.delayMs);
}

void SimDevice::schedule(std::vector<uint8_t> bytes, int delayMs)
{
    std::lock_guard<std::mutex> guard(mutex_);
    outgoing_.push_back({Clock::now() + std::chrono::milliseconds(delayMs), std::move(bytes)});
}

void SimDevice::sendDue()
{
    std::vector<Outgoing> due;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto now = Clock::now();
        // Keep the order of scheduling among pieces that are due.
        auto split = std::stable_partition(outgoing_.begin(), outgoing_.end(),
                                           [&](const Outgoing& o) { return o.due <= now; });
        due.assign(std::make_move_iterator(outgoing_.begin()), std::make_move_iterator(split));
        outgoing_.erase(outgoing_.begin(), split);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
    for (const Outgoing& o : due)
        send(o.bytes);
}

void SimDevice::handleBytes(const uint8_t* data, std::size_t length)
{
    const auto arrival = Clock::now();
    pending_.insert(pending_.end(), data, data + length);
    std::size_t offset = 0;
    std::vector<ReceivedCommand> commands;
    for (;;) {
        const int available = static_cast<int>(pending_.size() - offset);
        const int start = DP_findMessageStart(pending_.data() + offset, available);
        if (start < 0) {
            offset = pending_.size();
            break;
        }
        offset += static_cast<std::size_t>(start);
        const int len = DP_getMessageLengthStrict(pending_.data() + offset, available - start);
        if (len == -2)
            break;
        if (len <= 0) {
            ++offset;  // not a valid message: look for the next start
            continue;
        }
        ReceivedCommand command;
        command.arrival = arrival;
        command.bytes.assign(pending_.begin() + static_cast<long>(offset),
                             pending_.begin() + static_cast<long>(offset) + len);
        offset += static_cast<std::size_t>(len);
        char name[33] = {};
        if (DP_getMessageName(command.bytes.data(), len, name, sizeof(name)) != 0)
            continue;
        command.name = name;
        if (DP_Context* r = DP_openReader(command.bytes.data(), len)) {
            int chid = -1;
            if (DP_getElements(r, DP_NAME, name, DP_NAMED_INT, "chid", &chid, DP_MORE) == 0)
                command.chid = chid;
            DP_closeReader(r);
        }
        commands.push_back(std::move(command));
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(offset));
    for (std::size_t i = 0; i + 1 < commands.size(); ++i)
        commands[i].nextInSameRead = commands[i + 1].name;
    for (ReceivedCommand& command : commands)
        handleCommand(std::move(command));
}

void SimDevice::run()
{
    std::vector<uint8_t> buffer(65536);
    while (running_.load()) {
        int timeoutMs = 5;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            timeoutMs = msToNextScheduled();
            const auto now = Clock::now();
            for (const Outgoing& o : outgoing_) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(o.due - now).count();
                timeoutMs = std::min<int>(timeoutMs, ms < 0 ? 0 : static_cast<int>(ms));
            }
        }
        pollfd fds[2] = {{link_->pollFd(), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const int rc = ::poll(fds, 2, timeoutMs);
        if (rc > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(wakePipe_[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (rc > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            const std::size_t n = link_->read(buffer.data(), buffer.size());
            if (n > 0)
                handleBytes(buffer.data(), n);
        }
        sendDue();
        sendScheduled();
    }
}

} // namespace kxsim
