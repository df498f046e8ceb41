#pragma once
// ReadDTCInformation (0x19 / 0x59): fields whose presence and position follow
// from the report type (byte 1) of their own message, read on every access.
// Setting the report type also sets the minimal message lengths of that type.
//
// Every getter sets ok: true when the report type carries the field and the
// message holds it. Every setter answers false, changing nothing, for a
// report type without the field or a byte string of the wrong size.

#include "diag/Service_UDS_Base.h"

namespace kestrix {

class Service_UDS_ReadDTCInformation
    : public utils::DerivedPropertyManager<Service_UDS_ReadDTCInformation, Service_UDS_Base> {
public:
    using DerivedPropertyManager::DerivedPropertyManager;

    std::shared_ptr<utils::PropertyManagerInterface> getPropertyManager() override;

    // The minimal request and response lengths of a report type (1 and 1
    // outside 0x01 to 0x55).
    static unsigned char requestLengthOf(unsigned char reportType);
    static unsigned char responseLengthOf(unsigned char reportType);
    // Sets the request length (when "req_simulate" is on) and the response
    // length (when "rsp_simulate" is on) of the report type.
    void setReportTypeLengths(unsigned char reportType);

    unsigned char getReqReportType(bool& ok) const;
    bool setReqReportType(unsigned char type);
    unsigned char getRspReportType(bool& ok) const;
    bool setRspReportType(unsigned char type);

    unsigned char getReqDTCStatusMask(bool& ok) const;
    bool setReqDTCStatusMask(unsigned char mask);
    unsigned int getReqDTCMaskRecord(bool& ok) const;
    // -100096 above 0xFFFFFF, -100099 for a report type without it, else 0.
    int setReqDTCMaskRecord(unsigned int record);
    Bytes getReqDTCMaskRecordBin(bool& ok) const;
    bool setReqDTCMaskRecordBin(Bytes record);
    unsigned char getReqDTCSnapshotRecordNumber(bool& ok) const;
    bool setReqDTCSnapshotRecordNumber(unsigned char number);
    unsigned char getReqDTCStoredDataRecordNumber(bool& ok) const;
    bool setReqDTCStoredDataRecordNumber(unsigned char number);
    unsigned char getReqDTCExtDataRecordNumber(bool& ok) const;
    bool setReqDTCExtDataRecordNumber(unsigned char number);
    Bytes getReqDTCSeverityMaskRecord(bool& ok) const;
    bool setReqDTCSeverityMaskRecord(Bytes record);
    unsigned char getReqMemorySelection(bool& ok) const;
    bool setReqMemorySelection(unsigned char selection);
    unsigned char getReqFunctionalGroupIdentifier(bool& ok) const;
    bool setReqFunctionalGroupIdentifier(unsigned char identifier);

    unsigned char getRspDTCStatusAvailabilityMask(bool& ok) const;
    bool setRspDTCStatusAvailabilityMask(unsigned char mask);
    unsigned char getRspDTCFormatIdentifier(bool& ok) const;
    bool setRspDTCFormatIdentifier(unsigned char format);
    unsigned short getRspDTCCount(bool& ok) const;
    bool setRspDTCCount(unsigned short count);
    unsigned int getRspDTCAndStatusRecord(bool& ok) const;
    bool setRspDTCAndStatusRecord(unsigned int record);
    Bytes getRspDTCAndStatusRecords(bool& ok) const;
    bool setRspDTCAndStatusRecords(Bytes records);
    Bytes getRspDTCRecords(bool& ok) const;
    bool setRspDTCRecords(Bytes records);
    Bytes getRspDTCSnapshotRecords(bool& ok) const;
    bool setRspDTCSnapshotRecords(Bytes records);
    Bytes getRspDTCStoredDataRecords(bool& ok) const;
    bool setRspDTCStoredDataRecords(Bytes records);
    Bytes getRspDTCExtDataRecords(bool& ok) const;
    bool setRspDTCExtDataRecords(Bytes records);
    Bytes getRspDTCAndSeverityRecords(bool& ok) const;
    bool setRspDTCAndSeverityRecords(Bytes records);
    Bytes getRspDTCFaultDetectionCounterRecords(bool& ok) const;
    bool setRspDTCFaultDetectionCounterRecords(Bytes records);
    unsigned char getRspMemorySelection(bool& ok) const;
    bool setRspMemorySelection(unsigned char selection);
    unsigned char getRspDTCSeverityAvailabilityMask(bool& ok) const;
    bool setRspDTCSeverityAvailabilityMask(unsigned char mask);
    unsigned char getRspDTCExtDataRecordNumber(bool& ok) const;
    bool setRspDTCExtDataRecordNumber(unsigned char number);
    unsigned char getRspFunctionalGroupIdentifier(bool& ok) const;
    bool setRspFunctionalGroupIdentifier(unsigned char identifier);

private:
    void applyLengths(Access& access, unsigned char reportType) const;
    void setReportType(unsigned char type, bool request);
};

} // namespace kestrix
