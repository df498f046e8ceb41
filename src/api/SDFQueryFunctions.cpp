// The SDF query exports: what the channel's section holds (nodes, frames,
// signals and their mappings) and the conversion of signal values to and
// from their encoded texts. They read the model only; each call holds the
// section it began with, so a new load during the call cannot pull it away.

#include "api/ExportFrame.h"
#include "channel/Channel.h"
#include "device/Connection.h"
#include "sdf/model/AbstractFrame.h"
#include "sdf/model/AbstractNode.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/EmulationSetup.h"
#include "sdf/model/LINFrame.h"
#include "sdf/model/LINNode.h"
#include "sdf/model/SignalMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace kestrix;
using namespace kestrix::api;

namespace {

// What a query does on the device's own channel.
enum class OnDevice { Zero, Refuse, Proceed };

// Both emulation bits of a signal's flags word: the device emulates it.
constexpr uint32_t kEmulatedBits = 0x60;
constexpr const char* kMasterSuffix = " (master)";

// The section and its bus description a query reads, or the result that
// ends the query before any lookup.
struct Query {
    ChannelCall channel;
    std::shared_ptr<sdf::model::AbstractSection> section;
    int code = KXC_OK;
    bool done() const { return code != KXC_OK || !section; }
};

Query begin(KXC_HANDLE handle, OnDevice onDevice, bool needsBusDescription = true)
{
    Query query;
    query.channel = resolveChannel(handle);
    if (!query.channel) {
        query.code = KXC_ERR_INVALID_HANDLE;
        return query;
    }
    if (query.channel->type() == ChannelDevice && onDevice != OnDevice::Proceed) {
        query.code = onDevice == OnDevice::Zero ? 0 : KXC_ERR_INVALID_HANDLE;
        return query;
    }
    auto section = query.channel->section();
    if (!section) {
        query.code = failWith(KXC_ERR_NO_SDF, "the channel holds no SDF section");
        return query;
    }
    if (needsBusDescription && !section->getSimplified()) {
        query.code = failWith(KXC_ERR_NO_SDF, "the channel's SDF section has no bus description");
        return query;
    }
    query.section = std::move(section);
    return query;
}

// The result of a query that ended early: its code (0 on the device's own
// channel for the functions that answer 0 there).
int ended(const Query& query)
{
    return query.code;
}

template <class Item>
std::shared_ptr<Item> at(const std::vector<std::shared_ptr<Item>>& items, int idx)
{
    return idx >= 0 && static_cast<std::size_t>(idx) < items.size() ? items[static_cast<std::size_t>(idx)] : nullptr;
}

std::shared_ptr<sdf::model::AbstractFrame> frameAt(const Query& query, int idx)
{
    return idx >= 0 ? query.section->getFrameByIndex(static_cast<uint64_t>(idx)) : nullptr;
}

std::shared_ptr<sdf::model::AbstractSignal> signalAt(const Query& query, int idx)
{
    return idx >= 0 ? query.section->getSignalByIndex(static_cast<uint64_t>(idx)) : nullptr;
}

std::shared_ptr<sdf::model::AbstractNode> nodeAt(const Query& query, int idx)
{
    return idx >= 0 ? query.section->getNodeByIndex(static_cast<uint64_t>(idx)) : nullptr;
}

int missingItem(const char* kind, int number)
{
    return failArgument(std::string(kind) + " number " + std::to_string(number) + " does not exist");
}

std::string hexText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// "signal 3 (Temperature)": how the codec's texts name a signal.
std::string signalText(const sdf::model::AbstractSignal& signal)
{
    return "signal " + std::to_string(signal.signalNr()) + " (" + signal.getName() + ")";
}

// The encoder's failures with their texts; 0 stays 0.
int encodeFailure(int code, const sdf::model::AbstractSignal& signal, uint64_t value)
{
    if (code == KXC_ERR_NO_ENCODING)
        return failWith(code, signalText(signal) + " has no encoding");
    if (code != KXC_OK)
        return failWith(code, "no value range of " + signalText(signal) + " takes the raw value " +
                                  std::to_string(value));
    return code;
}

// The decoder's failures with their texts; 0 stays 0. Without value ranges
// the decoder answers -100016 with the number written.
int decodeFailure(int code, const sdf::model::AbstractSignal& signal, const char* text)
{
    const std::string quoted = std::string("\"") + text + "\"";
    if (code == KXC_ERR_RESOURCE)
        return failWith(code, "can not decode " + quoted + " for " + signalText(signal) + ": not a number");
    if (code == KXC_ERR_NO_ENCODING && !signal.hasValueRanges())
        return failWith(code, signalText(signal) + " has no encoding; " + quoted + " is read as a number");
    if (code == KXC_ERR_NO_ENCODING)
        return failWith(code, "no value range of " + signalText(signal) + " takes " + quoted);
    return code;
}

// Frame and signal names: up to buflen - 1 characters and a terminator.
int copyTerminated(const std::string& name, char* dstbuf, int buflen)
{
    const int length = static_cast<int>(std::min<std::size_t>(name.size(), INT32_MAX));
    const int n = buflen > length ? length : buflen - 1;
    std::memcpy(dstbuf, name.data(), static_cast<std::size_t>(n));
    dstbuf[n] = '\0';
    return n;
}

bool isMaster(const sdf::model::AbstractNode& node)
{
    const auto* lin = dynamic_cast<const sdf::model::LINNode*>(&node);
    return lin && lin->isMaster();
}

enum class NameKind { Node, Frame, Signal };

int nameOf(KXC_HANDLE handle, NameKind kind, int idx, char* dstbuf, int buflen)
{
    const Query query = begin(handle, OnDevice::Zero);
    if (query.done())
        return ended(query);
    if (kind == NameKind::Node) {
        const auto node = nodeAt(query, idx);
        if (!node)
            return missingItem("node", idx);
        if (!dstbuf)
            return failNull("dstbuf");
        if (buflen < 0)
            return failArgument("buflen should not be negative");
        std::string name = node->getName();
        if (isMaster(*node))
            name += kMasterSuffix;
        // As many characters as fit; no terminator.
        const int n = static_cast<int>(std::min<std::size_t>(name.size(), static_cast<std::size_t>(buflen)));
        std::memcpy(dstbuf, name.data(), static_cast<std::size_t>(n));
        return n;
    }
    const std::shared_ptr<sdf::model::SDFBaseItem> item =
        kind == NameKind::Frame ? std::static_pointer_cast<sdf::model::SDFBaseItem>(frameAt(query, idx))
                                : std::static_pointer_cast<sdf::model::SDFBaseItem>(signalAt(query, idx));
    if (!item)
        return missingItem(kind == NameKind::Frame ? "frame" : "signal", idx);
    if (!dstbuf)
        return failNull("dstbuf");
    if (buflen < 1)
        return failNotPositive("buflen");
    return copyTerminated(item->getName(), dstbuf, buflen);
}

// The frame identifier of a caller's id by the channel's type.
sdf::model::AbstractFrame::Id frameIdFor(const Channel& channel, unsigned int frameId, bool& extended)
{
    sdf::model::AbstractFrame::Id id;
    extended = false;
    switch (channel.type()) {
    case ChannelLIN: id.id = frameId & 63u; break;
    case ChannelCAN:
        extended = frameId > 0x7FFu;
        id.id = frameId & (extended ? 0x1FFFFFFFu : 0x7FFu);
        break;
    default: id.id = 0xFFFFFFFFu; break;
    }
    return id;
}

// A text buffer of KXC_encodeSignal: the caller counts bytes, the encoder
// characters before the terminator. A buffer of no byte gets a stand-in that
// takes no character, so the unit still goes apart from the number.
class EncodeBuffer {
public:
    EncodeBuffer(char* buffer, size_t* size) : buffer_(buffer), size_(size) {}

