// The command methods of signals, reporting modes and array variables:
// "disframe" and "dissignal" keep the channel's reporting modes and the
// device's own frame reporting in step; setsig, getsig, freezesig, varwr and
// varrd address the signals of the channel's SDF section.

#include "channel/ChannelCommandPattern.h"

#include "core/Varint.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/LINEventFrame.h"
#include "sdf/model/SignalMap.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/VarRef.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrix {
namespace {

using namespace commands;
using C = ChannelCommand;
using sdf::model::AbstractFrame;
using sdf::model::AbstractSignal;

constexpr uint32_t kMaxMode = 3;
// Signal flags: multiplexer and multiplexed together.
constexpr uint32_t kDevicePathFlags = AbstractSignal::FLAG_MULTIPLEXER | AbstractSignal::FLAG_MULTIPLEXED;

// How strong a reporting mode is: 1, 2, 3, 0, strongest first.
uint32_t modeRank(uint32_t mode)
{
    // Unsigned negation modulo 4 turns the modes 1, 2, 3, 0 into the ranks 3, 2, 1, 0, so a plain
    // greater-than compares strength. A mode above 3 would wrap, 5 ranking like 1, which is why
    // executeDisframe and executeDissignal refuse such modes before they rank.
    return (0u - mode) & 3u;
}

// The reporting modes are 0 to 3.
int32_t unsupportedMode(uint32_t mode)
{
    return commands::invalidArgument("Reporting mode " + std::to_string(mode) + " is not supported");
}

// On LIN either marker makes an id raw. On other channels kRawMarker counts only while no bit of
// kDefaultModeBits is set, so an id carrying both goes to the default-mode branch of
// executeDisframe.
bool isRawId(bool lin, uint32_t id)
{
    return lin ? (id & (kLinRawMarker | kRawMarker)) != 0
               : (id & kRawMarker) != 0 && (id & kDefaultModeBits) == 0;
}

} // namespace

// Answers 0 when the command names no item and also when no section is loaded, so a caller that
// needs a section has to test for it first, as findSignal and variableChecks do.
int32_t commands::namedItemMissing(const Channel& channel, ChannelCommand command, int64_t number)
{
    const NamedItem item = channelCommandRule(command).item;
    const auto section = channel.section();
    if (item == NamedItem::None || !section)
        return 0;
    // A negative number turns into a huge index here, -1 into 2^64 - 1, but the number < 0 arm
    // answers before that index is used. Variables take the signed number itself and may be
    // negative.
    const auto index = static_cast<uint64_t>(number);
    const bool found = item == NamedItem::Variable ? section->getSignalByNumber(number) != nullptr
                       : number < 0                ? false
                       : item == NamedItem::Frame  ? section->getFrameByIndex(index) != nullptr
                                                   : section->getSignalByIndex(index) != nullptr;
    return found ? 0 : commands::invalidArgument(missingItemText(command, number));
}

// Raises the given mode to the strongest one that a signal mapped into the frame asks for. The
// result equals the argument exactly when no signal needs more, and that is the test the callers
// make. Mode 3 on a frame whose signals are in modes 0 and 2 gives 2. A mapping without a signal
// counts as ReportModeOff.
uint32_t Channel::strongestMode(const AbstractFrame& frame, uint32_t mode) const
{
    for (const auto& map : frame.getSignalMappings()) {
        if (mode == ReportModeEvery)
            break;
        const auto signal = map ? map->getSignal() : nullptr;
        const uint32_t s = signal ? signalMode(*signal) : ReportModeOff;
        if (modeRank(s) > modeRank(mode))
            mode = s;
    }
    return mode;
}

