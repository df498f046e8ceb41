#pragma once
// The report copies that a log writer's queue holds between the thread that
// delivers a report and the log writer thread. Each copy knows its
// LogReportType and its size (payload bytes and 8 more); its class is
// checked again before a slot is called.

#include "kestrix/kx_records.h"
#include "log/LogReportType.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrix {

class ReportWrapperBase {
public:
    static constexpr uint32_t kOverhead = 8;

    ReportWrapperBase(uint32_t type, uint32_t size) : reportType(type), size(size) {}
    ReportWrapperBase(const ReportWrapperBase&) = delete;
    ReportWrapperBase& operator=(const ReportWrapperBase&) = delete;
    virtual ~ReportWrapperBase() = default;
    virtual uint32_t getSize() const { return size; }

    const uint32_t reportType;
    const uint32_t size;
};

// A text copied with its full length: a zero byte inside ends the copied
// characters and zeros fill the rest; one more zero byte follows.
class ReportWrapperString : public ReportWrapperBase {
public:
    ReportWrapperString(uint32_t type, std::string_view source)
        : ReportWrapperBase(type, static_cast<uint32_t>(source.size()) + 1 + kOverhead),
          text(source.size(), '\0')
    {
        const size_t used = std::min(source.size(), source.find('\0'));
        std::memcpy(text.data(), source.data(), used);
    }
    // The text up to its first zero byte.
    const char* c_str() const { return text.c_str(); }

    std::string text;
};

template <class Record>
class ReportWrapperStruct : public ReportWrapperBase {
public:
    ReportWrapperStruct(uint32_t type, const Record& source)
        : ReportWrapperBase(type, static_cast<uint32_t>(sizeof(Record)) + kOverhead)
    {
        std::memcpy(&record, &source, sizeof(Record));
    }

    Record record;
};

// The final classes: a copy class with its report type fixed.
template <class Base, uint32_t Type>
class ReportWrapperFor final : public Base {
public:
    template <class Source>
    explicit ReportWrapperFor(const Source& source) : Base(Type, source)
    {
    }
};

class LogTargetAbstract;

// A request that a writer queues for itself from a thread of its own, so
// that the work runs on the log writer thread in queue order, with every
// write, rotation and close. It carries LogReportAny and is never counted.
class ReportWrapperRequest : public ReportWrapperBase {
public:
    explicit ReportWrapperRequest(uint32_t size) : ReportWrapperBase(LogReportAny, size + kOverhead) {}
    virtual void run(LogTargetAbstract& writer) = 0;
};

using ReportWrapperForFrame = ReportWrapperFor<ReportWrapperStruct<_KXC_FRAME>, LogReportFrame>;
using ReportWrapperForJumboFrame = ReportWrapperFor<ReportWrapperStruct<_KXC_JUMBO_FRAME>, LogReportFrame>;
using ReportWrapperForSignal = ReportWrapperFor<ReportWrapperStruct<_KXC_SIGNAL>, LogReportSignal>;
using ReportWrapperForError = ReportWrapperFor<ReportWrapperStruct<_KXC_ERROR>, LogReportError>;
using ReportWrapperForEvent = ReportWrapperFor<ReportWrapperStruct<_KXC_EVENT>, LogReportEvent>;
using ReportWrapperForDebug = ReportWrapperFor<ReportWrapperString, LogReportDebug>;
using ReportWrapperForComment = ReportWrapperFor<ReportWrapperString, LogReportComment>;
using ReportWrapperForMacroState = ReportWrapperFor<ReportWrapperStruct<_KXC_MACROSTATE>, LogReportMacroState>;
using ReportWrapperForDtlRequest = ReportWrapperFor<ReportWrapperStruct<_KXC_DTL>, LogReportDtlRequest>;
using ReportWrapperForDtlResponse = ReportWrapperFor<ReportWrapperStruct<_KXC_DTL>, LogReportDtlResponse>;

// The valid data bytes of a record, never more than it holds: a longer
// length field is cut to the record's capacity, a negative one is 0.
inline uint32_t validDataLength(const _KXC_FRAME& frame)
{
    return std::min<uint32_t>(frame.length, sizeof frame.data);
}
inline uint32_t validDataLength(const _KXC_JUMBO_FRAME& frame)
{
    return std::min<uint32_t>(frame.length, sizeof frame.data);
}
inline uint32_t validDataLength(const _KXC_DTL& message)
{
    return message.length <= 0 ? 0u : std::min<uint32_t>(static_cast<uint32_t>(message.length), sizeof message.data);
}

} // namespace kestrix
