/*
 * Holds the behaviour of a bus protocol: default values, deep copying, version checks and the
 * conversion of response delays between time and slot counts. Both constructors create the five
 * value references and then name them and link them to themselves; scope and owner follow later,
 * at check time, because they depend on the parent. A check gathers a few facts about the
 * protocol, runs them through a table of rules, and passes the same callbacks on to the child
 * services. The timing functions work the other way round from each other: one divides stored
 * delays by the slot time, the other multiplies them back. The section's protocol lookups at the
 * end search the children of its bus description.
 */
#include "sdf/model/BUSProtocol.h"

#include "sdf/model/AbstractSection.h"
#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/ProtocolRecords.h"
#include "sdf/model/SimplifiedLDF.h"
#include "sdf/model/VarRef.h"

namespace sdf::model {

namespace {

// Fixed names of the value references, in field order.
constexpr const char* kActiveName = "Is protocol active";
constexpr const char* kRequestSlotName = "Protocol request slot time";
constexpr const char* kResponseSlotName = "Protocol response slot time";
constexpr const char* kResponseDelayName = "Protocol response delay";
constexpr const char* kFillByteName = "Protocol fillbyte";

// Makes a new object on each call, so two values that start with the same number, such as the two
// slot times of 20, can still be changed in place independently.
std::shared_ptr<VarRef> constantRef(uint64_t value)
{
    return std::make_shared<VarRef>(value, std::string());
}

// Must run once the shared pointer already owns the object, since that same pointer is handed to
// the reference as its link to itself. It is therefore called after the members have been created,
// not from inside their creation.
void nameAndLink(const std::shared_ptr<VarRef>& ref, const char* name)
{
    ref->setRefName(name);
    ref->setSelf(ref);
}

// Signed 64-bit division that 0 and -1 divisors cannot break.
int64_t dividedBySlots(int64_t delay, int64_t slot)
{
    // A slot time of zero gives a delay of zero slots instead of an undefined division.
    if (slot == 0)
        return 0;
    // Dividing the smallest 64-bit integer by -1 overflows, which is undefined for signed types.
    // Subtracting in unsigned arithmetic wraps instead: a delay of 5 gives -5, and the smallest
    // value gives itself. An unsigned slot value with all bits set arrives here as -1.
    if (slot == -1)
        return static_cast<int64_t>(uint64_t{0} - static_cast<uint64_t>(delay));
    // Truncates toward zero, so a delay of 65 with a slot of 20 becomes 3 slots.
    return delay / slot;
}

// Input for the rule table. It keeps a reference to the protocol, so it must not outlive the check
// that builds it. When lin is false, the rules worded for CAN apply, and that includes a protocol
// with no parent.
struct ProtocolFacts {
    const BUSProtocol& p;
    bool lin;
    bool hasServices;