// The id has several forms, and the first that matches wins: all frames of a LIN channel, the
// default modes for known and unknown frames, a raw frame id, and last the index of a frame in the
// section. Only the last form needs a loaded section.
CommandResult Channel::executeDisframe(uint32_t id, uint32_t mode)
{
    if (const int32_t refused = checkChannelKind(C::Disframe, getKind()))
        return CommandResult(refused);
    if (mode > kMaxMode)
        return CommandResult(unsupportedMode(mode));
    Handler& handler = getConnection()->getProtocolHandler();
    const bool lin = getKind() == ChannelLIN;
    const bool raw = isRawId(lin, id);
    const bool versionZero = getConnection()->protocolSupportVersion() < 1;

    // Whole values are compared here, not bits, so a LIN id with further bits set falls through to
    // the branches below. At protocol version 0 both spellings go out as kLinAllFrames.
    if (lin && (id == kLinAllFrames || id == kDefaultModeBits)) {
        CommandResult result = commands::resultOf(handler.disframe(getNumber(), versionZero ? kLinAllFrames : id, mode));
        // The defaults change only after the answer 0; a refused command leaves the channel's
        // record as it was.
        if (result.getCode() == 0)
            setDefaultModes(mode, mode);
        return result;
    }
    if ((id & kDefaultModeBits) != 0 && !raw) {
        CommandResult result = commands::resultOf(handler.disframe(getNumber(), id, mode));
        if (result.getCode() == 0) {
            // Both bits may be set in one id, so the two tests are independent and one command can
            // change both defaults.
            if (id & kUnknownFrames)
                setUnknownFrameMode(mode);
            if (id & kKnownFrames)
                setKnownFrameMode(mode);
        }
        return result;
    }
    const auto section = this->section();
    const auto simplified = section ? section->getSimplified() : nullptr;
    if (raw) {
        // The key is the id without its marker bits: the low 8 bits on LIN, the low 29 bits
        // elsewhere. The frame modes are stored under it.
        const uint32_t key = lin ? (id & 0xFFu) : (id & 0x1FFFFFFFu);
        // Recorded before the signals are looked at, so the requested mode is kept even when the
        // loop below returns without sending anything.
        setFrameMode(key, mode);
        // Off LIN the mode is stored under the plain and the extended key, matching the lookup
        // below, which tries the frame both ways.
        if (!lin)
            setFrameMode(key | kExtendedKey, mode);
        if (simplified) {
            // A signal of the frame that needs a stronger mode keeps the
            // device's reporting as it is.
            for (const bool extended : {false, true}) {
                const auto frame = simplified->frameById(AbstractFrame::Id{key}, extended);
                if (frame && strongestMode(*frame, mode) != mode)
                    return CommandResult(0);
            }
        }
        // On LIN the id is rebuilt from its low byte and the marker that fits the protocol
        // version, so either marker is accepted from the caller: kLinRawMarker | 0x12 goes out as
        // kRawMarker | 0x12 from version 1 on. Elsewhere the id passes unchanged.
        const uint32_t deviceId = lin ? (id & 0xFFu) | (versionZero ? kLinRawMarker : kRawMarker) : id;
        CommandResult result = commands::resultOf(handler.disframe(getNumber(), deviceId, mode));
        if (simplified)
            applyModeToEventFrames(simplified->frameById(AbstractFrame::Id{id}, false), mode);
        return result;
    }

    if (!section)
        return CommandResult(commands::fail(-100010, "can not disframe without a loaded sdf"));
    // With the marked forms handled above, the id is now a frame index in the section.
    const auto frame = section->getFrameByIndex(id);
    if (!frame)
        return CommandResult(commands::invalidArgument("frame \"" + std::to_string(id) + "\" not found"));
    const uint32_t key = frameKeyOf(*frame);
    uint32_t current = 0;
    // A repeated request is answered without traffic. findFrameMode must report an entry as well,
    // since current starts at 0 and a frame never set would otherwise look as if mode 0 had been
    // requested already.
    if (findFrameMode(key, current) && current == mode)
        return CommandResult(0);
    CommandResult result(0);
    // If a signal needs a stronger mode, the device is not asked, the result stays 0 and only the
    // frame's own mode is recorded. Mode 0 for a frame with a signal in mode 2 takes this way.
    if (strongestMode(*frame, mode) == mode) {
        result = commands::resultOf(handler.disframe(getNumber(), id, mode));
        applyModeToEventFrames(frame, mode);
    }
    // After a refusal the old entry stays, so the same request is not cut short by the check above
    // and reaches the device again.
    if (result.getCode() == 0)
        setFrameMode(key, mode);
    return result;
}

