// The writers' callbacks of cooling and the source setup. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"

namespace sdf::serialize {

void SDFSerializer_V2::coolingBegin() { notBuilt("coolingBegin"); }
void SDFSerializer_V2::coolingResponsesBegin(int32_t) { notBuilt("coolingResponsesBegin"); }
void SDFSerializer_V2::coolingResponse(int32_t, int32_t, int32_t, const std::vector<uint8_t>&) { notBuilt("coolingResponse"); }
void SDFSerializer_V2::coolingResponsesEnd() { notBuilt("coolingResponsesEnd"); }
void SDFSerializer_V2::coolingNodesBegin(int32_t) { notBuilt("coolingNodesBegin"); }
void SDFSerializer_V2::coolingNode(int32_t, int32_t, const std::string&) { notBuilt("coolingNode"); }
void SDFSerializer_V2::coolingNodesEnd() { notBuilt("coolingNodesEnd"); }
void SDFSerializer_V2::coolingEnd() { notBuilt("coolingEnd"); }
void SDFSerializer_V2::sourceSetupBegin(int32_t, int32_t, int32_t, int32_t) { notBuilt("sourceSetupBegin"); }
void SDFSerializer_V2::sourceSetupFreqInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { notBuilt("sourceSetupFreqInput"); }
void SDFSerializer_V2::sourceSetupCanInput(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { notBuilt("sourceSetupCanInput"); }
void SDFSerializer_V2::sourceSetupEnd() { notBuilt("sourceSetupEnd"); }

} // namespace sdf::serialize
