/*
 * Makes services through the protocol's factory methods and checks what a new one looks like: its
 * class, identifiers, first bytes, timeout and place among the protocol's children. A table pairs
 * factories with these expected values, and one loop runs them all on a single bench, so the child
 * index rises with the rows. The remaining tests take a tester-present service and a
 * memory-reading service, and check the cycle time and the address and size fields that a format
 * byte describes. No device is needed for any of this.
 */
#include "UdsFixture.h"

#include "diag/Service_UDS_AccessTimingParameter.h"
#include "diag/Service_UDS_ClearDiagnosticInformation.h"
#include "diag/Service_UDS_CommunicationControl.h"
#include "diag/Service_UDS_ControlDTCSetting.h"
#include "diag/Service_UDS_DiagnosticSessionControl.h"
#include "diag/Service_UDS_DynamicallyDefineDataIdentifier.h"
#include "diag/Service_UDS_ECUReset.h"
#include "diag/Service_UDS_InputOutputControlByIdentifier.h"
#include "diag/Service_UDS_LinkControl.h"
#include "diag/Service_UDS_ReadDTCInformation.h"
#include "diag/Service_UDS_ReadDataByIdentifier.h"
#include "diag/Service_UDS_ReadDataByPeriodicIdentifier.h"
#include "diag/Service_UDS_ReadMemoryByAddress.h"
#include "diag/Service_UDS_ReadScalingByIdentifier.h"
#include "diag/Service_UDS_RequestDownload.h"
#include "diag/Service_UDS_RequestFileTransfer.h"
#include "diag/Service_UDS_RequestTransferExit.h"
#include "diag/Service_UDS_RequestUpload.h"
#include "diag/Service_UDS_ResponseOnEvent.h"
#include "diag/Service_UDS_RoutineControl.h"
#include "diag/Service_UDS_SecuredDataTransmission.h"
#include "diag/Service_UDS_SecuretyAccess.h"
#include "diag/Service_UDS_TesterPresent.h"
#include "diag/Service_UDS_TransferData.h"
#include "diag/Service_UDS_WriteDataByIdentifier.h"
#include "diag/Service_UDS_WriteMemoryByAddress.h"

#include <typeindex>

using namespace kestrix;
using kxtest::Bytes;

