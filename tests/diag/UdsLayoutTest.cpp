// The message layouts of the UDS services: one table of cases per group of
// services, each case starting from a new service (or given bytes), applying
// accessors and comparing the bytes that result.

#include "UdsFixture.h"

#include "diag/Service_UDS_ClearDiagnosticInformation.h"
#include "diag/Service_UDS_CommunicationControl.h"
#include "diag/Service_UDS_DiagnosticSessionControl.h"
#include "diag/Service_UDS_ECUReset.h"
#include "diag/Service_UDS_LinkControl.h"
#include "diag/Service_UDS_ReadDTCInformation.h"
#include "diag/Service_UDS_ReadDataByIdentifier.h"
#include "diag/Service_UDS_ReadMemoryByAddress.h"
#include "diag/Service_UDS_ReadScalingByIdentifier.h"
#include "diag/Service_UDS_RequestDownload.h"
#include "diag/Service_UDS_RequestFileTransfer.h"
#include "diag/Service_UDS_RequestTransferExit.h"
#include "diag/Service_UDS_RequestUpload.h"
#include "diag/Service_UDS_RoutineControl.h"
#include "diag/Service_UDS_SecuretyAccess.h"
#include "diag/Service_UDS_TesterPresent.h"
#include "diag/Service_UDS_TransferData.h"
#include "diag/Service_UDS_WriteDataByIdentifier.h"
#include "diag/Service_UDS_WriteMemoryByAddress.h"

#include <functional>
#include <optional>

using namespace kestrix;
using kxtest::Bytes;

namespace {

// Some cases also use it as a number: when a length byte was never written, the padding itself is
// read as the length.
constexpr uint8_t P = 0xCC;  // the padding byte of a CAN protocol
using P_ = Protocol_ISO_TP;

// One case: the messages to start from, the action, and the messages expected after it. An
// expectation left at none is not compared, so a case that cares about one side says nothing about
// the other.
template <class S>
struct Layout {
    const char* what;
    // An empty Bytes is not the same as none: it really empties the message, including the service
    // identifier.
    std::optional<Bytes> request;   // set before the action; none: the factory's
    std::optional<Bytes> response;
    std::function<void(S&)> act;    // may check read values itself
    std::optional<Bytes> expectRequest;
    std::optional<Bytes> expectResponse;
};

// Runs the cases in order on one bench but with a new service for each, so no case sees bytes left
// by another. A null service ends the whole run, because ASSERT_NE returns from this function.
template <class S>
void runLayouts(kxtest::Factory factory, const std::vector<Layout<S>>& cases)
{
    kxtest::UdsBench bench;
    for (const Layout<S>& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = bench.make<S>(factory);
        ASSERT_NE(s, nullptr);
        // The base setter is named explicitly, here and in the comparisons, since some service
        // classes have a setRequestData or getResponseData of their own that handles just the data
        // record and hides the base version.
        if (c.request)
            s->ServiceBase::setRequestData(*c.request);
        if (c.response)
            s->ServiceBase::setResponseData(*c.response);
        // Runs after both messages are in place, so the action may check values read from the
        // given bytes as well as write.
        c.act(*s);
        if (c.expectRequest) {
            EXPECT_EQ(s->ServiceBase::getRequestData(), *c.expectRequest);
        }
        if (c.expectResponse) {
            EXPECT_EQ(s->ServiceBase::getResponseData(), *c.expectResponse);
        }
    }
}

// Short name that keeps the tables readable; it fits the request, response and expectation fields
// alike.
const std::nullopt_t none = std::nullopt;

// ---- session, reset and control services -------------------------------------

TEST(UdsLayoutTest, SessionResetAndControlServices)
{
    using DSC = Service_UDS_DiagnosticSessionControl;
    // The response holds the session type in byte 1, P2 in bytes 2 and 3 and P2* in bytes 4 and 5,
    // high byte first. Writing P2 into the lone 0x50 therefore leaves byte 1 as padding.
    runLayouts<DSC>(&P_::createNewDiagnosticSessionControl, {
        {"P2 on a 1-byte response pads", none, none, [](DSC& s) { s.setTimingSupport(0x0032); },
         Bytes{0x10, 0x01}, Bytes{0x50, P, 0x00, 0x32}},
        {"P2* after P2", none, Bytes{0x50, 0x03, 0x00, 0x32}, [](DSC& s) {
             // Appends two bytes behind P2; the reads after it show that the session type and P2
             // were not disturbed.
             s.setEnhancedTimingSupport(0x01F4);
             EXPECT_EQ(s.getTimingSupport(), 0x0032);
             EXPECT_EQ(s.getEnhancedTimingSupport(), 0x01F4);
             EXPECT_EQ(s.getResponseDiagnostigSessionType(), 0x03);
         }, none, Bytes{0x50, 0x03, 0x00, 0x32, 0x01, 0xF4}},
        {"record of 3 or 5 bytes refused", none, Bytes{0x50, 0x01}, [](DSC& s) {
             // Lengths 3 and 5 are both refused, and the two-byte response must come through
             // unchanged.
             EXPECT_FALSE(s.setResponseSessionParameterRecord({1, 2, 3}));
             EXPECT_FALSE(s.setResponseSessionParameterRecord({1, 2, 3, 4, 5}));
         }, none, Bytes{0x50, 0x01}},
        {"record of 4 keeps bytes 6 to 9", none, Bytes{0x50, 0x01, 0, 0, 0, 0, 6, 7, 8, 9}, [](DSC& s) {
             // Four bytes overwrite bytes 2 to 5 in place and do not cut what follows, so the
             // record reads back as eight bytes.
             EXPECT_TRUE(s.setResponseSessionParameterRecord({0xA, 0xB, 0xC, 0xD}));
             EXPECT_EQ(s.getResponseSessionParameterRecord(), (Bytes{0xA, 0xB, 0xC, 0xD, 6, 7, 8, 9}));
         }, none, Bytes{0x50, 0x01, 0xA, 0xB, 0xC, 0xD, 6, 7, 8, 9}},
        {"negative response read at the same places", none, Bytes{0x7F, 0x10, 0x22}, [](DSC& s) {
             // The getters do not look at byte 0. In 7F 10 22 the session type is read from byte
             // 1, giving 0x10, while P2 needs bytes 2 and 3, has just one of them, and reads as 0.
             EXPECT_EQ(s.getResponseDiagnostigSessionType(), 0x10);
             EXPECT_EQ(s.getTimingSupport(), 0);
         }, none, none},
    });

    using ER = Service_UDS_ECUReset;
    // The down time sits in byte 2, so a two-byte response yields 0. In the second case the
    // request is emptied first: writing byte 1 pads byte 0 and does not bring the service
    // identifier 0x11 back.
    runLayouts<ER>(&P_::createNewECUReset, {
        {"power-down time of a 2-byte response", none, Bytes{0x51, 0x04},
         [](ER& s) { EXPECT_EQ(s.getResponseDownTime(), 0); }, none, none},
        {"byte field into an empty request pads byte 0 too", Bytes{}, none,
         [](ER& s) { s.setRequestResetType(0x03); }, Bytes{P, 0x03}, none},
    });

    using SA = Service_UDS_SecuretyAccess;
    // Key, access record and seed start at byte 2 and run to the end of the message. Setting one
    // replaces that whole tail, so a four-byte key over five old bytes leaves no remainder, and an
    // empty key leaves the two header bytes.
    runLayouts<SA>(&P_::createNewSecurityAccess, {
        {"key replaces the old record", Bytes{0x27, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, none,
         [](SA& s) { s.setRequestKey({1, 2, 3, 4}); }, Bytes{0x27, 0x02, 1, 2, 3, 4}, none},
        {"empty key", Bytes{0x27, 0x02, 0xAA}, none, [](SA& s) { s.setRequestKey({}); }, Bytes{0x27, 0x02}, none},
        {"record and key are one", none, none, [](SA& s) {
             // Written through one accessor and read through the other, because both name the same
             // bytes.
             s.setRequestAccessRecord({9, 9});
             EXPECT_EQ(s.getRequestKey(), (Bytes{9, 9}));
             EXPECT_EQ(s.getRequestAccesType(), 0x01);
         }, Bytes{0x27, 0x01, 9, 9}, none},
        {"seed on a 1-byte response: the gap is 0", none, none, [](SA& s) {
             // The missing byte 1 becomes 0x00 here. Writing a record fills a gap with zeros,
             // whereas writing a fixed field, as with P2 above, fills it with the padding byte.
             s.setResponseSeed({0x12, 0x34});
             EXPECT_EQ(s.getResponseSeed(), (Bytes{0x12, 0x34}));
         }, none, Bytes{0x67, 0x00, 0x12, 0x34}},
    });

    using CC = Service_UDS_CommunicationControl;
    runLayouts<CC>(&P_::createNewCommunicationControl, {
        {"type 4 lengthens, 1 cuts, the node id lengthens again", none, none, [](CC& s) {
             // Control type 4 needs a node identifier in bytes 3 and 4, so the request grows to
             // five bytes with zeros. Type 1 has none and cuts it back to three.
             s.setRequestControlType(0x04);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x28, 0x04, 0x01, 0x00, 0x00}));
             s.setRequestControlType(0x01);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x28, 0x01, 0x01}));
             // The node identifier is written whatever the control type is: type 1 stays in byte 1
             // while the request grows to five bytes again.
             s.setNodeIdentificationNumber(0x1234);
             EXPECT_EQ(s.getNodeIdentificationNumber(), 0x1234);
             EXPECT_EQ(s.getCommunicationType(), 0x01);
         }, Bytes{0x28, 0x01, 0x01, 0x12, 0x34}, none},
    });

    using LC = Service_UDS_LinkControl;
    runLayouts<LC>(&P_::createNewLinkControl, {
        {"type 2, record, refused record, type 3, type 7", none, none, [](LC& s) {
             // Type 2 carries a three-byte record, added as zeros until it is set.
             s.setRequestLinkControlType(0x02);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x87, 0x02, 0, 0, 0}));
             EXPECT_EQ(s.setLinkRecord(0x123456), 0);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x87, 0x02, 0x12, 0x34, 0x56}));
             EXPECT_EQ(s.getLinkRecord(), 0x123456u);
             // The mode identifier and the record share byte 2, so this reads the top byte of
             // 0x123456.
             EXPECT_EQ(s.getLinkModeIdentifier(), 0x12);
             // The largest record is 0xFFFFFF. One more does not fit three bytes, gives an error
             // code and leaves the old record.
             EXPECT_EQ(s.setLinkRecord(0x1000000), -100096);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x87, 0x02, 0x12, 0x34, 0x56}));
             // Type 3 has no record and cuts the request to two bytes.
             s.setRequestLinkControlType(0x03);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x87, 0x03}));
             s.setRequestLinkControlType(0x01);
             s.setLinkModeIdentifier(0x05);
             // Type 7 just replaces the type byte: the identifier 0x05, written under type 1,
             // stays.
             s.setRequestLinkControlType(0x07);
         }, Bytes{0x87, 0x07, 0x05}, none},
    });

    using TP = Service_UDS_TesterPresent;
    runLayouts<TP>(&P_::createNewTesterPresent, {
        {"sub-function 0", none, none, [](TP& s) {
             // Overwrites the 0x80 that the factory put into the request.
             s.setRequestSubFunctionID(0);
             EXPECT_EQ(s.getResponseSubFunctionID(), 0);
             s.setResponseSubFunctionID(0x00);
         }, Bytes{0x3E, 0x00}, Bytes{0x7E, 0x00}},
    });
}

