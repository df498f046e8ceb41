// The writers' callbacks of the bus protocols: the "sprotocol" list head, one
// "sprotocol" per protocol, one "sservice" per service and one "ssmap" per
// mapping. Format 2 has no protocols. 3.07 widens the mapping value to 64
// bits; 3.16 packs the options into the flag words, writes timings, sizes
// and mapped items as value reference groups and drops the response name.

#include <algorithm>
#include <climits>
#include <span>

#include "sdf/model/AbstractSignal.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/VarRef.h"
#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3.h"
#include "sdf/writer/SDFSerializer_V3_06.h"
#include "sdf/writer/SDFSerializer_V3_07.h"
#include "sdf/writer/SDFSerializer_V3_16.h"

namespace sdf::serialize {

using sdf::model::BUSProtocol;
using sdf::model::BUSProtocolService;
using sdf::model::VarRef;

namespace {

constexpr size_t kNameLimit = 64;
constexpr uint32_t kLayout0 = 0;
constexpr uint32_t kLayout1 = 1;
// The response frame ID of a 3.16 service that expects no response.
constexpr uint64_t kNoResponseFrameId = 0x3C;
constexpr int32_t kNoSignal = -1;

// The owning pointer of a model item that the callbacks get by reference;
// an item no shared pointer owns is copied (the copy has no parent).
template <class T>
std::shared_ptr<T> owned(const T& item)
{
    if (auto self = item.weak_from_this().lock())
        return std::static_pointer_cast<T>(std::const_pointer_cast<utils::BaseItem>(self));
    return std::make_shared<T>(item);
}

void putShort(SDFSerializer& w, int16_t value, const char* name)
{
    w.writeShort(value, name);
    w.check("", 0, "", name != nullptr ? "could not write named short" : "could not write short");
}

void putLLong(SDFSerializer& w, int64_t value, const char* name)
{
    w.writeLLong(value, name);
    w.check("", 0, "", name != nullptr ? "could not write named llong" : "could not write llong");
}

// The number of the item a kind 1 reference names: a signal's number (local
// macro signals count below -1), another item's index; -1 when it is gone.
int64_t itemNumber(const VarRef& ref)
{
    const auto& item = ref.getItem();
    if (!item)
        return -1;
    if (const auto* signal = dynamic_cast<const sdf::model::AbstractSignal*>(item.get()))
        return signal->signalNr();
    return item->getIndex();
}

void putKind(SDFSerializer& w, uint32_t kind, const char* field)
{
    w.writeInt(int32_t(kind), field);
    w.check("", 0, "", "could not write varref int");
}

// The bytes of a byte array; an empty array is an empty element, as the
// reader requires one.
void putReferenceBytes(SDFSerializer& w, std::span<const uint8_t> bytes)
{
    w.writeBin(bytes.data(), uint32_t(bytes.size()), nullptr);
    w.check("", 0, "", "could not write varref bytearray");
}

// A value reference group: the kind word (named by field, bare without one),
// then the constant, the item's number or the bytes. A reference to an item
// that is gone is written as no reference, the form the reader reads.
void putReference(SDFSerializer& w, const VarRef& ref, const char* field)
{
    const int64_t number = ref.getKind() == VarRef::KIND_ITEM ? itemNumber(ref) : -1;
    const bool gone = ref.getKind() == VarRef::KIND_ITEM && number == -1;
    putKind(w, gone ? uint32_t(VarRef::KIND_EMPTY) : ref.getKind(), field);
    switch (ref.getKind()) {
    case VarRef::KIND_CONSTANT:
        w.writeLLong(int64_t(ref.getValue()), nullptr);
        w.check("", 0, "", "could not write varref const value");
        break;
    case VarRef::KIND_ITEM:
        if (!gone) {
            w.writeLLong(number, nullptr);
            w.check("", 0, "", "could not write varref signal ref");
        }
        break;
    case VarRef::KIND_BYTE_ARRAY: putReferenceBytes(w, ref.getBytes()); break;
    default: break;
    }
}

// Before 3.16 a reference is its constant value, whatever its kind.
int32_t constantOf(const VarRef& ref) { return int32_t(ref.getValue()); }

// A frame ID before 3.16: the constant, or the number of the signal it names.
bool frameIdOf(const VarRef& ref, int32_t& id)
{
    if (ref.getKind() == VarRef::KIND_ITEM) {
        id = int32_t(itemNumber(ref));
        return true;
    }
    id = constantOf(ref);
    return ref.isConstant();
}

bool isSlave(const BUSProtocol& protocol) { return protocol.getSlaveMode() == 1; }

bool writesMacro(const BUSProtocol& protocol, const BUSProtocolService& service)
{
    return isSlave(protocol) && service.getMacroNumber() >= 0;
}

// A name already written in this section is a warning; it is written all the
// same.
void noteProtocolName(SDFSerializer& w, std::unordered_set<std::string>& names, const std::string& name)
{
    if (!names.insert(name).second)
        w.reportWarning("", 0, "", ("Duplicate Protocol name : " + name).c_str());
}

// The protocol's name; false when it is too long (reported, the message
// stays open).
bool protocolName(SDFSerializer& w, const std::string& name)
{
    if (w.exceedsLimit(name, kNameLimit, "name", "Protocol", name))
        return false;
    w.putString(name, "name");
    return true;
}

// "sservice" up to its flag word; false when the request name is too long
// (reported, the message stays open).
bool beginService(SDFSerializer& w, const BUSProtocolService& service, uint32_t layout)
{
    w.beginMessage("sservice");
    const std::string& request = service.getName();
    if (w.exceedsLimit(request, kNameLimit, "request name", "Protocol Service", request))
        return false;
    w.putString(request, "name");
    uint64_t word = 0;
    BUSProtocolService::packFlags(word, owned(service), layout);
    w.putInt(int32_t(word), "flags");
    return true;
}

// The flag words of a protocol in a layout.
void protocolFlags(const BUSProtocol& protocol, uint32_t layout, uint64_t& word0, uint64_t& word1)
{
    BUSProtocol::packFlags(word0, word1, owned(protocol), layout);
}

// A mapped signal that is gone is a writer error naming the service: the
// layouts before 3.16 have no form without a signal number, and the reader
// of the later ones drops a mapping of no signal.
bool mapsAGoneSignal(SDFSerializer& w, const std::string& service, const VarRef& signal)
{
    if (signal.getKind() == VarRef::KIND_ITEM && itemNumber(signal) != -1)
        return false;
    const std::string text =
        "a signal mapping of the Protocol Service \"" + service + "\" names a signal that no longer exists";
    w.reportSerializeError("", 0, "", text.c_str());
    return true;
}

// "ssmap" of a signal before 3.16; wideValue writes a value beyond 32 bits
// as LLONG (3.07 on).
void writeSignalMapping(SDFSerializer& w, const std::string& service, int16_t flags, const VarRef& signal,
                        int16_t offset, int32_t muxSignalNr, int64_t value, bool wideValue)
{
    if (mapsAGoneSignal(w, service, signal))
        return;
    const int64_t number = itemNumber(signal);
    w.beginMessage("ssmap");
    putShort(w, flags, "flags");
    w.putInt(int32_t(number), "signal_nr");
    putShort(w, offset, "offset");
    if (muxSignalNr >= 0) {
        w.putInt(muxSignalNr, "signal_nr");
        if (wideValue && (value < INT32_MIN || value > INT32_MAX))
            putLLong(w, value, "value");
        else
            w.putInt(int32_t(value), "value");
    }
    w.finishMessage();
}

} // namespace

// ---- Format 2: no protocols ----

void SDFSerializer_V2::sprotocolsBegin(int32_t, int32_t) {}
void SDFSerializer_V2::sprotocol(const BUSProtocol&) {}
void SDFSerializer_V2::sservice(const BUSProtocol&, const BUSProtocolService&) {}
void SDFSerializer_V2::ssmapConstant(int16_t, int16_t, const std::vector<uint8_t>&, int32_t) {}
void SDFSerializer_V2::ssmapSignal(int16_t, const VarRef&, int16_t, int32_t, int64_t) {}
void SDFSerializer_V2::ssmapsEnd() {}
void SDFSerializer_V2::sservicesEnd() {}

// ---- 3.00 to 3.15 ----

void SDFSerializer_V3::sprotocolsBegin(int32_t maxProtocols, int32_t maxServices)
{
    protocolNames.clear();
    protocolNames.reserve(size_t(std::max(maxProtocols, 0)));
    beginMessage("sprotocol");
    putInt(maxProtocols, "max_protocols");
    putInt(maxServices, "max_services");
    finishMessage();
}

void SDFSerializer_V3::sprotocol(const BUSProtocol& protocol)
{
    noteProtocolName(*this, protocolNames, protocol.getName());
    uint64_t word0 = 0, word1 = 0;
    protocolFlags(protocol, kLayout0, word0, word1);
    const auto self = owned(protocol);
    const VarRef delay = BUSProtocol::getEffectiveDelay(self);
    beginMessage("sprotocol");
    putInt(int32_t(word0), "flags");
    if (!protocolName(*this, protocol.getName()))
        return;
    putInt(constantOf(*protocol.getRequestSlotTime()), "slot");
    putInt(constantOf(*protocol.getResponseSlotTime()), "slot");
    putInt(constantOf(delay), "delay");
    writeByte(int8_t(protocol.getFillByte()->getValue()), "fill");
    check("", 0, "", "could not write named byte");
    finishMessage();
}

void SDFSerializer_V3::sservice(const BUSProtocol& protocol, const BUSProtocolService& service)
{
    openService = service.getName();
    if (!beginService(*this, service, kLayout0))
        return;
    const std::string& request = service.getName();

    int32_t id = 0;
    if (frameIdOf(*service.getRequestFrameId(), id))
        putInt(id, "frame_id");
    if (service.getRequestPayloadSize()->isConstant())
        putInt(constantOf(*service.getRequestPayloadSize()), "size");
    if (service.getRequestSlotTime()->isConstant())
        putInt(constantOf(*service.getRequestSlotTime()), "slot");

    const std::string& response = service.getResponseName().empty() ? request : service.getResponseName();
    if (exceedsLimit(response, kNameLimit, "response name", "Protocol Service", response))
        return;
    putString(response, "name");
    if (frameIdOf(*service.getResponseFrameId(), id))
        putInt(id, "frame_id");
    if (service.getNoResponse() == 1)
        putInt(0, "size");
    else if (service.getResponsePayloadSize()->isConstant())
        putInt(constantOf(*service.getResponsePayloadSize()), "size");
    if (service.getResponseSlotTime()->isConstant())
        putInt(constantOf(*service.getResponseSlotTime()), "slot");
    if (service.getResponseDelay()->isConstant())
        putInt(constantOf(BUSProtocolService::getEffectiveDelay(owned(protocol), owned(service))), "delay");
    if (writesMacro(protocol, service))
        putInt(service.getMacroNumber(), "macro_nr");
    finishMessage();
}

void SDFSerializer_V3::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes, int32_t size)
{
    beginMessage("ssmap");
    putShort(*this, flags, "flags");
    putInt(kNoSignal, "signal_nr");
    putShort(*this, offset, "offset");
    writeBin(bytes.data(), uint32_t(bytes.size()), "constant");
    check("", 0, "", "could not write named bin");
    putInt(size, "size");
    finishMessage();
}

