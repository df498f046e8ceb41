// The writers' callbacks of the macros, their commands and the macro
// selections. The macro list messages are the same in every version; a
// command is a legacy message in format 2 and a "cmd" message in format 3,
// whose operand layout each version class extends for the codes it owns and
// hands every other code to its base.

#include <array>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_07.h"
#include "sdf/writer/SDFSerializer_V3_08.h"
#include "sdf/writer/SDFSerializer_V3_09.h"
#include "sdf/writer/SDFSerializer_V3_10.h"
#include "sdf/writer/SDFSerializer_V3_11.h"
#include "sdf/writer/SDFSerializer_V3_14.h"
#include "sdf/writer/SDFSerializer_V3_15.h"
#include "sdf/writer/SDFSerializer_V3_18.h"

namespace sdf::serialize {

namespace {

// Bounds macro names, command labels and selection names alike. exceedsLimit gets it with the
// text, and a true result means the field must not be written.
constexpr size_t kNameLimit = 64;
// This is int32_t -1 seen as unsigned. macrosBegin casts before it compares, so an autostart of -1
// leaves the field out while 0 is still written.
constexpr uint32_t kNoAutostart = 0xFFFFFFFFu;
// The inner device message of a format 2 "lin" command.
constexpr size_t kScratchBytes = 1024;

// These are the codes that some layout below treats specially; any other code gets no message in
// format 2 and falls to the default layouts in format 3. The values go out as "cmdid", so they
// belong to the written format. kTableRead to kColumnCount and kMacroTry to kMacroExceptionRecord
// are also tested as ranges, so a new code placed between them would be caught by those tests.
enum : int32_t {
    kDelay = 0x102,
    kEvent = 0x103,
    kJump = 0x104,
    kSetSignal = 0x201,
    kAddSignal = 0x203,
    kSetSignalMath = 0x20A,
    kStartSchedule = 0x301,
    kSleep = 0x302,
    kWakeup = 0x303,
    kRestart = 0x304,
    kStop = 0x305,
    kWriteSpeed = 0x306,
    kInject = 0x308,
    kSchedule = 0x401,
    kForceChecksum = 0x403,
    kSendMasterRequest = 0x404,
    kDtlRequest = 0x406,
    kMacroPrint = 0x604,
    kMacroTry = 0x605,
    kMacroExceptionRecord = 0x609,
    kTableRead = 0x801,
    kTableWrite = 0x802,
    kTableCount = 0x803,
    kRowCount = 0x804,
    kColumnCount = 0x805,
};

// Layouts name parameter positions; a list too short for one is written
// with 0 there, the value the link step reads for a missing parameter.
int64_t at(std::span<const int64_t> parameters, size_t index)
{
    return index < parameters.size() ? parameters[index] : 0;
}

// The operand has no name, so its place in the message is all that identifies it and the order of
// the calls is the layout. Only the low 32 bits survive: 0x100000001 is written as 1.
void putIntOperand(SDFSerializer& writer, int64_t value)
{
    writer.writeInt(int32_t(value), nullptr);
    writer.check("", 0, "", "could not write int");
}

// Keeps all 64 bits. Swapping this for putIntOperand, or the reverse, changes the element type in
// the message and not just the range.
void putLLongOperand(SDFSerializer& writer, int64_t value)
{
    writer.writeLLong(value, nullptr);
    writer.check("", 0, "", "could not write llong");
}

// Called for empty data too, so that the operands after it keep their positions.
void putBinOperand(SDFSerializer& writer, std::span<const uint8_t> data)
{
    writer.writeBin(data.data(), uint32_t(data.size()), nullptr);
    writer.check("", 0, "", "could not write bin");
}

// Positions first … last - 1 as ints, or as llongs.
void putInts(SDFSerializer& writer, std::span<const int64_t> parameters, size_t first, size_t last)
{
    // last may lie beyond the list, because at() fills up with 0: positions 3 to 5 of a four-value
    // list give p3 and then 0. Callers that must not pad pass parameters.size() as last.
    for (size_t i = first; i < last; ++i)
        putIntOperand(writer, at(parameters, i));
}

void putLLongs(SDFSerializer& writer, std::span<const int64_t> parameters, size_t first, size_t last)
{
    for (size_t i = first; i < last; ++i)
        putLLongOperand(writer, at(parameters, i));
}

// The inject family's kind, bits 14 and 15 of its flags word.
bool isPlainInject(std::span<const int64_t> parameters) { return (at(parameters, 0) & 0xC000) == 0; }

// Both ends of the int32_t range count as not fitting: -2147483648 and 2147483647 give false,
// their inner neighbours true.
bool fitsAddSignalLimit(int64_t value) { return value >= -2147483647 && value <= 2147483646; }

} // namespace

// ---- The macro list, shared by every writer ----

void SDFSerializer_V2::macrosBegin(int32_t maxMacros, int32_t autostart)
{
    // Duplicate names are looked for within one list only, so the set is emptied here, even when
    // the writer is inactive.
    usedNames.clear();
    if (!active)
        return;
    beginMessage("macros_begin");
    putInt(maxMacros, "max_macros");
    if (uint32_t(autostart) != kNoAutostart)
        putInt(autostart, "autostart");
    finishMessage();
    // From here on remaining is the number of macros still owed. macroEnd lowers it and macrosEnd
    // accepts nothing but 0.
    remaining = uint32_t(maxMacros);
    usedNames.reserve(2 * size_t(remaining));
}

void SDFSerializer_V2::macroBegin(int32_t macroNr, const std::string& name, int32_t maxCommand)
{
    if (!active)
        return;
    // Tested before anything is written, so a surplus macro leaves no trace in the output.
    // remaining is not lowered here but in macroEnd, which means a macro counts only once it has
    // been closed.
    if (remaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more macros than max_macro specifies");
        return;
    }
    // A repeated name is only a warning; the macro is written all the same.
    if (!usedNames.insert(name).second)
        reportWarning("", 0, "", ("Duplicate Macro name : " + name).c_str());
    beginMessage("macro_begin");
    putInt(macroNr, "macro_nr");
    // On a name that is too long the method leaves with "macro_begin" still open and subRemaining
    // not yet set for this macro.
    if (exceedsLimit(name, kNameLimit, "name", "Macro", name))
        return;
    putString(name, "name");
    putInt(maxCommand, "max_command");
    // Sets up the second counter, the commands owed by this macro. Each command accepted later
    // takes one off, and macroEnd compares the rest with 0.
    subRemaining = uint32_t(maxCommand);
    finishMessage();
}

void SDFSerializer_V2::macroEnd()
{
    if (!active)
        return;
    // With a maxCommand of 3 and two commands written, subRemaining is 1 here: the shortage is
    // reported, no "macro_end" follows, and remaining stays as it was.
    if (subRemaining != 0) {
        reportSerializeError("", 0, "", "missing macro commands");
        return;
    }
    writeEmptyMessage("macro_end");
    --remaining;
}

void SDFSerializer_V2::macrosEnd()
{
    if (!active)
        return;
    // Macros that were announced but never closed by macroEnd are still counted here and keep
    // "macros_end" from being written.
    if (remaining != 0) {
        reportSerializeError("", 0, "", "missing macros");
        return;
    }
    writeEmptyMessage("macros_end");
}

// ---- Format 2 commands ----

void SDFSerializer_V2::macroCommand(int32_t, int32_t code, int32_t, std::span<const int64_t> parameters,
                                    std::span<const uint8_t>, const std::string&, int32_t, int32_t, int64_t,
                                    int64_t)
{
    // Format 2 uses just the code and the parameters. Position, flags, binary data, label and
    // condition are unnamed in the signature because they have no place in its messages.
    if (!active)
        return;
    if (subRemaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more macro commands than max_command specifies");
        return;
    }
    writeCommandV2(code, parameters);
    // The command is counted whether or not writeCommandV2 produced a message. A kInject, for
    // example, has no format 2 form and writes nothing, yet macroEnd must still arrive at 0.
    --subRemaining;
}

void SDFSerializer_V2::writeCommandV2(int32_t code, std::span<const int64_t> parameters)
{
    // Delay, event and jump are messages of the outer stream with plain int operands: two for an
    // event, one for the others. All remaining codes go through the device message below.
    const char* own = code == kDelay ? "delay" : code == kEvent ? "event" : code == kJump ? "jump" : nullptr;
    if (own != nullptr) {
        beginMessage(own);
        putInts(*this, parameters, 0, code == kEvent ? 2 : 1);
        finishMessage();
        return;
    }

    // The other commands are built as a complete message of their own in a local buffer, which
    // then travels as one binary element inside "lin". inner is the name of that message and ints
    // the number of leading parameters it takes; start and sendmasterreq add their special
    // operands further down.
    const char* inner = nullptr;
    size_t ints = 0; // unnamed DP_INT p0 … p(ints - 1)
    switch (code) {
    case kSetSignal: inner = "setsig"; ints = 2; break;
    case kAddSignal: inner = "addsig"; ints = 2; break;
    case kStartSchedule: inner = "start"; break;
    case kSleep: inner = "sleep"; break;
    case kWakeup: inner = "wakeup"; ints = 1; break;
    case kRestart: inner = "restart"; break;
    case kStop: inner = "stop"; break;
    case kWriteSpeed: inner = "writespeed"; ints = 1; break;
    case kSchedule: inner = "schedule"; ints = 1; break;
    case kForceChecksum: inner = "forcechecksum"; ints = 1; break;
    case kSendMasterRequest: inner = "sendmasterreq"; break;
    default: return; // no format 2 form
    }
    // Nothing is built when the writer is not writing. The check stands after the switch, so codes
    // without a form have already returned.
    if (!writing())
        return;

    // The buffer is 64 bytes larger than the limit. The limit itself is applied to device->length
    // once the message has been ended, so the two sizes must be changed together.
    alignas(8) std::array<uint8_t, kScratchBytes + 64> scratch;
    DP_Context* device = DP_initWriter(scratch.data(), uint32_t(scratch.size()));
    // result is 0 as long as all went well. Each later step first tests it, so the first failure
    // skips the rest and reaches the single check at the end; a null device enters the same path
    // as -1.
    int result = device != nullptr ? DP_addElements(device, DP_NAME, inner, DP_MORE) : -1;
    for (size_t i = 0; result == 0 && i < ints; ++i)
        result = DP_addElements(device, DP_INT, int(int32_t(at(parameters, i))), DP_MORE);
    // A schedule of -1 is written as 0 and any other number unchanged. Unlike the operands above,
    // this one is named.
    if (result == 0 && code == kStartSchedule) {
        const int64_t schedule = at(parameters, 0);
        result = DP_addElements(device, DP_INT | DP_NAMED, "schedule", int(schedule == -1 ? 0 : int32_t(schedule)),
                                DP_MORE);
    }
    // p0 to p7 become one block of eight bytes, each cut to its low 8 bits (0x13C gives 0x3C), and
    // p8 follows as an int. A short list gives zero bytes through at().
    if (result == 0 && code == kSendMasterRequest) {
        std::array<uint8_t, 8> bytes{};
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(at(parameters, i));
        result = DP_addElements(device, DP_BIN, bytes.data(), int(bytes.size()), DP_INT,
                                int(int32_t(at(parameters, 8))), DP_MORE);
    }
    if (result == 0)
        result = DP_endMessage(device);
    // result has to be tested first: with a null device it is -1, and the length is then not read.
    if (result != 0 || size_t(device->length) > kScratchBytes) {
        const std::string text = std::string("the device message ") + inner + " of a macro command does not fit into " +
                                 std::to_string(kScratchBytes) + " bytes";
        reportSerializeError("", 0, "", text.c_str());
        return;
    }
    // The outer message is begun only after the inner one is complete, so a device message that
    // does not fit leaves no half-written "lin" behind.
    beginMessage("lin");
    writeBin(device->message, uint32_t(device->length), nullptr);
    check("", 0, "", "could not write bin");
    finishMessage();
}

// ---- Format 3 "cmd" ----

template <typename Operands>
void SDFSerializer_V3::writeCmd(int32_t position, int32_t code, int32_t flags, const std::string& text,
                                int32_t conditionType, int32_t conditionNr, int64_t conditionDescription,
                                int64_t conditionFlags, Operands&& operands)
{
    // Common frame of all format 3 commands. The version classes differ in the operands callable
    // they pass, which runs between the header and the label and must write just the operands.
    // Since these are mostly unnamed, the order header, operands, label, condition is part of the
    // format. A command beyond max_command is refused before its message is begun.
    if (subRemaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more macro commands than max_command specifies");
        return;
    }
    beginMessage("cmd");
    macroCommandHeader(position, code, flags);
    operands();
    label(text);
    eventParameters(conditionType, conditionNr, conditionDescription, conditionFlags);
    // Checked once for everything written since beginMessage, for example a label over the limit.
    // On this path subRemaining is not lowered either, so the command still counts as missing.
    if (hasError())
        return; // the message stays unfinished
    finishMessage();
    --subRemaining;
}

void SDFSerializer_V3::macroCommandHeader(int32_t position, int32_t code, int32_t)
{
    // The flags argument is not written here; the V3_14 header calls down to this layout and
    // appends them.
    putInt(position, "cmd_nr");
    putInt(code, "cmdid");
}

void SDFSerializer_V3::label(const std::string& text)
{
    // An empty label is simply left out. One that is too long is left out as well, and control
    // goes back to writeCmd, which still writes the condition before it looks at hasError().
    if (text.empty() || exceedsLimit(text, kNameLimit, "label", "Command", " "))
        return;
    putString(text, "label");
}

void SDFSerializer_V3::eventParameters(int32_t type, int32_t number, int64_t description, int64_t flags)
{
    // A type of -1 means the command has no condition, and then none of the four fields appears.
    // They are written together or not at all.
    if (type == -1)
        return;
    putInt(type, "type");
    putInt(number, "num");
    writeLLong(description, "descr");
    check("", 0, "", "could not write named llong");
    writeLLong(flags, "flags");
    check("", 0, "", "could not write named llong");
}

void SDFSerializer_V3::macroCommand(int32_t position, int32_t code, int32_t flags,
                                    std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                    const std::string& text, int32_t conditionType, int32_t conditionNr,
                                    int64_t conditionDescription, int64_t conditionFlags)
{
    // The callable captures by reference, which holds because writeCmd runs it before returning
    // and does not store it.
    writeCmd(position, code, flags, text, conditionType, conditionNr, conditionDescription, conditionFlags, [&] {
        switch (code) {
        case kInject:
            // The binary data sits between p2 and p3, so the parameters are written in two runs:
            // p0 to p2, data, p3 and p4. Missing parameters become 0, which keeps the data in
            // fourth place.
            putInts(*this, parameters, 0, 3);
            putBinOperand(*this, data);
            putInts(*this, parameters, 3, 5);
            break;
        case kDtlRequest:
            putInts(*this, parameters, 0, 1);
            putBinOperand(*this, data);
            break;
        case kWriteSpeed: putInts(*this, parameters, 0, 1); break;
        case kSetSignal:
        case kAddSignal:
            // The first operand is a 32-bit int and the second a 64-bit value. Further parameters
            // are not written by this layout.
            putInts(*this, parameters, 0, 1);
            putLLongs(*this, parameters, 1, 2);
            break;
        case kSetSignalMath:
            // Writes exactly the parameters given, without padding. Only p3 is 64 bits wide: five
            // values go out as int, int, int, llong, int.
            for (size_t i = 0; i < parameters.size(); ++i) {
                if (i == 3)
                    putLLongOperand(*this, parameters[i]);
                else
                    putIntOperand(*this, parameters[i]);
            }
            break;
        // Codes without a layout of their own are written as they come, one int per parameter, so
        // an empty list adds no operand.
        default: putInts(*this, parameters, 0, parameters.size()); break;
        }
    });
}

void SDFSerializer_V3_07::macroCommand(int32_t position, int32_t code, int32_t flags,
                                       std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                       const std::string& text, int32_t conditionType, int32_t conditionNr,
                                       int64_t conditionDescription, int64_t conditionFlags)
{
    // Looks at p2 only when it exists and lies outside the 32-bit limits. {4, 1, 3000000000} is
    // reported because it has three values, the same start with five values passes, and {4, 1, 10}
    // passes at any length. A rejected command never reaches writeCmd and so is not counted.
    if (code == kAddSignal && parameters.size() > 2 && !fitsAddSignalLimit(parameters[2]) &&
        parameters.size() != 5) {
        reportSerializeError("", 0, "", "AddSignal might come with 2 or 5 Parameters");
        return;
    }
    SDFSerializer_V3_06::macroCommand(position, code, flags, parameters, data, text, conditionType, conditionNr,
                                      conditionDescription, conditionFlags);
}

void SDFSerializer_V3_08::macroCommand(int32_t position, int32_t code, int32_t flags,
                                       std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                       const std::string& text, int32_t conditionType, int32_t conditionNr,
                                       int64_t conditionDescription, int64_t conditionFlags)
{
    // Relies on the five table codes being consecutive, 0x801 to 0x805. Everything outside goes
    // down the chain of base classes unchanged.
    if (code < kTableRead || code > kColumnCount) {
        SDFSerializer_V3_07::macroCommand(position, code, flags, parameters, data, text, conditionType,
                                          conditionNr, conditionDescription, conditionFlags);
        return;
    }
    writeCmd(position, code, flags, text, conditionType, conditionNr, conditionDescription, conditionFlags, [&] {
        switch (code) {
        case kTableRead: putInts(*this, parameters, 0, 5); break;
        case kTableWrite:
            // The first four operands are ints, while p4 alone goes out as 64 bits. A list with
            // fewer than five values is filled up with 0.
            putInts(*this, parameters, 0, 4);
            putLLongs(*this, parameters, 4, 5);
            break;
        case kTableCount: putInts(*this, parameters, 0, 1); break;
        default: putInts(*this, parameters, 0, 3); break; // row and column count
        }
    });
}

// Adds no layout; the call passes every argument on unchanged.
void SDFSerializer_V3_09::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_08::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_10::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_09::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }

