// The writers' callbacks of the macros and macro selections. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"
#include "sdf/serialize/SDFSerializer_V3_07.h"
#include "sdf/serialize/SDFSerializer_V3_08.h"
#include "sdf/serialize/SDFSerializer_V3_09.h"
#include "sdf/serialize/SDFSerializer_V3_10.h"
#include "sdf/serialize/SDFSerializer_V3_11.h"
#include "sdf/serialize/SDFSerializer_V3_14.h"
#include "sdf/serialize/SDFSerializer_V3_15.h"
#include "sdf/serialize/SDFSerializer_V3_18.h"

namespace sdf::serialize {

void SDFSerializer_V2::macrosBegin(int32_t, int32_t) { notBuilt("macrosBegin"); }
void SDFSerializer_V2::macroBegin(int32_t, const std::string&, int32_t) { notBuilt("macroBegin"); }
void SDFSerializer_V2::macroCommand(int32_t, int32_t, int32_t, std::span<const int64_t>, std::span<const uint8_t>, const std::string&, int32_t, int32_t, int64_t, int64_t) { notBuilt("macroCommand"); }
void SDFSerializer_V2::macroEnd() { notBuilt("macroEnd"); }
void SDFSerializer_V2::macrosEnd() { notBuilt("macrosEnd"); }
void SDFSerializer_V2::macroSelectionsBegin(int32_t) { notBuilt("macroSelectionsBegin"); }
void SDFSerializer_V2::macroSelection(int32_t, const std::string&, const std::vector<int32_t>&) { notBuilt("macroSelection"); }
void SDFSerializer_V2::macroSelectionsEnd() { notBuilt("macroSelectionsEnd"); }

void SDFSerializer_V3::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V2::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3::macroSelectionsBegin(int32_t maxSelections) { SDFSerializer_V2::macroSelectionsBegin(maxSelections); }
void SDFSerializer_V3::macroSelection(int32_t number, const std::string& name, const std::vector<int32_t>& macros) { SDFSerializer_V2::macroSelection(number, name, macros); }
void SDFSerializer_V3::macroSelectionsEnd() { SDFSerializer_V2::macroSelectionsEnd(); }
void SDFSerializer_V3_07::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_06::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_08::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_07::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_09::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_08::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_10::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_09::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_11::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_10::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_14::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_13::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_15::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_14::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }
void SDFSerializer_V3_18::macroCommand(int32_t position, int32_t code, int32_t flags, std::span<const int64_t> parameters, std::span<const uint8_t> data, const std::string& label, int32_t conditionType, int32_t conditionNr, int64_t conditionDescription, int64_t conditionFlags) { SDFSerializer_V3_17::macroCommand(position, code, flags, parameters, data, label, conditionType, conditionNr, conditionDescription, conditionFlags); }

} // namespace sdf::serialize
