#include "device/KestrixProtocolHandler.h"

#include "core/ErrorCodes.h"
#include "core/ErrorStream.h"
#include "core/Varint.h"
#include "device/Connection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/VarRef.h"

#include <algorithm>

namespace kestrix {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// "varwr" sends at most this many values.
constexpr uint32_t kMaxVarValues = 400;
// A signal value has at most 8 bytes.
constexpr std::size_t kMaxSignalBytes = 8;

int asInt(uint32_t value)
{
    return static_cast<int>(value);
}

// The number a referenced item reports: a signal's number, else its index.
int itemNumber(utils::BaseItem& item)
{
    if (const auto* signal = dynamic_cast<const sdf::model::AbstractSignal*>(&item))
        return signal->signalNr();
    return item.getIndex();
}

// One device command in the making. Elements are appended in separate lists,
// each left open; the first list that does not fit stops the building, and
// such a command is never sent.
class Command {
public:
    Command(Connection& connection, uint32_t channel, const char* name)
        : connection_(connection),
          transaction_(connection.getTransactionQueue().createTransaction(channel, name)),
          ok_(transaction_->getWriter() != nullptr)
    {
    }

    template <class... Args>
    Command& add(Args... args)
    {
        if (ok_)
            ok_ = DP_addElements(transaction_->getWriter(), args..., DP_MORE) == 0;
        return *this;
    }

    Command& addBytes(const std::vector<uint8_t>& bytes)
    {
        // The writer refuses a null block, which an empty vector may give:
        // an "inject" without data bytes (a LIN header poll) must still go out.
        static const uint8_t none = 0;
        const void* data = bytes.empty() ? static_cast<const void*>(&none) : static_cast<const void*>(bytes.data());
        return add(DP_BIN, data, static_cast<int>(bytes.size()));
    }

    // A value reference: its kind, then the value of that kind.
    Command& addVarRef(const sdf::model::VarRef& ref)
    {
        using sdf::model::VarRef;
        switch (ref.getKind()) {
        case VarRef::KIND_CONSTANT:
            return add(DP_INT, 0, DP_LLONG, static_cast<long long>(ref.getValue()));
        case VarRef::KIND_ITEM:
            return ref.getItem() ? add(DP_INT, 1, DP_INT, itemNumber(*ref.getItem())) : *this;
        case VarRef::KIND_BYTE_ARRAY:
            add(DP_INT, 3);
            return addBytes(ref.getBytes());
        case VarRef::KIND_EMPTY:
            return add(DP_INT, 4);
        default:
            return *this;
        }
    }

    // Refuses the command (not sent) with an argument error.
    Command& refuse(const char* reason)
    {
        ok_ = false;
        reason_ = reason;
        return *this;
    }

    TransactionPtr execute() { return finish(true); }
    TransactionPtr post() { return finish(false); }

private:
    TransactionPtr finish(bool wait)
    {
        TransactionQueue& queue = connection_.getTransactionQueue();
        if (!ok_ || queue.finishCommand(transaction_) != 0) {
            transaction_->setResultCode(KX_ERR_INVALID_PARAMETER);
            debug::ErrorStream("", 0, "", "default")
                << "command \"" << transaction_->getCommandName()
                << "\" not sent: " << reason_;
            return transaction_;
        }
        if (wait)
            queue.execute(transaction_);
        else
            queue.post(transaction_);
        return transaction_;
    }

