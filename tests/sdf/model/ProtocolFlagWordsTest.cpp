/*
 * Checks how the options of protocols, services and mappings are packed into flag words and read
 * back. The top three bits of a word (the first word for protocols) select a layout: 0 carries
 * very little, 1 carries the option fields, and higher ones are refused on reading. When packing,
 * the bus, the protocol type and the slave role decide which fields are written, so a protocol
 * needs its section above it. A round trip can therefore lose values, which return as 0 or as the
 * default. Most tests are tables of cases that compare whole words.
 */
#include <gtest/gtest.h>

#include "ProtocolFixtures.h"

#include "sdf/model/BUSProtocolServiceConstantReference.h"
#include "sdf/model/BUSProtocolServiceSignalReference.h"
#include "sdf/model/FlagField.h"
#include "sdf/model/ProtocolEnvironment.h"

#include <array>
#include <vector>

using namespace sdf::model;
using kxtest::ProtocolBus;
using kxtest::ProtocolSection;

namespace {

using PO = BUSProtocol::Option;
using SO = BUSProtocolService::Option;
using ProtocolOptions = std::array<uint32_t, PO::OPTION_COUNT>;
using ServiceOptions = std::array<uint32_t, SO::OPTION_COUNT>;

// Reads the options by number, so the array follows the enumerator order and one comparison covers
// them all.
ProtocolOptions optionsOf(const BUSProtocol& p)
{
    ProtocolOptions out{};
    for (uint32_t i = 0; i < PO::OPTION_COUNT; ++i)
        out[i] = p.getOption(static_cast<PO>(i));
    return out;
}

ServiceOptions optionsOf(const BUSProtocolService& s)
{
    ServiceOptions out{};
    for (uint32_t i = 0; i < SO::OPTION_COUNT; ++i)
        out[i] = s.getOption(static_cast<SO>(i));
    return out;
}

// Option order: slave, txFF, rxFF, txFD, txBRS, rxFD, rxBRS, txFC, txSF, txLCF, rsid, gec.
constexpr ProtocolOptions kProtocolDefaults{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};

} // namespace

TEST(FlagField, ReadsRawAndEnumerationValues)
{
    // A protocol type of 4 is a raw 6-bit field, not an option value.
    EXPECT_EQ(getFlagField(0x0004, ProtocolFlags::protocolType), 4u);
    EXPECT_EQ(getFlagFieldEnum(0x0004, ProtocolFlags::protocolType), 0u);
    // The field lies in bits 9 and 10, so 0x0600 reads as 3.
    EXPECT_EQ(getFlagFieldEnum(0x0600, ProtocolFlags::rxFrameFormat), 3u);
    EXPECT_EQ(getFlagFieldDefault(ProtocolFlags::rxRsidCheck), 1u);
    EXPECT_EQ(getFlagFieldDefault(ServiceFlags::txCanFd), 3u);

    // Starting from all ones shows that a write clears old bits and spares its neighbours: 2 in
    // bits 9 and 10 clears bit 9 alone, giving 0xFDFF.
    uint64_t word = 0xFFFF;
    setFlagField(word, ProtocolFlags::rxFrameFormat, 2);
    EXPECT_EQ(word, 0xFDFFu);
}