// ---- data identifier and routine services ------------------------------------

TEST(UdsLayoutTest, DataIdentifierAndRoutineServices)
{
    using RD = Service_UDS_ReadDataByIdentifier;
    // The identifier is in bytes 1 and 2 and the record starts at byte 3. getResponseData is this
    // class's own and returns the record without the three bytes before it.
    runLayouts<RD>(&P_::createNewReadByIdentifier, {
        {"identifier written", none, none, [](RD& s) { s.setRequestIdentifier(0xF190); }, Bytes{0x22, 0xF1, 0x90}, none},
        {"identifier and record", none, Bytes{0x62, 0xF1, 0x90, 0x31, 0x32, 0x33}, [](RD& s) {
             EXPECT_EQ(s.getResponseIdentifer(), 0xF190);
             EXPECT_EQ(s.getResponseData(), (Bytes{0x31, 0x32, 0x33}));
         }, none, none},
        {"cut identifier", none, Bytes{0x62, 0xF1}, [](RD& s) {
             // With one identifier byte present the result is 0, not 0xF100: a field that is cut
             // off is not read in part.
             EXPECT_EQ(s.getResponseIdentifer(), 0);
             EXPECT_TRUE(s.getResponseData().empty());
         }, none, none},
        {"no record", none, Bytes{0x62, 0xF1, 0x90}, [](RD& s) { EXPECT_TRUE(s.getResponseData().empty()); }, none, none},
    });

    using WD = Service_UDS_WriteDataByIdentifier;
    runLayouts<WD>(&P_::createNewWriteDataByIdentifier, {
        {"record first, then identifier", none, none, [](WD& s) {
             // The record belongs at byte 3, so on a one-byte request the identifier's place is
             // filled with zeros. The identifier can then be set later without moving the record.
             s.setRequestData({0x01, 0x02});
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x2E, 0x00, 0x00, 0x01, 0x02}));
             s.setRequestDataIdentifer(0x1234);
             EXPECT_EQ(s.getRequestDataIdentifier(), 0x1234);
             // On the response 6E the same field lengthens the message to three bytes, with no gap
             // to fill.
             s.setResponseDataIdentifier(0x1234);
         }, Bytes{0x2E, 0x12, 0x34, 0x01, 0x02}, Bytes{0x6E, 0x12, 0x34}},
    });

    using RC = Service_UDS_RoutineControl;
    runLayouts<RC>(&P_::createNewRoutineControl, {
        {"type, identifier, option record, empty record", none, none, [](RC& s) {
             // The type is byte 1, the identifier bytes 2 and 3, and the option record begins at
             // byte 4. Setting an empty record removes that tail again.
             s.setRequestRoutineControlType(0x01);
             s.setRequestRoutineIdentifier(0xFF00);
             s.setRequestRoutineControlOperionRecord({0xAA});
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x31, 0x01, 0xFF, 0x00, 0xAA}));
             s.setRequestRoutineControlOperionRecord({});
         }, Bytes{0x31, 0x01, 0xFF, 0x00}, none},
        {"no routine info", none, Bytes{0x71, 0x01, 0xFF, 0x00}, [](RC& s) {
             // Byte 4 is the routine info and byte 5 starts the status record. A four-byte
             // response has neither, which reads as 0 and as an empty record instead of failing.
             EXPECT_EQ(s.getResponseRoutineInfo(), 0);
             EXPECT_TRUE(s.getResponseRoutineStatusRecordRoutineInfo().empty());
         }, none, none},
        {"routine info alone", none, Bytes{0x71, 0x01, 0xFF, 0x00, 0x05}, [](RC& s) {
             EXPECT_EQ(s.getResponseRoutineInfo(), 5);
             EXPECT_TRUE(s.getResponseRoutineStatusRecordRoutineInfo().empty());
         }, none, none},
        {"status record", none, Bytes{0x71, 0x01, 0xFF, 0x00, 0x05, 0x10, 0x20}, [](RC& s) {
             EXPECT_EQ(s.getResponseRoutineStatusRecordRoutineInfo(), (Bytes{0x10, 0x20}));
             EXPECT_EQ(s.getResponseRoutineIdentifier(), 0xFF00);
             EXPECT_EQ(s.getResponseRoutineControlType(), 0x01);
         }, none, none},
        {"status record keeps the info", none, Bytes{0x71, 0x01, 0xFF, 0x00, 0x05, 0x10, 0x20}, [](RC& s) {
             // Replaces from byte 5 on: 10 20 gives way to 30 while the info byte 05 stays.
             s.setResponseRoutineStatusRecordRoutineInfo({0x30});
         }, none, Bytes{0x71, 0x01, 0xFF, 0x00, 0x05, 0x30}},
    });

    using CD = Service_UDS_ClearDiagnosticInformation;
    runLayouts<CD>(&P_::createNewClearDiagnosticInfromation, {
        {"group 0xFFFFFF, then refused", none, none, [](CD& s) {
             // The group is a three-byte number, so 0xFFFFFF is the largest. The next value is
             // refused with an error code, and the read afterwards shows that the old group is
             // still there.
             EXPECT_EQ(s.setRequestGroupOfDTCNumber(0xFFFFFF), 0);
             EXPECT_EQ(s.setRequestGroupOfDTCNumber(0x1000000), -100096);
             EXPECT_EQ(s.getRequestGroupOfDTCNumber(), 0xFFFFFFu);
         }, Bytes{0x14, 0xFF, 0xFF, 0xFF}, none},
    });

    using RS = Service_UDS_ReadScalingByIdentifier;
    runLayouts<RS>(&P_::createNewReadScalingDataByIdentifier, {
        {"scaling byte without extension", none, Bytes{0x64, 0x01, 0x02, 0x03}, [](RS& s) {
             // Byte 3 is the scaling byte and its extension begins at byte 4, which this response
             // does not have.
             EXPECT_EQ(s.getResponseScalingByte(), 3);
             EXPECT_TRUE(s.getResponseScalingByteExtension().empty());
             EXPECT_EQ(s.getResponseDataIdentifier(), 0x0102);
         }, none, none},
    });
}