    Connection& connection_;
    TransactionPtr transaction_;
    bool ok_;
    const char* reason_ = "its arguments do not fit into the command message";
};

// The answer check of the commands whose code the builder reports.
TransactionPtr checkCode(TransactionPtr transaction, const char* text)
{
    const int32_t code = transaction->getResultCode();
    if (code != 0)
        debug::ErrorStream("", 0, "", "default") << text << code;
    return transaction;
}

// The data block of the array form of "varwr": a format byte, then the
// values as bytes (format 0) or as varints (format 1, when one is 256 or more).
std::vector<uint8_t> varValueBlock(const uint64_t* values, uint32_t count)
{
    const uint32_t n = values ? std::min(count, kMaxVarValues) : 0;
    const bool wide = std::any_of(values, values + n, [](uint64_t v) { return v >= 256; });
    std::vector<uint8_t> block{static_cast<uint8_t>(wide ? 1 : 0)};
    if (wide) {
        utils::encodeVarintArray(values, n, block);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            block.push_back(static_cast<uint8_t>(values[i]));
    }
    return block;
}

std::vector<uint8_t> lowBytes(const std::vector<uint32_t>& entries)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(entries.size());
    for (uint32_t entry : entries)
        bytes.push_back(static_cast<uint8_t>(entry));
    return bytes;
}

} // namespace

#define KX_SIMPLE(op, message)                                                               \
    TransactionPtr KestrixProtocolHandler::op(uint32_t channel)                              \
    {                                                                                        \
        return Command(*connection_, channel, message).execute();                            \
    }
#define KX_ONE_INT(op, message)                                                              \
    TransactionPtr KestrixProtocolHandler::op(uint32_t channel, uint32_t a)                  \
    {                                                                                        \
        return Command(*connection_, channel, message).add(DP_INT, asInt(a)).execute();      \
    }
#define KX_TWO_INTS(op, message)                                                             \
    TransactionPtr KestrixProtocolHandler::op(uint32_t channel, uint32_t a, uint32_t b)      \
    {                                                                                        \
        return Command(*connection_, channel, message)                                       \
            .add(DP_INT, asInt(a), DP_INT, asInt(b))                                         \
            .execute();                                                                      \
    }

KX_SIMPLE(version, "version")
KX_SIMPLE(readspeed, "readspeed")
KX_SIMPLE(status, "status")
KX_SIMPLE(factoryreset, "factoryreset")
KX_SIMPLE(hwtype, "hwtype")
KX_SIMPLE(reboot, "reboot")
KX_SIMPLE(hwstate, "hwstate")
KX_SIMPLE(monReset, "mon_reset")
KX_SIMPLE(channel, "channel")
KX_SIMPLE(stop, "stop")
KX_SIMPLE(start, "start")
KX_SIMPLE(restart, "restart")
KX_SIMPLE(sleep, "sleep")
KX_SIMPLE(dtlsg, "dtlsg")
KX_SIMPLE(schedstate, "schedstate")
KX_SIMPLE(sendmasterreq, "sendmasterreq")
KX_SIMPLE(sendslaveresp, "sendslaveresp")
KX_SIMPLE(coolresp, "coolresp")
KX_SIMPLE(coolnode, "coolnode")
KX_SIMPLE(tstampzero, "tstampzero")
KX_SIMPLE(rtcget, "rtcget")
KX_SIMPLE(sdfinfo, "sdfinfo")

KX_ONE_INT(writespeed, "writespeed")
KX_ONE_INT(targetcfgRd, "targetcfg_rd")
KX_ONE_INT(persistentWr, "persistent_wr")
KX_ONE_INT(persistentRd, "persistent_rd")
KX_ONE_INT(ascii, "ascii")
KX_ONE_INT(sysinfo, "sysinfo")
KX_ONE_INT(factoryreset, "factoryreset")
KX_ONE_INT(wakeup, "wakeup")
KX_ONE_INT(monOff, "mon_off")
KX_ONE_INT(monUnset, "mon_unset")
KX_ONE_INT(macroRstr, "macro_rstr")
KX_ONE_INT(macroResult, "macro_result")
KX_ONE_INT(macroState, "macro_state")
KX_ONE_INT(crcsection, "crcsection")
KX_ONE_INT(freezesig, "freezesig")
KX_ONE_INT(getnodesimu, "getnodesimu")
KX_ONE_INT(schedmode, "schedmode")
KX_ONE_INT(schedule, "schedule")
KX_ONE_INT(forcechecksum, "forcechecksum")