    bool given() const { return buffer_ != nullptr; }
    char* target() { return !buffer_ ? nullptr : *size_ > 0 ? buffer_ : &standIn_; }
    uint64_t characters() const { return buffer_ && *size_ > 0 ? *size_ - 1 : 0; }
    // Whether the encoder may have cut the text: it filled the buffer.
    bool mayBeCut() const { return buffer_ && (*size_ == 0 || std::strlen(buffer_) + 1 == *size_); }

    // Sets the size out: the characters written, or the bytes the whole text
    // needs (needed, 0 when unknown) when that is more than the buffer holds.
    // False for a buffer too small.
    bool settle(size_t needed)
    {
        if (!buffer_)
            return true;
        const bool fits = needed <= *size_;
        *size_ = fits ? (*size_ > 0 ? std::strlen(buffer_) : 0) : needed;
        return fits;
    }

private:
    char* buffer_;
    size_t* size_;
    char standIn_ = '\0';
};

// The bytes, zero included, that a value's whole encoded texts need: encoded
// again into buffers that grow until neither text fills its own.
struct EncodedSizes {
    size_t text;
    size_t unit;
};

EncodedSizes encodedSizes(const sdf::model::AbstractSignal& signal, uint64_t value, bool withUnit)
{
    std::string text(64, '\0');
    std::string unit(64, '\0');
    for (;;) {
        uint64_t textSize = text.size() - 1;
        uint64_t unitSize = unit.size() - 1;
        (void)signal.encode(value, text.data(), textSize, withUnit ? unit.data() : nullptr, unitSize);
        const size_t textLength = std::strlen(text.c_str());
        const size_t unitLength = withUnit ? std::strlen(unit.c_str()) : 0;
        const bool textFull = textLength + 1 == text.size();
        const bool unitFull = unitLength + 1 == unit.size();
        if (!textFull && !unitFull)
            return {textLength + 1, unitLength + 1};
        if (textFull)
            text.resize(text.size() * 2);
        if (unitFull)
            unit.resize(unit.size() * 2);
    }
}

} // namespace