namespace {

// One row of expectations for a factory. The type is held as std::type_index because
// std::type_info cannot be copied, and the identifiers are signed 16-bit so that -1 can stand for
// a service that has none.
struct CatalogueCase {
    kxtest::Factory factory;
    std::type_index type;
    int16_t sid;
    int16_t rsid;
    Bytes request;
    Bytes response;
};

TEST(UdsCatalogueTest, EveryFactoryMakesItsClassWithItsIdsAndBytes)
{
    using P = Protocol_ISO_TP;
    // The response identifier is the request identifier plus 0x40, for example 0x10 and 0x50. Most
    // requests start with the identifier alone; a few rows add default parameters, such as 0x28
    // with 0x00 0x01. The transfer data row is the one whose response also starts with a second
    // byte.
    const CatalogueCase cases[] = {
        {&P::createDefaultService, typeid(ServiceISOTP), -1, -1, {}, {}},
        {&P::createNewDiagnosticSessionControl, typeid(Service_UDS_DiagnosticSessionControl), 0x10, 0x50, {0x10, 0x01}, {0x50}},
        {&P::createNewECUReset, typeid(Service_UDS_ECUReset), 0x11, 0x51, {0x11, 0x01}, {0x51}},
        {&P::createNewSecurityAccess, typeid(Service_UDS_SecuretyAccess), 0x27, 0x67, {0x27, 0x01}, {0x67}},
        {&P::createNewCommunicationControl, typeid(Service_UDS_CommunicationControl), 0x28, 0x68, {0x28, 0x00, 0x01}, {0x68}},
        {&P::createNewTesterPresent, typeid(Service_UDS_TesterPresent), 0x3E, 0x7E, {0x3E, 0x80}, {0x7E}},
        {&P::createNewAccessTimingParameter, typeid(Service_UDS_AccessTimingParameter), 0x83, 0xC3, {0x83, 0x03}, {0xC3}},
        {&P::createNewSecuredDataTransmission, typeid(Service_UDS_SecuredDataTransmission), 0x84, 0xC4, {0x84}, {0xC4}},
        {&P::createNewControlDTCSetting, typeid(Service_UDS_ControlDTCSetting), 0x85, 0xC5, {0x85, 0x01}, {0xC5}},
        {&P::createNewResponseOnEvent, typeid(Service_UDS_ResponseOnEvent), 0x86, 0xC6, {0x86}, {0xC6}},
        {&P::createNewLinkControl, typeid(Service_UDS_LinkControl), 0x87, 0xC7, {0x87}, {0xC7}},
        {&P::createNewReadByIdentifier, typeid(Service_UDS_ReadDataByIdentifier), 0x22, 0x62, {0x22}, {0x62}},
        {&P::createNewReadMemoryByAddress, typeid(Service_UDS_ReadMemoryByAddress), 0x23, 0x63, {0x23}, {0x63}},
        {&P::createNewReadScalingDataByIdentifier, typeid(Service_UDS_ReadScalingByIdentifier), 0x24, 0x64, {0x24}, {0x64}},
        {&P::createNewReadDataByPeriodicIdentifier, typeid(Service_UDS_ReadDataByPeriodicIdentifier), 0x2A, 0x6A, {0x2A}, {0x6A}},
        {&P::createNewDynamicallyDefineDataIdentifier, typeid(Service_UDS_DynamicallyDefineDataIdentifier), 0x2C, 0x6C, {0x2C}, {0x6C}},
        {&P::createNewWriteDataByIdentifier, typeid(Service_UDS_WriteDataByIdentifier), 0x2E, 0x6E, {0x2E}, {0x6E}},
        {&P::createNewWriteMemoryByAddress, typeid(Service_UDS_WriteMemoryByAddress), 0x3D, 0x7D, {0x3D}, {0x7D}},
        {&P::createNewClearDiagnosticInfromation, typeid(Service_UDS_ClearDiagnosticInformation), 0x14, 0x54, {0x14}, {0x54}},
        {&P::createNewReadDTCInformation, typeid(Service_UDS_ReadDTCInformation), 0x19, 0x59, {0x19}, {0x59}},
        {&P::createNewInputOutputControlByIdentifier, typeid(Service_UDS_InputOutputControlByIdentifier), 0x2F, 0x6F, {0x2F}, {0x6F}},
        {&P::createNewRoutineControl, typeid(Service_UDS_RoutineControl), 0x31, 0x71, {0x31}, {0x71}},
        {&P::createNewRequestDownload, typeid(Service_UDS_RequestDownload), 0x34, 0x74, {0x34}, {0x74}},
        {&P::createNewRequestUpload, typeid(Service_UDS_RequestUpload), 0x35, 0x75, {0x35}, {0x75}},
        {&P::createNewTransferData, typeid(Service_UDS_TransferData), 0x36, 0x76, {0x36, 0x00}, {0x76, 0x00}},
        {&P::createNewRequestTransferExit, typeid(Service_UDS_RequestTransferExit), 0x37, 0x77, {0x37}, {0x77}},
        {&P::createNewRequestFileTransfer, typeid(Service_UDS_RequestFileTransfer), 0x38, 0x78, {0x38}, {0x78}},
    };
    kxtest::UdsBench bench;
    uint64_t made = 0;
    for (const CatalogueCase& c : cases) {
        // The same name is used for each row on purpose, so a protocol that looked children up by
        // name and reused them would fail the index check below.
        auto service = bench.make<ServiceISOTP>(c.factory, "same");
        ASSERT_NE(service, nullptr);
        SCOPED_TRACE(c.type.name());
        // typeid on the dereferenced pointer gives the dynamic class, so a factory that made a
        // mere base class would be caught even though the cast above succeeded.
        EXPECT_EQ(std::type_index(typeid(*service)), c.type);
        EXPECT_EQ(service->getServiceID(), c.sid);
        EXPECT_EQ(service->getResponseServiceID(), c.rsid);
        EXPECT_EQ(service->getRequestData(), c.request);
        EXPECT_EQ(service->getResponseData(), c.response);
        EXPECT_EQ(service->getProtocol(), bench.protocol);
        // The index counts from 0 in order of creation, so nothing else may be made on this bench
        // before or inside the loop.
        EXPECT_EQ(service->getIndex(), static_cast<int>(made));
        // Tester present is the exception with timeout 0: its default request 3E 80 carries the
        // bit that suppresses the positive response. The others take the protocol's value.
        EXPECT_EQ(service->getTimeoutResponse(), c.sid == 0x3E ? 0u : bench.protocol->getTimeoutResponse());
        ++made;
    }
    // The plain service has no request until one is set.
    auto plain = bench.make<ServiceISOTP>(&Protocol_ISO_TP::createDefaultService);
    // With a bus linked, the call gets as far as the empty request and reports that. The link is
    // taken off again afterwards.
    auto bus = std::make_shared<kxtest::IsoTpTestBus>(bench.protocol);
    plain->setLink(bus);
    EXPECT_EQ(plain->executeService(), -100201);
    plain->setLink(nullptr);
    // One name for all: every service is a child of its own.
    EXPECT_EQ(bench.protocol->getChildCount(typeid(ServiceBase)), made + 1);
}

TEST(UdsCatalogueTest, TesterPresentStartsWithoutCycle)
{
    kxtest::UdsBench bench;
    auto tp = bench.make<Service_UDS_TesterPresent>(&Protocol_ISO_TP::createNewTesterPresent);
    EXPECT_EQ(tp->getCycleTime(), 0u);
    // Setting 0 is accepted and leaves the request bytes alone.
    EXPECT_TRUE(tp->setCycleTime(0));
    EXPECT_EQ(tp->getRequestData(), (Bytes{0x3E, 0x80}));
}

// The memory field operations of the base, on the request and the response.
TEST(UdsCatalogueTest, MemoryFieldsFollowTheFormatByte)
{
    kxtest::UdsBench bench;
    auto s = bench.make<Service_UDS_ReadMemoryByAddress>(&Protocol_ISO_TP::createNewReadMemoryByAddress);
    // The first argument is the position of the format byte, the last one chooses request (true)
    // or response (false). The low nibble of the format byte counts the address bytes and the high
    // nibble the size bytes; 0x12345 needs three, hence 0x03.
    s->setMemoryAddress(1, 0x12345, true);
    EXPECT_EQ(s->getRequestData(), (Bytes{0x23, 0x03, 0x01, 0x23, 0x45}));
    s->setMemorySize(1, 0x10, true);
    EXPECT_EQ(s->getRequestData(), (Bytes{0x23, 0x13, 0x01, 0x23, 0x45, 0x10}));
    // The address grows from three bytes to four, so the size byte behind it must move along: 0x13
    // becomes 0x14 and 0x10 stays last.
    EXPECT_TRUE(s->setMemoryAddressBin(1, {0x01, 0x02, 0x03, 0x04}, true));
    EXPECT_EQ(s->getRequestData(), (Bytes{0x23, 0x14, 0x01, 0x02, 0x03, 0x04, 0x10}));
    EXPECT_EQ(s->getMemoryAddress(1, true), 0x01020304u);
    EXPECT_EQ(s->getMemorySize(1, true), 0x10u);

    // Zero still takes one byte, so the format byte becomes 0x11 instead of losing its address.
    s->setMemoryAddress(1, 0, true);
    EXPECT_EQ(s->getMemoryAddressBin(1, true), Bytes{0x00});
    EXPECT_EQ(s->getByte(1, true), 0x11);

    // 15 bytes fit the nibble; 16 change nothing.
    const Bytes fifteen(15, 0xAB);
    EXPECT_TRUE(s->setMemoryAddressBin(1, fifteen, true));
    EXPECT_EQ(s->getByte(1, true), 0x1F);
    // Kept to prove that a refused write changes neither the format byte nor the fields.
    const Bytes before = s->getRequestData();
    EXPECT_FALSE(s->setMemoryAddressBin(1, Bytes(16, 0x01), true));
    EXPECT_FALSE(s->setMemorySizeBin(1, Bytes(16, 0x01), true));
    EXPECT_EQ(s->getRequestData(), before);
    // Of more than 8 bytes the last 8 count.
    EXPECT_EQ(s->getMemoryAddress(1, true), 0xABABABABABABABABull);

    // A format byte that promises more than the data hold reads as empty (the
    // class's own setResponseData is its data record: the whole message is the base's).
    s->ServiceBase::setResponseData({0x63, 0x24, 0x01, 0x02});
    EXPECT_TRUE(s->getMemoryAddressBin(1, false).empty());
    EXPECT_EQ(s->getMemoryAddress(1, false), 0u);

    // setByte past the end pads; getByte past the end is 0.
    s->ServiceBase::setResponseData({0x63});
    // Bytes 1 and 2 are filled with the padding byte 0xCC before byte 3 is written.
    s->setByte(3, 0x42, false);
    EXPECT_EQ(s->ServiceBase::getResponseData(), (Bytes{0x63, 0xCC, 0xCC, 0x42}));
    EXPECT_EQ(s->getByte(9, false), 0);
}

// Fewest bytes: the boundaries of each width.
TEST(UdsCatalogueTest, AddressWidthsAreTheFewestBytes)
{
    struct WidthCase { unsigned long long value; uint8_t bytes; };
    // Pairs sit on both sides of a step: 0xFF fits one byte and 0x100 needs two. 2^56 is the first
    // value that needs eight.
    const WidthCase cases[] = {{0, 1}, {0xFF, 1}, {0x100, 2}, {0xFFFF, 2}, {0x10000, 3}, {0xFFFFFF, 3},
                               {0x1000000, 4}, {0xFFFFFFFF, 4}, {0x100000000ull, 5}, {0xFFFFFFFFFFull, 5},
                               {0x10000000000ull, 6}, {0x1000000000000ull, 7}, {1ull << 56, 8}, {~0ull, 8}};
    kxtest::UdsBench bench;
    auto s = bench.make<Service_UDS_ReadMemoryByAddress>(&Protocol_ISO_TP::createNewReadMemoryByAddress);
    for (const WidthCase& c : cases) {
        // One service serves all rows, so each write also replaces the address of the row before.
        s->setRequestMemoryAddress(c.value);
        // The mask leaves the address count; the high nibble belongs to the size.
        EXPECT_EQ(s->getRequestAddressAndLengthFormatIdentifier() & 0x0F, c.bytes) << c.value;
        EXPECT_EQ(s->getRequestMemoryAddress(), c.value);
    }
}

} // namespace
