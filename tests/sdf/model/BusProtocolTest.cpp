/*
 * Checks the rules that decide which format version a bus protocol and its services need, and the
 * timing, copying and lookup of these items. Most tests start from a ready-made section with one
 * protocol and one service, change a few settings and then run the rules, which leave a record
 * with a reason for each feature found. Tables pair a setup with the reasons expected for it. The
 * timing tests cover both directions: finalizeTimings turns stored delays into slot counts, and
 * getEffectiveDelay turns slot counts back into delays.
 */
#include <gtest/gtest.h>

#include "ProtocolFixtures.h"

#include "sdf/model/Macro.h"
#include "sdf/model/ServiceReferences.h"
#include "sdf/model/VarRefReferenceBase.h"

#include <functional>
#include <set>
#include <string>

using namespace sdf::model;
using kxtest::ProtocolBus;
using kxtest::ProtocolSection;
using Reasons = std::set<std::string>;

namespace {

// Reasons are compared word for word, so a changed text in the model must be changed here as well.
const std::string kUsed = "Protocol is used";
const std::string kSlave = "Protocol implements slave services.";
const std::string kServiceAlwaysResponding = "The service is always responding.";

using Prepare = std::function<void(ProtocolSection&)>;

} // namespace

// A protocol in use has one basic record, and settings that depart from the defaults add more.
// Whether a setting counts depends on the bus, the protocol type and the slave mode, so the same
// setter appears in rows with different results.
TEST(BusProtocolVersionRules, ProtocolRecords)
{
    struct Case {
        const char* what;
        ProtocolBus bus;
        uint32_t type;
        Prepare setup;
        Reasons reasons;
    };
    const Case cases[] = {
        {"fresh master", ProtocolBus::LIN, 1, [](ProtocolSection&) {}, {kUsed}},
        {"master, active 0", ProtocolBus::LIN, 1, [](ProtocolSection& s) { s.protocol->getActive()->setConstant(0); },
         {kUsed}},
        {"slave, active 1", ProtocolBus::LIN, 1, [](ProtocolSection& s) { s.protocol->setSlaveMode(1); },
         {kUsed, kSlave}},
        {"slave, active 0", ProtocolBus::LIN, 1,
         [](ProtocolSection& s) {
             // The active value matters for a slave only: the master above with the same constant
             // 0 gets no extra record.
             s.protocol->setSlaveMode(1);
             s.protocol->getActive()->setConstant(0);
         },
         {kUsed, kSlave, "Protocol is not active."}},
        {"slave, active a signal", ProtocolBus::LIN, 1,
         [](ProtocolSection& s) {
             s.protocol->setSlaveMode(1);
             // A signal can change at run time, so the reason is "not always active" and differs
             // from the one for the constant 0.
             s.protocol->getActive()->setSignal(s.signal(0));
         },
         {kUsed, kSlave, "Protocol is not always active."}},
        {"timings and fill byte from signals", ProtocolBus::LIN, 0,
         [](ProtocolSection& s) {
             // Each of the four references is judged separately, so one setup produces four
             // reasons.
             for (auto& ref : {s.protocol->getRequestSlotTime(), s.protocol->getResponseSlotTime(),
                               s.protocol->getResponseDelay(), s.protocol->getFillByte()})
                 ref->setSignal(s.signal(1));
         },
         {kUsed, "Protocol has non constant request slot time.", "Protocol has non constant response slot time.",
          "Protocol has non constant response delay.", "Protocol has non constant fillbyte."}},
        {"CAN: bit-rate switching without CAN FD", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // Without CAN FD the two directions differ: switching for transmission is left out,
             // while switching for reception is recorded.
             s.protocol->setTxBitrateSwitch(1);
             s.protocol->setRxBitrateSwitch(1);
         },
         {kUsed, "Protocol is using CAN-FD bitrate switching for reception."}},
        {"CAN: CAN FD both ways", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // With CAN FD enabled for transmission, its bit-rate switching is now recorded too.
             s.protocol->setTxCanFd(1);
             s.protocol->setTxBitrateSwitch(1);
             s.protocol->setRxCanFd(1);
         },
         {kUsed, "Protocol is using CAN-FD frames for transmission.",
          "Protocol is using CAN-FD bitrate switching for transmission.", "Protocol is using CAN-FD frames for reception."}},
        {"CAN: frame formats and flow control", ProtocolBus::CAN, 2,
         [](ProtocolSection& s) {
             s.protocol->setTxFrameFormat(1);
             s.protocol->setRxFrameFormat(1);
             s.protocol->setTxFlowControl(1);
         },
         {kUsed, "Protocol does not use the default CAN frame ID length for transmission.",
          "Protocol does not use the default CAN frame ID length for reception.",
          "Protocol is waiting for flow control before transmission."}},
        {"LIN ignores CAN options", ProtocolBus::LIN, 1,
         [](ProtocolSection& s) {
             // On LIN the CAN FD and flow control settings leave no record. The frame format still
             // counts, but there it selects the checksum type, and the reason says so.
             s.protocol->setTxCanFd(1);
             s.protocol->setRxCanFd(1);
             s.protocol->setTxFlowControl(1);
             s.protocol->setTxFrameFormat(1);
         },
         {kUsed, "Protocol does not use the default LIN checksum type for transmission."}},
        {"shortened frames", ProtocolBus::LIN, 7,
         [](ProtocolSection& s) {
             s.protocol->setTxShortenSingleFrame(1);
             s.protocol->setTxShortenLastConsecutiveFrame(1);
             s.protocol->setRxFrameFormat(2);
         },
         {kUsed, "Protocol is shortening SF for transmission.", "Protocol is shortening LCF for transmission.",
          "Protocol does not use the default LIN checksum type for reception."}},
        {"type 1 master, RSID and error codes off", ProtocolBus::LIN, 1,
         [](ProtocolSection& s) {
             // For a master of type 1, a 0 in either option adds a record; the fresh master in the
             // first row, with both untouched, has none.
             s.protocol->setRxRsidCheck(0);
             s.protocol->setRxGeneralErrorCodes(0);
         },
         {kUsed, "Protocol is checking the RSID on reception.", "Protocol is using general error codes on reception."}},
        {"type 1 slave, RSID off", ProtocolBus::LIN, 1,
         [](ProtocolSection& s) {
             // The same option adds nothing for a slave, nor for the master of type 3 in the next
             // row.
             s.protocol->setSlaveMode(1);
             s.protocol->setRxRsidCheck(0);
         },
         {kUsed, kSlave}},
        {"type 3, RSID off", ProtocolBus::LIN, 3, [](ProtocolSection& s) { s.protocol->setRxRsidCheck(0); }, {kUsed}},
        {"KLine raw", ProtocolBus::CAN, 6, [](ProtocolSection&) {}, {kUsed, "Protocol type is KLine raw."}},
    };
    for (const auto& c : cases) {
        // Built anew for each row, since settings and records stay on the section.
        ProtocolSection s(c.bus, c.type);
        c.setup(s);
        EXPECT_EQ(s.check(s.protocol), c.reasons) << c.what;
    }
}

