// The writers' callbacks of the simplified LIN description. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"

namespace sdf::serialize {

void SDFSerializer_V2::ldfSimpleBegin(const std::string&, const std::string&, int32_t, const std::string&) { notBuilt("ldfSimpleBegin"); }
void SDFSerializer_V2::lnodesBegin(int32_t) { notBuilt("lnodesBegin"); }
void SDFSerializer_V2::lnodeSlave(int32_t, const std::string&, int32_t) { notBuilt("lnodeSlave"); }
void SDFSerializer_V2::lnodeMaster(int32_t, const std::string&, int32_t, int32_t) { notBuilt("lnodeMaster"); }
void SDFSerializer_V2::lnodesEnd() { notBuilt("lnodesEnd"); }
void SDFSerializer_V2::lsignalsBegin(int32_t, int32_t) { notBuilt("lsignalsBegin"); }
void SDFSerializer_V2::lsignal(int32_t, const std::string&, int32_t, int32_t, int64_t, int32_t) { notBuilt("lsignal"); }
void SDFSerializer_V2::lsignalsEnd() { notBuilt("lsignalsEnd"); }
void SDFSerializer_V2::lframesBegin(int32_t, int32_t) { notBuilt("lframesBegin"); }
void SDFSerializer_V2::lframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, const SignalMaps&) { notBuilt("lframe"); }
void SDFSerializer_V2::lframesEnd() { notBuilt("lframesEnd"); }
void SDFSerializer_V2::lsporadicsBegin(int32_t, int32_t) { notBuilt("lsporadicsBegin"); }
void SDFSerializer_V2::lsporadic(int32_t, const std::string&, const FrameList&) { notBuilt("lsporadic"); }
void SDFSerializer_V2::lsporadicsEnd() { notBuilt("lsporadicsEnd"); }
void SDFSerializer_V2::leventsBegin(int32_t, int32_t) { notBuilt("leventsBegin"); }
void SDFSerializer_V2::levent(int32_t, const std::string&, int32_t, int32_t, const FrameList&) { notBuilt("levent"); }
void SDFSerializer_V2::leventsEnd() { notBuilt("leventsEnd"); }
void SDFSerializer_V2::lschedulesBegin(int32_t, int32_t) { notBuilt("lschedulesBegin"); }
void SDFSerializer_V2::lschedule(int32_t, const std::string&, int32_t, int32_t) { notBuilt("lschedule"); }
void SDFSerializer_V2::lscheduleEntry(int32_t, int32_t, std::span<const int32_t>, int32_t) { notBuilt("lscheduleEntry"); }
void SDFSerializer_V2::lscheduleEnd() { notBuilt("lscheduleEnd"); }
void SDFSerializer_V2::lschedulesEnd() { notBuilt("lschedulesEnd"); }
void SDFSerializer_V2::lenctypesBegin(int32_t) { notBuilt("lenctypesBegin"); }
void SDFSerializer_V2::lenctype(int32_t, const std::string&, int32_t, int32_t) { notBuilt("lenctype"); }
void SDFSerializer_V2::lencoding(int32_t, const std::string&, std::span<const int32_t>) { notBuilt("lencoding"); }
void SDFSerializer_V2::lenctypeEnd() { notBuilt("lenctypeEnd"); }
void SDFSerializer_V2::lenctypesEnd() { notBuilt("lenctypesEnd"); }
void SDFSerializer_V2::ldfSimpleEnd() { notBuilt("ldfSimpleEnd"); }

void SDFSerializer_V3::ldfSimpleBegin(const std::string& protocolVersion, const std::string& languageVersion, int32_t speed, const std::string& channelName) { SDFSerializer_V2::ldfSimpleBegin(protocolVersion, languageVersion, speed, channelName); }
void SDFSerializer_V3::lsignal(int32_t signalNr, const std::string& name, int32_t size, int32_t flags, int64_t initValue, int32_t encodingNr) { SDFSerializer_V2::lsignal(signalNr, name, size, flags, initValue, encodingNr); }
void SDFSerializer_V3::lframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t size, int32_t flags, int32_t linVersion, const SignalMaps& maps) { SDFSerializer_V2::lframe(frameNr, name, frameId, nodeNr, size, flags, linVersion, maps); }
void SDFSerializer_V3::lsporadicsEnd() { SDFSerializer_V2::lsporadicsEnd(); }
void SDFSerializer_V3::lschedule(int32_t scheduleNr, const std::string& name, int32_t entryCount, int32_t continued) { SDFSerializer_V2::lschedule(scheduleNr, name, entryCount, continued); }
void SDFSerializer_V3::lscheduleEntry(int32_t kind, int32_t entryNr, std::span<const int32_t> parameters, int32_t delay) { SDFSerializer_V2::lscheduleEntry(kind, entryNr, parameters, delay); }
void SDFSerializer_V3::lenctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, int32_t continued) { SDFSerializer_V2::lenctype(encodingNr, name, maxEnc, continued); }
void SDFSerializer_V3::lencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) { SDFSerializer_V2::lencoding(kind, text, values); }

} // namespace sdf::serialize
