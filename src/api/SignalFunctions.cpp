// The signal and frame value exports: last frames and last signal values
// from the channel's stores, and "setsig", "varrd" and "varwr".

#include "api/ExportFrame.h"
#include "api/SectionNameIndex.h"
#include "channel/Channel.h"
#include "channel/ChannelCommandPattern.h"
#include "core/Varint.h"
#include "device/Connection.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/VarRef.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

using namespace kestrix;
using namespace kestrix::api;

namespace {

constexpr int kTestSignal = -1;
constexpr int kSequenceSignal = -2;
constexpr uint64_t kTestValue = 4711;
constexpr std::array<uint8_t, 8> kTestArray{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// A process-wide table per function of the test number -2, keyed by the
// handle's value; entries stay for the life of the process.
template <class State>
class SequenceTable {
public:
    State next(KXC_HANDLE handle, State (*advance)(State&))
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return advance(states_[handle]);
    }

private:
    std::mutex mutex_;
    std::unordered_map<KXC_HANDLE, State> states_;
};

using Pattern = std::array<uint8_t, 8>;

uint16_t advanceCounter(uint16_t& counter)
{
    return counter++;
}

// The first byte b, read signed, raises the first min(b + 1, 8) bytes by
// one while it is 0 or more; from 0x80 on the pattern stays.
Pattern advancePattern(Pattern& pattern)
{
    const Pattern current = pattern;
    const int first = static_cast<int8_t>(pattern[0]);
    if (first >= 0) {
        for (int i = 0; i < std::min(first + 1, 8); ++i)
            ++pattern[static_cast<std::size_t>(i)];
    }
    return current;
}

// Where a reader writes: a value or an array, and a timestamp when asked.
struct Output {
    uint64_t* value = nullptr;
    uint8_t* array = nullptr;
    int64_t* timestamp = nullptr;
    SequenceTable<uint16_t>* counters = nullptr;
    SequenceTable<Pattern>* patterns = nullptr;
};

bool missingOutput(const Output& out)
{
    return !out.value && !out.array;
}

int failNoSection()
{
    return failWith(KXC_ERR_NO_SDF, "the channel holds no SDF section");
}

// The text of a reader's failure, stored with its code; the device's own
// channel (KXC_ERR_INVALID_HANDLE) stores none.
int failRead(int code, const char* kind, int number)
{
    const std::string item = std::string(kind) + " number " + std::to_string(number);
    switch (code) {
    case KXC_ERR_NO_SDF: return failNoSection();
    case KXC_ERR_INVALID_PARAMETER: return failArgument(item + " does not exist");
    case KXC_ERR_NOT_AVAILABLE: return failWith(code, "nothing was received yet for " + item);
    case KXC_ERR_SIGNAL_IS_ARRAY: return failWith(code, item + " is an array: read it with KXC_getSignalArray");
    case KXC_ERR_SIGNAL_IS_SCALAR: return failWith(code, item + " is a scalar: read it with KXC_getSignalValue");
    default: return code;
    }
}

// Copies the stored signal number into the output, checking its kind.
int readStored(const Channel& channel, int signalNr, const Output& out)
{
    _KXC_SIGNAL record;
    int64_t storedMs = 0;
    if (const int code = channel.getSignal(signalNr, &record, out.timestamp ? &storedMs : nullptr); code != 0)
        return failRead(code, "signal", signalNr);
    if (out.value) {
        if (record.isArray != 0)
            return failRead(KXC_ERR_SIGNAL_IS_ARRAY, "signal", signalNr);
        *out.value = record.value;
    } else {
        if (record.isArray != 1)
            return failRead(KXC_ERR_SIGNAL_IS_SCALAR, "signal", signalNr);
        std::memcpy(out.array, record.array, std::min<std::size_t>(record.arrayLength, sizeof record.array));
    }
    if (out.timestamp)
        *out.timestamp = storedMs;
    return KXC_OK;
}

int readByNumber(KXC_HANDLE handle, int signalNr, const Output& out)
{
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return KXC_ERR_INVALID_HANDLE;
    if (missingOutput(out))
        return failNull("value");
    if (signalNr == kTestSignal || signalNr == kSequenceSignal) {
        if (out.value) {
            *out.value = signalNr == kTestSignal ? kTestValue : out.counters->next(handle, advanceCounter);
        } else {
            const Pattern bytes = signalNr == kTestSignal ? kTestArray : out.patterns->next(handle, advancePattern);
            std::memcpy(out.array, bytes.data(), bytes.size());
        }
        if (out.timestamp)
            *out.timestamp = 0;
        return KXC_OK;
    }
    return readStored(*channel, signalNr, out);
}

int readByName(KXC_HANDLE handle, const char* signalName, const Output& out)
{
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return KXC_ERR_INVALID_HANDLE;
    if (missingOutput(out))
        return failNull("value");
    if (!signalName)
        return failNull("signalName");
    const auto section = channel->section();
    if (!section)
        return failNoSection();
    const int signalNr = nameIndexOf(section, SectionNameIndex::List::Signals)
                             ->find(SectionNameIndex::List::Signals, signalName);
    if (signalNr < 0)
        return failArgument(std::string("signal \"") + signalName + "\" does not exist");
    return readStored(*channel, signalNr, out);
}

// The bus signal of that number as a variable reference; the channel's
// section is held by the caller.
struct Variable {
    int code = KXC_OK;
    sdf::model::VarRef ref{std::string()};
};

Variable variableOf(const ChannelCall& channel, int signalNr, const char* verb)
{
    Variable variable;
    if (!channel) {
        variable.code = KXC_ERR_INVALID_HANDLE;
        return variable;
    }
    const auto section = channel->section();
    if (!section) {
        variable.code = failWith(KXC_ERR_INVALID_HANDLE,
                                 std::string("can not ") + verb + " a variable without a loaded sdf");
        return variable;
    }
    const auto signal = signalNr >= 0 ? section->getSignalByIndex(static_cast<uint64_t>(signalNr)) : nullptr;
    if (!signal) {
        variable.code = failRead(KXC_ERR_INVALID_PARAMETER, "signal", signalNr);
        return variable;
    }
    variable.ref.setSignal(signal);
    return variable;
}

// The first answer value of "varrd": a block whose first byte tells the
// encoding of the rest (0 raw bytes, 1 varints, of which the low bytes
// count); at most length bytes go to the caller.
void copyVariable(const std::vector<CommandResultEntry>& answer, uint8_t* dstbuf, int length)
{
    if (answer.empty() || length <= 0)
        return;
    const CommandResultEntry& block = answer.front();
    if (block.kind != CommandResultEntry::Binary || block.length < 2)
        return;
    const std::size_t size = std::min<std::size_t>(block.length, block.data.size());
    const std::size_t room = static_cast<std::size_t>(length);
    if (block.data[0] == 0) {
        std::memcpy(dstbuf, block.data.data() + 1, std::min(size - 1, room));
    } else if (block.data[0] == 1) {
        std::vector<uint64_t> values;
        utils::decodeVarintArray(block.data.data() + 1, size - 1, values);
        for (std::size_t i = 0; i < values.size() && i < room; ++i)
            dstbuf[i] = static_cast<uint8_t>(values[i]);
    }
}

SequenceTable<uint16_t> valueCounters;
SequenceTable<uint16_t> timedValueCounters;
SequenceTable<Pattern> arrayPatterns;
SequenceTable<Pattern> timedArrayPatterns;

} // namespace

