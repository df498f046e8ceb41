#include "channel/CommandReference.h"

#include "channel/Channel.h"
#include "channel/CommandParser.h"
#include "core/ErrorCodes.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrix {
namespace {

using utility::CommandArg;
using utility::ICommandParserLogger;
using Args = std::vector<CommandArg>;

constexpr int8_t I = CommandArg::Integer;
constexpr int8_t W = CommandArg::String;
constexpr int8_t Q = CommandArg::LongString;
constexpr int8_t V = CommandArg::IntegerArray;
constexpr int8_t T = CommandArg::Text;

// ---- Rows ----

constexpr CommandRow row(const char* name, std::initializer_list<int8_t> spec, CommandRow::Function function)
{
    CommandRow r{name, static_cast<int8_t>(spec.size()), {}, function};
    std::size_t i = 0;
    for (int8_t kind : spec)
        r.spec[i++] = kind;
    return r;
}

constexpr CommandRow own(const char* name, CommandRow::Function function)
{
    return CommandRow{name, CommandRow::kOwnForms, {}, function};
}

// The bit of an argument position, from 0.
constexpr uint32_t at(unsigned position) { return 1u << position; }
constexpr uint32_t kFromSecond = ~at(0);

// The row with 64-bit values at the given positions: integers, and the
// elements of integer arrays.
constexpr CommandRow wide(CommandRow r, uint32_t integers, uint32_t arrays)
{
    r.widths = {integers, arrays};
    return r;
}

// ---- Forms and refusals ----

bool is(const Args& a, std::initializer_list<int> kinds)
{
    return utility::matchesSpec(a, kinds.begin(), kinds.size());
}

uint32_t u32(const Args& a, std::size_t i) { return a[i].toUInt32(); }
int32_t i32(const Args& a, std::size_t i) { return a[i].toInt32(); }
int64_t i64(const Args& a, std::size_t i) { return a[i].toInt64(); }
template <class T> std::vector<T> list(const Args& a, std::size_t i) { return a[i].toVector<T>(); }

CommandResult refuse(ICommandParserLogger& logger, const std::string& text)
{
    logger.log(text);
    return CommandResult(KX_ERR_UNKNOWN_COMMAND);
}

CommandResult refuseArgument(ICommandParserLogger& logger, const char* command)
{
    return refuse(logger, std::string("invalid argument for command '") + command + "'!");
}

CommandResult refuseArguments(ICommandParserLogger& logger, const char* command)
{
    return refuse(logger, std::string("invalid arguments for command '") + command + "'!");
}

// The arguments from position first on as integers; false when one is not.
template <class T> bool integerList(const Args& a, std::size_t first, std::vector<T>& out)
{
    out.clear();
    for (std::size_t i = first; i < a.size(); ++i) {
        if (a[i].getKind() != CommandArg::Integer)
            return false;
        out.push_back(static_cast<T>(a[i].toInt64()));
    }
    return true;
}

void logIntegerList(ICommandParserLogger& logger, const char* command)
{
    logger.log(std::string("invalid argument list for command '") + command + "'!");
}

// ---- Entries with forms of their own ----

CommandResult pullup(Channel& c, const Args& a, ICommandParserLogger& log)
{
    const std::string_view word = a[0].textView();
    if (word == "master")
        return c.executePullupMaster();
    if (word == "slave")
        return c.executePullupSlave();
    if (word == "auto")
        return c.executePullupAuto();
    return refuseArgument(log, "pullup");
}

CommandResult persistentWr(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executePersistentWr(u32(a, 0));
    if (is(a, {I, I}))
        return c.executePersistentWr(u32(a, 0), u32(a, 1));
    return refuseArguments(log, "persistent_wr");
}

CommandResult silence(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {}))
        return c.executeSilence(0xFFFFFFFFu);
    if (is(a, {I}))
        return c.executeSilence(u32(a, 0));
    return refuseArgument(log, "silence");
}

