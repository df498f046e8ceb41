// The command exports: command lines through the command table, raw DP
// messages, the answer functions on a channel's or a connection's last
// answer, and the macro results.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "channel/KXCCommandLogger.h"
#include "channel/KXCCommandsHandler.h"
#include "channel/KXCCommandsHandlerArgs.h"
#include "device/Connection.h"
#include "device/ConnectionASCII.h"
#include "device/BaseDeviceConnection.h"
#include "channel/Transaction.h"
#include "dp/DpCodec.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace kestrix;
using namespace kestrix::api;

namespace {

using Answer = std::vector<CommandResultEntry>;

// The last answer that a handle selects: a channel's, else a connection's.
bool selectAnswer(KXC_HANDLE handle, Answer& answer)
{
    if (const ChannelCall channel = resolveChannel(handle)) {
        answer = channel->getLastAnswer();
        return true;
    }
    if (const std::shared_ptr<Connection> connection = resolveConnection(handle)) {
        answer = connection->getLastAnswer();
        return true;
    }
    return false;
}

int failHandle()
{
    failArgument("handle is not valid");
    return KXC_ERR_INVALID_HANDLE;
}

int failParameterNull(const char* name)
{
    return failArgument(std::string("parameter \"") + name + "\" should not be null");
}

int failNameEmpty()
{
    return failArgument("parameter \"name\" should not be empty");
}

// One pointer argument of an answer function, checked in its order; the
// answer name's check has its own text, and an empty name may end the call.
constexpr const char* kNameCheck = "name";
struct PointerCheck {
    const void* pointer;
    const char* name;
    bool emptyTextEnds = false;
};

int failNoAnswerData()
{
    return failWith(KXC_ERR_NO_ANSWER_DATA, "the last answer holds no values");
}

int failNoEntry(const std::string& which, std::size_t count)
{
    return failWith(KXC_ERR_NO_ANSWER_ENTRY,
                    "the last answer has no value " + which + " (it holds " + std::to_string(count) + ")");
}

// The steps every answer function shares: the handle (with its text), the
// pointer checks, an empty answer, the entry found (named by which), then
// the function's own action on it.
template <class Find, class Act>
int withAnswerEntry(KXC_HANDLE handle, std::initializer_list<PointerCheck> checks, const std::string& which,
                    Find find, Act act)
{
    Answer answer;
    if (!selectAnswer(handle, answer))
        return failHandle();
    for (const PointerCheck& check : checks) {
        if (!check.pointer)
            return check.name == kNameCheck ? failNameEmpty() : failParameterNull(check.name);
        if (check.emptyTextEnds && *static_cast<const char*>(check.pointer) == '\0')
            return KXC_OK;
    }
    if (answer.empty())
        return failNoAnswerData();
    const CommandResultEntry* entry = find(answer);
    return entry ? act(*entry) : failNoEntry(which, answer.size());
}

auto byName(const char* name)
{
    return [name](const Answer& answer) -> const CommandResultEntry* {
        for (const CommandResultEntry& entry : answer) {
            if (entry.name == name)
                return &entry;
        }
        return nullptr;
    };
}

// A name as the texts quote it: at most its first 64 characters.
std::string namedText(const char* name)
{
    constexpr std::size_t kShown = 64;
    const std::string whole = name ? name : "";
    return "named \"" + (whole.size() > kShown ? whole.substr(0, kShown) + "..." : whole) + "\"";
}

std::string numberText(uint64_t index)
{
    return "number " + std::to_string(index);
}

auto byIndex(uint64_t index)
{
    return [index](const Answer& answer) { return index < answer.size() ? &answer[index] : nullptr; };
}

int typeOf(const CommandResultEntry& entry, int* type, uint64_t* length)
{
    *type = static_cast<int>(entry.kind);
    *length = entry.length;
    return KXC_OK;
}

// Copies an entry's data and, when there is room, a zero byte.
int copyEntry(const CommandResultEntry& entry, void* buffer, uint64_t length)
{
    if (entry.length > length)
        return failArgument("size of buffer too small (is: " + std::to_string(length) +
                            " needed: " + std::to_string(entry.length) + ")");
    auto* out = static_cast<uint8_t*>(buffer);
    std::memcpy(out, entry.data.data(), static_cast<std::size_t>(entry.length));
    if (length > entry.length)
        out[entry.length] = 0;
    return KXC_OK;
}

// The channel number of a raw message: the signed 16-bit big-endian value
// after the first "chid" that a 16-bit value tag follows; -1 without one.
int32_t rawChannelNumber(const uint8_t* bytes, uint32_t length)
{
    static constexpr uint8_t kPattern[] = {'c', 'h', 'i', 'd', DP_TAG_I16};
    for (uint32_t i = 0; length >= sizeof kPattern + 2 && i <= length - sizeof kPattern - 2; ++i) {
        if (std::memcmp(bytes + i, kPattern, sizeof kPattern) == 0) {
            const uint8_t* value = bytes + i + sizeof kPattern;
            return static_cast<int16_t>(static_cast<uint16_t>(value[0] << 8 | value[1]));
        }
    }
    return -1;
}

uint32_t low32(const CommandResultEntry& entry)
{
    uint32_t value = 0;
    std::memcpy(&value, entry.data.data(), sizeof value);
    return value;
}

// Copies a text and its zero byte when the buffer holds both.
int copyText(const std::string& text, char* dstbuf, int buflen, int success)
{
    if (static_cast<std::size_t>(buflen) <= text.size())
        return failArgument("buflen too small, should be at least " + std::to_string(text.size() + 1) + " bytes");
    std::memcpy(dstbuf, text.c_str(), text.size() + 1);
    return success;
}

using SteadyClock = std::chrono::steady_clock;

} // namespace

