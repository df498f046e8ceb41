// Fuzzes the message layouts of the 26 UDS service classes: request and
// response bytes from the input, then every getter of every class (the DTC
// fields under the report types the bytes carry, the file-transfer chains
// with the lengths they carry), then setter calls with values from the input.
// No crash, no read outside the bytes, and no message growing beyond what it
// held plus the bytes given plus the widest field a length can place. Then
// the class's named properties: every name read into a buffer of a capacity
// from the input (no byte written past it) and through both number faces,
// and names written with values and bytes from the input.

#include "channel/Channel.h"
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

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kestrix;
using Bytes = std::vector<uint8_t>;

namespace {

// Aborts on a broken rule, which ends the process so that the fuzzer keeps the input. Unlike
// assert, it still works in a build with NDEBUG set.
void check(bool ok)
{
    // A plain return tells the fuzzer that the input was fine, so a broken rule has to end the
    // process to be noticed.
    if (!ok)
        std::abort();
}

// Values taken from the input in turn; zeros once it is used up.
struct Input {
    // Borrowed from the fuzzer for the length of one call; nothing here owns or frees it.
    const uint8_t* data;
    size_t size;
    // Stays at or below size: it moves on only after a test against size, and stops there once the
    // input is used up.
    size_t at = 0;

    // Tells a used-up input from one that really holds zeros, which u8() alone cannot. The step
    // loops use it to stop early instead of repeating setters with zeros.
    bool more() const { return at < size; }
    uint8_t u8() { return at < size ? data[at++] : 0; }
    // Takes two bytes. If just one is left, the other counts as zero, so a short input needs no
    // special case in the callers.
    uint16_t u16() { return static_cast<uint16_t>(u8() << 8 | u8()); }
    // The cast comes before the shift because a uint16_t would be promoted to int, and 0xFFFF
    // shifted left by 16 does not fit a 32-bit int.
    uint32_t u32() { return static_cast<uint32_t>(u16()) << 16 | u16(); }
    // Widened first for the same reason: shifting a 32-bit value by 32 is undefined.
    unsigned long long u64() { return static_cast<unsigned long long>(u32()) << 32 | u32(); }
    // A byte string: a length byte (the highest values pick long strings,
    // up to 64 KiB) and as many bytes, zeros past the input's end.
    Bytes bytes()
    {
        // Zero once the input is used up, which gives an empty string, so late setter calls also
        // try the empty case.
        const uint8_t n = u8();
        // Below 0xF0 the length is 0 to 39: 0x2A is 42 and gives 2. From 0xF0 on it is a power of
        // two: 0xF0 gives 1 << 1 = 2, 0xF4 gives 1 << 5 = 32 and 0xFF gives 1 << 16 = 65536. The
        // size checks further down rely on 65536 as the upper limit, so a larger length here has
        // to be matched there.
        const size_t length = n < 0xF0 ? n % 40 : size_t{1} << (n - 0xF0 + 1);
        // Filled with zeros at full length first, so the copy may stop early. A few input bytes
        // can therefore stand for a long string: 0xFF followed by three bytes gives 65536 bytes,
        // of which the last 65533 are zero.
        Bytes out(length, 0);
        for (size_t i = 0; i < length && at < size; ++i)
            out[i] = data[at++];
        // The cursor now stands behind the bytes copied, so the next value starts there and no
        // input byte is used twice.
        return out;
    }
};

// Growth a length field of the message can cause besides the bytes given: a
// path or width of up to 65535 bytes and two size fields of that width.
constexpr uint64_t kWidestField = 3 * 65536 + 64;

using Factory = std::shared_ptr<ServiceBase> (Protocol_ISO_TP::*)(const std::string&, utils::PropertyTokenList&);

// Calls the factory through a member pointer and narrows the result to S. The cast gives an empty
// pointer when the factory makes some other class, and nothing here tests for that, so S and the
// factory must be paired correctly in makeTargets.
template <class S>
std::shared_ptr<S> make(Protocol_ISO_TP& protocol, Factory factory)
{
    // A named variable is needed because Factory takes the list by non-const reference, which a
    // temporary cannot bind to.
    utils::PropertyTokenList none;
    return std::dynamic_pointer_cast<S>((protocol.*factory)("fuzz", none));
}

// The results are dropped, here and in the other read functions: what counts is that each getter
// works on whatever bytes the message holds. It runs once on the bytes from the input and again
// after each write step, when a setter may have changed lengths or moved fields.
void readAccessTimingParameter(Service_UDS_AccessTimingParameter& s)
{
    (void)s.getRequestTimingParameterAccessType();
    (void)s.getTimingParameterRequestRecord();
    (void)s.getResponseTimingParameterAccessType();
    (void)s.getTimingParameterResponseRecord();
}

// One call makes one change: a selector byte picks the setter, then the setter's argument is drawn
// from the same input. The other write functions follow this pattern, so the order of the setters
// across steps is up to the input and may be one that no real caller would use.
void writeAccessTimingParameter(Service_UDS_AccessTimingParameter& s, Input& in)
{
    // The divisor must equal the number of cases. If it is too small, the last setters are never
    // called; if it is too large, some steps do nothing. Adding or moving a case also changes what
    // stored inputs do.
    switch (in.u8() % 4) {
    case 0: (void)s.setRequestTimingParameterAccessType(in.u8()); break;
    case 1: (void)s.setTimingParameterRequestRecord(in.bytes()); break;
    case 2: (void)s.setResponseTimingParameterAccessType(in.u8()); break;
    case 3: (void)s.setTimingParameterResponseRecord(in.bytes()); break;
    default: break;
    }
}

void readClearDiagnosticInformation(Service_UDS_ClearDiagnosticInformation& s)
{
    (void)s.getRequestGroupOfDTCNumber();
}

void writeClearDiagnosticInformation(Service_UDS_ClearDiagnosticInformation& s, Input& in)
{
    // The remainder is 0 for any byte, so the one setter always runs. The selector byte is still
    // consumed, which keeps the input laid out as for the classes with several setters.
    switch (in.u8() % 1) {
    // Four input bytes are drawn although a DTC number in UDS has three, so the setter also meets
    // values wider than its field.
    case 0: (void)s.setRequestGroupOfDTCNumber(in.u32()); break;
    default: break;
    }
}

void readCommunicationControl(Service_UDS_CommunicationControl& s)
{
    (void)s.getRequestControlType();
    (void)s.getCommunicationType();
    (void)s.getNodeIdentificationNumber();
    (void)s.getResponseControlType();
}

void writeCommunicationControl(Service_UDS_CommunicationControl& s, Input& in)
{
    switch (in.u8() % 4) {
    case 0: (void)s.setRequestControlType(in.u8()); break;
    case 1: (void)s.setCommunicationType(in.u8()); break;
    // The one two-byte argument in this class; the other three setters take a single byte each.
    case 2: (void)s.setNodeIdentificationNumber(in.u16()); break;
    case 3: (void)s.setResponseControlType(in.u8()); break;
    default: break;
    }
}

void readControlDTCSetting(Service_UDS_ControlDTCSetting& s)
{
    (void)s.getRequestDTCSettingType();
    (void)s.getDTCSettingControlOperationRecord();
    (void)s.getResponseDTCSettingType();
}

void writeControlDTCSetting(Service_UDS_ControlDTCSetting& s, Input& in)
{
    switch (in.u8() % 3) {
    case 0: (void)s.setRequestDTCSettingType(in.u8()); break;
    // The record may be empty or up to 65536 bytes long, and may arrive before any setting type
    // was written, since the input decides the order.
    case 1: (void)s.setDTCSettingControlOperationRecord(in.bytes()); break;
    case 2: (void)s.setResponseDTCSettingType(in.u8()); break;
    default: break;
    }
}

void readDiagnosticSessionControl(Service_UDS_DiagnosticSessionControl& s)
{
    (void)s.getRequestDiagnostigSessionType();
    (void)s.getResponseDiagnostigSessionType();
    (void)s.getResponseSessionParameterRecord();
    (void)s.getTimingSupport();
    (void)s.getEnhancedTimingSupport();
}

void writeDiagnosticSessionControl(Service_UDS_DiagnosticSessionControl& s, Input& in)
{
    switch (in.u8() % 5) {
    case 0: (void)s.setRequestDiagnostigSessionType(in.u8()); break;
    case 1: (void)s.setResponseDiagnostigSessionType(in.u8()); break;
    // Sets the parameter record as raw bytes, while the next two cases set timing values as
    // numbers. Mixing them lets a number be written after the record was made empty or very long.
    case 2: (void)s.setResponseSessionParameterRecord(in.bytes()); break;
    case 3: (void)s.setTimingSupport(in.u16()); break;
    case 4: (void)s.setEnhancedTimingSupport(in.u16()); break;
    default: break;
    }
}

// No getter is called for this class. It still has an entry in makeTargets, so its raw messages
// and its named properties are driven like those of the others.
void readDynamicallyDefineDataIdentifier(Service_UDS_DynamicallyDefineDataIdentifier& s)
{
    (void)s;
}

// Takes nothing from the input, so the write loop runs its full count of steps without moving the
// cursor, and driveTables gets what is left. The loop ends only because its steps are limited.
void writeDynamicallyDefineDataIdentifier(Service_UDS_DynamicallyDefineDataIdentifier& s, Input& in)
{
    (void)s;
    (void)in;
}

void readECUReset(Service_UDS_ECUReset& s)
{
    (void)s.getRequestResetType();
    (void)s.getResponseResetType();
    (void)s.getResponseDownTime();
}

void writeECUReset(Service_UDS_ECUReset& s, Input& in)
{
    switch (in.u8() % 3) {
    case 0: (void)s.setRequestResetType(in.u8()); break;
    case 1: (void)s.setResponseResetType(in.u8()); break;
    // Written whatever the reset type is, so the setter also meets a response whose type would not
    // carry a down time.
    case 2: (void)s.setResponseDownTime(in.u8()); break;
    default: break;
    }
}

void readInputOutputControlByIdentifier(Service_UDS_InputOutputControlByIdentifier& s)
{
    (void)s.getRequestDataIdentifier();
    (void)s.getControlOperationRecord();
    (void)s.getResponseDataIdentifier();
    (void)s.getResponseControlStatusRecord();
}

void writeInputOutputControlByIdentifier(Service_UDS_InputOutputControlByIdentifier& s, Input& in)
{
    switch (in.u8() % 4) {
    case 0: (void)s.setRequestDataIdentifier(in.u16()); break;
    // The spelling is that of the class, and getter and setter differ in it: the getter called
    // above is getControlOperationRecord. The names have to be copied as declared and cannot be
    // derived from one another.
    case 1: (void)s.setControlOpertaionRecord(in.bytes()); break;
    case 2: (void)s.setResponseDataIdentifier(in.u16()); break;
    case 3: (void)s.setResponseControlStatusRecord(in.bytes()); break;
    default: break;
    }
}

void readLinkControl(Service_UDS_LinkControl& s)
{
    (void)s.getRequestLinkControlType();
    (void)s.getLinkModeIdentifier();
    (void)s.getLinkRecord();
    (void)s.getResponseLinkControlType();
}

void writeLinkControl(Service_UDS_LinkControl& s, Input& in)
{
    switch (in.u8() % 4) {
    case 0: (void)s.setRequestLinkControlType(in.u8()); break;
    case 1: (void)s.setLinkModeIdentifier(in.u8()); break;
    // A full 32-bit value, so the setter also gets numbers that need more than three bytes.
    case 2: (void)s.setLinkRecord(in.u32()); break;
    case 3: (void)s.setResponseLinkControlType(in.u8()); break;
    default: break;
    }
}

// The getters run under whatever report type the bytes carry, so most types meet fields that they
// do not have.
void readReadDTCInformation(Service_UDS_ReadDTCInformation& s)
{
    // One flag is passed to every getter and never tested. Either answer is acceptable for this
    // target, since a field may rightly be missing; the call only has to stay within the message.
    bool ok = false;
    (void)s.getReqReportType(ok);
    (void)s.getRspReportType(ok);
    (void)s.getReqDTCStatusMask(ok);
    (void)s.getReqDTCMaskRecord(ok);
    (void)s.getReqDTCMaskRecordBin(ok);
    (void)s.getReqDTCSnapshotRecordNumber(ok);
    (void)s.getReqDTCStoredDataRecordNumber(ok);
    (void)s.getReqDTCExtDataRecordNumber(ok);
    (void)s.getReqDTCSeverityMaskRecord(ok);
    (void)s.getReqMemorySelection(ok);
    (void)s.getReqFunctionalGroupIdentifier(ok);
    (void)s.getRspDTCStatusAvailabilityMask(ok);
    (void)s.getRspDTCFormatIdentifier(ok);
    (void)s.getRspDTCCount(ok);
    (void)s.getRspDTCAndStatusRecord(ok);
    (void)s.getRspDTCAndStatusRecords(ok);
    (void)s.getRspDTCRecords(ok);
    (void)s.getRspDTCSnapshotRecords(ok);
    (void)s.getRspDTCStoredDataRecords(ok);
    (void)s.getRspDTCExtDataRecords(ok);
    (void)s.getRspDTCAndSeverityRecords(ok);
    (void)s.getRspDTCFaultDetectionCounterRecords(ok);
    (void)s.getRspMemorySelection(ok);
    (void)s.getRspDTCSeverityAvailabilityMask(ok);
    (void)s.getRspDTCExtDataRecordNumber(ok);
    (void)s.getRspFunctionalGroupIdentifier(ok);
}

// The report type can change between two field setters, so a field may be written under one type
// and read back under another.
void writeReadDTCInformation(Service_UDS_ReadDTCInformation& s, Input& in)
{
    // A selector of 250 gives 250 - 9 * 27 = 7, the stored data record number. As 256 is 9 * 27 +
    // 13, cases 0 to 12 are each reached by ten byte values and the others by nine.
    switch (in.u8() % 27) {
    // Has no getter in the read function; what it does shows only through the getters and setters
    // called after it.
    case 0: (void)s.setReportTypeLengths(in.u8()); break;
    case 1: (void)s.setReqReportType(in.u8()); break;
    case 2: (void)s.setRspReportType(in.u8()); break;
    case 3: (void)s.setReqDTCStatusMask(in.u8()); break;
    case 4: (void)s.setReqDTCMaskRecord(in.u32()); break;
    // The same record as in the case before, given as raw bytes, so its length may differ from
    // what the numeric setter would write.
    case 5: (void)s.setReqDTCMaskRecordBin(in.bytes()); break;
    case 6: (void)s.setReqDTCSnapshotRecordNumber(in.u8()); break;
    case 7: (void)s.setReqDTCStoredDataRecordNumber(in.u8()); break;
    case 8: (void)s.setReqDTCExtDataRecordNumber(in.u8()); break;
    case 9: (void)s.setReqDTCSeverityMaskRecord(in.bytes()); break;
    case 10: (void)s.setReqMemorySelection(in.u8()); break;
    case 11: (void)s.setReqFunctionalGroupIdentifier(in.u8()); break;
    case 12: (void)s.setRspDTCStatusAvailabilityMask(in.u8()); break;
    case 13: (void)s.setRspDTCFormatIdentifier(in.u8()); break;
    case 14: (void)s.setRspDTCCount(in.u16()); break;
    // Takes one DTC with its status as a number; the next case takes a whole run of them as bytes,
    // whose length need not be a multiple of the record size.
    case 15: (void)s.setRspDTCAndStatusRecord(in.u32()); break;
    case 16: (void)s.setRspDTCAndStatusRecords(in.bytes()); break;
    case 17: (void)s.setRspDTCRecords(in.bytes()); break;
    case 18: (void)s.setRspDTCSnapshotRecords(in.bytes()); break;
    case 19: (void)s.setRspDTCStoredDataRecords(in.bytes()); break;
    case 20: (void)s.setRspDTCExtDataRecords(in.bytes()); break;
    case 21: (void)s.setRspDTCAndSeverityRecords(in.bytes()); break;
    case 22: (void)s.setRspDTCFaultDetectionCounterRecords(in.bytes()); break;
    case 23: (void)s.setRspMemorySelection(in.u8()); break;
    case 24: (void)s.setRspDTCSeverityAvailabilityMask(in.u8()); break;
    case 25: (void)s.setRspDTCExtDataRecordNumber(in.u8()); break;
    case 26: (void)s.setRspFunctionalGroupIdentifier(in.u8()); break;
    default: break;
    }
}

void readReadDataByIdentifier(Service_UDS_ReadDataByIdentifier& s)
{
    (void)s.getRequestIdentiffier();
    (void)s.getResponseIdentifer();
    (void)s.getResponseData();
}

void writeReadDataByIdentifier(Service_UDS_ReadDataByIdentifier& s, Input& in)
{
    switch (in.u8() % 3) {
    case 0: (void)s.setRequestIdentifier(in.u16()); break;
    case 1: (void)s.setResponseIdentifier(in.u16()); break;
    // May come before an identifier was ever set, in which case the setter starts from whatever
    // the raw response bytes were, possibly none.
    case 2: (void)s.setResponseData(in.bytes()); break;
    default: break;
    }
}

// Empty for want of typed getters to call; the class is still reached through its raw messages and
// named properties.
void readReadDataByPeriodicIdentifier(Service_UDS_ReadDataByPeriodicIdentifier& s)
{
    (void)s;
}

void writeReadDataByPeriodicIdentifier(Service_UDS_ReadDataByPeriodicIdentifier& s, Input& in)
{
    (void)s;
    (void)in;
}

void readReadMemoryByAddress(Service_UDS_ReadMemoryByAddress& s)
{
    (void)s.getRequestAddressAndLengthFormatIdentifier();
    (void)s.getRequestMemoryAddress();
    (void)s.getRequestMemoryAddressBin();
    (void)s.getRequestMemorySize();
    (void)s.getRequestMemorySizeBin();
    (void)s.getResponseData();
}

// Address and size can each be set as a number or as raw bytes, so a width chosen by one form can
// meet a value given in the other.
void writeReadMemoryByAddress(Service_UDS_ReadMemoryByAddress& s, Input& in)
{
    switch (in.u8() % 6) {
    // In UDS this byte holds the widths of the two fields after it: the low half for the address,
    // the high half for the size. 0x24 means four address bytes and two size bytes. Changing it
    // alone leaves the later bytes to be read under new widths, which is why the getters run again
    // after the write.
    case 0: (void)s.setRequestAddressAndLengthFormatIdentifier(in.u8()); break;
    // All 64 bits come from the input, so the number is often wider than the field that the format
    // byte describes.
    case 1: (void)s.setRequestMemoryAddress(in.u64()); break;
    case 2: (void)s.setRequestMemoryAddressBin(in.bytes()); break;
    case 3: (void)s.setRequestMemorySize(in.u64()); break;
    case 4: (void)s.setRequestMemorySizeBin(in.bytes()); break;
    case 5: (void)s.setResponseData(in.bytes()); break;
    default: break;
    }
}

void readReadScalingByIdentifier(Service_UDS_ReadScalingByIdentifier& s)
{
    (void)s.getRequestDataIdentifier();
    (void)s.getResponseDataIdentifier();
    (void)s.getResponseScalingByte();
    (void)s.getResponseScalingByteExtension();
}

void writeReadScalingByIdentifier(Service_UDS_ReadScalingByIdentifier& s, Input& in)
{
    switch (in.u8() % 4) {
    case 0: (void)s.setRequestDataIdentifier(in.u16()); break;
    case 1: (void)s.setResponseDataIdentifier(in.u16()); break;
    case 2: (void)s.setResponseScalingByte(in.u8()); break;
    // Given without regard to the scaling byte, so the two may contradict each other.
    case 3: (void)s.setResponseScalingByteExtension(in.bytes()); break;
    default: break;
    }
}

void readRequestDownload(Service_UDS_RequestDownload& s)
{
    (void)s.getRequestDataFormatIdentifier();
    (void)s.getRequestAddressLengthFormatIdentifier();
    (void)s.getRequestMemoryAddress();
    (void)s.getRequestMemoryAddressBin();
    (void)s.getRequestMemorySize();
    (void)s.getRequestMemorySizeBin();
    (void)s.getResponseLengthFormatIdentifier();
    (void)s.getResponseMaxNumberOfBlockLength();
    (void)s.getResponseMaxNumberOfBlockLengthBin();
}

void writeRequestDownload(Service_UDS_RequestDownload& s, Input& in)
{
    switch (in.u8() % 9) {
    case 0: (void)s.setRequestDataFormatIdentifier(in.u8()); break;
    case 1: (void)s.setRequestAddressLengthFormatIdentifier(in.u8()); break;
    case 2: (void)s.setRequestMemoryAddress(in.u64()); break;
    case 3: (void)s.setRequestMemoryAddressBin(in.bytes()); break;
    case 4: (void)s.setRequestMemorySize(in.u64()); break;
    case 5: (void)s.setRequestMemorySizeBin(in.bytes()); break;
    // In UDS the high half of this byte is the width of the block length that follows: 0x20 means
    // two bytes. The next two cases write that field as a number and as bytes.
    case 6: (void)s.setResponseLengthFormatIdentifier(in.u8()); break;
    case 7: (void)s.setResponseMaxNumberOfBlockLength(in.u64()); break;
    case 8: (void)s.setResponseMaxNumberOfBlockLengthBin(in.bytes()); break;
    default: break;
    }
}

// The fields form a chain in which a length decides where the next field starts. One wrong length
// moves the later ones, so the whole chain is read again after each change.
void readRequestFileTransfer(Service_UDS_RequestFileTransfer& s)
{
    (void)s.getRequestModeOfOperation();
    (void)s.getRequestFilePathAndNameLength();
    (void)s.getRequestFilePathAndName();
    (void)s.getRequestDataFormatIdentifier();
    (void)s.getRequestFileSizeParameter();
    (void)s.getRequestFileSizeUnCompressed();
    (void)s.getRequestFileSizeUnCompressedBin();
    (void)s.getRequestFileSizeCompressed();
    (void)s.getRequestFileSizeCompressedBin();
    (void)s.getResponseModeOfOperation();
    (void)s.getResponseLengthFormatIdentifer();
    (void)s.getResponseMaxNumberOfBlockLength();
    (void)s.getResponseMaxNumberOfBlockLengthBin();
    (void)s.getResponseDataFormatIdentifier();
    (void)s.getResponseFileSizeOrDirInfoParameterLength();
    (void)s.getResponseFileSizeUncompressedOrDirInfoLength();
    (void)s.getResponseFileSizeUncompressedOrDirInfoLengthBin();
    (void)s.getResponseFileSizeCompressed();
    (void)s.getResponseFileSizeCompressedBin();
}

void writeRequestFileTransfer(Service_UDS_RequestFileTransfer& s, Input& in)
{
    switch (in.u8() % 19) {
    case 0: (void)s.setRequestModeOfOperation(in.u8()); break;
    // Sets the length without giving a path. A value such as 0xFFFF costs two input bytes yet can
    // place up to 65535 bytes, which is the kind of growth that kWidestField allows for.
    case 1: (void)s.setRequestFilePathAndNameLength(in.u16()); break;
    case 2: (void)s.setRequestFilePathAndName(in.bytes()); break;
    case 3: (void)s.setRequestDataFormatIdentifier(in.u8()); break;
    // A one-byte width for the size fields of the request, so at most 255; the response has a
    // two-byte width instead.
    case 4: (void)s.setRequestFileSizeParameter(in.u8()); break;
    case 5: (void)s.setRequestFileSizeUnCompressed(in.u64()); break;
    case 6: (void)s.setRequestFileSizeUnCompressedBin(in.bytes()); break;
    case 7: (void)s.setRequestFileSizeCompressed(in.u64()); break;
    case 8: (void)s.setRequestFileSizeCompressedBin(in.bytes()); break;
    case 9: (void)s.setResponseModeOfOperation(in.u8()); break;
    case 10: (void)s.setResponseLengthFormatIdentifier(in.u8()); break;
    case 11: (void)s.setResponseMaxNumberOfBlockLength(in.u64()); break;
    case 12: (void)s.setResponseMaxNumberOfBlockLengthBin(in.bytes()); break;
    case 13: (void)s.setResponseDataFormatIdentifier(in.u8()); break;
    // A two-byte width that the size fields after it depend on. Two fields of 65535 bytes make
    // 131070, which still fits within the 196672 bytes of kWidestField.
    case 14: (void)s.setResponseFileSizeOrDirInfoParameterLength(in.u16()); break;
    case 15: (void)s.setResponseFileSizeUncompressedOrDirInfoLength(in.u64()); break;
    case 16: (void)s.setResponseFileSizeUncompressedOrDirInfoLengthBin(in.bytes()); break;
    case 17: (void)s.setResponseFileSizeCompressed(in.u64()); break;
    case 18: (void)s.setResponseFileSizeCompressedBin(in.bytes()); break;
    default: break;
    }
}

void readRequestTransferExit(Service_UDS_RequestTransferExit& s)
{
    (void)s.getTransferRequestParameterRecord();
    (void)s.getTransferResponseParameterRecord();
}

// Both records can come out empty, so the setters are also asked to write no bytes at all.
void writeRequestTransferExit(Service_UDS_RequestTransferExit& s, Input& in)
{
    switch (in.u8() % 2) {
    case 0: (void)s.setTransferRequestParameterRecord(in.bytes()); break;
    case 1: (void)s.setTransferResponseParameterRecord(in.bytes()); break;
    default: break;
    }
}

void readRequestUpload(Service_UDS_RequestUpload& s)
{
    (void)s.getRequestDataFormatIdentifer();
    (void)s.getRequestAddressLengthFormatIdentifier();
    (void)s.getRequestMemoryAddress();
    (void)s.getRequestMemoryAddressBin();
    (void)s.getRequestMemorySize();
    (void)s.getRequestMemorySizeBin();
    (void)s.getResponseLengthFormatIdentifier();
    (void)s.getResponseMaxNumberOfBlockLength();
    (void)s.getResponseMaxNumberOfBlockLengthBin();
}

// Takes the same kinds of values as writeRequestDownload, but the data format setter is spelled
// differently in the two classes, so one shared template would not compile for both.
void writeRequestUpload(Service_UDS_RequestUpload& s, Input& in)
{
    switch (in.u8() % 9) {
    case 0: (void)s.setRequestDataFormatIdentifer(in.u8()); break;
    case 1: (void)s.setRequestAddressLengthFormatIdentifier(in.u8()); break;
    case 2: (void)s.setRequestMemoryAddress(in.u64()); break;
    case 3: (void)s.setRequestMemoryAddressBin(in.bytes()); break;
    case 4: (void)s.setRequestMemorySize(in.u64()); break;
    case 5: (void)s.setRequestMemorySizeBin(in.bytes()); break;
    case 6: (void)s.setResponseLengthFormatIdentifier(in.u8()); break;
    case 7: (void)s.setResponseMaxNumberOfBlockLength(in.u64()); break;
    case 8: (void)s.setResponseMaxNumberOfBlockLengthBin(in.bytes()); break;
    default: break;
    }
}

void readResponseOnEvent(Service_UDS_ResponseOnEvent& s)
{
    (void)s;
}

// Leaves the input untouched, so the property steps that follow have more of it to work with.
void writeResponseOnEvent(Service_UDS_ResponseOnEvent& s, Input& in)
{
    (void)s;
    (void)in;
}

void readRoutineControl(Service_UDS_RoutineControl& s)
{
    (void)s.getRequestRoutineControlType();
    (void)s.getRequestRoutineIdentifier();
    (void)s.getRequestRoutineControlOperionRecord();
    (void)s.getResponseRoutineControlType();
    (void)s.getResponseRoutineIdentifier();
    (void)s.getResponseRoutineInfo();
    (void)s.getResponseRoutineStatusRecordRoutineInfo();
}

void writeRoutineControl(Service_UDS_RoutineControl& s, Input& in)
{
    switch (in.u8() % 7) {
    case 0: (void)s.setRequestRoutineControlType(in.u8()); break;
    case 1: (void)s.setRequestRoutineIdentifier(in.u16()); break;
    case 2: (void)s.setRequestRoutineControlOperionRecord(in.bytes()); break;
    case 3: (void)s.setResponseRoutineControlType(in.u8()); break;
    case 4: (void)s.setResponseRoutineIdentifier(in.u16()); break;
    // A single byte that can be set before or after the status record, so the setter meets
    // responses with and without bytes behind it.
    case 5: (void)s.setResponseRoutineInfo(in.u8()); break;
    case 6: (void)s.setResponseRoutineStatusRecordRoutineInfo(in.bytes()); break;
    default: break;
    }
}

void readSecuredDataTransmission(Service_UDS_SecuredDataTransmission& s)
{
    (void)s.getRequestEncryptedData();
    (void)s.getResponseEncryptedData();
}

void writeSecuredDataTransmission(Service_UDS_SecuredDataTransmission& s, Input& in)
{
    switch (in.u8() % 2) {
    case 0: (void)s.setRequestEncryptedData(in.bytes()); break;
    case 1: (void)s.setResponseEncryptedData(in.bytes()); break;
    default: break;
    }
}

void readSecuretyAccess(Service_UDS_SecuretyAccess& s)
{
    (void)s.getRequestAccesType();
    (void)s.getRequestAccessRecord();
    (void)s.getRequestKey();
    (void)s.getResponseAccessType();
    (void)s.getResponseSeed();
}

// In UDS an odd access type asks for a seed and an even one sends a key. The setters ignore that
// pairing on purpose of coverage: key, record and seed are written under any type the message has.
void writeSecuretyAccess(Service_UDS_SecuretyAccess& s, Input& in)
{
    switch (in.u8() % 5) {
    case 0: (void)s.setRequestAccessType(in.u8()); break;
    case 1: (void)s.setRequestAccessRecord(in.bytes()); break;
    case 2: (void)s.setRequestKey(in.bytes()); break;
    case 3: (void)s.setResponseAccessType(in.u8()); break;
    case 4: (void)s.setResponseSeed(in.bytes()); break;
    default: break;
    }
}

void readTesterPresent(Service_UDS_TesterPresent& s)
{
    (void)s.getRequestSubFunctionID();
    (void)s.getResponseSubFunctionID();
}

// The smallest of the write functions: each step takes two input bytes, the selector and the
// value.
void writeTesterPresent(Service_UDS_TesterPresent& s, Input& in)
{
    switch (in.u8() % 2) {
    case 0: (void)s.setRequestSubFunctionID(in.u8()); break;
    case 1: (void)s.setResponseSubFunctionID(in.u8()); break;
    default: break;
    }
}

void readTransferData(Service_UDS_TransferData& s)
{
    (void)s.getRequestBlockSequenceCounter();
    (void)s.getTransferRequestParameterRecord();
    (void)s.getResponseBlockSequeceCounter();
    (void)s.getTransferResponseParameterRecord();
}

void writeTransferData(Service_UDS_TransferData& s, Input& in)
{
    switch (in.u8() % 4) {
    case 0: (void)s.setRequestBlockSequenceCounter(in.u8()); break;
    // Can be as long as 65536 bytes, so block data well beyond the size of a usual transfer is
    // covered.
    case 1: (void)s.setTransferRequestParameterRecord(in.bytes()); break;
    case 2: (void)s.setResponseBlockSequenceCounter(in.u8()); break;
    case 3: (void)s.setTransferResponseParameterRecord(in.bytes()); break;
    default: break;
    }
}

void readWriteDataByIdentifier(Service_UDS_WriteDataByIdentifier& s)
{
    (void)s.getRequestDataIdentifier();
    (void)s.getRequestData();
    (void)s.getResponseDataIdentifier();
}

void writeWriteDataByIdentifier(Service_UDS_WriteDataByIdentifier& s, Input& in)
{
    switch (in.u8() % 3) {
    // The setter's spelling differs from that of its getter and from the response setter in this
    // same switch.
    case 0: (void)s.setRequestDataIdentifer(in.u16()); break;
    case 1: (void)s.setRequestData(in.bytes()); break;
    case 2: (void)s.setResponseDataIdentifier(in.u16()); break;
    default: break;
    }
}

void readWriteMemoryByAddress(Service_UDS_WriteMemoryByAddress& s)
{
    (void)s.getRequestAddressLengthFormatIdentifier();
    (void)s.getRequestMemoryAddress();
    (void)s.getRequestMemoryAddressBin();
    (void)s.getRequestMemorySize();
    (void)s.getRequestMemorySizeBin();
    (void)s.getRequestDataRecord();
    (void)s.getResponseAddressLengthFormatIdentifier();
    (void)s.getResponseMemoryAddress();
    (void)s.getResponseMemoryAddressBin();
    (void)s.getResponseMemorySize();
    (void)s.getResponseMemorySizeBin();
}

// Request and response each have their own format byte, address and size, so the widths of one
// side may disagree with those of the other.
void writeWriteMemoryByAddress(Service_UDS_WriteMemoryByAddress& s, Input& in)
{
    switch (in.u8() % 11) {
    case 0: (void)s.setRequestAddressLengthFormatIdentifier(in.u8()); break;
    case 1: (void)s.setRequestMemoryAddress(in.u64()); break;
    case 2: (void)s.setRequestMemoryAddressBin(in.bytes()); break;
    case 3: (void)s.setRequestMemorySize(in.u64()); break;
    case 4: (void)s.setRequestMemorySizeBin(in.bytes()); break;
    // Follows the address and size in the request, so where it lands depends on the format byte in
    // force at this moment.
    case 5: (void)s.setRequestDataRecord(in.bytes()); break;
    case 6: (void)s.setResponseAddressLengthFormatIdentifier(in.u8()); break;
    case 7: (void)s.setResponseMemoryAddress(in.u64()); break;
    case 8: (void)s.setResponseMemoryAddressBin(in.bytes()); break;
    case 9: (void)s.setResponseMemorySize(in.u64()); break;
    case 10: (void)s.setResponseMemorySizeBin(in.bytes()); break;
    default: break;
    }
}

// Lets services of different classes stand in one vector. The class is known only inside the two
// functions, so they must belong to the same class as the service they are stored with.
struct Target {
    // Shares ownership, so the service lives as long as its entry does.
    std::shared_ptr<Service_UDS_Base> service;
    void (*read)(Service_UDS_Base&);
    void (*write)(Service_UDS_Base&, Input&);
};

// Ties a service to its read and write functions. These are template arguments, not captured
// values, which leaves the lambdas without captures; only such lambdas convert to the plain
// function pointers in Target.
template <class S, void (*Read)(S&), void (*Write)(S&, Input&)>
Target target(std::shared_ptr<S> service)
{
    // The static_cast makes no check at run time. It holds because the pointer stored beside the
    // lambdas came in as a shared_ptr<S>, so a Target must only ever be called with its own
    // service.
    return {service, [](Service_UDS_Base& s) { Read(static_cast<S&>(s)); },
            [](Service_UDS_Base& s, Input& in) { Write(static_cast<S&>(s), in); }};
}

// Builds one entry per service class. The entry point picks by position, so inserting or
// reordering rows makes stored inputs drive another class; adding at the end still changes the
// remainder for large selector bytes.
std::vector<Target> makeTargets(Protocol_ISO_TP& p)
{
    using P = Protocol_ISO_TP;
    // Each row names the class twice, its two functions and its factory. The template rejects
    // functions of another class at compile time, but a wrong factory shows only at run time, as
    // an empty pointer from make.
    return {
        target<Service_UDS_AccessTimingParameter, &readAccessTimingParameter, &writeAccessTimingParameter>(make<Service_UDS_AccessTimingParameter>(p, &P::createNewAccessTimingParameter)),
        target<Service_UDS_ClearDiagnosticInformation, &readClearDiagnosticInformation, &writeClearDiagnosticInformation>(make<Service_UDS_ClearDiagnosticInformation>(p, &P::createNewClearDiagnosticInfromation)),
        target<Service_UDS_CommunicationControl, &readCommunicationControl, &writeCommunicationControl>(make<Service_UDS_CommunicationControl>(p, &P::createNewCommunicationControl)),
        target<Service_UDS_ControlDTCSetting, &readControlDTCSetting, &writeControlDTCSetting>(make<Service_UDS_ControlDTCSetting>(p, &P::createNewControlDTCSetting)),
        target<Service_UDS_DiagnosticSessionControl, &readDiagnosticSessionControl, &writeDiagnosticSessionControl>(make<Service_UDS_DiagnosticSessionControl>(p, &P::createNewDiagnosticSessionControl)),
        target<Service_UDS_DynamicallyDefineDataIdentifier, &readDynamicallyDefineDataIdentifier, &writeDynamicallyDefineDataIdentifier>(make<Service_UDS_DynamicallyDefineDataIdentifier>(p, &P::createNewDynamicallyDefineDataIdentifier)),
        target<Service_UDS_ECUReset, &readECUReset, &writeECUReset>(make<Service_UDS_ECUReset>(p, &P::createNewECUReset)),
        target<Service_UDS_InputOutputControlByIdentifier, &readInputOutputControlByIdentifier, &writeInputOutputControlByIdentifier>(make<Service_UDS_InputOutputControlByIdentifier>(p, &P::createNewInputOutputControlByIdentifier)),
        target<Service_UDS_LinkControl, &readLinkControl, &writeLinkControl>(make<Service_UDS_LinkControl>(p, &P::createNewLinkControl)),
        target<Service_UDS_ReadDTCInformation, &readReadDTCInformation, &writeReadDTCInformation>(make<Service_UDS_ReadDTCInformation>(p, &P::createNewReadDTCInformation)),
        target<Service_UDS_ReadDataByIdentifier, &readReadDataByIdentifier, &writeReadDataByIdentifier>(make<Service_UDS_ReadDataByIdentifier>(p, &P::createNewReadByIdentifier)),
        target<Service_UDS_ReadDataByPeriodicIdentifier, &readReadDataByPeriodicIdentifier, &writeReadDataByPeriodicIdentifier>(make<Service_UDS_ReadDataByPeriodicIdentifier>(p, &P::createNewReadDataByPeriodicIdentifier)),
        target<Service_UDS_ReadMemoryByAddress, &readReadMemoryByAddress, &writeReadMemoryByAddress>(make<Service_UDS_ReadMemoryByAddress>(p, &P::createNewReadMemoryByAddress)),
        target<Service_UDS_ReadScalingByIdentifier, &readReadScalingByIdentifier, &writeReadScalingByIdentifier>(make<Service_UDS_ReadScalingByIdentifier>(p, &P::createNewReadScalingDataByIdentifier)),
        target<Service_UDS_RequestDownload, &readRequestDownload, &writeRequestDownload>(make<Service_UDS_RequestDownload>(p, &P::createNewRequestDownload)),
        target<Service_UDS_RequestFileTransfer, &readRequestFileTransfer, &writeRequestFileTransfer>(make<Service_UDS_RequestFileTransfer>(p, &P::createNewRequestFileTransfer)),
        target<Service_UDS_RequestTransferExit, &readRequestTransferExit, &writeRequestTransferExit>(make<Service_UDS_RequestTransferExit>(p, &P::createNewRequestTransferExit)),
        target<Service_UDS_RequestUpload, &readRequestUpload, &writeRequestUpload>(make<Service_UDS_RequestUpload>(p, &P::createNewRequestUpload)),
        target<Service_UDS_ResponseOnEvent, &readResponseOnEvent, &writeResponseOnEvent>(make<Service_UDS_ResponseOnEvent>(p, &P::createNewResponseOnEvent)),
        target<Service_UDS_RoutineControl, &readRoutineControl, &writeRoutineControl>(make<Service_UDS_RoutineControl>(p, &P::createNewRoutineControl)),
        target<Service_UDS_SecuredDataTransmission, &readSecuredDataTransmission, &writeSecuredDataTransmission>(make<Service_UDS_SecuredDataTransmission>(p, &P::createNewSecuredDataTransmission)),
        target<Service_UDS_SecuretyAccess, &readSecuretyAccess, &writeSecuretyAccess>(make<Service_UDS_SecuretyAccess>(p, &P::createNewSecurityAccess)),
        target<Service_UDS_TesterPresent, &readTesterPresent, &writeTesterPresent>(make<Service_UDS_TesterPresent>(p, &P::createNewTesterPresent)),
        target<Service_UDS_TransferData, &readTransferData, &writeTransferData>(make<Service_UDS_TransferData>(p, &P::createNewTransferData)),
        target<Service_UDS_WriteDataByIdentifier, &readWriteDataByIdentifier, &writeWriteDataByIdentifier>(make<Service_UDS_WriteDataByIdentifier>(p, &P::createNewWriteDataByIdentifier)),
        target<Service_UDS_WriteMemoryByAddress, &readWriteMemoryByAddress, &writeWriteMemoryByAddress>(make<Service_UDS_WriteMemoryByAddress>(p, &P::createNewWriteMemoryByAddress)),
    };
}

} // namespace