// ---- memory and transfer services --------------------------------------------

TEST(UdsLayoutTest, MemoryAndTransferServices)
{
    using RM = Service_UDS_ReadMemoryByAddress;
    // Byte 1 is the format byte, low nibble for the address width and high nibble for the size
    // width. Numbers take as few bytes as they need, and changing one field must keep the other.
    runLayouts<RM>(&P_::createNewReadMemoryByAddress, {
        {"address, size, shorter address", none, none, [](RM& s) {
             s.setRequestMemoryAddress(0x1234);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x23, 0x02, 0x12, 0x34}));
             s.setRequestMemorySize(0x100);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x23, 0x22, 0x12, 0x34, 0x01, 0x00}));
             // The address shrinks from two bytes to one, so the format byte goes from 0x22 to
             // 0x21 and the size 01 00 moves forward by one.
             s.setRequestMemoryAddress(0x10);
         }, Bytes{0x23, 0x21, 0x10, 0x01, 0x00}, none},
        {"address 0 is one byte; 2^56 eight", none, none, [](RM& s) {
             s.setRequestMemoryAddress(0);
             EXPECT_EQ(s.getRequestAddressAndLengthFormatIdentifier(), 0x01);
             // 2^56 has 57 bits and so takes eight bytes. The high nibble stays 0 because no size
             // was set.
             s.setRequestMemoryAddress(1ull << 56);
             EXPECT_EQ(s.getRequestAddressAndLengthFormatIdentifier(), 0x08);
         }, none, none},
        {"binary address keeps leading zeros", none, none, [](RM& s) {
             // The binary setter takes the width from the number of bytes given, so four bytes
             // stay four. Reading it as a number still gives 0x1234.
             EXPECT_TRUE(s.setRequestMemoryAddressBin({0x00, 0x00, 0x12, 0x34}));
             EXPECT_EQ(s.getRequestMemoryAddress(), 0x1234u);
         }, Bytes{0x23, 0x04, 0x00, 0x00, 0x12, 0x34}, none},
        {"binary address or size of 16 bytes refused", Bytes{0x23, 0x12, 0x12, 0x34, 0x05}, none, [](RM& s) {
             // A nibble counts to 15, so 16 bytes cannot be described and neither field changes.
             // An empty size is allowed: it removes the 05 and clears the high nibble, turning
             // 0x12 into 0x02.
             EXPECT_FALSE(s.setRequestMemoryAddressBin(Bytes(16, 1)));
             EXPECT_FALSE(s.setRequestMemorySizeBin(Bytes(16, 1)));
             EXPECT_TRUE(s.setRequestMemorySizeBin({}));
         }, Bytes{0x23, 0x02, 0x12, 0x34}, none},
    });

    using WM = Service_UDS_WriteMemoryByAddress;
    runLayouts<WM>(&P_::createNewWriteMemoryByAddress, {
        {"data record, then address", none, none, [](WM& s) {
             // Setting the record also writes the memory size: two bytes of data give size 02 and
             // format 0x10. With no address yet, the record follows the size directly.
             s.setRequestDataRecord({0xAA, 0xBB});
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x3D, 0x10, 0x02, 0xAA, 0xBB}));
             // The address goes in between the format byte and the size. The record now starts at
             // 2 + 2 + 1 = 5 and must still be found there, with the size unchanged.
             s.setRequestMemoryAddress(0x2000);
             EXPECT_EQ(s.getRequestDataRecord(), (Bytes{0xAA, 0xBB}));
             EXPECT_EQ(s.getRequestMemorySize(), 2u);
         }, Bytes{0x3D, 0x12, 0x20, 0x00, 0x02, 0xAA, 0xBB}, none},
        {"response echo", none, Bytes{0x7D, 0x12, 0x20, 0x00, 0x02}, [](WM& s) {
             // The response repeats format, address and size, so it is read with the same rules:
             // 0x12 means two address bytes and one size byte.
             EXPECT_EQ(s.getResponseMemoryAddress(), 0x2000u);
             EXPECT_EQ(s.getResponseMemorySize(), 2u);
             EXPECT_EQ(s.getResponseAddressLengthFormatIdentifier(), 0x12);
         }, none, none},
    });

    using DL = Service_UDS_RequestDownload;
    // In the response the high nibble of byte 1 counts the bytes of the block length. 0x0FFE needs
    // two, hence 0x20. Setting it drops whatever followed, such as the 0x99 in the second case.
    runLayouts<DL>(&P_::createNewRequestDownload, {
        {"block length on 74", none, none, [](DL& s) {
             s.setResponseMaxNumberOfBlockLength(0x0FFE);
             EXPECT_EQ(s.getResponseMaxNumberOfBlockLength(), 0x0FFEu);
         }, none, Bytes{0x74, 0x20, 0x0F, 0xFE}},
        {"block length cuts first", none, Bytes{0x74, 0x20, 0x0F, 0xFE, 0x99},
         [](DL& s) { s.setResponseMaxNumberOfBlockLength(0x0FFE); }, none, Bytes{0x74, 0x20, 0x0F, 0xFE}},
        {"low nibble skips bytes", none, Bytes{0x74, 0x22, 0x00, 0x00, 0x0F, 0xFE},
         [](DL& s) { EXPECT_EQ(s.getResponseMaxNumberOfBlockLength(), 0x0FFEu); }, none, none},
        {"16 bytes refused before the cut", none, Bytes{0x74, 0x20, 0x0F, 0xFE, 0x99},
         [](DL& s) { EXPECT_FALSE(s.setResponseMaxNumberOfBlockLengthBin(Bytes(16, 1))); }, none,
         Bytes{0x74, 0x20, 0x0F, 0xFE, 0x99}},
        {"request fields after the data format", none, none, [](DL& s) {
             // The data format takes byte 1 here, which moves the address and size format to byte
             // 2. Address 0x8000 needs two bytes and size 0x10000 three, so that byte is 0x32.
             s.setRequestDataFormatIdentifier(0x00);
             s.setRequestMemoryAddress(0x8000);
             s.setRequestMemorySize(0x10000);
         }, Bytes{0x34, 0x00, 0x32, 0x80, 0x00, 0x01, 0x00, 0x00}, none},
    });

    using UL = Service_UDS_RequestUpload;
    // Upload uses the download layout in both directions. The binary setters keep the given
    // widths: one address byte gives format 0x01, and two block length bytes give 0x20 in the
    // response.
    runLayouts<UL>(&P_::createNewRequestUpload, {
        {"same layout", none, none, [](UL& s) {
             s.setRequestDataFormatIdentifer(0x11);
             s.setRequestMemoryAddressBin({0x01});
             s.setResponseMaxNumberOfBlockLengthBin({0x02, 0x00});
             EXPECT_EQ(s.getRequestDataFormatIdentifer(), 0x11);
         }, Bytes{0x35, 0x11, 0x01, 0x01}, Bytes{0x75, 0x20, 0x02, 0x00}},
    });

    using TD = Service_UDS_TransferData;
    // Byte 1 is the block counter and the record runs from byte 2 to the end. An empty record cuts
    // the request back to the counter, and the response still has the counter 0 it was made with.
    runLayouts<TD>(&P_::createNewTransferData, {
        {"counter and record, empty record", none, none, [](TD& s) {
             s.setRequestBlockSequenceCounter(1);
             s.setTransferRequestParameterRecord({1, 2, 3});
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x36, 0x01, 1, 2, 3}));
             s.setTransferRequestParameterRecord({});
             EXPECT_EQ(s.getResponseBlockSequeceCounter(), 0);
         }, Bytes{0x36, 0x01}, Bytes{0x76, 0x00}},
    });

    using TE = Service_UDS_RequestTransferExit;
    // This request has no byte between identifier and record, so the record begins at byte 1.
    runLayouts<TE>(&P_::createNewRequestTransferExit, {
        {"record", none, none, [](TE& s) { s.setTransferRequestParameterRecord({0xC0, 0xDE}); },
         Bytes{0x37, 0xC0, 0xDE}, none},
    });
}