// Running the rules again must replace the earlier records and not add to them. The section's
// required version is the highest among its records, here 319 out of 302, 306, 316 and 319.
TEST(BusProtocolVersionRules, VersionsAndRepeatedChecks)
{
    ProtocolSection s(ProtocolBus::LIN, 6, false);
    s.protocol->setSlaveMode(1);
    s.protocol->updateSDFSupport(s.section);
    s.protocol->updateSDFSupport(s.section);
    // A multiset keeps duplicates, which the plain set used for the reasons would hide.
    std::multiset<int> versions;
    for (const auto& record : SDFSupportBase::findByItem(s.section, s.protocol))
        versions.insert(record->getVersion());
    // Used, slave, no services, KLine raw: one set of records after two checks.
    EXPECT_EQ(versions, (std::multiset<int>{302, 306, 316, 319}));
    EXPECT_EQ(s.section->getRequiredVersion(), 319);
}

// The rules for one service. Several of them also look at the protocol above it, either as a
// fallback for an empty setting or because its slave mode changes what is checked, so some rows
// change the protocol and expect the record on the service.
TEST(BusProtocolVersionRules, ServiceRecords)
{
    const std::string responseId = "Service response ID is not defined by constant or signal.";
    struct Case {
        const char* what;
        ProtocolBus bus;
        uint32_t type;
        Prepare setup;
        Reasons reasons;
    };
    const Case cases[] = {
        {"fresh service", ProtocolBus::CAN, 1, [](ProtocolSection&) {}, {}},
        {"no response: response side skipped", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // With no response expected, the settings of the response side are not looked at, so
             // none of the four changes below leaves a record.
             s.service->setNoResponse(1);
             s.service->getResponseFrameId()->setByteArray(std::vector<uint8_t>{1});
             s.service->getResponsePayloadSize()->setSignal(s.signal(0));
             s.service->getResponseDelay()->setSignal(s.signal(0));
             s.service->setOption(BUSProtocolService::RX_RSID_CHECK, 0);
         },
         {}},
        {"no response under a slave protocol", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // Under a slave protocol the no-response setting does not skip the response side: the
             // byte array used as response ID is recorded this time.
             s.protocol->setSlaveMode(1);
             s.service->setNoResponse(1);
             s.service->getResponseFrameId()->setByteArray(std::vector<uint8_t>{1});
         },
         {kServiceAlwaysResponding, responseId}},
        {"request sizes 6 in 8", ProtocolBus::CAN, 1, [](ProtocolSection& s) { s.service->getRequestPayloadSize()->setConstant(6); },
         {}},
        {"request sizes 6 in 7", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // A record appears when the container differs from the payload and is not 8 either.
             // That holds for 6 in 7, but not for 6 in 8 or 7 in 7.
             s.service->getRequestPayloadSize()->setConstant(6);
             s.service->getRequestContainerSize()->setConstant(7);
         },
         {"Service request container size does not match the payload size and is not 8 Bytes."}},
        {"request sizes 7 in 7", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             s.service->getRequestPayloadSize()->setConstant(7);
             s.service->getRequestContainerSize()->setConstant(7);
         },
         {}},
        {"non-constant payload", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // A payload size taken from a signal has no fixed value to compare, so the container
             // of 7 brings no mismatch record here.
             s.service->getRequestPayloadSize()->setSignal(s.signal(0));
             s.service->getRequestContainerSize()->setConstant(7);
             s.service->getResponseContainerSize()->setSignal(s.signal(0));
         },
         {"Service request payload size is not defined by constant.",
          "Service response container size is not defined by constant."}},
        {"timings: own signal, or the protocol's as fallback", ProtocolBus::CAN, 1,
         [](ProtocolSection& s) {
             // A timing is looked up on the service first and on the protocol if the service
             // leaves it empty. The request slot time is recorded for the service's own signal and
             // the response slot time for the protocol's, while the constant 4 hides the
             // protocol's signal for the delay.
             s.service->getRequestSlotTime()->setSignal(s.signal(0));
             s.protocol->getResponseSlotTime()->setSignal(s.signal(0));
             s.protocol->getResponseDelay()->setSignal(s.signal(0));
             s.service->getResponseDelay()->setConstant(4); // own constant wins
             s.service->getRequestFrameId()->setByteArray(std::vector<uint8_t>{1});
         },
         {"Service request slot time is not defined by constant or protocol default.",
          "Service response slot time is not defined by constant or protocol default.",
          "Service request ID is not defined by constant or signal."}},
        {"protocol rx not validated", ProtocolBus::LIN, 1, [](ProtocolSection& s) { s.protocol->setRxFrameFormat(2); },
         {"Protocol transmission/recv use different LIN checksum types/CAN frame ID sizes.",
          "Service transmission/recv use different LIN checksum types/CAN frame ID sizes.",
          "Protocol receive LIN checksum type/CAN frame ID size is not validated."}},
        {"service rx not validated as well", ProtocolBus::LIN, 1,
         [](ProtocolSection& s) {
             // The protocol's receive format alone brings three reasons in the row above. Setting
             // the service's own format as well adds the fourth, about the service itself.
             s.protocol->setRxFrameFormat(2);
             s.service->setOption(BUSProtocolService::RX_FRAME_FORMAT, 2);
         },
         {"Protocol transmission/recv use different LIN checksum types/CAN frame ID sizes.",
          "Service transmission/recv use different LIN checksum types/CAN frame ID sizes.",
          "Protocol receive LIN checksum type/CAN frame ID size is not validated.",
          "Service receive LIN checksum type/CAN frame ID size is not validated."}},
        {"CAN without FD ignores CAN-FD options", ProtocolBus::CAN, 3,
         [](ProtocolSection& s) {
             // All four options are set, but on a bus without CAN FD they have no effect on the
             // version.
             for (auto o : {BUSProtocolService::TX_CAN_FD, BUSProtocolService::TX_BITRATE_SWITCH,
                            BUSProtocolService::RX_CAN_FD, BUSProtocolService::RX_BITRATE_SWITCH})
                 s.service->setOption(o, 1);
         },
         {}},
        {"CAN FD options", ProtocolBus::CANFD, 3,
         [](ProtocolSection& s) {
             s.service->setOption(BUSProtocolService::TX_BITRATE_SWITCH, 1);
             s.service->setOption(BUSProtocolService::RX_CAN_FD, 1);
         },
         {"Service transmissions use CAN-FD bitrate switching.", "Service receptions check for CAN-FD frames."}},
        {"type 2 transport options", ProtocolBus::CAN, 2,
         [](ProtocolSection& s) {
             // Five options are changed and four reasons follow: switching the RSID check on adds
             // nothing for this type.
             for (auto o : {BUSProtocolService::TX_FLOW_CONTROL, BUSProtocolService::TX_SHORTEN_SINGLE_FRAME,
                            BUSProtocolService::TX_SHORTEN_LAST_CONSECUTIVE_FRAME, BUSProtocolService::RX_RSID_CHECK})
                 s.service->setOption(o, 1);
             s.service->setOption(BUSProtocolService::RX_GENERAL_ERROR_CODES, 0);
         },
         {"Service transmissions do not wait for flow control.", "Service transmissions use shorten single frames.",
          "Service transmissions use shorten last consecutive frames.", "Service receptions throw an generalized error."}},
        {"LIN: flow control is a CAN matter", ProtocolBus::LIN, 2,
         [](ProtocolSection& s) { s.service->setOption(BUSProtocolService::TX_FLOW_CONTROL, 1); }, {}},
    };
    for (const auto& c : cases) {
        ProtocolSection s(c.bus, c.type);
        c.setup(s);
        EXPECT_EQ(s.check(s.service), c.reasons) << c.what;
    }
}