void SDFSerializer_V3_11::macroCommand(int32_t position, int32_t code, int32_t flags,
                                       std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                       const std::string& text, int32_t conditionType, int32_t conditionNr,
                                       int64_t conditionDescription, int64_t conditionFlags)
{
    if (code != kAddSignal) {
        SDFSerializer_V3_10::macroCommand(position, code, flags, parameters, data, text, conditionType,
                                          conditionNr, conditionDescription, conditionFlags);
        return;
    }
    // The signal is looked up before writeCmd begins the message, so a missing section or signal
    // leaves nothing half written. An empty parameter list looks up number 0.
    const auto signal = currentSection ? currentSection->getSignalByNumber(at(parameters, 0)) : nullptr;
    if (!signal) {
        reportSerializeError("", 0, "", "trying to serialize AddSig without Signal.");
        return;
    }
    // The limits and the wrap-around flag travel unless they say what the
    // signal's raw range says anyway.
    const bool longForm = parameters.size() == 5 &&
                          !(parameters[2] == int64_t(signal->minimum()) &&
                            parameters[3] == int64_t(signal->maximum()) && parameters[4] != 0);
    // For a signal with the raw range 0 to 255, {7, 1, 0, 255, 1} takes the short form, because
    // its limits repeat the range and p4 is set. {7, 1, 0, 100, 1} and {7, 1, 0, 255, 0} take the
    // long one. Lists that do not have exactly five values are always short.
    writeCmd(position, code, flags, text, conditionType, conditionNr, conditionDescription, conditionFlags, [&] {
        if (longForm) {
            // In the long form p0 is 64 bits wide too, whereas the short form writes it as an int.
            putLLongs(*this, parameters, 0, 5);
        } else {
            putInts(*this, parameters, 0, 1);
            putLLongs(*this, parameters, 1, 2);
        }
    });
}

