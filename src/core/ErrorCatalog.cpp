#include "core/ErrorCatalog.h"

#include "core/TextSink.h"

#include <string_view>

namespace {

constexpr uint32_t ShortTextSourceOrder[] = {
    ErrorSourceLibrary,       ErrorSourceDeviceCommand, ErrorSourceMacroCommand, ErrorSourceDeviceEvent,
    ErrorSourceDeviceError,   ErrorSourceLibraryError,  ErrorSourceLibraryEvent, ErrorSourceNxCommand,
    ErrorSourceNxPramoCommand, ErrorSourceNxKobuCommand,
};

struct SourceName {
    uint32_t bit;
    const char* name;
};

// In the order in which the detailed text lists them.
constexpr SourceName SourceNames[] = {
    {ErrorSourceDeviceEvent, "Kestrix event report"},
    {ErrorSourceDeviceError, "Kestrix error report"},
    {ErrorSourceDeviceCommand, "Kestrix command response"},
    {ErrorSourceMacroCommand, "Macro command"},
    {ErrorSourceLibrary, "Kestrix library"},
    {ErrorSourceLibraryError, "Kestrix library error report"},
    {ErrorSourceLibraryEvent, "Kestrix library event report"},
    {ErrorSourceNxCommand, "Kestrix-NX-II command response"},
    {ErrorSourceNxPramoCommand, "Kestrix-NX-II Pramo plugin command response"},
    {ErrorSourceNxKobuCommand, "Kestrix-NX-II Kobu plugin command response"},
};

constexpr int32_t DetailedTextMaxRows = 12;

bool valueTextApplies(const ErrorCatalogEntry& entry, const CatalogValueText& v, uint64_t value)
{
    switch (entry.valueFormat) {
    case CatalogValuesEqual: return v.value == value;
    case CatalogValuesFlags: return (v.value & value) != 0;
    default: return true;
    }
}

void appendUnknown(utils::TextSink& sink, const char* name)
{
    sink.append("Unknown '");
    sink.append(name);
    sink.append("'");
}

void appendValueTexts(utils::TextSink& sink, const ErrorCatalogEntry& entry, uint64_t value, const char* name)
{
    if (entry.valueFormat == CatalogValuesCommandCode) {
        sink.append(" ");
        const ErrorCatalogEntry* command = nullptr;
        if (findErrorCatalogEntry(static_cast<int32_t>(value), ErrorSourceDeviceCommand, &command))
            sink.append(command->description);
        else
            appendUnknown(sink, name);
        return;
    }
    const int32_t count = entry.valueCount < CatalogMaxValues ? entry.valueCount : CatalogMaxValues;
    int applying = 0;
    for (int32_t i = 0; i < count; ++i)
        if (valueTextApplies(entry, entry.values[i], value))
            ++applying;
    const char* separator = applying == 1 ? " " : "\n";
    for (int32_t i = 0; i < count; ++i) {
        const CatalogValueText& v = entry.values[i];
        if (!valueTextApplies(entry, v, value))
            continue;
        sink.append(separator);
        if (entry.valueFormat == CatalogValuesPrintf) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            sink.appendFormat(v.text, static_cast<unsigned long long>(value));
#pragma GCC diagnostic pop
        } else {
            sink.append(v.text);
        }
    }
}

void appendCatalogText(utils::TextSink& sink, uint32_t code, uint64_t value, uint32_t sources, const char* name,
                       bool withPrefix)
{
    if (!name)
        name = "";
    if (withPrefix)
        sink.appendFormat("%s[0x%04x, 0x%04llx]: ", name, code, static_cast<unsigned long long>(value));
    const ErrorCatalogEntry* entry = nullptr;
    if (!findErrorCatalogEntry(static_cast<int32_t>(code), sources, &entry)) {
        appendUnknown(sink, name);
        return;
    }
    sink.append(entry->description);
    appendValueTexts(sink, *entry, value, name);
}