// Carries a frame's mode over to the LIN event frames that contain it. It calls back into
// executeDisframe with the raw LIN form of the event frame's id, so the raw branch stores and
// sends the mode there. Every path answers 0, also when the channel is not LIN or there is no LIN
// description.
CommandResult Channel::applyModeToEventFrames(const std::shared_ptr<AbstractFrame>& frame, uint32_t mode)
{
    if (!frame || getKind() != ChannelLIN)
        return CommandResult(0);
    const auto section = this->section();
    const auto lin = section ? std::dynamic_pointer_cast<sdf::model::SimplifiedLDF>(section->getSimplified())
                             : nullptr;
    if (!lin)
        return CommandResult(0);
    // The number is signed, and a negative one must stop here: the cast to uint32_t below would
    // turn it into a large frame number.
    const int number = frame->frameNr();
    if (number < 0)
        return CommandResult(0);
    lin->forEachChild<sdf::model::LINEventFrame>([&](const std::shared_ptr<sdf::model::LINEventFrame>& eventFrame) {
        if (eventFrame->containsFrame(static_cast<uint32_t>(number)))
            executeDisframe(static_cast<uint32_t>(eventFrame->frameId()) | kLinRawMarker, mode);
    });
    return CommandResult(0);
}

// Takes one of two ways: the device is told the signal's mode directly, or the mode is kept on the
// channel and turned into disframe commands for the frames that carry the signal. The section, the
// signal and the mode are checked in that order, which decides the error when several are wrong.
CommandResult Channel::executeDissignal(uint32_t signalNumber, uint32_t mode)
{
    if (const int32_t refused = checkChannelKind(C::Dissignal, getKind()))
        return CommandResult(refused);
    const auto section = this->section();
    if (!section)
        return CommandResult(commands::fail(-100010, "can not execute dissignal without a loaded SDF"));
    const auto signal = section->getSignalByIndex(signalNumber);
    if (!signal)
        return CommandResult(
            commands::invalidArgument("signal number " + std::to_string(signalNumber) + " not found in sdf"));
    if (mode > kMaxMode)
        return CommandResult(unsupportedMode(mode));
    Handler& handler = getConnection()->getProtocolHandler();

    // The device reports these signals itself.
    if (getConnection()->protocolSupportVersion() < 1 ||
        (signal->getFlags() & kDevicePathFlags) == kDevicePathFlags) {
        // Every signal of the section has a mode entry (0 until set).
        return commands::resultOf(handler.dissignal(getNumber(), signalNumber, mode));
    }

    // Must come before the loop, because strongestMode reads this signal's own entry. When a
    // signal goes from mode 1 to mode 0, the old entry would still make its frame look in need of
    // mode 1, and reporting would not be lowered.
    setSignalMode(signal->signalNr(), mode);
    uint32_t lastTimestamp = 0;
    for (const auto& map : signal->getMappings()) {
        const auto frame = map ? map->getFrame() : nullptr;
        if (!frame)
            continue;
        const uint32_t key = frameKeyOf(*frame);
        uint32_t frameMode = 0;
        // A stronger mode set on the frame itself wins. With the frame in mode 1 and the signal
        // now in mode 2 the ranks are 3 and 2, so the device's setting stays.
        if (findFrameMode(key, frameMode) && modeRank(frameMode) > modeRank(mode))
            continue;
        // Another signal of the same frame needs more than this one, so the frame is left alone.
        if (strongestMode(*frame, mode) != mode)
            continue;
        // The frame's mode entry is not written here. It keeps what disframe asked for, so the
        // check above can tell that request from reporting caused by signals.
        CommandResult sent = commands::resultOf(handler.disframe(getNumber(), frame->frameNr(), mode));
        if (sent.getCode() != 0)
            return sent;
        if (mode != ReportModeOff)
            reportSignalFromStoredFrame(*signal, key, lastTimestamp);
    }
    return CommandResult(0);
}

