// Packing and unpacking the flag words of bus protocols and services, and the
// environment facts that decide which fields a word carries.

#include "sdf/model/AbstractSimplified.h"
#include "sdf/model/BUSProtocol.h"
#include "sdf/model/BUSProtocolService.h"
#include "sdf/model/FlagField.h"
#include "sdf/model/ProtocolEnvironment.h"
#include "sdf/model/SimplifiedDBC.h"
#include "sdf/model/VarRef.h"

namespace sdf::model {

namespace {

// The facts of a protocol; all false when it does not stand under a bus
// description.
struct BusFacts {
    // The initial values double as the answer for a protocol without a description. In that case
    // slave and type12 stay false whatever the protocol itself holds.
    bool isLin = false;
    bool isCan = false;
    bool isCanFd = false;
    bool slave = false;      // the protocol's option 0 is 1
    bool type12 = false;     // the protocol type is 1 or 2
    // Filled in by getServiceEnvironment alone; the packing conditions do not read it.
    bool noResponse = false; // the service's option 11 is 1
};

// When a field of layout 1 is written.
enum class PackWhen : uint8_t {
    ALWAYS,
    CAN_FD,         // the description is CAN FD
    CAN_TYPE12,     // a CAN description and protocol type 1 or 2
    MASTER_TYPE12,  // not a slave protocol, and type 1 or 2
    MASTER_NOT_3_5, // not a slave protocol, and type neither 3 nor 5
};

// Decides whether a field of layout 1 goes into the word. A slave protocol of type 1 under a CAN
// description, for example, passes CAN_TYPE12 but fails MASTER_TYPE12, so its flow control option
// is written while its RSID check is not. A field that fails keeps the zero bits the word started
// with.
bool packs(PackWhen when, const BusFacts& env, uint32_t protocolType)
{
    switch (when) {
    case PackWhen::ALWAYS:
        return true;
    case PackWhen::CAN_FD:
        return env.isCanFd;
    case PackWhen::CAN_TYPE12:
        return env.isCan && env.type12;
    case PackWhen::MASTER_TYPE12:
        return !env.slave && env.type12;
    case PackWhen::MASTER_NOT_3_5:
        // Needs the type number itself, because the facts only record whether it is 1 or 2.
        return !env.slave && protocolType != 3 && protocolType != 5;
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new enumerator is not handled above.
    return false;
}

using PO = BUSProtocol::Option;
using SO = BUSProtocolService::Option;

// Ties an option to its place in the two flag words. A word number of 0 selects the first word,
// any other the second.
struct ProtocolField {
    PO option;
    uint8_t word;
    FlagField field;
    PackWhen when;
};

// Protocol options in option order: word and field in layout 1.
constexpr ProtocolField kProtocolFields[] = {
    {PO::SLAVE_MODE, 1, ProtocolFlags::slaveMode, PackWhen::ALWAYS},
    {PO::TX_FRAME_FORMAT, 0, ProtocolFlags::txFrameFormat, PackWhen::ALWAYS},
    {PO::RX_FRAME_FORMAT, 0, ProtocolFlags::rxFrameFormat, PackWhen::ALWAYS},
    {PO::TX_CAN_FD, 0, ProtocolFlags::txCanFd, PackWhen::CAN_FD},
    {PO::TX_BITRATE_SWITCH, 0, ProtocolFlags::txBitrateSwitch, PackWhen::CAN_FD},
    {PO::RX_CAN_FD, 1, ProtocolFlags::rxCanFd, PackWhen::CAN_FD},
    {PO::RX_BITRATE_SWITCH, 1, ProtocolFlags::rxBitrateSwitch, PackWhen::CAN_FD},
    {PO::TX_FLOW_CONTROL, 1, ProtocolFlags::txFlowControl, PackWhen::CAN_TYPE12},
    {PO::TX_SHORTEN_SINGLE_FRAME, 0, ProtocolFlags::txShortenSingleFrame, PackWhen::ALWAYS},
    {PO::TX_SHORTEN_LAST_CONSECUTIVE_FRAME, 0, ProtocolFlags::txShortenLastConsecutiveFrame, PackWhen::ALWAYS},
    {PO::RX_RSID_CHECK, 1, ProtocolFlags::rxRsidCheck, PackWhen::MASTER_TYPE12},
    {PO::RX_GENERAL_ERROR_CODES, 1, ProtocolFlags::rxGeneralErrorCodes, PackWhen::MASTER_TYPE12},
};
// Guards the number of rows, not their order. Order matters because defaultOption uses the option
// as a row index, whereas packing and unpacking go by the option stored in the row; swapped rows
// would give wrong defaults without disturbing the words.
static_assert(std::size(kProtocolFields) == PO::OPTION_COUNT);

// Has no word number, since a service packs into a single word.
struct ServiceField {
    SO option;
    FlagField field;
    PackWhen when;
};

// Service options in option order: field in layout 1.
constexpr ServiceField kServiceFields[] = {
    {SO::TX_FRAME_FORMAT, ServiceFlags::txFrameFormat, PackWhen::ALWAYS},
    {SO::RX_FRAME_FORMAT, ServiceFlags::rxFrameFormat, PackWhen::ALWAYS},
    {SO::TX_CAN_FD, ServiceFlags::txCanFd, PackWhen::CAN_FD},
    {SO::TX_BITRATE_SWITCH, ServiceFlags::txBitrateSwitch, PackWhen::CAN_FD},
    {SO::RX_CAN_FD, ServiceFlags::rxCanFd, PackWhen::CAN_FD},
    {SO::RX_BITRATE_SWITCH, ServiceFlags::rxBitrateSwitch, PackWhen::CAN_FD},
    {SO::TX_FLOW_CONTROL, ServiceFlags::txFlowControl, PackWhen::CAN_TYPE12},
    {SO::TX_SHORTEN_SINGLE_FRAME, ServiceFlags::txShortenSingleFrame, PackWhen::ALWAYS},
    {SO::TX_SHORTEN_LAST_CONSECUTIVE_FRAME, ServiceFlags::txShortenLastConsecutiveFrame, PackWhen::ALWAYS},
    {SO::RX_RSID_CHECK, ServiceFlags::rxRsidCheck, PackWhen::MASTER_TYPE12},
    {SO::RX_GENERAL_ERROR_CODES, ServiceFlags::rxGeneralErrorCodes, PackWhen::MASTER_TYPE12},
    {SO::NO_RESPONSE, ServiceFlags::noResponse, PackWhen::MASTER_NOT_3_5},
};
// Here too only the count is checked. The rows, like the service options themselves, must also
// keep the order of the protocol options that follow SLAVE_MODE, because a service option finds
// its protocol counterpart by a fixed shift of one.
static_assert(std::size(kServiceFields) == SO::OPTION_COUNT);

BusFacts protocolEnvironment(const std::shared_ptr<BUSProtocol>& protocol)
{
    BusFacts env;
    const auto description =
        protocol ? std::dynamic_pointer_cast<AbstractSimplified>(protocol->getParent()) : nullptr;
    // Returns before the slave and type facts are read, which keeps the result all false.
    if (!description)
        return env;
    getDescriptionEnvironment(description, &env.isLin, &env.isCan, &env.isCanFd);
    env.slave = protocol->getSlaveMode() == 1;
    env.type12 = protocol->getProtocolType() == 1 || protocol->getProtocolType() == 2;
    return env;
}

// Asked separately because the facts alone cannot tell a missing description from one for which
// each of them happens to be false.
bool standsUnderDescription(const std::shared_ptr<BUSProtocol>& protocol)
{
    return protocol && std::dynamic_pointer_cast<AbstractSimplified>(protocol->getParent()) != nullptr;
}

// Lets callers pass null for facts they do not want.
template <class T>
void put(T* out, T value)
{
    if (out)
        *out = value;
}

} // namespace

// Indexes the table directly, so the option must be below OPTION_COUNT. The constructors rely on
// this to fill their option arrays.
uint32_t BUSProtocol::defaultOption(Option option)
{
    return getFlagFieldDefault(kProtocolFields[option].field);
}

uint32_t BUSProtocolService::defaultOption(Option option)
{
    return getFlagFieldDefault(kServiceFields[option].field);
}

// The outputs are written even when the answer is false; they are then all false, so callers never
// see leftover values.
bool getProtocolEnvironment(const std::shared_ptr<BUSProtocol>& protocol, bool* isLin, bool* isCan, bool* isCanFd,
                            bool* slave, bool* type12)
{
    const BusFacts env = protocolEnvironment(protocol);
    put(isLin, env.isLin);
    put(isCan, env.isCan);
    put(isCanFd, env.isCanFd);
    put(slave, env.slave);
    put(type12, env.type12);
    return standsUnderDescription(protocol);
}

// Takes the bus facts from the service's protocol and adds the service's own response setting. A
// null service, or one outside a protocol, is handled like a protocol without a description.
bool getServiceEnvironment(const std::shared_ptr<BUSProtocolService>& service, bool* isLin, bool* isCan,
                           bool* isCanFd, bool* slave, bool* type12, bool* noResponse)
{
    const auto protocol = service ? service->getProtocol() : nullptr;
    const bool found = standsUnderDescription(protocol);
    BusFacts env;
    if (found) {
        env = protocolEnvironment(protocol);
        env.noResponse = service->getNoResponse() == 1;
    }
    put(isLin, env.isLin);
    put(isCan, env.isCan);
    put(isCanFd, env.isCanFd);
    put(slave, env.slave);
    put(type12, env.type12);
    put(noResponse, env.noResponse);
    return found;
}

bool BUSProtocol::unpackFlags(uint64_t word0, uint64_t word1, const Ptr& protocol)
{
    if (!protocol)
        return false;
    protocol->protocolType_ = static_cast<uint32_t>(getFlagField(word0, ProtocolFlags::protocolType));
    const uint64_t layout = getFlagField(word0, ProtocolFlags::layout);
    // This layout stores no options for a protocol, so each one is reset to its default instead of
    // keeping an earlier value.
    if (layout == FLAG_LAYOUT_0) {
        for (const auto& f : kProtocolFields)
            protocol->options_[f.option] = getFlagFieldDefault(f.field);
        return true;
    }
    if (layout == FLAG_LAYOUT_1) {
        // Reads every field without asking whether packing would have written it, so unpacking
        // does not depend on the protocol's parent. A field that packing skipped is read from zero
        // bits.
        for (const auto& f : kProtocolFields)
            protocol->options_[f.option] = getFlagFieldEnum(f.word == 0 ? word0 : word1, f.field);
        return true;
    }
    return false;
}

// Without a protocol both words stay zero and the layout is not recorded, unlike the service's
// version, which stores it first.
void BUSProtocol::packFlags(uint64_t& word0, uint64_t& word1, const Ptr& protocol, uint32_t layout)
{
    word0 = 0;
    word1 = 0;
    if (!protocol)
        return;
    setFlagField(word0, ProtocolFlags::protocolType, protocol->protocolType_);
    if (layout == FLAG_LAYOUT_1) {
        // The facts come from the parent, so a protocol has to stand under its description before
        // packing; otherwise the fields that depend on CAN, CAN FD or type 1 and 2 are left out.
        const BusFacts env = protocolEnvironment(protocol);
        for (const auto& f : kProtocolFields)
            if (packs(f.when, env, protocol->protocolType_))
                setFlagField(f.word == 0 ? word0 : word1, f.field, protocol->options_[f.option]);
    }
    // Written for any layout. With a value other than 0 and 1 the first word holds just the type
    // and the layout, and unpackFlags answers false for it.
    setFlagField(word0, ProtocolFlags::layout, layout);
}

// Takes the protocol as an argument, so the service need not be attached to it yet. The protocol's
// own flags must be unpacked first, because its type and slave mode decide below whether the
// response setting counts.
bool BUSProtocolService::unpackFlags(uint64_t word, const std::shared_ptr<BUSProtocol>& protocol,
                                     const Ptr& service)
{
    if (!service)
        return false;
    const uint64_t layout = getFlagField(word, ServiceFlags::layout);
    if (layout == FLAG_LAYOUT_0) {
        for (const auto& f : kServiceFields)
            service->options_[f.option] = getFlagFieldDefault(f.field);
        // This layout has one frame format for both directions. It is stored after the loop, which
        // would otherwise overwrite it with the defaults.
        const uint32_t frameFormat = getFlagFieldEnum(word, ServiceFlags::frameFormat);
        service->options_[TX_FRAME_FORMAT] = frameFormat;
        service->options_[RX_FRAME_FORMAT] = frameFormat;
        return true;
    }
    if (layout == FLAG_LAYOUT_1) {
        for (const auto& f : kServiceFields)
            service->options_[f.option] = getFlagFieldEnum(word, f.field);
        // Bits for the response setting count only for a master protocol of a type other than 3
        // and 5. For type 3, or with no protocol, the value just read is replaced by the default.
        const bool carriesNoResponse = protocol && protocol->getProtocolType() != 3 &&
                                       protocol->getProtocolType() != 5 && protocol->getSlaveMode() == 0;
        if (!carriesNoResponse)
            service->options_[NO_RESPONSE] = getFlagFieldDefault(ServiceFlags::noResponse);
        return true;
    }
    return false;
}

void BUSProtocolService::packFlags(uint64_t& word, const Ptr& service, uint32_t layout)
{
    word = 0;
    setFlagField(word, ServiceFlags::layout, layout);
    const auto protocol = service ? service->getProtocol() : nullptr;
    // Without a protocol the word carries only its layout.
    if (!protocol)
        return;
    if (layout == FLAG_LAYOUT_0) {
        // The single field takes the resolved transmission format, since a deferral to the
        // protocol does not fit in the one bit kept: an effective value of 1 is stored as 1, a
        // value of 2 as 0. The reception format is not stored, so reading back gives both
        // directions the same one.
        setFlagField(word, ServiceFlags::frameFormat,
                     service->effectiveOption(TX_FRAME_FORMAT, protocol.get()) & 1);
        // These two bits are derived from the kind of the frame ID references; unpackFlags does
        // not read them.
        setFlagField(word, ServiceFlags::requestIdIsSignal,
                     service->requestFrameId_->getKind() == VarRef::KIND_ITEM ? 1 : 0);
        setFlagField(word, ServiceFlags::responseIdIsSignal,
                     service->responseFrameId_->getKind() == VarRef::KIND_ITEM ? 1 : 0);
    } else if (layout == FLAG_LAYOUT_1) {
        const BusFacts env = protocolEnvironment(protocol);
        // Stores the service's own option values, not the resolved ones, so a deferral to the
        // protocol survives a round trip.
        for (const auto& f : kServiceFields)
            if (packs(f.when, env, protocol->getProtocolType()))
                setFlagField(word, f.field, service->options_[f.option]);
    }
}

} // namespace sdf::model