int KXC_sendCommand(KXC_HANDLE handle, const char* command)
{
    CallTrace trace("KXC_sendCommand", TracePointer{"handle", handle}, TraceText{"command", command});
    const ChannelCall channel = resolveChannel(handle);
    const std::shared_ptr<Connection>& connection = channel.connection;
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!command)
        return trace.result(failNull("command"));
    switch (static_cast<ConnectionState>(connection->getState())) {
    case ConnectionState::Established: break;
    case ConnectionState::SectionDownloading:
    case ConnectionState::SdfDownloading:
        return trace.result(failWith(KXC_ERR_DOWNLOADING, "KXC_sendCommand: the connection is downloading an SDF; "
                                                          "commands are taken again once it ended"));
    default: return trace.result(KXC_ERR_INVALID_HANDLE);
    }
    if (BaseDeviceConnection* transport = connection->getTransport(); transport && transport->getDebugLog().isOpen())
        transport->getDebugLog().logf(5, "%s%s", makeChannelIdPrefix(channel.channel).c_str(), command);
    KXCCommandsHandlerArgs args(channel.channel.get());
    KXCCommandLogger logger;
    KXCCommandsHandler::getInstance().executeCommandLine(command, args, logger);
    return trace.result(args.getResultCode());
}

int KXC_sendASCIICommand(KXC_HANDLE handle, const char* command, char* buffer, int bufferLength, int timeout_ms)
{
    CallTrace trace("KXC_sendASCIICommand", TracePointer{"handle", handle}, TraceText{"command", command},
                    TracePointer{"buffer", buffer}, TraceSigned{"bufferLength", bufferLength},
                    TraceSigned{"timeout_ms", timeout_ms});
    // Only a connection of the text-line kind takes this command.
    const std::shared_ptr<ConnectionASCII> connection =
        std::dynamic_pointer_cast<ConnectionASCII>(resolveAnyConnection(handle));
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!command)
        return trace.result(failNull("command"));
    if (!buffer)
        return trace.result(failNull("buffer"));
    if (bufferLength < 1)
        return trace.result(failNotPositive("bufferLength"));
    connection->clearAnswers();
    int32_t result = connection->sendCommand(command);
    if (result == 0)
        result = connection->waitForAnswer(buffer, bufferLength, timeout_ms);
    switch (result) {
    case KXC_ERR_NOT_OPENED: return trace.result(failWith(result, "the text-line connection is not open"));
    case KXC_ERR_TIMEOUT:
        return trace.result(failWith(result, "no answer line came within " + std::to_string(timeout_ms) + " ms"));
    case KXC_ERR_INVALID_PARAMETER:
        return trace.result(failArgument("the answer line does not fit into bufferLength " +
                                         std::to_string(bufferLength) + " with its zero byte"));
    default: return trace.result(result);
    }
}

