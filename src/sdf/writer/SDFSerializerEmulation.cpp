// The writers' callbacks of the emulation setup and its signal functions.
// Up to 3.05 a function is a definition message (pass 0) and a trigger
// message naming its frame (pass 1) or its time base (pass 2); from 3.06 one
// message carries its whole parameter list and the later passes write
// nothing. The list head announces the functions, the frame functions and
// the time functions; the writers count them down and the end checks them.

#include <algorithm>
#include <array>
#include <climits>

#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/Sigfunc.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_06.h"
#include "sdf/writer/SDFSerializer_V3_12.h"
#include "sdf/writer/SDFSerializer_V3_15.h"
#include "sdf/writer/SDFSerializer_V3_17.h"

namespace sdf::serialize {

using sdf::model::AbstractFrame;
using sdf::model::Sigfunc;
using Parameters = std::vector<int64_t>;
using Section = std::shared_ptr<utils::BaseItem>;

namespace {

constexpr size_t kNameLimit = 64;

enum : int {
    kTimeCounter = 0,
    kFrameCounter = 1,
    kChecksum = 2,
    kCrc8 = 3,
    kCrc16 = 4,
    kXor = 5,
    kAutosar1 = 6,
    kAutosar2 = 7,
    kAutosar5 = 8,
    kTypeCount = 10, // types 0 to 9; 10 marks an invalid function
};

// Positions of the parameter list. Counters: signal, start, end, increment,
// mode and flag bits, then the frame number or time base. Checksums and
// CRCs: input block start and length, CRC byte, increment, flags, extra
// value, counter mapping, frame, DataID mode, AUTOSAR1 extra, nibble bit.
enum : size_t {
    P_TYPE = 1,
    P_SIGNAL = 2,
    P_START = 3,
    P_END = 4,
    P_BLOCK = 2,
    P_BLOCK_LENGTH = 3,
    P_CRC = 4,
    P_INC = 5,
    P_FLAGS = 6,
    P_EXTRA = 7,
    P_COUNTER_MAP = 8,
    P_FRAME = 9,
    P_DATA_ID_MODE = 10,
    P_AUTOSAR1_EXTRA = 11,
    P_NIBBLE = 12,
    P_AUTOSAR2_FIRST = 10,
    P_AUTOSAR2_END = 26,
};
constexpr int64_t kNibbleCheck = 3;

// The list lengths the classic writers read: the definition, with the 3.00
// extra values, and the triggers.
constexpr size_t kClassicDefinition = P_FLAGS + 1;
constexpr size_t kCounterTrigger = P_EXTRA + 1;
constexpr size_t kChecksumTrigger = P_FRAME + 1;

// One generation of the parameter list message (3.06 on): the count N of
// values written per type, 0 meaning the list's own length (and no frame
// checks), the texts of its checks and its refusal of one function too many.
struct ListGeneration {
    std::array<uint8_t, kTypeCount> counts;
    bool lengthTexts; // "frame length" (3.12 on) instead of "frame_len"
    const char* tooMany;
};
constexpr const char* kTooManyBefore315 = "trying to serialize more sigfuncs than func_max specifies";
constexpr const char* kTooManyFrom315 = "trying to serialize more signal functions than specified";
constexpr ListGeneration kList306{{0, 0, 10, 10, 10, 10, 13, 26, 0, 0}, false, kTooManyBefore315};
constexpr ListGeneration kList312{{0, 0, 14, 14, 14, 14, 17, 30, 0, 0}, true, kTooManyBefore315};
constexpr ListGeneration kList315{{0, 0, 14, 14, 14, 14, 17, 30, 15, 0}, true, kTooManyFrom315};
constexpr ListGeneration kList317{{0, 0, 14, 14, 14, 14, 17, 30, 15, 17}, true, kTooManyFrom315};

// The counters of a writer, counted down without passing 0.
struct Counters {
    uint32_t& functions;
    uint32_t& frames;
    uint32_t& times;
};
void countDown(uint32_t& counter)
{
    if (counter != 0)
        --counter;
}

// What a message counted: nothing (refused or not written), or the
// function's definition, frame trigger or time trigger.
enum class Written { Nothing, Definition, Frame, Time };

void refuse(SDFSerializer& w, const char* text) { w.reportSerializeError("", 0, "", text); }

int typeOf(const Parameters& p)
{
    return p.size() > P_TYPE && p[P_TYPE] >= INT_MIN && p[P_TYPE] <= INT_MAX ? int(p[P_TYPE]) : -1;
}

bool isCounter(int type) { return type == kTimeCounter || type == kFrameCounter; }

// False, reported as a writer error naming the function, when the list is
// shorter than what a writer reads.
bool holds(SDFSerializer& w, const std::string& name, const Parameters& p, size_t needed)
{
    if (p.size() >= needed)
        return true;
    const std::string text = "The parameter list of the Signal Function \"" + name + "\" holds " +
                             std::to_string(p.size()) + " values, its writer reads " + std::to_string(needed) + ".";
    refuse(w, text.c_str());
    return false;
}

std::shared_ptr<AbstractFrame> frameOf(const Section& item, int64_t index)
{
    const auto* section = dynamic_cast<const sdf::model::AbstractSection*>(item.get());
    if (section == nullptr || index < 0)
        return {};
    return section->getFrameByIndex(uint64_t(index));
}

// The number of the signal that the frame's mapping list places at bit;
// none when no entry starts there.
int32_t signalNumberAt(const AbstractFrame& frame, int64_t bit, int32_t none)
{
    for (const auto& [number, position] : frame.getSignalList())
        if (position == bit)
            return number;
    return none;
}

// The first bit of a byte position; -1 (no bit) before the frame.
int64_t bitOf(int64_t byte) { return byte < 0 ? -1 : byte * 8; }

// "sigfunc" with "sigfunc_nr" and "name"; false when the name is too long
// (reported, the message stays open).
bool beginFunction(SDFSerializer& w, int32_t number, const std::string& name)
{
    w.beginMessage("sigfunc");
    w.putInt(number, "sigfunc_nr");
    if (w.exceedsLimit(name, kNameLimit, "name", "Signal Function", name))
        return false;
    w.putString(name, "name");
    return true;
}

size_t extraValuesRead(int type)
{
    switch (type) {
    case kCrc8:
    case kCrc16: return P_EXTRA + 1;
    case kAutosar1: return P_AUTOSAR1_EXTRA + 1;
    case kAutosar2: return P_AUTOSAR2_END;
    default: return 0;
    }
}

// The 3.00 extension of a definition: a count, then that many values.
void writeExtraValues(SDFSerializer& w, int type, const Parameters& p, const Section& section)
{
    auto put = [&w](int64_t value) { w.putInt(int32_t(value), nullptr); };
    switch (type) {
    case kCrc8:
    case kCrc16:
        put(1);
        put(p[P_EXTRA]);
        break;
    case kAutosar1:
        put(4);
        put(p[P_EXTRA]);
        put(0);
        put(p[P_AUTOSAR1_EXTRA]);
        put(p[P_DATA_ID_MODE]);
        break;
    case kAutosar2: {
        put(2 + int64_t(P_AUTOSAR2_END - P_AUTOSAR2_FIRST));
        put(p[P_EXTRA]);
        // The signal at the counter's bit; 0 also when the frame is missing
        // (its trigger reports that).
        const auto frame = frameOf(section, p[P_FRAME]);
        put(frame ? signalNumberAt(*frame, (p[P_COUNTER_MAP] >> 8) & 0x1FF, 0) : 0);
        for (size_t i = P_AUTOSAR2_FIRST; i < P_AUTOSAR2_END; ++i)
            put(p[i]);
        break;
    }
    default: break;
    }
}

// The definition message of format 2 and, with extended, of 3.00 to 3.05.
Written writeClassicDefinition(SDFSerializer& w, int32_t number, const std::string& name, const Parameters& p,
                               const Section& section, bool extended)
{
    if (!holds(w, name, p, P_TYPE + 1))
        return Written::Nothing;
    const int type = typeOf(p);
    if (Sigfunc::getTypeDescription(type) == nullptr) {
        refuse(w, "trying to serialize an invalid Signal Function");
        return Written::Nothing;
    }
    if (!holds(w, name, p, std::max(kClassicDefinition, extended ? extraValuesRead(type) : 0)))
        return Written::Nothing;
    if (!beginFunction(w, number, name))
        return Written::Nothing;
    const bool counter = isCounter(type);
    w.putInt(counter ? 2 : 3, "functype");
    w.putInt(counter ? int32_t(p[P_FLAGS] & 1) : type - 2, "funcmode");
    w.putInt(int32_t(counter ? p[P_START] : p[P_BLOCK]), "startval");
    w.putInt(int32_t(counter ? p[P_END] : p[P_BLOCK_LENGTH]), "endval");
    w.putInt(int32_t(p[P_INC]), "inc");
    w.putInt(int32_t(counter ? (p[P_FLAGS] >> 1) & 1 : p[P_FLAGS]), "flags");
    if (extended)
        writeExtraValues(w, type, p, section);
    w.finishMessage();
    return Written::Definition;
}

void writeTrigger(SDFSerializer& w, const char* tag, int32_t number, int32_t signal, const char* placeName,
                  int64_t place)
{
    w.beginMessage("sigfunc");
    w.writeName(tag);
    w.check("", 0, "", "could not write name");
    w.putInt(number, "sigfunc_nr");
    w.putInt(signal, "signal_nr");
    w.putInt(int32_t(place), placeName);
    w.finishMessage();
}

// The trigger messages of format 2 and, with autosar (3.00 to 3.05), of the
// two AUTOSAR CRCs that those versions carry.
Written writeClassicTrigger(SDFSerializer& w, int32_t number, const std::string& name, const Parameters& p,
                            int32_t pass, const Section& section, bool autosar)
{
    const int type = typeOf(p);
    if (pass == 2 && type == kTimeCounter) {
        if (!holds(w, name, p, kCounterTrigger))
            return Written::Nothing;
        writeTrigger(w, "time", number, int32_t(p[P_SIGNAL]), "timebase", p[P_EXTRA]);
        return Written::Time;
    }
    if (pass != 1)
        return Written::Nothing;
    if (type == kFrameCounter) {
        if (!holds(w, name, p, kCounterTrigger))
            return Written::Nothing;
        writeTrigger(w, "frame", number, int32_t(p[P_SIGNAL]), "frame_nr", p[P_EXTRA]);
        return Written::Frame;
    }
    const bool checksum = type >= kChecksum && type <= kXor;
    if (!checksum && !(autosar && (type == kAutosar1 || type == kAutosar2)))
        return Written::Nothing;
    if (!holds(w, name, p, kChecksumTrigger))
        return Written::Nothing;
    const auto frame = frameOf(section, p[P_FRAME]);
    if (!frame) {
        refuse(w, "CRC frame index is invalid");
        return Written::Nothing;
    }
    const int64_t length = frame->size();
    if (length < p[P_BLOCK] || length - p[P_BLOCK] < p[P_BLOCK_LENGTH] || length < p[P_CRC]) {
        refuse(w, "Parameters exceed frame_len");
        return Written::Nothing;
    }
    int32_t signal = 0;
    if (checksum) {
        signal = signalNumberAt(*frame, bitOf(p[P_CRC]), -1);
        if (signal == -1) {
            refuse(w, "Could not map signal");
            return Written::Nothing;
        }
    } else {
        signal = signalNumberAt(*frame, bitOf(p[P_BLOCK]), 0);
    }
    writeTrigger(w, "frame", number, signal, "frame_nr", p[P_FRAME]);
    return Written::Frame;
}

void count(Counters c, Written written)
{
    switch (written) {
    case Written::Definition: countDown(c.functions); break;
    case Written::Frame: countDown(c.frames); break;
    case Written::Time: countDown(c.times); break;
    case Written::Nothing: break;
    }
}

// The checks of a checksum or CRC against its frame, in their order: the
// text of the first that fails, or null.
const char* failedFrameCheck(const ListGeneration& g, int type, const Parameters& p, const Section& section)
{
    const auto frame = frameOf(section, p[P_FRAME]);
    if (!frame)
        return "CRC frame index is invalid";
    const int64_t length = frame->size();
    if (length < p[P_BLOCK] || length - p[P_BLOCK] < p[P_BLOCK_LENGTH])
        return g.lengthTexts ? "CRC Input block exceeds frame length" : "Input block exceeds frame_len";
    const int64_t crcBytes = type == kCrc16 || type == kAutosar5 ? 2 : 1;
    if (p[P_CRC] > length - crcBytes)
        return g.lengthTexts ? "CRC-Value mapping exceeds frame length" : "CRC-Value mapping exceeds frame_len";
    const int64_t map = p[P_COUNTER_MAP];
    if (type >= kAutosar1 && length * 8 < (map & 0xF) + ((map >> 8) & 0x1FF))
        return g.lengthTexts ? "CRC-Counter-Value mapping exceeds frame length"
                             : "CRC-Counter-Value mapping exceeds frame_len";
    if (type == kAutosar1 && p[P_DATA_ID_MODE] == kNibbleCheck && p[P_NIBBLE] >= length * 8 - 3)
        return g.lengthTexts ? "DataID nibble mapping exceeds frame length" : "DataID nibble mapping exceeds frame_len";
    return nullptr;
}

// The parameter list message of 3.06 and later; passes 1 and 2 clear the
// frame and time counters.
void writeParameterList(SDFSerializer& w, const ListGeneration& g, Counters c, int32_t number,
                        const std::string& name, const Parameters& p, int32_t pass, const Section& section)
{
    if (pass != 0) {
        c.frames = 0;
        c.times = 0;
        return;
    }
    if (c.functions == 0) {
        refuse(w, g.tooMany);
        return;
    }
    const int type = typeOf(p);
    const size_t fixed = type >= 0 && type < kTypeCount ? g.counts[size_t(type)] : 0;
    const size_t n = fixed != 0 ? fixed : p.size();
    if (!holds(w, name, p, n))
        return;
    if (fixed != 0) {
        if (const char* failed = failedFrameCheck(g, type, p, section)) {
            refuse(w, failed);
            return;
        }
    }
    if (!beginFunction(w, number, name))
        return;
    w.putInt(4, "functype");
    w.putInt(int32_t(n), nullptr);
    for (size_t i = 0; i < n; ++i) {
        w.writeLLong(p[i], nullptr);
        w.check("", 0, "", "could not write llong");
    }
    if (n >= 2) {
        const auto* description = Sigfunc::getTypeDescription(type);
        if (description == nullptr) {
            refuse(w, "Not Supported parameter list length!");
            return;
        }
        count(c, description->frameTriggered ? Written::Frame : Written::Nothing);
        count(c, description->timeTriggered ? Written::Time : Written::Nothing);
    }
    w.finishMessage();
    count(c, Written::Definition);
}

} // namespace

// ---- Emulation setup ----

void SDFSerializer_V2::emulationSetupBegin(int32_t)
{
    if (active)
        writeEmptyMessage("emulation_setup_begin");
}

void SDFSerializer_V3::emulationSetupBegin(int32_t flags)
{
    beginMessage("emulation_setup_begin");
    putInt(flags, "flags");
    finishMessage();
}

void SDFSerializer_V2::emulateNode(int32_t nodeNr)
{
    if (!active)
        return;
    beginMessage("emulate_node");
    putInt(nodeNr, "node_nr");
    finishMessage();
}

void SDFSerializer_V2::monitorNode(int32_t nodeNr)
{
    if (!active)
        return;
    beginMessage("monitor_node");
    putInt(nodeNr, "node_nr");
    finishMessage();
}

void SDFSerializer_V2::emulationSetupEnd()
{
    if (active)
        writeEmptyMessage("emulation_setup_end");
}

// ---- Signal function list ----

void SDFSerializer_V2::sigfuncsBegin(int32_t definitions, int32_t frameTriggers, int32_t timeTriggers)
{
    if (!active)
        return;
    remaining = uint32_t(definitions);
    subRemaining = uint32_t(frameTriggers);
    timeFunctionsRemaining = uint32_t(timeTriggers);
    beginMessage("sigfunc");
    putInt(definitions, "func_max");
    putInt(frameTriggers, "framefunc_max");
    putInt(timeTriggers, "timefunc_max");
    finishMessage();
}

void SDFSerializer_V2::sigfuncsEnd()
{
    if (!active)
        return;
    if (remaining != 0)
        reportSerializeError("", 0, "", "missing sigfuncs");
    else if (subRemaining != 0)
        reportSerializeError("", 0, "", "missing frame sigfuncs");
    else if (timeFunctionsRemaining != 0)
        reportSerializeError("", 0, "", "missing time sigfuncs");
}

// ---- Signal functions by version ----

void SDFSerializer_V2::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                               int32_t kind, std::shared_ptr<utils::BaseItem> item)
{
    if (!active)
        return;
    const Counters counters{remaining, subRemaining, timeFunctionsRemaining};
    if (kind == 0)
        count(counters, writeClassicDefinition(*this, functionNr, name, parameters, item, false));
    else
        count(counters, writeClassicTrigger(*this, functionNr, name, parameters, kind, item, false));
}