CommandResult wakeup(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {}))
        return c.executeWakeup(500);
    if (is(a, {I}))
        return c.executeWakeup(u32(a, 0));
    return refuseArguments(log, "wakeup");
}

CommandResult factoryreset(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {}))
        return c.executeFactoryreset();
    if (is(a, {I}))
        return c.executeFactoryreset(u32(a, 0));
    return refuseArguments(log, "factoryreset");
}

CommandResult monInit(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMonInit(u32(a, 0), 0, 0);
    if (is(a, {I, I}))
        return c.executeMonInit(u32(a, 0), i32(a, 1), 0);
    if (is(a, {I, I, I}))
        return c.executeMonInit(u32(a, 0), i32(a, 1), u32(a, 2));
    return refuseArguments(log, "mon_init");
}

CommandResult monOn(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMonOn(u32(a, 0), 1);
    if (is(a, {I, I}))
        return c.executeMonOn(u32(a, 0), u32(a, 1));
    return refuseArguments(log, "mon_on");
}

CommandResult monSet(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMonSet(u32(a, 0), {});
    if (is(a, {I, V}))
        return c.executeMonSet(u32(a, 0), list<uint32_t>(a, 1));
    if (a.size() >= 2 && a[0].getKind() == CommandArg::Integer) {
        std::vector<uint32_t> data;
        if (!integerList(a, 1, data)) {
            logIntegerList(log, "mon_set");
            return CommandResult(KX_ERR_UNKNOWN_COMMAND);
        }
        return c.executeMonSet(u32(a, 0), data);
    }
    return refuseArguments(log, "mon_set");
}

CommandResult monFrame(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I, I}))
        return c.executeMonFrame(u32(a, 0), u32(a, 1), 0, {});
    if (is(a, {I, I, I}))
        return c.executeMonFrame(u32(a, 0), u32(a, 1), i32(a, 2), {});
    if (is(a, {I, I, I, V}))
        return c.executeMonFrame(u32(a, 0), u32(a, 1), i32(a, 2), list<uint32_t>(a, 3));
    if (a.size() < 4)
        return refuseArguments(log, "mon_frame");
    std::vector<uint32_t> all;
    if (!integerList(a, 0, all)) {
        logIntegerList(log, "mon_frame");
        return CommandResult(KX_ERR_UNKNOWN_COMMAND);
    }
    return c.executeMonFrame(all[0], all[1], static_cast<int32_t>(all[2]),
                             std::vector<uint32_t>(all.begin() + 3, all.end()));
}

CommandResult monType(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMonType(u32(a, 0), 0xFFFFFFFFu);
    if (is(a, {I, I}))
        return c.executeMonType(u32(a, 0), u32(a, 1));
    return refuseArguments(log, "mon_type");
}

CommandResult monXmit(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMonXmit(u32(a, 0), 0);
    if (is(a, {I, I}))
        return c.executeMonXmit(u32(a, 0), u32(a, 1));
    return refuseArguments(log, "mon_xmit");
}

CommandResult setsig(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I, V}))
        return c.executeSetsig(u32(a, 0), list<int64_t>(a, 1));
    if (is(a, {I, I}))
        return c.executeSetsig(u32(a, 0), i64(a, 1));
    if (is(a, {I, I, I}))
        return c.executeSetsig(u32(a, 0), i64(a, 1), u32(a, 2));
    return refuseArguments(log, "setsig");
}

CommandResult getsig(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeGetsig(u32(a, 0), 0);
    if (is(a, {I, I}))
        return c.executeGetsig(u32(a, 0), u32(a, 1));
    return refuseArguments(log, "getsig");
}

CommandResult varwr(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I, I, V}))
        return c.executeVarwr(u32(a, 0), i32(a, 1), list<int64_t>(a, 2));
    if (is(a, {I, I, I, I}))
        return c.executeVarwr(u32(a, 0), i32(a, 1), u32(a, 2), i64(a, 3));
    if (is(a, {I, I, Q}))
        return c.executeVarwr(u32(a, 0), i32(a, 1), a[2].getText());
    return refuseArguments(log, "varwr");
}