// ---- file transfer -----------------------------------------------------------

using FT = Service_UDS_RequestFileTransfer;
// Mode 1, a two-byte name length of 5, the five name bytes and a data format of 0, without any
// size fields.
const Bytes kABin{0x38, 0x01, 0x00, 0x05, 0x61, 0x2E, 0x62, 0x69, 0x6E, 0x00};
// A complete mode 1 request: name length 2, the name, data format 0x11, then width 2 and the two
// sizes 0x1000 and 0x0800. Several cases start from it and change a single field.
const Bytes k12{0x38, 0x01, 0x00, 0x02, 0x61, 0x62, 0x11, 0x02, 0x10, 0x00, 0x08, 0x00};

TEST(UdsLayoutTest, FileTransferRequestChain)
{
    // After the name every position depends on the name length, and the two sizes share one width
    // byte. The setters therefore have to find the later fields, move them and put them back.
    // Which fields exist depends on the mode in byte 1.
    runLayouts<FT>(&P_::createNewRequestFileTransfer, {
        {"mode 2, then the name", none, none, [](FT& s) {
             // Mode 2 ends with the name, so what gets added is a name length of 0.
             s.setRequestModeOfOperation(0x02);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x38, 0x02, 0x00, 0x00}));
             EXPECT_TRUE(s.setRequestFilePathAndName({0x61, 0x62}));
         }, Bytes{0x38, 0x02, 0x00, 0x02, 0x61, 0x62}, none},
        {"name first: the mode byte is padding", none, none,
         [](FT& s) { s.setRequestFilePathAndName({0x61, 0x62}); }, Bytes{0x38, P, 0x00, 0x02, 0x61, 0x62}, none},
        {"add file: format and both sizes", Bytes{0x38, 0x01, 0x00, 0x02, 0x61, 0x62}, none, [](FT& s) {
             // With a two-byte name the data format lands in byte 6, directly behind it.
             s.setRequestDataFormatIdentifier(0x11);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x38, 0x01, 0x00, 0x02, 0x61, 0x62, 0x11}));
             // 0x1000 needs two bytes. The width byte and both sizes are added together, the
             // compressed one as 0, since one width describes the two.
             s.setRequestFileSizeUnCompressed(0x1000);
             EXPECT_EQ(s.ServiceBase::getRequestData(),
                       (Bytes{0x38, 0x01, 0x00, 0x02, 0x61, 0x62, 0x11, 0x02, 0x10, 0x00, 0x00, 0x00}));
             s.setRequestFileSizeCompressed(0x800);
         }, k12, none},
        {"width 4, back to 2", k12, none, [](FT& s) {
             // Each size gains two leading zero bytes and keeps its value. Going back to 2 drops
             // just those zeros and restores the start. Width 1 in the next case drops real
             // digits: 0x1000 and 0x0800 both become 0x00.
             s.setRequestFileSizeParameter(4);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x38, 0x01, 0x00, 0x02, 0x61, 0x62, 0x11, 0x04, 0x00, 0x00,
                                                                0x10, 0x00, 0x00, 0x00, 0x08, 0x00}));
             s.setRequestFileSizeParameter(2);
         }, k12, none},
        {"width 1 loses the high bytes", k12, none, [](FT& s) { s.setRequestFileSizeParameter(1); },
         Bytes{0x38, 0x01, 0x00, 0x02, 0x61, 0x62, 0x11, 0x01, 0x00, 0x00}, none},
        {"a wider value widens both", k12, none, [](FT& s) { s.setRequestFileSizeUnCompressed(0x12345); },
         Bytes{0x38, 0x01, 0x00, 0x02, 0x61, 0x62, 0x11, 0x03, 0x01, 0x23, 0x45, 0x00, 0x08, 0x00}, none},
        {"mode 4 cuts after the format", k12, none, [](FT& s) { s.setRequestModeOfOperation(0x04); },
         Bytes{0x38, 0x04, 0x00, 0x02, 0x61, 0x62, 0x11}, none},
        {"mode 2 cuts after the name", k12, none, [](FT& s) { s.setRequestModeOfOperation(0x02); },
         Bytes{0x38, 0x02, 0x00, 0x02, 0x61, 0x62}, none},
        {"a longer name moves the rest", k12, none, [](FT& s) {
             // The name grows by a byte, and the format, the width and both sizes move back by
             // one; the size reads prove that they are found at their new places.
             s.setRequestFilePathAndName({0x61, 0x62, 0x63});
             EXPECT_EQ(s.getRequestFileSizeUnCompressed(), 0x1000u);
             EXPECT_EQ(s.getRequestFileSizeCompressed(), 0x800u);
         }, Bytes{0x38, 0x01, 0x00, 0x03, 0x61, 0x62, 0x63, 0x11, 0x02, 0x10, 0x00, 0x08, 0x00}, none},
        {"the length alone moves nothing", kABin, none,
         [](FT& s) {
             // This setter writes the length field and nothing else. With length 3 the name ends
             // at byte 6, so the format is now read from byte 7, which still holds the 0x69 of the
             // old name.
             s.setRequestFilePathAndNameLength(3);
             EXPECT_EQ(s.getRequestFilePathAndName(), (Bytes{0x61, 0x2E, 0x62}));
             EXPECT_EQ(s.getRequestDataFormatIdentifier(), 0x69);
         }, Bytes{0x38, 0x01, 0x00, 0x03, 0x61, 0x2E, 0x62, 0x69, 0x6E, 0x00}, none},
        {"a.bin chain through every request field", none, none, [](FT& s) {
             // Walks one request through growth and cuts, comparing the whole message as it goes,
             // so an error in moving the tail shows at the step that caused it.
             const Bytes aBin{0x61, 0x2E, 0x62, 0x69, 0x6E};
             const Bytes dir{0x64, 0x69, 0x72, 0x2F, 0x61, 0x2E, 0x62, 0x69, 0x6E};
             s.setRequestModeOfOperation(1);
             s.setRequestFilePathAndName(aBin);
             s.setRequestDataFormatIdentifier(0);
             s.setRequestFileSizeParameter(2);
             Bytes head{0x38, 0x01, 0x00, 0x05};
             head.insert(head.end(), aBin.begin(), aBin.end());
             head.push_back(0x00);
             // Takes the front part by value, so head and dirHead can be reused for later
             // comparisons.
             auto with = [](Bytes b, const Bytes& tail) { b.insert(b.end(), tail.begin(), tail.end()); return b; };
             EXPECT_EQ(s.ServiceBase::getRequestData(), with(head, {0x02, 0, 0, 0, 0}));
             s.setRequestFileSizeUnCompressed(0x1234);
             EXPECT_EQ(s.ServiceBase::getRequestData(), with(head, {0x02, 0x12, 0x34, 0, 0}));
             // 0x100000 needs three bytes, so the width rises from 2 to 3 and the uncompressed
             // size is rewritten as 00 12 34.
             s.setRequestFileSizeCompressed(0x100000);
             EXPECT_EQ(s.ServiceBase::getRequestData(), with(head, {0x03, 0x00, 0x12, 0x34, 0x10, 0x00, 0x00}));
             // Nine name bytes replace five, and the sizes behind them must stay whole.
             s.setRequestFilePathAndName(dir);
             Bytes dirHead{0x38, 0x01, 0x00, 0x09};
             dirHead.insert(dirHead.end(), dir.begin(), dir.end());
             dirHead.push_back(0x00);
             EXPECT_EQ(s.ServiceBase::getRequestData(), with(dirHead, {0x03, 0x00, 0x12, 0x34, 0x10, 0x00, 0x00}));
             // Setting the width directly keeps the low bytes: 0x1234 becomes 0x34 and 0x100000
             // becomes 0x00.
             s.setRequestFileSizeParameter(1);
             EXPECT_EQ(s.ServiceBase::getRequestData(), with(dirHead, {0x01, 0x34, 0x00}));
             // Mode 4 keeps the data format but has no sizes; mode 2 then drops the format too,
             // which is why the expected bytes lose their last one.
             s.setRequestModeOfOperation(4);
             dirHead[1] = 0x04;
             EXPECT_EQ(s.ServiceBase::getRequestData(), dirHead);
             s.setRequestModeOfOperation(2);
             dirHead[1] = 0x02;
             dirHead.pop_back();
             EXPECT_EQ(s.ServiceBase::getRequestData(), dirHead);
         }, none, none},
        {"width 10 keeps, width 4 narrows", kABin, none, [](FT& s) {
             // A width of 10 is more than a 64-bit number can need, and writing a number leaves it
             // so, padded with zeros in front. From width 4, the same write shrinks the field to
             // the one byte that both values fit.
             s.setRequestFileSizeParameter(10);
             s.setRequestFileSizeUnCompressed(5);
             EXPECT_EQ(s.getRequestFileSizeParameter(), 10);
             Bytes ten(10, 0);
             ten[9] = 5;
             EXPECT_EQ(s.getRequestFileSizeUnCompressedBin(), ten);
             s.setRequestFileSizeParameter(4);
             s.setRequestFileSizeUnCompressed(5);
             EXPECT_EQ(s.getRequestFileSizeParameter(), 1);
         }, none, none},
        {"binary width 4, then a narrow number", kABin, none, [](FT& s) {
             // The binary setter fixes the width at the four bytes given. The number written next
             // fits one byte, as does the 5 already there, so both fields shrink to one.
             EXPECT_TRUE(s.setRequestFileSizeUnCompressedBin({0, 0, 0, 5}));
             EXPECT_EQ(s.getRequestFileSizeParameter(), 4);
             s.setRequestFileSizeCompressed(0x10);
             EXPECT_EQ(s.getRequestFileSizeUnCompressedBin(), Bytes{0x05});
             EXPECT_EQ(s.getRequestFileSizeCompressedBin(), Bytes{0x10});
         }, none, none},
        {"format before the path: the length is padding", none, none, [](FT& s) {
             // The format is written to byte 4 because no name exists yet. Mode and name length
             // before it are padding, and the length then reads as 0xCCCC, which is 0xCC * 257.
             s.setRequestDataFormatIdentifier(7);
             EXPECT_EQ(s.getRequestFilePathAndNameLength(), P * 257);
         }, Bytes{0x38, P, P, P, 0x07}, none},
        {"paths of 65535 and 65536 bytes", none, none, [](FT& s) {
             // The name length field has two bytes, so 65535 is the longest name. One byte more is
             // refused and must leave the long request as it was.
             EXPECT_TRUE(s.setRequestFilePathAndName(Bytes(65535, 0x61)));
             const Bytes before = s.ServiceBase::getRequestData();
             EXPECT_FALSE(s.setRequestFilePathAndName(Bytes(65536, 0x61)));
             EXPECT_EQ(s.ServiceBase::getRequestData(), before);
         }, none, none},
        {"a size longer than its width can count is refused", k12, none, [](FT& s) {
             // The width itself is one byte, so a size may take at most 255 bytes. 256 is refused
             // for either size, 255 is accepted and becomes the width of both.
             EXPECT_FALSE(s.setRequestFileSizeUnCompressedBin(Bytes(256, 1)));
             EXPECT_FALSE(s.setRequestFileSizeCompressedBin(Bytes(256, 1)));
             EXPECT_TRUE(s.setRequestFileSizeCompressedBin(Bytes(255, 1)));
             EXPECT_EQ(s.getRequestFileSizeParameter(), 255);
         }, none, none},
    });
}

