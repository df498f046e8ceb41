// The writers' callbacks of the simplified DBC description. Not built yet: the format 2
// callbacks fail the writer, naming themselves, while a section is being
// written; the format 3 versions hand over to them.

#include "sdf/serialize/SDFSerializer_V2.h"
#include "sdf/serialize/SDFSerializer_V3.h"
#include "sdf/serialize/SDFSerializer_V3_07.h"
#include "sdf/serialize/SDFSerializer_V3_13.h"

namespace sdf::serialize {

void SDFSerializer_V2::dbcSimpleBegin(const std::string&, uint64_t, uint64_t, int8_t, int32_t, int32_t, int32_t, int32_t, int32_t) { notBuilt("dbcSimpleBegin"); }
void SDFSerializer_V2::dnodesBegin(int32_t) { notBuilt("dnodesBegin"); }
void SDFSerializer_V2::dnode(int32_t, const std::string&) { notBuilt("dnode"); }
void SDFSerializer_V2::dnodesEnd() { notBuilt("dnodesEnd"); }
void SDFSerializer_V2::dsignalsBegin(int32_t, int32_t) { notBuilt("dsignalsBegin"); }
void SDFSerializer_V2::dsignal(int32_t, const std::string&, int16_t, int64_t, int32_t, int16_t, int32_t, int64_t, const std::vector<int32_t>&) { notBuilt("dsignal"); }
void SDFSerializer_V2::dsignalsEnd() { notBuilt("dsignalsEnd"); }
void SDFSerializer_V2::dframesBegin(int32_t, int32_t) { notBuilt("dframesBegin"); }
void SDFSerializer_V2::dframe(int32_t, const std::string&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const SignalMaps&) { notBuilt("dframe"); }
void SDFSerializer_V2::dframesEnd() { notBuilt("dframesEnd"); }
void SDFSerializer_V2::dschedulesBegin(int32_t) { notBuilt("dschedulesBegin"); }
void SDFSerializer_V2::dschedule(int32_t, const std::string&, int32_t, const std::vector<int32_t>&) { notBuilt("dschedule"); }
void SDFSerializer_V2::dschedulesEnd() { notBuilt("dschedulesEnd"); }
void SDFSerializer_V2::denctypesBegin(int32_t) { notBuilt("denctypesBegin"); }
void SDFSerializer_V2::denctype(int32_t, const std::string&, int32_t, const std::string&) { notBuilt("denctype"); }
void SDFSerializer_V2::dencoding(int32_t, const std::string&, std::span<const int32_t>) { notBuilt("dencoding"); }
void SDFSerializer_V2::dencodingFloat(int32_t, const std::string&, double, double, int64_t, int64_t, double, double) { notBuilt("dencodingFloat"); }
void SDFSerializer_V2::denctypeEnd() { notBuilt("denctypeEnd"); }
void SDFSerializer_V2::denctypesEnd() { notBuilt("denctypesEnd"); }
void SDFSerializer_V2::dbcSimpleEnd() { notBuilt("dbcSimpleEnd"); }

void SDFSerializer_V3::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2) { SDFSerializer_V2::dbcSimpleBegin(name, speed, dataPhaseSpeed, flags, btrSjw, btrBrp, btrSam, btrTseg1, btrTseg2); }
void SDFSerializer_V3::dnodesBegin(int32_t maxNode) { SDFSerializer_V2::dnodesBegin(maxNode); }
void SDFSerializer_V3::dnode(int32_t nodeNr, const std::string& name) { SDFSerializer_V2::dnode(nodeNr, name); }
void SDFSerializer_V3::dnodesEnd() { SDFSerializer_V2::dnodesEnd(); }
void SDFSerializer_V3::dsignalsBegin(int32_t maxSignal, int32_t virtualSignals) { SDFSerializer_V2::dsignalsBegin(maxSignal, virtualSignals); }
void SDFSerializer_V3::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue, int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue, const std::vector<int32_t>& nodes) { SDFSerializer_V2::dsignal(signalNr, name, length, initValue, encodingNr, flags, muxReference, muxValue, nodes); }
void SDFSerializer_V3::dsignalsEnd() { SDFSerializer_V2::dsignalsEnd(); }
void SDFSerializer_V3::dframesBegin(int32_t maxFrame, int32_t maxSignalMaps) { SDFSerializer_V2::dframesBegin(maxFrame, maxSignalMaps); }
void SDFSerializer_V3::dframe(int32_t frameNr, const std::string& name, int32_t frameId, int32_t nodeNr, int32_t payloadLength, int32_t cycleTime, int32_t timeout, int32_t flags, const SignalMaps& maps) { SDFSerializer_V2::dframe(frameNr, name, frameId, nodeNr, payloadLength, cycleTime, timeout, flags, maps); }
void SDFSerializer_V3::dframesEnd() { SDFSerializer_V2::dframesEnd(); }
void SDFSerializer_V3::dschedulesBegin(int32_t maxSchedule) { SDFSerializer_V2::dschedulesBegin(maxSchedule); }
void SDFSerializer_V3::dschedule(int32_t number, const std::string& name, int32_t type, const std::vector<int32_t>& frames) { SDFSerializer_V2::dschedule(number, name, type, frames); }
void SDFSerializer_V3::dschedulesEnd() { SDFSerializer_V2::dschedulesEnd(); }
void SDFSerializer_V3::denctypesBegin(int32_t maxType) { SDFSerializer_V2::denctypesBegin(maxType); }
void SDFSerializer_V3::denctype(int32_t encodingNr, const std::string& name, int32_t maxEnc, const std::string& comment) { SDFSerializer_V2::denctype(encodingNr, name, maxEnc, comment); }
void SDFSerializer_V3::dencoding(int32_t kind, const std::string& text, std::span<const int32_t> values) { SDFSerializer_V2::dencoding(kind, text, values); }
void SDFSerializer_V3::dencodingFloat(int32_t kind, const std::string& text, double scale, double offset, int64_t rawMinimum, int64_t rawMaximum, double minimum, double maximum) { SDFSerializer_V2::dencodingFloat(kind, text, scale, offset, rawMinimum, rawMaximum, minimum, maximum); }
void SDFSerializer_V3::denctypeEnd() { SDFSerializer_V2::denctypeEnd(); }
void SDFSerializer_V3::denctypesEnd() { SDFSerializer_V2::denctypesEnd(); }
void SDFSerializer_V3::dbcSimpleEnd() { SDFSerializer_V2::dbcSimpleEnd(); }
void SDFSerializer_V3_07::dsignal(int32_t signalNr, const std::string& name, int16_t length, int64_t initValue, int32_t encodingNr, int16_t flags, int32_t muxReference, int64_t muxValue, const std::vector<int32_t>& nodes) { SDFSerializer_V3_06::dsignal(signalNr, name, length, initValue, encodingNr, flags, muxReference, muxValue, nodes); }
void SDFSerializer_V3_13::dbcSimpleBegin(const std::string& name, uint64_t speed, uint64_t dataPhaseSpeed, int8_t flags, int32_t btrSjw, int32_t btrBrp, int32_t btrSam, int32_t btrTseg1, int32_t btrTseg2) { SDFSerializer_V3_12::dbcSimpleBegin(name, speed, dataPhaseSpeed, flags, btrSjw, btrBrp, btrSam, btrTseg1, btrTseg2); }

} // namespace sdf::serialize