void SDFSerializer_V3_14::macroCommandHeader(int32_t position, int32_t code, int32_t flags)
{
    SDFSerializer_V3_13::macroCommandHeader(position, code, flags);
    // Flags come after the base header's fields and are left out when 0, so a command without
    // flags keeps the header of the earlier versions.
    if (flags != 0)
        putInt(flags, "flags");
}

void SDFSerializer_V3_14::macroCommand(int32_t position, int32_t code, int32_t flags,
                                       std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                       const std::string& text, int32_t conditionType, int32_t conditionNr,
                                       int64_t conditionDescription, int64_t conditionFlags)
{
    // Takes over print, inject and the range 0x605 to 0x609, whose numeric operands are all 64
    // bits wide here. Other codes keep the layouts of the bases.
    if (code != kMacroPrint && code != kInject && (code < kMacroTry || code > kMacroExceptionRecord)) {
        SDFSerializer_V3_13::macroCommand(position, code, flags, parameters, data, text, conditionType,
                                          conditionNr, conditionDescription, conditionFlags);
        return;
    }
    writeCmd(position, code, flags, text, conditionType, conditionNr, conditionDescription, conditionFlags, [&] {
        if (code == kMacroPrint) {
            putLLongs(*this, parameters, 0, 1);
            putBinOperand(*this, data);
            // At least one value follows the data: a list holding only p0 gets a 0 there, and a
            // longer list writes p1 to its end.
            if (parameters.size() <= 1)
                putLLongOperand(*this, 0);
            else
                putLLongs(*this, parameters, 1, parameters.size());
        } else if (code == kInject && isPlainInject(parameters)) {
            // Same arrangement as the format 3 base layout, with the data between p2 and p3, but
            // with 64-bit operands.
            putLLongs(*this, parameters, 0, 3);
            putBinOperand(*this, data);
            putLLongs(*this, parameters, 3, 5);
        } else if (code == kInject) {
            // An inject with bit 14 or 15 set in p0, such as 0x4001, carries no data element and
            // writes its whole list instead of a fixed five values.
            putLLongs(*this, parameters, 0, std::max<size_t>(parameters.size(), 1));
        } else {
            putLLongs(*this, parameters, 0, parameters.size());
        }
    });
}