int KXC_sendRaw(KXC_HANDLE handle, const uint8_t* command, const uint32_t* length)
{
    CallTrace trace("KXC_sendRaw", TracePointer{"handle", handle}, TracePointer{"command", command},
                    TracePointer{"length", length});
    const std::shared_ptr<Connection> connection = resolveConnection(handle);
    if (!connection)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!command)
        return trace.result(failNull("command"));
    if (!length)
        return trace.result(failNull("length"));
    char name[64] = {};
    if (*length > static_cast<uint32_t>(INT32_MAX))
        return trace.result(failArgument("length " + std::to_string(*length) + " is above " +
                                         std::to_string(INT32_MAX)));
    if (DP_getMessageName(command, static_cast<int>(*length), name, sizeof name) != 0)
        return trace.result(failArgument("command does not start a named DP message (length " +
                                         std::to_string(*length) + ")"));
    const int32_t chid = rawChannelNumber(command, *length);
    TransactionQueue& queue = connection->getTransactionQueue();
    const std::shared_ptr<Transaction> transaction =
        queue.createRawTransaction(name, command, static_cast<int32_t>(*length), static_cast<uint32_t>(chid));
    if (!transaction)
        return trace.result(failWith(KXC_ERR_RESOURCE, std::string("could not make the transaction of \"") + name + "\""));
    const int32_t code = queue.execute(transaction);
    connection->setLastAnswer(transaction->getCommandResult().getResults());
    return trace.result(code);
}

int KXC_lastAnswerHasData(KXC_HANDLE handle)
{
    CallTrace trace("KXC_lastAnswerHasData", TracePointer{"handle", handle});
    Answer answer;
    if (!selectAnswer(handle, answer))
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(answer.empty() ? KXC_ERR_NO_ANSWER_DATA : KXC_OK);
}

int KXC_getAnswerTypeByName(KXC_HANDLE handle, const char* name, int* type, uint64_t* length)
{
    CallTrace trace("KXC_getAnswerTypeByName", TracePointer{"handle", handle}, TraceText{"name", name},
                    TracePointer{"type", type}, TracePointer{"length", length});
    return trace.result(withAnswerEntry(
        handle, {{type, "type"}, {name, kNameCheck, true}, {length, "length"}}, namedText(name), byName(name),
        [&](const CommandResultEntry& entry) { return typeOf(entry, type, length); }));
}

int KXC_getAnswerTypeByIndex(KXC_HANDLE handle, uint32_t index, int* type, uint64_t* length)
{
    CallTrace trace("KXC_getAnswerTypeByIndex", TracePointer{"handle", handle}, TraceUnsigned{"index", index},
                    TracePointer{"type", type}, TracePointer{"length", length});
    return trace.result(withAnswerEntry(handle, {{type, "type"}, {length, "length"}}, numberText(index), byIndex(index),
                                        [&](const CommandResultEntry& entry) { return typeOf(entry, type, length); }));
}

int KXC_getAnswerByName(KXC_HANDLE handle, const char* name, void* buffer, uint64_t length)
{
    CallTrace trace("KXC_getAnswerByName", TracePointer{"handle", handle}, TraceText{"name", name},
                    TracePointer{"buffer", buffer}, TraceUnsigned{"length", length});
    return trace.result(withAnswerEntry(handle, {{buffer, "buffer"}, {name, kNameCheck}}, namedText(name), byName(name),
                                        [&](const CommandResultEntry& entry) { return copyEntry(entry, buffer, length); }));
}

int KXC_getAnswerByIndex(KXC_HANDLE handle, uint32_t index, void* buffer, uint64_t length)
{
    CallTrace trace("KXC_getAnswerByIndex", TracePointer{"handle", handle}, TraceUnsigned{"index", index},
                    TracePointer{"buffer", buffer}, TraceUnsigned{"length", length});
    return trace.result(withAnswerEntry(handle, {{buffer, "buffer"}}, numberText(index), byIndex(index),
                                        [&](const CommandResultEntry& entry) { return copyEntry(entry, buffer, length); }));
}

int KXC_getAnswerNameByIndex(KXC_HANDLE handle, int index, char* nameBuffer, int* nameBufferLength)
{
    CallTrace trace("KXC_getAnswerNameByIndex", TracePointer{"handle", handle}, TraceSigned{"index", index},
                    TracePointer{"nameBuffer", nameBuffer}, TracePointer{"nameBufferLength", nameBufferLength});
    Answer answer;
    if (!selectAnswer(handle, answer))
        return trace.result(failHandle());
    if (!nameBuffer)
        return trace.result(failParameterNull("nameBuffer"));
    if (!nameBufferLength)
        return trace.result(failParameterNull("nameBufferLength"));
    if (*nameBufferLength < 0)
        return trace.result(failArgument("nameBufferLength should not be negative (is " +
                                         std::to_string(*nameBufferLength) + ")"));
    if (answer.empty())
        return trace.result(failNoAnswerData());
    if (index < 0 || static_cast<std::size_t>(index) >= answer.size())
        return trace.result(failNoEntry("number " + std::to_string(index), answer.size()));
    const std::string& name = answer[static_cast<std::size_t>(index)].name;
    const std::size_t n = std::min(static_cast<std::size_t>(*nameBufferLength), name.size());
    std::memcpy(nameBuffer, name.data(), n);
    nameBuffer[n] = '\0';
    *nameBufferLength = static_cast<int>(n);
    return trace.result(KXC_OK);
}

