// The command methods of the device's settings, identity and housekeeping,
// and the general commands that run on any channel.

#include "channel/ChannelCommandPattern.h"

#include "core/ErrorStream.h"
#include "channel/ReportQueueThread.h"

namespace kestrix {
namespace commands {

int32_t fail(int32_t code, const std::string& text)
{
    debug::ErrorStream("", 0, "", "default") << text;
    return code;
}

} // namespace commands

namespace {

using commands::Answer;
using commands::Handler;
using C = ChannelCommand;

constexpr uint32_t kNoChannel = 0xFFFFFFFFu;
// Configuration entries and persistent variables are numbered 0 to 63.
constexpr uint32_t kConfigSlots = 64;

// The range check of the numbered device settings; parameter names the
// command and its parameter in the text.
auto below64(uint32_t number, const char* parameter)
{
    return [number, parameter] {
        if (number < kConfigSlots)
            return 0;
        return commands::invalidArgument(std::string(parameter) + " has to be in range [0;" +
                                         std::to_string(kConfigSlots - 1) + "] but is " + std::to_string(number));
    };
}

} // namespace

CommandResult Channel::executeVersion()
{
    return commands::run(*this, C::Version, [](Handler& h, uint32_t n) { return h.version(n); });
}

CommandResult Channel::executeTargetcfgWr(uint32_t index, uint32_t value)
{
    return commands::run(*this, C::TargetcfgWr,
                         below64(index, "targetcfg_wr command parameter"),
                         [&](Handler& h, uint32_t n) { return h.targetcfgWr(n, index, value); });
}

CommandResult Channel::executeTargetcfgRd(uint32_t index)
{
    return commands::run(*this, C::TargetcfgRd,
                         below64(index, "targetcfg_rd command parameter"),
                         [&](Handler& h, uint32_t n) { return h.targetcfgRd(n, index); });
}

CommandResult Channel::executePersistentWr(uint32_t variable, uint32_t value)
{
    return commands::run(
        *this, C::PersistentWr,
        below64(variable, "persistent_wr variable number parameter"),
        [&](Handler& h, uint32_t n) { return h.persistentWr(n, variable, value); });
}

CommandResult Channel::executePersistentWr(uint32_t variable)
{
    return commands::run(
        *this, C::PersistentWr,
        below64(variable, "persistent_wr variable number parameter"),
        [&](Handler& h, uint32_t n) { return h.persistentWr(n, variable); });
}

CommandResult Channel::executePersistentRd(uint32_t variable)
{
    return commands::run(
        *this, C::PersistentRd,
        below64(variable, "persistent_rd variable number parameter"),
        [&](Handler& h, uint32_t n) { return h.persistentRd(n, variable); });
}

CommandResult Channel::executeAscii(uint32_t mode)
{
    return commands::run(*this, C::Ascii, [&](Handler& h, uint32_t n) { return h.ascii(n, mode); });
}

CommandResult Channel::executeSilence(uint32_t mode)
{
    return commands::run(*this, C::Silence, [&](Handler& h, uint32_t n) { return h.silence(n, mode); });
}

CommandResult Channel::executeTargetid()
{
    _KXC_TARGETID scratch{};
    return executeTargetid(scratch);
}

CommandResult Channel::executeTargetid(_KXC_TARGETID& record)
{
    return commands::run(*this, C::Targetid, [&](Handler& h, uint32_t) { return h.targetid(record); });
}

CommandResult Channel::executeSdfinfo()
{
    return commands::run(*this, C::Sdfinfo, [](Handler& h, uint32_t) { return h.sdfinfo(kNoChannel); });
}

CommandResult Channel::executeSysinfo(uint32_t selector)
{
    return commands::run(*this, C::Sysinfo, [&](Handler& h, uint32_t n) { return h.sysinfo(n, selector); });
}

CommandResult Channel::executeHwtype()
{
    return commands::run(*this, C::Hwtype, [](Handler& h, uint32_t n) { return h.hwtype(n); });
}

CommandResult Channel::executeReboot()
{
    return commands::run(*this, C::Reboot, [](Handler& h, uint32_t n) { return h.reboot(n); });
}

CommandResult Channel::executeOutput(uint32_t first, uint32_t second)
{
    return commands::run(
        *this, C::Output, [&](Handler& h, uint32_t n) { return h.output(n, first, second); },
        Answer::CodeOnly);
}

CommandResult Channel::executeFactoryreset()
{
    return commands::run(
        *this, C::Factoryreset, [](Handler& h, uint32_t n) { return h.factoryreset(n); }, Answer::CodeOnly);
}

CommandResult Channel::executeFactoryreset(uint32_t argument)
{
    return commands::run(
        *this, C::Factoryreset, [&](Handler& h, uint32_t n) { return h.factoryreset(n, argument); },
        Answer::CodeOnly);
}

CommandResult Channel::executeTstampzero()
{
    return commands::run(*this, C::Tstampzero, [](Handler& h, uint32_t n) { return h.tstampzero(n); });
}

CommandResult Channel::executeReset()
{
    return commands::run(*this, C::Reset, [](Handler& h, uint32_t n) { return h.reset(n); });
}

CommandResult Channel::executeStatus()
{
    return commands::run(*this, C::Status, [](Handler& h, uint32_t n) { return h.status(n); });
}

CommandResult Channel::executeNop()
{
    return commands::run(*this, C::Nop, [](Handler& h, uint32_t) { return h.nop(255); });
}

CommandResult Channel::executeChannel()
{
    return commands::run(*this, C::Channel, [](Handler& h, uint32_t n) { return h.channel(n); });
}

CommandResult Channel::executeDebug(uint32_t value)
{
    return commands::run(*this, C::Debug, [&](Handler& h, uint32_t n) { return h.debug(n, value); });
}

CommandResult Channel::executeAuxout(uint32_t first, int32_t second)
{
    return commands::run(*this, C::Auxout, [&](Handler& h, uint32_t n) {
        return h.auxout(n, first, static_cast<uint32_t>(second));
    });
}

CommandResult Channel::executeSysvarWr(const std::string& name, uint32_t value)
{
    return commands::run(*this, C::SysvarWr,
                         [&](Handler& h, uint32_t n) { return h.sysvarWr(n, name, value); });
}

CommandResult Channel::executeSysvarRd(const std::string& name)
{
    return commands::run(*this, C::SysvarRd, [&](Handler& h, uint32_t n) { return h.sysvarRd(n, name); });
}

CommandResult Channel::executeRtcset(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f)
{
    return commands::run(*this, C::Rtcset,
                         [&](Handler& h, uint32_t n) { return h.rtcset(n, a, b, c, d, e, f); });
}

CommandResult Channel::executeRtcget()
{
    return commands::run(*this, C::Rtcget, [](Handler& h, uint32_t n) { return h.rtcget(n); });
}

CommandResult Channel::executeLog(const std::string& text)
{
    // The channel itself, without taking a share of its ownership.
    const std::shared_ptr<const ChannelIdentity> self(std::shared_ptr<void>{}, this);
    const std::string line = makeChannelIdPrefix(self) + text;
    if (LogDumper* log = getConnection()->debugLog())
        log->log(4, line.c_str());
    return CommandResult(0);
}

CommandResult Channel::flush()
{
    CommandResult reset = executeReset();
    if (reset.getCode() == 0)
        getConnection()->getReportQueues().flush(getNumber());
    return reset;
}

} // namespace kestrix
