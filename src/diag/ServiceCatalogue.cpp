// The service factories of Protocol_ISO_TP: one row per create entry with the
// service ids and default bytes its service starts with.

#include "diag/Protocol_ISO_TP.h"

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

namespace kestrix {
namespace {

// What a new service holds: its ids and the bytes after them. A byte of -1
// ends a list.
struct CatalogueEntry {
    int16_t serviceId;
    int16_t responseServiceId;
    int16_t request[2];
    int16_t response[1];
};

constexpr CatalogueEntry kPlain{-1, -1, {-1, -1}, {-1}};
constexpr CatalogueEntry kDiagnosticSessionControl{0x10, 0x50, {0x01, -1}, {-1}};
constexpr CatalogueEntry kECUReset{0x11, 0x51, {0x01, -1}, {-1}};
constexpr CatalogueEntry kSecurityAccess{0x27, 0x67, {0x01, -1}, {-1}};
constexpr CatalogueEntry kCommunicationControl{0x28, 0x68, {0x00, 0x01}, {-1}};
constexpr CatalogueEntry kTesterPresent{0x3E, 0x7E, {0x80, -1}, {-1}};
constexpr CatalogueEntry kAccessTimingParameter{0x83, 0xC3, {0x03, -1}, {-1}};
constexpr CatalogueEntry kSecuredDataTransmission{0x84, 0xC4, {-1, -1}, {-1}};
constexpr CatalogueEntry kControlDTCSetting{0x85, 0xC5, {0x01, -1}, {-1}};
constexpr CatalogueEntry kResponseOnEvent{0x86, 0xC6, {-1, -1}, {-1}};
constexpr CatalogueEntry kLinkControl{0x87, 0xC7, {-1, -1}, {-1}};
constexpr CatalogueEntry kReadDataByIdentifier{0x22, 0x62, {-1, -1}, {-1}};
constexpr CatalogueEntry kReadMemoryByAddress{0x23, 0x63, {-1, -1}, {-1}};
constexpr CatalogueEntry kReadScalingDataByIdentifier{0x24, 0x64, {-1, -1}, {-1}};
constexpr CatalogueEntry kReadDataByPeriodicIdentifier{0x2A, 0x6A, {-1, -1}, {-1}};
constexpr CatalogueEntry kDynamicallyDefineDataIdentifier{0x2C, 0x6C, {-1, -1}, {-1}};
constexpr CatalogueEntry kWriteDataByIdentifier{0x2E, 0x6E, {-1, -1}, {-1}};
constexpr CatalogueEntry kWriteMemoryByAddress{0x3D, 0x7D, {-1, -1}, {-1}};
constexpr CatalogueEntry kClearDiagnosticInformation{0x14, 0x54, {-1, -1}, {-1}};
constexpr CatalogueEntry kReadDTCInformation{0x19, 0x59, {-1, -1}, {-1}};
constexpr CatalogueEntry kInputOutputControlByIdentifier{0x2F, 0x6F, {-1, -1}, {-1}};
constexpr CatalogueEntry kRoutineControl{0x31, 0x71, {-1, -1}, {-1}};
constexpr CatalogueEntry kRequestDownload{0x34, 0x74, {-1, -1}, {-1}};
constexpr CatalogueEntry kRequestUpload{0x35, 0x75, {-1, -1}, {-1}};
constexpr CatalogueEntry kTransferData{0x36, 0x76, {0x00, -1}, {0x00}};
constexpr CatalogueEntry kRequestTransferExit{0x37, 0x77, {-1, -1}, {-1}};
constexpr CatalogueEntry kRequestFileTransfer{0x38, 0x78, {-1, -1}, {-1}};

template <class Service>
std::shared_ptr<Service> makeService(Protocol_ISO_TP& protocol, const std::string& name,
                                     const CatalogueEntry& entry)
{
    auto service = std::make_shared<Service>(name, protocol);
    service->setServiceID(entry.serviceId);
    service->setResponseServiceID(entry.responseServiceId);
    for (uint64_t i = 0; i < std::size(entry.request) && entry.request[i] >= 0; ++i)
        service->setRequestValue(static_cast<uint64_t>(entry.request[i]), 8 * (i + 1), 8, BitOrderIntelSawtooth, true);
    for (uint64_t i = 0; i < std::size(entry.response) && entry.response[i] >= 0; ++i)
        service->setResponseValue(static_cast<uint64_t>(entry.response[i]), 8 * (i + 1), 8, BitOrderIntelSawtooth, true);
    return service;
}

std::shared_ptr<ServiceBase> attachService(Protocol_ISO_TP& protocol, std::shared_ptr<ServiceBase> service)
{
    service->setParent(protocol.getSharedPtr());
    return service;
}

} // namespace

#define KX_SERVICE_FACTORY(Factory, Class, entry)                                                      \
    std::shared_ptr<ServiceBase> Protocol_ISO_TP::Factory(const std::string& name, utils::PropertyTokenList&) \
    {                                                                                                  \
        return attachService(*this, makeService<Class>(*this, name, entry));                                  \
    }

KX_SERVICE_FACTORY(createDefaultService, ServiceISOTP, kPlain)
KX_SERVICE_FACTORY(createNewDiagnosticSessionControl, Service_UDS_DiagnosticSessionControl, kDiagnosticSessionControl)
KX_SERVICE_FACTORY(createNewECUReset, Service_UDS_ECUReset, kECUReset)
KX_SERVICE_FACTORY(createNewSecurityAccess, Service_UDS_SecuretyAccess, kSecurityAccess)
KX_SERVICE_FACTORY(createNewCommunicationControl, Service_UDS_CommunicationControl, kCommunicationControl)
KX_SERVICE_FACTORY(createNewAccessTimingParameter, Service_UDS_AccessTimingParameter, kAccessTimingParameter)
KX_SERVICE_FACTORY(createNewSecuredDataTransmission, Service_UDS_SecuredDataTransmission, kSecuredDataTransmission)
KX_SERVICE_FACTORY(createNewControlDTCSetting, Service_UDS_ControlDTCSetting, kControlDTCSetting)
KX_SERVICE_FACTORY(createNewResponseOnEvent, Service_UDS_ResponseOnEvent, kResponseOnEvent)
KX_SERVICE_FACTORY(createNewLinkControl, Service_UDS_LinkControl, kLinkControl)
KX_SERVICE_FACTORY(createNewReadByIdentifier, Service_UDS_ReadDataByIdentifier, kReadDataByIdentifier)
KX_SERVICE_FACTORY(createNewReadMemoryByAddress, Service_UDS_ReadMemoryByAddress, kReadMemoryByAddress)
KX_SERVICE_FACTORY(createNewReadScalingDataByIdentifier, Service_UDS_ReadScalingByIdentifier, kReadScalingDataByIdentifier)
KX_SERVICE_FACTORY(createNewReadDataByPeriodicIdentifier, Service_UDS_ReadDataByPeriodicIdentifier, kReadDataByPeriodicIdentifier)
KX_SERVICE_FACTORY(createNewDynamicallyDefineDataIdentifier, Service_UDS_DynamicallyDefineDataIdentifier, kDynamicallyDefineDataIdentifier)
KX_SERVICE_FACTORY(createNewWriteDataByIdentifier, Service_UDS_WriteDataByIdentifier, kWriteDataByIdentifier)
KX_SERVICE_FACTORY(createNewWriteMemoryByAddress, Service_UDS_WriteMemoryByAddress, kWriteMemoryByAddress)
KX_SERVICE_FACTORY(createNewClearDiagnosticInfromation, Service_UDS_ClearDiagnosticInformation, kClearDiagnosticInformation)
KX_SERVICE_FACTORY(createNewReadDTCInformation, Service_UDS_ReadDTCInformation, kReadDTCInformation)
KX_SERVICE_FACTORY(createNewInputOutputControlByIdentifier, Service_UDS_InputOutputControlByIdentifier, kInputOutputControlByIdentifier)
KX_SERVICE_FACTORY(createNewRoutineControl, Service_UDS_RoutineControl, kRoutineControl)
KX_SERVICE_FACTORY(createNewRequestDownload, Service_UDS_RequestDownload, kRequestDownload)
KX_SERVICE_FACTORY(createNewRequestUpload, Service_UDS_RequestUpload, kRequestUpload)
KX_SERVICE_FACTORY(createNewTransferData, Service_UDS_TransferData, kTransferData)
KX_SERVICE_FACTORY(createNewRequestTransferExit, Service_UDS_RequestTransferExit, kRequestTransferExit)
KX_SERVICE_FACTORY(createNewRequestFileTransfer, Service_UDS_RequestFileTransfer, kRequestFileTransfer)
#undef KX_SERVICE_FACTORY

std::shared_ptr<ServiceBase> Protocol_ISO_TP::createNewTesterPresent(const std::string& name, utils::PropertyTokenList&)
{
    auto service = makeService<Service_UDS_TesterPresent>(*this, name, kTesterPresent);
    // Each execution sends the request and awaits no response.
    service->setTimeoutResponse(0);
    return attachService(*this, std::move(service));
}

} // namespace kestrix
