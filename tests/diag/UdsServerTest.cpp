// The UDS services against the simulated ECU's UDS server behind the
// simulated device, over a pseudo-terminal (every case), TCP and UDP.

#include "UdsFixture.h"

#include "device/SimFixture.h"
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
#include "simdevice/SimEcu.h"
#include "simdevice/SimUdsServer.h"

#include <functional>

using namespace kestrix;
using kxtest::Bytes;
using P_ = Protocol_ISO_TP;

namespace {

constexpr uint16_t kLin = 1;
constexpr uint16_t kCan = 2;
const Bytes kVin{'K', 'X', '-', 'E', 'C', 'U', '-', '0', '0', '0', '1'};

Bytes pattern(std::size_t n, uint8_t seed)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 8));
    return bytes;
}

kxsim::UdsServerConfig serverConfig()
{
    kxsim::UdsServerConfig c;
    c.dids[0xF190] = kVin;
    c.dids[0xF1A0] = pattern(4092, 0x20);
    c.scaling[0xF190] = {0x6B, 0x01};
    c.routines[0xFF00] = {0, 20, 0x01, {0xAB}};
    c.routines[0xFF01] = {3, 30, 0x02, {0xCD, 0xEF}};
    for (std::size_t i = 0; i < 0x100; ++i)
        c.memory[0x100 + i] = static_cast<uint8_t>(i);
    c.dtcs = {{0x123456, 0x2F, 0x20, 0x05, {0x01, 0x02}, {0x10, 0xAA}},
              {0x0A0B0C, 0x08, 0x40, 0x7F, {}, {}},
              {0xC10000, 0x00, 0x20, 0x00, {}, {}}};
    return c;
}

struct UdsServerThreaded : ::testing::TestWithParam<kxsim::LinkKind> {
    UdsServerThreaded()
    {
        kxsim::DeviceConfig config;
        config.channels = {{0, 99, "DEVICE"}, {kLin, 0, "LIN1"}, {kCan, 1, "CAN1"}};
        link = std::make_unique<kxtest::LinkedDevice>(GetParam(), 4, config);
        link->connection->getTransactionQueue().setMessageBufferSize(5120);
        ecu = std::make_unique<kxsim::SimEcu>(*link->device, true);
        // Over UDP the device learns the library's address from its first datagram.
        link->connection->getChannelByNumber(kCan)->executeNop();
        server = std::make_shared<kxsim::SimUdsServer>(serverConfig());
        can = serve(kCan);
    }
    ~UdsServerThreaded() override
    {
        ecu.reset();
        link.reset();
    }
    std::shared_ptr<Protocol_ISO_TP> serve(uint16_t channel)
    {
        auto protocol = std::dynamic_pointer_cast<Protocol_ISO_TP>(
            link->connection->getChannelByNumber(channel)->create_ISO_TP_Protocol("diag", {}));
        // Blocks of 16 keep a burst of datagrams within the socket's buffer.
        protocol->setBlockSize(16);
        if (channel == kCan)
            protocol->setTimeoutFrame(kxtest::DiagBench::kBusyFrameWaitMs);
        kxsim::IsoTpNodeConfig c;
        c.receiveId = protocol->getRequestFrameID();
        c.sendId = protocol->getResponseFrameID();
        c.frameLength = protocol->getFrameLength();
        c.padding = protocol->getPaddingByte();
        c.lin = channel == kLin;
        c.nad = c.lin ? 0x7F : -1;
        c.flow = {{0, 16, 0}};
        kxsim::SimUdsServer::serve(c, server);
        ecu->setPeer(channel, c);
        return protocol;
    }
    template <class S>
    std::shared_ptr<S> make(kxtest::Factory factory, const std::shared_ptr<Protocol_ISO_TP>& protocol = {})
    {
        utils::PropertyTokenList none;
        auto s = std::dynamic_pointer_cast<S>(((*(protocol ? protocol : can)).*factory)("svc", none));
        s->setRequestSlotTime(0);
        s->setResponseSlotTime(0);
        // Generous: a loaded machine may hold the simulated server back for a while.
        if (s->getTimeoutResponse() != 0)
            s->setTimeoutResponse(5000);
        return s;
    }
    bool allCases() const { return GetParam() == kxsim::LinkKind::Pty; }