TEST(UdsLayoutTest, FileTransferResponseChain)
{
    // The response places a one-byte width and the block length after the mode, then the data
    // format, a two-byte size width and the sizes. Changing the block length therefore moves the
    // fields behind it.
    runLayouts<FT>(&P_::createNewRequestFileTransfer, {
        {"length format, then block length", Bytes{0x38}, Bytes{0x78, 0x04}, [](FT& s) {
             // Announcing two bytes adds them at once as zeros, so the message is consistent
             // before the value is set.
             s.setResponseLengthFormatIdentifier(2);
             EXPECT_EQ(s.ServiceBase::getResponseData(), (Bytes{0x78, 0x04, 0x02, 0x00, 0x00}));
             s.setResponseMaxNumberOfBlockLength(0x400);
         }, none, Bytes{0x78, 0x04, 0x02, 0x04, 0x00}},
        {"mode 1 cuts after the block length", none, Bytes{0x78, 0x04, 0x02, 0x04, 0x00, 0x11, 0x00, 0x01, 0x05, 0x03},
         [](FT& s) { s.setResponseModeOfOperation(0x01); }, none, Bytes{0x78, 0x01, 0x02, 0x04, 0x00}},
        {"read file chain", none, none, [](FT& s) {
             s.setResponseModeOfOperation(4);
             s.setResponseLengthFormatIdentifier(2);
             s.setResponseMaxNumberOfBlockLength(0x400);
             s.setResponseDataFormatIdentifier(0);
             s.setResponseFileSizeOrDirInfoParameterLength(4);
             Bytes expect{0x78, 0x04, 0x02, 0x04, 0x00, 0x00, 0x00, 0x04};
             // Eight header bytes and two sizes of four zero bytes each make 16.
             expect.resize(16, 0);
             EXPECT_EQ(s.ServiceBase::getResponseData(), expect);
             // The value needs three bytes, so the width falls from 4 to 3 and the untouched
             // compressed size shrinks with it.
             s.setResponseFileSizeUncompressedOrDirInfoLength(0x12345);
             EXPECT_EQ(s.ServiceBase::getResponseData(),
                       (Bytes{0x78, 0x04, 0x02, 0x04, 0x00, 0x00, 0x00, 0x03, 0x01, 0x23, 0x45, 0x00, 0x00, 0x00}));
             s.setResponseFileSizeCompressed(0x10);
             EXPECT_EQ(s.ServiceBase::getResponseData(),
                       (Bytes{0x78, 0x04, 0x02, 0x04, 0x00, 0x00, 0x00, 0x03, 0x01, 0x23, 0x45, 0x00, 0x00, 0x10}));
             // 0x10 fits one byte where 0x400 took two. The format, width and sizes move forward
             // by one, and the read below finds the compressed size at its new place.
             s.setResponseMaxNumberOfBlockLength(0x10);
             EXPECT_EQ(s.ServiceBase::getResponseData(),
                       (Bytes{0x78, 0x04, 0x01, 0x10, 0x00, 0x00, 0x03, 0x01, 0x23, 0x45, 0x00, 0x00, 0x10}));
             EXPECT_EQ(s.getResponseFileSizeCompressed(), 0x10u);
             // Mode 1 ends after the block length, and mode 2 has nothing after the mode byte.
             s.setResponseModeOfOperation(1);
             EXPECT_EQ(s.ServiceBase::getResponseData(), (Bytes{0x78, 0x01, 0x01, 0x10}));
             s.setResponseModeOfOperation(2);
         }, none, Bytes{0x78, 0x02}},
        {"read directory: one size field", none, none, [](FT& s) {
             // Set before the mode, so the later mode change has a block length of one byte to
             // keep. Mode 5 then adds the data format and a size width of 0.
             s.setResponseLengthFormatIdentifier(1);
             s.setResponseModeOfOperation(5);
             EXPECT_EQ(s.ServiceBase::getResponseData(), (Bytes{0x78, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}));
             // A directory has one size field, so width 2 adds two bytes, not four.
             s.setResponseFileSizeOrDirInfoParameterLength(2);
             EXPECT_EQ(s.ServiceBase::getResponseData(), (Bytes{0x78, 0x05, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}));
             s.setResponseFileSizeUncompressedOrDirInfoLength(0x0A0B);
         }, none, Bytes{0x78, 0x05, 0x01, 0x00, 0x00, 0x00, 0x02, 0x0A, 0x0B}},
        {"mode 5 before any length: padding is the length", none, none, [](FT& s) {
             // The length byte was never written and becomes padding, which is then taken as a
             // block length of 204 bytes. Three bytes before it and three after, the data format
             // and the two-byte width, make 6 + 204.
             s.setResponseModeOfOperation(5);
             Bytes expect{0x78, 0x05, P, 0x00};
             expect.resize(6 + P, 0);
             EXPECT_EQ(s.ServiceBase::getResponseData(), expect);
         }, none, none},
        {"block length or size longer than its width can count", none, Bytes{0x78, 0x04, 0x01, 0x10}, [](FT& s) {
             // The block length width is one byte and counts to 255; the size width is two bytes
             // and counts to 65535. One more is refused in each case.
             EXPECT_FALSE(s.setResponseMaxNumberOfBlockLengthBin(Bytes(256, 1)));
             EXPECT_FALSE(s.setResponseFileSizeCompressedBin(Bytes(65536, 1)));
             EXPECT_FALSE(s.setResponseFileSizeUncompressedOrDirInfoLengthBin(Bytes(65536, 1)));
         }, none, Bytes{0x78, 0x04, 0x01, 0x10}},
    });
}

