// The writers' callbacks of the tables. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3_08.h"

namespace sdf::serialize {

// The table callbacks ignore their arguments here, and the text passed on has to match the
// callback's name, since it is the only thing that tells the callbacks apart.
void SDFSerializer_V2::tablesBegin(int32_t) { notBuilt("tablesBegin"); }
void SDFSerializer_V2::tableDef(const std::string&, uint16_t, uint16_t, const std::vector<uint16_t>&) { notBuilt("tableDef"); }
void SDFSerializer_V2::tableColumn(uint16_t, uint16_t, uint16_t, const std::string&) { notBuilt("tableColumn"); }
void SDFSerializer_V2::tableRow(uint16_t, uint16_t) { notBuilt("tableRow"); }
void SDFSerializer_V2::tableValue(uint16_t, uint16_t, uint16_t, int64_t) { notBuilt("tableValue"); }
void SDFSerializer_V2::tableValueBin(uint16_t, uint16_t, uint16_t, const std::string&) { notBuilt("tableValueBin"); }
void SDFSerializer_V2::tablesEnd() { notBuilt("tablesEnd"); }

// Goes one version down through the qualified name; an unqualified call would come back to this
// function.
void SDFSerializer_V3_08::tablesBegin(int32_t count) { SDFSerializer_V3_07::tablesBegin(count); }
void SDFSerializer_V3_08::tableDef(const std::string& name, uint16_t rowCount, uint16_t columnCount, const std::vector<uint16_t>& columnDescriptors) { SDFSerializer_V3_07::tableDef(name, rowCount, columnCount, columnDescriptors); }
// The column number comes second here, while tableValue and tableValueBin take the row second and
// the column third. The numbers are all uint16_t, so the compiler does not notice a mix-up.
void SDFSerializer_V3_08::tableColumn(uint16_t tableNr, uint16_t columnNr, uint16_t reserved, const std::string& name) { SDFSerializer_V3_07::tableColumn(tableNr, columnNr, reserved, name); }
void SDFSerializer_V3_08::tableRow(uint16_t tableNr, uint16_t rowNr) { SDFSerializer_V3_07::tableRow(tableNr, rowNr); }
void SDFSerializer_V3_08::tableValue(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, int64_t value) { SDFSerializer_V3_07::tableValue(tableNr, rowNr, columnNr, value); }
// The bytes travel in a std::string, which carries its own length, so a zero byte inside the value
// does not end it. Passing c_str() on instead would cut the value there.
void SDFSerializer_V3_08::tableValueBin(uint16_t tableNr, uint16_t rowNr, uint16_t columnNr, const std::string& bytes) { SDFSerializer_V3_07::tableValueBin(tableNr, rowNr, columnNr, bytes); }
void SDFSerializer_V3_08::tablesEnd() { SDFSerializer_V3_07::tablesEnd(); }

} // namespace sdf::serialize
