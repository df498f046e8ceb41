#pragma once
// A report on its way from the receiver to the report queues: its kind, its
// channel number and the record it carries.

#include "kestrix/kx_records.h"

#include <cstdint>
#include <string>

namespace kestrix {

enum ReportType : uint32_t {
    ReportFrame = 0,
    ReportJumboFrame = 1,
    ReportSignal = 2,
    ReportError = 3,
    ReportEvent = 4,
    ReportDebug = 5,
    ReportMacroState = 6,
    ReportDTLRequest = 7,
    ReportDTLResponse = 8,
};

class ReceivedReportBase {
public:
    ReceivedReportBase(ReportType type, uint32_t channel) : type_(type), channel_(channel) {}
    virtual ~ReceivedReportBase() = default;

    ReportType getType() const { return type_; }
    uint32_t getChannel() const { return channel_; }

private:
    ReportType type_;
    uint32_t channel_;
};

template <class Record>
class ReceivedReport : public ReceivedReportBase {
public:
    ReceivedReport(ReportType type, uint32_t channel, const Record& record)
        : ReceivedReportBase(type, channel), record_(record)
    {
    }
    Record& getRecord() { return record_; }
    const Record& getRecord() const { return record_; }

private:
    Record record_;
};

} // namespace kestrix