void SDFSerializer_V3::ssmapSignal(int16_t flags, const VarRef& signal, int16_t offset, int32_t muxSignalNr,
                                   int64_t value)
{
    writeSignalMapping(*this, openService, flags, signal, offset, muxSignalNr, value, false);
}

void SDFSerializer_V3::ssmapsEnd() {}

void SDFSerializer_V3::sservicesEnd() {}

void SDFSerializer_V3_06::sservice(const BUSProtocol& protocol, const BUSProtocolService& service)
{
    SDFSerializer_V3::sservice(protocol, service);
}

void SDFSerializer_V3_07::ssmapSignal(int16_t flags, const VarRef& signal, int16_t offset, int32_t muxSignalNr,
                                      int64_t value)
{
    writeSignalMapping(*this, openService, flags, signal, offset, muxSignalNr, value, true);
}

// ---- 3.16 and later ----

void SDFSerializer_V3_16::sprotocol(const BUSProtocol& protocol)
{
    noteProtocolName(*this, protocolNames, protocol.getName());
    uint64_t word0 = 0, word1 = 0;
    protocolFlags(protocol, kLayout1, word0, word1);
    beginMessage("sprotocol");
    putInt(int32_t(word0), "flags");
    putInt(int32_t(word1), "flags");
    if (!protocolName(*this, protocol.getName()))
        return;
    if (isSlave(protocol))
        putReference(*this, *protocol.getActive(), "active");
    else
        putReference(*this, VarRef(uint64_t{1}, std::string()), "active");
    putReference(*this, *protocol.getRequestSlotTime(), "slot");
    putReference(*this, *protocol.getResponseSlotTime(), "slot");
    putReference(*this, *protocol.getResponseDelay(), "delay");
    putReference(*this, *protocol.getFillByte(), "fill");
    finishMessage();
}