KX_TWO_INTS(targetcfgWr, "targetcfg_wr")
KX_TWO_INTS(persistentWr, "persistent_wr")
KX_TWO_INTS(output, "output")
KX_TWO_INTS(monOn, "mon_on")
KX_TWO_INTS(monXmit, "mon_xmit")
KX_TWO_INTS(disframe, "disframe")
KX_TWO_INTS(dissignal, "dissignal")
KX_TWO_INTS(frameset, "frameset")
KX_TWO_INTS(setnodesimu, "setnodesimu")
KX_TWO_INTS(schedmode, "schedmode")
KX_TWO_INTS(auxout, "auxout")

#undef KX_SIMPLE
#undef KX_ONE_INT
#undef KX_TWO_INTS

TransactionPtr KestrixProtocolHandler::reset(uint32_t channel)
{
    return checkCode(Command(*connection_, channel, "reset").execute(), "reset failed with code ");
}

TransactionPtr KestrixProtocolHandler::pullupMaster(uint32_t channel)
{
    return Command(*connection_, channel, "pullup").add(DP_FIELD_NAME, "master").execute();
}

TransactionPtr KestrixProtocolHandler::pullupSlave(uint32_t channel)
{
    return Command(*connection_, channel, "pullup").add(DP_FIELD_NAME, "slave").execute();
}

TransactionPtr KestrixProtocolHandler::pullupAuto(uint32_t channel)
{
    return Command(*connection_, channel, "pullup").add(DP_FIELD_NAME, "auto").execute();
}

TransactionPtr KestrixProtocolHandler::silence(uint32_t channel, uint32_t mode)
{
    Command command(*connection_, channel, "silence");
    if (mode != kNone)
        command.add(DP_INT, asInt(mode));
    return checkCode(command.execute(), "silence failed with code ");
}

TransactionPtr KestrixProtocolHandler::targetid(_KXC_TARGETID& record)
{
    TransactionPtr transaction = Command(*connection_, 0, "targetid").execute();
    const int32_t code = transaction->getResultCode();
    if (code != 0) {
        debug::ErrorStream("", 0, "", "kxlib.internals") << "targetid failed with code " << code;
        return transaction;
    }
    const int rc = DP_getElements(
        transaction->getAnswerReader(), DP_NAMED_USHORT, "hwtype", &record.hwtype, DP_NAMED_USHORT,
        "version", &record.version, DP_NAMED_USHORT, "build", &record.build, DP_NAMED_USHORT,
        "flags", &record.flags, DP_NAMED_LONG, "snum", reinterpret_cast<int32_t*>(&record.snum),
        DP_NAMED_LONG, "heap", reinterpret_cast<int32_t*>(&record.heap), DP_NAMED_LONG, "spare",
        reinterpret_cast<int32_t*>(&record.spare), DP_NAMED_STR, "name", record.name,
        static_cast<int>(sizeof(record.name)), DP_MORE);
    if (rc != 0) {
        debug::ErrorStream("", 0, "", "kxlib.internals")
            << "parsing of targetid response failed with code " << rc;
        // An identity that cannot be read is no success.
        transaction->setResultCode(KX_ERR_MESSAGE_FORMAT);
    }
    return transaction;
}