void SDFSerializer_V3_15::macroCommand(int32_t position, int32_t code, int32_t flags,
                                       std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                       const std::string& text, int32_t conditionType, int32_t conditionNr,
                                       int64_t conditionDescription, int64_t conditionFlags)
{
    if (code != kWriteSpeed) {
        SDFSerializer_V3_14::macroCommand(position, code, flags, parameters, data, text, conditionType,
                                          conditionNr, conditionDescription, conditionFlags);
        return;
    }
    writeCmd(position, code, flags, text, conditionType, conditionNr, conditionDescription, conditionFlags, [&] {
        // p1 is written only when it is above 0: {19200, 0} gives one int, {19200, 2} gives two.
        // An empty list still gives one operand, 0.
        putInts(*this, parameters, 0, parameters.size() >= 2 && parameters[1] > 0 ? 2 : 1);
    });
}

void SDFSerializer_V3_18::macroCommand(int32_t position, int32_t code, int32_t flags,
                                       std::span<const int64_t> parameters, std::span<const uint8_t> data,
                                       const std::string& text, int32_t conditionType, int32_t conditionNr,
                                       int64_t conditionDescription, int64_t conditionFlags)
{
    if (code != kWriteSpeed) {
        SDFSerializer_V3_17::macroCommand(position, code, flags, parameters, data, text, conditionType,
                                          conditionNr, conditionDescription, conditionFlags);
        return;
    }
    writeCmd(position, code, flags, text, conditionType, conditionNr, conditionDescription, conditionFlags, [&] {
        // p1 keeps its place when a third value follows it.
        const bool third = parameters.size() >= 3 && parameters[2] > 0;
        // {9600, 0, 5} writes all three values, {9600, 3, 0} the first two and {9600, 0, 0} just
        // the first. Were second to look at p1 alone, its meaning would differ from the count
        // chosen below whenever only p2 is set.
        const bool second = parameters.size() >= 2 && (parameters[1] > 0 || third);
        putInts(*this, parameters, 0, third ? 3 : second ? 2 : 1);
    });
}