// Bytes behind the capacity a read is given, which it must leave alone.
constexpr size_t kGuard = 16;

// Asks the service itself for its names, so a property added to a class is covered without a
// change here.
std::vector<std::string> propertyNames(utils::PropertyManagerInterface& face)
{
    std::string listing;
    face.discover("property", listing);
    // The listing is split at white space, spaces and line ends alike. An empty listing gives an
    // empty vector, which the caller treats as a failure.
    std::istringstream words(listing);
    std::vector<std::string> names;
    for (std::string name; words >> name;)
        names.push_back(name);
    return names;
}

// Works in two parts: first each name is read once in three ways, then up to eight writes follow.
// The reads come first, so they see the message as the typed setters left it.
void driveTables(Service_UDS_Base& service, Input& in)
{
    const auto face = service.getPropertyManager();
    check(face != nullptr);
    const std::vector<std::string> names = propertyNames(*face);
    // Also guards the remainder taken below, since names.size() of zero would divide by zero.
    check(!names.empty());
    for (const std::string& name : names) {
        // From 0 to 47. Once the input is used up it is 0 for the remaining names, which tests a
        // read that has no room at all.
        const uint32_t capacity = in.u8() % 48;
        // A capacity of 5 makes 21 bytes, of which the last 16 must keep 0xA5. The guard bytes are
        // part of the allocation, so an address sanitizer would not object to a write there; the
        // comparison below does.
        std::vector<uint8_t> buffer(capacity + kGuard, 0xA5);
        // Passed by pointer, so the call may change it. The check below therefore starts at
        // capacity, not at length.
        uint32_t length = capacity;
        (void)face->getBinary(name, buffer.data(), &length);
        for (size_t i = capacity; i < buffer.size(); ++i)
            check(buffer[i] == 0xA5);
        // The number reads are tried on every name, even one that holds bytes, and their results
        // are ignored: a refusal is as good as a value.
        int64_t signedValue = 0;
        uint64_t unsignedValue = 0;
        (void)face->getSigned(name, &signedValue);
        (void)face->getUnsigned(name, &unsignedValue);
    }
    // Stops after eight steps or when the input is used up. A skipped name counts as a step as
    // well.
    for (int step = 0; step < 8 && in.more(); ++step) {
        const std::string& name = names[in.u8() % names.size()];
        // A cycle would run the service on a thread of its own.
        if (name == "cycle_time")
            continue;
        // Both messages are added up because a name may belong to either. Taken anew in each step,
        // so the limit applies to a single write and not to the sum of them.
        const uint64_t before = service.getRequestDataSize() + service.getResponseDataSize();
        switch (in.u8() % 3) {
        case 0: (void)face->setUnsigned(name, in.u64()); break;
        // Keeps the 64 bits and reads them as signed, so input bytes that are all 0xFF give -1.
        case 1: (void)face->setSigned(name, static_cast<int64_t>(in.u64())); break;
        default: {
            // Named so that the storage outlives the call that gets its pointer. The braces around
            // the case are needed because a later label could not jump past this initialization.
            const Bytes bytes = in.bytes();
            (void)face->setBinary(name, bytes.data(), static_cast<uint32_t>(bytes.size()));
            break;
        }
        }
        const uint64_t after = service.getRequestDataSize() + service.getResponseDataSize();
        // The longest byte string plus the widest field: 65536 + 196672 = 262208 bytes of growth
        // in one write. Shrinking is allowed, so there is no lower limit.
        check(after <= before + 65536 + kWidestField);
    }
}

