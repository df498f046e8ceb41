// The writers' callbacks of the handheld logger and keyboard. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"

namespace sdf::serialize {

void SDFSerializer_V2::veskLoggerBegin(int32_t, int32_t, int32_t) { notBuilt("veskLoggerBegin"); }
void SDFSerializer_V2::veskLoggerSignal(int32_t) { notBuilt("veskLoggerSignal"); }
void SDFSerializer_V2::veskLoggerEnd() { notBuilt("veskLoggerEnd"); }
void SDFSerializer_V2::veskKeyboardBegin(int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t, const std::string&, int32_t) { notBuilt("veskKeyboardBegin"); }
void SDFSerializer_V2::veskKeyboardButton(int32_t, const std::string&) { notBuilt("veskKeyboardButton"); }
void SDFSerializer_V2::veskKeyboardEnd() { notBuilt("veskKeyboardEnd"); }

void SDFSerializer_V3::veskKeyboardBegin(int32_t showval1, const std::string& name1, int32_t showval2, const std::string& name2, int32_t showval3, const std::string& name3, int32_t showval4, const std::string& name4, int32_t showval5, const std::string& name5, int32_t maxButton) { SDFSerializer_V2::veskKeyboardBegin(showval1, name1, showval2, name2, showval3, name3, showval4, name4, showval5, name5, maxButton); }

} // namespace sdf::serialize
