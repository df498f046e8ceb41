// The command methods that run and shape a bus: pull-ups, speeds and the
// cached values, schedules, frame injection, node simulation, and the raw
// LIN master request and slave response functions.

#include "channel/ChannelCommandPattern.h"

#include "core/DeviceTypeCatalog.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"

#include <algorithm>

namespace kestrix {
namespace {

using commands::Answer;
using commands::Handler;
using C = ChannelCommand;

// Above this count a raw master request runs continuously.
constexpr int32_t kContinuousCount = 8190;

bool hasFeature(ChannelHost& connection, uint32_t feature)
{
    const _KXC_TARGETID target = connection.getTargetId();
    return isDeviceFeatureAvailable(target.hwtype, target.version, feature);
}

LogDumper* debugLogOf(ChannelHost& connection)
{
    return connection.debugLog();
}

// The check of "schedmode" and "schedule": a number (read as signed) below
// the section's schedule count; negative numbers pass.
auto scheduleExists(const Channel& channel, uint32_t number, const char* command)
{
    return [&channel, number, command] {
        const auto section = channel.section();
        const bool exists = section && section->getSimplified() &&
                            static_cast<int64_t>(static_cast<int32_t>(number)) <
                                static_cast<int64_t>(section->getScheduleCount());
        if (exists)
            return 0;
        return commands::invalidArgument(std::string("can not execute ") + command +
                                         " command for schedule number " +
                                         std::to_string(static_cast<int32_t>(number)) +
                                         ". Schedule does not exist");
    };
}

std::shared_ptr<sdf::model::AbstractNode> nodeOf(const Channel& channel, uint32_t number)
{
    const auto section = channel.section();
    return section && section->getSimplified() ? section->getNodeByIndex(number) : nullptr;
}

int32_t nodeMissing(uint32_t number)
{
    return commands::invalidArgument("node " + std::to_string(number) + " does not exist");
}

} // namespace

CommandResult Channel::executePullupMaster()
{
    return commands::run(*this, C::PullupMaster, [](Handler& h, uint32_t n) { return h.pullupMaster(n); });
}

CommandResult Channel::executePullupSlave()
{
    return commands::run(*this, C::PullupSlave, [](Handler& h, uint32_t n) { return h.pullupSlave(n); });
}

CommandResult Channel::executePullupAuto()
{
    return commands::run(*this, C::PullupAuto, [](Handler& h, uint32_t n) { return h.pullupAuto(n); });
}

CommandResult Channel::executeWakeup(uint32_t value)
{
    return commands::run(*this, C::Wakeup, [&](Handler& h, uint32_t n) { return h.wakeup(n, value); });
}

CommandResult Channel::executeWritespeed(uint32_t speed)
{
    return commands::run(*this, C::Writespeed, [&](Handler& h, uint32_t n) { return h.writespeed(n, speed); });
}

CommandResult Channel::executeCrcsection(uint32_t value)
{
    return commands::run(*this, C::Crcsection, [&](Handler& h, uint32_t n) { return h.crcsection(n, value); });
}

CommandResult Channel::executeReadspeed()
{
    if (const int32_t refused = checkChannelKind(C::Readspeed, getKind()))
        return CommandResult(refused);
    const int32_t cached = getCachedBusSpeed();
    if (cached != -1 && hasFeature(*getConnection(), DeviceFeatureCachedBusSpeed)) {
        setLastAnswer({});
        if (LogDumper* log = debugLogOf(*getConnection()))
            log->logf(3, "Used cached BusSpeed: %d", cached);
        return CommandResult(cached);
    }
    CommandResult result = commands::resultOf(getConnection()->getProtocolHandler().readspeed(getNumber()),
                                              Answer::CodeOnly);
    if (result.getCode() >= 0)
        setCachedBusSpeed(static_cast<uint32_t>(result.getCode()));
    return result;
}

CommandResult Channel::executeHwstate()
{
    if (const int32_t refused = checkChannelKind(C::Hwstate, getKind()))
        return CommandResult(refused);
    const int32_t cached = getCachedHwState();
    if (cached != -1) {
        setLastAnswer({});
        if (LogDumper* log = debugLogOf(*getConnection()))
            log->logf(3, "Used cached HwState: %d", cached);
        return CommandResult(cached);
    }
    CommandResult result = commands::resultOf(getConnection()->getProtocolHandler().hwstate(getNumber()),
                                              Answer::CodeOnly);
    if (result.getCode() >= 0)
        setCachedHwState(static_cast<uint32_t>(result.getCode()));
    return result;
}

CommandResult Channel::executeStart()
{
    return commands::run(*this, C::Start, [](Handler& h, uint32_t n) { return h.start(n); });
}

CommandResult Channel::executeRestart()
{
    return commands::run(*this, C::Restart, [](Handler& h, uint32_t n) { return h.restart(n); });
}

CommandResult Channel::executeStop()
{
    return commands::run(*this, C::Stop, [](Handler& h, uint32_t n) { return h.stop(n); });
}

CommandResult Channel::executeSleep()
{
    return commands::run(*this, C::Sleep, [](Handler& h, uint32_t n) { return h.sleep(n); });
}

CommandResult Channel::executeSchedstate()
{
    return commands::run(*this, C::Schedstate, [](Handler& h, uint32_t n) { return h.schedstate(n); });
}

CommandResult Channel::executeFrameset(uint32_t first, uint32_t second)
{
    return commands::run(*this, C::Frameset, commands::Names{first}, commands::noChecks,
                         [&](Handler& h, uint32_t n) { return h.frameset(n, first, second); });
}

CommandResult Channel::executeAddsig(uint32_t signal, int64_t value, const std::vector<uint64_t>& further)
{
    return commands::run(*this, C::Addsig, commands::Names{signal}, commands::noChecks,
                         [&](Handler& h, uint32_t n) { return h.addsig(n, signal, value, further); });
}

CommandResult Channel::executeSigfuncmodify(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
{
    return commands::run(*this, C::Sigfuncmodify, commands::Names{a}, commands::noChecks,
                         [&](Handler& h, uint32_t n) { return h.sigfuncmodify(n, a, b, c, d, e); });
}

CommandResult Channel::executeCoolresp()
{
    return commands::run(*this, C::Coolresp, [](Handler& h, uint32_t n) { return h.coolresp(n); });
}

CommandResult Channel::executeCoolnode()
{
    return commands::run(*this, C::Coolnode, [](Handler& h, uint32_t n) { return h.coolnode(n); });
}

CommandResult Channel::executeForcechecksum(uint32_t value)
{
    return commands::run(*this, C::Forcechecksum,
                         [&](Handler& h, uint32_t n) { return h.forcechecksum(n, value); });
}

CommandResult Channel::executeSendmasterreq()
{
    return commands::run(*this, C::Sendmasterreq, [](Handler& h, uint32_t n) { return h.sendmasterreq(n); });
}

CommandResult Channel::executeSendslaveresp()
{
    return commands::run(*this, C::Sendslaveresp, [](Handler& h, uint32_t n) { return h.sendslaveresp(n); });
}

CommandResult Channel::executeStartSchedule(uint32_t schedule)
{
    return commands::run(
        *this, C::StartSchedule,
        [this] { return section() ? 0 : commands::fail(-100010, "can not start a schedule without a loaded sdf"); },
        [&](Handler& h, uint32_t n) { return h.startSchedule(n, schedule); });
}

CommandResult Channel::executeSchedmode(uint32_t schedule)
{
    return commands::run(*this, C::Schedmode, scheduleExists(*this, schedule, "schedmode"),
                         [&](Handler& h, uint32_t n) { return h.schedmode(n, schedule); });
}

CommandResult Channel::executeSchedmode(uint32_t schedule, uint32_t mode)
{
    return commands::run(*this, C::Schedmode, scheduleExists(*this, schedule, "schedmode"),
                         [&](Handler& h, uint32_t n) { return h.schedmode(n, schedule, mode); });
}

CommandResult Channel::executeSchedule(uint32_t schedule)
{
    return commands::run(*this, C::Schedule, scheduleExists(*this, schedule, "schedule"),
                         [&](Handler& h, uint32_t n) { return h.schedule(n, schedule); });
}

CommandResult Channel::executeInject(uint32_t flags, uint32_t frameId, int32_t length,
                                     const std::vector<uint32_t>& data, uint32_t separation, uint32_t second,
                                     int32_t fill)
{
    return commands::run(
        *this, C::Inject,
        [&] { return commands::frameDataFits(data.size()); },
        [&](Handler& h, uint32_t n) {
            return h.inject(true, n, flags, frameId, static_cast<uint32_t>(length), data, separation, second,
                            fill);
        });
}

CommandResult Channel::executeSetnodesimu(uint32_t node, uint32_t mode)
{
    std::shared_ptr<sdf::model::AbstractNode> target;
    CommandResult result = commands::run(
        *this, C::Setnodesimu,
        [&] {
            const auto section = this->section();
            if (!section || !section->getSimplified())
                return commands::fail(-100010, "can not execute setnodesimu without a loaded sdf");
            target = section->getNodeByIndex(node);
            return target ? 0 : nodeMissing(node);
        },
        [&](Handler& h, uint32_t n) { return h.setnodesimu(n, node, mode); });
    if (target && result.getCode() == 0) {
        // Other threads read the model: the override changes under the
        // node's item lock.
        std::lock_guard<std::recursive_mutex> guard(target->getLock());
        target->setEmulationMode(mode == 0 ? 1 : 2);
    }
    return result;
}

CommandResult Channel::executeGetnodesimu(uint32_t node)
{
    return commands::run(
        *this, C::Getnodesimu,
        [&] {
            const auto section = this->section();
            if (!section || !section->getSimplified())
                return commands::invalidArgument("can not execute getnodesimu without a loaded sdf");
            return nodeOf(*this, node) ? 0 : nodeMissing(node);
        },
        [&](Handler& h, uint32_t n) { return h.getnodesimu(n, node); });
}

CommandResult Channel::sendRawMasterRequest(const uint8_t* data, int32_t count)
{
    if (const int32_t refused = checkChannelKind(C::SendRawMasterRequest, getKind()))
        return CommandResult(refused);
    if (!data)
        return CommandResult(commands::invalidArgument("data should not be null"));
    RawMasterState pending;
    pending.continuous = count > kContinuousCount ? 1 : 0;
    pending.expected = count > kContinuousCount ? 0 : static_cast<uint32_t>(count);
    pending.received = 0;
    // The counter runs 1 to 7 and never returns to 0; after a reset
    // (0xFFFFFFFF) the next request carries 0.
    const uint32_t next = getRawMasterState().requestCounter + 1;
    pending.requestCounter = next >= 8 ? 1 : next;
    setPendingRawMasterState(pending);
    const uint32_t flags = (static_cast<uint32_t>(count) & ~0xE00u) | (pending.requestCounter << 13);
    return commands::resultOf(commands::sendMessage(
        *this, "sendmasterreq",
        [&](DP_Context* w) {
            return DP_addElements(w, DP_BIN, static_cast<const void*>(data), 8, DP_INT,
                                  static_cast<int>(flags), DP_MORE);
        },
        [this](const std::shared_ptr<Transaction>& t) { commitRawMasterRequest(t); }));
}

void Channel::commitRawMasterRequest(const std::shared_ptr<Transaction>& transaction)
{
    if (transaction && transaction->getResultCode() == 0)
        activatePendingRawMasterState();
}

CommandResult Channel::getRawSlaveResponse(uint8_t* buffer, int32_t length)
{
    if (!buffer)
        return CommandResult(commands::invalidArgument("data should not be null"));
    if (length < 0)
        return CommandResult(commands::invalidArgument("length should not be negative"));
    const std::size_t n = static_cast<std::size_t>(length);
    std::lock_guard<std::mutex> guard(rawSlaveMutex_);
    // Never a part of what was asked for.
    if (rawSlaveStore_.size() < n)
        return CommandResult(-100009);
    std::copy_n(rawSlaveStore_.begin(), n, buffer);
    rawSlaveStore_.erase(rawSlaveStore_.begin(), rawSlaveStore_.begin() + static_cast<std::ptrdiff_t>(n));
    return CommandResult(0);
}

CommandResult Channel::sendRawSlaveResponse(const uint8_t* requestData, const uint8_t* requestMask,
                                            const uint8_t* data, int32_t length)
{
    if (const int32_t refused = checkChannelKind(C::SendRawSlaveResponse, getKind()))
        return CommandResult(refused);
    if (!requestData || !requestMask || !data)
        return CommandResult(
            commands::invalidArgument("parameters 'reqdata', 'reqmask' and 'data' must not be NULL"));
    if (length < 0)
        return CommandResult(commands::invalidArgument("length should not be negative"));
    return commands::resultOf(commands::sendMessage(*this, "sendslaveresp", [&](DP_Context* w) {
        return DP_addElements(w, DP_BIN, static_cast<const void*>(requestData), 8, DP_BIN,
                              static_cast<const void*>(requestMask), 8, DP_BIN, static_cast<const void*>(data),
                              static_cast<int>(length), DP_MORE);
    }));
}

} // namespace kestrix
