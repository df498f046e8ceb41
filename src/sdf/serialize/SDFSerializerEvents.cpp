// The writers' callbacks of the events. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"
#include "sdf/serialize/SDFSerializer_V3_07.h"

namespace sdf::serialize {

void SDFSerializer_V2::eventsBegin(int32_t, int32_t) { notBuilt("eventsBegin"); }
void SDFSerializer_V2::eventDefinition(int32_t, int32_t, int32_t, int64_t, int64_t, int32_t, const std::vector<int64_t>&) { notBuilt("eventDefinition"); }
void SDFSerializer_V2::eventsEnd() { notBuilt("eventsEnd"); }

void SDFSerializer_V3::eventsBegin(int32_t maxEvents, int32_t category) { SDFSerializer_V2::eventsBegin(maxEvents, category); }
void SDFSerializer_V3::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) { SDFSerializer_V2::eventDefinition(number, eventType, eventNr, description, flags, actionCode, actionParameters); }
void SDFSerializer_V3_07::eventDefinition(int32_t number, int32_t eventType, int32_t eventNr, int64_t description, int64_t flags, int32_t actionCode, const std::vector<int64_t>& actionParameters) { SDFSerializer_V3_06::eventDefinition(number, eventType, eventNr, description, flags, actionCode, actionParameters); }

} // namespace sdf::serialize
