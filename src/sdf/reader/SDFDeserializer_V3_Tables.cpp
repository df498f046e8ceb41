// Version 3 reading of the tables: "tab_begin" with the table count, per
// table a "tab_def" followed by its "tab_cn", "tab_rn" and "tab_val" messages
// in any order, then "tab_end". All fields are unnamed SHORTs, handed on as
// unsigned 16-bit numbers except the signed table count.

#include "sdf/reader/SDFDeserializer_V3.h"

#include "sdf/reader/SDFCallbackHandlerInterface.h"

namespace sdf::serialize {

bool SDFDeserializer_V3::readUnsignedShort(uint16_t& value)
{
    int16_t raw = 0;
    if (!unnamedShort(raw))
        return false;
    value = static_cast<uint16_t>(raw);
    return true;
}

bool SDFDeserializer_V3::deserializeTables()
{
    if (!atMessage("tab_begin"))
        return true;
    int16_t count = 0;
    if (!unnamedShort(count) || !end())
        return false;
    handler()->tablesBegin(count);
    for (int32_t i = 0; i < count; ++i) {
        if (!requireMessage("tab_def") || !readTableDefinition())
            return false;
        bool more = true;
        while (more) {
            if (!readTableContent(more))
                return false;
        }
    }
    if (!requireMessage("tab_end") || !end())
        return false;
    handler()->tablesEnd();
    return true;
}

bool SDFDeserializer_V3::readTableDefinition()
{
    uint16_t index = 0;
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint16_t words = 0;
    itemName_.clear();
    if (!readUnsignedShort(index) || !unnamedStr(itemName_, kTextSize) || !readUnsignedShort(rows) ||
        !readUnsignedShort(columns) || !readUnsignedShort(words))
        return false;
    descriptors_.clear();
    for (uint32_t i = 0; i < words; ++i) {
        uint16_t word = 0;
        if (!readUnsignedShort(word))
            return false;
        descriptors_.push_back(word);
    }
    if (!end())
        return false;
    handler()->tableDef(itemName_, rows, columns, descriptors_);
    // The handler may refuse the table (too many cells, no descriptor).
    return !hasError() && parseAttributes();
}

bool SDFDeserializer_V3::readTableContent(bool& more)
{
    uint16_t table = 0;
    uint16_t first = 0;
    uint16_t second = 0;
    if (atMessage("tab_cn")) {
        text_.clear();
        if (!readUnsignedShort(table) || !readUnsignedShort(first) || !readUnsignedShort(second) ||
            !unnamedStr(text_, kTextSize) || !end())
            return false;
        handler()->tableColumn(table, first, second, text_);
    } else if (atMessage("tab_rn")) {
        if (!readUnsignedShort(table) || !readUnsignedShort(first) || !end())
            return false;
        handler()->tableRow(table, first);
    } else if (atMessage("tab_val")) {
        if (!readUnsignedShort(table) || !readUnsignedShort(first) || !readUnsignedShort(second))
            return false;
        std::span<const uint8_t> bytes;
        if (readBytes(DP_BIN, nullptr, bytes, nullptr, false)) {
            if (!end())
                return false;
            text_.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            handler()->tableValueBin(table, first, second, text_);
        } else {
            int64_t value = 0;
            if (!element(true, DP_LLONG, nullptr, reinterpret_cast<long long*>(&value)) || !end())
                return false;
            handler()->tableValue(table, first, second, value);
        }
    } else {
        more = false;
        return true;
    }
    // Data outside the model is reported by the handler and fails the load.
    return !hasError() && parseAttributes();
}

} // namespace sdf::serialize