int KXC_getLastFrame(KXC_HANDLE handle, int frameNr, _KXC_FRAME* framedata)
{
    CallTrace trace("KXC_getLastFrame", TracePointer{"handle", handle}, TraceSigned{"frameNr", frameNr},
                    TracePointer{"framedata", framedata});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    // Without a section that comes first, before the record pointer.
    if (!channel->section())
        return trace.result(failNoSection());
    const int code = channel->getLastFrame(frameNr, framedata);
    // The channel has stored the texts of a NULL record and a number it lacks.
    return trace.result(code == KXC_ERR_NOT_AVAILABLE || code == KXC_ERR_NO_SDF ? failRead(code, "frame", frameNr)
                                                                                  : code);
}

int KXC_getSignalValue(KXC_HANDLE handle, int signalNr, uint64_t* value)
{
    CallTrace trace("KXC_getSignalValue", TracePointer{"handle", handle}, TraceSigned{"signalNr", signalNr},
                    TracePointer{"value", value});
    Output out;
    out.value = value;
    out.counters = &valueCounters;
    return trace.result(readByNumber(handle, signalNr, out));
}

int KXC_getSignalValueByName(KXC_HANDLE handle, const char* signalName, uint64_t* value)
{
    CallTrace trace("KXC_getSignalValueByName", TracePointer{"handle", handle}, TraceText{"signalName", signalName},
                    TracePointer{"value", value});
    Output out;
    out.value = value;
    return trace.result(readByName(handle, signalName, out));
}