void SDFSerializer_V3::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                               int32_t kind, std::shared_ptr<utils::BaseItem> item)
{
    const Counters counters{remaining, subRemaining, timeFunctionsRemaining};
    if (kind != 0) {
        count(counters, writeClassicTrigger(*this, functionNr, name, parameters, kind, item, true));
        return;
    }
    if (remaining == 0) {
        refuse(*this, kTooManyBefore315);
        return;
    }
    count(counters, writeClassicDefinition(*this, functionNr, name, parameters, item, true));
}

void SDFSerializer_V3_06::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                                  int32_t kind, std::shared_ptr<utils::BaseItem> item)
{
    writeParameterList(*this, kList306, {remaining, subRemaining, timeFunctionsRemaining}, functionNr, name,
                       parameters, kind, item);
}

void SDFSerializer_V3_12::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                                  int32_t kind, std::shared_ptr<utils::BaseItem> item)
{
    writeParameterList(*this, kList312, {remaining, subRemaining, timeFunctionsRemaining}, functionNr, name,
                       parameters, kind, item);
}

void SDFSerializer_V3_15::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                                  int32_t kind, std::shared_ptr<utils::BaseItem> item)
{
    writeParameterList(*this, kList315, {remaining, subRemaining, timeFunctionsRemaining}, functionNr, name,
                       parameters, kind, item);
}

void SDFSerializer_V3_17::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters,
                                  int32_t kind, std::shared_ptr<utils::BaseItem> item)
{
    writeParameterList(*this, kList317, {remaining, subRemaining, timeFunctionsRemaining}, functionNr, name,
                       parameters, kind, item);
}

} // namespace sdf::serialize