namespace {

// The signal checks of setsig, getsig and freezesig: a section, and a
// signal of that number in it. The signal, or null with the code in code.
std::shared_ptr<AbstractSignal> findSignal(const Channel& channel, ChannelCommand command, uint32_t number,
                                           const char* noSdf, int32_t& code)
{
    const auto section = channel.section();
    if (!section) {
        code = commands::fail(-100010, noSdf);
        return nullptr;
    }
    // namedItemMissing answers 0 without a section, so the test above has to come first. The
    // number widens from uint32_t and is never negative here.
    code = commands::namedItemMissing(channel, command, number);
    return code == 0 ? section->getSignalByIndex(number) : nullptr;
}

auto signalExists(const Channel& channel, ChannelCommand command, uint32_t number, const char* noSdf)
{
    // The lambda holds a reference to the channel and the bare noSdf pointer, so both must outlive
    // it; the callers pass string literals.
    return [&channel, command, number, noSdf] {
        int32_t code = 0;
        findSignal(channel, command, number, noSdf, code);
        return code;
    };
}

std::string valueText(int64_t value)
{
    char hex[24];
    // The hexadecimal part shows the 64-bit pattern, so -1 reads "-1 (0xffffffffffffffff)". That
    // is 18 characters and the terminating zero, which fits the 24 bytes.
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(value));
    return std::to_string(value) + " (" + hex + ")";
}

// "can not set signal 0 (Speed) of 16 bits: "
std::string cannotSet(const AbstractSignal& signal, uint32_t number)
{
    return "can not set signal " + std::to_string(number) + " (" + signal.getName() + ") of " +
           std::to_string(signal.size()) + (signal.size() == 1 ? " bit: " : " bits: ");
}

// A value must fit the signal's bits, unsigned or sign-extended.
int32_t valueFits(const AbstractSignal& signal, uint32_t number, int64_t value)
{
    if (signal.fitsWidth(static_cast<uint64_t>(value)))
        return 0;
    return commands::invalidArgument(cannotSet(signal, number) + "the value " + valueText(value) + " does not fit");
}

// Bytes must be no more than the signal's bits take, each of 8 bits,
// unsigned or signed.
int32_t bytesFit(const AbstractSignal& signal, uint32_t number, const std::vector<int64_t>& bytes)
{
    if (bytes.size() > signal.byteCount())
        return commands::invalidArgument(cannotSet(signal, number) + std::to_string(bytes.size()) +
                                         " bytes do not fit");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Both readings of a byte pass, which makes the range -128 to 255. The message counts
        // bytes from 1, while i counts from 0.
        if (bytes[i] < INT8_MIN || bytes[i] > UINT8_MAX)
            return commands::invalidArgument(cannotSet(signal, number) + "byte " + std::to_string(i + 1) + " is " +
                                             valueText(bytes[i]) + ", wider than 8 bits");
    }
    return 0;
}

// The checks of setsig: the signal's, then fits(signal), which answers 0
// when the value suits the signal.
template <class Fits>
auto setsigChecks(const Channel& channel, uint32_t number, Fits fits)
{
    return [&channel, number, fits] {
        int32_t code = 0;
        const auto signal = findSignal(channel, C::Setsig, number, "can not set signal without a loaded sdf", code);
        // fits runs only on a signal that was found; a null signal always comes with a code other
        // than 0, and that code is the answer.
        return signal ? fits(*signal) : code;
    };
}

} // namespace

CommandResult Channel::executeSetsig(uint32_t signal, int64_t value)
{
    const auto fits = [signal, value](const AbstractSignal& s) { return valueFits(s, signal, value); };
    return commands::run(*this, C::Setsig, setsigChecks(*this, signal, fits),
                         [&](Handler& h, uint32_t n) { return h.setsig(n, signal, value); });
}