void appendSourceNames(utils::TextSink& sink, uint32_t sources)
{
    bool any = false;
    for (const SourceName& s : SourceNames) {
        if (!(sources & s.bit))
            continue;
        if (any)
            sink.append(", ");
        sink.append(s.name);
        any = true;
    }
    if (!any)
        sink.append("Unknown");
}

void appendDetailedRow(utils::TextSink& sink, const ErrorCatalogEntry& entry, uint32_t code, uint64_t value)
{
    sink.append("Possible sources: ");
    appendSourceNames(sink, entry.sources);
    sink.append("\n");
    if (entry.sources & ErrorSourcesEvents) {
        appendCatalogText(sink, code, value, ErrorSourcesEvents, "Event", false);
    } else if (!(entry.sources & ErrorSourcesErrors)) {
        sink.append(*entry.description ? entry.description : CatalogNoDescriptionText);
    } else {
        appendCatalogText(sink, code & 0xFFFFu, value & 0xFFFFu, ErrorSourcesErrors, "Error", false);
    }
    if (*entry.hint) {
        sink.append("\n");
        sink.append(entry.hint);
    }
}

} // namespace

bool catalogEntryMatches(const ErrorCatalogEntry& entry, int32_t code)
{
    if (entry.matchKind == CatalogMatchExact)
        return code == entry.code;
    const int64_t first = entry.code;
    const int64_t length = entry.rangeLength;
    if (entry.matchKind == CatalogMatchAwayFromZero && first < 0)
        return code <= first && code > first - length;
    return code >= first && code < first + length;
}

bool findErrorCatalogEntry(int32_t code, uint32_t sources, const ErrorCatalogEntry** entry)
{
    for (const ErrorCatalogEntry& row : errorCatalog) {
        if ((row.sources & sources) && catalogEntryMatches(row, code)) {
            if (entry)
                *entry = &row;
            return true;
        }
    }
    return false;
}

int32_t listErrorCatalogEntries(int32_t code, const ErrorCatalogEntry** entries, int32_t max)
{
    if (!entries || max < 1)
        return 0;
    int32_t count = 0;
    for (const ErrorCatalogEntry& row : errorCatalog) {
        if (count == max)
            break;
        if (catalogEntryMatches(row, code))
            entries[count++] = &row;
    }
    return count;
}

const char* getShortErrorText(int32_t code)
{
    for (uint32_t source : ShortTextSourceOrder) {
        const ErrorCatalogEntry* entry = nullptr;
        if (findErrorCatalogEntry(code, source, &entry))
            return *entry->description ? entry->description : CatalogNoDescriptionText;
    }
    return CatalogUnknownErrorText;
}

int32_t formatCatalogText(uint32_t code, uint64_t value, uint32_t sources, const char* name, char* buffer,
                          int32_t size, int32_t withPrefix)
{
    if (!buffer || size <= 0)
        return -1;
    utils::TextSink sink(buffer, static_cast<size_t>(size));
    appendCatalogText(sink, code, value, sources, name, withPrefix != 0);
    return static_cast<int32_t>(sink.length());
}

int32_t formatEventText(uint32_t code, uint64_t value, char* buffer, int32_t size, int32_t withPrefix)
{
    return formatCatalogText(code, value, ErrorSourcesEvents, "Event", buffer, size, withPrefix);
}

int32_t formatErrorText(uint16_t code, uint16_t value, char* buffer, int32_t size, int32_t withPrefix)
{
    return formatCatalogText(code, value, ErrorSourcesErrors, "Error", buffer, size, withPrefix);
}

int32_t formatDetailedErrorText(uint32_t code, uint64_t value, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return -1;
    utils::TextSink sink(buffer, size);
    const ErrorCatalogEntry* rows[DetailedTextMaxRows];
    const int32_t count = listErrorCatalogEntries(static_cast<int32_t>(code), rows, DetailedTextMaxRows);
    if (count == 0)
        sink.append(CatalogUnknownErrorText);
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            sink.append("\n\n");
        appendDetailedRow(sink, *rows[i], code, value);
    }
    return sink.wasCut() ? -1 : count;
}
