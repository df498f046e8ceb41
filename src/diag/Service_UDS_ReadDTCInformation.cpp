#include "diag/Service_UDS_ReadDTCInformation.h"

#include <array>

namespace kestrix {
namespace {

// Minimal message lengths of the report types 0x01 to 0x55 (index t - 1).
constexpr std::array<uint8_t, 85> kRequestLengths = {
    3, 3, 2, 6, 3, 6, 4, 4, 5, 2, 2, 2, 2, 2, 3, 6, 3, 3, 3, 2, 2, 3, 4, 7, 7,  // 0x01 - 0x19
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x1A - 0x32
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                                // 0x33 - 0x41
    5,                                                                          // 0x42
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                       // 0x43 - 0x54
    3,                                                                          // 0x55
};
constexpr std::array<uint8_t, 85> kResponseLengths = {
    6, 3, 2, 6, 3, 6, 6, 3, 3, 3, 3, 3, 3, 3, 3, 6, 6, 6, 3, 2, 3, 3, 4, 7, 7,  // 0x01 - 0x19
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x1A - 0x32
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                                // 0x33 - 0x41
    6,                                                                          // 0x42
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,                       // 0x43 - 0x54
    5,                                                                          // 0x55
};

uint8_t lengthOf(const std::array<uint8_t, 85>& table, uint8_t t)
{
    return t >= 1 && t <= table.size() ? table[t - 1] : 1;
}

// Where a field lies under one report type.
struct Placement {
    uint8_t reportType;
    uint8_t position;
};

// A field: its placements, its width (0: a record to the end of the message)
// and, for records, the size its byte strings come in (0: any, also none).
struct FieldLayout {
    std::array<Placement, 12> placements;
    uint8_t count;
    uint8_t width;
    uint8_t recordStep;
    bool notEmpty;
};

constexpr FieldLayout kReqStatusMask{{{{0x01, 2}, {0x02, 2}, {0x0F, 2}, {0x11, 2}, {0x12, 2}, {0x13, 2}, {0x17, 2},
                                       {0x07, 3}, {0x08, 3}, {0x42, 3}}}, 10, 1, 0, false};
constexpr FieldLayout kReqMaskRecord{{{{0x04, 2}, {0x06, 2}, {0x09, 2}, {0x10, 2}, {0x18, 2}, {0x19, 2}}}, 6, 3, 0, false};
constexpr FieldLayout kReqSnapshotRecordNumber{{{{0x04, 5}, {0x18, 5}}}, 2, 1, 0, false};
constexpr FieldLayout kReqStoredDataRecordNumber{{{{0x05, 2}}}, 1, 1, 0, false};
constexpr FieldLayout kReqExtDataRecordNumber{{{{0x06, 5}, {0x10, 5}, {0x19, 5}, {0x16, 2}}}, 4, 1, 0, false};
constexpr FieldLayout kReqSeverityMaskRecord{{{{0x07, 2}, {0x08, 2}, {0x42, 3}}}, 3, 2, 0, false};
constexpr FieldLayout kReqMemorySelection{{{{0x17, 3}, {0x18, 6}, {0x19, 6}}}, 3, 1, 0, false};
constexpr FieldLayout kReqFunctionalGroup{{{{0x42, 2}, {0x55, 2}}}, 2, 1, 0, false};

constexpr FieldLayout kRspStatusAvailabilityMask{
    {{{0x01, 2}, {0x02, 2}, {0x07, 2}, {0x08, 2}, {0x09, 2}, {0x0A, 2}, {0x0B, 2}, {0x0C, 2}, {0x0D, 2}, {0x0E, 2},
      {0x0F, 2}, {0x11, 2}}},
    12, 1, 0, false};
// The rest of the availability mask's placements (a layout holds at most 12).
constexpr FieldLayout kRspStatusAvailabilityMask2{{{{0x12, 2}, {0x13, 2}, {0x15, 2}, {0x17, 3}, {0x42, 3}, {0x55, 3}}},
                                                  6, 1, 0, false};
constexpr FieldLayout kRspFormatIdentifier{{{{0x01, 3}, {0x07, 3}, {0x11, 3}, {0x12, 3}, {0x55, 4}, {0x42, 5}}}, 6, 1, 0, false};
constexpr FieldLayout kRspCount{{{{0x01, 4}, {0x07, 4}, {0x11, 4}, {0x12, 4}}}, 4, 2, 0, false};
constexpr FieldLayout kRspMemorySelection{{{{0x17, 2}, {0x18, 2}, {0x19, 2}}}, 3, 1, 0, false};
constexpr FieldLayout kRspFunctionalGroup{{{{0x42, 2}, {0x55, 2}}}, 2, 1, 0, false};
constexpr FieldLayout kRspSeverityAvailabilityMask{{{{0x42, 4}}}, 1, 1, 0, false};
constexpr FieldLayout kRspExtDataRecordNumber{{{{0x16, 2}}}, 1, 1, 0, false};
constexpr FieldLayout kRspDTCAndStatusRecord{{{{0x04, 2}, {0x06, 2}, {0x10, 2}, {0x18, 3}, {0x19, 3}}}, 5, 4, 0, false};
constexpr FieldLayout kRspDTCAndStatusRecords{
    {{{0x02, 3}, {0x0A, 3}, {0x0B, 3}, {0x0C, 3}, {0x0D, 3}, {0x0E, 3}, {0x0F, 3}, {0x13, 3}, {0x15, 3}, {0x17, 4},
      {0x55, 5}}},
    11, 0, 4, false};
constexpr FieldLayout kRspDTCRecords{{{{0x03, 2}}}, 1, 0, 4, false};
constexpr FieldLayout kRspSnapshotRecords{{{{0x04, 6}, {0x18, 7}}}, 2, 0, 0, false};
constexpr FieldLayout kRspStoredDataRecords{{{{0x05, 2}}}, 1, 0, 0, true};
constexpr FieldLayout kRspExtDataRecords{{{{0x06, 6}, {0x10, 6}, {0x16, 3}, {0x19, 7}}}, 4, 0, 0, false};
constexpr FieldLayout kRspSeverityRecords6{{{{0x08, 3}, {0x09, 3}}}, 2, 0, 6, false};
constexpr FieldLayout kRspSeverityRecords5{{{{0x42, 6}}}, 1, 0, 5, false};
constexpr FieldLayout kRspFaultDetectionCounterRecords{{{{0x14, 2}}}, 1, 0, 4, false};

// The report type of a message: byte 1, or 0 for a message shorter than 2 bytes.
uint8_t reportTypeOf(const UdsMessage& m) { return m.holds(1, 1) ? m.byte(1) : 0; }

// The placement of a field under the message's report type, of the first
// layout that carries it; nullptr when none does.
struct Found {
    const FieldLayout* layout = nullptr;
    uint64_t position = 0;
};

template <class... Layouts>
Found find(const UdsMessage& m, const Layouts&... layouts)
{
    const uint8_t t = reportTypeOf(m);
    Found found;
    const auto look = [&](const FieldLayout& layout) {
        for (uint8_t i = 0; i < layout.count && !found.layout; ++i) {
            if (layout.placements[i].reportType == t)
                found = {&layout, layout.placements[i].position};
        }
    };
    (look(layouts), ...);
    return found;
}

// Number fields.
template <class V, class... Layouts>
V readNumber(const UdsMessage& m, bool& ok, const Layouts&... layouts)
{
    const Found f = find(m, layouts...);
    ok = f.layout && m.holds(f.position, f.layout->width);
    return ok ? static_cast<V>(m.value(f.position, f.layout->width)) : V{};
}

template <class... Layouts>
bool writeNumber(UdsMessage& m, uint64_t value, const Layouts&... layouts)
{
    const Found f = find(m, layouts...);
    if (!f.layout)
        return false;
    m.setValue(f.position, f.layout->width, value);
    return true;
}

// Fixed byte strings of the field's width.
template <class... Layouts>
UdsMessage::Bytes readFixed(const UdsMessage& m, bool& ok, const Layouts&... layouts)
{
    const Found f = find(m, layouts...);
    ok = f.layout && m.holds(f.position, f.layout->width);
    return ok ? m.range(f.position, f.layout->width) : UdsMessage::Bytes{};
}

// Records from the field's position to the end.
UdsMessage::Bytes readRecords(const UdsMessage& m, const Found& f, bool& ok)
{
    ok = f.layout && m.size() >= f.position;
    return ok ? m.tail(f.position) : UdsMessage::Bytes{};
}

bool writeRecords(UdsMessage& m, const Found& f, const UdsMessage::Bytes& records)
{
    if (!f.layout || (f.layout->recordStep && records.size() % f.layout->recordStep != 0) ||
        (f.layout->notEmpty && records.empty()))
        return false;
    m.setTail(f.position, records);
    return true;
}

} // namespace

unsigned char Service_UDS_ReadDTCInformation::requestLengthOf(unsigned char reportType)
{
    return lengthOf(kRequestLengths, reportType);
}

unsigned char Service_UDS_ReadDTCInformation::responseLengthOf(unsigned char reportType)
{
    return lengthOf(kResponseLengths, reportType);
}

void Service_UDS_ReadDTCInformation::applyLengths(Access& a, unsigned char reportType) const
{
    if (getIsSimulatingRequest())
        a.request().resize(requestLengthOf(reportType));
    if (getIsSimulatingResponse())
        a.response().resize(responseLengthOf(reportType));
}

void Service_UDS_ReadDTCInformation::setReportTypeLengths(unsigned char reportType)
{
    Access a(*this);
    applyLengths(a, reportType);
}

void Service_UDS_ReadDTCInformation::setReportType(unsigned char type, bool request)
{
    // The message that the library sends itself follows the other's report
    // type, so that a simulated side answers in the same layout.
    Access a(*this);
    applyLengths(a, type);
    if (request ? getIsSimulatingResponse() : getIsSimulatingRequest())
        a.message(!request).setByte(1, type);
    a.message(request).setByte(1, type);
}

unsigned char Service_UDS_ReadDTCInformation::getReqReportType(bool& ok) const
{
    Access a(*this);
    ok = a.request().holds(1, 1);
    return a.request().byte(1);
}

unsigned char Service_UDS_ReadDTCInformation::getRspReportType(bool& ok) const
{
    Access a(*this);
    ok = a.response().holds(1, 1);
    return a.response().byte(1);
}

bool Service_UDS_ReadDTCInformation::setReqReportType(unsigned char type)
{
    setReportType(type, true);
    return true;
}

bool Service_UDS_ReadDTCInformation::setRspReportType(unsigned char type)
{
    setReportType(type, false);
    return true;
}

// ---- request fields --------------------------------------------------------------

#define KX_DTC_NUMBER(Name, Type, message, ...)                                                            \
    Type Service_UDS_ReadDTCInformation::get##Name(bool& ok) const                                         \
    {                                                                                                      \
        return readNumber<Type>(Access(*this).message(), ok, __VA_ARGS__);                                 \
    }                                                                                                      \
    bool Service_UDS_ReadDTCInformation::set##Name(Type value)                                             \
    {                                                                                                      \
        return writeNumber(Access(*this).message(), value, __VA_ARGS__);                                   \
    }

KX_DTC_NUMBER(ReqDTCStatusMask, unsigned char, request, kReqStatusMask)
KX_DTC_NUMBER(ReqDTCSnapshotRecordNumber, unsigned char, request, kReqSnapshotRecordNumber)
KX_DTC_NUMBER(ReqDTCStoredDataRecordNumber, unsigned char, request, kReqStoredDataRecordNumber)
KX_DTC_NUMBER(ReqDTCExtDataRecordNumber, unsigned char, request, kReqExtDataRecordNumber)
KX_DTC_NUMBER(ReqMemorySelection, unsigned char, request, kReqMemorySelection)
KX_DTC_NUMBER(ReqFunctionalGroupIdentifier, unsigned char, request, kReqFunctionalGroup)
KX_DTC_NUMBER(RspDTCStatusAvailabilityMask, unsigned char, response, kRspStatusAvailabilityMask,
              kRspStatusAvailabilityMask2)
KX_DTC_NUMBER(RspDTCFormatIdentifier, unsigned char, response, kRspFormatIdentifier)
KX_DTC_NUMBER(RspDTCCount, unsigned short, response, kRspCount)
KX_DTC_NUMBER(RspDTCAndStatusRecord, unsigned int, response, kRspDTCAndStatusRecord)
KX_DTC_NUMBER(RspMemorySelection, unsigned char, response, kRspMemorySelection)
KX_DTC_NUMBER(RspDTCSeverityAvailabilityMask, unsigned char, response, kRspSeverityAvailabilityMask)
KX_DTC_NUMBER(RspDTCExtDataRecordNumber, unsigned char, response, kRspExtDataRecordNumber)
KX_DTC_NUMBER(RspFunctionalGroupIdentifier, unsigned char, response, kRspFunctionalGroup)
#undef KX_DTC_NUMBER

unsigned int Service_UDS_ReadDTCInformation::getReqDTCMaskRecord(bool& ok) const
{
    return readNumber<unsigned int>(Access(*this).request(), ok, kReqMaskRecord);
}

int Service_UDS_ReadDTCInformation::setReqDTCMaskRecord(unsigned int record)
{
    if (record > 0xFFFFFF)
        return kUdsInvalidValue;
    return writeNumber(Access(*this).request(), record, kReqMaskRecord) ? 0 : kUdsNotCarried;
}

Service_UDS_Base::Bytes Service_UDS_ReadDTCInformation::getReqDTCMaskRecordBin(bool& ok) const
{
    return readFixed(Access(*this).request(), ok, kReqMaskRecord);
}

bool Service_UDS_ReadDTCInformation::setReqDTCMaskRecordBin(Bytes record)
{
    Access a(*this);
    const Found f = find(a.request(), kReqMaskRecord);
    if (!f.layout || record.size() != 3)
        return false;
    a.request().overwrite(f.position, record);
    return true;
}

Service_UDS_Base::Bytes Service_UDS_ReadDTCInformation::getReqDTCSeverityMaskRecord(bool& ok) const
{
    return readFixed(Access(*this).request(), ok, kReqSeverityMaskRecord);
}

bool Service_UDS_ReadDTCInformation::setReqDTCSeverityMaskRecord(Bytes record)
{
    Access a(*this);
    const Found f = find(a.request(), kReqSeverityMaskRecord);
    if (!f.layout || record.size() != 2)
        return false;
    a.request().overwrite(f.position, record, 0);
    return true;
}

// ---- response records ------------------------------------------------------------

Service_UDS_Base::Bytes Service_UDS_ReadDTCInformation::getRspDTCAndStatusRecords(bool& ok) const
{
    Access a(*this);
    const Found list = find(a.response(), kRspDTCAndStatusRecords);
    if (list.layout)
        return readRecords(a.response(), list, ok);
    return readFixed(a.response(), ok, kRspDTCAndStatusRecord);
}

bool Service_UDS_ReadDTCInformation::setRspDTCAndStatusRecords(Bytes records)
{
    Access a(*this);
    const Found list = find(a.response(), kRspDTCAndStatusRecords);
    if (list.layout)
        return writeRecords(a.response(), list, records);
    const Found single = find(a.response(), kRspDTCAndStatusRecord);
    if (!single.layout || records.size() != 4)
        return false;
    a.response().overwrite(single.position, records, 0);
    return true;
}

#define KX_DTC_RECORDS(Name, ...)                                                                          \
    Service_UDS_Base::Bytes Service_UDS_ReadDTCInformation::get##Name(bool& ok) const                      \
    {                                                                                                      \
        Access a(*this);                                                                                   \
        return readRecords(a.response(), find(a.response(), __VA_ARGS__), ok);                             \
    }                                                                                                      \
    bool Service_UDS_ReadDTCInformation::set##Name(Bytes records)                                          \
    {                                                                                                      \
        Access a(*this);                                                                                   \
        return writeRecords(a.response(), find(a.response(), __VA_ARGS__), records);                       \
    }

KX_DTC_RECORDS(RspDTCRecords, kRspDTCRecords)
KX_DTC_RECORDS(RspDTCSnapshotRecords, kRspSnapshotRecords)
KX_DTC_RECORDS(RspDTCStoredDataRecords, kRspStoredDataRecords)
KX_DTC_RECORDS(RspDTCExtDataRecords, kRspExtDataRecords)
KX_DTC_RECORDS(RspDTCAndSeverityRecords, kRspSeverityRecords6, kRspSeverityRecords5)
KX_DTC_RECORDS(RspDTCFaultDetectionCounterRecords, kRspFaultDetectionCounterRecords)
#undef KX_DTC_RECORDS

} // namespace kestrix