// A service under a slave protocol needs a link to a macro that still belongs to a section.
// Without one it counts as always responding, which needs a record.
TEST(BusProtocolVersionRules, SlaveServiceNeedsALiveMacroLink)
{
    ProtocolSection s(ProtocolBus::LIN, 1);
    s.protocol->setSlaveMode(1);
    EXPECT_EQ(s.check(s.service), Reasons{kServiceAlwaysResponding});
    // The protocol's own check runs its services' rules.
    ProtocolSection fresh(ProtocolBus::LIN, 1);
    fresh.protocol->updateSDFSupport(fresh.section);
    EXPECT_EQ(fresh.reasonsOf(fresh.protocol), Reasons{kUsed});
    EXPECT_EQ(fresh.reasonsOf(fresh.service), Reasons{});

    auto macro = std::make_shared<Macro>("Answer");
    // The macro hangs under the section and the link under the section's description; both must be
    // in place before the check finds them.
    macro->setParent(s.section);
    auto link = std::make_shared<ServiceMacroReference>(s.service, macro);
    link->setParent(s.section->getSimplified());
    EXPECT_EQ(s.check(s.service), Reasons{});

    // A macro detached from its section counts as no link.
    macro->setParent(nullptr);
    EXPECT_EQ(s.check(s.service), Reasons{kServiceAlwaysResponding});
}

