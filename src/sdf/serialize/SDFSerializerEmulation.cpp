// The writers' callbacks of the emulation setup and signal functions. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"
#include "sdf/serialize/SDFSerializer_V3_06.h"
#include "sdf/serialize/SDFSerializer_V3_12.h"
#include "sdf/serialize/SDFSerializer_V3_15.h"
#include "sdf/serialize/SDFSerializer_V3_17.h"

namespace sdf::serialize {

void SDFSerializer_V2::emulationSetupBegin(int32_t) { notBuilt("emulationSetupBegin"); }
void SDFSerializer_V2::emulateNode(int32_t) { notBuilt("emulateNode"); }
void SDFSerializer_V2::monitorNode(int32_t) { notBuilt("monitorNode"); }
void SDFSerializer_V2::sigfuncsBegin(int32_t, int32_t, int32_t) { notBuilt("sigfuncsBegin"); }
void SDFSerializer_V2::sigfunc(int32_t, const std::string&, const std::vector<int64_t>&, int32_t, std::shared_ptr<utils::BaseItem>) { notBuilt("sigfunc"); }
void SDFSerializer_V2::sigfuncsEnd() { notBuilt("sigfuncsEnd"); }
void SDFSerializer_V2::emulationSetupEnd() { notBuilt("emulationSetupEnd"); }

void SDFSerializer_V3::emulationSetupBegin(int32_t flags) { SDFSerializer_V2::emulationSetupBegin(flags); }
void SDFSerializer_V3::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { SDFSerializer_V2::sigfunc(functionNr, name, parameters, kind, item); }
void SDFSerializer_V3_06::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { SDFSerializer_V3::sigfunc(functionNr, name, parameters, kind, item); }
void SDFSerializer_V3_12::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { SDFSerializer_V3_11::sigfunc(functionNr, name, parameters, kind, item); }
void SDFSerializer_V3_15::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { SDFSerializer_V3_14::sigfunc(functionNr, name, parameters, kind, item); }
void SDFSerializer_V3_17::sigfunc(int32_t functionNr, const std::string& name, const std::vector<int64_t>& parameters, int32_t kind, std::shared_ptr<utils::BaseItem> item) { SDFSerializer_V3_16::sigfunc(functionNr, name, parameters, kind, item); }

} // namespace sdf::serialize