// ---- DTC information ---------------------------------------------------------

using DTC = Service_UDS_ReadDTCInformation;

TEST(UdsLayoutTest, DtcLengthTablesForEveryReportType)
{
    struct Lengths { uint8_t type, request, response; };
    // Lengths count the whole message, identifier and report type included. Type 0x04 has a
    // request of 6: two bytes, a three-byte mask record and a snapshot number.
    const Lengths listed[] = {
        {0x01, 3, 6}, {0x02, 3, 3}, {0x03, 2, 2}, {0x04, 6, 6}, {0x05, 3, 3}, {0x06, 6, 6}, {0x07, 4, 6},
        {0x08, 4, 3}, {0x09, 5, 3}, {0x0A, 2, 3}, {0x0B, 2, 3}, {0x0C, 2, 3}, {0x0D, 2, 3}, {0x0E, 2, 3},
        {0x0F, 3, 3}, {0x10, 6, 6}, {0x11, 3, 6}, {0x12, 3, 6}, {0x13, 3, 3}, {0x14, 2, 2}, {0x15, 2, 3},
        {0x16, 3, 3}, {0x17, 4, 4}, {0x18, 7, 7}, {0x19, 7, 7}, {0x42, 5, 6}, {0x55, 3, 5},
    };
    // The counter is wider than a byte because a uint8_t could never exceed 255 and the loop would
    // not end.
    for (unsigned t = 0; t <= 255; ++t) {
        // A type missing from the list has length 1, the service identifier alone. Asking for
        // every value also catches types listed by mistake.
        uint8_t request = 1, response = 1;
        for (const Lengths& l : listed) {
            if (l.type == t) {
                request = l.request;
                response = l.response;
            }
        }
        EXPECT_EQ(DTC::requestLengthOf(static_cast<uint8_t>(t)), request) << t;
        EXPECT_EQ(DTC::responseLengthOf(static_cast<uint8_t>(t)), response) << t;
    }
}