// Turns delays into numbers of slots by dividing by the response slot time and stores the result
// in place of the delay. The protocol's 100 becomes 100 / 20 = 5 and the service's 60 becomes 60 /
// 20 = 3. The second service has its own slot of 30 and gets 2, and the third takes its slot from
// a signal, so its 60 stays.
TEST(BusProtocolTimings, FinalizeTimings)
{
    ProtocolSection s(ProtocolBus::LIN, 1);
    s.protocol->getResponseDelay()->setConstant(100);
    auto second = std::make_shared<BUSProtocolService>();
    second->setParent(s.protocol);
    auto third = std::make_shared<BUSProtocolService>();
    // finalizeTimings is given the protocol alone and reaches the services as its children.
    third->setParent(s.protocol);
    s.service->getResponseDelay()->setConstant(60);   // empty slot: the protocol's 20
    second->getResponseDelay()->setConstant(60);
    second->getResponseSlotTime()->setConstant(30);   // own slot
    third->getResponseDelay()->setConstant(60);
    third->getResponseSlotTime()->setSignal(s.signal(0)); // left alone

    BUSProtocol::finalizeTimings(s.protocol);
    EXPECT_EQ(s.protocol->getResponseDelay()->getValue(), 5u);
    // The reference is changed in place and keeps its name.
    EXPECT_EQ(s.protocol->getResponseDelay()->getRefName(), "Protocol response delay");
    EXPECT_EQ(s.service->getResponseDelay()->getValue(), 3u);
    EXPECT_EQ(second->getResponseDelay()->getValue(), 2u);
    EXPECT_EQ(third->getResponseDelay()->getValue(), 60u);

    // A slot of 0 gives 0, a slot of -1 does not trap.
    s.protocol->getResponseSlotTime()->setConstant(0);
    BUSProtocol::finalizeTimings(s.protocol);
    EXPECT_EQ(s.protocol->getResponseDelay()->getValue(), 0u);
    EXPECT_EQ(s.service->getResponseDelay()->getValue(), 0u);
    s.protocol->getResponseSlotTime()->setConstant(static_cast<uint64_t>(-1));
    // The smallest 64-bit value divided by -1 does not fit into 64 bits, and the division
    // instruction can trap on it. The expected result is the value unchanged.
    s.protocol->getResponseDelay()->setConstant(static_cast<uint64_t>(INT64_MIN));
    BUSProtocol::finalizeTimings(s.protocol);
    EXPECT_EQ(s.protocol->getResponseDelay()->getValue(), static_cast<uint64_t>(INT64_MIN));
}