// The schedule number of "start": an integer argument parsed from text.
bool scheduleNumber(std::string_view text, CommandArg& schedule)
{
    utility::EmptyLogger quiet;
    auto arg = parseCommandArg(quiet, text);
    if (!arg.first || arg.second.getKind() != CommandArg::Integer)
        return false;
    schedule = std::move(arg.second);
    return true;
}

bool startForm(const Args& a, CommandArg& schedule)
{
    constexpr std::string_view kSchedule = "schedule";
    constexpr std::string_view kScheduleIs = "schedule=";
    if (is(a, {W}) && a[0].textView().substr(0, kScheduleIs.size()) == kScheduleIs)
        return scheduleNumber(a[0].textView().substr(kScheduleIs.size()), schedule);
    if (is(a, {W, I}) && (a[0].textView() == kSchedule || a[0].textView() == kScheduleIs)) {
        schedule = a[1];
        return true;
    }
    if (is(a, {W, W, I}) && a[0].textView() == kSchedule && a[1].textView() == "=") {
        schedule = a[2];
        return true;
    }
    if (is(a, {W, W}) && a[0].textView() == kSchedule && a[1].textView().substr(0, 1) == "=")
        return scheduleNumber(a[1].textView().substr(1), schedule);
    return false;
}

CommandResult start(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {}))
        return c.executeStart();
    CommandArg schedule;
    if (startForm(a, schedule)) {
        // A number inside a word meets the width check here.
        if (!integerFits32Bits("start", "schedule", schedule, log))
            return CommandResult(KX_ERR_INVALID_PARAMETER);
        return c.executeStartSchedule(schedule.toUInt32());
    }
    return refuse(log, "invalid first argument for command 'start', must be 'schedule' followed by an integer value!");
}

CommandResult addsig(Channel& c, const Args& a, ICommandParserLogger& log)
{
    std::vector<uint64_t> values;
    if (a.size() < 2 || a.size() > 5 || !integerList(a, 0, values))
        return refuseArguments(log, "addsig");
    return c.executeAddsig(u32(a, 0), i64(a, 1), std::vector<uint64_t>(values.begin() + 2, values.end()));
}

CommandResult inject(Channel& c, const Args& a, ICommandParserLogger& log)
{
    // The data with a length before it moves the later arguments one on.
    const bool withLength = a.size() >= 3 && a[2].getKind() == CommandArg::Integer;
    const std::size_t data = withLength ? 3 : 2;
    const int32_t length = withLength ? i32(a, 2) : -1;
    const bool plain = withLength ? is(a, {I, I, I, V, I, I}) : is(a, {I, I, V, I, I});
    const bool filled = withLength ? is(a, {I, I, I, V, I, I, W, I}) : is(a, {I, I, V, I, I, W, I});
    if (!plain && !filled)
        return refuseArguments(log, "inject");
    int32_t fill = -1;
    if (filled) {
        if (a[data + 3].textView() != "fill")
            return refuse(log, "invalid argument for command 'inject', at position " + std::to_string(data + 4) +
                                   " it must be 'fill' followed by an integer value!");
        fill = i32(a, data + 4);
    }
    return c.executeInject(u32(a, 0), u32(a, 1), length, list<uint32_t>(a, data), u32(a, data + 1),
                           u32(a, data + 2), fill);
}

CommandResult schedmode(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeSchedmode(u32(a, 0));
    if (is(a, {I, I}))
        return c.executeSchedmode(u32(a, 0), u32(a, 1));
    return refuseArguments(log, "schedmode");
}

CommandResult debug(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeDebug(u32(a, 0));
    if (is(a, {}))
        return c.executeDebug(0xFFFFFFFFu);
    return refuseArguments(log, "debug");
}

