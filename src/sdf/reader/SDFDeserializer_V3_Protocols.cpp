// Version 3 reading of the bus protocols of a simplified LIN or CAN
// description: the list head, then per protocol its services, per service its
// mappings. Files before 3.16 carry plain numbers, files from 3.16 on value
// references (a kind, then the kind's element).

#include "sdf/reader/SDFDeserializer_V3.h"

#include "core/MessageHandler.h"
#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSignal.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/FlagField.h"
#include "sdf/model/VarRef.h"
#include "sdf/reader/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

using sdf::model::BUSProtocol;
using sdf::model::BUSProtocolService;
using sdf::model::VarRef;

namespace {

// Compared with fileVersion_ in readProtocol, readService and readMapping alike, so one file is
// read in one layout throughout: 315 takes the plain numbers, 316 the references.
constexpr uint32_t kReferenceVersion = 316;
// Stands when a protocol's "csize" is absent or unusable. readService then puts it in place of
// service sizes that are not constant.
constexpr int64_t kDefaultContainerSize = 8;

// A number read before 3.16: an empty reference below the limit, else a
// constant.
void setNumber(VarRef& target, int64_t value, bool empty)
{
    // The caller sets the limit: a protocol's slots and delay are empty for any negative number, a
    // service's times only for -1, and the fill byte never is.
    if (empty)
        target.clear();
    else
        target.setConstant(static_cast<uint64_t>(value));
}

} // namespace

// Gives an empty pointer when the number is negative or there is no section, no simplified
// description or no such signal. readReference turns that into Invalid; the plain-number readers
// pass the result on as it is.
std::shared_ptr<utils::BaseItem> SDFDeserializer_V3::signalAt(int64_t number)
{
    // The low 32 bits are the signed position among the description's signals.
    const int32_t position = static_cast<int32_t>(static_cast<uint64_t>(number) & 0xFFFFFFFFu);
    // Only the low half counts: 0x100000002 gives position 2, while 0xFFFFFFFF gives -1 and so no
    // signal.
    if (position < 0)
        return {};
    const auto section = handler()->getCurrentSection();
    const auto simplified = section ? section->getSimplified() : nullptr;
    if (!simplified)
        return {};
    // The lookup depends on signals already being in the current section's description.
    // deserializeSimplifiedLDF therefore reads the signals before the protocols.
    return simplified->getChild<sdf::model::AbstractSignal>(static_cast<uint64_t>(position));
}