int KXC_getNodeCount(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getNodeCount", TracePointer{"handle", handle});
    const Query query = begin(handle, OnDevice::Zero);
    return trace.result(query.done() ? ended(query) : static_cast<int>(query.section->getNodeCount()));
}

int KXC_getFrameCount(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getFrameCount", TracePointer{"handle", handle});
    const Query query = begin(handle, OnDevice::Zero);
    return trace.result(query.done() ? ended(query) : static_cast<int>(query.section->getFrameCount()));
}

int KXC_getSignalCount(KXC_HANDLE handle)
{
    CallTrace trace("KXC_getSignalCount", TracePointer{"handle", handle});
    const Query query = begin(handle, OnDevice::Zero);
    return trace.result(query.done() ? ended(query) : static_cast<int>(query.section->getSignalCount()));
}

int KXC_getNodeName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen)
{
    CallTrace trace("KXC_getNodeName", TracePointer{"handle", handle}, TraceSigned{"idx", idx},
                    TracePointer{"dstbuf", dstbuf}, TraceSigned{"buflen", buflen});
    return trace.result(nameOf(handle, NameKind::Node, idx, dstbuf, buflen));
}

int KXC_getFrameName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen)
{
    CallTrace trace("KXC_getFrameName", TracePointer{"handle", handle}, TraceSigned{"idx", idx},
                    TracePointer{"dstbuf", dstbuf}, TraceSigned{"buflen", buflen});
    return trace.result(nameOf(handle, NameKind::Frame, idx, dstbuf, buflen));
}

int KXC_getSignalName(KXC_HANDLE handle, int idx, char* dstbuf, int buflen)
{
    CallTrace trace("KXC_getSignalName", TracePointer{"handle", handle}, TraceSigned{"idx", idx},
                    TracePointer{"dstbuf", dstbuf}, TraceSigned{"buflen", buflen});
    return trace.result(nameOf(handle, NameKind::Signal, idx, dstbuf, buflen));
}

int KXC_getFrameDetails(KXC_HANDLE handle, int idx, int* pbusid, int* psize, int* pnodenum, int* pframetype)
{
    CallTrace trace("KXC_getFrameDetails", TracePointer{"handle", handle}, TraceSigned{"idx", idx},
                    TracePointer{"pbusid", pbusid}, TracePointer{"psize", psize}, TracePointer{"pnodenum", pnodenum},
                    TracePointer{"pframetype", pframetype});
    const Query query = begin(handle, OnDevice::Refuse);
    if (query.done())
        return trace.result(ended(query));
    const auto frame = frameAt(query, idx);
    if (!frame)
        return trace.result(missingItem("frame", idx));
    if (pbusid)
        *pbusid = static_cast<int>(frame->frameId().id);
    if (psize)
        *psize = frame->size();
    if (pnodenum)
        *pnodenum = static_cast<int>(frame->getNodeNumber());
    if (pframetype && query.channel->type() == ChannelLIN) {
        if (const auto* lin = dynamic_cast<const sdf::model::LINFrame*>(frame.get()))
            *pframetype = static_cast<int>(lin->getLINVersion());
    }
    return trace.result(KXC_OK);
}

int KXC_getFrameNrForFrameId(KXC_HANDLE handle, unsigned int frameId)
{
    CallTrace trace("KXC_getFrameNrForFrameId", TracePointer{"handle", handle}, TraceUnsigned{"frameId", frameId});
    const Query query = begin(handle, OnDevice::Zero);
    if (query.done())
        return trace.result(ended(query));
    bool extended = false;
    const auto id = frameIdFor(*query.channel, frameId, extended);
    const auto frame = query.section->getSimplified()->frameById(id, extended);
    if (!frame)
        return trace.result(failArgument("no frame of the section has the id " + hexText(id.id) +
                                         (extended ? " (extended)" : "")));
    return trace.result(frame->frameNr());
}

