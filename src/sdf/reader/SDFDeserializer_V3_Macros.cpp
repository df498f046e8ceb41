// Version 3 reading of the macro commands: "cmd" messages, whose parameters
// follow their command code by the table below. The list and macro messages
// around them are read by the shared reader (SDFDeserializerBlocks.cpp).

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/CommandCodes.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"

#include <algorithm>
#include <iterator>

namespace sdf::serialize {
namespace {

// How a command's parameters go on beyond its required and optional ones.
enum class Tail : uint8_t {
    None,
    ClearFlag1,   // 0x301: bit 1 of the flag word is cleared
    WriteSpeed,   // 0x306: optional parameters by the section's bus
    Inject,       // 0x308: by the layout in bits 14 and 15 of p0
    DropTenth,    // 0x404: an optional tenth is read, not handed on
    ByteBlock,    // 0x406: a required byte block
    Print,        // 0x604: a required text block, then an optional count of pairs
    Catch,        // 0x606: with a second parameter a required third
    Ignore,       // 0x608: pairs by the first parameter
};

struct CommandLayout {
    uint16_t first;
    uint16_t last;
    uint8_t required;
    uint8_t optional;
    Tail tail;
};

// Sorted by code; first..last share one layout.
constexpr CommandLayout kLayouts[] = {
    {0x101, 0x101, 0, 0, Tail::None},       {0x102, 0x102, 1, 0, Tail::None},
    {0x103, 0x103, 3, 0, Tail::None},       {0x104, 0x104, 1, 0, Tail::None},
    {0x105, 0x106, 1, 20, Tail::None},      {0x107, 0x107, 5, 0, Tail::None},
    {0x201, 0x201, 2, 0, Tail::None},       {0x202, 0x202, 9, 1, Tail::None},
    {0x203, 0x203, 2, 3, Tail::None},       {0x204, 0x204, 9, 1, Tail::None},
    {0x205, 0x207, 2, 0, Tail::None},       {0x208, 0x209, 1, 0, Tail::None},
    {0x20A, 0x20A, 4, 0, Tail::None},       {0x301, 0x301, 0, 1, Tail::ClearFlag1},
    {0x302, 0x302, 0, 0, Tail::None},       {0x303, 0x303, 1, 0, Tail::None},
    {0x304, 0x305, 0, 0, Tail::None},       {0x306, 0x306, 1, 0, Tail::WriteSpeed},
    {0x307, 0x307, 1, 0, Tail::None},       {0x308, 0x308, 1, 0, Tail::Inject},
    {0x30A, 0x30A, 2, 0, Tail::None},       {0x401, 0x401, 1, 1, Tail::None},
    {0x402, 0x402, 2, 0, Tail::None},       {0x403, 0x403, 1, 0, Tail::None},
    {0x404, 0x404, 9, 1, Tail::DropTenth},  {0x406, 0x406, 1, 0, Tail::ByteBlock},
    {0x503, 0x504, 2, 0, Tail::None},       {0x601, 0x601, 4, 0, Tail::None},
    {0x602, 0x602, 1, 0, Tail::None},       {0x603, 0x603, 0, 1, Tail::None},
    {0x604, 0x604, 1, 0, Tail::Print},      {0x605, 0x605, 1, 0, Tail::None},
    {0x606, 0x606, 1, 1, Tail::Catch},      {0x607, 0x607, 2, 0, Tail::None},
    {0x608, 0x608, 1, 0, Tail::Ignore},     {0x609, 0x609, 4, 0, Tail::None},
    {0x801, 0x802, 5, 0, Tail::None},       {0x803, 0x803, 1, 0, Tail::None},
    {0x804, 0x805, 3, 0, Tail::None},
};

const CommandLayout* findLayout(int32_t code)
{
    const auto* at = std::lower_bound(std::begin(kLayouts), std::end(kLayouts), code,
                                      [](const CommandLayout& l, int32_t c) { return l.last < c; });
    return at != std::end(kLayouts) && code >= at->first ? at : nullptr;
}

// Parameters a code that is in no table may carry.
constexpr int kUnknownParameters = 9;

} // namespace

bool SDFDeserializer_V3::readMacroCommand(int32_t)
{
    return requireMessage("cmd") && readCommand();
}

bool SDFDeserializer_V3::readCommand()
{
    int32_t position = 0;
    int32_t code = 0;
    int32_t flags = 0;
    if (!namedInt("cmd_nr", position) || !namedInt("cmdid", code))
        return false;
    namedInt("flags", flags, false);

    parameters_.clear();
    data_ = {};
    const CommandLayout* layout = findLayout(code);
    if (layout) {
        if (!readCommandParameters(code))
            return false;
        if (layout->tail == Tail::ClearFlag1)
            flags &= ~2;
    } else {
        int64_t value = 0;
        for (int i = 0; i < kUnknownParameters && readIntOrLLong(value, false); ++i)
            parameters_.push_back(value);
    }

    int32_t conditionType = -1;
    int32_t conditionNr = -1;
    int64_t conditionDescription = -1;
    int64_t conditionFlags = 0;
    text_.clear();
    namedStr("label", text_, false);
    namedInt("type", conditionType, false);
    namedInt("num", conditionNr, false);
    namedLLong("descr", conditionDescription, false);
    namedLLong("flags", conditionFlags, false);
    if (!layout) {
        reportText("", 0, "", "Command ID (" + std::to_string(code) + ") could not be parsed.");
        return false;
    }
    if (!end())
        return false;

    // The type is asked on a copy: 0x307 empties its list.
    scratch_.assign(parameters_.begin(), parameters_.end());
    if (commandTypeFromCode(code, scratch_) == sdf::AbstractCommands::Unknown) {
        reportText("", 0, "", "Command ID (" + std::to_string(code) + ") could not be parsed.");
        return false;
    }
    handler()->macroCommand(position, code, flags, parameters_, data_, text_, conditionType, conditionNr,
                            conditionDescription, conditionFlags);
    return parseAttributes();
}

bool SDFDeserializer_V3::readCommandParameters(int32_t code)
{
    const CommandLayout& layout = *findLayout(code);
    int64_t value = 0;
    // required parameters; then up to `optional` more, until one is absent.
    auto take = [&](int64_t count) {
        for (int64_t i = 0; i < count; ++i) {
            if (!readIntOrLLong(value, true))
                return false;
            parameters_.push_back(value);
        }
        return true;
    };
    auto takeOptional = [&](int count) {
        for (int i = 0; i < count && readIntOrLLong(value, false); ++i)
            parameters_.push_back(value);
    };
    // A count from the file: negative is refused like a missing parameter.
    auto count = [&](int64_t n) {
        if (n >= 0)
            return true;
        reportElementError(true, "", 0, "", "DP_LLONG", pendingResult());
        return false;
    };
    auto block = [&](bool required) { return readBytes(DP_BIN, nullptr, data_, "DP_BIN \"&data\"", required); };

    if (!take(layout.required))
        return false;
    takeOptional(layout.optional);
    switch (layout.tail) {
    case Tail::None:
    case Tail::ClearFlag1:
        return true;
    case Tail::WriteSpeed: {
        const auto section = handler()->getCurrentSection();
        const auto type = section ? section->type() : SECTION_DEVICE;
        takeOptional(type == SECTION_LIN ? 2 : type == SECTION_CAN ? 1 : 0);
        return true;
    }
    case Tail::Inject:
        switch ((parameters_[0] >> 14) & 3) {
        case 0:
            if (!take(2))
                return false;
            block(false);
            return take(2);
        case 1:
            return take(3) && count(parameters_[3]) && take(2) && take(parameters_[3]) && take(parameters_[3]);
        case 2:
            return take(3);
        default:
            return take(5);
        }
    case Tail::DropTenth:
        if (parameters_.size() > 9)
            parameters_.resize(9);
        return true;
    case Tail::ByteBlock:
        return block(true);
    case Tail::Print:
        if (!block(true))
            return false;
        if (!readIntOrLLong(value, false)) {
            parameters_.push_back(0);
            return true;
        }
        parameters_.push_back(value);
        return count(parameters_[1]) && take(parameters_[1]) && take(parameters_[1]);
    case Tail::Catch:
        return parameters_.size() < 2 || take(1);
    case Tail::Ignore:
        return count(parameters_[0]) && take(parameters_[0]) && take(parameters_[0]);
    }
    return true;
}

} // namespace sdf::serialize