    std::unique_ptr<kxtest::LinkedDevice> link;
    std::unique_ptr<kxsim::SimEcu> ecu;
    std::shared_ptr<kxsim::SimUdsServer> server;
    std::shared_ptr<Protocol_ISO_TP> can;
};

template <class S>
S& as(ServiceBase& s)
{
    return dynamic_cast<S&>(s);
}

// One exchange per service: the request set through its accessors, the
// response read through them.
struct Exchange {
    const char* what;
    kxtest::Factory factory;
    std::function<void(ServiceBase&)> request;
    std::function<void(ServiceBase&)> check;
};

TEST_P(UdsServerThreaded, EveryServicePositiveThenNegative)
{
    if (!allCases())
        GTEST_SKIP() << "pseudo-terminal only";
    using DSC = Service_UDS_DiagnosticSessionControl;
    using RD = Service_UDS_ReadDataByIdentifier;
    const std::vector<Exchange> exchanges = {
        {"session", &P_::createNewDiagnosticSessionControl, [](ServiceBase& s) { as<DSC>(s).setRequestDiagnostigSessionType(3); },
         [](ServiceBase& s) {
             EXPECT_EQ(as<DSC>(s).getResponseDiagnostigSessionType(), 3);
             EXPECT_EQ(as<DSC>(s).getTimingSupport(), 0x0032);
             EXPECT_EQ(as<DSC>(s).getEnhancedTimingSupport(), 0x01F4);
         }},
        {"reset", &P_::createNewECUReset, [](ServiceBase&) {},
         [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_ECUReset>(s).getResponseResetType(), 1); }},
        {"communication", &P_::createNewCommunicationControl,
         [](ServiceBase& s) { as<Service_UDS_CommunicationControl>(s).setRequestControlType(3); },
         [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_CommunicationControl>(s).getResponseControlType(), 3); }},
        {"tester present answered", &P_::createNewTesterPresent, [](ServiceBase& s) {
             as<Service_UDS_TesterPresent>(s).setRequestSubFunctionID(0);
             s.setTimeoutResponse(5000);
         }, [](ServiceBase& s) { EXPECT_EQ(s.getResponseData(), (Bytes{0x7E, 0x00})); }},
        {"timing", &P_::createNewAccessTimingParameter, [](ServiceBase&) {},
         [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_AccessTimingParameter>(s).getResponseTimingParameterAccessType(), 3); }},
        {"secured data", &P_::createNewSecuredDataTransmission,
         [](ServiceBase& s) { as<Service_UDS_SecuredDataTransmission>(s).setRequestEncryptedData({0xAA, 0xBB}); },
         [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_SecuredDataTransmission>(s).getResponseEncryptedData(), (Bytes{0xAA, 0xBB})); }},
        {"DTC setting", &P_::createNewControlDTCSetting, [](ServiceBase& s) { as<Service_UDS_ControlDTCSetting>(s).setRequestDTCSettingType(2); },
         [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_ControlDTCSetting>(s).getResponseDTCSettingType(), 2); }},
        {"response on event", &P_::createNewResponseOnEvent, [](ServiceBase& s) { s.setRequestData({0x86, 0x05, 0x02}); },
         [](ServiceBase& s) { EXPECT_EQ(s.getResponseData(), (Bytes{0xC6, 0x05})); }},
        {"link control", &P_::createNewLinkControl, [](ServiceBase& s) {
             as<Service_UDS_LinkControl>(s).setRequestLinkControlType(1);
             as<Service_UDS_LinkControl>(s).setLinkModeIdentifier(0x13);
         }, [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_LinkControl>(s).getResponseLinkControlType(), 1); }},
        {"read data", &P_::createNewReadByIdentifier, [](ServiceBase& s) { as<RD>(s).setRequestIdentifier(0xF190); },
         [](ServiceBase& s) {
             EXPECT_EQ(as<RD>(s).getResponseIdentifer(), 0xF190);
             EXPECT_EQ(as<RD>(s).getResponseData(), kVin);
         }},
        {"read memory", &P_::createNewReadMemoryByAddress, [](ServiceBase& s) {
             as<Service_UDS_ReadMemoryByAddress>(s).setRequestMemoryAddress(0x110);
             as<Service_UDS_ReadMemoryByAddress>(s).setRequestMemorySize(4);
         }, [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_ReadMemoryByAddress>(s).getResponseData(), (Bytes{0x10, 0x11, 0x12, 0x13})); }},
        {"read scaling", &P_::createNewReadScalingDataByIdentifier,
         [](ServiceBase& s) { as<Service_UDS_ReadScalingByIdentifier>(s).setRequestDataIdentifier(0xF190); },
         [](ServiceBase& s) {
             EXPECT_EQ(as<Service_UDS_ReadScalingByIdentifier>(s).getResponseScalingByte(), 0x6B);
             EXPECT_EQ(as<Service_UDS_ReadScalingByIdentifier>(s).getResponseScalingByteExtension(), Bytes{0x01});
         }},
        {"periodic", &P_::createNewReadDataByPeriodicIdentifier, [](ServiceBase& s) { s.setRequestData({0x2A, 0x01, 0x05}); },
         [](ServiceBase& s) { EXPECT_EQ(s.getResponseData(), Bytes{0x6A}); }},
        {"dynamic define", &P_::createNewDynamicallyDefineDataIdentifier,
         [](ServiceBase& s) { s.setRequestData({0x2C, 0x01, 0xF2, 0x00, 0xF1, 0x90, 0x01, 0x04}); },
         [](ServiceBase& s) { EXPECT_EQ(s.getResponseData(), (Bytes{0x6C, 0x01, 0xF2, 0x00})); }},
        {"write data", &P_::createNewWriteDataByIdentifier, [](ServiceBase& s) {
             as<Service_UDS_WriteDataByIdentifier>(s).setRequestDataIdentifer(0xF190);
             as<Service_UDS_WriteDataByIdentifier>(s).setRequestData(kVin);
         }, [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_WriteDataByIdentifier>(s).getResponseDataIdentifier(), 0xF190); }},
        {"write memory", &P_::createNewWriteMemoryByAddress, [](ServiceBase& s) {
             as<Service_UDS_WriteMemoryByAddress>(s).setRequestMemoryAddress(0x200);
             as<Service_UDS_WriteMemoryByAddress>(s).setRequestDataRecord({0xAA, 0xBB, 0xCC});
         }, [](ServiceBase& s) {
             EXPECT_EQ(as<Service_UDS_WriteMemoryByAddress>(s).getResponseMemoryAddress(), 0x200u);
             EXPECT_EQ(as<Service_UDS_WriteMemoryByAddress>(s).getResponseMemorySize(), 3u);
         }},
        {"read DTCs", &P_::createNewReadDTCInformation, [](ServiceBase& s) {
             as<Service_UDS_ReadDTCInformation>(s).setReqReportType(0x02);
             as<Service_UDS_ReadDTCInformation>(s).setReqDTCStatusMask(0x08);
         }, [](ServiceBase& s) {
             bool ok = false;
             EXPECT_EQ(as<Service_UDS_ReadDTCInformation>(s).getRspDTCAndStatusRecords(ok),
                       (Bytes{0x12, 0x34, 0x56, 0x2F, 0x0A, 0x0B, 0x0C, 0x08}));
             EXPECT_TRUE(ok);
         }},
        {"clear DTCs", &P_::createNewClearDiagnosticInfromation,
         [](ServiceBase& s) { as<Service_UDS_ClearDiagnosticInformation>(s).setRequestGroupOfDTCNumber(0x0A0B0C); },
         [](ServiceBase& s) { EXPECT_EQ(s.getResponseData(), Bytes{0x54}); }},
        {"I/O control", &P_::createNewInputOutputControlByIdentifier, [](ServiceBase& s) {
             as<Service_UDS_InputOutputControlByIdentifier>(s).setRequestDataIdentifier(0xF190);
             as<Service_UDS_InputOutputControlByIdentifier>(s).setControlOpertaionRecord({0x03, 0x01, 0xFF});
         }, [](ServiceBase& s) {
             EXPECT_EQ(as<Service_UDS_InputOutputControlByIdentifier>(s).getResponseControlStatusRecord(), (Bytes{0x03, 0x01}));
         }},
        {"routine", &P_::createNewRoutineControl, [](ServiceBase& s) {
             as<Service_UDS_RoutineControl>(s).setRequestRoutineControlType(1);
             as<Service_UDS_RoutineControl>(s).setRequestRoutineIdentifier(0xFF00);
         }, [](ServiceBase& s) {
             EXPECT_EQ(as<Service_UDS_RoutineControl>(s).getResponseRoutineIdentifier(), 0xFF00);
             EXPECT_EQ(as<Service_UDS_RoutineControl>(s).getResponseRoutineInfo(), 0x01);
             EXPECT_EQ(as<Service_UDS_RoutineControl>(s).getResponseRoutineStatusRecordRoutineInfo(), Bytes{0xAB});
         }},
        {"download", &P_::createNewRequestDownload, [](ServiceBase& s) {
             as<Service_UDS_RequestDownload>(s).setRequestDataFormatIdentifier(0);
             as<Service_UDS_RequestDownload>(s).setRequestMemoryAddress(0x1000);
             as<Service_UDS_RequestDownload>(s).setRequestMemorySize(4);
         }, [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_RequestDownload>(s).getResponseMaxNumberOfBlockLength(), 4095u); }},
        {"transfer data", &P_::createNewTransferData, [](ServiceBase& s) {
             as<Service_UDS_TransferData>(s).setRequestBlockSequenceCounter(1);
             as<Service_UDS_TransferData>(s).setTransferRequestParameterRecord({1, 2, 3, 4});
         }, [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_TransferData>(s).getResponseBlockSequeceCounter(), 1); }},
        {"transfer exit", &P_::createNewRequestTransferExit, [](ServiceBase&) {},
         [](ServiceBase& s) { EXPECT_TRUE(as<Service_UDS_RequestTransferExit>(s).getTransferResponseParameterRecord().empty()); }},
        {"upload", &P_::createNewRequestUpload, [](ServiceBase& s) {
             as<Service_UDS_RequestUpload>(s).setRequestDataFormatIdentifer(0);
             as<Service_UDS_RequestUpload>(s).setRequestMemoryAddressBin({0x01, 0x10});
             as<Service_UDS_RequestUpload>(s).setRequestMemorySize(3);
         }, [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_RequestUpload>(s).getResponseMaxNumberOfBlockLength(), 4095u); }},
        {"upload data", &P_::createNewTransferData, [](ServiceBase& s) { as<Service_UDS_TransferData>(s).setRequestBlockSequenceCounter(1); },
         [](ServiceBase& s) { EXPECT_EQ(as<Service_UDS_TransferData>(s).getTransferResponseParameterRecord(), (Bytes{0x10, 0x11, 0x12})); }},
        {"upload exit", &P_::createNewRequestTransferExit, [](ServiceBase&) {}, [](ServiceBase&) {}},
        {"file transfer", &P_::createNewRequestFileTransfer, [](ServiceBase& s) {
             auto& f = as<Service_UDS_RequestFileTransfer>(s);
             f.setRequestModeOfOperation(1);
             f.setRequestFilePathAndName({'a', '.', 'b', 'i', 'n'});
             f.setRequestDataFormatIdentifier(0);
             f.setRequestFileSizeUnCompressed(0x100);
             f.setRequestFileSizeCompressed(0x80);
         }, [](ServiceBase& s) {
             auto& f = as<Service_UDS_RequestFileTransfer>(s);
             EXPECT_EQ(f.getResponseModeOfOperation(), 1);
             EXPECT_EQ(f.getResponseLengthFormatIdentifer(), 2);
             EXPECT_EQ(f.getResponseMaxNumberOfBlockLength(), 4095u);
         }},
    };
    for (const Exchange& e : exchanges) {
        SCOPED_TRACE(e.what);
        auto s = make<ServiceISOTP>(e.factory);
        e.request(*s);
        ASSERT_EQ(s->executeService(), 0);
        e.check(*s);
    }
    EXPECT_EQ(server->memory(0x1000, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(server->memory(0x200, 3), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(server->files().at("a.bin").size(), 0x100u);
    EXPECT_EQ(server->dtcs().size(), 2u);
    EXPECT_EQ(server->session(), 3);

    // Every service again, each answered with a scripted negative response.
    for (const Exchange& e : exchanges) {
        SCOPED_TRACE(e.what);
        auto s = make<ServiceISOTP>(e.factory);
        e.request(*s);
        s->setTimeoutResponse(5000);
        server->setScriptedNrc(static_cast<uint8_t>(s->getServiceID()), 0x22);
        EXPECT_EQ(s->executeService(), 0x22);
        EXPECT_EQ(s->getNegativeResponse(), 0x22);
        EXPECT_EQ(s->getResponseData(), (Bytes{0x7F, static_cast<uint8_t>(s->getServiceID()), 0x22}));
    }
}

TEST_P(UdsServerThreaded, ServerRefusals)
{
    if (!allCases())
        GTEST_SKIP() << "pseudo-terminal only";
    struct Refusal { Bytes request; uint8_t nrc; };
    const Refusal refusals[] = {
        {{0xBA, 0x01}, 0x11},             // unknown service
        {{0x10}, 0x13},                   // too short
        {{0x22, 0xF1}, 0x13},
        {{0x22, 0x12, 0x34}, 0x31},       // unknown identifier
        {{0x36, 0x01, 0x00}, 0x24},       // no transfer requested
        {{0x19, 0x33}, 0x12},             // report type not served
    };
    for (const Refusal& r : refusals) {
        auto s = make<ServiceISOTP>(&P_::createDefaultService);
        s->setServiceID(r.request[0]);
        s->setRequestData(r.request);
        EXPECT_EQ(s->executeService(), r.nrc) << int(r.request[0]);
    }
}

TEST_P(UdsServerThreaded, SeedAndKey)
{
    if (!allCases())
        GTEST_SKIP() << "pseudo-terminal only";
    auto s = make<Service_UDS_SecuretyAccess>(&P_::createNewSecurityAccess);
    // A key before any seed.
    s->setRequestAccessType(0x02);
    s->setRequestKey({1, 2, 3, 4});
    EXPECT_EQ(s->executeService(), 0x24);

    s->setRequestAccessType(0x01);
    s->setRequestAccessRecord({});
    ASSERT_EQ(s->executeService(), 0);
    const Bytes seed = s->getResponseSeed();
    EXPECT_EQ(seed, (Bytes{0x11, 0x22, 0x33, 0x44}));
    s->setRequestAccessType(0x02);
    s->setRequestKey(kxsim::SimUdsServer::keyFor(seed));
    EXPECT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getResponseAccessType(), 0x02);
    EXPECT_TRUE(server->unlocked());

    // Wrong keys: 0x35 until the attempts are used up, then 0x36 even for a seed.
    const uint8_t expected[] = {0x35, 0x35, 0x36};
    for (uint8_t nrc : expected) {
        s->setRequestAccessType(0x01);
        ASSERT_EQ(s->executeService(), 0);
        s->setRequestAccessType(0x02);
        s->setRequestKey({0, 0, 0, 0});
        EXPECT_EQ(s->executeService(), nrc);
    }
    s->setRequestAccessType(0x01);
    EXPECT_EQ(s->executeService(), 0x36);
}

TEST_P(UdsServerThreaded, RoutineAnswersPendingFirst)
{
    auto s = make<Service_UDS_RoutineControl>(&P_::createNewRoutineControl);
    s->setRequestRoutineControlType(1);
    s->setRequestRoutineIdentifier(0xFF01);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getResponseRoutineInfo(), 0x02);
    EXPECT_EQ(s->getResponseRoutineStatusRecordRoutineInfo(), (Bytes{0xCD, 0xEF}));
    // More pending answers than the service accepts.
    s->setMaxContinueCount(2);
    EXPECT_NE(s->executeService(), 0);
}