int KXC_getFrameIdForFrameNr(KXC_HANDLE handle, unsigned char frameNr)
{
    CallTrace trace("KXC_getFrameIdForFrameNr", TracePointer{"handle", handle}, TraceChar{"frameNr", frameNr});
    const Query query = begin(handle, OnDevice::Zero);
    if (query.done())
        return trace.result(ended(query));
    const auto frame = frameAt(query, frameNr);
    if (!frame)
        return trace.result(missingItem("frame", frameNr));
    return trace.result(static_cast<int>(frame->frameId().id));
}

int KXC_getSignalsInFrameCount(KXC_HANDLE handle, int idx)
{
    CallTrace trace("KXC_getSignalsInFrameCount", TracePointer{"handle", handle}, TraceSigned{"idx", idx});
    const Query query = begin(handle, OnDevice::Zero);
    if (query.done())
        return trace.result(ended(query));
    const auto frame = frameAt(query, idx);
    if (!frame)
        return trace.result(missingItem("frame", idx));
    return trace.result(static_cast<int>(frame->getSignalMappings().size()));
}

int KXC_getSignalInFrame(KXC_HANDLE handle, int frameIndex, int signalIndex)
{
    CallTrace trace("KXC_getSignalInFrame", TracePointer{"handle", handle}, TraceSigned{"frameIndex", frameIndex},
                    TraceSigned{"signalIndex", signalIndex});
    const Query query = begin(handle, OnDevice::Proceed);
    if (query.done())
        return trace.result(ended(query));
    const auto frame = frameAt(query, frameIndex);
    if (!frame)
        return trace.result(missingItem("frame", frameIndex));
    const auto map = at(frame->getSignalMappings(), signalIndex);
    const auto signal = map ? map->getSignal() : nullptr;
    if (!signal)
        return trace.result(failArgument("frame number " + std::to_string(frameIndex) + " has no signal at position " +
                                         std::to_string(signalIndex)));
    return trace.result(signal->signalNr());
}

int KXC_getSignalsInFrame(KXC_HANDLE handle, int frameNr, _KXC_SIGNAL* signalList, int signalListLen)
{
    CallTrace trace("KXC_getSignalsInFrame", TracePointer{"handle", handle}, TraceSigned{"frameNr", frameNr},
                    TracePointer{"signalList", signalList}, TraceSigned{"signalListLen", signalListLen});
    const Query query = begin(handle, OnDevice::Proceed);
    if (query.done())
        return trace.result(ended(query));
    const auto frame = frameAt(query, frameNr);
    if (!frame)
        return trace.result(missingItem("frame", frameNr));
    if (signalListLen < 0)
        return trace.result(failArgument("signalListLen should not be negative"));
    const auto& mappings = frame->getSignalMappings();
    if (signalListLen == 0)
        return trace.result(static_cast<int>(mappings.size()));
    if (!signalList)
        return trace.result(failNull("signalList"));
    // A signal without a value yet gets a cleared record with its number.
    const std::size_t count = std::min(mappings.size(), static_cast<std::size_t>(signalListLen));
    for (std::size_t i = 0; i < count; ++i) {
        const auto signal = mappings[i] ? mappings[i]->getSignal() : nullptr;
        const int number = signal ? signal->signalNr() : -1;
        if (query.channel->getSignal(number, &signalList[i], nullptr) != KXC_OK)
            signalList[i].index = static_cast<uint32_t>(number);
    }
    return trace.result(static_cast<int>(count));
}

int KXC_getSignalSize(KXC_HANDLE handle, int idx)
{
    CallTrace trace("KXC_getSignalSize", TracePointer{"handle", handle}, TraceSigned{"idx", idx});
    const Query query = begin(handle, OnDevice::Proceed);
    if (query.done())
        return trace.result(ended(query));
    const auto signal = signalAt(query, idx);
    if (!signal)
        return trace.result(missingItem("signal", idx));
    return trace.result(signal->size());
}

int KXC_isSignalArray(KXC_HANDLE handle, int idx)
{
    CallTrace trace("KXC_isSignalArray", TracePointer{"handle", handle}, TraceSigned{"idx", idx});
    const Query query = begin(handle, OnDevice::Proceed);
    if (query.done())
        return trace.result(ended(query));
    const auto signal = signalAt(query, idx);
    if (!signal)
        return trace.result(missingItem("signal", idx));
    return trace.result(signal->isByteArray() ? 1 : 0);
}