int KXC_getSignalValueWithTimestamp(KXC_HANDLE handle, int signalNr, uint64_t* value, int64_t* timestamp)
{
    CallTrace trace("KXC_getSignalValueWithTimestamp", TracePointer{"handle", handle},
                    TraceSigned{"signalNr", signalNr}, TracePointer{"value", value},
                    TracePointer{"timestamp", timestamp});
    Output out;
    out.value = value;
    out.timestamp = timestamp;
    out.counters = &timedValueCounters;
    return trace.result(readByNumber(handle, signalNr, out));
}

int KXC_getSignalArray(KXC_HANDLE handle, int signalNr, uint8_t* array)
{
    CallTrace trace("KXC_getSignalArray", TracePointer{"handle", handle}, TraceSigned{"signalNr", signalNr},
                    TracePointer{"array", array});
    Output out;
    out.array = array;
    out.patterns = &arrayPatterns;
    return trace.result(readByNumber(handle, signalNr, out));
}

int KXC_getSignalArrayByName(KXC_HANDLE handle, const char* signalName, uint8_t* array)
{
    CallTrace trace("KXC_getSignalArrayByName", TracePointer{"handle", handle}, TraceText{"signalName", signalName},
                    TracePointer{"array", array});
    Output out;
    out.array = array;
    return trace.result(readByName(handle, signalName, out));
}

int KXC_getSignalArrayWithTimestamp(KXC_HANDLE handle, int signalNr, uint8_t* array, int64_t* timestamp)
{
    CallTrace trace("KXC_getSignalArrayWithTimestamp", TracePointer{"handle", handle},
                    TraceSigned{"signalNr", signalNr}, TracePointer{"array", array},
                    TracePointer{"timestamp", timestamp});
    Output out;
    out.array = array;
    out.timestamp = timestamp;
    out.patterns = &timedArrayPatterns;
    return trace.result(readByNumber(handle, signalNr, out));
}

int KXC_setsig(KXC_HANDLE handle, int signalNr, uint64_t value)
{
    CallTrace trace("KXC_setsig", TracePointer{"handle", handle}, TraceSigned{"signalNr", signalNr},
                    TraceUnsigned{"value", value});
    const ChannelCall channel = resolveChannel(handle);
    if (!channel || channel->type() == ChannelDevice)
        return trace.result(KXC_ERR_INVALID_HANDLE);
    return trace.result(
        channel->executeSetsig(static_cast<uint32_t>(signalNr), static_cast<int64_t>(value)).getCode());
}

int KXC_varRead(KXC_HANDLE handle, int signal_nr, uint8_t* dstbuf, int length)
{
    CallTrace trace("KXC_varRead", TracePointer{"handle", handle}, TraceSigned{"signal_nr", signal_nr},
                    TracePointer{"dstbuf", dstbuf}, TraceSigned{"length", length});
    const ChannelCall channel = resolveChannel(handle);
    const Variable variable = variableOf(channel, signal_nr, "read");
    if (variable.code != KXC_OK)
        return trace.result(variable.code);
    if (length < 0)
        return trace.result(failArgument("length should not be negative (is " + std::to_string(length) + ")"));
    if (!dstbuf && length > 0)
        return trace.result(failNull("dstbuf"));
    const CommandResult result = commands::run(
        *channel.channel, ChannelCommand::Varrd, [&](commands::Handler& h, uint32_t n) {
            return h.varrd(n, 0, variable.ref, static_cast<uint32_t>(length));
        });
    if (result.getCode() == 0)
        copyVariable(result.getResults(), dstbuf, length);
    return trace.result(result.getCode());
}

int KXC_varWrite(KXC_HANDLE handle, int signal_nr, const uint8_t* data, int data_len)
{
    CallTrace trace("KXC_varWrite", TracePointer{"handle", handle}, TraceSigned{"signal_nr", signal_nr},
                    TracePointer{"data", data}, TraceSigned{"data_len", data_len});
    const ChannelCall channel = resolveChannel(handle);
    const Variable variable = variableOf(channel, signal_nr, "write");
    if (variable.code != KXC_OK)
        return trace.result(variable.code);
    if (data_len < 0)
        return trace.result(failArgument("data_len should not be negative (is " + std::to_string(data_len) + ")"));
    if (!data && data_len > 0)
        return trace.result(failNull("data"));
    std::vector<int64_t> values;
    if (data_len > 0) {
        values.reserve(static_cast<std::size_t>(data_len));
        for (int i = 0; i < data_len; ++i)
            values.push_back(static_cast<int8_t>(data[i]));
    }
    return trace.result(channel->executeVarwr(0, variable.ref, values).getCode());
}