CommandResult macroExec(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMacroExec(u32(a, 0), {});
    if (is(a, {I, V}))
        return c.executeMacroExec(u32(a, 0), list<int64_t>(a, 1));
    if (a.size() < 2)
        return refuseArguments(log, "macro_exec");
    std::vector<int64_t> parameters;
    if (a[0].getKind() != CommandArg::Integer || !integerList(a, 1, parameters)) {
        logIntegerList(log, "macro_exec");
        return CommandResult(KX_ERR_UNKNOWN_COMMAND);
    }
    return c.executeMacroExec(u32(a, 0), parameters);
}

CommandResult macroAbort(Channel& c, const Args& a, ICommandParserLogger& log)
{
    if (is(a, {I}))
        return c.executeMacroAbort(i32(a, 0));
    if (is(a, {}))
        return c.executeMacroAbort(-1);
    return refuseArguments(log, "macro_abort");
}

// ---- The table, in registration order ----

// An entry whose pattern the table checks: one call of the channel.
#define KX_ENTRY(call) \
    [](Channel& c, [[maybe_unused]] const Args& a, ICommandParserLogger&) -> CommandResult { return call; }

constexpr CommandRow kRows[] = {
    row("version", {}, KX_ENTRY(c.executeVersion())),
    row("reset", {}, KX_ENTRY(c.executeReset())),
    row("pullup", {W}, pullup),
    row("readspeed", {}, KX_ENTRY(c.executeReadspeed())),
    row("writespeed", {I}, KX_ENTRY(c.executeWritespeed(u32(a, 0)))),
    row("status", {}, KX_ENTRY(c.executeStatus())),
    row("targetcfg_wr", {I, I}, KX_ENTRY(c.executeTargetcfgWr(u32(a, 0), u32(a, 1)))),
    row("targetcfg_rd", {I}, KX_ENTRY(c.executeTargetcfgRd(u32(a, 0)))),
    own("persistent_wr", persistentWr),
    row("persistent_rd", {I}, KX_ENTRY(c.executePersistentRd(u32(a, 0)))),
    row("ascii", {I}, KX_ENTRY(c.executeAscii(u32(a, 0)))),
    own("silence", silence),
    row("targetid", {}, KX_ENTRY(c.executeTargetid())),
    row("log", {T}, KX_ENTRY(c.executeLog(a[0].getText()))),
    row("sdfinfo", {}, KX_ENTRY(c.executeSdfinfo())),
    row("hwtype", {}, KX_ENTRY(c.executeHwtype())),
    row("reboot", {}, KX_ENTRY(c.executeReboot())),
    row("hwstatus", {}, KX_ENTRY(c.executeHwstate())),
    own("wakeup", wakeup),
    row("hwstate", {}, KX_ENTRY(c.executeHwstate())),
    row("rtcset", {I, I, I, I, I, I},
        KX_ENTRY(c.executeRtcset(u32(a, 0), u32(a, 1), u32(a, 2), u32(a, 3), u32(a, 4), u32(a, 5)))),
    row("rtcget", {}, KX_ENTRY(c.executeRtcget())),
    row("output", {I, I}, KX_ENTRY(c.executeOutput(u32(a, 0), u32(a, 1)))),
    own("__raw", nullptr),
    row("sysinfo", {I}, KX_ENTRY(c.executeSysinfo(u32(a, 0)))),
    own("factoryreset", factoryreset),
    own("mon_init", monInit),
    own("mon_on", monOn),
    row("mon_off", {I}, KX_ENTRY(c.executeMonOff(u32(a, 0)))),
    own("mon_set", monSet),
    row("mon_unset", {I}, KX_ENTRY(c.executeMonUnset(u32(a, 0)))),
    own("mon_frame", monFrame),
    row("mon_reset", {}, KX_ENTRY(c.executeMonReset())),
    own("mon_type", monType),
    own("mon_xmit", monXmit),
    wide(own("setsig", setsig), at(1), at(1)),
    own("getsig", getsig),
    wide(own("varwr", varwr), at(3), at(2)),
    row("varrd", {I, I, I}, KX_ENTRY(c.executeVarrd(u32(a, 0), i32(a, 1), u32(a, 2)))),
    row("nop", {}, KX_ENTRY(c.executeNop())),
    row("channel", {}, KX_ENTRY(c.executeChannel())),
    own("start", start),
    row("restart", {}, KX_ENTRY(c.executeRestart())),
    row("stop", {}, KX_ENTRY(c.executeStop())),
    row("sleep", {}, KX_ENTRY(c.executeSleep())),
    row("disframe", {I, I}, KX_ENTRY(c.executeDisframe(u32(a, 0), u32(a, 1)))),
    row("dissig", {I, I}, KX_ENTRY(c.executeDissignal(u32(a, 0), u32(a, 1)))),
    row("dissignal", {I, I}, KX_ENTRY(c.executeDissignal(u32(a, 0), u32(a, 1)))),
    row("nodisframe", {I}, KX_ENTRY(c.executeDisframe(u32(a, 0), 0))),
    row("nodissignal", {I}, KX_ENTRY(c.executeDissignal(u32(a, 0), 0))),
    row("frameset", {I, I}, KX_ENTRY(c.executeFrameset(u32(a, 0), u32(a, 1)))),
    row("freezesig", {I}, KX_ENTRY(c.executeFreezesig(u32(a, 0)))),
    wide(own("addsig", addsig), at(1) | at(2) | at(3) | at(4), 0),
    own("inject", inject),
    row("sigfuncmodify", {I, I, I, I, I},
        KX_ENTRY(c.executeSigfuncmodify(u32(a, 0), u32(a, 1), u32(a, 2), u32(a, 3), u32(a, 4)))),
    row("setnodesimu", {I, I}, KX_ENTRY(c.executeSetnodesimu(u32(a, 0), u32(a, 1)))),
    row("getnodesimu", {I}, KX_ENTRY(c.executeGetnodesimu(u32(a, 0)))),
    own("schedmode", schedmode),
    row("schedstate", {}, KX_ENTRY(c.executeSchedstate())),
    row("schedule", {I}, KX_ENTRY(c.executeSchedule(u32(a, 0)))),
    row("crcsection", {I}, KX_ENTRY(c.executeCrcsection(u32(a, 0)))),
    own("debug", debug),
    row("auxout", {I, I}, KX_ENTRY(c.executeAuxout(u32(a, 0), i32(a, 1)))),
    row("dtlmsg", {}, KX_ENTRY(c.executeDtlmsg())),
    row("dtlmode", {I}, KX_ENTRY(c.executeDtlmodeCommand(u32(a, 0)))),
    row("sendmsterreq", {}, KX_ENTRY(c.executeSendmasterreq())),
    row("sendslaveresp", {}, KX_ENTRY(c.executeSendslaveresp())),
    row("coolresp", {}, KX_ENTRY(c.executeCoolresp())),
    row("coolnode", {}, KX_ENTRY(c.executeCoolnode())),
    row("tstampzero", {}, KX_ENTRY(c.executeTstampzero())),
    row("forcechecksum", {I}, KX_ENTRY(c.executeForcechecksum(u32(a, 0)))),
    row("sysvar_wr", {T, I}, KX_ENTRY(c.executeSysvarWr(a[0].getText(), u32(a, 1)))),
    row("sysvar_rd", {T}, KX_ENTRY(c.executeSysvarRd(a[0].getText()))),
    row("macro_rstr", {I}, KX_ENTRY(c.executeMacroRstr(u32(a, 0)))),
    wide(own("macro_exec", macroExec), kFromSecond, at(1)),
    row("macro_result", {I}, KX_ENTRY(c.executeMacroResult(u32(a, 0)))),
    own("macro_abort", macroAbort),
    row("macro_state", {I}, KX_ENTRY(c.executeMacroState(u32(a, 0)))),
};

#undef KX_ENTRY

static_assert(std::size(kRows) == kCommandCount, "the command language has 78 entries");

} // namespace

std::span<const CommandRow> commandReference() { return kRows; }

} // namespace kestrix