TransactionPtr KestrixProtocolHandler::sendCommand(uint32_t channel, const std::string& name,
                                                   const std::vector<int32_t>& values)
{
    Command command(*connection_, channel, name.c_str());
    for (int32_t value : values)
        command.add(DP_INT, static_cast<int>(value));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::monInit(uint32_t channel, uint32_t first, uint32_t second,
                                               uint32_t dspeed)
{
    Command command(*connection_, channel, "mon_init");
    command.add(DP_INT, asInt(first), DP_INT, asInt(second));
    if (dspeed != 0)
        command.add(DP_NAMED_INT, "dspeed", asInt(dspeed));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::monSet(uint32_t channel, uint32_t frameId,
                                              const std::vector<uint32_t>& data)
{
    Command command(*connection_, channel, "mon_set");
    command.add(DP_INT, asInt(frameId));
    if (data.size() >= 9) {
        command.addBytes(lowBytes(data));
    } else {
        for (uint32_t entry : data)
            command.add(DP_INT, asInt(entry));
    }
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::monType(uint32_t channel, uint32_t first, uint32_t second)
{
    Command command(*connection_, channel, "mon_type");
    command.add(DP_INT, asInt(first));
    if (second != kNone)
        command.add(DP_INT, asInt(second));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::monFrame(uint32_t channel, uint32_t first, uint32_t second,
                                                const std::vector<uint32_t>& entries)
{
    Command command(*connection_, channel, "mon_frame");
    command.add(DP_INT, asInt(first), DP_INT, asInt(second), DP_INT,
                static_cast<int>(entries.size()));
    for (uint32_t entry : entries)
        command.add(DP_INT, asInt(entry));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::nop(uint8_t value)
{
    Command command(*connection_, kNone, "nop");
    if (value != 0)
        command.add(DP_BYTE, static_cast<int>(value));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::downloadStart(uint32_t dataSize, uint32_t flags,
                                                     uint32_t channel)
{
    Command command(*connection_, kNone, "download_start");
    command.add(DP_NAMED_INT, "datasize", asInt(dataSize));
    if (flags != 0)
        command.add(DP_NAMED_INT, "flags", asInt(flags));
    if (channel != kNone)
        command.add(DP_NAMED_INT, "chid", asInt(channel));
    return checkCode(command.execute(), "download_start failed with code ");
}

TransactionPtr KestrixProtocolHandler::downloadEnd(uint32_t crc)
{
    return checkCode(Command(*connection_, kNone, "download_end")
                         .add(DP_NAMED_INT, "crcdownload", asInt(crc))
                         .execute(),
                     "download_end failed with code ");
}

TransactionPtr KestrixProtocolHandler::channel(uint32_t index, _KXC_CHANNELINFO& fields)
{
    TransactionPtr transaction =
        Command(*connection_, kNone, "channel").add(DP_INT, asInt(index)).execute();
    const int32_t code = transaction->getResultCode();
    if (code != 0) {
        debug::ErrorStream("", 0, "", "default") << "channel failed with code " << code;
        return transaction;
    }
    const int rc = DP_getElements(
        transaction->getAnswerReader(), DP_USHORT, &fields.id, DP_USHORT, &fields.type, DP_STR,
        fields.name, static_cast<int>(sizeof(fields.name)), DP_LONG,
        reinterpret_cast<int32_t*>(&fields.maxbaudrate), DP_LONG,
        reinterpret_cast<int32_t*>(&fields.attribute1), DP_LONG,
        reinterpret_cast<int32_t*>(&fields.attribute2), DP_LONG,
        reinterpret_cast<int32_t*>(&fields.attribute3), DP_END);
    if (rc != 0) {
        debug::ErrorStream("", 0, "", "default")
            << "parsing of channel response failed with code " << rc;
        // A channel description that cannot be read is no success.
        transaction->setResultCode(KX_ERR_MESSAGE_FORMAT);
    }
    return transaction;
}

TransactionPtr KestrixProtocolHandler::startSchedule(uint32_t channel, uint32_t schedule)
{
    return Command(*connection_, channel, "start").add(DP_NAMED_INT, "schedule", asInt(schedule)).execute();
}

TransactionPtr KestrixProtocolHandler::macroExec(uint32_t channel, uint32_t macro,
                                                 const std::vector<int64_t>& parameters)
{
    Command command(*connection_, channel, "macro_exec");
    command.add(DP_INT, asInt(macro));
    // Each parameter goes out as a constant value reference.
    for (int64_t parameter : parameters)
        command.add(DP_INT, 0, DP_LLONG, static_cast<long long>(parameter));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::macroAbort(uint32_t channel, int32_t macro)
{
    Command command(*connection_, channel, "macro_abort");
    if (macro >= 0 && connection_->protocolSupportVersion() >= 1)
        command.add(DP_INT, static_cast<int>(macro));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::debug(uint32_t channel, uint32_t value)
{
    Command command(*connection_, channel, "debug");
    if (value != kNone)
        command.add(DP_INT, asInt(value));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::dtlmode(uint32_t channel, uint32_t mode)
{
    return checkCode(Command(*connection_, channel, "dtlmode").add(DP_INT, asInt(mode)).execute(),
                     "dtlmode failed with code ");
}

TransactionPtr KestrixProtocolHandler::setsig(uint32_t channel, uint32_t signal,
                                              const std::vector<uint32_t>& bytes)
{
    if (bytes.size() > kMaxSignalBytes)
        return Command(*connection_, channel, "setsig").refuse("a signal value has at most 8 bytes").execute();
    if (connection_->protocolSupportVersion() >= 1) {
        uint64_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            value |= static_cast<uint64_t>(bytes[i] & 0xFF) << (8 * i);
        return setsig(channel, signal, static_cast<int64_t>(value));
    }
    return Command(*connection_, channel, "setsig").add(DP_INT, asInt(signal)).addBytes(lowBytes(bytes)).execute();
}

TransactionPtr KestrixProtocolHandler::setsig(uint32_t channel, uint32_t signal, int64_t value)
{
    return Command(*connection_, channel, "setsig")
        .add(DP_INT, asInt(signal), DP_LLONG, static_cast<long long>(value))
        .execute();
}

TransactionPtr KestrixProtocolHandler::setsig(uint32_t channel, uint32_t signal, int64_t value,
                                              uint32_t third)
{
    return Command(*connection_, channel, "setsig")
        .add(DP_INT, asInt(signal), DP_LLONG, static_cast<long long>(value), DP_INT, asInt(third))
        .execute();
}

TransactionPtr KestrixProtocolHandler::getsig(uint32_t channel, uint32_t signal, uint32_t second)
{
    Command command(*connection_, channel, "getsig");
    command.add(DP_INT, asInt(signal));
    if (second != 0)
        command.add(DP_INT, asInt(second));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::varwr(uint32_t channel, uint32_t first,
                                             const sdf::model::VarRef& ref, const uint64_t* values,
                                             uint32_t count)
{
    return Command(*connection_, channel, "varwr")
        .add(DP_INT, asInt(first))
        .addVarRef(ref)
        .addBytes(varValueBlock(values, count))
        .execute();
}

TransactionPtr KestrixProtocolHandler::varwr(uint32_t channel, uint32_t first,
                                             const sdf::model::VarRef& ref, uint32_t count,
                                             int64_t value)
{
    return Command(*connection_, channel, "varwr")
        .add(DP_INT, asInt(first))
        .addVarRef(ref)
        .add(DP_INT, asInt(std::min(count, kMaxVarValues)), DP_LLONG, static_cast<long long>(value))
        .execute();
}

TransactionPtr KestrixProtocolHandler::varrd(uint32_t channel, uint32_t first,
                                             const sdf::model::VarRef& ref, uint32_t count)
{
    return Command(*connection_, channel, "varrd")
        .add(DP_INT, asInt(first))
        .addVarRef(ref)
        .add(DP_INT, asInt(count))
        .execute();
}

TransactionPtr KestrixProtocolHandler::addsig(uint32_t channel, uint32_t signal, int64_t value,
                                              const std::vector<uint64_t>& further)
{
    Command command(*connection_, channel, "addsig");
    command.add(DP_INT, asInt(signal), DP_LLONG, static_cast<long long>(value));
    for (std::size_t i = 0; i < further.size(); ++i) {
        // The third further value is a 16-bit one.
        if (i == 2)
            command.add(DP_USHORT, static_cast<int>(further[i] & 0xFFFF));
        else
            command.add(DP_ULLONG, static_cast<unsigned long long>(further[i]));
    }
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::inject(bool wait, uint32_t channel, uint32_t first,
                                              uint32_t second, uint32_t length,
                                              const std::vector<uint32_t>& data, uint32_t third,
                                              uint32_t fourth, int32_t fill)
{
    Command command(*connection_, channel, "inject");
    command.add(DP_INT, asInt(first), DP_INT, asInt(second));
    if (connection_->protocolSupportVersion() >= 1)
        command.add(DP_INT, asInt(length));
    command.addBytes(lowBytes(data));
    command.add(DP_INT, asInt(third), DP_INT, asInt(fourth));
    if (fill != -1)
        command.add(DP_NAMED_INT, "fill", static_cast<int>(fill & 0xFF));
    return wait ? command.execute() : command.post();
}

TransactionPtr KestrixProtocolHandler::sigfuncmodify(uint32_t channel, uint32_t a, uint32_t b,
                                                     uint32_t c, uint32_t d, uint32_t e)
{
    return Command(*connection_, channel, "sigfuncmodify")
        .add(DP_INT, asInt(a), DP_INT, asInt(b), DP_INT, asInt(c), DP_INT, asInt(d), DP_INT, asInt(e))
        .execute();
}

TransactionPtr KestrixProtocolHandler::sysvarRd(uint32_t channel, const std::string& name)
{
    return Command(*connection_, channel, "sysvar_rd").add(DP_STR, name.c_str()).execute();
}

TransactionPtr KestrixProtocolHandler::sysvarWr(uint32_t channel, const std::string& name,
                                                uint32_t value)
{
    return Command(*connection_, channel, "sysvar_wr")
        .add(DP_STR, name.c_str(), DP_INT, asInt(value))
        .execute();
}

TransactionPtr KestrixProtocolHandler::rtcset(uint32_t channel, uint32_t a, uint32_t b, uint32_t c,
                                              uint32_t d, uint32_t e, uint32_t f)
{
    return Command(*connection_, channel, "rtcset")
        .add(DP_INT, asInt(a), DP_INT, asInt(b), DP_INT, asInt(c), DP_INT, asInt(d), DP_INT, asInt(e),
             DP_INT, asInt(f))
        .execute();
}

TransactionPtr KestrixProtocolHandler::dmSend(uint32_t channel, const uint8_t* data, uint32_t length)
{
    static const uint8_t kNoData[1] = {0};
    Command command(*connection_, channel, "dm_send");
    if (!data && length != 0)
        command.refuse("no data given");
    else
        command.add(DP_BIN, static_cast<const void*>(data ? data : kNoData), static_cast<int>(length));
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::dmConfig(uint32_t channel, uint32_t first, uint32_t second,
                                                uint32_t third, uint32_t fourth)
{
    Command command(*connection_, channel, "dm_config");
    command.add(DP_UINT, first);
    for (uint32_t value : {second, third, fourth}) {
        if (value != kNone)
            command.add(DP_UINT, value);
    }
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::dmTimer(uint32_t channel, uint32_t first, uint32_t second)
{
    return Command(*connection_, channel, "dm_timer").add(DP_UINT, first, DP_UINT, second).execute();
}

TransactionPtr KestrixProtocolHandler::dmRep(uint32_t channel, uint32_t bytes, uint32_t timeout)
{
    Command command(*connection_, channel, "dm_rep");
    command.add(DP_UINT, bytes);
    if (static_cast<int32_t>(timeout) >= 0)
        command.add(DP_UINT, timeout);
    return command.execute();
}

TransactionPtr KestrixProtocolHandler::dmOpen(uint32_t channel, uint32_t value)
{
    return Command(*connection_, channel, "dm_open").add(DP_UINT, value).execute();
}

TransactionPtr KestrixProtocolHandler::dmPrepare(uint32_t channel, uint32_t mode)
{
    return Command(*connection_, channel, "dm_prepare").add(DP_UINT, mode & 0xFFu).execute();
}

} // namespace kestrix