// Failed means reading must stop, and Absent can only come back when the reference is optional.
// Invalid means the elements were read but give no usable value, so the caller may go on with the
// message and choose a substitute.
SDFDeserializer_V3::ReferenceRead SDFDeserializer_V3::readReference(VarRef& target, const char* field,
                                                                    bool required)
{
    // Callers reuse one work object for many fields. Clearing it first keeps the previous field's
    // value out, and is all that the empty kind and the Invalid signal case need.
    target.clear();
    int32_t kind = 0;
    // Mappings store the kind without a name and pass a null field; protocols and services pass
    // the field's name.
    const bool read = field ? namedInt(field, kind, required) : unnamedInt(kind, required);
    if (!read)
        return required ? ReferenceRead::Failed : ReferenceRead::Absent;
    switch (kind) {
    case VarRef::KIND_CONSTANT:
    case VarRef::KIND_ITEM: {
        int64_t value = 0;
        if (!element(true, DP_LLONG, nullptr, reinterpret_cast<long long*>(&value)))
            return ReferenceRead::Failed;
        if (kind == VarRef::KIND_CONSTANT) {
            target.setValue(static_cast<uint64_t>(value));
            return ReferenceRead::Read;
        }
        const auto signal = signalAt(value);
        if (!signal)
            return ReferenceRead::Invalid;
        target.setSignal(signal);
        return ReferenceRead::Read;
    }
    // The kind stays set even for an empty array. readReferenceField and readMapping look at it to
    // tell this Invalid from an unknown kind or signal.
    case VarRef::KIND_BYTE_ARRAY: {
        std::span<const uint8_t> bytes;
        if (!readBytes(DP_BIN, nullptr, bytes, "DP_BIN \"&bufptr\"", true))
            return ReferenceRead::Failed;
        // An empty array is still set: a field and a mapping take it as it
        // is; the protocol's container size takes its default instead.
        target.setByteArray(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return bytes.empty() ? ReferenceRead::Invalid : ReferenceRead::Read;
    }
    case VarRef::KIND_EMPTY:
        return ReferenceRead::Read;
    // Nothing is read after an unknown kind, so the next read expects the following field
    // directly.
    default:
        return ReferenceRead::Invalid;
    }
}

// Reads a required field, so Absent cannot occur here. On Failed the target keeps what it had;
// otherwise it is replaced, if need be by an empty reference after a warning.
bool SDFDeserializer_V3::readReferenceField(VarRef& work, const char* field, VarRef& target)
{
    const ReferenceRead read = readReference(work, field, true);
    if (read == ReferenceRead::Failed)
        return false;
    // An empty byte array is taken as it is, as the writers write one.
    if (read == ReferenceRead::Invalid && work.getKind() != VarRef::KIND_BYTE_ARRAY) {
        // A kind the format does not know or a signal number that names no
        // signal: the field is left empty.
        debug::getMessageHandler().report(debug::MessageKindWarning, "", 0, "", "sdf.deserialize",
                                          std::string("invalid reference for \"") + field + "\" in dpmsg " +
                                              std::to_string(getMessageNumber()) + ", left empty");
        work.clear();
    }
    target = work;
    return true;
}

// The list head and each protocol are both "sprotocol" messages, told apart by order alone: the
// first is the head. Without one, the handler is not called and reading succeeds.
bool SDFDeserializer_V3::deserializeBUSProtocols()
{
    if (!atMessage("sprotocol"))
        return true;
    int32_t maxProtocols = 0;
    int32_t maxServices = 0;
    if (!namedInt("max_protocols", maxProtocols) || !namedInt("max_services", maxServices))
        return false;
    handler()->sprotocolsBegin(maxProtocols, maxServices);
    if (!end())
        return false;
    // The maxima from the head only go to the handler. The loop runs until another message
    // follows, whatever number was announced.
    while (atMessage("sprotocol")) {
        if (!readProtocol())
            return false;
    }
    return true;
}

bool SDFDeserializer_V3::readProtocol()
{
    const bool references = fileVersion_ >= kReferenceVersion;
    auto protocol = std::make_shared<BUSProtocol>();
    int16_t word0 = 0;
    int16_t word1 = 0;
    // Both words carry the same field name, so their order decides which is which. In the
    // plain-number layout word1 stays 0.
    if (!namedShort("flags", word0) || (references && !namedShort("flags", word1)))
        return false;
    // The words are read as signed shorts; the casts keep their bits, so a stored -1 arrives as
    // 0xFFFF.
    if (!BUSProtocol::unpackFlags(static_cast<uint16_t>(word0), static_cast<uint16_t>(word1), protocol))
        return false;
    itemName_.clear();
    if (!namedStr("name", itemName_))
        return false;
    protocol->setName(itemName_);

    int64_t containerSize = kDefaultContainerSize;
    if (references) {
        VarRef work;
        // The || chain reads from left to right, which must match the file's order: the first
        // "slot" is the request's, the second the response's.
        if (!readReferenceField(work, "active", *protocol->getActive()) ||
            !readReferenceField(work, "slot", *protocol->getRequestSlotTime()) ||
            !readReferenceField(work, "slot", *protocol->getResponseSlotTime()) ||
            !readReferenceField(work, "delay", *protocol->getResponseDelay()) ||
            !readReferenceField(work, "fill", *protocol->getFillByte()))
            return false;
        const ReferenceRead size = readReference(work, "csize", false);
        if (size == ReferenceRead::Failed)
            return false;
        // A constant is cut to a signed 32-bit number, and a signal reference gives 0. So a
        // constant 4 gives 4, a signal 0, and an absent size keeps 8.
        if (size == ReferenceRead::Read)
            containerSize = work.isConstant() ? static_cast<int32_t>(work.getValue()) : 0;
        else if (size == ReferenceRead::Invalid)
            debug::getMessageHandler().report(debug::MessageKindWarning, "", 0, "", "sdf.deserialize",
                                              "invalid reference for \"csize\" in dpmsg " +
                                                  std::to_string(getMessageNumber()) + ", default size used");
    } else {
        int32_t requestSlot = 0;
        int32_t responseSlot = 0;
        int32_t delay = 0;
        uint8_t fill = 0;
        if (!namedInt("slot", requestSlot) || !namedInt("slot", responseSlot) || !namedInt("delay", delay) ||
            !namedByte("fill", fill))
            return false;
        // A stored 0 is a real constant here; only negative numbers leave the reference empty.
        setNumber(*protocol->getRequestSlotTime(), requestSlot, requestSlot < 0);
        setNumber(*protocol->getResponseSlotTime(), responseSlot, responseSlot < 0);
        setNumber(*protocol->getResponseDelay(), delay, delay < 0);
        setNumber(*protocol->getFillByte(), fill, false);
    }
    if (!end())
        return false;
    // The protocol goes to the handler before its services are read. They follow through sservice
    // calls, and sservicesEnd closes the list even when it is empty.
    handler()->sprotocol(*protocol);
    if (!parseAttributes())
        return false;

    while (atMessage("sservice")) {
        if (!readService(protocol, containerSize))
            return false;
    }
    handler()->sservicesEnd();
    return true;
}

bool SDFDeserializer_V3::readService(const std::shared_ptr<BUSProtocol>& protocol, int64_t containerSize)
{
    const bool references = fileVersion_ >= kReferenceVersion;
    auto service = std::make_shared<BUSProtocolService>();
    int32_t word = 0;
    itemName_.clear();
    if (!namedStr("name", itemName_))
        return false;
    // The plain-number layout has no name for the service itself: its first name is the request's,
    // and the response's follows in readServiceNumbers.
    if (references)
        service->setName(itemName_);
    else
        service->setRequestName(itemName_);
    if (!namedInt("flags", word) || !BUSProtocolService::unpackFlags(static_cast<uint32_t>(word), protocol, service))
        return false;

    if (references) {
        // A container size that is no constant takes the protocol's default,
        // except in raw K-Line protocols (type 6).
        const bool keepSizes = protocol->getProtocolType() == 6;
        // Must run after each "csize" read, as it also catches a size that readReferenceField left
        // empty. With a protocol size of 8, a constant 4 stays 4 and an empty size becomes 8.
        auto sizeRule = [&](VarRef& size) {
            if (!keepSizes && !size.isConstant())
                size.setConstant(static_cast<uint64_t>(containerSize));
        };
        VarRef work;
        if (!readReferenceField(work, "frame_id", *service->getRequestFrameId()) ||
            !readReferenceField(work, "csize", *service->getRequestContainerSize()))
            return false;
        sizeRule(*service->getRequestContainerSize());
        if (!readReferenceField(work, "psize", *service->getRequestPayloadSize()) ||
            !readReferenceField(work, "slot", *service->getRequestSlotTime()) ||
            !readReferenceField(work, "frame_id", *service->getResponseFrameId()) ||
            !readReferenceField(work, "csize", *service->getResponseContainerSize()))
            return false;
        sizeRule(*service->getResponseContainerSize());
        if (!readReferenceField(work, "psize", *service->getResponsePayloadSize()) ||
            !readReferenceField(work, "slot", *service->getResponseSlotTime()) ||
            !readReferenceField(work, "delay", *service->getResponseDelay()))
            return false;
        int32_t macro = -1;
        // Without the field the service's macro number is not touched.
        if (namedInt("macro_nr", macro, false))
            service->setMacroNumber(macro);
    } else if (!readServiceNumbers(*service, static_cast<uint32_t>(word))) {
        return false;
    }
    if (!end())
        return false;
    handler()->sservice(*protocol, *service);
    if (!parseAttributes())
        return false;

    while (atMessage("ssmap")) {
        if (!readMapping())
            return false;
    }
    handler()->ssmapsEnd();
    return true;
}

// Reads the rest of the service message after the flags, but leaves end() to readService. The word
// is the raw flag word, needed again for the marks on the two frame IDs.
bool SDFDeserializer_V3::readServiceNumbers(BUSProtocolService& service, uint32_t word)
{
    // A frame ID marked in the service word names a signal by its number.
    auto frameId = [&](VarRef& target, int32_t number, const sdf::model::FlagField& mark) {
        if (sdf::model::getFlagFieldEnum(word, mark) == 1)
            target.setSignal(signalAt(number));
        else
            target.setConstant(static_cast<uint64_t>(static_cast<int64_t>(number)));
    };
    // Absent or -1: no time.
    auto optionalTime = [&](const char* field, VarRef& target) {
        // Starting at -1 makes an absent field and a stored -1 come out the same. A stored 0
        // becomes a constant zero.
        int32_t value = -1;
        namedInt(field, value, false);
        setNumber(target, value, value == -1);
    };

    int32_t id = 0;
    int16_t size = 0;
    if (!namedInt("frame_id", id) || !namedShort("size", size))
        return false;
    frameId(*service.getRequestFrameId(), id, sdf::model::ServiceFlags::requestIdIsSignal);
    service.getRequestPayloadSize()->setConstant(static_cast<uint64_t>(static_cast<int64_t>(size)));
    optionalTime("slot", *service.getRequestSlotTime());

    itemName_.clear();
    // The response name decides whether a response follows. Without it the response's ID, size,
    // times and the macro number are not looked for.
    if (!namedStr("name", itemName_, false)) {
        service.setNoResponse(1);
        return true;
    }
    service.setResponseName(itemName_);
    if (!namedInt("frame_id", id) || !namedShort("size", size))
        return false;
    frameId(*service.getResponseFrameId(), id, sdf::model::ServiceFlags::responseIdIsSignal);
    service.getResponsePayloadSize()->setConstant(static_cast<uint64_t>(static_cast<int64_t>(size)));
    // A named response of size 0 also counts as no response, though its name and frame ID are
    // kept.
    service.setNoResponse(size == 0 ? 1 : 0);
    optionalTime("slot", *service.getResponseSlotTime());
    optionalTime("delay", *service.getResponseDelay());
    int32_t macro = -1;
    if (namedInt("macro_nr", macro, false))
        service.setMacroNumber(macro);
    return true;
}

bool SDFDeserializer_V3::readMapping()
{
    int16_t flags = 0;
    int16_t offset = 0;
    int32_t mux = -1;
    int64_t value = -1;
    VarRef mapped;
    if (!namedShort("flags", flags))
        return false;

    if (fileVersion_ < kReferenceVersion) {
        int64_t signalNr = 0;
        if (!namedLLong("signal_nr", signalNr) || !namedShort("offset", offset))
            return false;
        // The whole 64-bit number is compared, before signalAt cuts it: -1 announces constant
        // bytes, while 0xFFFFFFFF takes the signal path.
        if (signalNr == -1) {
            std::span<const uint8_t> constant;
            int32_t size = -1;
            // The size is required only when the bytes are there; without them the handler gets an
            // empty array and size -1.
            if (readBytes(DP_NAMED_BIN, "constant", constant, nullptr, false) && !namedInt("size", size))
                return false;
            if (!end())
                return false;
            bytes_.assign(constant.begin(), constant.end());
            handler()->ssmapConstant(flags, offset, bytes_, size);
            return true;
        }
        // This second "signal_nr" is the multiplexer's number. Once it is present "value" is
        // required; without it both stay -1.
        if (namedInt("signal_nr", mux, false) && !namedLLong("value", value))
            return false;
        if (!end())
            return false;
        mapped.setSignal(signalAt(signalNr));
        handler()->ssmapSignal(flags, mapped, offset, mux, value);
        return true;
    }

    // Only Failed stops here. An Invalid reference still has its offset and optional fields read,
    // so that end() finds the message complete.
    const ReferenceRead read = readReference(mapped, nullptr, true);
    if (read == ReferenceRead::Failed)
        return false;
    int32_t size = 0;
    // A constant, the empty one included, carries its size.
    const bool isBytes = mapped.getKind() == VarRef::KIND_BYTE_ARRAY;
    if (isBytes && !unnamedInt(size))
        return false;
    if (!unnamedShort(offset))
        return false;
    // Unlike in the plain-number layout, the multiplexer and its value are each optional on their
    // own, and stay -1 when absent.
    namedInt("mux", mux, false);
    element(false, DP_LLONG, nullptr, reinterpret_cast<long long*>(&value));
    if (!end())
        return false;
    if (isBytes) {
        bytes_.assign(mapped.getBytes().begin(), mapped.getBytes().end());
        handler()->ssmapConstant(flags, offset, bytes_, size);
    } else if (mapped.getKind() == VarRef::KIND_ITEM && mapped.getItem()) {
        // Any other outcome, such as a constant number, an empty reference or a signal number that
        // names no signal, is read to its end but gives no mapping.
        handler()->ssmapSignal(flags, mapped, offset, mux, value);
    }
    return true;
}

} // namespace sdf::serialize
