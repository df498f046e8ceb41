// The handle-API face of a channel's diagnostic protocol: the settings that
// every new service copies, the first-frame callback and the child "service"
// (ProtocolBase), and the ISO-TP settings and the create entries of the
// services (Protocol_ISO_TP).

#include "diag/Protocol_ISO_TP.h"

#include "diag/DiagPropertyEntries.h"
#include "diag/ServiceBase.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using Base = ProtocolBase;
using Iso = Protocol_ISO_TP;

// A service is handed out as the face of its own class, the one its
// callbacks receive, so that a callback sees the handle its caller holds.
utils::PropertyManagerPtr faceOf(const std::shared_ptr<ServiceBase>& service)
{
    return service ? service->getPropertyManager() : utils::PropertyManagerPtr();
}

class ServiceChild : public utils::PropertyFollowInterface<Base> {
public:
    Result followIndex(Base& protocol, uint64_t index) const override
    {
        return faceOf(protocol.getServiceByIndex(index));
    }
    Result followName(Base& protocol, const std::string& name) const override
    {
        return faceOf(protocol.getServiceByName(name));
    }
};

const ServiceChild kServiceChild;

// Makes a service by one of the protocol's factories; a service without a
// face cannot be handed out and does not stay.
template <auto Factory>
class ServiceCreate : public utils::PropertyCreateInterface<Iso> {
public:
    utils::PropertyManagerPtr create(Iso& protocol, const std::string& name,
                                     utils::PropertyTokenList& tokens) const override
    {
        const std::shared_ptr<ServiceBase> service = (protocol.*Factory)(name, tokens);
        utils::PropertyManagerPtr face = faceOf(service);
        if (service && !face)
            service->setParent(nullptr);
        return face;
    }
};

template <auto Factory>
constexpr const utils::PropertyCreateInterface<Iso>* make = &utils::descriptor<ServiceCreate<Factory>>;

[[maybe_unused]] const bool kProtocolBaseTables = utils::PropertyManager<Base>::fillTables(
    {
        {"name", rw<Base, &Base::getName, &Base::setName>},
        {"index", ro<Base, &Base::getIndex>},
        {"service_count", ro<Base, &Base::getServiceCount<>>},
        {"isolated_from_sdf", rw<Base, &Base::getSDFIsolated, &Base::setSDFIsolated>},
        {"extend_frameid", rw<Base, &Base::getUse29BitIDs, &Base::setUse29BitIDs>},
        {"lin_version", rw<Base, &Base::getLinVersion, &Base::setLinVersion>},
        {"slave_only", rw<Base, &Base::getLinSlaveOnly, &Base::setLinSlaveOnly>},
        {"padding", rw<Base, &Base::getPaddingByte, &Base::setPaddingByte>},
        {"timeout_response", rw<Base, &Base::getTimeoutResponse, &Base::setTimeoutResponse>},
        {"timeout_frame", rw<Base, &Base::getTimeoutFrame, &Base::setTimeoutFrame>},
        {"req_slottime", rw<Base, &Base::getRequestSlotTime, &Base::setRequestSlotTime>},
        {"rsp_slottime", rw<Base, &Base::getResponseSlotTime, &Base::setResponseSlotTime>},
        {"req_frame_id", rw<Base, &Base::getRequestFrameID, &Base::setRequestFrameID>},
        {"rsp_frame_id", rw<Base, &Base::getResponseFrameID, &Base::setResponseFrameID>},
        {"ff_callback", wo<Base, &Base::setFirstFrameCallback>},
    },
    {{"service", &kServiceChild}});

[[maybe_unused]] const bool kProtocolIsoTpTables = utils::PropertyManager<Iso>::fillTables(
    {
        {"node_address", rw<Iso, &Iso::getNAD, &Iso::setNAD>},
        {"blocksize", rw<Iso, &Iso::getBlockSize, &Iso::setBlockSize>},
        {"optimize", rw<Iso, &Iso::getOptimize, &Iso::setOptimize>},
        {"frame_length", rw<Iso, &Iso::getFrameLength, &Iso::setFrameLength>},
        {"max_flow_wait", rw<Iso, &Iso::getMaxFlowWait, &Iso::setMaxFlowWait>},
        {"max_continue_count", rw<Iso, &Iso::getMaxContinueCount, &Iso::setMaxContinueCount>},
    },
    {},
    // The keys are the system's own, "new_cleardiagnosticinfromation" included.
    {
        {"new_service", make<&Iso::createDefaultService>},
        {"new_diagnosticsessioncontrol", make<&Iso::createNewDiagnosticSessionControl>},
        {"new_ecureset", make<&Iso::createNewECUReset>},
        {"new_securityaccess", make<&Iso::createNewSecurityAccess>},
        {"new_communicationcontrol", make<&Iso::createNewCommunicationControl>},
        {"new_testerpresent", make<&Iso::createNewTesterPresent>},
        {"new_accesstimingparameter", make<&Iso::createNewAccessTimingParameter>},
        {"new_secureddatatransmission", make<&Iso::createNewSecuredDataTransmission>},
        {"new_controldtcsetting", make<&Iso::createNewControlDTCSetting>},
        {"new_responseonevent", make<&Iso::createNewResponseOnEvent>},
        {"new_linkcontrol", make<&Iso::createNewLinkControl>},
        {"new_readdatabyidentifier", make<&Iso::createNewReadByIdentifier>},
        {"new_readmemorybyaddress", make<&Iso::createNewReadMemoryByAddress>},
        {"new_readscalingdatabyidentifier", make<&Iso::createNewReadScalingDataByIdentifier>},
        {"new_readdatabyperiodicidentifier", make<&Iso::createNewReadDataByPeriodicIdentifier>},
        {"new_dynamicallydefinedataidentifier", make<&Iso::createNewDynamicallyDefineDataIdentifier>},
        {"new_writedatabyidentifier", make<&Iso::createNewWriteDataByIdentifier>},
        {"new_writememorybyaddress", make<&Iso::createNewWriteMemoryByAddress>},
        {"new_cleardiagnosticinfromation", make<&Iso::createNewClearDiagnosticInfromation>},
        {"new_readdtcinformation", make<&Iso::createNewReadDTCInformation>},
        {"new_inputoutputcontrolbyidentifier", make<&Iso::createNewInputOutputControlByIdentifier>},
        {"new_routinecontrol", make<&Iso::createNewRoutineControl>},
        {"new_requestdownload", make<&Iso::createNewRequestDownload>},
        {"new_requestupload", make<&Iso::createNewRequestUpload>},
        {"new_transferdata", make<&Iso::createNewTransferData>},
        {"new_requesttransferexit", make<&Iso::createNewRequestTransferExit>},
        {"new_requestfiletransfer", make<&Iso::createNewRequestFileTransfer>},
    });

} // namespace

// The ISO-TP face is defined with its table, so that a program that has the
// class has its table too (ProtocolBase's face lies in channel/ with the class).
std::shared_ptr<utils::PropertyManagerInterface> Protocol_ISO_TP::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Protocol_ISO_TP>>(*this);
}

} // namespace kestrix
