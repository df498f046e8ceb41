/*
 * Implements one request/response service of a bus protocol, whose unset options and timings are
 * taken from the protocol above it. Its constructors create nine value references, name them and
 * link them to themselves, and a check later wires them to the bus description two levels up. That
 * check resolves the service's settings against the protocol and turns each rule that holds into a
 * version record. The effective delay uses a similar fallback to produce a time from a slot count.
 * Checks and option lookups thus depend on the service being a child of its protocol.
 */
#include "sdf/model/BUSProtocolService.h"

#include <cctype>

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/Macro.h"
#include "sdf/model/ProtocolRecords.h"
#include "sdf/model/SectionLookupScope.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/VarRef.h"

namespace sdf::model {

namespace {

std::shared_ptr<VarRef> constantRef(uint64_t value)
{
    return std::make_shared<VarRef>(value, std::string());
}

void nameAndLink(const std::shared_ptr<VarRef>& ref, const char* name)
{
    ref->setRefName(name);
    ref->setSelf(ref);
}

using SO = BUSProtocolService::Option;
using PO = BUSProtocol::Option;

// The protocol option that a service option defers to.
constexpr PO protocolOptionOf(SO option)
{
    // The protocol's list starts with SLAVE_MODE, which services lack, so the same option sits one
    // place later there: service option 0 maps to protocol option 1. NO_RESPONSE must not be
    // passed, as it would map to 12, which is OPTION_COUNT and outside the protocol's array.
    return static_cast<PO>(static_cast<uint32_t>(option) + 1);
}

bool isEmpty(const VarRef& ref) { return ref.getKind() == VarRef::KIND_EMPTY; }
// A reference to an item is what the rules call a signal.
bool isSignal(const VarRef& ref) { return ref.getKind() == VarRef::KIND_ITEM; }
bool constantOrSignal(const VarRef& ref) { return ref.isConstant() || isSignal(ref); }
bool constantOrEmpty(const VarRef& ref) { return ref.isConstant() || isEmpty(ref); }
// The service's value reference, or the protocol's when the service's is empty.
const VarRef& withFallback(const VarRef& own, const VarRef& protocols) { return isEmpty(own) ? protocols : own; }

// Both sizes constants, the container neither the payload's size nor 8.
bool containerMismatch(const VarRef& container, const VarRef& payload)
{
    // A container of 16 with a payload of 20 is a mismatch; a container of 8 with a payload of 20,
    // or 16 with 16, is not. If either size is not constant the answer is false, because separate
    // rules report that case.
    return container.isConstant() && payload.isConstant() && container.getValue() != payload.getValue() &&
           container.getValue() != 8;
}

// Input for the rule table, built for a single check and valid only while the service and its
// protocol exist. The flag canFd implies can.
struct ServiceFacts {
    const BUSProtocolService& s;
    const BUSProtocol& q;
    bool can;
    bool canFd;