TEST_P(UdsServerThreaded, DownloadInBlocksOfTheServersLength)
{
    const Bytes image = pattern(allCases() ? 3 * 4093 + 100 : 4093 + 10, 0x42);
    auto download = make<Service_UDS_RequestDownload>(&P_::createNewRequestDownload);
    download->setRequestDataFormatIdentifier(0);
    download->setRequestMemoryAddress(0x4000);
    download->setRequestMemorySize(image.size());
    ASSERT_EQ(download->executeService(), 0);
    const uint64_t block = download->getResponseMaxNumberOfBlockLength();
    ASSERT_EQ(block, 4095u);

    auto transfer = make<Service_UDS_TransferData>(&P_::createNewTransferData);
    transfer->setResponseBlockSize(16);
    uint8_t counter = 1;
    for (std::size_t at = 0; at < image.size(); at += block - 2, ++counter) {
        const std::size_t n = std::min<std::size_t>(block - 2, image.size() - at);
        transfer->setRequestBlockSequenceCounter(counter);
        transfer->setTransferRequestParameterRecord(Bytes(image.begin() + static_cast<long>(at),
                                                          image.begin() + static_cast<long>(at + n)));
        if (n == block - 2) {
            EXPECT_EQ(transfer->getRequestDataSize(), 4095u);
        }
        ASSERT_EQ(transfer->executeService(), 0) << at;
        EXPECT_EQ(transfer->getResponseBlockSequeceCounter(), counter);
    }
    // The counter is the caller's: a repeated one is refused.
    transfer->setRequestBlockSequenceCounter(static_cast<uint8_t>(counter - 1));
    EXPECT_EQ(transfer->executeService(), 0x73);

    auto exit = make<Service_UDS_RequestTransferExit>(&P_::createNewRequestTransferExit);
    ASSERT_EQ(exit->executeService(), 0);
    EXPECT_EQ(server->memory(0x4000, static_cast<uint32_t>(image.size())), image);
}

