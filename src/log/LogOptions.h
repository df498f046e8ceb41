#pragma once
// The texts and small lookups with which an interface presents the log
// options to a person: names, extensions, file-dialog filters and help texts
// of the log formats, names of the report types, and names and help texts of
// the four two-valued choices. No state.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrix {

// Log formats; every value above 5 has no name, extension or filter.
std::string getLogFormatName(uint32_t logFormat);
std::string getLogFormatExtension(uint32_t logFormat);
std::string getLogFormatFileFilter(uint32_t logFormat);
// False for the binary formats 0 and 2 only.
bool isTextLogFormat(uint32_t logFormat);
std::string getLogFormatDescription(uint32_t logFormat);
std::vector<uint32_t> getSupportedReportTypes(uint32_t logFormat);
bool isReportTypeSupported(uint32_t logFormat, uint32_t reportType);
// The formats' default report types (the log configuration's enable flags).
std::vector<uint32_t> getDefaultLogReportTypes(uint32_t logFormat);

// Report types: 0 to 9 stay, anything else is 0; unknown names "Unknown".
uint32_t toLogReportType(uint32_t value);
std::string getLogReportTypeName(uint32_t reportType);

// Two-valued choices: 0 is the first value, anything else the second.
uint32_t toBinaryChoice(uint32_t value);
std::string getOverflowModeName(uint32_t choice);
std::string getOverflowModeDescription(uint32_t choice);
std::string getTimestampUnitName(uint32_t choice);
std::string getTimestampUnitDescription(uint32_t choice);
std::string getCsvLayoutName(uint32_t choice);
std::string getCsvLayoutDescription(uint32_t choice);
std::string getIntegerCodingName(uint32_t choice);
std::string getIntegerCodingDescription(uint32_t choice);

} // namespace kestrix