int KXC_isSignalEmulated(KXC_HANDLE handle, int idx)
{
    CallTrace trace("KXC_isSignalEmulated", TracePointer{"handle", handle}, TraceSigned{"idx", idx});
    const Query query = begin(handle, OnDevice::Proceed);
    if (query.done())
        return trace.result(ended(query));
    const auto signal = signalAt(query, idx);
    if (!signal)
        return trace.result(missingItem("signal", idx));
    const auto setup = query.section->getEmulationSetup();
    const bool emulated =
        (setup && setup->isSignalEmulated(signal)) || (signal->getFlags() & kEmulatedBits) == kEmulatedBits;
    return trace.result(emulated ? 1 : 0);
}

int KXC_getNodeForSignal(KXC_HANDLE handle, int signalNr)
{
    CallTrace trace("KXC_getNodeForSignal", TracePointer{"handle", handle}, TraceSigned{"signalNr", signalNr});
    const Query query = begin(handle, OnDevice::Proceed);
    if (query.done())
        return trace.result(ended(query));
    const auto signal = signalAt(query, signalNr);
    if (!signal)
        return trace.result(failWith(KXC_ERR_NO_SIGNAL, "signal number " + std::to_string(signalNr) + " does not exist"));
    if ((signal->getFlags() & kEmulatedBits) == kEmulatedBits)
        return trace.result(-1);
    const auto& mappings = signal->getMappings();
    const auto frame = !mappings.empty() && mappings.front() ? mappings.front()->getFrame() : nullptr;
    const auto node = frame ? nodeAt(query, static_cast<int>(frame->getNodeNumber())) : nullptr;
    if (!node)
        return trace.result(failWith(KXC_ERR_NOT_AVAILABLE, "signal number " + std::to_string(signalNr) +
                                                                " is in no frame that a node of the section publishes"));
    return trace.result(node->nodeNr());
}

int KXC_encodeSignal(KXC_HANDLE handle, int signalNr, unsigned long long value, char* encSignal, size_t* buffLen0,
                     char* encUnit, size_t* buffLen1)
{
    CallTrace trace("KXC_encodeSignal", TracePointer{"handle", handle}, TraceSigned{"signalNr", signalNr},
                    TraceUnsigned{"value", value}, TracePointer{"encSignal", encSignal},
                    TracePointer{"buffLen0", buffLen0}, TracePointer{"encUnit", encUnit},
                    TracePointer{"buffLen1", buffLen1});
    const Query query = begin(handle, OnDevice::Refuse);
    if (query.done())
        return trace.result(ended(query));
    const auto signal = signalAt(query, signalNr);
    if (!signal)
        return trace.result(missingItem("signal", signalNr));
    if (encSignal && !buffLen0)
        return trace.result(failNull("buffLen0"));
    if (encUnit && !buffLen1)
        return trace.result(failNull("buffLen1"));
    EncodeBuffer text(encSignal, buffLen0);
    EncodeBuffer unit(encUnit, buffLen1);
    uint64_t textSize = text.characters();
    uint64_t unitSize = unit.characters();
    const int code = signal->encode(value, text.target(), textSize, unit.target(), unitSize);
    if (code != KXC_OK || (!text.mayBeCut() && !unit.mayBeCut())) {
        text.settle(0);
        unit.settle(0);
        return trace.result(encodeFailure(code, *signal, value));
    }
    const EncodedSizes needed = encodedSizes(*signal, value, unit.given());
    const bool textWhole = text.settle(needed.text);
    const bool unitWhole = unit.settle(needed.unit);
    if (!textWhole || !unitWhole)
        return trace.result(failWith(KXC_ERR_BUFFER_TOO_SMALL, "buffer too small for the encoded value of " +
                                                                   signalText(*signal)));
    return trace.result(KXC_OK);
}

int KXC_decodeSignal(KXC_HANDLE handle, int signalNr, const char* encSignal, int64_t* value)
{
    CallTrace trace("KXC_decodeSignal", TracePointer{"handle", handle}, TraceSigned{"signalNr", signalNr},
                    TraceText{"encSignal", encSignal}, TracePointer{"value", value});
    const Query query = begin(handle, OnDevice::Refuse, false);
    if (query.done())
        return trace.result(ended(query));
    const auto signal = query.section->getSignalByNumber(signalNr);
    if (!signal)
        return trace.result(missingItem("signal", signalNr));
    if (!encSignal)
        return trace.result(failNull("encSignal"));
    if (!value)
        return trace.result(failNull("value"));
    const int code = signal->decode(reinterpret_cast<uint64_t*>(value), encSignal);
    return trace.result(decodeFailure(code, *signal, encSignal));
}