TEST_P(UdsServerThreaded, DtcReportTypes)
{
    using DTC = Service_UDS_ReadDTCInformation;
    auto s = make<DTC>(&P_::createNewReadDTCInformation);
    s->setResponseBlockSize(16);
    bool ok = false;

    s->setReqReportType(0x01);
    s->setReqDTCStatusMask(0xFF);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getRspDTCCount(ok), 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s->getRspDTCFormatIdentifier(ok), 0x01);

    s->setReqReportType(0x0A);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getRspDTCAndStatusRecords(ok).size(), 12u);
    if (!allCases())
        return;

    s->setReqReportType(0x04);
    s->setReqDTCMaskRecord(0x123456);
    s->setReqDTCSnapshotRecordNumber(0xFF);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getRspDTCAndStatusRecord(ok), 0x1234562Fu);
    EXPECT_EQ(s->getRspDTCSnapshotRecords(ok), (Bytes{0x01, 0x02}));

    s->setReqReportType(0x06);
    s->setReqDTCMaskRecord(0x123456);
    s->setReqDTCExtDataRecordNumber(0xFF);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getRspDTCExtDataRecords(ok), (Bytes{0x10, 0xAA}));

    s->setReqReportType(0x14);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getRspDTCFaultDetectionCounterRecords(ok),
              (Bytes{0x12, 0x34, 0x56, 0x05, 0x0A, 0x0B, 0x0C, 0x7F, 0xC1, 0x00, 0x00, 0x00}));

    s->setReqReportType(0x42);
    s->setReqFunctionalGroupIdentifier(0x33);
    s->setReqDTCSeverityMaskRecord({0xFF, 0x20});
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->getRspFunctionalGroupIdentifier(ok), 0x33);
    EXPECT_EQ(s->getRspDTCSeverityAvailabilityMask(ok), 0xE0);
    EXPECT_EQ(s->getRspDTCAndSeverityRecords(ok), (Bytes{0x20, 0x12, 0x34, 0x56, 0x2F}));
}