TEST(ProtocolFlagWords, Unpack)
{
    struct Case {
        uint64_t w0, w1;
        bool ok;
        uint32_t type;
        ProtocolOptions options;
    };
    // Shifting the first word right by 13 gives the layout: 0xA005 is 5, 0x4001 is 2, 0x2101 is 1
    // and 0x1F01 is 0. In the last one bits 8 to 12 are set but mean nothing under layout 0.
    const Case cases[] = {
        // Layout 5: refused, yet the type is taken over and the options stay.
        {0xA005, 0x0000, false, 5, kProtocolDefaults},
        {0x4001, 0x0000, false, 1, kProtocolDefaults},
        {0x2101, 0x0004, true, 1, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Layout 0 carries no options: every option takes its default.
        {0x1F01, 0x0000, true, 1, kProtocolDefaults},
        // Every layout-1 field set; the 2-bit fields hold 3.
        {0x3FC2, 0x0F87, true, 2, {1, 1, 3, 1, 1, 3, 3, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // A new protocol for each case holds the defaults, so options that a refused word leaves
        // alone compare equal to kProtocolDefaults.
        auto p = std::make_shared<BUSProtocol>();
        EXPECT_EQ(BUSProtocol::unpackFlags(c.w0, c.w1, p), c.ok) << std::hex << c.w0;
        EXPECT_EQ(p->getProtocolType(), c.type) << std::hex << c.w0;
        EXPECT_EQ(optionsOf(*p), c.options) << std::hex << c.w0;
    }
}

TEST(ProtocolFlagWords, Pack)
{
    struct Case {
        const char* what;
        ProtocolBus bus;
        uint32_t type;
        ProtocolOptions options;
        uint32_t layout;
        uint64_t w0, w1;
    };
    // Traced for CAN FD: 0x3DC1 is layout 0x2000, single and last consecutive frame options
    // 0x1800, rxFF 2 as 0x0400, txFF 0x0100, txFD and txBRS 0x00C0, and type 1. In 0x0D03, flow
    // control is 0x0800, rxFD and rxBRS at 2 give 0x0500, and the RSID and error-code options give
    // 3.
    const ProtocolOptions allSet{0, 1, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1};
    const Case cases[] = {
        {"CAN type 1, layout 1", ProtocolBus::CAN, 1, kProtocolDefaults, 1, 0x2001, 0x0003},
        {"CAN type 1, layout 0", ProtocolBus::CAN, 1, kProtocolDefaults, 0, 0x0001, 0x0000},
        {"layout 0 drops options", ProtocolBus::CANFD, 1, allSet, 0, 0x0001, 0x0000},
        {"CAN FD writes all", ProtocolBus::CANFD, 1, allSet, 1, 0x3DC1, 0x0D03},
        // Without CAN FD the CAN-FD options stay out; flow control is kept.
        {"CAN", ProtocolBus::CAN, 1, allSet, 1, 0x3D01, 0x0803},
        // LIN: options 3 to 7 are never written (bit 7 of word 0 stays clear).
        {"LIN", ProtocolBus::LIN, 1, allSet, 1, 0x3D01, 0x0003},
        // Type 3: neither flow control nor the RSID and error-code options.
        {"CAN FD type 3", ProtocolBus::CANFD, 3, allSet, 1, 0x3DC3, 0x0500},
        // A slave protocol writes its role but not the two reception options.
        {"slave", ProtocolBus::CAN, 2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 1, 0x2002, 0x0004},
    };
    for (const auto& c : cases) {
        ProtocolSection s(c.bus, c.type, false);
        for (uint32_t i = 0; i < PO::OPTION_COUNT; ++i)
            s.protocol->setOption(static_cast<PO>(i), c.options[i]);
        // Junk in both words shows that packing replaces them entirely instead of adding bits to
        // what was there.
        uint64_t w0 = 0xDEAD, w1 = 0xBEEF;
        BUSProtocol::packFlags(w0, w1, s.protocol, c.layout);
        EXPECT_EQ(w0, c.w0) << c.what;
        EXPECT_EQ(w1, c.w1) << c.what;
    }
}

TEST(ProtocolFlagWords, LayoutZeroRoundTripGivesDefaults)
{
    ProtocolSection s(ProtocolBus::CANFD, 1, false);
    // Both values differ from their defaults of 0 and 1, so the final comparison would notice if
    // layout 0 carried either of them.
    s.protocol->setTxFrameFormat(1);
    s.protocol->setRxRsidCheck(0);
    uint64_t w0 = 0, w1 = 0;
    BUSProtocol::packFlags(w0, w1, s.protocol, 0);
    auto back = std::make_shared<BUSProtocol>();
    ASSERT_TRUE(BUSProtocol::unpackFlags(w0, 0, back));
    EXPECT_EQ(back->getProtocolType(), 1u);
    EXPECT_EQ(optionsOf(*back), kProtocolDefaults);
}

TEST(ServiceFlagWords, Pack)
{
    struct Case {
        const char* what;
        ProtocolBus bus;
        uint32_t type;
        bool slave;
        uint32_t layout;
        uint64_t word;
    };
    // The words differ by whole groups of fields. CAN FD adds 0x000FF000, four 2-bit options at 3.
    // LIN lacks flow control, 0x06000000. A slave protocol lacks 0x00F00000, and type 3 lacks both
    // of those groups.
    const Case cases[] = {
        {"default, CAN", ProtocolBus::CAN, 1, false, 1, 0x26F0033F},
        {"default, CAN FD", ProtocolBus::CANFD, 1, false, 1, 0x26FFF33F},
        {"type 3 carries no no-response, RSID or flow control", ProtocolBus::CAN, 3, false, 1, 0x2000033F},
        {"slave protocol", ProtocolBus::CAN, 2, true, 1, 0x2600033F},
        {"LIN", ProtocolBus::LIN, 1, false, 1, 0x20F0033F},
        {"layout 0, protocol frame format 0", ProtocolBus::CAN, 1, false, 0, 0x00000000},
    };
    for (const auto& c : cases) {
        ProtocolSection s(c.bus, c.type);
        s.protocol->setSlaveMode(c.slave ? 1 : 0);
        uint64_t word = 0xDEAD;
        BUSProtocolService::packFlags(word, s.service, c.layout);
        EXPECT_EQ(word, c.word) << c.what;
    }
}

TEST(ServiceFlagWords, NoResponseTravelsOnlyUnderMasterProtocols)
{
    ProtocolSection s(ProtocolBus::CAN, 1);
    s.service->setNoResponse(1);
    uint64_t word = 0;
    BUSProtocolService::packFlags(word, s.service, 1);
    // No-response is bit 24: the default CAN word 0x26F0033F plus 0x01000000.
    EXPECT_EQ(word, 0x27F0033Fu);

    auto back = std::make_shared<BUSProtocolService>();
    ASSERT_TRUE(BUSProtocolService::unpackFlags(word, s.protocol, back));
    EXPECT_EQ(back->getNoResponse(), 1u);
    // The word stays the same while the protocol changes, so the role and type are taken from the
    // protocol passed in. The 1 left in back by the first read must be overwritten with 0.
    s.protocol->setSlaveMode(1);
    ASSERT_TRUE(BUSProtocolService::unpackFlags(word, s.protocol, back));
    EXPECT_EQ(back->getNoResponse(), 0u);
    // Back to master, so that the type alone accounts for the next result.
    s.protocol->setSlaveMode(0);
    s.protocol->setProtocolType(5);
    ASSERT_TRUE(BUSProtocolService::unpackFlags(word, s.protocol, back));
    EXPECT_EQ(back->getNoResponse(), 0u);
}

TEST(ServiceFlagWords, LayoutZeroFrameFormatAndSignalIds)
{
    ProtocolSection s(ProtocolBus::CAN, 1);
    s.protocol->setTxFrameFormat(1);
    uint64_t word = 0;
    // The service defers to the protocol (3), so the protocol's format is written.
    BUSProtocolService::packFlags(word, s.service, 0);
    EXPECT_EQ(word, 0x1u);
    // An explicit 0 stops the service from deferring, so the protocol's format 1 no longer reaches
    // bit 0. The linked request and response signals set bits 1 and 2, giving 2 + 4 = 6.
    s.service->setOption(SO::TX_FRAME_FORMAT, 0);
    s.service->getRequestFrameId()->setSignal(s.signal(0));
    s.service->getResponseFrameId()->setSignal(s.signal(1));
    BUSProtocolService::packFlags(word, s.service, 0);
    EXPECT_EQ(word, 0x6u);

    // Without a protocol only the layout is written.
    auto orphan = std::make_shared<BUSProtocolService>();
    BUSProtocolService::packFlags(word, orphan, 1);
    // Layout 1 shifted left by 29, with no option bits, even though the service holds its
    // defaults.
    EXPECT_EQ(word, 0x20000000u);
}

TEST(ServiceFlagWords, Unpack)
{
    struct Case {
        const char* what;
        uint64_t word;
        bool ok;
        ServiceOptions options;
    };
    const ServiceOptions defaults{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0};
    // Under layout 0, bit 0 supplies the first two options and the others take their defaults. The
    // ID bits 1 and 2 affect no option.
    const Case cases[] = {
        // What a default service packs to under a plain CAN description: the
        // CAN-FD options were not written and come back as 0.
        {"0x26F0033F", 0x26F0033F, true, {3, 3, 0, 0, 0, 0, 3, 3, 3, 3, 3, 0}},
        {"0x26FFF33F", 0x26FFF33F, true, defaults},
        {"layout 0, bit 0", 0x00000001, true, {1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0}},
        {"layout 0, ID bits only", 0x00000006, true, {0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0}},
        {"layout 2 refused", 0x40000001, false, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    // This protocol is on plain CAN, yet 0x26FFF33F still returns 3 for the CAN-FD options. The
    // bus limits what is packed, not what is read.
    ProtocolSection s(ProtocolBus::CAN, 1);
    for (const auto& c : cases) {
        auto service = std::make_shared<BUSProtocolService>();
        if (!c.ok) // a refused word changes nothing: start from a recognisable state
            for (uint32_t i = 0; i < SO::OPTION_COUNT; ++i)
                service->setOption(static_cast<SO>(i), c.options[i]);
        EXPECT_EQ(BUSProtocolService::unpackFlags(c.word, s.protocol, service), c.ok) << c.what;
        EXPECT_EQ(optionsOf(*service), c.options) << c.what;
    }
}

TEST(MappingFlagWords, PackAndUnpack)
{
    struct Case {
        bool first, second, third;
        uint32_t layout;
        uint64_t word;
    };
    // The bits are inverted: a set bit means the option is off. The first option is bit 2, the
    // second bit 1 and the third bit 0, so {true, false, true} in layout 1 is 0x2000 + 2 = 0x2002.
    // Layout 2 is not known to the packer and gives 0.
    const Case cases[] = {
        {true, true, true, 0, 0x0000},    {true, true, true, 1, 0x2000},   {false, false, false, 0, 0x0007},
        {false, false, false, 1, 0x2007}, {true, false, true, 1, 0x2002},  {false, true, true, 0, 0x0004},
        {true, true, false, 1, 0x2001},   {false, false, false, 2, 0x0000},
    };
    auto service = std::make_shared<BUSProtocolService>();
    for (const auto& c : cases) {
        auto signalMap = std::make_shared<BUSProtocolServiceSignalReference>(service, nullptr, c.first, c.second,
                                                                             c.third, 0, nullptr, 0);
        auto constMap = std::make_shared<BUSProtocolServiceConstantReference>(service, c.first, c.second, c.third, 0,
                                                                              std::vector<uint8_t>{}, 0);
        uint64_t word = 0xFFFF, constWord = 0xFFFF;
        BUSProtocolServiceSignalReference::packFlags(word, signalMap, c.layout);
        BUSProtocolServiceConstantReference::packFlags(constWord, constMap, c.layout);
        EXPECT_EQ(word, c.word) << c.first << c.second << c.third << " layout " << c.layout;
        EXPECT_EQ(constWord, c.word);
        // Layout 2 was packed as 0, which would read back as layout 0 with all options on, so
        // there is no round trip to compare.
        if (c.layout > 1)
            continue;
        // Starts with the opposite of each option, so a bit that is not read would show up.
        auto back = std::make_shared<BUSProtocolServiceSignalReference>(service, nullptr, !c.first, !c.second,
                                                                        !c.third, 0, nullptr, 0);
        ASSERT_TRUE(BUSProtocolServiceSignalReference::unpackFlags(word, back));
        EXPECT_EQ(back->getOption0(), c.first);
        EXPECT_EQ(back->getOption1(), c.second);
        EXPECT_EQ(back->getOption2(), c.third);
    }
    auto kept = std::make_shared<BUSProtocolServiceConstantReference>(service, true, true, true, 0,
                                                                      std::vector<uint8_t>{}, 0);
    // 0x4007 has layout 2, and its low bits would switch off all three options. They must still be
    // on after the refusal.
    EXPECT_FALSE(BUSProtocolServiceConstantReference::unpackFlags(0x4007, kept));
    EXPECT_TRUE(kept->getOption0() && kept->getOption1() && kept->getOption2());
}

TEST(ServiceMappings, CloneKeepsEndsAndValues)
{
    ProtocolSection s(ProtocolBus::CAN, 1);
    auto ref = s.service->getRequestFrameId();
    BUSProtocolServiceSignalReference mapping(s.service, s.signal(1), 1, 0, 1, -2, ref, -5);
    auto copy = std::dynamic_pointer_cast<BUSProtocolServiceSignalReference>(mapping.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getLeft(), s.service);
    EXPECT_EQ(copy->getRight(), s.signal(1));
    // The offset is kept in 16 bits without a sign, so -2 becomes 65536 - 2 = 0xFFFE, whereas the
    // value below keeps its sign.
    EXPECT_EQ(copy->getOffset(), 0xFFFEu);
    EXPECT_EQ(copy->getValue(), -5);
    // The copy refers to the same variable reference object as the original, not to a clone of it.
    EXPECT_EQ(copy->getSignalVarRef(), ref);
    EXPECT_TRUE(copy->getOption0() && !copy->getOption1() && copy->getOption2());

    BUSProtocolServiceConstantReference constant(s.service, 0, 1, 0, 3, {1, 2, 3}, 3);
    auto constCopy = std::dynamic_pointer_cast<BUSProtocolServiceConstantReference>(constant.clone());
    ASSERT_TRUE(constCopy);
    EXPECT_EQ(constCopy->getLeft(), s.service);
    // A constant mapping has a service at its left end but no signal at its right.
    EXPECT_EQ(constCopy->getRight(), nullptr);
    EXPECT_EQ(constCopy->getConstant(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(constCopy->getSize(), 3u);
    EXPECT_EQ(constCopy->getOffset(), 3u);
}

TEST(ProtocolEnvironment, FactsOfProtocolsAndServices)
{
    struct Case {
        ProtocolBus bus;
        bool lin, can, fd;
    };
    for (const auto& c : {Case{ProtocolBus::LIN, true, false, false}, Case{ProtocolBus::CAN, false, true, false},
                          Case{ProtocolBus::CANFD, false, true, true}}) {
        ProtocolSection s(c.bus, 2);
        s.protocol->setSlaveMode(1);
        s.service->setNoResponse(1);
        // Each bus flag starts as the opposite of the expected answer and the others start false,
        // so a fact that is not written is noticed.
        bool lin = !c.lin, can = !c.can, fd = !c.fd, slave = false, type12 = false, noResponse = false;
        EXPECT_TRUE(getServiceEnvironment(s.service, &lin, &can, &fd, &slave, &type12, &noResponse));
        EXPECT_EQ(lin, c.lin);
        EXPECT_EQ(can, c.can);
        EXPECT_EQ(fd, c.fd);
        EXPECT_TRUE(slave && type12 && noResponse);
        // Null is accepted for facts the caller does not want, and the return value still tells
        // whether a description was found.
        EXPECT_TRUE(getProtocolEnvironment(s.protocol, nullptr, nullptr, nullptr, nullptr, nullptr));
    }

    // A service whose protocol stands under no description: false, no facts.
    auto protocol = std::make_shared<BUSProtocol>();
    protocol->setProtocolType(1);
    auto service = std::make_shared<BUSProtocolService>();
    service->setParent(protocol);
    // Starting from true shows that failure clears the outputs. Even type12 is false, although the
    // protocol type is 1, so callers must check the return value before trusting a false.
    bool lin = true, can = true, fd = true, slave = true, type12 = true, noResponse = true;
    EXPECT_FALSE(getServiceEnvironment(service, &lin, &can, &fd, &slave, &type12, &noResponse));
    EXPECT_FALSE(lin || can || fd || slave || type12 || noResponse);
    EXPECT_FALSE(getProtocolEnvironment(protocol, &lin, &can, &fd, &slave, &type12));
    EXPECT_FALSE(type12);
}