// The reverse of finalizeTimings: on a slot-timed protocol the stored delay is a number of slots
// and is multiplied by the slot time, so 5 slots of 20 give 100. Without a protocol or service the
// answer is 50.
TEST(BusProtocolTimings, EffectiveDelays)
{
    EXPECT_EQ(BUSProtocol::getEffectiveDelay(nullptr).getValue(), 50u);
    EXPECT_EQ(BUSProtocolService::getEffectiveDelay(nullptr, nullptr).getValue(), 50u);

    ProtocolSection lin(ProtocolBus::LIN, 1);
    lin.protocol->getResponseDelay()->setConstant(5);
    ASSERT_TRUE(BUSProtocol::usesSlotTiming(lin.protocol));
    const VarRef protocolDelay = BUSProtocol::getEffectiveDelay(lin.protocol);
    EXPECT_TRUE(protocolDelay.isConstant());
    EXPECT_EQ(protocolDelay.getValue(), 100u);
    // The result is a separate value without the name of the reference it was computed from.
    EXPECT_EQ(protocolDelay.getRefName(), "");

    lin.protocol->getResponseSlotTime()->setConstant(10);
    lin.service->getResponseDelay()->setConstant(4);
    // The service has no slot time of its own, so the protocol's 10 applies: 4 * 10 = 40.
    EXPECT_EQ(BUSProtocolService::getEffectiveDelay(lin.protocol, lin.service).getValue(), 40u);
    lin.protocol->getResponseSlotTime()->setSignal(lin.signal(0));
    // A slot time from a signal has no fixed value, and the calculation uses 20 instead: 4 * 20 =
    // 80.
    EXPECT_EQ(BUSProtocolService::getEffectiveDelay(lin.protocol, lin.service).getValue(), 80u);
    EXPECT_EQ(BUSProtocolService::getEffectiveDelay(lin.protocol, nullptr).getValue(), 50u);

    // Not slot-timed: copies.
    ProtocolSection can(ProtocolBus::CAN, 1);
    can.protocol->getResponseDelay()->setConstant(7);
    EXPECT_FALSE(BUSProtocol::usesSlotTiming(can.protocol));
    EXPECT_EQ(BUSProtocol::getEffectiveDelay(can.protocol).getValue(), 7u);
    // Without slot timing, an empty delay is handed back as empty and not replaced by the
    // protocol's 7.
    EXPECT_EQ(BUSProtocolService::getEffectiveDelay(can.protocol, can.service).getKind(), VarRef::KIND_EMPTY);

    struct Case {
        uint32_t type;
        uint32_t slave;
        bool slotTimed;
    };
    // Slot timing needs a LIN master of a suitable type: 0, 2 and 4 qualify, as does the type 1
    // used above, while type 3 and a slave do not.
    for (const auto& c : {Case{0, 0, true}, Case{2, 0, true}, Case{4, 0, true}, Case{3, 0, false}, Case{1, 1, false}}) {
        ProtocolSection s(ProtocolBus::LIN, c.type);
        s.protocol->setSlaveMode(c.slave);
        EXPECT_EQ(BUSProtocol::usesSlotTiming(s.protocol), c.slotTimed) << c.type << "/" << c.slave;
    }
    // A protocol that belongs to no section has no bus to judge by and counts as not slot-timed.
    EXPECT_FALSE(BUSProtocol::usesSlotTiming(std::make_shared<BUSProtocol>()));
}