    // The effective value differs from the default of the protocol option.
    bool differs(SO option) const
    {
        // A service that defers to its protocol inherits the protocol's deviation, so one changed
        // protocol option can produce a record on each such service. Both sides use the protocol's
        // numbering of values, which is why the default is the protocol's and not the service's.
        return s.effectiveOption(option, &q) != BUSProtocol::defaultOption(protocolOptionOf(option));
    }
    bool type12() const { return q.getProtocolType() == 1 || q.getProtocolType() == 2; }
    // Rules about the response are skipped for a master service that expects none. For a slave
    // protocol they apply regardless of the service's own setting.
    bool responseSide() const { return q.isSlave() || s.getNoResponse() == 0; }
    bool macroLinked() const
    {
        const auto description = q.getParent();
        // Searches the description's links that have this service on their left side; other kinds
        // of link are passed over.
        for (const auto& link : linksOfLeft(description, &s)) {
            if (!dynamic_cast<const ServiceMacroReference*>(link.get()))
                continue;
            // A link with no macro, or with one whose index is negative, does not count.
            if (const auto macro = link->getRight(); macro && macro->getIndex() >= 0)
                return true;
        }
        return false;
    }
};

constexpr VersionRule<ServiceFacts> kServiceRules[] = {
    {316, "The service is always responding.",
     [](const ServiceFacts& f) {
         // The parent is tested before macroLinked runs, so the link search always has a
         // description to work on.
         return f.q.isSlave() && std::dynamic_pointer_cast<AbstractSimplified>(f.q.getParent()) && !f.macroLinked();
     }},
    {316, "Service request ID is not defined by constant or signal.",
     [](const ServiceFacts& f) { return !constantOrSignal(*f.s.getRequestFrameId()); }},
    {316, "Service response ID is not defined by constant or signal.",
     [](const ServiceFacts& f) { return f.responseSide() && !constantOrSignal(*f.s.getResponseFrameId()); }},
    {316, "Service request slot time is not defined by constant or protocol default.",
     [](const ServiceFacts& f) {
         // The service's own reference decides unless it is empty. A signal set on the service is
         // therefore reported even when the protocol's slot time is constant, while two empty
         // references are accepted.
         return !constantOrEmpty(withFallback(*f.s.getRequestSlotTime(), *f.q.getRequestSlotTime()));
     }},
    {316, "Service response slot time is not defined by constant or protocol default.",
     [](const ServiceFacts& f) {
         return f.responseSide() &&
                !constantOrEmpty(withFallback(*f.s.getResponseSlotTime(), *f.q.getResponseSlotTime()));
     }},
    {316, "Service response delay is not defined by constant or protocol default.",
     [](const ServiceFacts& f) {
         return f.responseSide() && !constantOrEmpty(withFallback(*f.s.getResponseDelay(), *f.q.getResponseDelay()));
     }},
    {316, "Service request payload size is not defined by constant.",
     [](const ServiceFacts& f) { return !f.s.getRequestPayloadSize()->isConstant(); }},
    {316, "Service response payload size is not defined by constant.",
     [](const ServiceFacts& f) { return f.responseSide() && !f.s.getResponsePayloadSize()->isConstant(); }},
    {316, "Service request container size is not defined by constant.",
     [](const ServiceFacts& f) { return !f.s.getRequestContainerSize()->isConstant(); }},
    {316, "Service request container size does not match the payload size and is not 8 Bytes.",
     [](const ServiceFacts& f) {
         return containerMismatch(*f.s.getRequestContainerSize(), *f.s.getRequestPayloadSize());
     }},
    {316, "Service response container size is not defined by constant.",
     [](const ServiceFacts& f) { return f.responseSide() && !f.s.getResponseContainerSize()->isConstant(); }},
    {316, "Service response container size does not match the payload size and is not 8 Bytes.",
     [](const ServiceFacts& f) {
         return f.responseSide() &&
                containerMismatch(*f.s.getResponseContainerSize(), *f.s.getResponsePayloadSize());
     }},
    {316, "Protocol transmission/recv use different LIN checksum types/CAN frame ID sizes.",
     [](const ServiceFacts& f) { return f.q.getTxFrameFormat() != f.q.getRxFrameFormat(); }},
    {316, "Service transmission/recv use different LIN checksum types/CAN frame ID sizes.",
     [](const ServiceFacts& f) {
         // Works on resolved values, so a service that defers in both directions is reported
         // together with its protocol: formats 0 and 1 on the protocol satisfy this rule and the
         // protocol's own one above.
         return f.s.effectiveOption(SO::TX_FRAME_FORMAT, &f.q) != f.s.effectiveOption(SO::RX_FRAME_FORMAT, &f.q);
     }},
    {316, "Service receive LIN checksum type/CAN frame ID size is not validated.",
     [](const ServiceFacts& f) { return f.s.getOption(SO::RX_FRAME_FORMAT) == 2; }},
    {316, "Protocol receive LIN checksum type/CAN frame ID size is not validated.",
     [](const ServiceFacts& f) { return f.q.getRxFrameFormat() == 2; }},
    {316, "Service transmissions use CAN-FD frames.",
     [](const ServiceFacts& f) { return f.canFd && f.differs(SO::TX_CAN_FD); }},
    {316, "Service transmissions use CAN-FD bitrate switching.",
     [](const ServiceFacts& f) { return f.canFd && f.differs(SO::TX_BITRATE_SWITCH); }},
    {316, "Service receptions check for CAN-FD frames.",
     [](const ServiceFacts& f) { return f.canFd && f.responseSide() && f.differs(SO::RX_CAN_FD); }},
    {316, "Service receptions check for CAN-FD bitrate switching.",
     [](const ServiceFacts& f) { return f.canFd && f.responseSide() && f.differs(SO::RX_BITRATE_SWITCH); }},
    {316, "Service transmissions do not wait for flow control.",
     [](const ServiceFacts& f) { return f.can && f.type12() && f.differs(SO::TX_FLOW_CONTROL); }},
    {316, "Service transmissions use shorten single frames.",
     [](const ServiceFacts& f) { return f.type12() && f.differs(SO::TX_SHORTEN_SINGLE_FRAME); }},
    {316, "Service transmissions use shorten last consecutive frames.",
     [](const ServiceFacts& f) { return f.type12() && f.differs(SO::TX_SHORTEN_LAST_CONSECUTIVE_FRAME); }},
    {316, "Service receptions evaluate the RSID.",
     [](const ServiceFacts& f) { return f.type12() && f.responseSide() && f.differs(SO::RX_RSID_CHECK); }},
    {316, "Service receptions throw an generalized error.",
     [](const ServiceFacts& f) { return f.type12() && f.responseSide() && f.differs(SO::RX_GENERAL_ERROR_CODES); }},
};

} // namespace

// The payload sizes start at the largest unsigned 64-bit value, the result of converting -1. With
// the container sizes at 8, this does not trigger the mismatch rules. Slot times and delay get no
// number here, unlike those of a protocol.
BUSProtocolService::BUSProtocolService()
    : requestFrameId_(constantRef(60)), requestSlotTime_(std::make_shared<VarRef>()),
      requestContainerSize_(constantRef(8)), requestPayloadSize_(constantRef(static_cast<uint64_t>(-1))),
      responseFrameId_(constantRef(61)), responseSlotTime_(std::make_shared<VarRef>()),
      responseContainerSize_(constantRef(8)), responsePayloadSize_(constantRef(static_cast<uint64_t>(-1))),
      responseDelay_(std::make_shared<VarRef>())
{
    for (uint32_t i = 0; i < OPTION_COUNT; ++i)
        options_[i] = defaultOption(static_cast<Option>(i));
    initValueReferences();
}

// Copies the value references as new objects so that the two services can be edited separately.
// The base starts fresh, which leaves the copy without a parent until it is added to a protocol.
BUSProtocolService::BUSProtocolService(const BUSProtocolService& other)
    : SDFBaseItem(), requestName_(other.requestName_), responseName_(other.responseName_),
      requestFrameId_(std::make_shared<VarRef>(*other.requestFrameId_)),
      requestSlotTime_(std::make_shared<VarRef>(*other.requestSlotTime_)),
      requestContainerSize_(std::make_shared<VarRef>(*other.requestContainerSize_)),
      requestPayloadSize_(std::make_shared<VarRef>(*other.requestPayloadSize_)),
      responseFrameId_(std::make_shared<VarRef>(*other.responseFrameId_)),
      responseSlotTime_(std::make_shared<VarRef>(*other.responseSlotTime_)),
      responseContainerSize_(std::make_shared<VarRef>(*other.responseContainerSize_)),
      responsePayloadSize_(std::make_shared<VarRef>(*other.responsePayloadSize_)),
      responseDelay_(std::make_shared<VarRef>(*other.responseDelay_)), options_(other.options_),
      macroNumber_(other.macroNumber_)
{
    initValueReferences();
}

// A value reference added to this class has to join the list here and those in the naming and
// wiring functions; otherwise its back links would stay behind when the service goes away.
BUSProtocolService::~BUSProtocolService()
{
    for (auto* ref : {&requestFrameId_, &requestSlotTime_, &requestContainerSize_, &requestPayloadSize_,
                      &responseFrameId_, &responseSlotTime_, &responseContainerSize_, &responsePayloadSize_,
                      &responseDelay_})
        (*ref)->removeBackReferences();
}

void BUSProtocolService::initValueReferences()
{
    nameAndLink(requestFrameId_, "Service request frame ID");
    nameAndLink(requestSlotTime_, "Service request slot time");
    nameAndLink(requestContainerSize_, "Service request container size");
    nameAndLink(requestPayloadSize_, "Service request payload size");
    nameAndLink(responseFrameId_, "Service response frame ID");
    nameAndLink(responseSlotTime_, "Service response slot time");
    nameAndLink(responseContainerSize_, "Service response container size");
    nameAndLink(responsePayloadSize_, "Service response payload size");
    nameAndLink(responseDelay_, "Service response delay");
}

void BUSProtocolService::wireValueReferences()
{
    const auto protocol = getParent();
    // The scope is the protocol's parent, the same one the protocol gives its own references. It
    // is null for a service that has no protocol.
    const auto scope = protocol ? protocol->getParent() : nullptr;
    const auto self = sharedFromThisOrNull();
    for (auto* ref : {&requestFrameId_, &requestSlotTime_, &requestContainerSize_, &requestPayloadSize_,
                      &responseFrameId_, &responseSlotTime_, &responseContainerSize_, &responsePayloadSize_,
                      &responseDelay_}) {
        (*ref)->setScope(scope);
        (*ref)->setOwner(self);
    }
}

std::shared_ptr<SDFBaseItem> BUSProtocolService::clone() const
{
    return std::make_shared<BUSProtocolService>(*this);
}

// Sets both names from one: "Read" gives the response name "RspRead", while "rspRead" is used
// unchanged for both, as the prefix is matched without regard to case. An earlier response name is
// overwritten.
void BUSProtocolService::setName(const std::string& name)
{
    requestName_ = name;
    // The length test comes first, so names shorter than three characters are not indexed past
    // their end. The casts are needed because tolower is undefined for negative char values.
    const bool startsWithRsp = name.size() >= 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'r' &&
                               std::tolower(static_cast<unsigned char>(name[1])) == 's' &&
                               std::tolower(static_cast<unsigned char>(name[2])) == 'p';
    responseName_ = startsWithRsp ? name : "Rsp" + name;
}

uint32_t BUSProtocolService::effectiveOption(Option option, const BUSProtocol* protocol) const
{
    const uint32_t own = options_[option];
    // NO_RESPONSE belongs to the service alone and is returned before the shift to a protocol
    // option can go out of range.
    if (option == NO_RESPONSE || own != USE_PROTOCOL)
        return own;
    // A deferred option without a protocol resolves to 0, not to the option's default.
    return protocol ? protocol->getOption(protocolOptionOf(option)) : 0;
}

// Null when the service has no parent or its parent is not a protocol.
std::shared_ptr<BUSProtocol> BUSProtocolService::getProtocol() const
{
    return std::dynamic_pointer_cast<BUSProtocol>(getParent());
}

void BUSProtocolService::checkSDFSupport(const std::shared_ptr<AbstractSection>& section,
                                         const AttachSDFSupport& attach, const DetachSDFSupport& detach)
{
    // Detaching comes before the protocol test, so a service taken out of its protocol also loses
    // its old records.
    detachOwnRecords(section, detach);
    wireValueReferences();
    const auto protocol = getProtocol();
    if (!protocol)
        return;
    // A null section counts as not CAN, which switches off the flow control and CAN FD rules.
    const bool can = section && section->type() == sdf::SECTION_CAN;
    const auto dbc = std::dynamic_pointer_cast<SimplifiedDBC>(protocol->getParent());
    const ServiceFacts facts{*this, *protocol, can, can && dbc && dbc->isCANFD()};
    attachRuleRecords(kServiceRules, facts, sharedFromThisOrNull(), section, attach);
}

// Gives the delay in the form used before SDF 3.16, as a time rather than a slot count. The result
// is a separate value, so the service is not changed.
VarRef BUSProtocolService::getEffectiveDelay(const std::shared_ptr<BUSProtocol>& protocol, const Ptr& service)
{
    if (!protocol || !service)
        return VarRef(uint64_t{50}, std::string());
    const VarRef& delay = *service->responseDelay_;
    // Only a constant delay can be multiplied. Any other kind is returned as a copy, including an
    // empty one, for which the protocol's delay is not substituted here.
    if (!delay.isConstant() || !BUSProtocol::usesSlotTiming(protocol))
        return VarRef(delay);
    // The slot time is the service's constant, else the protocol's constant, else 20. A delay of 3
    // with no slot time on the service and 25 on the protocol gives 75. A signal as the service's
    // slot time also falls through to the protocol, whereas finalizeTimings leaves such a service
    // alone.
    uint64_t slot = 20;
    if (service->responseSlotTime_->isConstant())
        slot = service->responseSlotTime_->getValue();
    else if (protocol->getResponseSlotTime()->isConstant())
        slot = protocol->getResponseSlotTime()->getValue();
    return VarRef(slot * delay.getValue(), std::string());
}

} // namespace sdf::model