// Only the value is checked against the signal's width; third goes to the builder as it came.
CommandResult Channel::executeSetsig(uint32_t signal, int64_t value, uint32_t third)
{
    const auto fits = [signal, value](const AbstractSignal& s) { return valueFits(s, signal, value); };
    return commands::run(*this, C::Setsig, setsigChecks(*this, signal, fits),
                         [&](Handler& h, uint32_t n) { return h.setsig(n, signal, value, third); });
}

CommandResult Channel::executeSetsig(uint32_t signal, const std::vector<int64_t>& values)
{
    const auto fits = [signal, &values](const AbstractSignal& s) { return bytesFit(s, signal, values); };
    return commands::run(*this, C::Setsig, setsigChecks(*this, signal, fits), [&](Handler& h, uint32_t n) {
        // Negative bytes convert modulo 2^32, so -1 is handed to the builder as 0xFFFFFFFF.
        const std::vector<uint32_t> bytes(values.begin(), values.end());
        return h.setsig(n, signal, bytes);
    });
}

CommandResult Channel::executeGetsig(uint32_t signal, uint32_t second)
{
    return commands::run(*this, C::Getsig,
                         signalExists(*this, C::Getsig, signal, "can not get signal without a loaded sdf"),
                         [&](Handler& h, uint32_t n) { return h.getsig(n, signal, second); });
}

CommandResult Channel::executeFreezesig(uint32_t signal)
{
    return commands::run(*this, C::Freezesig,
                         signalExists(*this, C::Freezesig, signal, "can not freeze signal without a loaded sdf"),
                         [&](Handler& h, uint32_t n) { return h.freezesig(n, signal); });
}

namespace {

int32_t noArraySdf()
{
    return commands::fail(-100010, "can not get array without a loaded sdf");
}

auto arrayChecks(const Channel& channel)
{
    return [&channel] { return channel.section() ? 0 : noArraySdf(); };
}

// The start of the varwr and varrd forms that name their signal by number:
// a section, the channel's kind, then the signal; 0 to go on.
int32_t variableChecks(const Channel& channel, ChannelCommand command, int32_t signal)
{
    // Tested before the kind, so a channel without a section gets the sdf error even if its kind
    // would be refused too. It also has to precede namedItemMissing, which lets a missing section
    // pass.
    if (!channel.section())
        return noArraySdf();
    if (const int32_t refused = checkChannelKind(command, channel.getKind()))
        return refused;
    return commands::namedItemMissing(channel, command, signal);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The values of varwr's text form: each character as a signed byte; \" and
// \\ stand for the character, \ and two hex digits for their number.
bool valuesOfText(const std::string& text, std::vector<int64_t>& values)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            // The signed cast makes a plain character with the byte 0xFF the value -1, whereas the
            // escape \FF below gives 255. Both have the same low byte.
            values.push_back(static_cast<int8_t>(text[i]));
            continue;
        }
        // Neither character is a hex digit, so this test cannot take away a numeric escape. The
        // text a\41\" gives 97, 65, 34.
        if (i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            values.push_back(static_cast<int8_t>(text[++i]));
            continue;
        }
        // Two characters must follow the backslash. A text ending in \4 fails here, before text[i
        // + 2] would be read past the end. Values already added stay in the vector, and the caller
        // drops them.
        if (i + 2 >= text.size())
            return false;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        values.push_back(high * 16 + low);
        // Together with the loop's own step this passes the backslash and both digits.
        i += 2;
    }
    return true;
}

} // namespace

// The reference carries no signal if there is no section or no signal of that number, so the varwr
// and varrd forms run variableChecks before they call this.
sdf::model::VarRef Channel::signalReference(int32_t signalNumber) const
{
    sdf::model::VarRef ref{std::string()};
    const auto section = this->section();
    if (const auto signal = section ? section->getSignalByNumber(signalNumber) : nullptr)
        ref.setSignal(signal);
    return ref;
}