// ---- Macro selections ----

void SDFSerializer_V2::beginSelectionList(int32_t count)
{
    // A count below 1 writes no begin message and leaves remaining as it is.
    if (count < 1)
        return;
    beginMessage("macro_sel_begin");
    putInt(count, "max_sel");
    finishMessage();
    remaining = uint32_t(count);
    // Adds to the present size instead of assuming an empty set, since clearing the names is left
    // to the caller.
    usedNames.reserve(usedNames.size() + 2 * size_t(remaining));
}

void SDFSerializer_V2::macroSelectionsBegin(int32_t maxSelections)
{
    // Format 2 writes nothing for selections; this only prepares the duplicate check. The lower
    // bound of 0 keeps a negative count from turning into a huge size_t.
    usedNames.clear();
    usedNames.reserve(2 * size_t(std::max(maxSelections, 0)));
}

void SDFSerializer_V2::macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros)
{
    if (!active)
        return;
    if (!usedNames.insert(name).second)
        reportWarning("", 0, "", ("Duplicate Macro-Selection name : " + name).c_str());
    // Kept for the menu callbacks, which look the selection up by number, so selections have to be
    // delivered before the menu entries that use them. A second selection with the same number
    // replaces the first.
    rememberedSelections[number] = macros;
}

void SDFSerializer_V2::macroSelectionsEnd() {}

