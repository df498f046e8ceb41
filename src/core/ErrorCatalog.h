#pragma once
// The catalogue of every known error, event and result code, with the sources
// that can report it, its description, the texts that explain a reported
// value, and a hint. Constant data; every function is reentrant.

#include <cstddef>
#include <cstdint>
#include <span>

// Who can report a code (bits of ErrorCatalogEntry::sources).
enum ErrorSource : uint32_t {
    ErrorSourceDeviceEvent = 0x1,
    ErrorSourceDeviceError = 0x2,
    ErrorSourceDeviceCommand = 0x4,
    ErrorSourceMacroCommand = 0x10,
    ErrorSourceLibrary = 0x20,
    ErrorSourceNxCommand = 0x40,
    ErrorSourceNxPramoCommand = 0x80,
    ErrorSourceNxKobuCommand = 0x100,
    ErrorSourceLibraryError = 0x200,
    ErrorSourceLibraryEvent = 0x400,
    // Error records: device error reports and the library's own.
    ErrorSourcesErrors = ErrorSourceDeviceError | ErrorSourceLibraryError,
    // Event records: device event reports and the library's own.
    ErrorSourcesEvents = ErrorSourceDeviceEvent | ErrorSourceLibraryEvent,
};

// How the value reported with a code is explained.
enum CatalogValueFormat : uint32_t {
    CatalogValuesAll = 0,          // every value text, unchanged
    CatalogValuesPrintf = 2,       // every value text as a printf format of the 64-bit value
    CatalogValuesEqual = 3,        // the texts whose value equals the reported value
    CatalogValuesFlags = 4,        // the texts whose flag bits are set in the reported value
    CatalogValuesCommandCode = 5,  // the value is a device command response code
};

// How a row matches codes.
enum CatalogMatchKind : uint32_t {
    CatalogMatchExact = 0,
    CatalogMatchAwayFromZero = 1,  // rangeLength codes from code on, counted away from zero
    CatalogMatchUpward = 2,        // rangeLength codes from code upward
};

struct CatalogValueText {
    uint64_t value;
    const char* text;
};

inline constexpr int CatalogMaxValues = 25;

struct ErrorCatalogEntry {
    int32_t code;
    uint32_t sources;
    uint32_t rangeLength;
    uint32_t matchKind;
    const char* description;  // may be empty, never null
    uint32_t valueFormat;
    int32_t valueCount;
    CatalogValueText values[CatalogMaxValues];
    const char* hint;         // may be empty, never null
};

// The rows in lookup order.
extern const std::span<const ErrorCatalogEntry> errorCatalog;

// Texts of the catalogue itself.
inline constexpr const char* CatalogUnknownErrorText = "Unknown error.";
inline constexpr const char* CatalogNoDescriptionText = "No description available yet.";

// Whether a row stands for the code.
bool catalogEntryMatches(const ErrorCatalogEntry& entry, int32_t code);

// The first row, in table order, that matches the code and shares a bit with
// the sources mask. entry may be null when only the answer is wanted.
bool findErrorCatalogEntry(int32_t code, uint32_t sources, const ErrorCatalogEntry** entry);

// Every row that matches the code, whatever its sources, in table order, at
// most max of them; returns their number (0 when max is below 1).
int32_t listErrorCatalogEntries(int32_t code, const ErrorCatalogEntry** entries, int32_t max);

// The short text of a code (constant text, never null): the description of
// its first row by source priority (library, device command, macro command,
// device event, device error, library error, library event, NX-II, Pramo,
// Kobu), "No description available yet." for an empty one, "Unknown error."
// without a row.
const char* getShortErrorText(int32_t code);

// One-line text of a code and value: with withPrefix the prefix
// "<name>[0x%04x, 0x%04llx]: ", then the description and the value texts.
// The text is cut to size - 1 characters and always terminated; returns its
// length, or -1 for a null buffer or a size of 0.
int32_t formatCatalogText(uint32_t code, uint64_t value, uint32_t sources, const char* name,
                          char* buffer, int32_t size, int32_t withPrefix);
// formatCatalogText for event records (sources 0x401, name "Event").
int32_t formatEventText(uint32_t code, uint64_t value, char* buffer, int32_t size, int32_t withPrefix);
// formatCatalogText for error records (sources 0x202, name "Error"); the
// library's code -1 arrives here as 0xFFFF.
int32_t formatErrorText(uint16_t code, uint16_t value, char* buffer, int32_t size, int32_t withPrefix);

// Every meaning of a code (at most 12 rows) with its sources and hints.
// Returns the number of rows described (0 for an unknown code), or -1 for a
// null buffer, a size of 0 or a text that does not fit with its terminating
// zero; it never writes beyond size bytes.
int32_t formatDetailedErrorText(uint32_t code, uint64_t value, char* buffer, uint32_t size);