CommandResult Channel::executeVarwr(uint32_t first, const sdf::model::VarRef& ref, const std::vector<int64_t>& values)
{
    return commands::run(*this, C::Varwr, arrayChecks(*this), [&](Handler& h, uint32_t n) {
        // The conversion keeps the 64-bit pattern, -1 becoming 2^64 - 1. The copy lives only as
        // long as this lambda runs, so the pointer handed to the builder is good for that call
        // alone.
        const std::vector<uint64_t> raw(values.begin(), values.end());
        return h.varwr(n, first, ref, raw.data(), static_cast<uint32_t>(raw.size()));
    });
}

CommandResult Channel::executeVarwr(uint32_t first, const sdf::model::VarRef& ref, uint32_t count, uint64_t value)
{
    return commands::run(*this, C::Varwr, arrayChecks(*this), [&](Handler& h, uint32_t n) {
        // Undoes the cast made by the form that takes a signal number: -5 arrives as 2^64 - 5 and
        // is -5 again.
        return h.varwr(n, first, ref, count, static_cast<int64_t>(value));
    });
}

CommandResult Channel::executeVarwr(uint32_t first, int32_t signal, const std::vector<int64_t>& values)
{
    if (const int32_t refused = variableChecks(*this, C::Varwr, signal))
        return CommandResult(refused);
    return executeVarwr(first, signalReference(signal), values);
}

CommandResult Channel::executeVarwr(uint32_t first, int32_t signal, uint32_t count, int64_t value)
{
    if (const int32_t refused = variableChecks(*this, C::Varwr, signal))
        return CommandResult(refused);
    return executeVarwr(first, signalReference(signal), count, static_cast<uint64_t>(value));
}

CommandResult Channel::executeVarwr(uint32_t first, int32_t signal, const std::string& text)
{
    if (const int32_t refused = variableChecks(*this, C::Varwr, signal))
        return CommandResult(refused);
    // The text is read only after the section, the kind and the signal are accepted, so their
    // errors come before one about an escape. Nothing is sent for a text that is only partly
    // readable.
    std::vector<int64_t> values;
    if (!valuesOfText(text, values))
        return CommandResult(commands::invalidArgument("invalid escape sequence in varwr text"));
    return executeVarwr(first, signalReference(signal), values);
}