void SDFSerializer_V3::macroSelectionsBegin(int32_t maxSelections)
{
    usedNames.clear();
    beginSelectionList(maxSelections);
}

void SDFSerializer_V3::macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros)
{
    // remaining is the same counter the macro list used, now loaded by beginSelectionList with the
    // number of selections.
    if (remaining == 0) {
        reportSerializeError("", 0, "", "trying to serialize more macro selections than max_sel specifies");
        return;
    }
    if (!usedNames.insert(name).second)
        reportWarning("", 0, "", ("Duplicate Macro-Selection name : " + name).c_str());
    beginMessage("macro_select");
    putInt(number, "nr");
    // Leaves "macro_select" open and the selection uncounted when the name is too long.
    if (exceedsLimit(name, kNameLimit, "name", "Displayed MacroSelection", name))
        return;
    putString(name, "name");
    // The count comes first because the macro numbers after it are unnamed; an empty selection
    // writes 0 and no numbers.
    putInt(int32_t(macros.size()), "count");
    for (const int32_t macro : macros)
        putInt(macro, nullptr);
    finishMessage();
    --remaining;
}

void SDFSerializer_V3::macroSelectionsEnd()
{
    // Selections that were announced but not completed suppress the end message.
    if (remaining != 0) {
        reportSerializeError("", 0, "", "missing macro selections");
        return;
    }
    writeEmptyMessage("macro_sel_end");
}

} // namespace sdf::serialize