void SDFSerializer_V3_16::sservice(const BUSProtocol& protocol, const BUSProtocolService& service)
{
    openService = service.getName();
    if (!beginService(*this, service, kLayout1))
        return;
    putReference(*this, *service.getRequestFrameId(), "frame_id");
    putReference(*this, *service.getRequestContainerSize(), "csize");
    putReference(*this, *service.getRequestPayloadSize(), "psize");
    putReference(*this, *service.getRequestSlotTime(), "slot");
    if (!isSlave(protocol) && service.getNoResponse() == 1)
        putReference(*this, VarRef(kNoResponseFrameId, std::string()), "frame_id");
    else
        putReference(*this, *service.getResponseFrameId(), "frame_id");
    putReference(*this, *service.getResponseContainerSize(), "csize");
    putReference(*this, *service.getResponsePayloadSize(), "psize");
    putReference(*this, *service.getResponseSlotTime(), "slot");
    putReference(*this, *service.getResponseDelay(), "delay");
    if (writesMacro(protocol, service))
        putInt(service.getMacroNumber(), "macro_nr");
    finishMessage();
}

void SDFSerializer_V3_16::ssmapConstant(int16_t flags, int16_t offset, const std::vector<uint8_t>& bytes,
                                        int32_t size)
{
    beginMessage("ssmap");
    putShort(*this, flags, "flags");
    putKind(*this, VarRef::KIND_BYTE_ARRAY, nullptr);
    putReferenceBytes(*this, bytes);
    putInt(size, nullptr);
    putShort(*this, offset, nullptr);
    finishMessage();
}

void SDFSerializer_V3_16::ssmapSignal(int16_t flags, const VarRef& signal, int16_t offset, int32_t muxSignalNr,
                                      int64_t value)
{
    if (mapsAGoneSignal(*this, openService, signal))
        return;
    beginMessage("ssmap");
    putShort(*this, flags, "flags");
    putReference(*this, signal, nullptr);
    putShort(*this, offset, nullptr);
    if (muxSignalNr != -1) {
        putInt(muxSignalNr, "mux");
        putLLong(*this, value, nullptr);
    }
    finishMessage();
}

} // namespace sdf::serialize
