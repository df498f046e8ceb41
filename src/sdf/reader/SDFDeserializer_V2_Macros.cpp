// Version 2 reading of macro commands. Each command place holds one small
// message: "delay", "jump" and "event" carry their values; "lin" wraps the
// device command as a nested DP message, read by deserializeLinCommand. The
// list and macro messages around them are read by the shared reader.

#include "sdf/reader/SDFDeserializer_V2.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace sdf::serialize {
namespace {

constexpr int32_t kDelayCode = 0x102;
constexpr int32_t kEventCode = 0x103;
constexpr int32_t kJumpCode = 0x104;
constexpr int32_t kMasterRequestCode = 0x404;
constexpr size_t kMasterRequestBytes = 8;

// The nested messages of "lin", tried in this order, and how each reads.
enum class LinForm : uint8_t {
    TwoValues,      // two INT, end; else reported
    Value,          // one INT, end; else no match
    Start,          // optional named "schedule" and end; -1 and absent give 0
    Nothing,        // nothing read
    OptionalValue,  // optional INT and end; absent gives 0
    ReportedValue,  // one INT, end; else reported
    MasterRequest,  // data bytes, flag word, end; else reported
};
struct LinCommand {
    const char* name;
    int32_t code;
    LinForm form;
};
constexpr LinCommand kLinCommands[] = {
    {"setsig", 0x201, LinForm::TwoValues},       {"addsig", 0x203, LinForm::TwoValues},
    {"schedule", 0x401, LinForm::Value},         {"start", 0x301, LinForm::Start},
    {"sleep", 0x302, LinForm::Nothing},          {"wakeup", 0x303, LinForm::OptionalValue},
    {"restart", 0x304, LinForm::Nothing},        {"stop", 0x305, LinForm::Nothing},
    {"writespeed", 0x306, LinForm::ReportedValue}, {"forcechecksum", 0x403, LinForm::ReportedValue},
    {"sendmasterreq", kMasterRequestCode, LinForm::MasterRequest},
};

// What a nested message that cannot be read is reported as.
struct LinFailure {
    const char* what;
    int code;
};
constexpr LinFailure kUnknownCommand{"command", -1};

// The nested message's name when it is one of kLinCommands.
const LinCommand* findLinCommand(DP_Context* reader)
{
    char name[33] = {};
    if (DP_getReaderMessageName(reader, name, sizeof name) != 0)
        return nullptr;
    for (const LinCommand& command : kLinCommands) {
        if (SDFDeserializer_V2::foldedEquals(name, command.name))
            return &command;
    }
    return nullptr;
}

} // namespace

bool SDFDeserializer_V2::readMacroCommand(int32_t position)
{
    int32_t first = 0;
    int32_t second = 0;
    parameters_.clear();
    // "delay" and "jump" hand their value on as an unsigned 32-bit number,
    // without sign widening.
    const auto valueCommand = [&](int32_t code) {
        if (!unnamedInt(first) || !end())
            return false;
        parameters_.push_back(static_cast<uint32_t>(first));
        handOnCommand(position, code);
        return true;
    };
    if (atMessage("delay"))
        return valueCommand(kDelayCode);
    if (atMessage("lin")) {
        std::span<const uint8_t> block;
        if (!readBytes(DP_BIN, nullptr, block, "DP_BIN \"&bufptr\"", true) || !end())
            return false;
        // An empty block uses its place and makes no command.
        return block.empty() ||
               deserializeLinCommand(position, block.data(), static_cast<uint32_t>(block.size()));
    }
    if (atMessage("jump"))
        return valueCommand(kJumpCode);
    if (atMessage("event")) {
        if (!unnamedInt(first) || !unnamedInt(second) || !end())
            return false;
        parameters_.assign({first, second, -1});
        handOnCommand(position, kEventCode);
        return true;
    }
    // The message stays current; the macro fails at its first place without
    // a command rather than reporting the message again for every place left.
    reportElementError(true, "", 0, "", "expected a valid macro command", -1);
    return false;
}

void SDFDeserializer_V2::handOnCommand(int32_t position, int32_t code)
{
    static const std::string kNoLabel;
    handler()->macroCommand(position, code, 0, parameters_, {}, kNoLabel, -1, 0, 0, 0);
}

bool SDFDeserializer_V2::deserializeLinCommand(int32_t position, const uint8_t* bytes, uint32_t length)
{
    DP_Context* reader = DP_openReader(bytes, static_cast<int>(std::min<uint32_t>(length, INT32_MAX)));
    const LinCommand* command = reader ? findLinCommand(reader) : nullptr;
    LinFailure failure = kUnknownCommand;
    bool made = false;
    if (command && DP_skipElement(reader) == 0) {
        int32_t value = 0;
        int32_t flags = 0;
        const uint8_t* data = nullptr;
        unsigned int count = 0;
        parameters_.clear();
        switch (command->form) {
        case LinForm::TwoValues:
            made = DP_getElements(reader, DP_INT, &value, DP_INT, &flags, DP_END) == 0;
            parameters_.assign({value, flags});
            failure = {"DP_INT", -1};
            break;
        case LinForm::Value:
            made = DP_getElements(reader, DP_INT, &value, DP_END) == 0;
            parameters_.push_back(value);
            break;
        case LinForm::Start:
            if (DP_getElements(reader, DP_NAMED_INT, "schedule", &value, DP_END) != 0 || value == -1)
                value = 0;
            parameters_.push_back(value);
            made = true;
            break;
        case LinForm::Nothing:
            made = true;
            break;
        case LinForm::OptionalValue:
            if (DP_getElements(reader, DP_INT, &value, DP_END) != 0)
                value = 0;
            parameters_.push_back(value);
            made = true;
            break;
        case LinForm::ReportedValue:
            made = DP_getElements(reader, DP_INT, &value, DP_END) == 0;
            parameters_.push_back(value);
            failure = {"DP_INT", 1};
            break;
        case LinForm::MasterRequest:
            // Eight data bytes at most: the nine parameters hold them and the
            // flag word; a longer block makes no command.
            made = DP_getElements(reader, DP_BIN, &data, &count, DP_INT, &flags, DP_END) == 0 &&
                   count <= kMasterRequestBytes;
            if (made) {
                parameters_.assign(kMasterRequestBytes + 1, 0);
                for (unsigned int i = 0; i < count; ++i)
                    parameters_[i] = static_cast<int8_t>(data[i]);
                parameters_[kMasterRequestBytes] = flags;
            }
            failure = {"DP_BIN, DP_INT, DP_END", 0};
            break;
        }
    }
    if (made)
        handOnCommand(position, command->code);
    else
        reportMessageError(reader, "", 0, "", failure.what, failure.code);
    DP_closeReader(reader);
    return true;
}

} // namespace sdf::serialize