TEST(UdsLayoutTest, DtcFieldsFollowTheReportType)
{
    // The report type decides which fields exist and where. Setting it brings the request to the
    // length from the table, with zeros for new bytes, so it has to come first; a field that the
    // type does not have is refused.
    runLayouts<DTC>(&P_::createNewReadDTCInformation, {
        {"mask before the type is refused; type 2, mask", none, none, [](DTC& s) {
             // The request is still the lone 0x19, so there is no type that could allow a status
             // mask.
             EXPECT_FALSE(s.setReqDTCStatusMask(0x08));
             EXPECT_TRUE(s.setReqReportType(0x02));
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x19, 0x02, 0x00}));
             EXPECT_TRUE(s.setReqDTCStatusMask(0x08));
         }, Bytes{0x19, 0x02, 0x08}, Bytes{0x59}},
        {"type 4: mask record and snapshot number", none, none, [](DTC& s) {
             s.setReqReportType(0x04);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x19, 0x04, 0, 0, 0, 0}));
             // The mask record takes bytes 2 to 4, high byte first, and the snapshot number byte
             // 5.
             EXPECT_EQ(s.setReqDTCMaskRecord(0x123456), 0);
             EXPECT_TRUE(s.setReqDTCSnapshotRecordNumber(0xFF));
             bool ok = false;
             EXPECT_EQ(s.getReqDTCMaskRecordBin(ok), (Bytes{0x12, 0x34, 0x56}));
             EXPECT_TRUE(ok);
         }, Bytes{0x19, 0x04, 0x12, 0x34, 0x56, 0xFF}, none},
        {"mask record refused by type and by value", Bytes{0x19, 0x02, 0x00}, none, [](DTC& s) {
             // Type 2 has no mask record, so a fitting value is refused for the type. The next
             // call is wrong in both ways and reports the value, so the value is checked first.
             EXPECT_EQ(s.setReqDTCMaskRecord(0x10), -100099);
             EXPECT_EQ(s.setReqDTCMaskRecord(0x1000000), -100096);
             // Three bytes are the right size, so this refusal comes from the type. The two-byte
             // record below fails under type 4, where the type would allow it.
             EXPECT_FALSE(s.setReqDTCMaskRecordBin({1, 2, 3}));
             s.setReqReportType(0x03);
             EXPECT_EQ(s.setReqDTCMaskRecord(0x10), -100099);
             s.setReqReportType(0x04);
             EXPECT_EQ(s.setReqDTCMaskRecord(0x1000000), -100096);
             EXPECT_FALSE(s.setReqDTCMaskRecordBin({1, 2}));
         }, Bytes{0x19, 0x04, 0, 0, 0, 0}, none},
        {"type 0x18: memory selection at 6, snapshot at 5", none, none, [](DTC& s) {
             s.setReqReportType(0x18);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x19, 0x18, 0, 0, 0, 0, 0}));
             // The selection is written before the snapshot number although it lies behind it; the
             // type has already made room for both, so the order does not matter.
             s.setReqMemorySelection(0xAA);
             s.setReqDTCSnapshotRecordNumber(0x55);
         }, Bytes{0x19, 0x18, 0, 0, 0, 0x55, 0xAA}, none},
        {"type 0x42: the severity record holds the status mask", none, none, [](DTC& s) {
             s.setReqReportType(0x42);
             // The two bytes go to bytes 3 and 4, and for this type the status mask is the first
             // of them, hence 0x08.
             EXPECT_TRUE(s.setReqDTCSeverityMaskRecord({0x08, 0x04}));
             bool ok = false;
             EXPECT_EQ(s.getReqDTCStatusMask(ok), 0x08);
             EXPECT_TRUE(ok);
             EXPECT_FALSE(s.setReqDTCSeverityMaskRecord({0x08}));
             EXPECT_TRUE(s.setReqFunctionalGroupIdentifier(0x33));
         }, Bytes{0x19, 0x42, 0x33, 0x08, 0x04}, none},
        {"type 0x30 and 0 cut to 19 then write", none, none, [](DTC& s) {
             // Type 0x30 is not in the table, so the request is cut to length 1 before the type
             // byte is written behind it. Type 0 goes the same way.
             s.setReqReportType(0x30);
             EXPECT_EQ(s.ServiceBase::getRequestData(), (Bytes{0x19, 0x30}));
             s.setReqReportType(0x00);
         }, Bytes{0x19, 0x00}, none},
        {"records of type 2", none, Bytes{0x59, 0x02, 0xFF, 1, 2, 3, 8, 1, 2, 4, 9}, [](DTC& s) {
             bool ok = false;
             EXPECT_EQ(s.getRspDTCStatusAvailabilityMask(ok), 0xFF);
             // Records are four bytes each and start after the availability mask in byte 2. Six
             // bytes are not a whole number of records, so the setter refuses them.
             EXPECT_EQ(s.getRspDTCAndStatusRecords(ok), (Bytes{1, 2, 3, 8, 1, 2, 4, 9}));
             EXPECT_TRUE(ok);
             EXPECT_FALSE(s.setRspDTCAndStatusRecords({1, 2, 3, 4, 5, 6}));
         }, none, Bytes{0x59, 0x02, 0xFF, 1, 2, 3, 8, 1, 2, 4, 9}},
        {"no records; no mask", none, Bytes{0x59, 0x02, 0xFF}, [](DTC& s) {
             bool ok = false;
             // Empty but successful: a response with no records is valid as long as the mask is
             // there. Without the mask byte the same read reports failure, so the flag and not the
             // size has to be tested.
             EXPECT_TRUE(s.getRspDTCAndStatusRecords(ok).empty());
             EXPECT_TRUE(ok);
             s.ServiceBase::setResponseData({0x59, 0x02});
             s.getRspDTCAndStatusRecords(ok);
             EXPECT_FALSE(ok);
             s.getRspDTCStatusAvailabilityMask(ok);
             EXPECT_FALSE(ok);
         }, none, none},
        {"8 bytes of records replace the tail", none, Bytes{0x59, 0x02, 0xFF, 0x11, 0x22},
         [](DTC& s) { EXPECT_TRUE(s.setRspDTCAndStatusRecords({1, 2, 3, 4, 5, 6, 7, 8})); }, none,
         Bytes{0x59, 0x02, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"records on a 2-byte response: zero gap", none, Bytes{0x59, 0x02},
         [](DTC& s) { EXPECT_TRUE(s.setRspDTCAndStatusRecords({1, 2, 3, 4, 5, 6, 7, 8})); }, none,
         Bytes{0x59, 0x02, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"type 4: one record and snapshots", none, Bytes{0x59, 0x04, 0x12, 0x34, 0x56, 0x2F, 0x01, 0x05}, [](DTC& s) {
             bool ok = false;
             EXPECT_EQ(s.getRspDTCAndStatusRecord(ok), 0x1234562Fu);
             // Type 4 has no availability mask: its single record fills bytes 2 to 5, and the
             // snapshots begin at byte 6. Eight bytes would be two records and are refused; four
             // replace the record and keep the snapshots.
             EXPECT_EQ(s.getRspDTCAndStatusRecords(ok), (Bytes{0x12, 0x34, 0x56, 0x2F}));
             EXPECT_EQ(s.getRspDTCSnapshotRecords(ok), (Bytes{0x01, 0x05}));
             EXPECT_FALSE(s.setRspDTCAndStatusRecords({1, 2, 3, 4, 5, 6, 7, 8}));
             EXPECT_TRUE(s.setRspDTCAndStatusRecords({0xAB, 0xCD, 0xEF, 0x01}));
         }, none, Bytes{0x59, 0x04, 0xAB, 0xCD, 0xEF, 0x01, 0x01, 0x05}},
        {"type 0x14: empty counters, 3 bytes refused", none, Bytes{0x59, 0x14}, [](DTC& s) {
             bool ok = false;
             // No counters is a valid answer here too. Three bytes do not make a whole entry and
             // are refused.
             EXPECT_TRUE(s.getRspDTCFaultDetectionCounterRecords(ok).empty());
             EXPECT_TRUE(ok);
             EXPECT_FALSE(s.setRspDTCFaultDetectionCounterRecords({1, 2, 3}));
         }, none, Bytes{0x59, 0x14}},
        {"severity records: 5-byte steps for 0x42, 6 for 0x08", none, Bytes{0x59, 0x42}, [](DTC& s) {
             // Six bytes do not fit the five-byte step of type 0x42. Ten do, and with six bytes in
             // front of the records the response is 16 long.
             EXPECT_FALSE(s.setRspDTCAndSeverityRecords(Bytes(6, 1)));
             EXPECT_TRUE(s.setRspDTCAndSeverityRecords(Bytes(10, 1)));
             EXPECT_EQ(s.ServiceBase::getResponseDataSize(), 16u);
             s.ServiceBase::setResponseData({0x59, 0x08});
             // Under type 0x08 the step is six, so five bytes fail and twelve pass. The records
             // start at byte 3, and the missing byte 2 is filled with 0.
             EXPECT_FALSE(s.setRspDTCAndSeverityRecords(Bytes(5, 1)));
             EXPECT_TRUE(s.setRspDTCAndSeverityRecords(Bytes(12, 1)));
         }, none, Bytes{0x59, 0x08, 0x00, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"rsp_subfunction on a new service sets the request too", none, none,
         [](DTC& s) { s.setRspReportType(0x01); }, Bytes{0x19, 0x01, 0x00}, Bytes{0x59, 0x01}},
        {"with both sides simulated both lengths follow", none, none, [](DTC& s) {
             // With the response simulated, setting the request type also prepares the response at
             // its six bytes. The format then goes into byte 3 and the count into bytes 4 and 5,
             // while byte 2 stays 0.
             s.setIsSimulatingResponse(true);
             s.setReqReportType(0x01);
             bool ok = false;
             EXPECT_TRUE(s.setRspDTCCount(0x0102));
             EXPECT_EQ(s.getRspDTCCount(ok), 0x0102);
             EXPECT_TRUE(s.setRspDTCFormatIdentifier(0x01));
             // Type 1 has no memory selection in its response.
             EXPECT_FALSE(s.setRspMemorySelection(1));
         }, Bytes{0x19, 0x01, 0x00}, Bytes{0x59, 0x01, 0x00, 0x01, 0x01, 0x02}},
        {"stored data records may not be empty", none, Bytes{0x59, 0x05}, [](DTC& s) {
             // Unlike the fault counters, this record needs at least one byte; the refusal leaves
             // 59 05 ready for the next call.
             EXPECT_FALSE(s.setRspDTCStoredDataRecords({}));
             EXPECT_TRUE(s.setRspDTCStoredDataRecords({7}));
         }, none, Bytes{0x59, 0x05, 0x07}},
    });
}

} // namespace