TEST_P(UdsServerThreaded, LongRecordAndLinWithNad)
{
    auto s = make<Service_UDS_ReadDataByIdentifier>(&P_::createNewReadByIdentifier);
    s->setResponseBlockSize(16);
    s->setRequestIdentifier(0xF1A0);
    ASSERT_EQ(s->executeService(), 0);
    EXPECT_EQ(s->ServiceBase::getResponseDataSize(), 4095u);
    EXPECT_EQ(s->getResponseData(), pattern(4092, 0x20));

    auto lin = serve(kLin);
    EXPECT_EQ(lin->getNAD(), 0x7F);
    auto onLin = make<Service_UDS_ReadDataByIdentifier>(&P_::createNewReadByIdentifier, lin);
    // The wait for each polled frame's read-back: far beyond the link's
    // turn on a busy machine.
    onLin->setTimeoutFrame(200);
    onLin->setRequestIdentifier(0xF190);
    ASSERT_EQ(onLin->executeService(), 0);
    EXPECT_EQ(onLin->getResponseData(), kVin);
    onLin->setRequestIdentifier(0x1234);
    EXPECT_EQ(onLin->executeService(), 0x31);
}

INSTANTIATE_TEST_SUITE_P(Links, UdsServerThreaded,
                         ::testing::Values(kxsim::LinkKind::Pty, kxsim::LinkKind::Tcp, kxsim::LinkKind::Udp),
                         [](const ::testing::TestParamInfo<kxsim::LinkKind>& info) {
                             return info.param == kxsim::LinkKind::Pty   ? std::string("Pty")
                                    : info.param == kxsim::LinkKind::Tcp ? std::string("Tcp")
                                                                         : std::string("Udp");
                         });

} // namespace

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int failStart(utils::AbstractThread&) { return -1; }

