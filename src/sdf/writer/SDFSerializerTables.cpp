// The writers' callbacks of the tables. Tables exist from 3.08 on: the
// format 2 writer and the writers up to 3.07 refuse them at "tab_begin";
// SDFSerializer_V3_08 and later write "tab_begin", "tab_def", "tab_cn",
// "tab_rn", "tab_val" and "tab_end", every element unnamed.

#include <initializer_list>

#include "sdf/writer/SDFSerializer_V2.h"
#include "sdf/writer/SDFSerializer_V3_08.h"

namespace sdf::serialize {

namespace {

// Only the low 16 bits of value go out. A uint16_t above 32767 therefore travels as a negative
// short with the same bits, 65535 as -1, and has to be read back as unsigned.
void putShort(SDFSerializer& writer, int32_t value)
{
    writer.writeShort(int16_t(value), nullptr);
    writer.check("", 0, "", "could not write short");
}

// The table, row and column numbers that open "tab_cn", "tab_rn" and "tab_val".
void putNumbers(SDFSerializer& writer, std::initializer_list<uint16_t> numbers)
{
    // The elements carry no names, so their order in the list is the only thing that tells them
    // apart.
    for (const uint16_t number : numbers)
        putShort(writer, number);
}

} // namespace

void SDFSerializer_V2::tablesBegin(int32_t)
{
    // Outside the active section the call is dropped without an error, so tables in a section that
    // is not being written do not stop the stream.
    if (active)
        reportSerializeError("", 0, "", "No Table support.");
}

void SDFSerializer_V2::tableDef(const std::string&, uint16_t, uint16_t, const std::vector<uint16_t>&) {}
void SDFSerializer_V2::tableColumn(uint16_t, uint16_t, uint16_t, const std::string&) {}
void SDFSerializer_V2::tableRow(uint16_t, uint16_t) {}
void SDFSerializer_V2::tableValue(uint16_t, uint16_t, uint16_t, int64_t) {}
void SDFSerializer_V2::tableValueBin(uint16_t, uint16_t, uint16_t, const std::string&) {}
void SDFSerializer_V2::tablesEnd() {}

void SDFSerializer_V3_08::tablesBegin(int32_t count)
{
    beginMessage("tab_begin");
    putShort(*this, count);
    finishMessage();
    remaining = 0; // the number of the next "tab_def"
}

void SDFSerializer_V3_08::tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount,
                                   const std::vector<uint16_t>& columnDescriptors)
{
    beginMessage("tab_def");
    putShort(*this, int32_t(remaining++));
    putString(name, nullptr);
    // The number of descriptors goes out ahead of them, so the end of the list can be found: 3
    // rows, 2 columns and descriptors 5 and 6 give the shorts 3, 2, 2, 5, 6.
    putNumbers(*this, {rowCount, columnCount, uint16_t(columnDescriptors.size())});
    for (const uint16_t descriptor : columnDescriptors)
        putShort(*this, descriptor);
    finishMessage();
}

void SDFSerializer_V3_08::tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name)
{
    beginMessage("tab_cn");
    putNumbers(*this, {tableNr, columnNr, reserved});
    putString(name, nullptr);
    finishMessage();
}

void SDFSerializer_V3_08::tableRow(uint16_t tableNr, uint16_t rowNr)
{
    beginMessage("tab_rn");
    putNumbers(*this, {tableNr, rowNr});
    finishMessage();
}

// The row number comes before the column number here. tableValueBin uses the same message name and
// the same three numbers, so only the type of the last element separates the two forms.
void SDFSerializer_V3_08::tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value)
{
    beginMessage("tab_val");
    putNumbers(*this, {tableNr, rowNr, columnNr});
    writeLLong(value, nullptr);
    check("", 0, "", "could not write llong");
    finishMessage();
}

void SDFSerializer_V3_08::tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes)
{
    beginMessage("tab_val");
    putNumbers(*this, {tableNr, rowNr, columnNr});
    // The length is passed explicitly, so zero bytes inside the value are kept.
    writeBin(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), nullptr);
    check("", 0, "", "could not write bin");
    finishMessage();
}

void SDFSerializer_V3_08::tablesEnd() { writeEmptyMessage("tab_end"); }

} // namespace sdf::serialize
