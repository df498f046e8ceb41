#pragma once
// The report types of the log writers. Frames and jumbo frames share type 1,
// application comments have a type of their own; 0 stands for every report
// in the writers' counters. Not the numbering of the channels' report kinds.

#include <cstdint>

namespace kestrix {

enum LogReportType : uint32_t {
    LogReportAny = 0,
    LogReportFrame = 1,
    LogReportSignal = 2,
    LogReportError = 3,
    LogReportEvent = 4,
    LogReportDebug = 5,
    LogReportComment = 6,
    LogReportMacroState = 7,
    LogReportDtlRequest = 8,
    LogReportDtlResponse = 9,
};

inline constexpr uint32_t kLogReportTypeCount = 10;

// The log formats.
enum LogFormat : uint32_t {
    LogFormatBinary = 0,
    LogFormatAscii = 1,
    LogFormatLegacyBinary = 2,
    LogFormatLegacyAscii = 3,
    LogFormatCsv = 4,
    LogFormatCsvSignal = 5,
};

// Who made a log file: the application through the handle API, or the
// device's log commands.
enum LogFileSource : uint32_t {
    LogFileSourceApplication = 0,
    LogFileSourceDevice = 1,
};

} // namespace kestrix
