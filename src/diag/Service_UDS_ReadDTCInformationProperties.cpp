// The handle-API names of ReadDTCInformation. Which fields a message carries, and where, follows
// its report type: a getter that finds its field absent answers -100095, a setter -100099.

#include "diag/Service_UDS_ReadDTCInformation.h"

#include "diag/DiagPropertyEntries.h"

namespace kestrix {
namespace {

using namespace diag_entries;
using S = Service_UDS_ReadDTCInformation;

// One record as a number, the records as bytes, under both names.
constexpr const utils::PropertyInterface<S>* kDtcAndStatus =
    nb<S, &S::getRspDTCAndStatusRecord, &S::setRspDTCAndStatusRecord, &S::getRspDTCAndStatusRecords,
       &S::setRspDTCAndStatusRecords>;

[[maybe_unused]] const bool kTables = utils::PropertyManager<S>::fillTables({
    {"req_dtcextdatarecordnumber", rw<S, &S::getReqDTCExtDataRecordNumber, &S::setReqDTCExtDataRecordNumber>},
    {"req_dtcmaskrecord", nb<S, &S::getReqDTCMaskRecord, &S::setReqDTCMaskRecord, &S::getReqDTCMaskRecordBin,
                             &S::setReqDTCMaskRecordBin>},
    {"req_dtcseveritymaskrecord", rw<S, &S::getReqDTCSeverityMaskRecord, &S::setReqDTCSeverityMaskRecord>},
    {"req_dtcsnapshotrecordnumber", rw<S, &S::getReqDTCSnapshotRecordNumber, &S::setReqDTCSnapshotRecordNumber>},
    {"req_dtcstatusmask", rw<S, &S::getReqDTCStatusMask, &S::setReqDTCStatusMask>},
    {"req_dtcstoreddatarecordnumber",
     rw<S, &S::getReqDTCStoredDataRecordNumber, &S::setReqDTCStoredDataRecordNumber>},
    {"req_functionalgroupidentifier",
     rw<S, &S::getReqFunctionalGroupIdentifier, &S::setReqFunctionalGroupIdentifier>},
    {"req_memoryselection", rw<S, &S::getReqMemorySelection, &S::setReqMemorySelection>},
    {"req_subfunction", rw<S, &S::getReqReportType, &S::setReqReportType>},
    {"rsp_dtcandstatusrecord", kDtcAndStatus},
    {"rsp_dtcandstatusrecords", kDtcAndStatus},
    {"rsp_dtcandseverityrecords", rw<S, &S::getRspDTCAndSeverityRecords, &S::setRspDTCAndSeverityRecords>},
    {"rsp_dtccount", rw<S, &S::getRspDTCCount, &S::setRspDTCCount>},
    {"rsp_dtcextdatarecordnumber", rw<S, &S::getRspDTCExtDataRecordNumber, &S::setRspDTCExtDataRecordNumber>},
    {"rsp_dtcextdatarecords", rw<S, &S::getRspDTCExtDataRecords, &S::setRspDTCExtDataRecords>},
    {"rsp_dtcfaultdetectioncounterrecord",
     rw<S, &S::getRspDTCFaultDetectionCounterRecords, &S::setRspDTCFaultDetectionCounterRecords>},
    {"rsp_dtcformatidentifier", rw<S, &S::getRspDTCFormatIdentifier, &S::setRspDTCFormatIdentifier>},
    {"rsp_dtcrecords", rw<S, &S::getRspDTCRecords, &S::setRspDTCRecords>},
    {"rsp_dtcseverityavailabilitymask",
     rw<S, &S::getRspDTCSeverityAvailabilityMask, &S::setRspDTCSeverityAvailabilityMask>},
    {"rsp_dtcsnapshotrecords", rw<S, &S::getRspDTCSnapshotRecords, &S::setRspDTCSnapshotRecords>},
    {"rsp_dtcstatusavailabilitymask",
     rw<S, &S::getRspDTCStatusAvailabilityMask, &S::setRspDTCStatusAvailabilityMask>},
    {"rsp_dtcstoreddatarecords", rw<S, &S::getRspDTCStoredDataRecords, &S::setRspDTCStoredDataRecords>},
    {"rsp_functionalgroupidentifier",
     rw<S, &S::getRspFunctionalGroupIdentifier, &S::setRspFunctionalGroupIdentifier>},
    {"rsp_memoryselection", rw<S, &S::getRspMemorySelection, &S::setRspMemorySelection>},
    {"rsp_subfunction", rw<S, &S::getRspReportType, &S::setRspReportType>},
});

} // namespace

// Defined with the tables, so that a program that has the class has them too.
std::shared_ptr<utils::PropertyManagerInterface> Service_UDS_ReadDTCInformation::getPropertyManager()
{
    return utils::managerPartOf<utils::PropertyManager<Service_UDS_ReadDTCInformation>>(*this);
}

} // namespace kestrix