// Runs one input against one service: set both messages, read, change and read in turn, then drive
// the named properties. The services outlive the call, so the flags, the padding and both messages
// are set again before anything is read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Four bytes cover the service selector, the setup byte and the length bytes of the two
    // messages.
    if (size < 4)
        return 0;
    // Static, so the objects are built on the first input that gets this far and not for each one.
    static std::shared_ptr<Channel> channel = std::make_shared<Channel>(nullptr, 1, ChannelCAN);
    // The protocol comes from the channel and the targets from the protocol, so the three must be
    // defined in this order. At exit they are destroyed in reverse, the targets first.
    static std::shared_ptr<Protocol_ISO_TP> protocol =
        std::dynamic_pointer_cast<Protocol_ISO_TP>(channel->create_ISO_TP_Protocol("fuzz", {}));
    static std::vector<Target> targets = makeTargets(*protocol);

    Input in{data, size};
    // A reference, so the calls work on the stored entry. With 26 entries, a first byte of 27
    // picks entry 1, ClearDiagnosticInformation.
    Target& t = targets[in.u8() % targets.size()];
    // Only the low three bits count. 0x05 simulates the request but not the response and pads with
    // 0x00; 0x02 does the opposite and pads with 0xCC.
    const uint8_t setup = in.u8();
    t.service->setIsSimulatingRequest((setup & 1) != 0);
    t.service->setIsSimulatingResponse((setup & 2) != 0);
    t.service->setPaddingByte(setup & 4 ? 0x00 : 0xCC);
    // The qualified name calls the function of ServiceBase itself, even where a derived class
    // overrides it. The bytes are meant as the whole message, while a class such as
    // WriteDataByIdentifier has a setRequestData of its own.
    t.service->ServiceBase::setRequestData(in.bytes());
    t.service->ServiceBase::setResponseData(in.bytes());
    // Reads before any setter has run, so the getters meet the lengths and types exactly as the
    // input gave them.
    t.read(*t.service);
    // The step limit is needed besides more(), as three of the write functions consume no input
    // and would otherwise never end the loop.
    for (int step = 0; step < 16 && in.more(); ++step) {
        const uint64_t before = t.service->getRequestDataSize() + t.service->getResponseDataSize();
        const uint64_t left = 65536;  // the longest byte string a setter is given
        t.write(*t.service, in);
        const uint64_t after = t.service->getRequestDataSize() + t.service->getResponseDataSize();
        // With 10 bytes held before, up to 262218 are accepted after. A setter that trusted a
        // length beyond what its field can hold would exceed this and stop the run.
        check(after <= before + left + kWidestField);
        t.read(*t.service);
    }
    // Gets the same cursor, so it goes on where the setter steps stopped. With the input used up
    // it still reads each property, with no capacity, and writes none.
    driveTables(*t.service, in);
    return 0;
}
