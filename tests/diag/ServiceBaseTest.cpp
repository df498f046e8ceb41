/*
 * Checks how a service reads and writes bit fields and byte ranges in its request and response,
 * and which calls it refuses. The tests write a message, act on a field through the service or
 * through a collector obtained from it, then compare the whole message or the returned value.
 * Refused calls are also checked for leaving the message as it was. The services hang below a
 * protocol and a bus channel, and the execution tests break that chain or use a base service to
 * reach the error codes.
 */
#include "DiagFixture.h"

#include "diag/ServiceDataCollector.h"

using namespace kestrix;
using kxtest::Bytes;

namespace {

// Built anew for each test, so settings never leak between tests. The members initialise in
// declaration order, and each is made from the one before it, so their order must stay.
struct ServiceBaseTest : ::testing::Test {
    std::shared_ptr<Channel> channel = kxtest::makeBusChannel(ChannelCAN);
    std::shared_ptr<Protocol_ISO_TP> protocol = kxtest::makeProtocol(channel);
    std::shared_ptr<ServiceISOTP> service = kxtest::makeService(protocol);
};

TEST_F(ServiceBaseTest, TwelveBitFieldInTheFourOrders)
{
    // Bit 12 is bit 4 of byte 1, and the lowest value bit goes there. Orders 0 and 1 continue into
    // byte 2, orders 2 and 3 into byte 0. Even orders climb within a byte, odd ones descend. For
    // 0xABC, order 0 puts C in the high nibble of byte 1 and AB in byte 2.
    const Bytes expected[4] = {{0x00, 0xC0, 0xAB}, {0x00, 0x07, 0xAA}, {0xAB, 0xC0, 0x00}, {0xAA, 0x07, 0x00}};
    for (uint32_t order = 0; order < 4; ++order) {
        service->setRequestData({0, 0, 0});
        bool ok = false;
        EXPECT_EQ(service->getRequestValue(12, 12, order, &ok), 0u);
        EXPECT_TRUE(ok);
        ASSERT_TRUE(service->setRequestValue(0xABC, 12, 12, order, false));
        EXPECT_EQ(service->getRequestData(), expected[order]) << order;
        EXPECT_EQ(service->getRequestValue(12, 12, order), 0xABCu);
        // Bytes come out lowest first whatever the order, with the unused top bits 0.
        EXPECT_EQ(service->getRequestBytes(12, 12, order), (Bytes{0xBC, 0x0A}));
    }
}

TEST_F(ServiceBaseTest, FieldsThatDoNotFit)
{
    struct Case { uint64_t p; uint32_t n; uint32_t order; };
    // The first three run below byte 0: from bit 4, four bits fit and the fifth does not. Then
    // come length 0, 65 bits, an order past 3, and the first bit after the three bytes.
    const Case cases[] = {{4, 16, 2}, {4, 8, 2}, {4, 16, 3}, {0, 0, 0}, {0, 65, 0}, {0, 8, 4}, {24, 1, 0}};
    for (const Case& c : cases) {
        service->setResponseData({1, 2, 3});
        bool ok = true;
        EXPECT_EQ(service->getResponseValue(c.p, c.n, c.order, &ok), 0u);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(service->getResponseBytes(c.p, c.n, c.order, &ok).empty());
        EXPECT_FALSE(service->setResponseValue(0xFFFF, c.p, c.n, c.order, false));
        EXPECT_EQ(service->getResponseData(), (Bytes{1, 2, 3}));
    }
    // Before byte 0 even with the grow flag.
    EXPECT_FALSE(service->setResponseValue(1, 4, 16, 2, true));
    EXPECT_EQ(service->getResponseData(), (Bytes{1, 2, 3}));
}

TEST_F(ServiceBaseTest, GrowingWriteFillsWithPadding)
{
    service->setPaddingByte(0x55);
    service->setRequestData({0x10, 0x20});
    EXPECT_FALSE(service->setRequestValue(0x99, 40, 8, 0, false));
    EXPECT_EQ(service->getRequestDataSize(), 2u);
    // Bit 40 starts byte 5, so the two bytes grow to six and bytes 2 to 4 take the padding byte.
    ASSERT_TRUE(service->setRequestValue(0x99, 40, 8, 0, true));
    EXPECT_EQ(service->getRequestData(), (Bytes{0x10, 0x20, 0x55, 0x55, 0x55, 0x99}));
    // A message never grows past 16 MiB through a field.
    EXPECT_FALSE(service->setRequestValue(1, 8 * ServiceBase::kMaxMessageBytes, 8, 0, true));
    // The start is 2^64 - 9, so adding 32 wraps to 23, which would look like a field inside the
    // six bytes.
    EXPECT_FALSE(service->setRequestBytes(Bytes(4), ~uint64_t{0} - 8, 32, 0, true));
    EXPECT_EQ(service->getRequestDataSize(), 6u);
}

TEST_F(ServiceBaseTest, SignedReadsExtendTheSign)
{
    service->setResponseData({0x01, 0x02, 0x03, 0x04, 0x85});
    // Bit 39, the top bit of 0x85, is the sign, hence the subtraction of 2^40. A one-bit field
    // holding 1 therefore reads as -1.
    EXPECT_EQ(service->getResponseSignedValue(0, 40, 0), static_cast<int64_t>(0x8504030201ull) - (int64_t{1} << 40));
    EXPECT_EQ(static_cast<uint64_t>(service->getResponseSignedValue(0, 40, 0)), 0xFFFFFF8504030201ull);
    EXPECT_EQ(service->getResponseSignedValue(32, 1, 0), 1 - 2);
    EXPECT_EQ(service->getResponseSignedValue(0, 8, 0), 1);
}

TEST_F(ServiceBaseTest, HugeByteReadFailsWithoutReserving)
{
    service->setResponseData({1, 2, 3, 4});
    bool ok = true;
    // This asks for about 32 GiB from a four-byte response.
    EXPECT_TRUE(service->getResponseBytes(0, 0xFFFFFFF0ull * 64, 0, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(service->getResponseBytes(~uint64_t{0} - 3, 16, 0, &ok).empty());
}

TEST_F(ServiceBaseTest, ReplaceBytes)
{
    // The call takes the new bytes, the start byte and the number of old bytes to drop. A count
    // past the end is clipped, and a start past the end fills the gap with 0x00, not with the
    // padding byte.
    struct Case { uint64_t q; uint64_t c; Bytes r; Bytes result; };
    const Case cases[] = {
        {1, 2, {0xAA, 0xBB, 0xCC}, {0x00, 0xAA, 0xBB, 0xCC, 0x33}},
        {1, 2, {0xAA}, {0x00, 0xAA, 0x33}},
        {3, 4, {0xAA}, {0x00, 0x11, 0x22, 0xAA}},
        {6, 0, {0xAA}, {0x00, 0x11, 0x22, 0x33, 0x00, 0x00, 0xAA}},
        {1, 0, {0xAA}, {0x00, 0xAA, 0x11, 0x22, 0x33}},
        {1, 2, {}, {0x00, 0x33}},
    };
    for (const Case& c : cases) {
        service->setRequestData({0x00, 0x11, 0x22, 0x33});
        ASSERT_TRUE(service->replaceRequestBytes(c.r, c.q, c.c));
        EXPECT_EQ(service->getRequestData(), c.result) << c.q << " " << c.c;
    }
    EXPECT_FALSE(service->replaceRequestBytes({1}, ~uint64_t{0}, 1));
}

TEST_F(ServiceBaseTest, WaitsOnAnIdleService)
{
    utils::PropertyTokenList none;
    EXPECT_EQ(service->waitComplete(none), 0);
    EXPECT_EQ(service->waitStart(none), -100022);
    // The typed literal selects the overload that takes a number instead of a property list.
    EXPECT_EQ(service->waitStart(int64_t{20}), -100022);
}

TEST_F(ServiceBaseTest, ExecuteWithoutProtocolOrChannel)
{
    protocol->setParent(nullptr);
    EXPECT_EQ(service->executeService(), -100002);
    // This service has a protocol reference but no parent, and the protocol is still detached from
    // its channel.
    auto plain = std::make_shared<ServiceBase>("plain", *protocol);
    EXPECT_EQ(plain->executeService(), -100002);
}

TEST_F(ServiceBaseTest, PlainServiceHasNoTransfer)
{
    auto plain = std::make_shared<ServiceBase>("plain", *protocol);
    plain->setParent(protocol);
    EXPECT_EQ(plain->executeService(), -100100);
    // A refused start must not leave the service counted as running.
    EXPECT_EQ(protocol->getRunningServiceCount(), 0u);
}

TEST_F(ServiceBaseTest, SettingsAndTheirRules)
{
    EXPECT_FALSE(service->setLinVersion(1));
    EXPECT_FALSE(service->setLinSlaveOnly(true));
    // 29-bit mode is set first, because the next line uses the largest 29-bit identifier; one more
    // is refused.
    EXPECT_TRUE(service->setUse29BitIDs(true));
    EXPECT_TRUE(service->setRequestFrameID(0x1FFFFFFF));
    EXPECT_FALSE(service->setResponseFrameID(0x20000000));
    EXPECT_FALSE(service->setRequestNAD(256));
    EXPECT_FALSE(service->setRequestNAD(-2));
    EXPECT_FALSE(service->setResponseFlowControlState(16));
    EXPECT_TRUE(service->setIsSimulatingResponse(true));
    EXPECT_EQ(service->getState(), 0x18u);

    service->setServiceID(0x22);
    EXPECT_EQ(service->getRequestData(), (Bytes{0x22}));
    service->setNegativeResponse(0x31);
    EXPECT_EQ(service->getResponseData(), (Bytes{0x7F, 0x22, 0x31}));
    // Code 0 means a positive response again: 0x22 + 0x40 = 0x62, with the two extra bytes gone.
    service->setNegativeResponse(0);
    EXPECT_EQ(service->getResponseData(), (Bytes{0x62}));
    service->setResponseServiceID(0x50);
    EXPECT_EQ(service->getResponseData(), (Bytes{0x50}));
}

// The data collector as member calls, on the response 00 11 22 33.
TEST_F(ServiceBaseTest, DataCollectorReadsFields)
{
    service->setResponseData({0x00, 0x11, 0x22, 0x33});
    struct Case { uint64_t offset; uint32_t length; uint32_t type; uint64_t value; };
    // Offset 23 with type 2 starts at bit 7 of 0x22, which is 0, and goes on into 0x11, now
    // shifted up by one: 0x22.
    const Case cases[] = {{16, 16, 2, 0x1122}, {8, 16, 0, 0x2211}, {23, 16, 2, 0x22}, {15, 16, 1, 0x4488},
                          {23, 16, 3, 0x8844}};
    for (const Case& c : cases) {
        auto collector = service->getServiceDataColector();
        ASSERT_TRUE(collector->followOffset(c.offset) && collector->followLength(c.length)
                    && collector->followMappingType(c.type));
        int code = 1;
        EXPECT_EQ(collector->mapUnsignedValueFromResponse(code), c.value) << c.offset;
        EXPECT_EQ(code, 0);
    }
    // With no length set, 64 bits are read, so four bytes fail and eight succeed. The same
    // collector sees the new response.
    auto whole = service->getServiceDataColector();
    int code = 0;
    EXPECT_EQ(whole->mapUnsignedValueFromResponse(code), 0u);
    EXPECT_EQ(code, -100095);
    service->setResponseData({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(whole->mapUnsignedValueFromResponse(code), 0x0807060504030201u);
    EXPECT_EQ(code, 0);
    auto zero = service->getServiceDataColector();
    zero->followLength(0);
    zero->mapUnsignedValueFromResponse(code);
    EXPECT_EQ(code, -100095);
    EXPECT_FALSE(service->getServiceDataColector()->followMappingType(4));
}

TEST_F(ServiceBaseTest, DataCollectorBytesAndWrites)
{
    service->setResponseData({0x00, 0x11, 0x22, 0x33});
    auto collector = service->getServiceDataColector();
    collector->followOffset(16);
    bool ok = false;
    EXPECT_EQ(collector->mapDataFromResponse(ok, 16), (Bytes{0x22, 0x33}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(collector->mapDataFromResponse(ok, 24).empty());
    EXPECT_FALSE(ok);
    // A set length wins over the caller's capacity.
    collector->followLength(16);
    EXPECT_EQ(collector->mapDataFromResponse(ok, 8), (Bytes{0x22, 0x33}));
    EXPECT_TRUE(ok);
    // Offset 16 plus this length is 2^32, which would wrap to 0 in 32 bits.
    collector->followLength(0xFFFFFFF0u);
    collector->mapDataFromResponse(ok, 32);
    EXPECT_FALSE(ok);

    service->setPaddingByte(0xEE);
    service->setRequestData({0x01, 0x02});
    auto write = service->getServiceDataColector();
    write->followOffset(48);
    write->followLength(8);
    // Index 0 forbids growth, so the write at byte 6 of a two-byte request fails until extend is
    // "true".
    write->followExtendIndex(0);
    EXPECT_EQ(write->mapUnsignedValueToRequest(5), -100099);
    write->followExtend("true");
    EXPECT_EQ(write->mapUnsignedValueToRequest(5), 0);
    EXPECT_EQ(service->getRequestData(), (Bytes{0x01, 0x02, 0xEE, 0xEE, 0xEE, 0xEE, 0x05}));
    EXPECT_EQ(write->mapDataToRequest({}), -100099);
}

TEST_F(ServiceBaseTest, DataCollectorTypeAndExtendNames)
{
    struct Case { const char* names; bool ok; uint32_t type; };
    // Both a maker and a bit order are needed, in lower case. "motorola" alone fails but still
    // leaves type 2 behind.
    const Case cases[] = {{"motorola_sawtooth", true, 2}, {"intel sequential", true, 1}, {"motorola", false, 2},
                          {"sequential", false, 0}, {"MOTOROLA_SAWTOOTH", false, 0}};
    for (const Case& c : cases) {
        auto collector = service->getServiceDataColector();
        EXPECT_EQ(collector->followMappingTypeNames(c.names) != nullptr, c.ok) << c.names;
        EXPECT_EQ(collector->getType(), c.type) << c.names;
    }
    auto collector = service->getServiceDataColector();
    EXPECT_FALSE(collector->followExtendIndex(2));
    EXPECT_FALSE(collector->followExtend("yes"));
    // The word is found inside a longer text.
    EXPECT_TRUE(collector->followExtend("is false"));
    EXPECT_FALSE(collector->getExtend());
    EXPECT_FALSE(collector->isValid());
}

} // namespace