namespace {

constexpr std::size_t kMaxVarrdText = 4096;

CommandResultEntry textEntry(const std::string& text)
{
    CommandResultEntry entry;
    entry.kind = CommandResultEntry::Text;
    // One byte is kept back for the terminating zero, so a longer text is cut. The length does not
    // count that zero.
    const std::size_t n = std::min(text.size(), entry.data.size() - 1);
    std::copy_n(text.begin(), n, entry.data.begin());
    entry.data[n] = 0;
    entry.length = n;
    return entry;
}

// The values of a varrd answer block: format 0, one signed byte a value;
// format 1, varints after a leading count that is dropped.
std::vector<int64_t> varrdValues(const CommandResultEntry& block)
{
    std::vector<int64_t> values;
    const uint8_t* data = block.data.data();
    const std::size_t length = static_cast<std::size_t>(block.length);
    // Needs a length of at least 1, or length - 1 below would wrap; reshapeVarrd lets only blocks
    // of 2 bytes or more through. The block 0, 5, 255 gives 5 and -1. An unknown format gives no
    // values, and the result is then passed on unreshaped.
    if (data[0] == 0) {
        for (std::size_t i = 1; i < length; ++i)
            values.push_back(static_cast<int8_t>(data[i]));
    } else if (data[0] == 1) {
        std::vector<uint64_t> decoded;
        utils::decodeVarintArray(data + 1, length - 1, decoded);
        // begin() + 1 is valid only with at least one element. Decoded 3, 10, 20, 30 becomes 10,
        // 20, 30, and a lone count leaves no values.
        if (!decoded.empty())
            values.assign(decoded.begin() + 1, decoded.end());
    }
    return values;
}

// One width serves the whole array, taken from its largest value read as unsigned: 5 and 300 print
// as 0005 and 012c. A single negative value makes every entry 16 digits wide.
int hexWidth(const std::vector<int64_t>& values)
{
    uint64_t largest = 0;
    for (int64_t v : values)
        largest = std::max(largest, static_cast<uint64_t>(v));
    return largest <= 0xFF ? 2 : largest <= 0xFFFF ? 4 : largest <= 0xFFFFFFFFu ? 8 : 16;
}

// Modes 2 and 3: printable characters as they are, '"' and '\' escaped,
// other values as \XX (mode 2) or '.' (mode 3); at most 4096 characters.
std::string valuesAsText(const std::vector<int64_t>& values, uint32_t mode)
{
    std::string text;
    // One value can add up to three characters, so a text of 4095 may grow to 4098 before the loop
    // stops. The resize below cuts it back, possibly within an escape.
    for (std::size_t i = 0; i < values.size() && i < kMaxVarrdText && text.size() < kMaxVarrdText; ++i) {
        const int64_t v = values[i];
        if (v == '"' || v == '\\') {
            text += '\\';
            text += static_cast<char>(v);
        } else if (v >= 32 && v <= 126) {
            text += static_cast<char>(v);
        } else if (mode == 3) {
            text += '.';
        } else {
            char escape[4];
            // The mask keeps the number to two digits, so the escape always fits its 4 bytes: -1
            // gives \FF and 300 gives \2C. The form is one that valuesOfText reads back.
            std::snprintf(escape, sizeof escape, "\\%02X", static_cast<unsigned>(v & 0xFF));
            text += escape;
        }
    }
    if (text.size() > kMaxVarrdText)
        text.resize(kMaxVarrdText);
    return text;
}

CommandResult reshapeVarrd(CommandResult result, uint32_t mode)
{
    const std::vector<CommandResultEntry> entries = result.getResults();
    // A reshapeable answer starts with a binary entry holding a format byte and at least one byte
    // more. Anything else, such as an answer without entries, goes back unchanged.
    if (entries.empty() || entries[0].kind != CommandResultEntry::Binary || entries[0].length < 2)
        return result;
    const std::vector<int64_t> values = varrdValues(entries[0]);
    if (values.empty())
        return result;
    CommandResult shaped(result.getCode());
    switch (mode) {
    case 0:
        for (int64_t v : values) {
            CommandResultEntry entry;
            entry.kind = CommandResultEntry::Integer64;
            entry.length = 8;
            // Shifting writes the lowest byte first whatever the host's byte order: 258 becomes 2,
            // 1 and six zeros.
            for (int b = 0; b < 8; ++b)
                entry.data[b] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b));
            shaped.addResult(entry);
        }
        break;
    case 1: {
        const int width = hexWidth(values);
        for (int64_t v : values) {
            char digits[20];
            std::snprintf(digits, sizeof digits, "%0*llx", width, static_cast<unsigned long long>(v));
            shaped.addResult(textEntry(digits));
        }
        break;
    }
    case 2:
    case 3:
        shaped.addResult(textEntry(valuesAsText(values, mode)));
        break;
    default:
        break;
    }
    return shaped;
}

} // namespace

// The mode serves twice: it goes to the device with the command, and it then selects the form in
// which reshapeVarrd presents the answer.
CommandResult Channel::executeVarrd(uint32_t mode, int32_t signal, uint32_t count)
{
    if (const int32_t refused = variableChecks(*this, C::Varrd, signal))
        return CommandResult(refused);
    const sdf::model::VarRef ref = signalReference(signal);
    CommandResult result = commands::run(*this, C::Varrd, arrayChecks(*this), [&](Handler& h, uint32_t n) {
        return h.varrd(n, mode, ref, count);
    });
    return reshapeVarrd(std::move(result), mode);
}

} // namespace kestrix
