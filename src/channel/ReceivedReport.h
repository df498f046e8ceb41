#pragma once
// A report on its way from the receiver to the report queues: its kind, its
// channel number and the record it carries.
//
// Reports are made with new and destroyed through the base by whoever removes
// them last. A report made with new (ReportPool&) comes from that pool's slab
// and goes back to it on delete; a report made with plain new is a heap block.

#include "core/PhantomType.h"
#include "kestrix/kx_records.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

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
    // Not a kind: the number of the user-callback queue.
    ReportCallbackQueue = 9,
};

constexpr uint32_t kReportKindCount = 9;

class ReportPool;

// Which record a report holds, so that consumers check it without a
// dynamic cast: 0 for a record type not listed here.
template <class Record>
constexpr uint8_t reportRecordTag()
{
    if constexpr (std::is_same_v<Record, _KXC_FRAME>) return 1;
    else if constexpr (std::is_same_v<Record, _KXC_JUMBO_FRAME>) return 2;
    else if constexpr (std::is_same_v<Record, _KXC_SIGNAL>) return 3;
    else if constexpr (std::is_same_v<Record, _KXC_ERROR>) return 4;
    else if constexpr (std::is_same_v<Record, _KXC_EVENT>) return 5;
    else if constexpr (std::is_same_v<Record, _KXC_MACROSTATE>) return 6;
    else if constexpr (std::is_same_v<Record, _KXC_DTL>) return 7;
    else if constexpr (std::is_same_v<Record, std::string>) return 8;
    else return 0;
}

template <class Record>
class ReceivedReport;

class ReceivedReportBase {
public:
    ReceivedReportBase(ReportType type, uint32_t channel) : type_(type), channel_(channel) {}
    virtual ~ReceivedReportBase() = default;
    ReceivedReportBase(const ReceivedReportBase&) = delete;
    ReceivedReportBase& operator=(const ReceivedReportBase&) = delete;

    ReportType getType() const { return type_; }
    uint32_t getChannel() const { return channel_; }
    uint8_t getRecordTag() const { return recordTag_; }

    // The report as the holder of Record, or null (the type-safe downcast).
    template <class Record>
    const ReceivedReport<Record>* as() const;
    template <class Record>
    ReceivedReport<Record>* as()
    {
        return const_cast<ReceivedReport<Record>*>(static_cast<const ReceivedReportBase*>(this)->as<Record>());
    }

    // Pooled storage: the pool (or null for a heap block) stands in a header
    // before the object, so delete finds its way back.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, ReportPool& pool);
    static void operator delete(void* object);
    static void operator delete(void* object, ReportPool& pool);

protected:
    void setRecordTag(uint8_t tag) { recordTag_ = tag; }

private:
    friend class ReportList;
    friend class ReportBin;
    friend class ReportQueueThread;

    ReportType type_;
    uint32_t channel_;
    uint8_t recordTag_ = 0;
    // Links of the queue that holds the report: arrival order over all
    // channels, and arrival order among the reports of the same channel.
    ReceivedReportBase* prev_ = nullptr;
    ReceivedReportBase* next_ = nullptr;
    ReceivedReportBase* prevOfChannel_ = nullptr;
    ReceivedReportBase* nextOfChannel_ = nullptr;
};

template <class Record>
class ReceivedReport : public ReceivedReportBase {
public:
    using record_type = Record;

    ReceivedReport(ReportType type, uint32_t channel, const Record& record)
        : ReceivedReportBase(type, channel), record_(record)
    {
        setRecordTag(reportRecordTag<Record>());
    }
    Record& getRecord() { return record_; }
    const Record& getRecord() const { return record_; }

private:
    Record record_;
};

// A debug report: the device's debug text.
class ReceivedReportDebug : public ReceivedReportBase {
public:
    using record_type = std::string;

    ReceivedReportDebug(uint32_t channel, std::string text)
        : ReceivedReportBase(ReportDebug, channel), text_(std::move(text))
    {
        setRecordTag(reportRecordTag<std::string>());
    }
    const std::string& getText() const { return text_; }
    const std::string& getRecord() const { return text_; }

private:
    std::string text_;
};

template <class Record>
const ReceivedReport<Record>* ReceivedReportBase::as() const
{
    constexpr uint8_t tag = reportRecordTag<Record>();
    if constexpr (tag != 0 && tag != 8)
        return recordTag_ == tag ? static_cast<const ReceivedReport<Record>*>(this) : nullptr;
    else
        return dynamic_cast<const ReceivedReport<Record>*>(this);
}

// What each kind carries: the report class that holds it, and the value that
// subscribers and callback slots receive (the DTL kinds and the debug text
// wrapped so that each has a type of its own).
using DebugValue = utils::phantom_type_int<std::string, 0>;
using DTLRequestValue = utils::phantom_type_int<_KXC_DTL, 0>;
using DTLResponseValue = utils::phantom_type_int<_KXC_DTL, 1>;

template <ReportType Kind>
struct ReportKindTraits;

#define KX_REPORT_KIND(KIND, REPORT, VALUE, PART)                                  \
    template <>                                                                    \
    struct ReportKindTraits<KIND> {                                                \
        using Report = REPORT;                                                     \
        using Value = VALUE;                                                       \
        static constexpr const char* kManagerPart = PART;                          \
    };
KX_REPORT_KIND(ReportFrame, ReceivedReport<_KXC_FRAME>, _KXC_FRAME, "FrameReport")
KX_REPORT_KIND(ReportJumboFrame, ReceivedReport<_KXC_JUMBO_FRAME>, _KXC_JUMBO_FRAME, "JumboFrameReport")
KX_REPORT_KIND(ReportSignal, ReceivedReport<_KXC_SIGNAL>, _KXC_SIGNAL, "SignalReport")
KX_REPORT_KIND(ReportError, ReceivedReport<_KXC_ERROR>, _KXC_ERROR, "ErrorReport")
KX_REPORT_KIND(ReportEvent, ReceivedReport<_KXC_EVENT>, _KXC_EVENT, "EventReport")
KX_REPORT_KIND(ReportDebug, ReceivedReportDebug, DebugValue, "DebugReport")
KX_REPORT_KIND(ReportMacroState, ReceivedReport<_KXC_MACROSTATE>, _KXC_MACROSTATE, "MacroStateReport")
KX_REPORT_KIND(ReportDTLRequest, ReceivedReport<_KXC_DTL>, DTLRequestValue, "DTLRequestReport")
KX_REPORT_KIND(ReportDTLResponse, ReceivedReport<_KXC_DTL>, DTLResponseValue, "DTLResponseReport")
#undef KX_REPORT_KIND

} // namespace kestrix