// A cloned protocol takes over the settings but neither the services nor the parent. Its
// references are objects of its own, so changing the copy's fill byte leaves the 0xAA of the
// original.
TEST(BusProtocolItems, CopiesAndNames)
{
    ProtocolSection s(ProtocolBus::LIN, 2);
    s.protocol->setName("Diag");
    s.protocol->setRxRsidCheck(0);
    s.protocol->getFillByte()->setConstant(0xAA);
    auto copy = std::dynamic_pointer_cast<BUSProtocol>(s.protocol->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Diag");
    EXPECT_EQ(copy->getProtocolType(), 2u);
    EXPECT_EQ(copy->getRxRsidCheck(), 0u);
    EXPECT_EQ(copy->getChildCount(typeid(BUSProtocolService)), 0u);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_NE(copy->getFillByte(), s.protocol->getFillByte());
    copy->getFillByte()->setConstant(1);
    EXPECT_EQ(s.protocol->getFillByte()->getValue(), 0xAAu);
    EXPECT_EQ(copy->getFillByte()->getRefName(), "Protocol fillbyte");

    s.service->setName("GetData");
    // setName also derives the response name by putting "Rsp" in front, unless the name already
    // begins with that prefix, as "RSP_Data" does in capitals.
    EXPECT_EQ(s.service->getResponseName(), "RspGetData");
    s.service->setName("RSP_Data");
    EXPECT_EQ(s.service->getResponseName(), "RSP_Data");
    // Changes the request name alone; the response name from the last setName stays.
    s.service->setRequestName("Other");
    EXPECT_EQ(s.service->getName(), "Other");
    EXPECT_EQ(s.service->getResponseName(), "RSP_Data");
    s.service->setMacroNumber(4);
    auto serviceCopy = std::dynamic_pointer_cast<BUSProtocolService>(s.service->clone());
    EXPECT_EQ(serviceCopy->getName(), "Other");
    EXPECT_EQ(serviceCopy->getMacroNumber(), 4);
    EXPECT_EQ(serviceCopy->getRequestFrameId()->getValue(), 60u);
    EXPECT_EQ(serviceCopy->getRequestFrameId()->getRefName(), "Service request frame ID");
    EXPECT_EQ(serviceCopy->getResponseDelay()->getKind(), VarRef::KIND_EMPTY);
}

// Each reference of a protocol or service has a back link stored in the section's description.
// These must disappear with their owner, or the description would keep links to items that no
// longer exist.
TEST(BusProtocolItems, DestructionRemovesBackLinks)
{
    ProtocolSection s(ProtocolBus::LIN, 1);
    s.protocol->getActive()->setSignal(s.signal(0));
    s.service->getRequestFrameId()->setSignal(s.signal(1));
    s.protocol->updateSDFSupport(s.section);
    const auto description = s.section->getSimplified();
    auto backLinks = [&] { return VarRefReference::findInParentIf<VarRefReferenceBase>(description, [](auto&) { return true; }).size(); };
    // Five references belong to the protocol and nine to the service. Just two of them were set to
    // a signal, so the others are counted as well.
    EXPECT_EQ(backLinks(), 5u + 9u);

    // The description also owns the protocol, so it has to be detached before dropping the local
    // pointers can destroy it and its service.
    s.protocol->setParent(nullptr);
    s.service.reset();
    s.protocol.reset();
    EXPECT_EQ(backLinks(), 0u);
}

// Protocols are found through the section by name or by position among the description's children.
// Attaching the second one is enough to give it the index 1, and a position past the end gives
// null.
TEST(BusProtocolItems, SectionLookups)
{
    ProtocolSection s(ProtocolBus::CAN, 1);
    s.protocol->setName("UDS");
    auto second = std::make_shared<BUSProtocol>();
    second->setName("KWP");
    second->setParent(s.section->getSimplified());
    EXPECT_EQ(s.section->getBUSProtocolCount(), 2u);
    EXPECT_EQ(s.section->getBUSProtocolByName("KWP"), second);
    EXPECT_EQ(s.section->getBUSProtocolByIndex(0), s.protocol);
    EXPECT_EQ(s.section->getBUSProtocolByIndex(2), nullptr);
    EXPECT_EQ(s.section->getBUSProtocols().size(), 2u);
    EXPECT_EQ(second->getIndex(), 1);
}