    // Compares with the default in the flag field descriptor, so changing a descriptor's default
    // also changes which version records a protocol receives.
    bool differs(BUSProtocol::Option option) const
    {
        return p.getOption(option) != BUSProtocol::defaultOption(option);
    }
    bool type12() const { return p.getProtocolType() == 1 || p.getProtocolType() == 2; }
    bool slave() const { return p.getSlaveMode() == 1; }
};

using O = BUSProtocol::Option;

// The version rules of a protocol, in their order.
constexpr VersionRule<ProtocolFacts> kProtocolRules[] = {
    {302, "Protocol is used", [](const ProtocolFacts&) { return true; }},
    {306, "Protocol implements slave services.", [](const ProtocolFacts& f) { return f.slave(); }},
    {316, "Protocol is not always active.",
     [](const ProtocolFacts& f) { return f.slave() && !f.p.getActive()->isConstant(); }},
    {316, "Protocol is not active.",
     [](const ProtocolFacts& f) {
         // Complements the rule before it: a reference that is not constant is reported there, a
         // constant other than 1 is reported here, so at most one of the two holds for a slave
         // protocol.
         return f.slave() && f.p.getActive()->isConstant() && f.p.getActive()->getValue() != 1;
     }},
    {316, "Protocol has no services.", [](const ProtocolFacts& f) { return !f.hasServices; }},
    {316, "Protocol has non constant request slot time.",
     [](const ProtocolFacts& f) { return !f.p.getRequestSlotTime()->isConstant(); }},
    {316, "Protocol has non constant response slot time.",
     [](const ProtocolFacts& f) { return !f.p.getResponseSlotTime()->isConstant(); }},
    {316, "Protocol has non constant response delay.",
     [](const ProtocolFacts& f) { return !f.p.getResponseDelay()->isConstant(); }},
    {316, "Protocol has non constant fillbyte.",
     [](const ProtocolFacts& f) { return !f.p.getFillByte()->isConstant(); }},
    {316, "Protocol does not use the default LIN checksum type for transmission.",
     [](const ProtocolFacts& f) { return f.lin && f.differs(O::TX_FRAME_FORMAT); }},
    {316, "Protocol does not use the default CAN frame ID length for transmission.",
     [](const ProtocolFacts& f) { return !f.lin && f.differs(O::TX_FRAME_FORMAT); }},
    {316, "Protocol is using CAN-FD frames for transmission.",
     [](const ProtocolFacts& f) { return !f.lin && f.differs(O::TX_CAN_FD); }},
    {316, "Protocol is using CAN-FD bitrate switching for transmission.",
     [](const ProtocolFacts& f) { return !f.lin && f.differs(O::TX_CAN_FD) && f.differs(O::TX_BITRATE_SWITCH); }},
    {316, "Protocol is waiting for flow control before transmission.",
     [](const ProtocolFacts& f) { return !f.lin && f.type12() && f.differs(O::TX_FLOW_CONTROL); }},
    {316, "Protocol is shortening SF for transmission.",
     [](const ProtocolFacts& f) { return f.differs(O::TX_SHORTEN_SINGLE_FRAME); }},
    {316, "Protocol is shortening LCF for transmission.",
     [](const ProtocolFacts& f) { return f.differs(O::TX_SHORTEN_LAST_CONSECUTIVE_FRAME); }},
    {316, "Protocol does not use the default LIN checksum type for reception.",
     [](const ProtocolFacts& f) { return f.lin && f.differs(O::RX_FRAME_FORMAT); }},
    {316, "Protocol does not use the default CAN frame ID length for reception.",
     [](const ProtocolFacts& f) { return !f.lin && f.differs(O::RX_FRAME_FORMAT); }},
    {316, "Protocol is using CAN-FD frames for reception.",
     [](const ProtocolFacts& f) { return !f.lin && f.differs(O::RX_CAN_FD); }},
    {316, "Protocol is using CAN-FD bitrate switching for reception.",
     [](const ProtocolFacts& f) { return !f.lin && f.differs(O::RX_BITRATE_SWITCH); }},
    {316, "Protocol is using general error codes on reception.",
     [](const ProtocolFacts& f) { return f.type12() && !f.slave() && f.differs(O::RX_GENERAL_ERROR_CODES); }},
    {316, "Protocol is checking the RSID on reception.",
     [](const ProtocolFacts& f) { return f.type12() && !f.slave() && f.differs(O::RX_RSID_CHECK); }},
    {319, "Protocol type is KLine raw.", [](const ProtocolFacts& f) { return f.p.getProtocolType() == 6; }},
};

} // namespace

// With the starting slot time of 20 and delay of 3, a slot-timed protocol has an effective delay
// of 20 * 3 = 60.
BUSProtocol::BUSProtocol() : protocolType_(0)
{
    // The option array has no initial values of its own, so the loop has to cover every entry up
    // to OPTION_COUNT.
    for (uint32_t i = 0; i < OPTION_COUNT; ++i)
        options_[i] = defaultOption(static_cast<Option>(i));
    active_ = constantRef(1);
    requestSlotTime_ = constantRef(20);
    responseSlotTime_ = constantRef(20);
    responseDelay_ = constantRef(3);
    fillByte_ = constantRef(255);
    initValueReferences();
}

// Each reference is duplicated rather than shared, so editing a clone in place leaves the source
// alone. The base is default-constructed, not copied, and the new references need their own names
// and self links, hence the call in the body.
BUSProtocol::BUSProtocol(const BUSProtocol& other)
    : SDFBaseItem(), protocolType_(other.protocolType_), name_(other.name_), options_(other.options_),
      active_(std::make_shared<VarRef>(*other.active_)),
      requestSlotTime_(std::make_shared<VarRef>(*other.requestSlotTime_)),
      responseSlotTime_(std::make_shared<VarRef>(*other.responseSlotTime_)),
      responseDelay_(std::make_shared<VarRef>(*other.responseDelay_)),
      fillByte_(std::make_shared<VarRef>(*other.fillByte_))
{
    initValueReferences();
}

BUSProtocol::~BUSProtocol()
{
    // Walks pointers to the members, which avoids copying the shared pointers. A value reference
    // added to the class belongs in this list as well as in the naming and wiring functions.
    for (auto* ref : {&active_, &requestSlotTime_, &responseSlotTime_, &responseDelay_, &fillByte_})
        (*ref)->removeBackReferences();
}

void BUSProtocol::initValueReferences()
{
    nameAndLink(active_, kActiveName);
    nameAndLink(requestSlotTime_, kRequestSlotName);
    nameAndLink(responseSlotTime_, kResponseSlotName);
    nameAndLink(responseDelay_, kResponseDelayName);
    nameAndLink(fillByte_, kFillByteName);
}

// Cannot be done in a constructor, where no shared pointer to this object exists yet. It runs at
// each check, so a protocol that has moved to another parent gets the new scope.
void BUSProtocol::wireValueReferences()
{
    const auto scope = getParent();
    const auto self = sharedFromThisOrNull();
    for (auto* ref : {&active_, &requestSlotTime_, &responseSlotTime_, &responseDelay_, &fillByte_}) {
        (*ref)->setScope(scope);
        (*ref)->setOwner(self);
    }
}

std::shared_ptr<SDFBaseItem> BUSProtocol::clone() const
{
    return std::make_shared<BUSProtocol>(*this);
}

void BUSProtocol::checkSDFSupport(const std::shared_ptr<AbstractSection>& section, const AttachSDFSupport& attach,
                                  const DetachSDFSupport& detach)
{
    // Old records go first, so repeating a check replaces them instead of adding duplicates.
    // Wiring follows before the rules read the references.
    detachOwnRecords(section, detach);
    wireValueReferences();
    const ProtocolFacts facts{*this, std::dynamic_pointer_cast<SimplifiedLDF>(getParent()) != nullptr,
                              getChildCount(typeid(BUSProtocolService)) != 0};
    attachRuleRecords(kProtocolRules, facts, sharedFromThisOrNull(), section, attach);
    for (const auto& service : childrenOf<BUSProtocolService>(this))
        service->checkSDFSupport(section, attach, detach);
}

// The slave mode has to be exactly 0. A value other than 0 and 1 therefore counts neither as
// slot-timed here nor as a slave in the version rules.
bool BUSProtocol::usesSlotTiming(const Ptr& protocol)
{
    if (!protocol || !std::dynamic_pointer_cast<SimplifiedLDF>(protocol->getParent()))
        return false;
    const uint32_t type = protocol->protocolType_;
    return (type == 0 || type == 1 || type == 2 || type == 4) && protocol->getSlaveMode() == 0;
}

// Meant to run once per loaded protocol: a second call would divide the slot counts again, turning
// 60 into 3 and then 3 into 0 with a slot of 20. References that are not constant keep their
// contents.
void BUSProtocol::finalizeTimings(const Ptr& protocol)
{
    if (!protocol)
        return;
    const VarRef& slot = *protocol->responseSlotTime_;
    VarRef& delay = *protocol->responseDelay_;
    if (slot.isConstant() && delay.isConstant())
        delay.setConstant(static_cast<uint64_t>(
            dividedBySlots(static_cast<int64_t>(delay.getValue()), static_cast<int64_t>(slot.getValue()))));

    for (const auto& service : childrenOf<BUSProtocolService>(protocol)) {
        VarRef& serviceDelay = *service->getResponseDelay();
        if (!serviceDelay.isConstant())
            continue;
        // A service's own constant slot time wins, and an empty one falls back to the protocol's.
        // With a service delay of 100, no own slot time and a protocol slot of 20, the result is
        // 5. A slot time of another kind has no number to divide by, so the delay stays as it is.
        const VarRef& serviceSlot = *service->getResponseSlotTime();
        uint64_t slotValue;
        if (serviceSlot.isConstant())
            slotValue = serviceSlot.getValue();
        else if (serviceSlot.getKind() == VarRef::KIND_EMPTY)
            slotValue = slot.getValue();
        else
            continue;
        // The division is unsigned here, and a slot of zero again yields zero.
        serviceDelay.setConstant(slotValue == 0 ? 0 : serviceDelay.getValue() / slotValue);
    }
}

VarRef BUSProtocol::getEffectiveDelay(const Ptr& protocol)
{
    if (!protocol)
        return VarRef(uint64_t{50}, std::string());
    // Undoes the division of finalizeTimings, except for a remainder lost there: 65 became 3 slots
    // and comes back as 60.
    if (usesSlotTiming(protocol))
        return VarRef(protocol->responseSlotTime_->getValue() * protocol->responseDelay_->getValue(), std::string());
    return VarRef(*protocol->responseDelay_);
}

// The section's protocol lookups over its bus description.
uint64_t AbstractSection::getBUSProtocolCount() const { return countOf<BUSProtocol>(getSimplified()); }
std::shared_ptr<BUSProtocol> AbstractSection::getBUSProtocolByName(const std::string& name) const
{
    return childNamed<BUSProtocol>(getSimplified(), name);
}
// The index is the protocol number, so inserting or removing an earlier protocol changes what a
// stored number refers to.
std::shared_ptr<BUSProtocol> AbstractSection::getBUSProtocolByIndex(uint64_t index) const
{
    return childAt<BUSProtocol>(getSimplified(), index);
}
std::vector<std::shared_ptr<BUSProtocol>> AbstractSection::getBUSProtocols() const
{
    return childrenOf<BUSProtocol>(getSimplified());
}

} // namespace sdf::model
