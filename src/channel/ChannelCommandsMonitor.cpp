// The command methods of the bus monitor, the device macros, the diagnostic
// transport layer and the direct mode.

#include "channel/ChannelCommandPattern.h"

#include "sdf/model/AbstractSection.h"

#include <algorithm>

namespace kestrix {
namespace {

using namespace commands;
using C = ChannelCommand;


constexpr std::size_t kMaxMacroParameters = 10;
constexpr std::size_t kMaxMacroText = 511;

// The code "macro_result" answers for a stored result, by its status.
constexpr int32_t kMacroStatusCodes[] = {150, 0, 0, 155, 156, -100006, -100006, 153};

int32_t macroStatusCode(uint32_t status)
{
    return status < std::size(kMacroStatusCodes) ? kMacroStatusCodes[status] : -100006;
}

CommandResultEntry intEntry(uint32_t value)
{
    CommandResultEntry entry;
    entry.kind = CommandResultEntry::Integer;
    entry.length = 4;
    for (int b = 0; b < 4; ++b)
        entry.data[b] = static_cast<uint8_t>(value >> (8 * b));
    return entry;
}

// DTL messages go out in chunks of at most 400 bytes; a split message's
// remainder is a 16-bit field.
constexpr uint32_t kDtlChunk = 400;
constexpr uint32_t kDtlMaxLength = 0xFFFF + kDtlChunk;

} // namespace

CommandResult Channel::executeMonInit(uint32_t first, int32_t second, uint32_t third)
{
    CommandResult result = commands::run(*this, C::MonInit, [&](Handler& h, uint32_t n) {
        return h.monInit(n, first, static_cast<uint32_t>(second), third);
    });
    // The monitor replaces the SDF.
    if (result.getCode() == 0)
        setSection(nullptr);
    return result;
}

CommandResult Channel::executeMonOn(uint32_t id, uint32_t mode)
{
    if (const int32_t refused = checkChannelKind(C::MonOn, getKind()))
        return CommandResult(refused);
    const bool lin = getKind() == ChannelLIN;
    const bool versionZero = getConnection()->protocolSupportVersion() < 1;
    uint32_t deviceId = id;
    if (lin && id == kLinAllFrames) {
        deviceId = versionZero ? kLinAllFrames : kDefaultModeBits;
        setDefaultModes(mode, mode);
    } else if (lin && (id & kLinRawMarker)) {
        deviceId = (id & 0xFFu) | (versionZero ? 0 : kRawMarker);
        setFrameMode(id & 0xFFu, mode);
    } else if (lin && versionZero && (id & kDefaultModeBits)) {
        deviceId = kLinAllFrames;
        if (id & kUnknownFrames)
            setUnknownFrameMode(mode);
        if (id & kKnownFrames)
            setKnownFrameMode(mode);
    } else if (lin && versionZero) {
        deviceId = id & 0xFFu;
        setFrameMode(id & 0x1FFFFFFFu, mode);
    } else if (id & kDefaultModeBits) {
        if (id & kUnknownFrames)
            setUnknownFrameMode(mode);
        if (id & kKnownFrames)
            setKnownFrameMode(mode);
    } else {
        setFrameMode(id & 0x1FFFFFFFu, mode);
        if (!lin)
            setFrameMode((id & 0x1FFFFFFFu) | kExtendedKey, mode);
    }
    return commands::resultOf(getConnection()->getProtocolHandler().monOn(getNumber(), deviceId, mode));
}

CommandResult Channel::executeMonOff(uint32_t value)
{
    return commands::run(*this, C::MonOff, [&](Handler& h, uint32_t n) { return h.monOff(n, value); });
}

CommandResult Channel::executeMonSet(uint32_t id, const std::vector<uint32_t>& data)
{
    return commands::run(*this, C::MonSet, [&] { return commands::frameDataFits(data.size()); },
                         [&](Handler& h, uint32_t n) { return h.monSet(n, id, data); });
}

CommandResult Channel::executeMonUnset(uint32_t id)
{
    return commands::run(*this, C::MonUnset, [&](Handler& h, uint32_t n) { return h.monUnset(n, id); });
}

CommandResult Channel::executeMonType(uint32_t first, uint32_t second)
{
    return commands::run(*this, C::MonType, [&](Handler& h, uint32_t n) { return h.monType(n, first, second); });
}

CommandResult Channel::executeMonXmit(uint32_t id, uint32_t slotTime)
{
    return commands::run(*this, C::MonXmit, [&](Handler& h, uint32_t n) { return h.monXmit(n, id, slotTime); });
}

CommandResult Channel::executeMonFrame(uint32_t id, uint32_t second, int32_t length, const std::vector<uint32_t>& data)
{
    return commands::run(
        *this, C::MonFrame,
        [&] {
            if (length >= 0 && static_cast<std::size_t>(length) == data.size())
                return 0;
            return commands::invalidArgument("specified length of data (" + std::to_string(length) +
                                             ") does not match actual data length (" +
                                             std::to_string(data.size()) + ")");
        },
        [&](Handler& h, uint32_t n) { return h.monFrame(n, id, second, data); });
}

CommandResult Channel::executeMonReset()
{
    return commands::run(*this, C::MonReset, [](Handler& h, uint32_t n) { return h.monReset(n); });
}

CommandResult Channel::executeMacroExec(uint32_t macro, const std::vector<int64_t>& parameters)
{
    return commands::run(
        *this, C::MacroExec,
        [&] {
            if (parameters.size() > kMaxMacroParameters)
                return commands::invalidArgument("macro_exec maximum parameter count exceeded");
            // A new run starts without the result of the last one.
            getMacroResultStore().erase(static_cast<uint16_t>(macro));
            return 0;
        },
        [&](Handler& h, uint32_t n) { return h.macroExec(n, macro, parameters); });
}

CommandResult Channel::executeMacroAbort(int32_t macro)
{
    return commands::run(*this, C::MacroAbort, [&](Handler& h, uint32_t n) { return h.macroAbort(n, macro); });
}

CommandResult Channel::executeMacroState(uint32_t macro)
{
    return commands::run(*this, C::MacroState, [&](Handler& h, uint32_t n) { return h.macroState(n, macro); });
}

CommandResult Channel::executeMacroRstr(uint32_t macro)
{
    if (const int32_t refused = checkChannelKind(C::MacroRstr, getKind()))
        return CommandResult(refused);
    const auto section = this->section();
    if (!section)
        return CommandResult(commands::fail(-100010, "can not get macro without a loaded sdf"));
    if (!section->getMacroByIndex(macro))
        return CommandResult(
            commands::invalidArgument("can not get macro " + std::to_string(macro) + ": macro does not exist"));
    MacroResult stored;
    if (!getMacroResultStore().get(static_cast<uint16_t>(macro), stored))
        return commands::resultOf(getConnection()->getProtocolHandler().macroRstr(getNumber(), macro));
    const std::string text = stored.getText();
    if (text.size() > kMaxMacroText)
        return CommandResult(commands::invalidArgument("the result text of macro " + std::to_string(macro) + " has " +
                                                       std::to_string(text.size()) + " characters, more than " +
                                                       std::to_string(kMaxMacroText)));
    CommandResult result(0);
    CommandResultEntry entry;
    entry.kind = CommandResultEntry::Text;
    std::copy(text.begin(), text.end(), entry.data.begin());
    entry.data[text.size()] = 0;
    entry.length = text.size();
    result.addResult(entry);
    return result;
}

CommandResult Channel::executeMacroResult(uint32_t macro)
{
    if (const int32_t refused = checkChannelKind(C::MacroResult, getKind()))
        return CommandResult(refused);
    MacroResult stored;
    if (!getMacroResultStore().get(static_cast<uint16_t>(macro), stored))
        return commands::resultOf(getConnection()->getProtocolHandler().macroResult(getNumber(), macro));
    CommandResult result(macroStatusCode(stored.getStatus()));
    result.addResult(intEntry(macro));
    result.addResult(intEntry(static_cast<uint32_t>(stored.getValue() >> 32)));
    result.addResult(intEntry(static_cast<uint32_t>(stored.getValue())));
    return result;
}

CommandResult Channel::sendDTLRequest(uint8_t nad, uint32_t length, const uint8_t* data)
{
    if (const int32_t refused = checkChannelKind(C::SendDTLRequest, getKind()))
        return CommandResult(refused);
    return sendDTLMessage(0, nad, length, data);
}

CommandResult Channel::sendDTLResponse(uint8_t nad, uint32_t length, const uint8_t* data)
{
    if (const int32_t refused = checkChannelKind(C::SendDTLResponse, getKind()))
        return CommandResult(refused);
    return sendDTLMessage(1, nad, length, data);
}

CommandResult Channel::sendDTLMessage(uint8_t response, uint8_t nad, uint32_t length, const uint8_t* data)
{
    if (!data && length > 0)
        return CommandResult(commands::invalidArgument("data should not be null"));
    if (length > kDtlMaxLength)
        return CommandResult(commands::invalidArgument("DTL message too long"));
    static const uint8_t kNoData[1] = {0};
    const uint8_t* bytes = data ? data : kNoData;
    const bool isResponse = response != 0;
    // Every chunk answered with 0 marks the transfer as sent.
    auto markSent = [this, isResponse](const std::shared_ptr<Transaction>& t) {
        if (t->getResultCode() == 0)
            getDTLState().status(isResponse).store(2);
    };
    auto head = [&](DP_Context* w, const uint8_t* chunk, uint32_t size) {
        return DP_addElements(w, DP_BYTE, static_cast<int>(response), DP_BYTE, static_cast<int>(nad), DP_BIN,
                              static_cast<const void*>(chunk), static_cast<int>(size), DP_MORE);
    };
    if (length < kDtlChunk)
        return commands::resultOf(commands::sendMessage(
            *this, "dtlmsg", [&](DP_Context* w) { return head(w, bytes, length); }, markSent));

    const uint32_t counter = getDTLState().messageCounter.fetch_add(1) + 1;
    for (uint32_t offset = 0; offset < length; offset += kDtlChunk) {
        const uint32_t size = std::min(kDtlChunk, length - offset);
        const uint32_t remaining = length - offset - size;
        CommandResult chunk = commands::resultOf(commands::sendMessage(
            *this, "dtlmsg",
            [&](DP_Context* w) {
                const int rc = head(w, bytes + offset, size);
                return rc != 0 ? rc
                               : DP_addElements(w, DP_USHORT, static_cast<int>(counter & 0xFFFF), DP_USHORT,
                                                static_cast<int>(remaining), DP_MORE);
            },
            markSent));
        if (chunk.getCode() != 0)
            return chunk;
    }
    return CommandResult(0);
}

CommandResult Channel::executeDtlmsg()
{
    return commands::run(*this, C::Dtlmsg, [](Handler& h, uint32_t n) { return h.dtlsg(n); });
}

namespace {

// The DTL modes are 0 to 2; the range comes before the channel.
int32_t dtlModeOutOfRange(uint32_t mode)
{
    if (mode <= 2)
        return 0;
    return commands::invalidArgument("mode " + std::to_string(mode) + " not supported, should be within [0, 2]");
}

} // namespace

CommandResult Channel::executeDtlmode(uint32_t mode)
{
    if (const int32_t refused = dtlModeOutOfRange(mode))
        return CommandResult(refused);
    return commands::run(*this, C::Dtlmode, [&](Handler& h, uint32_t n) { return h.dtlmode(n, mode); });
}

CommandResult Channel::executeDtlmodeCommand(uint32_t mode)
{
    if (const int32_t refused = dtlModeOutOfRange(mode))
        return CommandResult(refused);
    return commands::run(*this, C::DtlmodeCommand, [&](Handler& h, uint32_t n) { return h.dtlmode(n, mode); });
}

CommandResult Channel::executeDmSend(const uint8_t* data, uint32_t length)
{
    return commands::run(*this, C::DmSend, [&](Handler& h, uint32_t n) { return h.dmSend(n, data, length); });
}

CommandResult Channel::executeDmConfig(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return commands::run(*this, C::DmConfig, [&](Handler& h, uint32_t n) { return h.dmConfig(n, a, b, c, d); });
}

CommandResult Channel::executeDmTimer(uint32_t a, uint32_t b)
{
    return commands::run(*this, C::DmTimer, [&](Handler& h, uint32_t n) { return h.dmTimer(n, a, b); });
}

CommandResult Channel::executeDmRep(uint32_t bytes, uint32_t timeout)
{
    return commands::run(*this, C::DmRep, [&](Handler& h, uint32_t n) { return h.dmRep(n, bytes, timeout); });
}

CommandResult Channel::executeDmOpen(uint32_t value)
{
    return commands::run(*this, C::DmOpen, [&](Handler& h, uint32_t n) { return h.dmOpen(n, value); });
}

CommandResult Channel::executeDmPrepare(uint8_t value)
{
    return commands::run(*this, C::DmPrepare, [&](Handler& h, uint32_t n) { return h.dmPrepare(n, value); });
}

void Channel::receiveDirectModeData(const uint8_t* data, std::size_t length)
{
    const std::size_t dropped = directMode_.append(data, length);
    if (dropped == 0)
        return;
    if (LogDumper* log = debugLog())
        log->logf(6, "Direct mode buffer full: dropped the oldest %zu bytes", dropped);
}

} // namespace kestrix