std::vector<long> gapsMs(const std::vector<Clock::time_point>& times, std::size_t from = 0)
{
    std::vector<long> gaps;
    for (std::size_t i = from + 1; i < times.size(); ++i)
        gaps.push_back(static_cast<long>(std::chrono::duration_cast<milliseconds>(times[i] - times[i - 1]).count()));
    return gaps;
}

struct TesterPresentThreaded : UdsServerThreaded {
    std::shared_ptr<Service_UDS_TesterPresent> tester()
    {
        return make<Service_UDS_TesterPresent>(&P_::createNewTesterPresent);
    }
    std::size_t count() const { return server->testerPresentTimes().size(); }
};

TEST_P(TesterPresentThreaded, CycleRequestsAtTheCycleTime)
{
    auto tp = tester();
    const auto start = Clock::now();
    ASSERT_TRUE(tp->setCycleTime(100));
    std::this_thread::sleep_for(milliseconds(1050));
    ASSERT_TRUE(tp->setCycleTime(0));
    const auto times = server->testerPresentTimes();
    ASSERT_GE(times.size(), 5u);
    EXPECT_LE(times.size(), 11u);
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(times.front() - start).count(), 100);
    for (long gap : gapsMs(times))
        EXPECT_GE(gap, 95);
    EXPECT_EQ(server->dtcs().size(), 3u);  // the server saw nothing else
    ecu->withPeer(kCan, [](kxsim::SimIsoTpNode& peer) {
        for (const Bytes& request : peer.received())
            EXPECT_EQ(request, (Bytes{0x3E, 0x80}));
    });
}