int KXC_macro_result(KXC_HANDLE handle, int macro_nr, int64_t* return_value, uint32_t timeout_ms)
{
    CallTrace trace("KXC_macro_result", TracePointer{"handle", handle}, TraceSigned{"macro_nr", macro_nr},
                    TracePointer{"return_value", return_value}, TraceUnsigned{"timeout_ms", timeout_ms});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    const auto macro = static_cast<uint16_t>(macro_nr);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    auto write = [return_value](int64_t value) {
        if (return_value)
            *return_value = value;
    };
    int result = 0;
    do {
        std::this_thread::yield();
        MacroResult stored;
        if (channel->getMacroResultStore().get(macro, stored)) {
            switch (stored.getStatus()) {
            case 0: {
                result = KXC_MACRO_RUNNING;
                // Still running: wait for the store's next result instead of
                // asking again; the next round reads it.
                const auto now = SteadyClock::now();
                if (now < deadline)
                    channel->getMacroResultStore().waitForResult(
                        macro, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now), stored);
                break;
            }
            case 1: write(0); return trace.result(KXC_OK);
            case 2: write(static_cast<int64_t>(stored.getValue())); return trace.result(KXC_OK);
            case 3: write(static_cast<int64_t>(stored.getValue())); return trace.result(KXC_MACRO_ERROR_VALUE);
            case 4: write(static_cast<int64_t>(stored.getValue())); return trace.result(KXC_MACRO_EXCEPTION);
            case 7: return trace.result(KXC_MACRO_START_FAILED);
            default: break;
            }
        } else {
            const CommandResult asked = channel->executeMacroResult(macro);
            result = asked.getCode();
            const Answer values = asked.getResults();
            const bool valued = result == 0 || result == KXC_MACRO_ERROR_VALUE || result == KXC_MACRO_EXCEPTION;
            if (valued && values.size() >= 3)
                write(static_cast<int64_t>(static_cast<uint64_t>(low32(values[1])) << 32 | low32(values[2])));
            else if (result == 0)
                // A success without a value would leave the caller's value as
                // if it were the result; the device's own codes stay.
                return trace.result(failWith(KXC_ERR_NOT_AVAILABLE,
                                             "macro " + std::to_string(macro_nr) + " has no result value"));
        }
    } while (result == KXC_MACRO_RUNNING && SteadyClock::now() < deadline);
    return trace.result(result);
}

int KXC_getMacroResultString(KXC_HANDLE handle, int macro_nr, char* dstbuf, int buflen)
{
    CallTrace trace("KXC_getMacroResultString", TracePointer{"handle", handle}, TraceSigned{"macro_nr", macro_nr},
                    TracePointer{"dstbuf", dstbuf}, TraceSigned{"buflen", buflen});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    if (!dstbuf)
        return trace.result(failNull("dstbuf"));
    if (buflen <= 0)
        return trace.result(failNotPositive("buflen"));
    const auto macro = static_cast<uint16_t>(macro_nr);
    if (MacroResult stored; channel->getMacroResultStore().get(macro, stored))
        return trace.result(copyText(stored.getText(), dstbuf, buflen, KXC_OK));
    const CommandResult asked = channel->executeMacroRstr(macro);
    // A command that failed keeps its own code and text (no SDF, no macro of
    // that number, no answer in time).
    if (asked.getCode() < 0)
        return trace.result(asked.getCode());
    const Answer values = asked.getResults();
    if (values.empty() || values.front().kind != CommandResultEntry::Text)
        return trace.result(failWith(KXC_ERR_NOT_AVAILABLE,
                                     "macro " + std::to_string(macro_nr) + " has no result text"));
    return trace.result(copyText(values.front().asText(), dstbuf, buflen, asked.getCode()));
}