TEST_P(TesterPresentThreaded, NewCycleTimeChangesThePeriodOfTheOneThread)
{
    auto tp = tester();
    ASSERT_TRUE(tp->setCycleTime(100));
    ASSERT_TRUE(kxtest::waitFor([&] { return count() >= 2; }, 5000));
    ASSERT_TRUE(tp->setCycleTime(500));
    // The running sleep still ends in a request, and one sent just before the
    // change may be seen after it: the gaps count from the second request
    // seen after the change.
    const std::size_t changed = count();
    ASSERT_TRUE(kxtest::waitFor([&] { return count() >= changed + 2; }, 5000));
    const std::size_t from = count() - 1;
    ASSERT_TRUE(kxtest::waitFor([&] { return count() >= from + 3; }, 5000));
    const auto times = server->testerPresentTimes();
    tp->setCycleTime(0);
    // One request per 500 ms; a second thread, whatever its phase, would
    // leave a gap of 250 ms or less.
    const auto gaps = gapsMs(times, from);
    ASSERT_GE(gaps.size(), 2u);
    for (long gap : gaps)
        EXPECT_GE(gap, 400);
}

TEST_P(TesterPresentThreaded, ZeroStopsWithinOneExecution)
{
    auto tp = tester();
    ASSERT_TRUE(tp->setCycleTime(20000));
    std::this_thread::sleep_for(milliseconds(100));
    const auto t0 = Clock::now();
    ASSERT_TRUE(tp->setCycleTime(0));
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - t0).count(), 500);
    EXPECT_EQ(count(), 1u);
    // A new cycle starts a new thread.
    ASSERT_TRUE(tp->setCycleTime(100));
    std::this_thread::sleep_for(milliseconds(150));
    tp->setCycleTime(0);
    const std::size_t n = count();
    EXPECT_GE(n, 2u);
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(count(), n);
}

TEST_P(TesterPresentThreaded, LostProtocolEndsTheCycleUntilZero)
{
    auto tp = tester();
    ASSERT_TRUE(tp->setCycleTime(50));
    std::this_thread::sleep_for(milliseconds(120));
    tp->setParent(nullptr);  // the next execution answers -100002
    std::this_thread::sleep_for(milliseconds(150));
    const std::size_t ended = count();
    tp->setParent(can);
    // The ended cycle is held: a non-zero value starts nothing.
    ASSERT_TRUE(tp->setCycleTime(50));
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(count(), ended);
    ASSERT_TRUE(tp->setCycleTime(0));
    ASSERT_TRUE(tp->setCycleTime(50));
    std::this_thread::sleep_for(milliseconds(200));
    tp->setCycleTime(0);
    EXPECT_GT(count(), ended);
}

TEST_P(TesterPresentThreaded, FailedStartIsReportedAndHoldsNothing)
{
    auto tp = tester();
    tp->setThreadStarter(&failStart);
    EXPECT_FALSE(tp->setCycleTime(50));
    EXPECT_FALSE(tp->setCycleTime(50));  // tried again, not held as ended
    tp->setThreadStarter(nullptr);
    EXPECT_TRUE(tp->setCycleTime(50));
    EXPECT_TRUE(kxtest::waitFor([&] { return count() >= 2; }, 5000));
    tp->setCycleTime(0);
}

TEST_P(TesterPresentThreaded, CycleHoldingTheLastReferenceEndsCleanly)
{
    std::weak_ptr<Service_UDS_TesterPresent> watch;
    {
        auto tp = tester();
        watch = tp;
        ASSERT_TRUE(tp->setCycleTime(30));
        std::this_thread::sleep_for(milliseconds(50));
        tp->setParent(nullptr);  // the cycle holds the only reference now
    }
    const auto deadline = Clock::now() + milliseconds(3000);
    while (!watch.expired() && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(watch.expired());

    // Destroyed while sleeping: the destructor wakes and joins the cycle.
    auto tp = tester();
    ASSERT_TRUE(tp->setCycleTime(20000));
    std::this_thread::sleep_for(milliseconds(50));
    const auto t0 = Clock::now();
    tp->setParent(nullptr);
    tp->setCycleTime(0);
    tp.reset();
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - t0).count(), 500);
}

INSTANTIATE_TEST_SUITE_P(Pty, TesterPresentThreaded, ::testing::Values(kxsim::LinkKind::Pty));

} // namespace
